/*
 * Drives the color box, the tool button with a drop-down arrow and the popup panel with Qt events,
 * then checks the state, the callback counts and the pixels that result. The box tests run in a
 * fixture because boxes share a process-wide palette that one of the tests overwrites. Points to
 * click mostly come from CellRect and Centre, while the hit-test table writes its coordinates out.
 * The panel tests build a PopupScene, whose shown window gives the panel a control to open under
 * and free space to click on.
 */
#include "design/NvColors.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/qt/QtColors.h"

namespace nv {
namespace {

// Every test starts from the shipped palette, whatever an earlier test replaced.
class ColorBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { GlobalColors = DefaultGlobalColors(); }
  // Restoring here as well keeps a replaced entry from reaching later tests that do not use this
  // fixture.
  void TearDown() override { GlobalColors = DefaultGlobalColors(); }
};

// Halves are rounded down: the 18 by 18 cell of entry 9 starts at (18, 18) and gives (27, 27).
QPoint Centre(const QRect& R) { return QPoint(R.left() + R.width() / 2, R.top() + R.height() / 2); }

// The color of a grabbed picture at a widget point, whatever the screen's pixel ratio.
QColor PixelAt(const QImage& Shot, QPoint P) { return QColor(Shot.pixel(P * Shot.devicePixelRatio())); }

// Indexes run from 0 to 55, and one beyond either end answers clNone. The size is 8 columns of 18
// (144) by 7 rows of 18 plus the gap of 7 (133).
TEST_F(ColorBoxTest, PaletteEntries) {
  TColorBox Box;
  EXPECT_EQ(Box.GetColors(0), RGB(0, 0, 0));
  EXPECT_EQ(Box.GetColors(1), RGB(146, 48, 0));
  EXPECT_EQ(Box.GetColors(19), RGB(48, 151, 96));
  EXPECT_EQ(Box.GetColors(46), RGB(0, 100, 200));
  EXPECT_EQ(Box.GetColors(55), RGB(0, 0, 255));
  EXPECT_EQ(Box.GetColors(-1), clNone);
  EXPECT_EQ(Box.GetColors(56), clNone);
  EXPECT_EQ(Box.width(), 144);
  EXPECT_EQ(Box.height(), 133);
}

TEST_F(ColorBoxTest, HitTestingAtTheDefaultSize) {
  TColorBox Box;
  // Columns 18 wide, rows 18 high, rows 5 and 6 after a gap of 7 pixels.
  struct Case {
    int X, Y, Index;
  };
  // The points sit on both sides of an edge: y 89 is still row 4, 90 to 96 hit nothing, 97 starts
  // row 5. For (35, 114) the column is 35 div 18 = 1 and the row (114 - 7) div 18 = 5, which makes
  // 5 * 8 + 1 = 41.
  const Case Cases[] = {
      {0, 0, 0},    {17, 17, 0},   {18, 0, 1},    {0, 18, 8},     {143, 0, 7},   {144, 0, -1},
      {126, 89, 39}, {0, 90, -1},   {0, 96, -1},   {0, 97, 40},    {35, 114, 41}, {0, 115, 48},
      {125, 132, 54}, {126, 132, 55}, {0, 133, -1}, {-1, 5, -1},
  };
  for (const Case& C : Cases) EXPECT_EQ(Box.HitTest(QPoint(C.X, C.Y)), C.Index) << C.X << "," << C.Y;
  // Painting rows are (133 - 6) div 7 = 18 high too.
  EXPECT_EQ(Box.CellRect(40, true), QRect(0, 97, 18, 18));
}

TEST_F(ColorBoxTest, PressMoveAndReleaseBetweenEntriesEndsWithNone) {
  TColorBox Box;
  int Changes = 0, Clicks = 0;
  Box.SetOnChange([&](QObject*) { ++Changes; });
  Box.SetOnClick([&](QObject*) { ++Clicks; });
  Box.show();
  QTest::mousePress(&Box, Qt::LeftButton, {}, Centre(Box.CellRect(9, false)));
  EXPECT_EQ(Box.GetActiveIndex(), 9);
  // The global position given is the box's corner, not entry 10, so the expected index can come
  // from the local position alone. The left button is passed as held, which makes the move a drag.
  QMouseEvent Move(QEvent::MouseMove, QPointF(Centre(Box.CellRect(10, false))), Box.mapToGlobal(QPointF(0, 0)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Box, &Move);
  EXPECT_EQ(Box.GetActiveIndex(), 10);
  // bottom() is the last pixel row inside the cell, 89 here, so y becomes 92.
  QPoint Gap(10, Box.CellRect(39, false).bottom() + 3);  // in the gap between rows 4 and 5
  QMouseEvent Move2(QEvent::MouseMove, QPointF(Gap), Box.mapToGlobal(QPointF(Gap)), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&Box, &Move2);
  QTest::mouseRelease(&Box, Qt::LeftButton, {}, Gap);
  EXPECT_EQ(Box.GetActiveIndex(), -1);
  EXPECT_EQ(Box.GetColor(), clNone);
  // The changes are to 9, to 10 and to -1. The release adds none, as the drag already ended in the
  // gap, but it still raises the click.
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(ColorBoxTest, KeysMoveTheActiveEntry) {
  TColorBox Box;
  Box.show();
  struct Step {
    Qt::Key Key;
    int Index;
  };
  // Each step starts where the one before it ended. The first Right lands on 0, so a new box has
  // no active entry; Down and Up move by a row of 8 (1 to 9, 8 to 0), and a move past either end
  // stays put.
  const Step Steps[] = {{Qt::Key_Right, 0}, {Qt::Key_Right, 1}, {Qt::Key_Down, 9},  {Qt::Key_Left, 8},
                        {Qt::Key_Up, 0},    {Qt::Key_Up, 0},    {Qt::Key_End, 55},  {Qt::Key_Down, 55},
                        {Qt::Key_Right, 55}, {Qt::Key_Home, 0},  {Qt::Key_Left, 0}};
  for (const Step& S : Steps) {
    QTest::keyClick(&Box, S.Key);
    EXPECT_EQ(Box.GetActiveIndex(), S.Index) << S.Key;
  }
  int Clicks = 0;
  Box.SetOnClick([&](QObject*) { ++Clicks; });
  QTest::keyClick(&Box, Qt::Key_Return);
  QTest::keyClick(&Box, Qt::Key_Space);
  EXPECT_EQ(Clicks, 2);
}

TEST_F(ColorBoxTest, SetColorFindsTheFirstEntryOrNone) {
  TColorBox Box;
  Box.SetColor(RGB(146, 48, 96));  // entries 30 and 41
  EXPECT_EQ(Box.GetActiveIndex(), 30);
  // A color that the palette lacks is not remembered: the box drops the entry it had and reports
  // clNone.
  Box.SetColor(RGB(1, 2, 3));
  EXPECT_EQ(Box.GetActiveIndex(), -1);
  EXPECT_EQ(Box.GetColor(), clNone);
  Box.SetActiveIndex(99);
  EXPECT_EQ(Box.GetActiveIndex(), -1);
}

TEST_F(ColorBoxTest, GlobalBoxesShareReplacedEntriesLocalBoxesKeepTheirCopy) {
  TColorBox A, B, Local;
  // Local must leave the shared palette before A writes, or its entry 3 would not be the shipped
  // one checked below.
  Local.SetGlobal(false);
  A.SetColors(3, RGB(10, 20, 30));
  A.SetColors(56, RGB(1, 1, 1));  // ignored
  EXPECT_EQ(B.GetColors(3), RGB(10, 20, 30));
  EXPECT_EQ(Local.GetColors(3), RGB(0, 48, 0));
  Local.SetColors(4, RGB(9, 9, 9));
  EXPECT_EQ(A.GetColors(4), RGB(0, 48, 96));
  TColorBox Later;
  EXPECT_EQ(Later.GetColors(3), RGB(10, 20, 30));

  // What a box paints follows the shared palette.
  B.SetActiveIndex(-1);
  QImage Shot = B.grab().toImage();
  QPoint Middle = Centre(B.CellRect(3, true));
  EXPECT_EQ(PixelAt(Shot, Middle), ToQColor(RGB(10, 20, 30)));
}

TEST(ColorToolButton, ArrowPressRaisesDropDownAndColorPaintsTheBar) {
  TColorToolButton Button;
  Button.resize(40, 24);
  Button.SetColor(RGB(255, 0, 0));
  Button.show();
  int DropDowns = 0, Clicks = 0;
  Button.SetOnDropDown([&](QObject*) { ++DropDowns; });
  QObject::connect(&Button, &QToolButton::clicked, [&] { ++Clicks; });
  QRect Arrow = Button.ArrowRect();
  ASSERT_TRUE(Arrow.isValid());
  QTest::mouseClick(&Button, Qt::LeftButton, {}, Centre(Arrow));
  EXPECT_EQ(DropDowns, 1);
  EXPECT_EQ(Clicks, 0);
  // This point is left of the arrow, so the press is an ordinary click and raises no drop-down.
  QTest::mouseClick(&Button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(DropDowns, 1);
  EXPECT_EQ(Clicks, 1);
  QImage Shot = Button.grab().toImage();
  EXPECT_EQ(PixelAt(Shot, QPoint(10, Button.height() - 4)), QColor(255, 0, 0));
  EXPECT_NE(PixelAt(Shot, QPoint(10, Button.height() - 7)), QColor(255, 0, 0));
}

// A window beside the popup, to click outside of it.
struct PopupScene {
  // Declared first because the members below take it as their parent; its destructor deletes them.
  QWidget Window;
  QLineEdit* Field = new QLineEdit(&Window);
  TPopupPanel* Panel = new TPopupPanel(&Window);
  TColorBox* Palette = new TColorBox(Panel);
  int Closes = 0;
  PopupScene() {
    Window.resize(400, 300);
    Field->setGeometry(100, 20, 120, 24);
    Panel->resize(150, 140);
    Palette->move(3, 3);
    Panel->SetOnClose([this](QObject*) { ++Closes; });
    Window.show();
    // An ASSERT cannot stand in a constructor, since it returns from the function.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
};

TEST(PopupPanel, PlacedUnderTheControlByAlignment) {
  PopupScene S;
  QPoint Under = S.Field->mapToGlobal(QPoint(0, S.Field->height()));
  struct Case {
    TAlignment Alignment;
    int Left;
  };
  // The field is 120 wide and the panel 150, so right alignment starts 30 pixels left of the field
  // and centering 60 - 75 = 15 pixels left of it.
  const Case Cases[] = {{taLeftJustify, Under.x()},
                        {taRightJustify, Under.x() + S.Field->width() - 150},
                        {taCenter, Under.x() + S.Field->width() / 2 - 75}};
  for (const Case& C : Cases) {
    S.Panel->Popup(S.Field, C.Alignment);
    EXPECT_TRUE(S.Panel->isVisible());
    EXPECT_EQ(S.Panel->geometry().topLeft(), QPoint(C.Left, Under.y())) << C.Alignment;
    EXPECT_EQ(S.Panel->size(), QSize(150, 140));
    EXPECT_EQ(S.Panel->GetControl(), S.Field);
    S.Panel->Close();
  }
  EXPECT_EQ(S.Closes, 3);
}

TEST(PopupPanel, ClosesOnEscapeAndOnAClickOutside) {
  PopupScene S;
  S.Panel->Popup(S.Field, taLeftJustify);
  ASSERT_EQ(QApplication::activePopupWidget(), S.Panel);
  // The key goes to the child, so this also shows that Escape works while the palette receives the
  // keys.
  QTest::keyClick(S.Palette, Qt::Key_Escape);
  EXPECT_FALSE(S.Panel->isVisible());
  EXPECT_EQ(S.Closes, 1);

  S.Panel->Popup(S.Field, taLeftJustify);
  // A click inside keeps it open.
  QPoint Inside = S.Panel->mapTo(S.Panel->window(), QPoint(S.Panel->width() - 2, S.Panel->height() - 2));
  // The point is (148, 138) in the panel. The palette ends at (146, 135), so the click meets the
  // panel's own margin and picks no color.
  QTest::mouseClick(S.Panel->windowHandle(), Qt::LeftButton, {}, Inside);
  EXPECT_TRUE(S.Panel->isVisible());
  // A click on the window beside it closes it.
  QTest::mouseClick(S.Window.windowHandle(), Qt::LeftButton, {}, QPoint(380, 280));
  EXPECT_FALSE(S.Panel->isVisible());
  EXPECT_EQ(S.Closes, 2);
}

}  // namespace
}  // namespace nv
