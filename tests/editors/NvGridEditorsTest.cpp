// Every editor inside the grid: opened by typing or by F2, typed into, left by a navigation key, validated
// and saved; and pictures of each editor open over a cell at two zooms and of the open pick list, written
// into the build folder for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <memory>

#include "../view/GridTestSupport.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCells.h"
#include "editors/NvEdits.h"
#include "editors/NvEditsEx.h"
#include "model/NvSection.h"
#include "model/NvStyle.h"
#include "platform/qt/QtColors.h"

using namespace nv;
using namespace nv::test;

namespace {

// A shown, focused grid over a sheet of 4 x 12 cells, 120 x 22 pixels, with one title line each way.
struct GridEditorsTest : ::testing::Test {
  std::unique_ptr<TNvSheet> Sheet = std::make_unique<TNvSheet>();
  TNvGrid Grid;

  static void SetUpTestSuite() { NvEditorsStartup(); }
  void SetUp() override {
    Sheet->SetColMaxWidth(0);
    Sheet->SetRowMaxHeight(0);
    Sheet->SetColCount(4);
    Sheet->SetRowCount(12);
    Sheet->SetColDefWidth(120);
    Sheet->SetRowDefHeight(22);
    Sheet->SetTitleCols(1);
    Sheet->SetTitleRows(1);
    Grid.SetScrolls({});
    Grid.SetSheet(Sheet.get());
    Grid.show();
    SizeClient(Grid, 480, 264);
    Grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
    Grid.setFocus();
  }
  TNvView* Client() const { return Grid.GetView(sClient); }
  template <class T>
  T* Make(int32_t Col, int32_t Row, int32_t Editor = 0) {
    auto* C = dynamic_cast<T*>(Sheet->GetSection(sClient)->GetClassCell(Point(Col, Row), T::ClassType()));
    C->SetCellEditor(Editor);
    return C;
  }
  static void Key(int K, Qt::KeyboardModifiers M = {}) {
    QWidget* Target = QApplication::focusWidget();
    ASSERT_NE(Target, nullptr);
    QTest::keyClick(Target, Qt::Key(K), M);
  }
  static void Type(const char* Text) {
    for (const char* C = Text; *C; ++C) QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*C)));
  }
  // Opens the editor in editing mode, where the arrows are the editor's (F2 toggles out of entering mode,
  // which the grid keeps from an earlier edit opened by typing).
  void Open(TPoint C) {
    Client()->SetCurrent(C);
    Key(Qt::Key_F2);
    if (Grid.GetEditMode() == emEnter) Key(Qt::Key_F2);
    ASSERT_EQ(Grid.GetEditMode(), emEdit);
  }
  template <class T>
  T* Editor() const {
    return dynamic_cast<T*>(Grid.GetEditor());
  }
};

TEST_F(GridEditorsTest, MaskedEditorOpensByTypingAndKeepsItsCaretInsideTheMask) {
  TNvCString* Cell = Make<TNvCString>(0, 0);
  Cell->SetFormat("000-000;0;_");
  Client()->SetCurrent({0, 0});
  Type("1");
  auto* E = Editor<TNvMaskEdit>();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  EXPECT_EQ(E->text(), "1__-___");
  Type("234");
  // Left and Right inside the text move the caret, even in entering mode; Right at the end leaves the cell.
  Key(Qt::Key_Left);
  EXPECT_EQ(Grid.GetEditCell(), Cell);
  EXPECT_EQ(E->GetSelStart(), 4);
  Key(Qt::Key_Right);
  EXPECT_EQ(E->GetSelStart(), 5);
  Type("56");
  EXPECT_EQ(E->GetSelStart(), 7);
  Key(Qt::Key_Right);
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{1, 0}));
  EXPECT_EQ(Cell->GetString(), "123456");
}

TEST_F(GridEditorsTest, InvalidMaskedInputIsSavedAndMarked) {
  TNvCString* Cell = Make<TNvCString>(0, 0);
  Cell->SetFormat("000-000;0;_");
  Client()->SetCurrent({0, 0});
  Type("12");
  Key(Qt::Key_Down);
  EXPECT_EQ(Cell->GetString(), "12");
  EXPECT_TRUE(Cell->HasState(csError));
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{0, 1}));
  Client()->SetCurrent({0, 0});
  Type("123456");
  Key(Qt::Key_Down);
  EXPECT_EQ(Cell->GetString(), "123456");
  EXPECT_FALSE(Cell->HasState(csError));
}

