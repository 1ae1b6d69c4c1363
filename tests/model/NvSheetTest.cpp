/*
 * Drives a TNvSheet through its public calls and checks both the state it ends in and the
 * notifications that reach its users. Most tests run in a fixture with one recording user, whose
 * log keeps notifications as text, such as "CellSizeChanged 0 1 2"; where setup steps would add
 * entries, the log is cleared just before the step under test. Negative coordinates lead to the
 * title sections, the others to the client section. A user declared inside a fixture test dies
 * before the sheet, so it has to be removed before the test returns.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/ModelTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"

using namespace nv;
using namespace nv::test;

namespace {

// Counts the cells that exist, not the cells the sheet could show, so the tests can prove that
// reading allocates nothing. The cast loop needs the sectors from sCols to sClient to be
// consecutive values.
int CellCount(const TNvSheet& Sheet) {
  int N = 0;
  for (int S = sCols; S <= sClient; ++S) Sheet.GetSection(static_cast<TNvSector>(S))->ForAllCells([&](TNvCell*) { ++N; });
  return N;
}

class SheetTest : public ::testing::Test {
 protected:
  TRecordingUser User{"A"};  // outlives the sheet, which disconnects it
  TNvSheet Sheet;
  void SetUp() override {
    UseStringCells(Sheet);
    Sheet.AddUser(&User);
  }
};

TEST(Sheet, NewSheetHasTheDefaults) {
  TNvSheet Sheet;
  EXPECT_EQ(Sheet.GetColCount(), 5);
  EXPECT_EQ(Sheet.GetRowCount(), 5);
  EXPECT_EQ(Sheet.GetTitleCols(), 1);
  EXPECT_EQ(Sheet.GetTitleRows(), 1);
  EXPECT_EQ(Sheet.GetColMaxWidth(), 200);
  EXPECT_EQ(Sheet.GetRowMaxHeight(), 20);
  // Index -1 is the single title column or row, 0 to 4 are the five client ones.
  for (int i = -1; i < 5; ++i) {
    EXPECT_EQ(Sheet.GetCellSize(i, sCols), 60) << i;
    EXPECT_EQ(Sheet.GetCellSize(i, sRows), 15) << i;
  }
  EXPECT_EQ(CellCount(Sheet), 0);
  EXPECT_FALSE(Sheet.GetModified());
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetColor(), clWindow);
  EXPECT_EQ(Sheet.GetBaseTitleStyle()->GetColor(), clBtnFace);
  EXPECT_EQ(Sheet.GetBaseTitleStyle()->GetFrame(), frFlatUp);
  // The pointers are compared, so the row title section must use the sheet's own title style
  // object and not a copy.
  EXPECT_EQ(Sheet.GetSection(sRows)->GetBaseStyle(), Sheet.GetBaseTitleStyle());
  EXPECT_EQ(Sheet.GetSection(sClient)->GetBaseStyle(), Sheet.GetBaseClientStyle());
}

TEST_F(SheetTest, ReadingCreatesNothingAndWritingCreatesTheCell) {
  EXPECT_EQ(Sheet.GetString(3, 4), "");
  EXPECT_EQ(Sheet.GetInteger(3, 4), 0);
  EXPECT_FALSE(Sheet.GetBoolean(3, 4));
  EXPECT_EQ(Sheet.GetFloat(3, 4), 0.0);
  EXPECT_TRUE(Sheet.GetValue(3, 4).IsEmpty());
  EXPECT_EQ(Sheet.GetObject(3, 4), nullptr);
  // The row object is missing too: a read leaves neither a cell nor a row behind.
  EXPECT_EQ(Sheet.GetSection(sClient)->GetRowObject(4), nullptr);
  EXPECT_EQ(CellCount(Sheet), 0);

  Sheet.SetString(3, 4, "x");
  TNvRow* Row = Sheet.GetSection(sClient)->GetRowObject(4);
  ASSERT_NE(Row, nullptr);
  ASSERT_NE(Row->GetCell(3), nullptr);
  EXPECT_EQ(Row->GetCell(3)->GetCellClass(), TTestStringCell::ClassType());
  EXPECT_EQ(Sheet.GetString(3, 4), "x");
  EXPECT_EQ(CellCount(Sheet), 1);
  EXPECT_TRUE(Sheet.GetModified());
}

TEST_F(SheetTest, NegativeCoordinatesAddressTitleSections) {
  // Holds a sheet coordinate with the section and local point expected for it. Title columns are
  // offset by the title count: with two of them, -2 becomes 0 and -1 becomes 1, while with one, -1
  // becomes 0. Client coordinates pass through unchanged.
  struct Case { int titleCols, col, row; TNvSector sector; TPoint point; };
  const Case cases[] = {
      {1, -1, 2, sRows, {0, 2}}, {1, 2, -1, sCols, {2, 0}}, {1, -1, -1, sTitle, {0, 0}}, {1, 3, 4, sClient, {3, 4}},
      {2, -2, 0, sRows, {0, 0}}, {2, -1, 0, sRows, {1, 0}},
  };
  for (const Case& c : cases) {
    Sheet.SetTitleCols(c.titleCols);
    TPoint P;
    EXPECT_EQ(Sheet.MapToSector(c.col, c.row, P), c.sector) << c.col << "," << c.row;
    EXPECT_EQ(P, c.point) << c.col << "," << c.row;
    // GetCell creates the cell, whose own section and position must agree with what MapToSector
    // gave.
    TNvCell* Cell = Sheet.GetCell(c.col, c.row);
    EXPECT_EQ(Cell->GetSection(), Sheet.GetSection(c.sector));
    EXPECT_EQ(Cell->GetPosition(), c.point);
  }
}

TEST_F(SheetTest, TitleSizesAreAddressedFromTheClientAreaOutward) {
  Sheet.SetTitleCols(2);
  Sheet.SetCellSize(-1, sCols, 30);
  Sheet.SetCellSize(-2, sCols, 40);
  // Title sizes are stored in the opposite order to title cells: -1 is slot 0 and -2 is slot 1, so
  // slot = -1 - index. MapToSector puts column -1 at local column 1 when there are two.
  EXPECT_EQ(Sheet.GetSizeList(sCols, false).GetInt(0), 30);
  EXPECT_EQ(Sheet.GetSizeList(sCols, false).GetInt(1), 40);
  EXPECT_EQ(Sheet.GetCellSize(-1, sCols), 30);
}

TEST_F(SheetTest, SetCellSizeGoesThroughSizingAndTheMaximum) {
  Sheet.SetCellSize(2, sCols, 500);
  EXPECT_EQ(Sheet.GetCellSize(2, sCols), 200);
  // The numbers are the axis, 1 for the client side, and the column index.
  EXPECT_EQ(User.CountOf("CellSizeChanged 0 1 2"), 1);

  int32_t SeenIndex = 99;
  // The handler sees the index as the caller passed it, negative for titles, and may replace the
  // size through the reference. Its 80 lies below the maximum of 200 and is stored as it is.
  Sheet.SetOnSizing([&](TObject* Sender, TNvAxis Axis, int32_t Index, int32_t& Value) {
    SeenIndex = Index;
    Value = 80;
  });
  Sheet.SetCellSize(-1, sCols, 500);
  EXPECT_EQ(SeenIndex, -1);
  EXPECT_EQ(Sheet.GetCellSize(-1, sCols), 80);
  // Left in place, the handler would go on replacing sizes with 80 in the steps below.
  Sheet.SetOnSizing(nullptr);

  User.Log.clear();
  Sheet.SetCellSize(2, sCols, 200);  // unchanged
  Sheet.SetCellSize(7, sCols, 50);   // beyond ColCount 5
  EXPECT_TRUE(User.Log.empty());
  EXPECT_EQ(Sheet.GetCellSize(7, sCols), 60);
}

TEST_F(SheetTest, CellChangedSkipsTheOriginatingUser) {
  TRecordingUser Other;
  Sheet.AddUser(&Other);
  Sheet.CellChanged(&User, sRows, true, 3);
  EXPECT_EQ(User.CountOf("CellSizeChanged"), 0);
  EXPECT_EQ(Other.CountOf("CellSizeChanged 1 1 3"), 1);
  // Other is destroyed before the fixture's sheet, which would otherwise still hold its address
  // when it disconnects its users.
  Sheet.RemoveUser(&Other);
}

TEST_F(SheetTest, CountsAreClampedAndUnchangedCountsSendNothing) {
  Sheet.SetColCount(-3);
  EXPECT_EQ(Sheet.GetColCount(), 0);
  EXPECT_EQ(User.CountOf("SheetSizeChanged 1 1"), 1);
  Sheet.SetColCount(0);
  Sheet.SetTitleRows(1);
  // The total is still the one message from the step to 0; the shorter text also matches entries
  // that carry arguments.
  EXPECT_EQ(User.CountOf("SheetSizeChanged"), 1);
}

TEST_F(SheetTest, CountsDropSizesButKeepCells) {
  Sheet.SetCellSize(4, sCols, 90);
  Sheet.SetString(4, 0, "kept");
  // Column 4 now lies outside the sheet. Its size of 90 is discarded, so it comes back with the
  // default 60, but its cell stays in the section and is visible again once the count is 5.
  Sheet.SetColCount(3);
  Sheet.SetColCount(5);
  EXPECT_EQ(Sheet.GetCellSize(4, sCols), 60);
  EXPECT_EQ(Sheet.GetString(4, 0), "kept");
}

TEST_F(SheetTest, SettingTheDefaultWidthResetsEveryColumn) {
  Sheet.SetCellSize(1, sCols, 70);
  Sheet.SetCellSize(-1, sCols, 20);
  User.Log.clear();
  // The default is already 60, yet the call still has work to do because two columns have sizes of
  // their own. Title columns are reported first (0), then client columns (1).
  Sheet.SetColDefWidth(60);
  EXPECT_EQ(Sheet.GetCellSize(1, sCols), 60);
  EXPECT_EQ(Sheet.GetCellSize(-1, sCols), 60);
  EXPECT_EQ(User.Log, (std::vector<std::string>{"SheetSizeChanged 1 0", "SheetSizeChanged 1 1"}));
  User.Log.clear();
  Sheet.SetColDefWidth(60);  // same default, no individual sizes: nothing to do
  EXPECT_TRUE(User.Log.empty());
}

TEST_F(SheetTest, MaximumSizeClampsExistingSizes) {
  // The new maximum is below the default of 60, so the default itself drops to 40, and column 0,
  // which has no size of its own, follows it.
  Sheet.SetColMaxWidth(40);
  EXPECT_EQ(Sheet.GetColDefWidth(), 40);
  EXPECT_EQ(Sheet.GetCellSize(0, sCols), 40);

  TNvSheet Other;
  Other.SetCellSize(1, sCols, 150);
  Other.SetCellSize(-1, sCols, 120);
  // Here the default of 60 fits under the maximum, so just the individual sizes 150 and 120 are
  // cut to 100.
  Other.SetColMaxWidth(100);
  EXPECT_EQ(Other.GetCellSize(1, sCols), 100);
  EXPECT_EQ(Other.GetCellSize(-1, sCols), 100);
  EXPECT_EQ(Other.GetCellSize(0, sCols), 60);
  EXPECT_EQ(Other.GetColDefWidth(), 60);
  Other.SetColMaxWidth(0);  // no maximum
  Other.SetCellSize(0, sCols, 500);
  EXPECT_EQ(Other.GetCellSize(0, sCols), 500);
}

TEST_F(SheetTest, UpdateLockHoldsAreaRepaintsBackUntilTheLastEndUpdate) {
  TRecordingUser Second("B");
  Sheet.AddUser(&Second);
  Sheet.BeginUpdate();
  Sheet.SetString(1, 1, "a");
  Sheet.GetCell(1, 1)->SetHorzAlign(haRight);
  Sheet.InvalidateSector(sClient);
  Sheet.BeginUpdate();
  Sheet.SetString(2, 2, "b");
  // Ends the inner pair only; the outer BeginUpdate still holds the repaints back.
  Sheet.EndUpdate();
  Sheet.SetColCount(7);  // size changes are not held back
  EXPECT_EQ(User.CountOf("InvalidateArea"), 0);
  EXPECT_EQ(User.CountOf("InvalidateSector"), 0);
  EXPECT_EQ(User.CountOf("InvalidateAll"), 0);
  EXPECT_EQ(User.CountOf("SheetSizeChanged"), 1);
  // The held repaints are not replayed one by one: each user gets a single InvalidateAll in their
  // place.
  Sheet.EndUpdate();
  EXPECT_EQ(User.CountOf("InvalidateAll"), 1);
  EXPECT_EQ(Second.CountOf("InvalidateAll"), 1);
  Sheet.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(User.CountOf("InvalidateAll"), 1);
  Sheet.RemoveUser(&Second);
}

TEST_F(SheetTest, UsersAreCalledInOrderAndDisconnectedInReverse) {
  std::vector<std::string> Shared;
  auto Owner = std::make_unique<TNvSheet>();
  TRecordingUser A("A"), B("B");
  // Writing to one common list makes the order between the two users visible.
  A.Shared = B.Shared = &Shared;
  A.RemoveOnDisconnect = B.RemoveOnDisconnect = Owner.get();
  Owner->AddUser(&A);
  Owner->AddUser(&B);
  // Adding a user twice has no effect: the count stays at 2 and A is told once.
  Owner->AddUser(&A);
  EXPECT_EQ(Owner->GetUserCount(), 2);
  Owner->InvalidateSector(sCols);
  Owner.reset();
  EXPECT_EQ(Shared, (std::vector<std::string>{"A:InvalidateSector 0", "B:InvalidateSector 0", "B:Disconnect",
                                               "A:Disconnect"}));
}

TEST_F(SheetTest, AUserThatRaisesStopsTheFanOut) {
  struct TRaising : TRecordingUser {
    void SheetSizeChanged(TNvAxises, bool) override { throw EInvalidOperation("user failed"); }
  } Raising;
  TRecordingUser After;
  Sheet.RemoveUser(&User);
  Sheet.AddUser(&Raising);
  Sheet.AddUser(&After);
  // The new count is stored before users are told, so the exception leaves 9 in place, and After,
  // which comes later in the order, hears nothing.
  EXPECT_THROW(Sheet.SetRowCount(9), EInvalidOperation);
  EXPECT_EQ(Sheet.GetRowCount(), 9);
  EXPECT_EQ(After.CountOf("SheetSizeChanged"), 0);
  Sheet.RemoveUser(&Raising);
  Sheet.RemoveUser(&After);
}

TEST_F(SheetTest, AUserThatLeavesWhileBeingToldDoesNotHideTheNextUser) {
  struct TLeaving : TRecordingUser {
    TNvSheet* FSheet = nullptr;
    void InvalidateSector(TNvSector Sector) override {
      TRecordingUser::InvalidateSector(Sector);
      // Removes itself in the middle of the sheet's walk over its users. A plain rising index
      // would go wrong here: with Leaving at 0 gone, Next slides from 1 to 0, and the step to
      // index 1 would land on User and skip Next.
      FSheet->RemoveUser(this);
    }
  } Leaving;
  Leaving.FSheet = &Sheet;
  TRecordingUser Next("B");
  Sheet.RemoveUser(&User);
  Sheet.AddUser(&Leaving);
  Sheet.AddUser(&Next);
  Sheet.AddUser(&User);
  Sheet.InvalidateSector(sClient);
  EXPECT_EQ(Leaving.CountOf("InvalidateSector"), 1);
  EXPECT_EQ(Next.CountOf("InvalidateSector"), 1);
  EXPECT_EQ(User.CountOf("InvalidateSector"), 1);
  EXPECT_EQ(Sheet.GetUserCount(), 2);
  Sheet.RemoveUser(&Next);
}

TEST_F(SheetTest, ModifiedFlagFiresOncePerChange) {
  Sheet.SetModified(false);
  int Fired = 0;
  Sheet.SetOnModified([&](TObject*) { ++Fired; });
  Sheet.SetModified(true);
  Sheet.SetModified(true);
  EXPECT_EQ(Fired, 1);
  Sheet.SetModified(false);
  Sheet.GetCell(0, 0)->SetProtect(true);
  EXPECT_TRUE(Sheet.GetModified());
  // The handler runs when the flag changes in either direction: true, then false, then true again
  // through SetProtect. The repeated true does not count.
  EXPECT_EQ(Fired, 3);
}

TEST(Sheet, DesignerIsToldOnlyWhileDesigningAndNotReading) {
  struct TDesigner : IFormDesigner {
    int Count = 0;
    void Modified() override { ++Count; }
  } Designer;
  TComponent Form(nullptr);
  Form.SetDesigner(&Designer);
  auto* Sheet = new TNvSheet(&Form);
  Sheet->SetModified(true);
  EXPECT_EQ(Designer.Count, 0);  // not designing
  Form.SetDesigning(true);
  // The flag is already true from the call above, yet the designer is told again; it does not
  // depend on a change of the flag as OnModified does.
  Sheet->SetModified(true);
  EXPECT_EQ(Designer.Count, 1);
  Sheet->SetCellSize(0, sCols, 77);
  EXPECT_EQ(Designer.Count, 2);
  Form.SetComponentState(csReading, true);
  Sheet->SetModified(true);
  EXPECT_EQ(Designer.Count, 2);
}

TEST_F(SheetTest, ZapEmptiesTheSectionsAndKeepsSizesAndStyles) {
  Sheet.SetString(1, 1, "a");
  Sheet.SetString(-1, -1, "t");
  Sheet.GetSection(sClient)->MergeArea(Rect(2, 2, 4, 4));
  Sheet.GetCell(0, 0)->SetColor(clYellow);
  Sheet.GetCell(0, 0)->SetHint("h");
  Sheet.SetCellSize(1, sCols, 33);
  Sheet.GetBaseClientStyle()->SetHorzAlign(haCenter);
  User.Log.clear();
  Sheet.Zap();
  // Zap sends its users no notification at all.
  EXPECT_TRUE(User.Log.empty());
  EXPECT_EQ(CellCount(Sheet), 0);
  TNvSection* Client = Sheet.GetSection(sClient);
  EXPECT_TRUE(Client->GetUnions().empty());
  EXPECT_EQ(Client->GetHintCount(), 0);
  EXPECT_TRUE(Client->GetAreaList(ciColor)->Empty());
  EXPECT_EQ(Sheet.GetCellSize(1, sCols), 33);
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetHorzAlign(), haCenter);
}

TEST_F(SheetTest, BackgroundChangeRepaintsTheClientEvenWhileLocked) {
  Sheet.BeginUpdate();
  TPicture Picture;
  Picture.SetGraphic(std::make_unique<TBitmap>());
  Sheet.SetBackground(&Picture);
  // Unlike InvalidateSector, which the lock holds back, this repaint of the client section goes
  // out at once.
  EXPECT_GE(User.CountOf("InvalidateSector 3"), 1);
  Sheet.EndUpdate();
}

TEST_F(SheetTest, SetBaseStyleCopiesValuesAndKeepsTheOwnSet) {
  TNvProStyle Source(nullptr);
  Source.SetHorzAlign(haCenter);
  TNvProps Before = Sheet.GetBaseClientStyle()->GetProps();
  // Index 0 selects the client style. The alignment value is taken over, while the set of defined
  // properties stays as it was.
  Sheet.SetBaseStyle(0, &Source);
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetHorzAlign(), haCenter);
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetProps(), Before);
  EXPECT_FALSE(Before.Contains(prFrame));
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetColor(), Source.GetColor());
}

TEST_F(SheetTest, AMillionRowSheetCostsOnlyTheCellsWritten) {
  Sheet.SetRowCount(1048576);
  // The 300 rows are all different, the last being 299 * 3495 = 1045005. Columns run from 0 to 6
  // although the sheet has five, since cells may lie outside the counts.
  for (int i = 0; i < 300; ++i) Sheet.SetString(i % 7, i * 3495, "v" + std::to_string(i));
  Sheet.SetString(0, 1048575, "last");
  Sheet.SetCellSize(1048575, sRows, 18);
  // These 1052 reads must add no cell, which leaves the 300 written in the loop plus "last".
  for (int Row = 0; Row < 1048576; Row += 997) (void)Sheet.GetString(3, Row);
  EXPECT_EQ(CellCount(Sheet), 301);
  EXPECT_EQ(Sheet.GetString(0, 1048575), "last");
  EXPECT_EQ(Sheet.GetCellSize(1048575, sRows), 18);
  EXPECT_EQ(Sheet.GetString(299 % 7, 299 * 3495), "v299");
}

}  // namespace
