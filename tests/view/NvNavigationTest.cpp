// Selection and navigation in the grid's panes, driven as a user would: QTest keys and clicks at positions
// computed from the grid's own geometry. Covers FindNext (wrapping, merged areas, skipped cells), the keys
// with their Ctrl and Shift forms, Enter inside a selection, mouse selection with auto-scroll, the title panes
// coupled to the client pane, the selection frame's pixels and what a move repaints.
#include <gtest/gtest.h>

#include <QImage>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

#include "GridTestSupport.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCellRegistry.h"
#include "model/NvSection.h"
#include "model/NvSelection.h"
#include "platform/Canvas.h"

using namespace nv;
using namespace nv::test;

namespace {

// A shown grid over 10 x 20 client cells of 64 x 20 pixels with one title column and one title row, no scroll
// bars and a client pane of exactly 300 x 200 pixels (ten rows).
struct NavigationTest : ShownGridTest {
  void Key(int K, Qt::KeyboardModifiers M = {}) { QTest::keyClick(Client(), Qt::Key(K), M); }
  void Click(TPoint Cell, Qt::KeyboardModifiers M = {}) {
    QTest::mouseClick(Client(), Qt::LeftButton, M, CentreOf(Client(), Area(Cell, Cell)));
  }
  TPoint Current() const { return Client()->GetCurrent(); }
  TRect Sel() const { return Client()->GetSelRect(); }
};

// --- the current cell under the arrow keys

TEST_F(NavigationTest, ArrowsStopAtTheEdgesOrWrapWithWrapKeys) {
  struct Case {
    TPoint From;
    int Key;
    bool Wrap;
    TPoint To;
  };
  const Case Cases[] = {
      {{3, 19}, Qt::Key_Down, false, {3, 19}},  // last row: stays
      {{3, 19}, Qt::Key_Down, true, {4, 0}},    // top of the next column
      {{9, 19}, Qt::Key_Down, true, {0, 0}},    // from the last column to the first column's top
      {{9, 4}, Qt::Key_Right, false, {9, 4}},
      {{9, 4}, Qt::Key_Right, true, {0, 5}},    // start of the next row
      {{9, 19}, Qt::Key_Right, true, {0, 0}},
      {{0, 4}, Qt::Key_Left, true, {9, 3}},
      {{0, 0}, Qt::Key_Left, true, {9, 19}},
      {{3, 0}, Qt::Key_Up, false, {3, 0}},
      {{3, 0}, Qt::Key_Up, true, {2, 19}},
      {{0, 0}, Qt::Key_Up, true, {9, 19}},
      {{2, 2}, Qt::Key_Right, false, {3, 2}},
      {{2, 2}, Qt::Key_Down, false, {2, 3}},
  };
  for (const Case& C : Cases) {
    SetOption(oWrapKeys, C.Wrap);
    Client()->SetCurrent(C.From);
    Key(C.Key);
    EXPECT_EQ(Current(), C.To) << "from " << C.From.X << "," << C.From.Y << " key " << C.Key << " wrap " << C.Wrap;
    EXPECT_EQ(Sel(), Area(C.To, C.To));
    EXPECT_EQ(Client()->GetCaret(), C.To);
  }
}

TEST_F(NavigationTest, MergedAreasAreEnteredAtTheirTopLeftAndLeftOnTheFarSide) {
  Section()->MergeArea({3, 2, 6, 5});  // columns 3..5, rows 2..4
  Client()->SetCurrent({2, 3});
  Key(Qt::Key_Right);
  EXPECT_EQ(Current(), (TPoint{3, 2}));
  EXPECT_EQ(Sel(), (TRect{3, 2, 6, 5}));
  Key(Qt::Key_Right);
  EXPECT_EQ(Current(), (TPoint{6, 3}));  // the row it came from, right of the area
  // Down from above the area: the area's top-left becomes current, the caret keeps its column.
  Client()->SetCurrent({4, 1});
  Key(Qt::Key_Down);
  EXPECT_EQ(Current(), (TPoint{3, 2}));
  EXPECT_EQ(Client()->GetCaret(), (TPoint{4, 2}));
  Key(Qt::Key_Down);
  EXPECT_EQ(Current(), (TPoint{4, 5}));
  // Up again enters at the bottom and leaves above in the same column.
  Key(Qt::Key_Up);
  EXPECT_EQ(Current(), (TPoint{3, 2}));
  Key(Qt::Key_Up);
  EXPECT_EQ(Current(), (TPoint{4, 1}));
  Section()->CheckConsistency();
}

TEST_F(NavigationTest, ProtectedHiddenAndZeroWidthCellsAreSkipped) {
  Sheet->GetCell(3, 2)->SetProtect(true);
  Sheet->GetCell(2, 4)->SetVisible(false);
  Sheet->SetCellSize(5, sCols, 0);
  Client()->SetCurrent({2, 2});
  Key(Qt::Key_Right);
  EXPECT_EQ(Current(), (TPoint{4, 2}));
  Key(Qt::Key_Right);
  EXPECT_EQ(Current(), (TPoint{6, 2}));
  Key(Qt::Key_Left);
  EXPECT_EQ(Current(), (TPoint{4, 2}));
  Client()->SetCurrent({2, 3});
  Key(Qt::Key_Down);
  EXPECT_EQ(Current(), (TPoint{2, 5}));
  // Nor can they be made current by the mouse or the program.
  Click({3, 2});
  EXPECT_EQ(Current(), (TPoint{2, 5}));
  Client()->SetCurrent({5, 7});
  EXPECT_EQ(Current(), (TPoint{2, 5}));
  // In design mode protection does not count, a zero width still does.
  Grid.SetDesignMode(true);
  Client()->SetCurrent({3, 2});
  EXPECT_EQ(Current(), (TPoint{3, 2}));
  EXPECT_FALSE(Client()->CanSelect({5, 2}));
}

TEST_F(NavigationTest, WithNothingSelectableAKeyReturnsWithoutMoving) {
  Client()->SetCurrent({4, 4});
  Section()->GetBaseStyle()->SetProtect(true);
  SetOption(oWrapKeys, true);
  for (int K : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_End, Qt::Key_PageDown}) {
    Key(K);
    EXPECT_EQ(Current(), (TPoint{4, 4})) << K;
  }
  TPoint P{4, 4};
  EXPECT_FALSE(Client()->FindNext(P, dRight, false));
}