TEST_F(GridEditorsTest, EveryEditorThroughTheGrid) {
  TNvCInteger* Int = Make<TNvCInteger>(0, 0);
  Int->SetInteger(5);
  TNvCDouble* Spin = Make<TNvCDouble>(0, 1, 1);
  Spin->SetFormat("0.00");
  Spin->SetDouble(1.5);
  TNvCStrings* Pick = Make<TNvCStrings>(0, 2, 1);
  Pick->SetString("north\r\nsouth\r\neast\r\n");
  Pick->SetInteger(0);
  TNvCString* Memo = Make<TNvCString>(0, 3, 1);
  Memo->SetString("line one");
  TNvCString* Rich = Make<TNvCString>(0, 4, 3);
  TNvCStrings* List = Make<TNvCStrings>(0, 5, 3);
  List->SetString("a\r\nb\r\nc\r\n");
  List->SetInteger(0);
  TNvCDateTime* Date = Make<TNvCDateTime>(0, 6);
  Date->SetDateTime(45000.75);
  TNvCDateTime* Time = Make<TNvCDateTime>(0, 7, 1);
  Time->SetDateTime(45000.75);

  // The numeric editor: typing opens it with the character, Down saves and moves.
  Client()->SetCurrent({0, 0});
  Type("7");
  ASSERT_NE(Editor<TNvNumEdit>(), nullptr);
  EXPECT_EQ(Editor<TNvNumEdit>()->text(), "7");
  EXPECT_EQ(Editor<TNvNumEdit>()->cursorPosition(), 1);
  Type("2");
  Key(Qt::Key_Down);
  EXPECT_EQ(Int->GetInteger(), 72);
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{0, 1}));

  // The spin editor: Shift+Up steps, plain Down leaves (entering mode after typing).
  Open({0, 1});
  ASSERT_NE(Editor<TNvSpinNumEdit>(), nullptr);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{0, 1}));
  Key(Qt::Key_Return);
  EXPECT_DOUBLE_EQ(Spin->GetDouble(), 1.51);

  // The pick editor: Alt+Down opens the list, Down moves in it, Enter takes the item and moves on.
  Open({0, 2});
  auto* P = Editor<TNvPickEdit>();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->text(), "north");
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(P->GetPickList()->GetListVisible());
  Key(Qt::Key_Down);
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{0, 2})) << "the open list keeps Down";
  Key(Qt::Key_Return);
  EXPECT_FALSE(P->GetPickList()->GetListVisible());
  EXPECT_EQ(Pick->GetInteger(), 1);

  // The memo: Shift+Enter breaks the line, Enter saves.
  Open({0, 3});
  ASSERT_NE(Editor<TNvMemo>(), nullptr);
  Editor<TNvMemo>()->moveCursor(QTextCursor::End);
  Key(Qt::Key_Return, Qt::ShiftModifier);
  Type("two");
  Key(Qt::Key_Return);
  EXPECT_EQ(Memo->GetString(), "line one\r\ntwo");

  // The rich-text editor opens by typing.
  Client()->SetCurrent({0, 4});
  Type("abc");
  ASSERT_NE(Editor<TNvRichEdit>(), nullptr);
  Key(Qt::Key_Down);
  EXPECT_EQ(Rich->GetString(), "abc");

  // The list box: in editing mode Down moves in the list; Enter saves the choice.
  Open({0, 5});
  ASSERT_NE(Editor<TNvListBox>(), nullptr);
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_EQ(List->GetInteger(), 1);

  // Typing into the list box searches it; Down then saves the choice and moves on.
  Client()->SetCurrent({0, 5});
  Type("c");
  ASSERT_NE(Editor<TNvListBox>(), nullptr);
  EXPECT_EQ(Editor<TNvListBox>()->GetItemIndex(), 2);
  Key(Qt::Key_Down);
  EXPECT_EQ(List->GetInteger(), 2);
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{0, 6}));

  // The date and time pickers: in editing mode Up steps the first section.
  Open({0, 6});
  ASSERT_NE(Editor<TNvDateEdit>(), nullptr);
  Key(Qt::Key_Up);
  Key(Qt::Key_Return);
  EXPECT_NEAR(Date->GetDateTime(), NvQtToDateTime(NvDateTimeToQt(45000.75).addYears(1)), 1e-9);
  Open({0, 7});
  ASSERT_NE(Editor<TNvTimeEdit>(), nullptr);
  Key(Qt::Key_Up);
  Key(Qt::Key_Return);
  EXPECT_NEAR(Time->GetDateTime(), 45000.75 + 1.0 / 24, 1e-9);
}

