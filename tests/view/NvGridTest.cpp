// The grid control: defaults, the sheet binding and its notifications, linking, scrolling with the scroll-bar
// codes, mouse sizing driven with QTest, the auto-scroll timer, the current cell, hints and focus, and how
// much each kind of change repaints.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

#include "GridTestSupport.h"
#include "cells/NvCellRegistry.h"
#include "model/NvSection.h"

using namespace nv;
using namespace nv::test;

namespace {

// A shown grid over a sheet of 10 x 20 client cells of 64 x 20 pixels with one title column and one title
// row of the same size and no size limits; no scroll bars, a client pane of exactly 300 x 200 pixels.
struct GridTest : ShownGridTest {
  // Paints that are still pending are carried out before the counters are cleared; otherwise they
  // would be counted against the change under test.
  void ResetPaints() {
    Flush();
    for (TNvSector S : {sCols, sRows, sTitle, sClient}) Pane(S)->ResetPaintStatistics();
  }
  // A move with the button up, as the pointer would hover.
  static void Hover(TNvView* View, QPoint P) {
    // The global position is derived from the local one, so code that reads either sees the same
    // point. sendEvent delivers at once, and the effects can be checked right after the call.
    QMouseEvent Move(QEvent::MouseMove, P, View->mapToGlobal(P), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View, &Move);
  }
};

TEST(GridDefaults, NewGridIsUnboundWithEmptyPanes) {
  TNvGrid Grid;
  EXPECT_EQ(Grid.GetScale(), 100);
  // The flags are compared as plain numbers, so a change to the bit positions fails here even if
  // the named defaults stay the same.
  EXPECT_EQ(Grid.GetOptions().Bits(), 6223u);
  EXPECT_EQ(Grid.GetScrolls().Bits(), 6u);
  EXPECT_EQ(Grid.GetEnterDir(), dDown);
  EXPECT_EQ(Grid.focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(Grid.GetSheet(), nullptr);
  EXPECT_EQ(Grid.GetSelection(), nullptr);
  // Even without a sheet there is an edit pane, so callers may use GetEditView before binding.
  EXPECT_EQ(Grid.GetEditView(), Grid.GetView(sClient));
  for (TNvSector S : {sCols, sRows, sTitle, sClient}) {
    EXPECT_EQ(Grid.GetView(S)->GetSize(), (TPoint{0, 0})) << S;
    EXPECT_EQ(Grid.GetView(S)->GetSection(), nullptr) << S;
  }
  // Qt's property system sees the published properties.
  EXPECT_EQ(Grid.property("options").toInt(), 6223);
  EXPECT_EQ(Grid.property("scrolls").toInt(), 6);
  // Writing goes through the property by name and reading through the C++ getter, which shows that
  // both reach the same state.
  EXPECT_TRUE(Grid.setProperty("scale", 150));
  EXPECT_EQ(Grid.GetScale(), 150);
  EXPECT_TRUE(Grid.setProperty("enterDir", int(dRight)));
  EXPECT_EQ(Grid.GetEnterDir(), dRight);
}

TEST_F(GridTest, BindingGivesEveryPaneItsSectionAndSize) {
  for (TNvSector S : {sCols, sRows, sTitle, sClient}) EXPECT_EQ(Pane(S)->GetSection(), Sheet->GetSection(S)) << S;
  // 10 columns of 64 pixels and 20 rows of 20 pixels give 640 x 400 at the default scale of 100.
  EXPECT_EQ(Pane(sClient)->GetSize(), (TPoint{640, 400}));
  EXPECT_EQ(Pane(sTitle)->GetSize(), (TPoint{64, 20}));
  EXPECT_NE(Grid.GetSelection(), nullptr);
  EXPECT_EQ(Sheet->GetUserCount(), 1);
  int Changed = 0;
  // The comparison adds 1 or 0, so a call with a wrong sender leaves the counter behind.
  Grid.SetOnSheetChanged([&](QObject* Sender) { Changed += Sender == &Grid; });
  TNvSheet Other;
  Grid.SetSheet(&Other);
  EXPECT_EQ(Changed, 1);
  EXPECT_EQ(Sheet->GetUserCount(), 0);
  EXPECT_EQ(Other.GetUserCount(), 1);
  EXPECT_EQ(Pane(sClient)->GetSection(), Other.GetSection(sClient));
  // Binding the sheet that is already bound must not fire the event again, so the counter stays at
  // 1.
  Grid.SetSheet(&Other);
  EXPECT_EQ(Changed, 1);
  // Other is a local and goes before the grid does, so it is released here, and its user count
  // drops to 0 first.
  Grid.SetSheet(nullptr);
  EXPECT_EQ(Other.GetUserCount(), 0);
}

TEST_F(GridTest, SheetSizeChangesResizeThePanes) {
  Sheet->SetColCount(12);
  EXPECT_EQ(Pane(sClient)->GetSize().X, 12 * 64);
  EXPECT_EQ(Pane(sCols)->GetSize().X, 12 * 64);
  Sheet->SetTitleCols(2);
  EXPECT_EQ(Pane(sTitle)->GetSize().X, 128);
  EXPECT_EQ(Pane(sClient)->x(), Grid.contentsRect().left() + 128);  // the layout follows
  Sheet->SetCellSize(3, sCols, 100);
  EXPECT_EQ(Grid.GetSizeList(sCols, true)->GetInt(3), 100);
  // Column 3 went from 64 to 100 pixels, the other eleven kept 64: 704 + 100 = 804.
  EXPECT_EQ(Pane(sClient)->GetSize().X, 11 * 64 + 100);
  Sheet->SetCellSize(-1, sRows, 30);
  EXPECT_EQ(Pane(sCols)->GetSize().Y, 30);
  EXPECT_EQ(Pane(sCols)->height(), 30);
  // Sizes set through the sheet are no mouse sizing and leave the grid's size index at 0.
  EXPECT_EQ(Grid.GetSizeIndex(), 0);
}

// A form loader sets the sheet's sizes without a word to the grid; Loaded brings the zoomed lists, the pane
// sizes and the layout in line for both axes and repaints.
TEST_F(GridTest, LoadedRebuildsZoomedSizesOfBothAxes) {
  Grid.SetScale(200);
  // Writing into the size list itself goes past SetCellSize, so the grid keeps its zoomed copy
  // until Loaded is called.
  Sheet->GetSizeList(sCols, true).SetInt(2, 100);
  Sheet->GetSizeList(sRows, false).SetInt(0, 30);
  EXPECT_EQ(Grid.GetSizeList(sCols, true)->GetInt(2), 128);  // not yet seen
  ResetPaints();
  Grid.Loaded();
  EXPECT_EQ(Grid.GetSizeList(sCols, true)->GetInt(2), 200);
  EXPECT_EQ(Grid.GetSizeList(sRows, false)->GetInt(0), 60);
  // At zoom 200 the width is twice nine columns of 64 and one of 100, that is 1352, and the height
  // twice 20 rows of 20, that is 800.
  EXPECT_EQ(Pane(sClient)->GetSize(), TPoint(2 * (9 * 64 + 100), 2 * 20 * 20));
  EXPECT_EQ(Pane(sCols)->GetSize().Y, 60);
  EXPECT_EQ(Pane(sTitle)->height(), 60);
  EXPECT_EQ(Pane(sClient)->y(), Grid.contentsRect().top() + 60);
  // Positions past the changed entry come from the rebuilt index.
  TPoint Cell;
  // Columns 0 and 1 take 256 zoomed pixels, so the point is x = 406. Column 2 now covers 256..455;
  // with its old width of 128 it would end at 383 and the point would fall into column 3.
  EXPECT_TRUE(Pane(sClient)->ClientToCell({2 * 2 * 64 + 150, 0}, false, Cell));
  EXPECT_EQ(Cell.X, 2);
  Flush();
  EXPECT_GT(Pane(sClient)->GetPaintCount(), 0);
}

TEST_F(GridTest, CellSizeChangeWithEqualZoomedSizeChangesNothing) {
  Grid.SetScale(50);
  ResetPaints();
  // 65 * 50 / 100 is 32.5 and is cut to 32, the same as for 64, so the panes have nothing to
  // redraw.
  Sheet->SetCellSize(2, sCols, 65);  // 32 pixels zoomed, as before
  EXPECT_EQ(Grid.GetSizeList(sCols, true)->GetInt(2), 32);
  EXPECT_EQ(Pane(sClient)->GetSize().X, 320);
  Flush();
  EXPECT_EQ(Pane(sClient)->GetPaintCount(), 0);
  // With the print layout on, the client pane is repainted for its page lines.
  Grid.SetOptions(Grid.GetOptions() + oPrintLayout);
  ResetPaints();
  // Going back from 65 to 64 again leaves 32 zoomed pixels, so the one paint expected here comes
  // from the print layout and not from a changed width.
  Sheet->SetCellSize(2, sCols, 64);
  Flush();
  EXPECT_EQ(Pane(sClient)->GetPaintCount(), 1);
}

TEST_F(GridTest, AnEntryBeforeTheViewKeepsTheVisibleCellsInPlace) {
  // Column 0 lies wholly left of offset 200. It grows by 36 pixels, so the offset has to grow by
  // 36 as well, to 236, or the visible cells would jump to the right.
  Pane(sClient)->SetOffset({200, 0});
  Sheet->SetCellSize(0, sCols, 100);
  EXPECT_EQ(Pane(sClient)->GetOffset().X, 236);
  EXPECT_EQ(Pane(sCols)->GetOffset().X, 236);
  EXPECT_EQ(Pane(sClient)->GetSize().X, 676);
}

TEST_F(GridTest, DestroyingASheetDisconnectsEveryGrid) {
  // A second user is needed to show that the dying sheet reaches every entry of its user list,
  // although users drop out while it does so.
  TNvGrid Second;
  Second.SetSheet(Sheet.get());
  Second.show();
  Sheet->SetString(1, 1, "gone soon");
  ASSERT_EQ(Sheet->GetUserCount(), 2);
  Sheet.reset();
  for (TNvGrid* G : {&Grid, &Second}) {
    EXPECT_EQ(G->GetSheet(), nullptr);
    EXPECT_EQ(G->GetSelection(), nullptr);
    for (TNvSector S : {sCols, sRows, sTitle, sClient}) {
      EXPECT_EQ(G->GetView(S)->GetSection(), nullptr) << S;
      EXPECT_EQ(G->GetView(S)->GetSize(), (TPoint{0, 0})) << S;
    }
  }
  // Painting, clicking, hovering and program calls find nothing to touch.
  EXPECT_FALSE(Grid.grab().isNull());
  // The points are ones that would select a cell or hit a column border if a sheet were bound.
  // Without a sheet the grid must still end up in pScan, with no operation begun.
  QTest::mouseClick(Pane(sClient), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(Pane(sCols), Qt::LeftButton, {}, QPoint(64, 5));
  Hover(Pane(sCols), QPoint(64, 5));
  Grid.SetCurPos({1, 1});
  Grid.SetScale(200);
  EXPECT_EQ(Grid.GetPhase(), pScan);
}

TEST_F(GridTest, AGridDestroyedFirstLeavesItsSheet) {
  auto Second = std::make_unique<TNvGrid>();
  Second->SetSheet(Sheet.get());
  EXPECT_EQ(Sheet->GetUserCount(), 2);
  Second.reset();
  EXPECT_EQ(Sheet->GetUserCount(), 1);
  // The user list holds interface pointers. The cast gives the address of that base within the
  // grid, so like is compared with like.
  EXPECT_EQ(Sheet->GetUser(0), static_cast<INvSheetUser*>(&Grid));
}

TEST(GridLinks, LinksPairUpAndRelease) {
  TNvGrid A, B, C;
  // Linking a grid to itself is refused and leaves the link empty; an offset passed on to itself
  // would make no sense.
  A.SetHorzLink(&A);
  EXPECT_EQ(A.GetHorzLink(), nullptr);
  A.SetHorzLink(&B);
  EXPECT_EQ(A.GetHorzLink(), &B);
  EXPECT_EQ(B.GetHorzLink(), &A);
  // A link is kept on both sides, so when A moves on to C, its former partner B has to be
  // released, or B would go on pointing at A.
  A.SetHorzLink(&C);
  EXPECT_EQ(B.GetHorzLink(), nullptr);
  EXPECT_EQ(C.GetHorzLink(), &A);
  EXPECT_EQ(A.GetVertLink(), nullptr);
  {
    // D lives in its own block, so that its destructor runs before the check below. It has to
    // clear A's link, which would otherwise dangle.
    TNvGrid D;
    D.SetVertLink(&A);
    EXPECT_EQ(A.GetVertLink(), &D);
  }
  EXPECT_EQ(A.GetVertLink(), nullptr);
  EXPECT_TRUE(B.setProperty("vertLink", QVariant::fromValue(&C)));
  EXPECT_EQ(C.GetVertLink(), &B);
}

TEST_F(GridTest, LinkedGridsAtDifferentZoomScrollTogether) {
  TNvSheet Other;
  ShapeTestSheet(Other);
  Other.SetColCount(40);
  // 40 columns and 80 rows at zoom 50 make 1280 x 800 pixels, large enough that none of the
  // offsets below is cut off at the end of the content.
  Other.SetRowCount(80);
  TNvGrid B;
  B.SetScrolls({});
  B.SetSheet(&Other);
  B.SetScale(50);
  B.show();
  SizeClient(B, 100, 50);
  Pane(sClient)->SetOffset({130, 0});
  Grid.SetHorzLink(&B);
  // Setting the link carries the current offset over at once, converted by zoom: 130 * 50 / 100 =
  // 65.
  EXPECT_EQ(B.GetView(sClient)->GetOffset(), (TPoint{65, 0}));
  EXPECT_EQ(B.GetView(sCols)->GetOffset().X, 65);
  EXPECT_EQ(Pane(sClient)->GetOffset().X, 130);  // the echo ends the exchange
  // Either side leads; the vertical axis is not linked.
  B.GetView(sClient)->WMHScroll(SB_LINEDOWN, 0);
  // Columns are 32 pixels wide in B. Offset 65 lies in column 2, which starts at 64, so a line
  // down goes to the start of column 3 at 96; the partner at zoom 100 follows to 192.
  EXPECT_EQ(B.GetView(sClient)->GetOffset().X, 96);
  EXPECT_EQ(Pane(sClient)->GetOffset().X, 192);
  B.GetView(sClient)->WMVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(Pane(sClient)->GetOffset().Y, 0);
  // Both links to one grid carry both axes.
  Grid.SetVertLink(&B);
  // The odd offset shows the rounding: 61 at zoom 100 becomes 30 at zoom 50.
  Pane(sClient)->SetOffset({192, 61});
  EXPECT_EQ(B.GetView(sClient)->GetOffset(), (TPoint{96, 30}));
}

TEST_F(GridTest, ScrollCodesMoveByEntries) {
  Grid.SetScrolls({ssHorizontal, ssVertical});
  TNvView* C = Pane(sClient);
  // The bars lie inside the pane and their thickness depends on the platform style, so the width
  // is read here instead of assuming 300. M is the largest offset that still fills the pane.
  const int32_t W = C->GetClientSize().X;
  const int32_t M = 640 - W;
  // Keeps the computed page targets within the content. If W were 284, M would be 356: page down
  // gives (100 + 284) / 64 * 64 = 384, held at 356, and page up gives a negative value, held at 0.
  auto Clamp = [M](int32_t V) { return V > M ? M : V < 0 ? 0 : V; };
  // Every case starts at offset 100, inside column 1, which covers 64..127. Line up therefore goes
  // to 64 and line down to 128. Without tracking a thumb position of 150 snaps to 128 and a thumb
  // track is ignored; with it both take 150 as it is. The unknown code 99 moves nothing.
  struct Case { int Code; int32_t Pos; bool Tracking; int32_t Expected; };
  const Case Cases[] = {
      {SB_LINEUP, 0, true, 64},
      {SB_LINEDOWN, 0, true, 128},
      {SB_PAGEUP, 0, true, Clamp((100 - W) / 64 * 64)},
      {SB_PAGEDOWN, 0, true, Clamp((100 + W) / 64 * 64)},
      {SB_THUMBPOSITION, 150, false, 128},
      {SB_THUMBPOSITION, 150, true, 150},
      {SB_THUMBTRACK, 150, false, 100},
      {SB_THUMBTRACK, 150, true, 150},
      {SB_TOP, 0, true, 0},
      {SB_BOTTOM, 0, true, M},
      {99, 0, true, 100},
  };
  for (const Case& K : Cases) {
    Grid.SetOptions(K.Tracking ? Grid.GetOptions() + oTracking : Grid.GetOptions() - oTracking);
    // Puts the pane back to the common start, since each code before has moved it.
    C->SetOffset({100, 0});
    C->WMHScroll(K.Code, K.Pos);
    EXPECT_EQ(C->GetOffset().X, K.Expected) << "code " << K.Code << " tracking " << K.Tracking;
  }
  // At the end a line down stays within the content.
  C->WMHScroll(SB_BOTTOM, 0);
  C->WMHScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(C->GetOffset().X, M);
  EXPECT_EQ(C->GetScrollBar(sCols)->value(), M);
}

TEST_F(GridTest, LargeContentDividesTheScrollRange) {
  Grid.SetScrolls({ssHorizontal, ssVertical});
  Sheet->SetColDefWidth(50);
  Sheet->SetColCount(2000);  // 100,000 pixels
  TNvView* C = Pane(sClient);
  QScrollBar* Bar = C->GetScrollBar(sCols);
  ASSERT_TRUE(Bar->isVisibleTo(C));
  EXPECT_EQ(C->GetScrollFactor().X, 4);
  // Maximum plus page step is the bar's whole range: 100,000 pixels divided by the factor 4.
  EXPECT_EQ(Bar->maximum() + Bar->pageStep(), 25000);
  Grid.SetOptions(Grid.GetOptions() - oTracking);
  C->WMHScroll(SB_THUMBPOSITION, 1001);
  EXPECT_EQ(C->GetOffset().X, 4000);  // 4004 snapped to the start of its column
  // The bar is set back to match the snapped offset, 4000 / 4 = 1000, and does not keep the 1001
  // it was given.
  EXPECT_EQ(Bar->value(), 1000);
  Grid.SetOptions(Grid.GetOptions() + oTracking);
  C->WMHScroll(SB_THUMBPOSITION, 1001);
  EXPECT_EQ(C->GetOffset().X, 4004);
}

TEST_F(GridTest, TheScrollBarsDriveThePane) {
  Grid.SetScrolls({ssHorizontal, ssVertical});
  TNvView* C = Pane(sClient);
  QScrollBar* V = C->GetScrollBar(sRows);
  ASSERT_TRUE(V->isVisibleTo(C));
  // triggerAction goes through the real QScrollBar, unlike the direct WMHScroll calls of the other
  // tests, so the connection from bar to pane is covered here.
  V->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(C->GetOffset().Y, 20);
  EXPECT_EQ(Pane(sRows)->GetOffset().Y, 20);
  EXPECT_EQ(V->value(), 20);
  V->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // A page adds the visible height to the offset of 20 and rounds down to the start of a row,
  // since the height need not be a multiple of 20.
  EXPECT_EQ(C->GetOffset().Y, (20 + C->GetClientSize().Y) / 20 * 20);
  V->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(C->GetOffset().Y, 0);
  // A drag without oTracking waits for the release, which snaps to a row.
  Grid.SetOptions(Grid.GetOptions() - oTracking);
  V->setSliderDown(true);
  // Row 3 covers 60..79, so a thumb left at 75 ends at 60. While the button is down, the pane must
  // not move yet.
  V->setSliderPosition(75);
  EXPECT_EQ(C->GetOffset().Y, 0);
  V->setSliderDown(false);
  EXPECT_EQ(C->GetOffset().Y, 60);
  EXPECT_EQ(V->value(), 60);
  // With it the pane follows the thumb.
  Grid.SetOptions(Grid.GetOptions() + oTracking);
  V->setSliderDown(true);
  V->setSliderPosition(33);
  EXPECT_EQ(C->GetOffset().Y, 33);
  V->setSliderDown(false);
  // With tracking on, the release does not snap: 33 stays, although the row starts at 20.
  EXPECT_EQ(C->GetOffset().Y, 33);
}

TEST_F(GridTest, WithoutScrollBarsTheOffsetStillFollows) {
  Grid.SetScrolls({ssVertical});
  TNvView* C = Pane(sClient);
  // isVisibleTo asks whether the bar would show if its pane were shown, so the result does not
  // depend on the window itself being on screen.
  EXPECT_FALSE(C->GetScrollBar(sCols)->isVisibleTo(C));
  EXPECT_TRUE(C->GetScrollBar(sRows)->isVisibleTo(C));
  Grid.SetScrolls({});
  EXPECT_FALSE(C->GetScrollBar(sCols)->isVisibleTo(C));
  EXPECT_FALSE(C->GetScrollBar(sRows)->isVisibleTo(C));
  EXPECT_EQ(C->GetClientSize(), (TPoint{300, 200}));
  C->MakeVisible({9, 19, 10, 20});
  // Cell (9, 19) ends at (640, 400). In a pane of 300 x 200 this needs the offset (340, 200),
  // which is reached although both bars are hidden.
  EXPECT_EQ(C->GetOffset(), (TPoint{340, 200}));
}

TEST_F(GridTest, AMillionRowsScrollToTheirEnd) {
  Grid.SetScrolls({ssHorizontal, ssVertical});
  Sheet->SetRowCount(1000000);
  Sheet->SetString(0, 999999, "last");
  TNvView* C = Pane(sClient);
  EXPECT_EQ(C->GetSize().Y, 20000000);
  // 20,000,000 pixels divided by 1024 give a range of about 19,531. Half the factor would give
  // about 39,062 and pass the 32,000 checked below.
  EXPECT_EQ(C->GetScrollFactor().Y, 1024);
  QScrollBar* V = C->GetScrollBar(sRows);
  EXPECT_LE(V->maximum() + V->pageStep(), 32000);
  V->triggerAction(QAbstractSlider::SliderToMaximum);
  // One bar step stands for 1024 pixels, so the bar's maximum times the factor need not meet the
  // end of the content. The pane must reach it exactly all the same, or the last rows could not be
  // scrolled to.
  EXPECT_EQ(C->GetOffset().Y, 20000000 - C->GetClientSize().Y);
  TPoint Cell;
  EXPECT_TRUE(C->ClientToCell({10, C->GetClientSize().Y - 1}, false, Cell));
  EXPECT_EQ(Cell, (TPoint{0, 999999}));
  EXPECT_EQ(Pane(sRows)->GetOffset().Y, C->GetOffset().Y);
  ResetPaints();
  // Painting at once at an offset of nearly 20 million shows that the far end can be drawn, and in
  // a single paint.
  C->repaint();
  EXPECT_EQ(C->GetPaintCount(), 1);
  // The row titles and the bar agree with the pane.
  EXPECT_EQ(V->value(), C->GetOffset().Y / 1024);
}

TEST_F(GridTest, TheWheelScrollsThreeLinesANotch) {
  auto Wheel = [](TNvView* View, QPoint Angle, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    // The pixel delta is left empty, so the angle alone decides. 120 units make one notch in Qt.
    QWheelEvent E(QPointF(20, 20), View->mapToGlobal(QPointF(20, 20)), QPoint(), Angle, Qt::NoButton, Mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(View, &E);
  };
  Wheel(Pane(sClient), QPoint(0, -120));
  // One notch is three lines: 3 rows of 20 pixels are 60.
  EXPECT_EQ(Pane(sClient)->GetOffset(), (TPoint{0, 60}));
  // Small steps add up; over the row titles the client pane scrolls too.
  Wheel(Pane(sRows), QPoint(0, 60));
  // Two steps of 60 units complete one notch of 120 and take back the 60 pixels. If the parts were
  // rounded one by one, nothing would move.
  Wheel(Pane(sRows), QPoint(0, 60));
  EXPECT_EQ(Pane(sClient)->GetOffset(), (TPoint{0, 0}));
  Wheel(Pane(sClient), QPoint(0, -120), Qt::ShiftModifier);
  // With Shift the same notch goes sideways: 3 columns of 64 pixels are 192.
  EXPECT_EQ(Pane(sClient)->GetOffset(), (TPoint{192, 0}));
}

TEST_F(GridTest, ScrollingOneRowRepaintsOnlyTheUncoveredStrip) {
  TNvView* C = Pane(sClient);
  ResetPaints();
  C->WMVScroll(SB_LINEDOWN, 0);
  Flush();
  EXPECT_EQ(C->GetOffset().Y, 20);
  EXPECT_GT(C->GetPaintedArea(), 0);
  // The rows that stay visible are moved as pixels, so no more than the new strip of 300 x 20 is
  // painted. Invalidating the whole pane would give 60,000 pixels and fail here.
  EXPECT_LE(C->GetPaintedArea(), 300 * 20);
  EXPECT_LE(Pane(sRows)->GetPaintedArea(), 64 * 20);
  EXPECT_EQ(Pane(sCols)->GetPaintedArea(), 0);
  EXPECT_EQ(Pane(sTitle)->GetPaintedArea(), 0);
}

TEST_F(GridTest, ChangingOneCellRepaintsOnlyThatCell) {
  // The cell gets a first text before the counters are cleared, so that the replacement alone is
  // measured.
  Sheet->SetString(2, 3, "before");
  ResetPaints();
  Sheet->SetString(2, 3, "after");
  Flush();
  // The cell's rectangle and the grid-line pixels left of and above it.
  EXPECT_EQ(Pane(sClient)->GetPaintCount(), 1);
  EXPECT_LE(Pane(sClient)->GetPaintedArea(), (64 + 1) * (20 + 1));
  EXPECT_GE(Pane(sClient)->GetPaintedArea(), 64 * 20);
  EXPECT_EQ(Pane(sCols)->GetPaintCount(), 0);
}

TEST_F(GridTest, AnUpdateBracketTurnsThousandsOfChangesIntoOneRepaint) {
  ResetPaints();
  Sheet->BeginUpdate();
  // The indices run through all 200 cells ten times, so both many cells and repeated changes to
  // one cell are collected.
  for (int I = 0; I < 2000; ++I) Sheet->SetString(I % 10, (I / 10) % 20, "v" + std::to_string(I));
  // Events are processed while the bracket is still open; a repaint that had merely been queued
  // would show up in the count.
  Flush();
  EXPECT_EQ(Pane(sClient)->GetPaintCount(), 0);
  Sheet->EndUpdate();
  Flush();
  for (TNvSector S : {sCols, sRows, sTitle, sClient}) EXPECT_EQ(Pane(S)->GetPaintCount(), 1) << S;
}

TEST_F(GridTest, OptionsRepaintOnlyWhatTheyChange) {
  ResetPaints();
  // This option must not cost a paint when it is switched, unlike the line option below, which
  // changes the look of all four panes.
  Grid.SetOptions(Grid.GetOptions() + oRowSelect);
  Flush();
  for (TNvSector S : {sCols, sRows, sTitle, sClient}) EXPECT_EQ(Pane(S)->GetPaintCount(), 0) << S;
  Grid.SetOptions(Grid.GetOptions() - oVertLines);
  Flush();
  for (TNvSector S : {sCols, sRows, sTitle, sClient}) EXPECT_EQ(Pane(S)->GetPaintCount(), 1) << S;
  // Switching a title band off lays the panes out anew.
  Grid.SetOptions(Grid.GetOptions() - oTitleCols);
  // The column titles keep their pane but lose its height, and the client pane moves up to the top
  // of the grid's contents.
  EXPECT_EQ(Pane(sCols)->height(), 0);
  EXPECT_EQ(Pane(sClient)->y(), Grid.contentsRect().top());
}

TEST_F(GridTest, LockedPanesDropRepaintsUntilUnlocked) {
  ResetPaints();
  Grid.LockUpdate();
  Sheet->SetString(1, 1, "x");
  // A direct request to the pane is dropped under the lock just like one that comes from the
  // sheet.
  Pane(sClient)->InvalidateArea({0, 0, 2, 2}, false, iFull);
  Flush();
  EXPECT_EQ(Pane(sClient)->GetPaintCount(), 0);
  Grid.UnlockUpdate();
  Flush();
  EXPECT_EQ(Pane(sClient)->GetPaintCount(), 1);
  // The dropped areas are not remembered one by one, so unlocking repaints the whole pane, 300 x
  // 200.
  EXPECT_EQ(Pane(sClient)->GetPaintedArea(), 300 * 200);
}

TEST_F(GridTest, InvalidateKindsCoverCellFrameOrInterior) {
  // iFull adds the grid-line pixel left of and above the cell: 65 x 21 = 1365. The interior is 125
  // - 66 = 59 by 37 - 22 = 15, that is 885. The frame reaches three pixels beyond the cell size on
  // each axis, 67 x 23 = 1541, less the interior: 656.
  struct Case { TNvInvalidate Kind; int64_t Area; };
  // Cell (1, 1) is (64, 20, 128, 40); its interior (66, 22, 125, 37).
  const Case Cases[] = {
      {iFull, 65 * 21},
      {iInterior, 59 * 15},
      {iFrame, 67 * 23 - 59 * 15},
  };
  for (const Case& C : Cases) {
    ResetPaints();
    Pane(sClient)->InvalidateArea({1, 1, 2, 2}, false, C.Kind);
    Flush();
    // The areas are compared exactly, so a kind that repaints one pixel row too many fails as well
    // as one that leaves a row out.
    EXPECT_EQ(Pane(sClient)->GetPaintedArea(), C.Area) << "kind " << C.Kind;
  }
}

// --- mouse sizing

struct SizingTest : GridTest {
  TNvGrid Second;  // another user of the sheet, told of finished sizings
  void SetUp() override {
    GridTest::SetUp();
    Second.SetScrolls({});
    Second.SetSheet(Sheet.get());
    Grid.SetOptions(Grid.GetOptions() + oColSizing + oRowSizing);
  }
  // The first pixel after column Index in the column titles.
  QPoint ColBorder(int32_t Index) const { return QPoint(Grid.GetSizeList(sCols, true)->SummTo(Index + 1), 10); }
};

TEST_F(SizingTest, ColumnsSizeLiveInTheTitlesWithTrackingLinesInTheClient) {
  TNvView* Titles = Pane(sCols);
  TNvView* Client = Pane(sClient);
  QPoint P = ColBorder(1);
  Hover(Titles, P);
  EXPECT_EQ(Titles->cursor().shape(), Qt::SplitHCursor);
  QTest::mousePress(Titles, Qt::LeftButton, {}, P);
  // A press only prepares the sizing; the first move takes it to pWork.
  EXPECT_EQ(Grid.GetPhase(), pInit);
  // The entry's start and end lines.
  EXPECT_EQ(Client->GetTrackLines(), (std::vector<TPoint>{{sCols, 63}, {sCols, 127}}));
  QTest::mouseMove(Titles, P + QPoint(30, 0));
  EXPECT_EQ(Grid.GetPhase(), pWork);
  // The border was dragged by 30 pixels, 64 + 30 = 94. The grid changes its zoomed copy, while the
  // sheet keeps 64 until the release.
  EXPECT_EQ(Grid.GetSizeList(sCols, true)->GetInt(1), 94);
  EXPECT_EQ(Titles->GetSize().X, 670);   // live
  EXPECT_EQ(Client->GetSize().X, 640);   // not yet: lines only
  EXPECT_EQ(Client->GetTrackLines(), (std::vector<TPoint>{{sCols, 63}, {sCols, 157}}));
  EXPECT_EQ(Sheet->GetCellSize(1, sCols), 64);
  QTest::mouseRelease(Titles, Qt::LeftButton, {}, P + QPoint(30, 0));
  EXPECT_EQ(Grid.GetPhase(), pScan);
  EXPECT_TRUE(Client->GetTrackLines().empty());
  EXPECT_EQ(Sheet->GetCellSize(1, sCols), 94);
  EXPECT_EQ(Client->GetSize().X, 670);
  // The second grid took no part in the drag and learns the width from the sheet, so it shows 670
  // only after the release has stored it.
  EXPECT_EQ(Second.GetView(sClient)->GetSize().X, 670);
  EXPECT_FALSE(Grid.GetTimer()->isActive());
}

TEST_F(SizingTest, APressWithoutMovingChangesNothing) {
  int DblClicks = 0;
  Grid.SetOnColDblClick([&](QObject*, TPoint) { ++DblClicks; });
  QPoint P = ColBorder(2);
  QTest::mousePress(Pane(sCols), Qt::LeftButton, {}, P);
  // One line for the start and one for the end of the entry appear with the press, even if the
  // mouse never moves, and the release has to remove them.
  EXPECT_EQ(Pane(sClient)->GetTrackLines().size(), 2u);
  QTest::mouseRelease(Pane(sCols), Qt::LeftButton, {}, P);
  EXPECT_TRUE(Pane(sClient)->GetTrackLines().empty());
  EXPECT_EQ(Sheet->GetCellSize(2, sCols), 64);
  EXPECT_EQ(Grid.GetSizeList(sCols, true)->GetInt(2), 64);
  EXPECT_EQ(Second.GetView(sClient)->GetSize().X, 640);
  EXPECT_EQ(DblClicks, 0);
}

TEST_F(SizingTest, DoubleClicksOnBordersReportTheEntryInGridCoordinates) {
  std::vector<TPoint> Cols, Rows;
  Grid.SetOnColDblClick([&](QObject* Sender, TPoint P) { if (Sender == &Grid) Cols.push_back(P); });
  Grid.SetOnRowDblClick([&](QObject* Sender, TPoint P) { if (Sender == &Grid) Rows.push_back(P); });
  // The border after column 3 is at x = 256 and belongs to the column before it, hence {3, 0}
  // below. The corner reports its title column as -1, and y = 60 in the row titles ends row 2.
  QTest::mouseDClick(Pane(sCols), Qt::LeftButton, {}, ColBorder(3));
  QTest::mouseRelease(Pane(sCols), Qt::LeftButton, {}, ColBorder(3));
  // The last pixel of the title column: the corner's content ends there.
  QTest::mouseDClick(Pane(sTitle), Qt::LeftButton, {}, QPoint(63, 10));
  QTest::mouseRelease(Pane(sTitle), Qt::LeftButton, {}, QPoint(63, 10));
  QTest::mouseDClick(Pane(sRows), Qt::LeftButton, {}, QPoint(30, 60));
  QTest::mouseRelease(Pane(sRows), Qt::LeftButton, {}, QPoint(30, 60));
  EXPECT_EQ(Cols, (std::vector<TPoint>{{3, 0}, {-1, 0}}));
  EXPECT_EQ(Rows, (std::vector<TPoint>{{0, 2}}));
  // No double click may leave a sizing open or change a width.
  EXPECT_EQ(Grid.GetPhase(), pScan);
  EXPECT_EQ(Sheet->GetCellSize(3, sCols), 64);
}

TEST_F(SizingTest, LimitsOfAWidth) {
  // Width is the size expected after dragging by DX from 64. -100 would give -36 and is held at 5;
  // 30 would give 94, but the handler writes 42; 150 would give 214 and is cut to the maximum of
  // 100.
  struct Case { const char* Name; int DX; std::function<void()> Setup; int32_t Width; };
  const Case Cases[] = {
      {"beyond the start", -100, [] {}, 5},
      {"OnSizing decides", 30,
       [this] { Sheet->SetOnSizing([](TObject*, TNvAxis, int32_t, int32_t& V) { V = 42; }); }, 42},
      {"the sheet's maximum", 150, [this] { Sheet->SetColMaxWidth(100); }, 100},
  };
  for (const Case& C : Cases) {
    // Handler, maximum and width are set back before each case. Otherwise the 42 of the second
    // case would also decide the third.
    Sheet->SetOnSizing(nullptr);
    Sheet->SetColMaxWidth(0);
    Sheet->SetCellSize(1, sCols, 64);
    C.Setup();
    QPoint P = ColBorder(1);
    QTest::mousePress(Pane(sCols), Qt::LeftButton, {}, P);
    QTest::mouseMove(Pane(sCols), P + QPoint(C.DX, 0));
    QTest::mouseRelease(Pane(sCols), Qt::LeftButton, {}, P + QPoint(C.DX, 0));
    EXPECT_EQ(Sheet->GetCellSize(1, sCols), C.Width) << C.Name;
    EXPECT_EQ(Second.GetSizeList(sCols, true)->GetInt(1), C.Width) << C.Name;
  }
}

TEST_F(SizingTest, OutsideTheGridThePreviewSnapsBack) {
  TNvView* Titles = Pane(sCols);
  QPoint P = ColBorder(1);
  QTest::mousePress(Titles, Qt::LeftButton, {}, P);
  QTest::mouseMove(Titles, P + QPoint(40, 0));
  EXPECT_EQ(Titles->GetSize().X, 680);
  // Pane coordinates for a point five pixels past the grid's right edge: the pane's own x is taken
  // off the grid's width.
  QPoint Outside(Grid.width() - Titles->x() + 5, 10);
  QTest::mouseMove(Titles, Outside);
  EXPECT_EQ(Grid.GetSizeList(sCols, true)->GetInt(1), 64);
  EXPECT_EQ(Titles->GetSize().X, 640);
  // Released out there, the drag ends like one that never moved, and the sheet keeps 64 instead of
  // 104.
  QTest::mouseRelease(Titles, Qt::LeftButton, {}, Outside);
  EXPECT_EQ(Sheet->GetCellSize(1, sCols), 64);
}

TEST_F(SizingTest, ZoomedDragsStoreUnzoomedSizes) {
  Grid.SetScale(200);
  // The title bands doubled with the zoom and took their space from the client pane, so it is
  // given its size again.
  SizeClient(Grid, 300, 200);
  QPoint P = ColBorder(1);
  EXPECT_EQ(P.x(), 256);
  QTest::mousePress(Pane(sCols), Qt::LeftButton, {}, P);
  QTest::mouseMove(Pane(sCols), P + QPoint(30, 0));
  QTest::mouseRelease(Pane(sCols), Qt::LeftButton, {}, P + QPoint(30, 0));
  // 30 pixels on the screen are 15 at zoom 100. The sheet stores 79, and zooming that again gives
  // the 158 checked next.
  EXPECT_EQ(Sheet->GetCellSize(1, sCols), 64 + 15);
  EXPECT_EQ(Grid.GetSizeList(sCols, true)->GetInt(1), 158);
}

TEST_F(SizingTest, RowsSizeInTheRowTitles) {
  TNvView* Titles = Pane(sRows);
  QPoint P(30, 60);  // the first pixel after row 2
  Hover(Titles, P);
  EXPECT_EQ(Titles->cursor().shape(), Qt::SplitVCursor);
  QTest::mousePress(Titles, Qt::LeftButton, {}, P);
  EXPECT_EQ(Pane(sClient)->GetTrackLines(), (std::vector<TPoint>{{sRows, 39}, {sRows, 59}}));
  QTest::mouseMove(Titles, P + QPoint(0, 12));
  // The preview adds 12 pixels to the titles, 400 + 12; the client pane reaches the same height
  // once the release has stored 32 for row 2.
  EXPECT_EQ(Titles->GetSize().Y, 412);
  QTest::mouseRelease(Titles, Qt::LeftButton, {}, P + QPoint(0, 12));
  EXPECT_EQ(Sheet->GetCellSize(2, sRows), 32);
  EXPECT_EQ(Pane(sClient)->GetSize().Y, 412);
}

TEST_F(SizingTest, TitleColumnsSizeLiveInTheCornerAndTheRowTitles) {
  QPoint P(63, 10);  // the title column's last pixel
  QTest::mousePress(Pane(sTitle), Qt::LeftButton, {}, P);
  QTest::mouseMove(Pane(sTitle), P + QPoint(20, 0));
  EXPECT_EQ(Pane(sTitle)->GetSize().X, 83);
  // The corner and the row titles share the title column, so both have to show the preview of 63 +
  // 20 + 1 - 1 = 83 pixels.
  EXPECT_EQ(Pane(sRows)->GetSize().X, 83);
  EXPECT_EQ(Pane(sTitle)->width(), 83);  // the band follows its content at once
  EXPECT_TRUE(Pane(sClient)->GetTrackLines().empty());
  QTest::mouseRelease(Pane(sTitle), Qt::LeftButton, {}, P + QPoint(20, 0));
  EXPECT_EQ(Sheet->GetCellSize(-1, sCols), 83);
  EXPECT_EQ(Pane(sClient)->x(), Grid.contentsRect().left() + 83);
  EXPECT_EQ(Second.GetView(sTitle)->GetSize().X, 83);
}

TEST_F(SizingTest, EscapeCancelsASizing) {
  QPoint P = ColBorder(1);
  QTest::mousePress(Pane(sCols), Qt::LeftButton, {}, P);
  QTest::mouseMove(Pane(sCols), P + QPoint(25, 0));
  // The key goes to the client pane, where the focus normally is, while the drag runs in the
  // titles. The cancel must therefore work across panes.
  QTest::keyClick(Pane(sClient), Qt::Key_Escape);
  EXPECT_EQ(Grid.GetPhase(), pScan);
  EXPECT_EQ(Pane(sCols)->GetSize().X, 640);
  EXPECT_TRUE(Pane(sClient)->GetTrackLines().empty());
  // The button is still down after Escape. Its late release must not store the 89 pixels of the
  // cancelled drag.
  QTest::mouseRelease(Pane(sCols), Qt::LeftButton, {}, P + QPoint(25, 0));
  EXPECT_EQ(Sheet->GetCellSize(1, sCols), 64);
}

TEST_F(SizingTest, AReadOnlySheetHasNoMouseOperations) {
  Sheet->SetReadOnly(true);
  QPoint P = ColBorder(1);
  // ScanAlter looks up what a press at this point would start. On a read-only sheet it finds
  // nothing, so neither cursor nor operation is set, and the whole drag below passes without
  // effect.
  EXPECT_EQ(Grid.ScanAlter(Pane(sCols), {P.x(), P.y()}), crDefault);
  EXPECT_EQ(Grid.GetAlterProc(), nullptr);
  Hover(Pane(sCols), P);
  EXPECT_EQ(Pane(sCols)->cursor().shape(), Qt::ArrowCursor);
  QTest::mousePress(Pane(sCols), Qt::LeftButton, {}, P);
  QTest::mouseMove(Pane(sCols), P + QPoint(30, 0));
  QTest::mouseRelease(Pane(sCols), Qt::LeftButton, {}, P + QPoint(30, 0));
  EXPECT_EQ(Sheet->GetCellSize(1, sCols), 64);
  QTest::mouseClick(Pane(sClient), Qt::LeftButton, {}, CentreOf(Pane(sClient), {3, 3, 4, 4}));
  // Selecting by mouse is off as well: the click on (3, 3) leaves the current cell where it was.
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{0, 0}));
}

TEST_F(SizingTest, SizingOptionsAndTheClientPane) {
  Grid.SetOptions(Grid.GetOptions() - oColSizing - oRowSizing);
  // x = 128 is the border after column 1, a hit as soon as oColSizing is on.
  EXPECT_EQ(Grid.ScanAlter(Pane(sCols), {128, 10}), crDefault);
  Grid.SetOptions(Grid.GetOptions() + oColSizing);
  EXPECT_EQ(Grid.ScanAlter(Pane(sCols), {128, 10}), crHSplit);
  EXPECT_EQ(Grid.ScanAlter(Pane(sRows), {30, 60}), crDefault);  // oRowSizing is off
  Grid.SetOptions(Grid.GetOptions() - oColSizing + oRowSizing);
  EXPECT_EQ(Grid.ScanAlter(Pane(sCols), {128, 10}), crDefault);
  EXPECT_EQ(Grid.ScanAlter(Pane(sRows), {30, 60}), crVSplit);
  // The scan leaves its finding in the grid: the axis and the entry whose border was hit, row 2,
  // which ends at y = 60.
  EXPECT_EQ(Grid.GetSizeAxis(), sRows);
  EXPECT_EQ(Grid.GetSizeIndex(), 2);
  EXPECT_TRUE(Grid.GetSizePart());
  // The point lies on a column border and a row border at once, yet the client pane offers no
  // sizing.
  EXPECT_EQ(Grid.ScanAlter(Pane(sClient), {128, 60}), crDefault);
}

// --- timer, current cell, hints, focus

TEST_F(GridTest, HoldingTheButtonBelowThePaneScrollsARowATick) {
  TNvView* C = Pane(sClient);
  QPoint P = CentreOf(C, {1, 1, 2, 2});
  QTest::mousePress(C, Qt::LeftButton, {}, P);
  EXPECT_EQ(Grid.GetAlterProc(), &TNvGrid::NvSelecting);
  // The pane is 200 pixels high, so y = 210 is ten pixels below it and asks for scrolling.
  QTest::mouseMove(C, QPoint(P.x(), 210));
  ASSERT_TRUE(Grid.GetTimer()->isActive());
  EXPECT_EQ(Grid.GetTimer()->interval(), 40);
  EXPECT_EQ(Grid.GetTimerView(), C);
  // The timeout is invoked by name, because QTimer's signal cannot be emitted from outside. This
  // gives one tick at a known moment without waiting the 40 milliseconds.
  QMetaObject::invokeMethod(Grid.GetTimer(), "timeout");
  EXPECT_EQ(C->GetOffset().Y, 20);
  QMetaObject::invokeMethod(Grid.GetTimer(), "timeout");
  EXPECT_EQ(C->GetOffset().Y, 40);
  EXPECT_EQ(Pane(sRows)->GetOffset().Y, 40);
  // Back inside nothing scrolls.
  QTest::mouseMove(C, P);
  QMetaObject::invokeMethod(Grid.GetTimer(), "timeout");
  // The timer may keep running while the button is down; its tick looks at the mouse position and
  // scrolls nothing while that is inside.
  EXPECT_EQ(C->GetOffset().Y, 40);
  QTest::mouseRelease(C, Qt::LeftButton, {}, P);
  EXPECT_FALSE(Grid.GetTimer()->isActive());
  EXPECT_EQ(Grid.GetTimerView(), nullptr);
}

TEST_F(SizingTest, TheTimerDoesNotScrollASizing) {
  QPoint P = ColBorder(1);
  QTest::mousePress(Pane(sCols), Qt::LeftButton, {}, P);
  // x = 400 is past the right end of the 300-pixel pane, so the timer runs, but a scroll in the
  // middle of a sizing would move the border away from the mouse.
  QTest::mouseMove(Pane(sCols), QPoint(400, 10));
  ASSERT_TRUE(Grid.GetTimer()->isActive());
  QMetaObject::invokeMethod(Grid.GetTimer(), "timeout");
  EXPECT_EQ(Pane(sClient)->GetOffset(), (TPoint{0, 0}));
  QTest::mouseRelease(Pane(sCols), Qt::LeftButton, {}, QPoint(400, 10));
}

TEST_F(GridTest, ClickingACellMakesItCurrent) {
  std::vector<TPoint> Clicks;
  int CurChanged = 0;
  // The click event names the pane as its sender, whereas the event for the current cell names the
  // grid.
  Grid.SetOnCellClick([&](QObject* Sender, TPoint P) { if (Sender == Pane(sClient)) Clicks.push_back(P); });
  Grid.SetOnCurChanged([&](QObject* Sender) { CurChanged += Sender == &Grid; });
  QTest::mouseClick(Pane(sClient), Qt::LeftButton, {}, CentreOf(Pane(sClient), {2, 3, 3, 4}));
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{2, 3}));
  EXPECT_EQ(Pane(sClient)->GetSelRect(), (TRect{2, 3, 3, 4}));
  EXPECT_EQ(Clicks, (std::vector<TPoint>{{2, 3}}));
  EXPECT_EQ(CurChanged, 1);
  // A protected cell cannot become current; a merged area makes its top-left current.
  Sheet->GetCell(4, 4)->SetProtect(true);
  QTest::mouseClick(Pane(sClient), Qt::LeftButton, {}, CentreOf(Pane(sClient), {4, 4, 5, 5}));
  // The click on the protected cell (4, 4) is passed over and the earlier current cell stays.
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{2, 3}));
  Sheet->GetSection(sClient)->MergeArea({1, 5, 3, 7});
  QTest::mouseClick(Pane(sClient), Qt::LeftButton, {}, CentreOf(Pane(sClient), {2, 6, 3, 7}));
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{1, 5}));
  // The selection covers the merged area as a whole, although a single cell of it was clicked.
  EXPECT_EQ(Grid.GetSelection()->GetBounds(), (TRect{1, 5, 3, 7}));
}