TEST_F(NavigationTest, HomeEndAndTheirCtrlForms) {
  Client()->SetCurrent({4, 6});
  Key(Qt::Key_End);
  EXPECT_EQ(Current(), (TPoint{9, 6}));
  Key(Qt::Key_Home);
  EXPECT_EQ(Current(), (TPoint{0, 6}));
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Current(), (TPoint{9, 19}));
  EXPECT_EQ(Client()->GetOffset(), (TPoint{640 - 300, 400 - 200}));  // scrolled to the end
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Current(), (TPoint{0, 0}));
  EXPECT_EQ(Client()->GetOffset(), (TPoint{0, 0}));
  // A bottom-right cell that cannot be selected: the nearest one to its left, rows above only with wrapping.
  Sheet->GetCell(9, 19)->SetProtect(true);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Current(), (TPoint{8, 19}));
  for (int C = 0; C < 10; ++C) Sheet->GetCell(C, 19)->SetProtect(true);
  Client()->SetCurrent({0, 0});
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Current(), (TPoint{0, 0}));
  SetOption(oWrapKeys, true);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Current(), (TPoint{9, 18}));
}

TEST_F(NavigationTest, PageKeysMoveAClientHeightAndScrollAPage) {
  Client()->SetCurrent({2, 1});
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Current(), (TPoint{2, 11}));
  EXPECT_EQ(Client()->GetOffset().Y, 200);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Current(), (TPoint{2, 19}));  // beyond the end: the last row
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Current(), (TPoint{2, 9}));
  EXPECT_EQ(Client()->GetOffset().Y, 0);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Current(), (TPoint{2, 19}));
  EXPECT_EQ(Client()->GetOffset().Y, 200);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(Current(), (TPoint{2, 0}));
  EXPECT_EQ(Client()->GetOffset().Y, 0);
}