// The folder pictures are written to: NV_SCREENSHOT_DIR, else editor-screenshots in the working folder.
QString ShotDir() {
  const QByteArray Env = qgetenv("NV_SCREENSHOT_DIR");
  QDir D(Env.isEmpty() ? QDir::current().filePath("editor-screenshots") : QString::fromLocal8Bit(Env));
  D.mkpath(".");
  return D.absolutePath();
}

// Whether the picture of Area holds more than one color: something was drawn there.
bool Drawn(const QImage& Image, const QRect& Area) {
  const QRect R = Area.intersected(Image.rect());
  const QRgb First = Image.pixel(R.topLeft());
  for (int Y = R.top(); Y <= R.bottom(); ++Y)
    for (int X = R.left(); X <= R.right(); ++X)
      if (Image.pixel(X, Y) != First) return true;
  return false;
}

TEST_F(GridEditorsTest, PicturesOfEveryEditorOverItsCell) {
  std::unique_ptr<TNvSheet> Log = std::make_unique<TNvSheet>();
  const char* Source = std::getenv("NV_SOURCE_DIR");
  const std::string Root = Source ? Source : std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/"));
  Log->LoadFromFile(Root + "/examples/logbook.nvf");
  Grid.SetSheet(Log.get());
  const QString Dir = ShotDir();
  struct Shot { int Row; const char* Name; };
  const Shot Shots[] = {{2, "masked"}, {3, "date"}, {4, "time"}, {5, "numeric"}, {6, "spin"},
                        {7, "pick"},   {8, "listbox"}, {9, "memo"}, {10, "richtext"}};
  for (int Zoom : {100, 200}) {
    Grid.SetScale(static_cast<TNvScale>(Zoom));
    Grid.resize(560 * Zoom / 100, 420 * Zoom / 100);
    for (const Shot& S : Shots) {
      SCOPED_TRACE(std::string(S.Name) + " at " + std::to_string(Zoom));
      Open({1, S.Row});
      QWidget* E = Grid.GetEditor();
      ASSERT_NE(E, nullptr);
      ASSERT_TRUE(E->isVisible());
      Flush();
      const QImage Picture = Grid.grab().toImage();
      const QRect Place(E->mapTo(&Grid, QPoint(0, 0)), E->size());
      EXPECT_TRUE(Drawn(Picture, Place)) << "the editor shows its value";
      EXPECT_TRUE(Picture.save(Dir + QString("/%1_%2.png").arg(S.Name).arg(Zoom)));
      Key(Qt::Key_Escape);
      Grid.SetEditMode(emNone);
    }
  }
  // The open pick list, drawn where it floats over the grid.
  for (int Zoom : {100, 200}) {
    Grid.SetScale(static_cast<TNvScale>(Zoom));
    Grid.resize(560 * Zoom / 100, 420 * Zoom / 100);
    Open({1, 7});
    auto* P = Editor<TNvPickEdit>();
    ASSERT_NE(P, nullptr);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(P->GetPickList()->GetListVisible());
    Flush();
    QImage Picture = Grid.grab().toImage();
    const QRect Frame = P->GetPickList()->geometry().translated(-Grid.mapToGlobal(QPoint(0, 0)));
    QImage Whole(Picture.size().expandedTo(QSize(Frame.right() + 1, Frame.bottom() + 1)), QImage::Format_RGB32);
    Whole.fill(Qt::white);
    QPainter Painter(&Whole);
    Painter.drawImage(0, 0, Picture);
    Painter.drawImage(Frame.topLeft(), P->GetPickList()->grab().toImage());
    Painter.end();
    EXPECT_TRUE(Drawn(Whole, Frame));
    EXPECT_TRUE(Whole.save(Dir + QString("/picklist_open_%1.png").arg(Zoom)));
    Key(Qt::Key_Escape);
    Grid.SetEditMode(emNone);
  }
  Grid.SetSheet(Sheet.get());
}

}  // namespace
