/*
 * Exercises a sheet's client section through its public calls: merged areas, borders, background
 * colors, enumeration, row and column edits, and saving and loading. The fixture gives a test a
 * fresh sheet with a recording user attached; the test changes the section, then compares cells,
 * areas, color lists and sometimes the user's log with literal values. CheckConsistency follows
 * many of the structural steps, so a broken internal link fails close to the step that caused it.
 * The loading tests feed blocks made by Save or assembled by hand, and expect damaged ones to
 * raise EReadError and leave a consistent section behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/ModelTestSupport.h"
#include "model/NvManager.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

using namespace nv;
using namespace nv::test;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

// The sheet is given a plain pointer to User, so User is declared first: members are destroyed in
// reverse order and the user outlives the sheet. S is borrowed from the sheet and is not deleted
// here.
class SectionTest : public ::testing::Test {
 protected:
  TRecordingUser User;
  TNvSheet Sheet;
  TNvSection* S = nullptr;
  void SetUp() override {
    UseStringCells(Sheet);
    Sheet.AddUser(&User);
    S = Sheet.GetSection(sClient);
  }
  // Goes through GetCell, which creates a missing cell and, inside a merged area, answers with the
  // area's top-left cell. With the area 1,1,3,3 in place, Put(2, 2, ...) would therefore write at
  // 1,1.
  TNvCell* Put(int X, int Y, const std::string& Value) {
    TNvCell* Cell = S->GetCell(Point(X, Y));
    Cell->SetString(Value);
    return Cell;
  }
  // Looks into the row object directly and neither creates a cell nor redirects into a merged
  // area, so null means that the row or the cell does not exist. GetCell could not prove that a
  // cell was destroyed, since it would make a new one.
  TNvCell* Stored(int X, int Y) const {
    TNvRow* Row = S->GetRowObject(Y);
    return Row ? Row->GetCell(X) : nullptr;
  }
};

TEST_F(SectionTest, MergingDestroysTheCellsInsideButTheTopLeft) {
  TNvCell* TopLeft = Put(1, 1, "keep");
  Put(2, 1, "a");
  Put(3, 2, "b");
  // Drops the reports caused by the setup, so the count below belongs to the merge alone.
  User.Log.clear();
  // The right and bottom of a rectangle are exclusive: this area covers columns 1 to 3 and rows 1
  // to 2. Position 3,2 is thus its last one, and 4,2 is already outside and redirects to itself.
  S->MergeArea(Rect(1, 1, 4, 3));
  S->CheckConsistency();
  EXPECT_EQ(Stored(2, 1), nullptr);
  EXPECT_EQ(Stored(3, 2), nullptr);
  EXPECT_EQ(Stored(1, 1), TopLeft);
  EXPECT_TRUE(TopLeft->GetState().Contains(csUnited));
  EXPECT_EQ(S->GetCell(Point(3, 2)), TopLeft);
  EXPECT_EQ(TopLeft->GetBounds(), Rect(1, 1, 4, 3));
  EXPECT_EQ(User.CountOf("ResetSelection 0"), 1);
  TPoint Target;
  S->Redirect(Point(3, 2), Target);
  EXPECT_EQ(Target, Point(1, 1));
  S->Redirect(Point(4, 2), Target);
  EXPECT_EQ(Target, Point(4, 2));
}

TEST_F(SectionTest, AnOverlappingMergeReplacesTheEarlierArea) {
  TNvCell* First = Put(0, 0, "v");
  S->MergeArea(Rect(0, 0, 2, 2));
  S->CheckConsistency();
  // The two areas share just position 1,1, yet the earlier one goes entirely, because areas may
  // not overlap. Its top-left cell keeps its value and shrinks back to a single position.
  S->MergeArea(Rect(1, 1, 3, 3));
  S->CheckConsistency();
  ASSERT_EQ(S->GetUnions().size(), 1u);
  EXPECT_EQ(S->GetUnions()[0]->GetBounds(), Rect(1, 1, 3, 3));
  EXPECT_EQ(First->GetString(), "v");
  EXPECT_FALSE(First->GetState().Contains(csUnited));
  EXPECT_EQ(First->GetBounds(), Rect(0, 0, 1, 1));
}

TEST_F(SectionTest, SplittingPartOfAnAreaRemovesItAllAndRestoresNothing) {
  Put(1, 1, "a");
  Put(2, 2, "b");
  S->MergeArea(Rect(1, 1, 4, 4));
  // The split rectangle touches the area at 3,3 alone, which is enough to dissolve all of it. The
  // cell "b" was destroyed by the merge, so splitting has nothing to bring back at 2,2.
  S->SplitArea(Rect(3, 3, 5, 5));
  S->CheckConsistency();
  EXPECT_TRUE(S->GetUnions().empty());
  EXPECT_EQ(Stored(2, 2), nullptr);
  EXPECT_FALSE(Stored(1, 1)->GetState().Contains(csUnited));
}

TEST_F(SectionTest, SingleCellEmptyAndInvertedMergesDoNothing) {
  // In order: a single position, a rectangle of zero width, one whose right and bottom lie before
  // its left and top, and one that starts at a negative column.
  const TRect cases[] = {Rect(2, 2, 3, 3), Rect(2, 2, 2, 5), Rect(4, 4, 2, 2), Rect(-1, 0, 2, 2)};
  for (const TRect& R : cases) {
    S->MergeArea(R);
    EXPECT_TRUE(S->GetUnions().empty()) << TRecordingUser::R(R);
  }
}

TEST_F(SectionTest, BordersBetweenNeighboursAreOneEntry) {
  TNvCell* Left = S->GetCell(Point(2, 2));
  TNvCell* Right = S->GetCell(Point(3, 2));
  // The right side of column 2 and the left side of column 3 are the same column line, number 3.
  // Whichever neighbour writes last decides what both of them read.
  Left->SetBorder(sRight, NvSideBorder(clRed, slSingle));
  EXPECT_EQ(Right->GetBorder(sLeft), NvSideBorder(clRed, slSingle));
  Right->SetBorder(sLeft, NvSideBorder(clBlue, slDouble));
  EXPECT_EQ(Left->GetBorder(sRight), NvSideBorder(clBlue, slDouble));
  // A neighbour that has no cell object reads the same line.
  TTestRange Below(S, Rect(2, 3, 3, 4));
  S->GetCell(Point(2, 2))->SetBorder(sBottom, NvSideBorder(clGreen, slMedium));
  EXPECT_EQ(Below.GetBorder(sTop), NvSideBorder(clGreen, slMedium));
}

TEST_F(SectionTest, ABorderOverPartOfAnAreaEdgeIsEvenedOutByTheArea) {
  const TNvSideBorder Red = NvSideBorder(clRed, slSingle);
  S->MergeArea(Rect(1, 1, 3, 3));
  TNvCell* Area = S->GetCell(Point(1, 1));
  TTestRange UpperHalf(S, Rect(1, 1, 2, 2));
  UpperHalf.SetBorder(sLeft, Red);  // half of the area's left edge: a mixed edge, which the area clears
  EXPECT_EQ(Area->GetBorder(sLeft), NvSideBorder(clNone, slNone));
  // Set through the area's cell, the border covers the left edge in both rows, 1 and 2. The edge
  // is then uniform and the area keeps it.
  Area->SetBorder(sLeft, Red);
  EXPECT_EQ(Area->GetBorder(sLeft), Red);
  EXPECT_TRUE(Area->GetSides().Contains(sLeft));
  S->CheckConsistency();
}

TEST_F(SectionTest, FramesComeFromTheBaseStyleAndACellStoresNone) {
  TNvCell* Cell = S->GetCell(Point(2, 2));
  Cell->SetFrame(frBevelUp);
  // Setting a frame on a cell has no effect. The value is read from the section's base style,
  // which is why position 100,100, with no cell, answers the same, while the column header section
  // follows a style of its own.
  EXPECT_EQ(Cell->GetFrame(), frNone);
  Sheet.GetBaseClientStyle()->SetFrame(frDeepDown);
  EXPECT_EQ(Cell->GetFrame(), frDeepDown);
  EXPECT_EQ(S->GetFrameData(100, 100), frDeepDown);
  EXPECT_EQ(Sheet.GetSection(sCols)->GetFrameData(0, 0), frFlatUp);
}

TEST_F(SectionTest, AnEdgeIsDefinedOnlyWhenEverySegmentHasOneCode) {
  TTestRange Column(S, Rect(1, 1, 2, 4));
  Column.SetBorder(sLeft, NvSideBorder(clRed, slSingle));
  EXPECT_TRUE(Column.GetSides().Contains(sLeft));
  S->GetCell(Point(1, 2))->SetBorder(sLeft, NvSideBorder(clBlue, slSingle));
  EXPECT_FALSE(Column.GetSides().Contains(sLeft));
  bool Uniform = true;
  S->GetColorData(ciColLines, 1, 1, 1, 3, Uniform);
  EXPECT_FALSE(Uniform);
  // Inner lines and diagonals of a block.
  TTestRange Block(S, Rect(5, 5, 8, 8));
  Block.SetBorders({sHInside, sVInside, sBias1}, NvSideBorder(clGray, slSingle));
  EXPECT_EQ(Block.GetSides(), (TNvSides{sHInside, sVInside, sBias1}));
  // The top of 6,6 is the row line between rows 5 and 6, inside the block. The top of 5,5 is the
  // block's outer edge, which the inside sides leave alone.
  EXPECT_EQ(S->GetCell(Point(6, 6))->GetBorder(sTop), NvSideBorder(clGray, slSingle));
  EXPECT_EQ(S->GetCell(Point(5, 5))->GetBorder(sTop), NvSideBorder(clNone, slNone));
}

TEST_F(SectionTest, TheDefaultBackgroundIsStoredAsNothing) {
  S->SetColor(Point(5, 5), S->GetDefaultColor());
  EXPECT_TRUE(S->GetAreaList(ciColor)->Empty());
  S->SetColor(Point(5, 5), clYellow);
  EXPECT_EQ(S->GetColor(Point(5, 5)), clYellow);
  // Going back to the default takes the stored entry out instead of storing the default color, so
  // the list of row 5 holds nothing afterwards. If the default were stored, a later change of the
  // base color would not reach this position.
  S->SetColor(Point(5, 5), clWindow);
  EXPECT_EQ(S->GetColor(Point(5, 5)), clWindow);
  EXPECT_TRUE(static_cast<TDefSList*>(S->GetAreaList(ciColor)->GetList(5))->Empty());
}

TEST_F(SectionTest, ChangingTheBaseColorRecolorsEveryPositionWithoutItsOwn) {
  S->SetColor(Point(1, 1), clYellow);
  S->SetColor(Point(2, 2), clYellow);
  User.Log.clear();
  // Rows 1 and 2 have color lists of their own by now, so the new default must reach the gaps in
  // those lists as well as the rows that have no list.
  Sheet.GetBaseClientStyle()->SetColor(clAqua);
  EXPECT_EQ(S->GetColor(Point(1, 1)), clYellow);
  EXPECT_EQ(S->GetColor(Point(3, 1)), clAqua);   // a row with its own colors
  EXPECT_EQ(S->GetColor(Point(3, 9)), clAqua);   // a row without
  EXPECT_EQ(Sheet.GetSection(sCols)->GetColor(Point(0, 0)), clBtnFace);
  EXPECT_EQ(User.CountOf("AreaColorChanged 3 null " + std::to_string(clAqua)), 1);
  EXPECT_EQ(User.CountOf("InvalidateSector 3"), 1);
  // The sector number is left out here, so a repaint of another sector would raise this count
  // above one.
  EXPECT_EQ(User.CountOf("InvalidateSector"), 1);
}

TEST_F(SectionTest, MergingSpreadsTheTopLeftBackgroundOverTheArea) {
  S->SetColor(Point(1, 1), clYellow);
  S->MergeArea(Rect(1, 1, 3, 3));
  for (int Y = 1; Y < 3; ++Y)
    for (int X = 1; X < 3; ++X) EXPECT_EQ(S->GetColor(Point(X, Y)), clYellow) << X << "," << Y;
  // These positions border on the area to the left and right, and show that the fill stops at its
  // edges.
  EXPECT_EQ(S->GetColor(Point(0, 1)), clWindow);
  EXPECT_EQ(S->GetColor(Point(0, 2)), clWindow);
  EXPECT_EQ(S->GetColor(Point(3, 2)), clWindow);
  // Coloring part of an area colors all of it.
  S->SetColor(Point(2, 2), clRed);
  EXPECT_EQ(S->GetColor(Point(1, 1)), clRed);
}

TEST_F(SectionTest, MergingKeepsUniformEdgesAndClearsMixedEdgesAndInnerLines) {
  TTestRange Block(S, Rect(1, 1, 3, 3));
  Block.SetBorder(sTop, NvSideBorder(clRed, slSingle));
  Block.SetBorder(sVInside, NvSideBorder(clRed, slSingle));
  S->GetCell(Point(1, 2))->SetBorder(sLeft, NvSideBorder(clBlue, slSingle));  // half of the left edge
  User.Log.clear();
  S->MergeArea(Rect(1, 1, 3, 3));
  EXPECT_EQ(Block.GetBorder(sTop), NvSideBorder(clRed, slSingle));
  // Starts as the opposite of the expected answer, so a call that never wrote the flag would be
  // noticed.
  bool Uniform = false;
  EXPECT_EQ(S->GetColorData(ciColLines, 1, 1, 1, 2, Uniform), 0u);
  EXPECT_TRUE(Uniform);
  EXPECT_EQ(S->GetColorData(ciColLines, 2, 2, 1, 2, Uniform), 0u);
  EXPECT_EQ(User.CountOf("InvalidateArea 3 1,1,3,3 1"), 1);
}

TEST_F(SectionTest, EnumCellsVisitsAnAreaOnceAndStops) {
  Put(0, 0, "a");
  Put(3, 0, "b");
  Put(1, 1, "area");
  S->MergeArea(Rect(1, 1, 3, 3));
  Put(0, 2, "c");
  std::vector<std::string> Seen;
  auto Collect = [&](TNvCell* Cell, int32_t Data, bool& Stop) { Seen.push_back(Cell->GetString()); };
  // The walk goes row by row and meets the area at its corner 1,1, not again at the positions it
  // covers. The result is the number of calls made.
  EXPECT_EQ(S->EnumCells(Rect(0, 0, 4, 3), false, Collect, 0), 4);
  EXPECT_EQ(Seen, (std::vector<std::string>{"a", "b", "area", "c"}));

  int Calls = 0;
  // The call that sets Stop is counted too, so the result is 3 and not 2.
  auto StopAtThird = [&](TNvCell*, int32_t, bool& Stop) { Stop = ++Calls == 3; };
  EXPECT_EQ(S->EnumCells(Rect(0, 0, 4, 3), false, StopAtThird, 0), 3);

  // With creation every position outside the area's body gets a cell: 12 positions, 3 of them covered.
  EXPECT_EQ(S->EnumCells(Rect(0, 0, 4, 3), true, [](TNvCell*, int32_t, bool&) {}, 0), 9);
  S->CheckConsistency();
  std::vector<TPoint> Coords;
  // Nine positions, less the three that the area covers besides its corner, leave six. The corner
  // 1,1 itself is reported.
  EXPECT_EQ(S->EnumCoords(Rect(0, 0, 3, 3), [&](TPoint P, int32_t, bool&) { Coords.push_back(P); }, 0), 6);
  EXPECT_EQ(Coords, (std::vector<TPoint>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
}

TEST_F(SectionTest, EnumCellsToleratesAProcThatDestroysCells) {
  Put(0, 0, "a");
  Put(1, 0, "b");
  Put(2, 0, "c");
  std::vector<std::string> Seen;
  S->EnumCells(Rect(0, 0, 3, 1), false,
               [&](TNvCell* Cell, int32_t, bool&) {
                 Seen.push_back(Cell->GetString());
                 // Destroys "b" while "a" is being visited. A walk that had collected cell
                 // pointers in advance would now hand a destroyed cell to the proc; the
                 // enumeration has to skip it and still reach "c".
                 if (Seen.size() == 1) S->SetCell(Point(1, 0), nullptr);
               },
               0);
  EXPECT_EQ(Seen, (std::vector<std::string>{"a", "c"}));
}

TEST_F(SectionTest, ExpandAreaGrowsUntilItCutsNoArea) {
  S->MergeArea(Rect(2, 2, 4, 4));
  S->MergeArea(Rect(3, 0, 5, 2));  // outside the first rectangle, inside its first expansion
  // The rectangle cuts the area 2,2,4,4 and grows to 0,0,4,4. That now cuts the area 3,0,5,2 and
  // grows to 0,0,5,4, which cuts nothing more. Checking each area once against the starting
  // rectangle would stop too early.
  EXPECT_EQ(S->ExpandArea(Rect(0, 0, 3, 3)), Rect(0, 0, 5, 4));
  EXPECT_EQ(S->ExpandArea(Rect(0, 5, 2, 6)), Rect(0, 5, 2, 6));
}

TEST_F(SectionTest, ClearAreaDestroysCellsAndKeepsAreasAndColors) {
  Put(1, 1, "a");
  Put(5, 5, "b");
  S->MergeArea(Rect(1, 1, 3, 3));
  S->SetColor(Point(5, 5), clRed);
  S->ClearArea(Rect(0, 0, 6, 6));
  S->CheckConsistency();
  EXPECT_EQ(Stored(1, 1), nullptr);
  EXPECT_EQ(Stored(5, 5), nullptr);
  ASSERT_EQ(S->GetUnions().size(), 1u);
  // An area can exist without a cell, so code that walks the unions must expect null from GetCell.
  EXPECT_EQ(S->GetUnions()[0]->GetCell(), nullptr);
  EXPECT_EQ(S->GetColor(Point(5, 5)), clRed);
  // A new cell written into the area becomes its cell again.
  TNvCell* Again = S->GetCell(Point(2, 2));
  EXPECT_EQ(Again->GetPosition(), Point(1, 1));
  EXPECT_EQ(S->GetUnions()[0]->GetCell(), Again);
  S->CheckConsistency();
}

TEST_F(SectionTest, ARaisingUserLeavesTheStructureWholeAndTheErrorReported) {
  // Raises from two different notifications, so an error can arrive at more than one point of a
  // structural change.
  struct TRaising : TRecordingUser {
    void InvalidateArea(TNvSector, const TRect&, TNvInvalidate) override { throw EInvalidOperation("paint failed"); }
    void ResetSelection(bool) override { throw EInvalidOperation("selection failed"); }
  } Raising;
  Put(1, 1, "a");
  Put(2, 1, "b");
  Put(2, 2, "c");
  // Shares position 4,4 with the merge below, which therefore has to remove an older area as well
  // while the user raises.
  S->MergeArea(Rect(4, 4, 6, 6));
  Sheet.AddUser(&Raising);
  TNvCell* Editing = S->GetCell(Point(2, 2));
  // Marks one of the cells that the merge must destroy as being edited. It has to go like the
  // others, even though the user raises.
  Editing->IncludeState(csEditing);
  // The error reaches the caller, but the change is not rolled back: the new area is in place, the
  // old one is gone and the covered cells are destroyed.
  EXPECT_THROW(S->MergeArea(Rect(1, 1, 5, 5)), EInvalidOperation);
  S->CheckConsistency();
  ASSERT_EQ(S->GetUnions().size(), 1u);
  EXPECT_EQ(S->GetUnions()[0]->GetBounds(), Rect(1, 1, 5, 5));
  EXPECT_EQ(Stored(2, 1), nullptr);
  EXPECT_EQ(Stored(2, 2), nullptr);
  EXPECT_THROW(S->SplitArea(Rect(0, 0, 9, 9)), EInvalidOperation);
  EXPECT_TRUE(S->GetUnions().empty());
  S->CheckConsistency();
  // Raising is a local and dies before the fixture's sheet does, so the sheet must drop its
  // pointer to it here.
  Sheet.RemoveUser(&Raising);
}

TEST_F(SectionTest, ZapEmptiesEverythingWithoutRepainting) {
  Put(1, 1, "a");
  S->MergeArea(Rect(1, 1, 3, 3));
  S->GetCell(Point(0, 0))->SetHint("h");
  S->GetCell(Point(0, 0))->SetBorder(sLeft, NvSideBorder(clRed, slSingle));
  S->SetColor(Point(4, 4), clRed);
  // Everything recorded from here on comes from Zap, and the log is expected to stay empty.
  User.Log.clear();
  S->Zap();
  EXPECT_TRUE(User.Log.empty());
  EXPECT_TRUE(S->Empty());
  EXPECT_TRUE(S->GetUnions().empty());
  EXPECT_EQ(S->GetHintCount(), 0);
  // Relies on the color kinds from ciColLines to ciColor having consecutive values, and visits the
  // whole range.
  for (int I = ciColLines; I <= ciColor; ++I) EXPECT_TRUE(S->GetAreaList(static_cast<TNvColorInfo>(I))->Empty());
  S->CheckConsistency();
}

TEST_F(SectionTest, SectionBlockRoundTrips) {
  Put(1, 1, "area");
  Put(7, 3, "lone")->SetHorzAlign(haCenter);
  S->MergeArea(Rect(1, 1, 3, 2));
  S->SetColor(Point(5, 6), clYellow);
  S->GetCell(Point(7, 3))->SetBorder(sBottom, NvSideBorder(clRed, slDouble));
  TTestRange(S, Rect(0, 8, 2, 10)).SetBorder(sBias2, NvSideBorder(clBlue, slSingle));
  // A stored cell names its class by a hash code, so the class has to be registered before Load
  // can create the cell. The manager is shared, hence the unregistering at the end.
  NvManager()->RegisterCellClasses({TTestStringCell::ClassType()});
  TMemoryStream Stream;
  S->Save(Stream);
  std::vector<uint8_t> Bytes = Stream.Bytes();

  TNvSheet Other;
  UseStringCells(Other);
  TNvSection* T = Other.GetSection(sClient);
  Stream.SetPosition(0);
  T->Load(Stream);
  T->CheckConsistency();
  // Load must consume exactly what Save wrote, or whatever follows the block in a stream would be
  // read from the wrong place.
  EXPECT_EQ(Stream.GetPosition(), Stream.GetSize());
  // Position 2,1 is covered by the area 1,1,3,2, so this read also proves that the loaded area
  // redirects to its corner.
  EXPECT_EQ(Other.GetString(2, 1), "area");
  EXPECT_EQ(Other.GetPeekCell(7, 3)->GetHorzAlign(), haCenter);
  EXPECT_EQ(T->GetColor(Point(5, 6)), clYellow);
  // The bottom of 7,3 is read back as the top of 7,4, a position without a cell.
  EXPECT_EQ(TTestRange(T, Rect(7, 4, 8, 5)).GetBorder(sTop), NvSideBorder(clRed, slDouble));
  EXPECT_EQ(T->GetColor(Point(4, 6)), clWindow);  // a loaded row of colors keeps the section's default
  EXPECT_EQ(T->GetUnions().size(), 1u);
  TMemoryStream Again;
  T->Save(Again);
  std::vector<uint8_t> Second = Again.Bytes();
  // Comparing the bytes of a second save also covers what has no check of its own above, such as
  // the diagonal border.
  EXPECT_EQ(Second, Bytes);
  NvManager()->UnregisterCellClasses({TTestStringCell::ClassType()});
}

TEST_F(SectionTest, AnEmptySectionIsOneZeroByte) {
  TMemoryStream Stream;
  S->Save(Stream);
  EXPECT_EQ(Stream.Bytes(), (std::vector<uint8_t>{0}));
}

TEST_F(SectionTest, DamagedSectionBlocksAreRejected) {
  struct Case { const char* name; std::vector<uint8_t> bytes; };
  const Case cases[] = {
      {"area count beyond the stream", {1, 0xFF, 0xFF, 0, 0}},
      {"inverted area", {1, 1, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
      {"area reaching the integer limit", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}},
      {"negative row", {0x80, 0xFE, 0xFF, 0xFF, 0xFF}},
      {"truncated", {0x80, 1, 0}},
  };
  // All the cases load into the same section, so the consistency check after a failed load also
  // guards the start of the next case.
  for (const Case& c : cases) {
    TBytesStream Stream(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_THROW(S->Load(Stream), EReadError) << c.name;
    S->CheckConsistency();
  }
}

}  // namespace

namespace {

TEST_F(SectionTest, StructuralListEditsKeepRowAndColumnNumbersRight) {
  TNvCell* A = Put(1, 2, "a");
  TNvCell* B = Put(3, 2, "b");
  TNvCell* C = Put(0, 5, "c");
  S->Insert(1, nullptr);  // a new empty row 1: rows 2 and 5 move down
  EXPECT_EQ(A->GetPosition(), Point(1, 3));
  EXPECT_EQ(C->GetPosition(), Point(0, 6));
  S->GetRowObject(3)->Delete(2);  // column 2 goes: b moves left
  EXPECT_EQ(B->GetPosition(), Point(2, 3));
  // After the deletion "a" is in column 1 and "b" in column 2. Swapping the columns has to
  // renumber both cells, not just move their pointers.
  S->GetRowObject(3)->Exchange(1, 2);
  EXPECT_EQ(A->GetPosition(), Point(2, 3));
  EXPECT_EQ(B->GetPosition(), Point(1, 3));
  S->CheckConsistency();
  // A count of 2 keeps columns 0 and 1. The cell at column 2 is "a" since the exchange, so A must
  // not be used after this line.
  S->GetRowObject(3)->SetCount(2);  // destroys the cell at column 2 through the cell's own path
  EXPECT_EQ(Stored(2, 3), nullptr);
  EXPECT_EQ(Stored(1, 3), B);
  S->CheckConsistency();
}

}  // namespace

namespace {

TEST_F(SectionTest, LineBlocksReadAsOneCodeOnlyWhenEveryPositionHasIt) {
  const uint32_t Red = PackColorPointer(NvSideBorder(clRed, slSingle));
  const uint32_t Blue = PackColorPointer(NvSideBorder(clBlue, slSingle));
  S->SetColorData(ciColLines, 1, 1, 0, 3, Red);       // line 1, rows 0..3
  S->SetColorData(ciColLines, 3, 3, 0, 1, Red);       // line 3, rows 0..1
  S->SetColorData(ciColLines, 5, 5, 0, 3, Red);
  S->SetColorData(ciColLines, 5, 5, 2, 2, 0);         // a hole in line 5
  S->SetColorData(ciColLines, 7, 7, 0, 0, Blue);
  S->SetColorData(ciColLines, 8, 8, 0, 0, Red);
  struct Case { const char* name; int fromLine, toLine, fromPos, toPos; uint32_t code; bool uniform; };
  const Case cases[] = {
      {"one full line", 1, 1, 0, 3, Red, true},
      {"a line with a hole", 5, 5, 0, 3, Red, false},
      {"a line starting at its hole", 5, 5, 2, 3, 0, false},
      {"one position", 5, 5, 2, 2, 0, true},
      {"lines around a missing line", 1, 3, 0, 1, Red, false},
      {"a missing line then a full one", 0, 1, 0, 3, Red, false},
      {"no lists at all", 10, 20, 0, 1000000, 0, true},
      {"two codes, the greater wins", 7, 8, 0, 0, Red > Blue ? Red : Blue, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves the flag alone fails the
    // case.
    bool Uniform = !c.uniform;
    EXPECT_EQ(S->GetColorData(ciColLines, c.fromLine, c.toLine, c.fromPos, c.toPos, Uniform), c.code) << c.name;
    EXPECT_EQ(Uniform, c.uniform) << c.name;
  }
  bool Untouched = true;
  // The first line lies after the last, so there is nothing to read: the answer is 0 and the flag
  // still reads true.
  EXPECT_EQ(S->GetColorData(ciColLines, 3, 1, 0, 3, Untouched), 0u);
  EXPECT_TRUE(Untouched);
}

TEST_F(SectionTest, AnAreaAsLargeAsTheSectionLoadsWithoutWalkingEveryPosition) {
  TMemoryStream Stream;
  // Left, top, right and bottom, in the order in which the block stores an area.
  const int32_t Area[] = {0, 0, NvMaxSheetCols, NvMaxSheetRows};
  uint8_t Flags = 1;
  Stream.WriteBuffer(&Flags, 1);
  int32_t One = 1;
  Stream.WriteBuffer(&One, 4);
  Stream.WriteBuffer(Area, sizeof Area);
  Stream.SetPosition(0);
  S->Load(Stream);
  ASSERT_EQ(S->GetUnions().size(), 1u);
  // Both calls must give the same object: whichever runs first creates the area's cell at the
  // corner, and the other is redirected to it.
  EXPECT_EQ(S->GetCell(Point(500000, 900000)), S->GetCell(Point(0, 0)));
  S->CheckConsistency();
}

}  // namespace

namespace {

// A section block written by hand: Flags, the given merged areas, one row of cell records, no line lists.
struct TBlockWriter {
  TMemoryStream Stream;
  TBlockWriter(uint8_t Flags) { Stream.WriteBuffer(&Flags, 1); }
  void Int(int32_t V) { Stream.WriteBuffer(&V, 4); }
  // A record is the column, the hash of the cell's class and the cell's own data. The column comes
  // from the caller and not from Source, so a cell can be recorded at a place where it never
  // stood.
  void Cell(int32_t Col, TNvCell& Source) {
    Int(Col);
    Int(TNvManager::HashCodeOf(Source.GetCellClass()));
    Source.SaveToStream(Stream);
  }
  // Loads the block into the client section of Sheet, which must stay consistent.
  void LoadInto(TNvSheet& Sheet) {
    UseStringCells(Sheet);
    TNvSection* T = Sheet.GetSection(sClient);
    // Writing left the position at the end of the stream, so it has to be rewound before loading.
    Stream.SetPosition(0);
    T->Load(Stream);
    T->CheckConsistency();
  }
};

// The writer puts each position once, in ascending order, and never a cell inside a merged area but at its
// corner: a block that does otherwise is damaged and fails whole.
TEST_F(SectionTest, ABlockNamingAPositionTwiceOrACellInsideAnAreaFails) {
  NvManager()->RegisterCellClasses({TTestStringCell::ClassType()});
  TNvCell* First = Put(0, 0, "first");
  TNvCell* Second = Put(1, 0, "second");
  struct Case { const char* name; uint8_t flags; std::vector<int32_t> areas; int32_t cols[2]; const char* fault; };
  // The third area covers columns 0 to 2 and rows 4 to 5. The records stand in row 4, so column 0
  // is the area's corner and allowed, while column 2 is covered and must fail.
  const Case Cases[] = {
      {"twice", 128, {}, {2, 2}, "does not follow column 2"},
      {"descending", 128, {}, {3, 2}, "does not follow column 3"},
      {"inside an area", 1 | 128, {0, 4, 3, 6}, {0, 2}, "inside a merged area"},
  };
  for (const Case& c : Cases) {
    TBlockWriter Block(c.flags);
    if (!c.areas.empty()) {
      Block.Int(1);
      for (int32_t V : c.areas) Block.Int(V);
    }
    Block.Int(4);
    Block.Cell(c.cols[0], *First);
    Block.Cell(c.cols[1], *Second);
    // The first -1 closes the cells of row 4, the second closes the list of rows.
    Block.Int(-1);
    Block.Int(-1);
    TNvSheet Other;
    // Checks the message as well as the type, since a block that failed for another reason, such
    // as an unknown cell class, would raise EReadError too.
    EXPECT_THAT([&] { Block.LoadInto(Other); }, ThrowsMessage<EReadError>(HasSubstr(c.fault))) << c.name;
    // Repeated here because the check inside LoadInto is skipped when Load raises.
    Other.GetSection(sClient)->CheckConsistency();
  }
  NvManager()->UnregisterCellClasses({TTestStringCell::ClassType()});
}

TEST_F(SectionTest, ABlockWithMoreMergedAreasThanASectionHoldsIsRejectedBeforeReadingThem) {
  TBlockWriter Block(1);
  Block.Int(TNvSection::MaxLoadedUnions + 1);
  // Supplies four integers for each announced area, so the stream is long enough for its count.
  // The rejection must then come from the limit, which the text "exceeds" confirms.
  std::vector<int32_t> Zeros(static_cast<size_t>(TNvSection::MaxLoadedUnions + 1) * 4, 0);
  Block.Stream.WriteBuffer(Zeros.data(), static_cast<int64_t>(Zeros.size() * 4));
  Block.Stream.SetPosition(0);
  EXPECT_THAT([&] { S->Load(Block.Stream); }, ThrowsMessage<EReadError>(HasSubstr("exceeds")));
  EXPECT_TRUE(S->GetUnions().empty());
  S->CheckConsistency();
}

}  // namespace