TEST_F(GridTest, CurrentCellInGridCoordinatesChoosesTheEditPane) {
  Sheet->SetTitleCols(3);
  Sheet->SetTitleRows(2);
  Grid.SetCurPos({-1, -1});
  EXPECT_EQ(Grid.GetEditView(), Pane(sTitle));
  // Grid coordinates count title cells backwards from -1, pane coordinates forwards from 0. With 3
  // title columns and 2 title rows, (-1, -1) is pane cell (3 - 1, 2 - 1) = (2, 1).
  EXPECT_EQ(Pane(sTitle)->GetCurrent(), (TPoint{2, 1}));
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{-1, -1}));
  EXPECT_EQ(Grid.GetSelection(), Pane(sTitle)->GetSelection());
  Grid.SetCurPos({4, 5});
  EXPECT_EQ(Grid.GetEditView(), Pane(sClient));
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{4, 5}));
  Grid.SetCurRow(7);
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{4, 7}));
  // A negative column with the row still at 7 lies in the row titles, so changing one coordinate
  // is enough to switch the edit pane.
  Grid.SetCurCol(-2);
  EXPECT_EQ(Grid.GetEditView(), Pane(sRows));
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{-2, 7}));
}

TEST_F(GridTest, HintsFollowTheMouse) {
  Sheet->GetCell(2, 3)->SetHint("A note");
  Hover(Pane(sClient), CentreOf(Pane(sClient), {2, 3, 3, 4}));
  EXPECT_EQ(Pane(sClient)->toolTip(), QString("A note"));
  Hover(Pane(sClient), CentreOf(Pane(sClient), {1, 3, 2, 4}));
  // A cell without a hint has to clear the tip, or the text of the neighbour would stay.
  EXPECT_EQ(Pane(sClient)->toolTip(), QString());
  Grid.SetShowHint(false);
  Hover(Pane(sClient), CentreOf(Pane(sClient), {2, 3, 3, 4}));
  EXPECT_EQ(Pane(sClient)->toolTip(), QString());
}