TEST_F(NavigationTest, CtrlArrowsScrollALineAsWellAsMoving) {
  Client()->SetCurrent({2, 5});
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Current(), (TPoint{2, 6}));
  EXPECT_EQ(Client()->GetOffset().Y, 20);
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Current(), (TPoint{3, 6}));
  EXPECT_EQ(Client()->GetOffset().X, 64);
  Key(Qt::Key_Up, Qt::ControlModifier);
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Client()->GetOffset(), (TPoint{0, 0}));
  EXPECT_EQ(Current(), (TPoint{2, 5}));
}

// --- ranges

TEST_F(NavigationTest, ShiftKeysMoveTheFarCornerAroundTheAnchor) {
  Client()->SetCurrent({3, 4});
  for (int I = 0; I < 3; ++I) Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{3, 4, 7, 5}));
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{3, 4, 6, 5}));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{3, 4, 6, 7}));
  EXPECT_EQ(Current(), (TPoint{3, 4}));  // the anchor stays current
  // Home: from the first column to the anchor, in the rows already covered.
  Key(Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{0, 4, 4, 7}));
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{3, 4, 10, 7}));
  // Past the anchor to the other side. (Setting the current cell again changes nothing.)
  Client()->SetCurrent({0, 0});
  Client()->SetCurrent({3, 4});
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{1, 4, 4, 5}));
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{1, 3, 4, 5}));
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{2, 3, 4, 5}));
  // Without oRangeSelect Shift does not extend.
  SetOption(oRangeSelect, false);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{4, 4, 5, 5}));
}

TEST_F(NavigationTest, ShiftKeysNeverCutAMergedArea) {
  Section()->MergeArea({5, 3, 7, 6});
  Client()->SetCurrent({3, 4});
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{3, 4, 5, 5}));
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{3, 3, 7, 6}));
  // Back: the step that would leave the area cut is repeated until the selection changes; the rows the area
  // brought in stay.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Sel(), (TRect{3, 3, 5, 6}));
}

TEST_F(NavigationTest, EnterCyclesThroughAMultiCellSelection) {
  Client()->SetCurrent({2, 3});
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(Sel(), (TRect{2, 3, 4, 5}));
  const TPoint Expected[] = {{2, 4}, {3, 3}, {3, 4}, {2, 3}, {2, 4}};
  for (TPoint P : Expected) {
    Key(Qt::Key_Return);
    EXPECT_EQ(Current(), P);
    EXPECT_EQ(Sel(), (TRect{2, 3, 4, 5}));
  }
  // A single cell: Enter moves in EnterDir and stops at the edge without wrapping.
  Grid.SetEnterDir(dRight);
  Client()->SetCurrent({8, 0});
  Key(Qt::Key_Return);
  EXPECT_EQ(Current(), (TPoint{9, 0}));
  Key(Qt::Key_Return);
  EXPECT_EQ(Current(), (TPoint{9, 0}));
  Grid.SetEnterDir(dNone);
  Client()->SetCurrent({4, 4});
  Key(Qt::Key_Return);
  EXPECT_EQ(Current(), (TPoint{4, 4}));
}

