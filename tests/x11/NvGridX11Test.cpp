// Incremental painting of the grid in a real X11 window: after every scroll step, sizing drag, zoom change,
// cell change, selection step and editing step, what the window shows must equal a full repaint of the same
// state, pixel for pixel. The sheet is examples/invoice.nvf (merged areas, pictures, borders, a title band in each
// direction); input comes from QTest at positions computed from the grid's own geometry.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>

#include "X11TestSupport.h"
#include "cells/NvCellRegistry.h"
#include "model/NvRange.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "view/NvGrid.h"
#include "view/NvSizeIndex.h"
#include "view/NvView.h"

using namespace nv;
using namespace nv::test;

namespace {

// A window with a push button above a grid over the invoice; the button can take the focus away from the grid,
// as another control of a form would.
struct X11GridTest : ::testing::Test {
  TNvSheet Sheet;
  QWidget Window;
  QPushButton* Other = nullptr;
  TNvGrid* Grid = nullptr;

  static void SetUpTestSuite() { NvCellsInitialize(); }
  void SetUp() override {
    ASSERT_NO_THROW(Sheet.LoadFromFile(ExampleFile("invoice.nvf")));
    Window.setObjectName("window");
    auto* Layout = new QVBoxLayout(&Window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Other = new QPushButton("Other", &Window);
    Other->setObjectName("other");
    Grid = new TNvGrid(&Window);
    Grid->setObjectName("grid");
    Layout->addWidget(Other);
    Layout->addWidget(Grid, 1);
    Grid->SetSheet(&Sheet);
    Grid->SetOptions(Grid->GetOptions() + oColSizing + oRowSizing);
    Window.resize(720, 460);
    ASSERT_TRUE(ShowAndWait(Window));
    Grid->SmartFocus();
    ASSERT_TRUE(ShowsFullRepaint(Window, "shown"));
  }
  TNvView* Pane(TNvSector S) const { return Grid->GetView(S); }
};

// --- scrolling

// The centre of a scroll bar's thumb, from the style's own layout of the bar.
QPoint ThumbCentre(const QScrollBar* Bar) {
  QStyleOptionSlider O;
  O.initFrom(Bar);
  O.orientation = Bar->orientation();
  O.minimum = Bar->minimum();
  O.maximum = Bar->maximum();
  O.sliderPosition = Bar->sliderPosition();
  O.sliderValue = Bar->value();
  O.singleStep = Bar->singleStep();
  O.pageStep = Bar->pageStep();
  O.subControls = QStyle::SC_All;
  return Bar->style()->subControlRect(QStyle::CC_ScrollBar, &O, QStyle::SC_ScrollBarSlider, Bar).center();
}

TEST_F(X11GridTest, ScrollingByEveryCodeOnBothAxes) {
  Grid->SetScale(200);
  ASSERT_TRUE(ShowsFullRepaint(Window, "zoomed"));
  TNvView* Client = Pane(sClient);
  struct Step { const char* Name; QAbstractSlider::SliderAction Action; };
  const Step Steps[] = {
      {"line down", QAbstractSlider::SliderSingleStepAdd}, {"line down again", QAbstractSlider::SliderSingleStepAdd},
      {"line up", QAbstractSlider::SliderSingleStepSub},   {"page down", QAbstractSlider::SliderPageStepAdd},
      {"page up", QAbstractSlider::SliderPageStepSub},     {"to maximum", QAbstractSlider::SliderToMaximum},
      {"line up again", QAbstractSlider::SliderSingleStepSub}, {"to minimum", QAbstractSlider::SliderToMinimum},
  };
  // At this zoom every step of the sequence moves the pane on both axes.
  for (TNvAxis Axis : {sCols, sRows}) {
    QScrollBar* Bar = Client->GetScrollBar(Axis);
    ASSERT_TRUE(Bar->isVisible()) << Axis;
    auto Offset = [&] { return Axis == sCols ? Client->GetOffset().X : Client->GetOffset().Y; };
    for (const Step& S : Steps) {
      std::string Name = std::string(Axis == sCols ? "horizontal " : "vertical ") + S.Name;
      int32_t Before = Offset();
      // What an arrow, the groove or the bar's menu asks for.
      Bar->triggerAction(S.Action);
      EXPECT_NE(Offset(), Before) << Name;
      EXPECT_TRUE(ShowsFullRepaint(Window, Name));
    }
    // Dragging the thumb: with oTracking the pane follows every move, without it the pane moves once, at the
    // release, to the start of a column or row.
    for (bool Tracking : {true, false}) {
      TNvOptions O = Grid->GetOptions();
      Grid->SetOptions(Tracking ? O + oTracking : O - oTracking);
      std::string Name = std::string(Axis == sCols ? "horizontal thumb" : "vertical thumb") +
                         (Tracking ? " tracked" : " untracked");
      TMouse Mouse{Bar};
      QPoint From = ThumbCentre(Bar);
      QPoint Along = Axis == sCols ? QPoint(1, 0) : QPoint(0, 1);
      int32_t Before = Offset();
      Mouse.Press(From);
      Mouse.Move(From + Along * 10);
      Mouse.Move(From + Along * 150);
      EXPECT_EQ(Offset() != Before, Tracking) << Name;
      EXPECT_TRUE(ShowsFullRepaint(Window, Name + " held"));
      Mouse.Release(From + Along * 150);
      EXPECT_NE(Offset(), Before) << Name;
      int32_t EntryStart = Offset();
      Grid->GetIndex(sClient, Axis)->ScanIndex(EntryStart);
      EXPECT_TRUE(Tracking || Offset() == EntryStart) << Name << " stopped inside an entry";
      EXPECT_TRUE(ShowsFullRepaint(Window, Name + " released"));
      Bar->triggerAction(QAbstractSlider::SliderToMinimum);
      EXPECT_TRUE(ShowsFullRepaint(Window, Name + " back"));
    }
  }
}

// Scrolling a pixel at a time leaves columns and rows cut at every position of the pane's edge: centred titles
// must land where a fresh paint puts them.
TEST_F(X11GridTest, ScrollingAPixelAtATime) {
  Grid->SetScale(200);
  TNvView* Client = Pane(sClient);
  for (int I = 1; I <= 12; ++I) {
    Client->WMHScroll(SB_THUMBTRACK, I);
    Client->WMVScroll(SB_THUMBTRACK, I);
    ASSERT_EQ(Client->GetOffset(), (TPoint{I, I}));
    EXPECT_TRUE(ShowsFullRepaint(Window, "offset " + std::to_string(I)));
  }
}

// --- sizing

// One sizing drag: the pane it starts in, the axis, the list (client part or title part) and its entry.
struct Sizing {
  const char* Name;
  TNvSector Sector;
  TNvAxis Axis;
  bool Part;
  int32_t Index;
};

struct X11SizingTest : X11GridTest {
  // A point on the border after entry Index of the pane's list along Axis, half-way across the pane's first
  // line: the first pixel past the entry, or the entry's last pixel where the band ends with it.
  QPoint Border(TNvView* View, TNvAxis Axis, int32_t Index) const {
    const TNvSizeIndex* Along = Grid->GetIndex(View->GetSector(), Axis);
    const TNvSizeIndex* Across = Grid->GetIndex(View->GetSector(), Axis == sCols ? sRows : sCols);
    TPoint O = View->GetOffset();
    int32_t Extent = Axis == sCols ? View->GetClientSize().X + O.X : View->GetClientSize().Y + O.Y;
    int32_t Pos = Along->SummTo(Index + 1);
    if (Pos >= Extent) --Pos;
    int32_t Middle = Across->SummTo(1) / 2;
    return Axis == sCols ? QPoint(Pos - O.X, Middle - O.Y) : QPoint(Middle - O.X, Pos - O.Y);
  }
  int32_t Stored(const Sizing& S) { return Sheet.GetSizeList(S.Axis, S.Part).GetInt(S.Index); }

