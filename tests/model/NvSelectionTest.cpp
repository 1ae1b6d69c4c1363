/*
 * Runs a selection against a minimal pane that supplies the section and the rectangle and counts
 * the calls it receives. Moving the selection goes through the pane: SetBounds ends in SelectArea,
 * which stores the rectangle and calls Synchronize so that the selection loads the values of its
 * new top-left position. Changes made through the selection go to the cells of the section and
 * come back to the pane as SelectionChanged. The tests use the two counters to tell moves from
 * changes.
 */
#include <gtest/gtest.h>

#include "model/ModelTestSupport.h"
#include "model/NvSelection.h"
#include "platform/Font.h"

using namespace nv;
using namespace nv::test;

namespace {

// The part of a pane a selection talks to: it keeps the rectangle, resynchronises the selection when the
// rectangle changes (as a pane's Select does) and counts the reports.
class TTestPane : public INvSelectionOwner {
 public:
  TNvSection* Section = nullptr;
  TRect Sel{};
  TNvSelection Selection{this};
  int Selects = 0;
  int Changes = 0;

  TNvSection* GetSelectionSection() const override { return Section; }
  TRect GetSelectionRect() const override { return Sel; }
  // Counts a request even when the rectangle stays the same. Sel has to be stored before
  // Synchronize, because the selection asks for its rectangle through GetSelectionRect.
  void SelectArea(const TRect& Rect) override {
    ++Selects;
    if (Rect == Sel) return;
    Sel = Rect;
    Selection.Synchronize();
  }
  void SelectionChanged() override { ++Changes; }
};

// Pane is declared after Sheet and so destroyed before it, which means its selection never
// outlives the section it works on.
class SelectionTest : public ::testing::Test {
 protected:
  TRecordingUser User;
  TNvSheet Sheet;
  TNvSection* S = nullptr;
  TTestPane Pane;
  void SetUp() override {
    UseStringCells(Sheet);
    Sheet.AddUser(&User);
    S = Sheet.GetSection(sClient);
    Pane.Section = S;
  }
  TNvCell* Stored(int X, int Y) const {
    TNvRow* Row = S->GetRowObject(Y);
    return Row ? Row->GetCell(X) : nullptr;
  }
};

TEST_F(SelectionTest, MovingLoadsTheNewTopLeftCellWithoutTouchingCellsOrReporting) {
  TNvCell* Cell = S->GetCell(Point(2, 2));
  Cell->SetString("v");
  Cell->GetFont()->SetStyle({fsItalic});
  Cell->SetHorzAlign(haCenter);
  // Clears the traces of the setup, so a modified flag or a log entry found later can only come
  // from the move.
  Sheet.SetModified(false);
  User.Log.clear();
  Pane.Selection.SetBounds(Rect(2, 2, 4, 4));
  EXPECT_EQ(Pane.Selects, 1);
  EXPECT_EQ(Pane.Selection.GetBounds(), Rect(2, 2, 4, 4));
  EXPECT_EQ(Pane.Selection.GetString(), "v");
  EXPECT_TRUE(Pane.Selection.GetFont()->GetStyle().Contains(fsItalic));
  EXPECT_EQ(Pane.Selection.GetHorzAlign(), haCenter);
  EXPECT_EQ(Pane.Selection.GetSavedFont(), *Pane.Selection.GetFont());
  EXPECT_EQ(Pane.Changes, 0);
  EXPECT_TRUE(User.Log.empty());
  EXPECT_FALSE(Sheet.GetModified());
  // Position 3,3 lies inside the selected rectangle, yet selecting it must not create a cell
  // there.
  EXPECT_EQ(Stored(3, 3), nullptr);

  // Where there is no cell, the section's base style.
  Sheet.GetBaseClientStyle()->SetHorzAlign(haRight);
  Pane.Selection.SetBounds(Rect(7, 7, 8, 8));
  EXPECT_EQ(Pane.Selection.GetHorzAlign(), haRight);
  EXPECT_FALSE(Pane.Selection.GetFont()->GetStyle().Contains(fsItalic));
  EXPECT_TRUE(Pane.Selection.GetValue().IsEmpty());
  EXPECT_EQ(Stored(7, 7), nullptr);
}

TEST_F(SelectionTest, EachChangeIsReportedToThePane) {
  Pane.Selection.SetBounds(Rect(0, 0, 2, 2));
  Pane.Selection.SetProtect(true);
  EXPECT_EQ(Pane.Changes, 1);
  EXPECT_TRUE(Stored(1, 1)->GetProtect());
  // The font handed out is live: changing it writes to the selected cells and reports to the pane,
  // without a separate call to store it.
  Pane.Selection.GetFont()->SetStyle({fsBold});
  EXPECT_EQ(Pane.Changes, 2);
  EXPECT_TRUE(Stored(1, 1)->GetFont()->GetStyle().Contains(fsBold));
  Pane.Selection.SetString("x");
  EXPECT_EQ(Pane.Changes, 3);
  EXPECT_EQ(Stored(1, 0)->GetString(), "x");
  S->CheckConsistency();
}

TEST_F(SelectionTest, StructuralStepsReportOnlyWhenTheyAct) {
  Pane.Selection.SetBounds(Rect(1, 1, 2, 2));
  // One position leaves nothing to merge, so the step returns false and reports nothing.
  EXPECT_FALSE(Pane.Selection.Merge());
  EXPECT_EQ(Pane.Changes, 0);

  Pane.Selection.SetBounds(Rect(0, 0, 3, 2));
  EXPECT_TRUE(Pane.Selection.Merge());
  S->CheckConsistency();
  EXPECT_EQ(Pane.Changes, 1);
  EXPECT_TRUE(Pane.Selection.GetSingle());
  EXPECT_FALSE(Pane.Selection.Merge());
  EXPECT_EQ(Pane.Changes, 1);

  // Replaces the single 3 by 2 area with one area per row, which gives the two unions counted
  // below.
  EXPECT_TRUE(Pane.Selection.MergeLines());
  S->CheckConsistency();
  EXPECT_EQ(Pane.Changes, 2);
  EXPECT_EQ(S->GetUnions().size(), 2u);

  // Position 0,1 is the corner of the second row's area, so the text lands in a real cell that
  // Clear then has to destroy.
  S->GetCell(Point(0, 1))->SetString("gone");
  EXPECT_TRUE(Pane.Selection.Clear());
  S->CheckConsistency();
  EXPECT_EQ(Pane.Changes, 3);
  EXPECT_EQ(Stored(0, 1), nullptr);
}

TEST_F(SelectionTest, AssigningARangeMovesThePaneSelectionAndCopiesIt) {
  S->GetCell(Point(3, 3))->SetString("s");
  S->GetPeekCell(Point(3, 3))->SetWrap(wmWrapWords);
  TNvRange Source(S, Rect(3, 3, 5, 5));
  Pane.Selection.SetBounds(Rect(0, 0, 1, 1));
  // The SetBounds above already counted as a request, so the counter restarts to measure Assign
  // alone.
  Pane.Selects = 0;
  Pane.Selection.Assign(&Source);
  S->CheckConsistency();
  EXPECT_EQ(Pane.Selects, 1);
  EXPECT_EQ(Pane.Sel, Rect(3, 3, 5, 5));
  EXPECT_EQ(Pane.Selection.GetString(), "s");
  ASSERT_NE(Stored(4, 4), nullptr);
  EXPECT_EQ(Stored(4, 4)->GetString(), "s");
  // The move loaded the source's top-left values, so its layout differs from nothing the selection showed:
  // the fill carries the value, and the other cells keep their layouts.
  EXPECT_EQ(Stored(4, 4)->GetWrap(), wmClip);
}

TEST_F(SelectionTest, APaneWithoutASectionHasAnInertSelection) {
  // Without a section the setters must do nothing, and Merge and Clear must return false. The
  // final check looks through S, which still points to the real section.
  Pane.Section = nullptr;
  Pane.Selection.SetBounds(Rect(0, 0, 2, 2));
  Pane.Selection.SetString("v");
  Pane.Selection.SetHorzAlign(haCenter);
  EXPECT_TRUE(Pane.Selection.GetValue().IsEmpty());
  EXPECT_FALSE(Pane.Selection.Merge());
  EXPECT_FALSE(Pane.Selection.Clear());
  EXPECT_EQ(Stored(0, 0), nullptr);
}

}  // namespace