TEST_F(NavigationTest, DraggingSelectsAndBelowThePaneScrolls) {
  int SelChanged = 0;
  Grid.SetOnSelChanged([&](QObject*) { ++SelChanged; });
  TNvView* C = Client();
  QTest::mousePress(C, Qt::LeftButton, {}, CentreOf(C, {1, 1, 2, 2}));
  QTest::mouseMove(C, CentreOf(C, {3, 4, 4, 5}));
  EXPECT_EQ(Sel(), (TRect{1, 1, 4, 5}));
  EXPECT_EQ(Current(), (TPoint{1, 1}));
  QTest::mouseMove(C, QPoint(CentreOf(C, {3, 4, 4, 5}).x(), 210));
  QMetaObject::invokeMethod(Grid.GetTimer(), "timeout");
  QMetaObject::invokeMethod(Grid.GetTimer(), "timeout");
  EXPECT_EQ(C->GetOffset().Y, 40);
  // The pointer is 10 pixels below the pane: the selection reaches the row under it.
  EXPECT_EQ(Sel(), (TRect{1, 1, 4, 13}));
  QTest::mouseRelease(C, Qt::LeftButton, {}, QPoint(CentreOf(C, {3, 4, 4, 5}).x(), 190));
  EXPECT_EQ(Sel().Bottom, 12);
  EXPECT_GT(SelChanged, 0);
  // Shift+click: the current cell stays the anchor.
  Click({5, 2}, Qt::ShiftModifier);
  EXPECT_EQ(Current(), (TPoint{1, 1}));
  EXPECT_EQ(Sel(), (TRect{1, 1, 6, 3}));
  // Without oRangeSelect a drag moves the current cell instead.
  SetOption(oRangeSelect, false);
  QTest::mousePress(C, Qt::LeftButton, {}, CentreOf(C, {1, 3, 2, 4}));
  QTest::mouseMove(C, CentreOf(C, {2, 5, 3, 6}));
  EXPECT_EQ(Current(), (TPoint{2, 5}));
  EXPECT_EQ(Sel(), (TRect{2, 5, 3, 6}));
  QTest::mouseRelease(C, Qt::LeftButton, {}, CentreOf(C, {2, 5, 3, 6}));
}

TEST_F(NavigationTest, RowSelectTakesWholeRows) {
  SetOption(oRowSelect, true);
  Click({4, 6});
  EXPECT_EQ(Current(), (TPoint{4, 6}));
  EXPECT_EQ(Sel(), (TRect{0, 6, 10, 7}));
  Key(Qt::Key_Down);
  EXPECT_EQ(Sel(), (TRect{0, 7, 10, 8}));
}

TEST_F(NavigationTest, TitleClicksSelectWholeColumnsAndRowsInTheClient) {
  TNvView* Cols = Pane(sCols);
  TNvView* Rows = Pane(sRows);
  QTest::mouseClick(Cols, Qt::LeftButton, {}, CentreOf(Cols, {3, 0, 4, 1}));
  EXPECT_EQ(Sel(), (TRect{3, 0, 4, 20}));
  EXPECT_EQ(Current(), (TPoint{3, 0}));
  EXPECT_EQ(Cols->GetSelRect(), (TRect{3, 0, 4, 1}));
  // A drag over titles widens to several columns.
  QTest::mousePress(Cols, Qt::LeftButton, {}, CentreOf(Cols, {1, 0, 2, 1}));
  QTest::mouseMove(Cols, CentreOf(Cols, {2, 0, 3, 1}));
  QTest::mouseRelease(Cols, Qt::LeftButton, {}, CentreOf(Cols, {2, 0, 3, 1}));
  EXPECT_EQ(Sel(), (TRect{1, 0, 3, 20}));
  QTest::mouseClick(Rows, Qt::LeftButton, {}, CentreOf(Rows, {0, 5, 1, 6}));
  EXPECT_EQ(Sel(), (TRect{0, 5, 10, 6}));
  EXPECT_EQ(Current(), (TPoint{0, 5}));
  EXPECT_TRUE(IsRectEmpty(Cols->GetSelRect()));  // the other title panes are reset
  QTest::mouseClick(Pane(sTitle), Qt::LeftButton, {}, CentreOf(Pane(sTitle), {0, 0, 1, 1}));
  EXPECT_EQ(Sel(), (TRect{0, 0, 10, 20}));
  EXPECT_EQ(Current(), (TPoint{0, 0}));
  // A client click resets the three title panes.
  Click({2, 2});
  for (TNvSector S : {sCols, sRows, sTitle}) EXPECT_TRUE(IsRectEmpty(Pane(S)->GetSelRect())) << S;
  // A merged client area widens a column selection to all its columns.
  Section()->MergeArea({2, 8, 4, 9});
  QTest::mouseClick(Cols, Qt::LeftButton, {}, CentreOf(Cols, {3, 0, 4, 1}));
  EXPECT_EQ(Sel(), (TRect{2, 0, 4, 20}));
}