  // Drags the border of S by Delta pixels and checks the window and the stored size: the entry ends under the
  // pointer, within the sheet's maximum.
  void Size(const Sizing& S, int Delta, TInputTiming Timing, const std::string& Step, int Steps = 4) {
    TNvView* View = Pane(S.Sector);
    QPoint From = Border(View, S.Axis, S.Index);
    QPoint To = From + (S.Axis == sCols ? QPoint(Delta, 0) : QPoint(0, Delta));
    int32_t Start = Grid->GetIndex(S.Sector, S.Axis)->SummTo(S.Index);
    int32_t End = S.Axis == sCols ? To.x() + View->GetOffset().X : To.y() + View->GetOffset().Y;
    int32_t Max = S.Axis == sCols ? Sheet.GetColMaxWidth() : Sheet.GetRowMaxHeight();
    int32_t Expected = IMax(Grid->ToOriginal(End - Start), 5);
    if (Max > 0) Expected = IMin(Expected, Max);
    TMouse Mouse{View, Timing};
    if (Timing == itBurst) {
      Mouse.Drag(From, To, Steps);
    } else {
      // Half-way the drag shows the tracking lines in the client pane and the live size in the title panes.
      Mouse.Press(From);
      Mouse.Move(From + (To - From) / 2);
      EXPECT_TRUE(ShowsFullRepaint(Window, Step + " held"));
      Mouse.Move(To);
      Mouse.Release(To);
    }
    EXPECT_EQ(Stored(S), Expected) << Step;
    EXPECT_EQ(Grid->GetPhase(), pScan) << Step;
    EXPECT_TRUE(ShowsFullRepaint(Window, Step));
  }
  // Drags the border of S to where the entry is Size unzoomed pixels long.
  void SizeTo(const Sizing& S, int32_t Size, TInputTiming Timing, const std::string& Step, int Steps = 4) {
    TNvView* View = Pane(S.Sector);
    QPoint From = Border(View, S.Axis, S.Index);
    int32_t Start = Grid->GetIndex(S.Sector, S.Axis)->SummTo(S.Index);
    int32_t At = S.Axis == sCols ? From.x() + View->GetOffset().X : From.y() + View->GetOffset().Y;
    this->Size(S, Grid->ToScaled(Size) - (At - Start), Timing, Step, Steps);
  }
};

// Each entry is widened by a small and a large amount (rows up to the sheet's maximum height) and narrowed
// back. The widening comes as a burst to a grid that does not have the focus (the press focuses it, so a whole
// repaint of the client pane is due while the drag runs); the narrowing is painted step by step.
TEST_F(X11SizingTest, ColumnsAndRowsBySmallAndLargeAmounts) {
  const Sizing Cases[] = {
      {"client column B", sCols, sCols, true, 1},
      {"client row 3", sRows, sRows, true, 2},
      {"title column", sRows, sCols, false, 0},
      {"title row", sTitle, sRows, false, 0},
  };
  for (const Sizing& S : Cases) {
    for (int Delta : {7, 52}) {
      std::string Step = std::string(S.Name) + " by " + std::to_string(Delta);
      int32_t Old = Stored(S);
      Other->setFocus();
      Size(S, Delta, itBurst, Step + " wider");
      SizeTo(S, Old, itPaintBetween, Step + " narrower");
    }
  }
}

// The sizing that left most of the client pane blank: the border between columns B and C dragged 52 pixels to
// the right, the press and the moves handled before the repaint that the press's focus change asked for.
TEST_F(X11SizingTest, WideningColumnBKeepsTheOtherColumnsPainted) {
  Other->setFocus();
  SettlePaints();
  Size({"client column B", sCols, sCols, true, 1}, 52, itBurst, "B wider by 52");
}

// Zoomed and scrolled: the entries being sized start before the visible part, and a narrowed entry ends before
// it for the last steps of the drag. Sizes set through the sheet for entries wholly before the visible part keep
// the visible cells in place.
TEST_F(X11SizingTest, ScrolledAndZoomed) {
  Grid->SetScale(200);
  TNvView* Client = Pane(sClient);
  auto PageOn = [&] {
    Client->GetScrollBar(sCols)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Client->GetScrollBar(sRows)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  };
  PageOn();
  ASSERT_TRUE(ShowsFullRepaint(Window, "scrolled"));
  // The first column and row still partly visible.
  int32_t X = Client->GetOffset().X, Y = Client->GetOffset().Y;
  const Sizing Col{"client column", sCols, sCols, true, Grid->GetIndex(sClient, sCols)->ScanIndex(X)};
  const Sizing Row{"client row", sRows, sRows, true, Grid->GetIndex(sClient, sRows)->ScanIndex(Y)};
  ASSERT_GT(Col.Index, 0);
  ASSERT_GT(Row.Index, 0);
  for (const Sizing& S : {Col, Row}) {
    std::string Name = S.Name;
    int32_t Old = Stored(S);
    Size(S, 52, itBurst, Name + " wider");
    // The pointer ends 40 pixels before the pane, over the title band.
    int32_t Start = Grid->GetIndex(sClient, S.Axis)->SummTo(S.Index);
    int32_t Off = S.Axis == sCols ? Client->GetOffset().X : Client->GetOffset().Y;
    SizeTo(S, IMax(Grid->ToOriginal(Off - 40 - Start), 5), itBurst, Name + " ending before the pane", 8);
    // Its border is out of sight now: back from the start.
    Client->GetScrollBar(S.Axis)->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_TRUE(ShowsFullRepaint(Window, Name + " scrolled back"));
    SizeTo(S, Old, itPaintBetween, Name + " back");
    PageOn();
  }
  TPoint Offset = Client->GetOffset();
  ASSERT_GT(Offset.X, Grid->ToScaled(Sheet.GetCellSize(0, sCols) + 30));
  Sheet.SetCellSize(0, sCols, Sheet.GetCellSize(0, sCols) + 30);
  EXPECT_EQ(Client->GetOffset().X, Offset.X + Grid->ToScaled(30));
  EXPECT_TRUE(ShowsFullRepaint(Window, "first column wider through the sheet"));
  ASSERT_GT(Offset.Y, Grid->ToScaled(Sheet.GetCellSize(0, sRows)));
  Sheet.SetCellSize(0, sRows, Sheet.GetCellSize(0, sRows) - 20);
  EXPECT_EQ(Client->GetOffset().Y, Offset.Y - Grid->ToScaled(20));
  EXPECT_TRUE(ShowsFullRepaint(Window, "first row lower through the sheet"));
}

// --- zoom

TEST_F(X11GridTest, ZoomChanges) {
  for (TNvScale Scale : {150, 50, 200, 25, 500, 100}) {
    TPoint Before = Pane(sClient)->GetSize();
    Grid->SetScale(Scale);
    EXPECT_NE(Pane(sClient)->GetSize(), Before) << Scale;
    EXPECT_TRUE(ShowsFullRepaint(Window, "zoom " + std::to_string(Scale)));
  }
}

// --- cell changes

TEST_F(X11GridTest, CellValueAndStyleChanges) {
  TNvSection* Client = Sheet.GetSection(sClient);
  struct Change { const char* Name; std::function<void()> Do; };
  TFont Bold;
  Bold.SetName("Arial");
  Bold.SetSize(14);
  Bold.SetStyle({fsBold});
  const Change Changes[] = {
      {"text longer than its cell", [&] { Sheet.SetString(1, 7, "Rope, 12 mm, per 10 m, tarred, in coils of fifty"); }},
      {"number", [&] { Sheet.SetInteger(2, 7, 1200); }},
      {"text of a merged area", [&] { Sheet.SetString(0, 0, "INVOICE 2026-0142"); }},
      {"column title", [&] { Sheet.SetString(1, -1, "Item"); }},
      {"row title", [&] { Sheet.SetString(-1, 9, "X"); }},
      {"color", [&] { Sheet.GetCell(3, 8)->SetColor(clYellow); }},
      {"font", [&] { Sheet.GetCell(1, 9)->SetFont(Bold); }},
      {"border", [&] { Sheet.GetCell(1, 11)->SetBorders({sLeft, sTop, sRight, sBottom}, {slDouble, clRed}); }},
      {"frame of a merged area", [&] { Sheet.GetCell(2, 16)->SetFrame(frBevelUp); }},
      {"hidden", [&] { Sheet.GetCell(4, 7)->SetVisible(false); }},
      {"range color", [&] { TNvRange(Client, TRect{1, 6, 4, 9}).SetColor(clAqua); }},
      {"merge", [&] { TNvRange(Client, TRect{1, 10, 3, 12}).Merge(); }},
      {"base style color", [&] { Sheet.GetBaseClientStyle()->SetColor(clSilver); }},
  };
  for (const Change& C : Changes) {
    C.Do();
    EXPECT_TRUE(ShowsFullRepaint(Window, C.Name));
  }
  // Zoomed and scrolled so that the changed cells lie partly outside the pane.
  Grid->SetScale(300);
  TNvView* Pane = Grid->GetView(sClient);
  Pane->GetScrollBar(sCols)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  Pane->GetScrollBar(sRows)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_TRUE(ShowsFullRepaint(Window, "scrolled"));
  Sheet.SetString(1, 6, "Chandlery");
  EXPECT_TRUE(ShowsFullRepaint(Window, "text of a partly visible cell"));
  TNvRange(Client, TRect{0, 0, 6, 18}).SetColor(clWhite);
  EXPECT_TRUE(ShowsFullRepaint(Window, "color of every cell"));
}

// --- the current cell

TEST_F(X11GridTest, ClickingCellsMovesTheCurrentCellFrame) {
  TNvView* Client = Pane(sClient);
  const TPoint Cells[] = {{2, 7}, {4, 9}, {0, 0}, {1, 16}, {5, 6}};
  for (TPoint C : Cells) {
    TRect R;
    ASSERT_TRUE(Client->CalcRect(Area(C, C), cmFull, R));
    TMouse{Client}.Click(QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
    EXPECT_EQ(Client->GetCurrent(), Client->Redirect(C));
    EXPECT_TRUE(ShowsFullRepaint(Window, "click " + std::to_string(C.X) + "," + std::to_string(C.Y)));
  }
}

// --- selection and editing

// The pane point at the centre of a cell.
QPoint CentreOf(const TNvView* View, TPoint C) {
  TRect R;
  View->CalcRect(Area(C, C), cmFull, R);
  return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

TEST_F(X11GridTest, SelectingByKeysAndMouse) {
  TNvView* Client = Pane(sClient);
  QWindow* W = Window.windowHandle();
  TMouse{Client}.Click(CentreOf(Client, {1, 7}));
  ASSERT_EQ(Client->GetCurrent(), (TPoint{1, 7}));
  EXPECT_TRUE(ShowsFullRepaint(Window, "click"));
  struct Key { const char* Name; Qt::Key Code; Qt::KeyboardModifiers Modifiers; };
  const Key Keys[] = {
      {"down", Qt::Key_Down, {}},           {"right", Qt::Key_Right, {}},
      {"shift down", Qt::Key_Down, Qt::ShiftModifier}, {"shift right", Qt::Key_Right, Qt::ShiftModifier},
      {"up", Qt::Key_Up, {}},               {"end", Qt::Key_End, {}},
      {"shift home", Qt::Key_Home, Qt::ShiftModifier}, {"ctrl home", Qt::Key_Home, Qt::ControlModifier},
      {"page down", Qt::Key_PageDown, {}},  {"shift up", Qt::Key_Up, Qt::ShiftModifier},
  };
  for (const Key& K : Keys) {
    TPoint Current = Client->GetCurrent();
    TRect Selected = Client->GetSelRect();
    QTest::keyClick(W, K.Code, K.Modifiers);
    EXPECT_TRUE(Client->GetCurrent() != Current || Client->GetSelRect() != Selected) << K.Name;
    EXPECT_TRUE(ShowsFullRepaint(Window, K.Name));
  }
  for (TInputTiming Timing : {itPaintBetween, itBurst}) {
    TMouse{Client, Timing}.Drag(CentreOf(Client, {1, 6}), CentreOf(Client, {4, 9}));
    EXPECT_EQ(Client->GetSelRect(), (TRect{1, 6, 5, 10}));
    EXPECT_TRUE(ShowsFullRepaint(Window, Timing == itBurst ? "drag as a burst" : "drag"));
  }
  TMouse{Pane(sCols)}.Click(CentreOf(Pane(sCols), {2, 0}));
  EXPECT_TRUE(ShowsFullRepaint(Window, "column title"));
  TMouse{Pane(sRows)}.Click(CentreOf(Pane(sRows), {0, 3}));
  EXPECT_TRUE(ShowsFullRepaint(Window, "row title"));
  // Held below the pane, the timer scrolls a row a tick and the selection follows.
  Grid->SetScale(200);
  ASSERT_TRUE(ShowsFullRepaint(Window, "zoomed"));
  TMouse Mouse{Client};
  QPoint Below(CentreOf(Client, {1, 2}).x(), Client->GetClientSize().Y + 10);
  Mouse.Press(CentreOf(Client, {1, 2}));
  Mouse.Move(Below);
  // The ticks come from the test alone: one between the two grabs of a check would scroll the pane.
  Grid->GetTimer()->stop();
  for (int Tick = 0; Tick < 3; ++Tick) {
    int32_t Before = Client->GetOffset().Y;
    QMetaObject::invokeMethod(Grid->GetTimer(), "timeout");
    EXPECT_GT(Client->GetOffset().Y, Before) << Tick;
    EXPECT_TRUE(ShowsFullRepaint(Window, "tick " + std::to_string(Tick)));
  }
  Mouse.Release(Below);
  EXPECT_TRUE(ShowsFullRepaint(Window, "released below"));
}

TEST_F(X11GridTest, EditingInPlace) {
  TNvView* Client = Pane(sClient);
  QWindow* W = Window.windowHandle();
  TMouse{Client}.Click(CentreOf(Client, {1, 7}));
  QTest::keyClick(W, '7');
  ASSERT_TRUE(Grid->GetEditingMode());
  EXPECT_TRUE(ShowsFullRepaint(Window, "typed 7"));
  QTest::keyClick(W, Qt::Key_Down);
  EXPECT_EQ(Sheet.GetString(1, 7), "7");
  EXPECT_TRUE(ShowsFullRepaint(Window, "down"));
  QTest::keyClick(W, Qt::Key_F2);
  ASSERT_TRUE(Grid->GetEditingMode());
  for (char Ch : {'a', 'b'}) QTest::keyClick(W, Ch);
  EXPECT_TRUE(ShowsFullRepaint(Window, "f2 and typing"));
  Grid->SetScale(150);
  EXPECT_TRUE(ShowsFullRepaint(Window, "zoomed while editing"));
  Client->GetScrollBar(sRows)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_TRUE(ShowsFullRepaint(Window, "scrolled while editing"));
  QTest::keyClick(W, Qt::Key_Return);
  EXPECT_FALSE(Grid->GetEditingMode());
  EXPECT_TRUE(ShowsFullRepaint(Window, "enter"));
}

// --- the check itself

// A repaint the grid never asked for shows as a difference: the harness does not compare a stale window with
// itself.
TEST_F(X11GridTest, ADroppedRepaintIsReported) {
  TNvView* Client = Pane(sClient);
  Client->LockUpdate();
  Sheet.SetString(1, 7, "Changed while the pane drops its repaints");
  ::testing::AssertionResult R = ShowsFullRepaint(Window, "dropped");
  Client->UnlockUpdate();
  EXPECT_FALSE(R);
  EXPECT_NE(std::string(R.message()).find("pixels differ"), std::string::npos) << R.message();
  EXPECT_NE(std::string(R.message()).find("client"), std::string::npos) << R.message();
}

}  // namespace