TEST_F(GridTest, FocusGoesToTheEditPane) {
  Grid.activateWindow();
  // Activation comes from the window system with a delay, and without it no widget has the focus.
  // The test stops here if it fails, since the checks below would mean nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
  Grid.setFocus();
  EXPECT_TRUE(Pane(sClient)->hasFocus());
  EXPECT_TRUE(Grid.IsActive());
  EXPECT_TRUE(HasRelation(Pane(sClient), Pane(sClient)));
  EXPECT_FALSE(HasRelation(Pane(sClient), Pane(sRows)));
  Pane(sRows)->clearFocus();
  Pane(sClient)->clearFocus();
  // The grid counts as active while one of its panes has the focus, so both are cleared before
  // this check.
  EXPECT_FALSE(Grid.IsActive());
  QTest::mouseClick(Pane(sRows), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_TRUE(Grid.IsActive());
  // The click was on the row titles, yet the focus lands on the client pane, because that is still
  // the edit pane.
  EXPECT_TRUE(Pane(sClient)->hasFocus());
}

TEST_F(GridTest, InDesignModeCtrlPressMakesAnyPaneTheEditPane) {
  QTest::mouseClick(Pane(sRows), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 30));
  // Outside design mode, Ctrl with a click on the titles leaves the edit pane unchanged; the same
  // click is repeated below with the mode on.
  EXPECT_EQ(Grid.GetEditView(), Pane(sClient));
  Grid.SetDesignMode(true);
  QTest::mouseClick(Pane(sRows), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 30));
  EXPECT_EQ(Grid.GetEditView(), Pane(sRows));
  // y = 30 lies in row 1, which covers 20..39, and the title column is -1.
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{-1, 1}));
  // Protected cells can be made current in design mode.
  Sheet->GetCell(3, 3)->SetProtect(true);
  QTest::mouseClick(Pane(sClient), Qt::LeftButton, Qt::ControlModifier, CentreOf(Pane(sClient), {3, 3, 4, 4}));
  EXPECT_EQ(Grid.GetCurPos(), (TPoint{3, 3}));
}

}  // namespace