TEST_F(NavigationTest, RightButtonMovesOnlyOutsideTheSelection) {
  Client()->SetCurrent({2, 2});
  Key(Qt::Key_Right, Qt::ShiftModifier);
  QTest::mouseClick(Client(), Qt::RightButton, {}, CentreOf(Client(), {3, 2, 4, 3}));
  EXPECT_EQ(Current(), (TPoint{2, 2}));
  EXPECT_EQ(Sel(), (TRect{2, 2, 4, 3}));
  QTest::mouseClick(Client(), Qt::RightButton, {}, CentreOf(Client(), {5, 6, 6, 7}));
  EXPECT_EQ(Current(), (TPoint{5, 6}));
}

TEST_F(NavigationTest, ThePopupMenuBelongsToTheContent) {
  QMenu Menu;
  Menu.addAction("Copy");
  Grid.SetPopupMenu(&Menu);
  auto Request = [&](QPoint P) {
    QContextMenuEvent E(QContextMenuEvent::Mouse, P, Client()->mapToGlobal(P));
    QApplication::sendEvent(Client(), &E);
    bool Shown = Menu.isVisible();
    Menu.hide();
    return Shown;
  };
  EXPECT_TRUE(Request(CentreOf(Client(), {1, 1, 2, 2})));
  // Right of the content the request is swallowed.
  Sheet->SetColCount(3);
  EXPECT_FALSE(Request(QPoint(3 * 64 + 10, 30)));
  // Without a menu of its own the grid follows Qt's context-menu policy.
  Grid.SetPopupMenu(nullptr);
  int Requested = 0;
  Grid.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&Grid, &QWidget::customContextMenuRequested, [&](const QPoint&) { ++Requested; });
  Request(CentreOf(Client(), {1, 1, 2, 2}));
  EXPECT_EQ(Requested, 1);
}

TEST_F(NavigationTest, DlgCodeClaimsCharactersOnlyWhereACellCanBeEdited) {
  EXPECT_EQ(Client()->GetDlgCode(), DLGC_WANTARROWS | DLGC_WANTCHARS);
  Sheet->SetReadOnly(true);
  EXPECT_EQ(Client()->GetDlgCode(), DLGC_WANTARROWS);
  Sheet->SetReadOnly(false);
  SetOption(oReadOnly, true);
  EXPECT_EQ(Client()->GetDlgCode(), DLGC_WANTARROWS);
}

TEST_F(NavigationTest, EventsAndTheSelectionObjectFollowTheEditPane) {
  int Cur = 0, Sel = 0;
  Grid.SetOnCurChanged([&](QObject*) { ++Cur; });
  Grid.SetOnSelChanged([&](QObject*) { ++Sel; });
  Sheet->SetString(6, 7, "top-left");
  Client()->SetCurrent({6, 7});
  EXPECT_EQ(Cur, 1);
  EXPECT_EQ(Sel, 1);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Cur, 1);
  EXPECT_EQ(Sel, 2);
  EXPECT_EQ(Grid.GetSelection()->GetBounds(), (TRect{6, 7, 8, 8}));
  EXPECT_EQ(Grid.GetSelection()->GetString(), "top-left");
  EXPECT_EQ(TNvView::GridOf(Grid.GetSelection()), &Grid);
  // Setting the selection object's bounds selects in the pane.
  Grid.GetSelection()->SetBounds({1, 1, 3, 3});
  EXPECT_EQ(Current(), (TPoint{1, 1}));
  EXPECT_EQ(this->Sel(), (TRect{1, 1, 3, 3}));
  // A full reset empties the selection and puts the current cell at (0, 0).
  Grid.ResetSelection(true);
  EXPECT_TRUE(IsRectEmpty(this->Sel()));
  EXPECT_EQ(Current(), (TPoint{0, 0}));
}

TEST_F(NavigationTest, CellsHearTypedCharactersClicksAndDoubleClicks) {
  Sheet->SetCellClass(4, 4, TNvCBoolean::ClassType());
  Sheet->SetBoolean(4, 4, false);
  Client()->SetCurrent({4, 4});
  Key(Qt::Key_Space);
  EXPECT_TRUE(Sheet->GetCell(4, 4)->GetBoolean());
  QPoint P = CentreOf(Client(), {4, 4, 5, 5});
  QTest::mouseClick(Client(), Qt::LeftButton, {}, P);
  QTest::mouseDClick(Client(), Qt::LeftButton, {}, P);
  QTest::mouseRelease(Client(), Qt::LeftButton, {}, P);
  EXPECT_FALSE(Sheet->GetCell(4, 4)->GetBoolean());
  // Control characters and a read-only sheet make no cell objects.
  Client()->SetCurrent({6, 6});
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Sheet->GetPeekCell(6, 6), nullptr);
  Sheet->SetReadOnly(true);
  Key(Qt::Key_A);
  EXPECT_EQ(Sheet->GetPeekCell(6, 6), nullptr);
}

// --- drawing

// The pixels of the client pane as shown.
QImage Shot(TNvView* View) {
  Flush();
  return View->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(NavigationTest, TheCurrentCellFrameIsThreePixelsWithCtl3DAndAnOutlineWithout) {
  // A white sheet without grid lines: only the selection changes pixels.
  SetOption(oVertLines, false);
  SetOption(oHorzLines, false);
  Client()->SetCurrent({2, 3});
  TRect R;
  Client()->CalcRect({2, 3, 3, 4}, cmFull, R);
  for (bool Ctl3D : {true, false}) {
    Grid.SetCtl3D(Ctl3D);
    QImage Img = Shot(Client());
    QRgb Ground = Img.pixel(R.Left + 20, R.Top - 10);
    auto Inverted = [&](int X, int Y) { return Img.pixel(X, Y) != Ground; };
    TRegion Expected = Client()->CreateSelectionRgn(Sel(), Current());
    int Mismatches = 0;
    for (int Y = R.Top - 6; Y < R.Bottom + 6; ++Y)
      for (int X = R.Left - 6; X < R.Right + 6; ++X) {
        bool In;
        if (Ctl3D) {
          bool Outer = X >= R.Left - 2 && X <= R.Right && Y >= R.Top - 2 && Y <= R.Bottom;
          bool Inner = X > R.Left && X < R.Right - 2 && Y > R.Top && Y < R.Bottom - 2;
          In = Outer && !Inner;
        } else {
          bool Outline = X >= R.Left + 1 && X < R.Right - 2 && Y >= R.Top + 1 && Y < R.Bottom - 2;
          bool Inside = X > R.Left + 1 && X < R.Right - 3 && Y > R.Top + 1 && Y < R.Bottom - 3;
          In = Outline && !Inside;
        }
        Mismatches += Inverted(X, Y) != In;
        Mismatches += Expected.Contains({X, Y}) != In;
      }
    EXPECT_EQ(Mismatches, 0) << "Ctl3D " << Ctl3D;
  }
}

TEST_F(NavigationTest, AnArrowMoveRepaintsOnlyTheTwoFrames) {
  // Both moves stay inside the visible columns, so nothing scrolls.
  Grid.SetCtl3D(false);
  Client()->SetCurrent({1, 3});
  Flush();
  Client()->ResetPaintStatistics();
  Key(Qt::Key_Right);
  Flush();
  // Two one-pixel outlines of a 64 x 20 cell.
  EXPECT_GT(Client()->GetPaintedArea(), 0);
  EXPECT_LE(Client()->GetPaintedArea(), 2 * 64 * 20);
  // With Ctl3D the raised titles of the old and the new column repaint too, nothing else.
  Grid.SetCtl3D(true);
  Flush();
  for (TNvSector S : {sCols, sRows, sClient}) Pane(S)->ResetPaintStatistics();
  Key(Qt::Key_Right);
  Flush();
  EXPECT_LE(Client()->GetPaintedArea(), 2 * 70 * 26);
  EXPECT_GT(Pane(sCols)->GetPaintedArea(), 0);
  EXPECT_EQ(Pane(sRows)->GetPaintedArea(), 0);
}

// What the window shows, against a full repaint of the same state, after each incremental step: a move of
// the current cell only inverts the pixels whose inversion changed, where they are on screen.
TEST_F(NavigationTest, IncrementalSelectionPaintsMatchAFullRepaint) {
  Sheet->SetString(2, 3, "text under the frame");
  Section()->MergeArea({4, 4, 6, 6});
  Grid.SetScrolls({ssHorizontal, ssVertical});
  Flush();
  auto Compare = [&](const char* Step) {
    Flush();
    for (TNvSector S : {sClient, sCols, sRows}) {
      TNvView* V = Pane(S);
      QImage Shown = V->screen()->grabWindow(Grid.winId(), V->x(), V->y(), V->width(), V->height())
                         .toImage().convertToFormat(QImage::Format_RGB32);
      QImage Full = V->grab().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(Shown.size(), Full.size()) << Step;
      int Differ = 0;
      for (int Y = 0; Y < Full.height(); ++Y)
        for (int X = 0; X < Full.width(); ++X) Differ += Shown.pixel(X, Y) != Full.pixel(X, Y);
      EXPECT_EQ(Differ, 0) << Step << " in pane " << S;
    }
  };
  Compare("start");
  for (bool Ctl3D : {true, false}) {
    Grid.SetCtl3D(Ctl3D);
    Compare("Ctl3D");
    Client()->SetCurrent({1, 2});
    Compare("set current");
    for (int K : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left}) {
      Key(K);
      Compare("arrow");
    }
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Compare("shift right");
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Compare("shift down");
    Key(Qt::Key_Return);
    Compare("enter");
    // Two changes before one paint, and a change followed by a scroll before the paint.
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    Compare("two moves");
    Key(Qt::Key_Right);
    Client()->WMVScroll(SB_LINEDOWN, 0);
    Compare("move and scroll");
    Key(Qt::Key_PageDown);
    Compare("page down");
    Click({2, 5});
    Compare("click");
    QTest::mouseClick(Pane(sCols), Qt::LeftButton, {}, CentreOf(Pane(sCols), {1, 0, 2, 1}));
    Compare("column title");
    Key(Qt::Key_Home, Qt::ControlModifier);
    Compare("ctrl home");
  }
}

TEST_F(NavigationTest, TheSelectedColumnsTitlesAreRaised) {
  Client()->SetCurrent({2, 3});
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Pane(sCols)->GetTitleFrame(2, 0), frDeepUp);
  EXPECT_EQ(Pane(sCols)->GetTitleFrame(3, 0), frDeepUp);
  EXPECT_NE(Pane(sCols)->GetTitleFrame(4, 0), frDeepUp);
  EXPECT_EQ(Pane(sRows)->GetTitleFrame(0, 3), frDeepUp);
  EXPECT_NE(Pane(sRows)->GetTitleFrame(0, 4), frDeepUp);
}

}  // namespace
