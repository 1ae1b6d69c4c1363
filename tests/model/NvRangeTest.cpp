/*
 * Checks TNvRange, which presents a rectangle of a section as a single formatting holder. Reading
 * takes the values of the top-left cell, or of the base style where no cell exists, and creates
 * nothing. Writing compares the new value with the one last read and carries only the changed
 * attribute to the cells, creating absent ones on the way; clearing hints and the colour and
 * border settings work without new cells. A merged area counts as one cell throughout. The fixture
 * pairs a sheet of string cells with a user that logs notifications, so tests can check both the
 * stored cells and the messages sent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "model/ModelTestSupport.h"
#include "model/NvManager.h"
#include "model/NvRange.h"
#include "model/NvStyle.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"

using namespace nv;
using namespace nv::test;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Turning the attributes into text makes a failed comparison name the attribute that differs.
std::string Describe(const TFont& F) {
  return F.GetName() + " h" + std::to_string(F.GetHeight()) + " c" + std::to_string(F.GetColor()) + " cs" +
         std::to_string(F.GetCharset()) + " s" + std::to_string(F.GetStyle().Bits()) + " p" +
         std::to_string(F.GetPitch());
}

std::string Describe(const TNvLayout& L) {
  return "h" + std::to_string(L.HorzAlign) + " v" + std::to_string(L.VertAlign) + " i" + std::to_string(L.Indent) +
         " w" + std::to_string(L.WrapMode);
}

class RangeTest : public ::testing::Test {
 protected:
  // Declared before the sheet so that it is destroyed after it; the sheet holds a pointer to this
  // user.
  TRecordingUser User;
  TNvSheet Sheet;
  TNvSection* S = nullptr;
  void SetUp() override {
    UseStringCells(Sheet);
    Sheet.AddUser(&User);
    S = Sheet.GetSection(sClient);
  }
  // GetCell creates the cell if it is absent, so Put without a value still leaves an empty cell
  // behind.
  TNvCell* Put(int X, int Y, const std::string& Value = "") {
    TNvCell* Cell = S->GetCell(Point(X, Y));
    if (!Value.empty()) Cell->SetString(Value);
    return Cell;
  }
  // Looks straight into the row storage and creates nothing. A position covered by a merged area
  // gives null here, while GetPeekCell would give the cell of the area.
  TNvCell* Stored(int X, int Y) const {
    TNvRow* Row = S->GetRowObject(Y);
    return Row ? Row->GetCell(X) : nullptr;
  }
  // Right and Bottom are exclusive, as in the ranges: Rect(1, 1, 3, 3) covers four positions.
  int CellCount(const TRect& R) const {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += Stored(X, Y) != nullptr;
    return N;
  }
};

TEST_F(RangeTest, ReadingGivesTheTopLeftCellOrTheBaseStyleAndTouchesNoCell) {
  TNvCell* A = Put(1, 1, "a");
  A->GetFont()->SetStyle({fsBold});
  A->SetHorzAlign(haRight);
  A->SetProtect(true);
  Put(2, 2, "b");
  // Creating the cells may have logged messages; from here on only reads follow, and they must log
  // nothing.
  User.Log.clear();
  TNvRange R(S, Rect(1, 1, 3, 3));
  EXPECT_EQ(R.GetString(), "a");
  EXPECT_TRUE(R.GetFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(R.GetHorzAlign(), haRight);
  EXPECT_TRUE(R.GetProtect());
  EXPECT_EQ(R.GetCellClass(), TTestStringCell::ClassType());
  EXPECT_EQ(R.GetSavedFont(), *R.GetFont());
  EXPECT_EQ(R.GetSavedLayout(), R.GetLayout());
  EXPECT_EQ(R.GetSavedControl(), R.GetControl());
  // Still the two cells made above, so reading did not fill the other two positions.
  EXPECT_EQ(CellCount(Rect(1, 1, 3, 3)), 2);
  EXPECT_TRUE(User.Log.empty());

  Sheet.GetBaseClientStyle()->SetHorzAlign(haCenter);
  // No cell exists in the new bounds, so the values now come from the base style.
  R.SetBounds(Rect(4, 4, 6, 6));
  EXPECT_EQ(R.GetHorzAlign(), haCenter);
  EXPECT_FALSE(R.GetProtect());
  EXPECT_TRUE(R.GetValue().IsEmpty());
  EXPECT_FALSE(R.GetFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(CellCount(Rect(4, 4, 6, 6)), 0);

  // A title section: the title cell at the range's position.
  Sheet.SetString(2, -1, "title");
  // Title sections count from 0 on their own: the sheet's cell (2, -1) is (2, 0) in sCols.
  TNvRange Title(Sheet.GetSection(sCols), Rect(2, 0, 4, 1));
  EXPECT_EQ(Title.GetString(), "title");
}

TEST_F(RangeTest, FontColorReachesEveryCellAndKeepsEachCellsStyle) {
  Put(0, 0)->GetFont()->SetStyle({fsBold});
  Put(1, 1)->GetFont()->SetStyle({fsItalic});
  TNvRange R(S, Rect(0, 0, 3, 3));
  // The range's font starts as a copy of the top-left one and is therefore bold. Only the colour
  // differs after this call, so bold must not spread to the other eight cells.
  R.GetFont()->SetColor(clRed);
  S->CheckConsistency();
  TFont Base = *Sheet.GetBaseClientStyle()->GetFont();
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 3; ++X) {
      SCOPED_TRACE("cell " + std::to_string(X) + "," + std::to_string(Y));
      TNvCell* Cell = Stored(X, Y);
      ASSERT_NE(Cell, nullptr);
      TFont Expected = Base;
      Expected.SetColor(clRed);
      if (X == 0 && Y == 0) Expected.SetStyle({fsBold});
      if (X == 1 && Y == 1) Expected.SetStyle({fsItalic});
      EXPECT_EQ(Describe(*Cell->GetFont()), Describe(Expected));
      EXPECT_TRUE(Cell->GetProps().Contains(prFont));
    }
}

// Each cell starts with its own font; the range changes one attribute, and each cell must come out as its
// own font with that one attribute changed.
TEST_F(RangeTest, AFontAttributeChangeWritesOnlyThatAttribute) {
  // Change is applied both to the range's font and to a copy of each cell's earlier font, so the
  // expected result follows from the case itself.
  struct Case {
    const char* Name;
    std::function<void(TFont&)> Change;
  };
  // Style flags have to travel one by one: "italic on" must leave bold at (0, 0) and underline at
  // (1, 0). The last case keeps the point size, since at 96 dots per inch 14 * 72 / 96 = 10.5 and
  // 15 * 72 / 96 = 11.25 both round to 11. A comparison by size would miss that change, so the
  // height itself has to be compared.
  const Case Cases[] = {
      {"bold off", [](TFont& F) { F.SetStyle(F.GetStyle() - fsBold); }},
      {"italic on", [](TFont& F) { F.SetStyle(F.GetStyle() + fsItalic); }},
      {"underline on", [](TFont& F) { F.SetStyle(F.GetStyle() + fsUnderline); }},
      {"strike-out on", [](TFont& F) { F.SetStyle(F.GetStyle() + fsStrikeOut); }},
      {"name", [](TFont& F) { F.SetName("Liberation Serif"); }},
      {"color", [](TFont& F) { F.SetColor(clRed); }},
      {"charset", [](TFont& F) { F.SetCharset(77); }},
      {"size", [](TFont& F) { F.SetSize(20); }},
      {"height of the same point size", [](TFont& F) { F.SetHeight(-15); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh sheet for each case, so that one change does not become the starting point of the
    // next.
    TNvSheet Local;
    UseStringCells(Local);
    TNvSection* L = Local.GetSection(sClient);
    auto Font = [L](int X, int Y) { return L->GetCell(Point(X, Y))->GetFont(); };
    Font(0, 0)->SetStyle({fsBold});
    Font(0, 0)->SetName("Courier New");
    Font(0, 0)->SetHeight(-14);  // 11 points, like -15
    Font(0, 0)->SetColor(clBlue);
    Font(0, 0)->SetCharset(0);
    Font(1, 0)->SetStyle({fsItalic, fsUnderline});
    Font(1, 0)->SetName("Times");
    Font(1, 0)->SetHeight(-13);
    Font(1, 0)->SetColor(clGreen);
    Font(1, 0)->SetPitch(fpFixed);
    Font(0, 1)->SetStyle({fsStrikeOut});
    // Copies, taken before the change. The fourth stands for (1, 1), which has no cell yet and so
    // should start from the base style's font.
    TFont Before[4] = {*Font(0, 0), *Font(1, 0), *Font(0, 1), *Local.GetBaseClientStyle()->GetFont()};
    ASSERT_EQ(L->GetPeekCell(Point(1, 1)), nullptr);

    TNvRange R(L, Rect(0, 0, 2, 2));
    C.Change(*R.GetFont());
    L->CheckConsistency();
    const TPoint At[4] = {Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1)};
    for (int i = 0; i < 4; ++i) {
      TNvCell* Cell = L->GetPeekCell(At[i]);
      ASSERT_NE(Cell, nullptr);
      TFont Expected = Before[i];
      C.Change(Expected);
      EXPECT_EQ(Describe(*Cell->GetFont()), Describe(Expected)) << "cell " << i;
    }
    // After the write the saved font must have caught up, because the next change is measured
    // against it.
    EXPECT_EQ(R.GetSavedFont(), *R.GetFont());
  }
}

// A range is itself a TNvPersistent, so the ordinary setters are called on it. With the indent
// case, (1, 0) goes from 9 to 20 and keeps haCenter, vaCenter and wmWrapWords.
TEST_F(RangeTest, ALayoutFieldChangeWritesOnlyThatField) {
  struct Case {
    const char* Name;
    std::function<void(TNvPersistent&)> Change;
    std::function<void(TNvLayout&)> Expect;
  };
  const Case Cases[] = {
      {"horizontal", [](TNvPersistent& H) { H.SetHorzAlign(haLeft); }, [](TNvLayout& L) { L.HorzAlign = haLeft; }},
      {"vertical", [](TNvPersistent& H) { H.SetVertAlign(vaTop); }, [](TNvLayout& L) { L.VertAlign = vaTop; }},
      {"indent", [](TNvPersistent& H) { H.SetIndent(20); }, [](TNvLayout& L) { L.Indent = 20; }},
      {"wrap", [](TNvPersistent& H) { H.SetWrap(wmClip); }, [](TNvLayout& L) { L.WrapMode = wmClip; }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TNvSheet Local;
    UseStringCells(Local);
    TNvSection* L = Local.GetSection(sClient);
    // The four values differ from those set by the cases, so each case is a real change for the
    // top-left cell.
    L->GetCell(Point(0, 0))->SetLayout({haRight, vaBottom, 5, wmEllipsis});
    L->GetCell(Point(1, 0))->SetLayout({haCenter, vaCenter, 9, wmWrapWords});
    L->GetCell(Point(0, 1));
    // The last two positions have no layout of their own, the one being a bare cell and the other
    // having no cell, so both start from the default layout.
    TNvLayout Before[4] = {L->GetPeekCell(Point(0, 0))->GetLayout(), L->GetPeekCell(Point(1, 0))->GetLayout(),
                           TNvLayout{}, TNvLayout{}};
    TNvRange R(L, Rect(0, 0, 2, 2));
    C.Change(R);
    L->CheckConsistency();
    const TPoint At[4] = {Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1)};
    for (int i = 0; i < 4; ++i) {
      TNvCell* Cell = L->GetPeekCell(At[i]);
      ASSERT_NE(Cell, nullptr);
      TNvLayout Expected = Before[i];
      C.Expect(Expected);
      EXPECT_EQ(Describe(Cell->GetLayout()), Describe(Expected)) << "cell " << i;
    }
    EXPECT_EQ(R.GetSavedLayout(), R.GetLayout());
  }
}

// The top-left cell is already haRight, so no attribute counts as changed and (1, 0) stays at
// haLeft. The walk still creates the two absent cells, and these must not come to own a layout
// group.
TEST_F(RangeTest, AnUnchangedAlignmentStillWalksTheCellsAndChangesNone) {
  Put(0, 0)->SetLayout({haRight, vaCenter, 3, wmClip});
  Put(1, 0)->SetIndent(7);
  TNvRange R(S, Rect(0, 0, 2, 2));
  R.SetHorzAlign(haRight);
  S->CheckConsistency();
  EXPECT_EQ(CellCount(Rect(0, 0, 2, 2)), 4);
  EXPECT_EQ(Describe(Stored(0, 0)->GetLayout()), Describe({haRight, vaCenter, 3, wmClip}));
  EXPECT_EQ(Stored(1, 0)->GetIndent(), 7);
  EXPECT_EQ(Stored(1, 0)->GetHorzAlign(), haLeft);
  EXPECT_FALSE(Stored(0, 1)->GetProps().Contains(prLayout));
  EXPECT_FALSE(Stored(1, 1)->GetProps().Contains(prLayout));
}

// An absent cell has no hint to clear, so the count stays at 2. Protection must hold for each
// position, so setting it raises the count to 3 * 2 = 6. The cell at column 3 lies just outside,
// as Right is exclusive.
TEST_F(RangeTest, HintsAreClearedWithoutMakingCellsButOtherGroupsMakeEveryCell) {
  Put(0, 0)->SetHint("first");
  Put(2, 1)->SetHint("second");
  TNvCell* Outside = Put(3, 0);
  Outside->SetHint("outside");
  TNvRange R(S, Rect(0, 0, 3, 2));
  R.ClearHints();
  EXPECT_EQ(CellCount(Rect(0, 0, 3, 2)), 2);
  EXPECT_EQ(Stored(0, 0)->GetHint(), "");
  EXPECT_EQ(Stored(2, 1)->GetHint(), "");
  EXPECT_EQ(Outside->GetHint(), "outside");
  EXPECT_EQ(S->GetHintCount(), 1);

  R.SetProtect(true);
  S->CheckConsistency();
  EXPECT_EQ(CellCount(Rect(0, 0, 3, 2)), 6);
  R.SetVisible(false);
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X) {
      EXPECT_TRUE(Stored(X, Y)->GetProtect()) << X << "," << Y;
      EXPECT_FALSE(Stored(X, Y)->GetVisible()) << X << "," << Y;
    }
  EXPECT_FALSE(Outside->GetProtect());
}

// The merged area covers four positions but stores one cell, so 16 - 3 = 13 cells remain. A peek
// at the covered position (2, 2) leads to the cell of the area and finds the value there.
TEST_F(RangeTest, AValueFillsTheRangeAndAMergedAreaOnce) {
  Put(0, 0, "old");
  Put(3, 3, "corner");
  S->MergeArea(Rect(1, 1, 3, 3));
  TNvRange R(S, Rect(0, 0, 4, 4));
  R.SetString("v");
  S->CheckConsistency();
  EXPECT_EQ(R.GetString(), "v");
  EXPECT_EQ(CellCount(Rect(0, 0, 4, 4)), 16 - 3);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) {
      if (TNvCell* Cell = Stored(X, Y)) {
        EXPECT_EQ(Cell->GetString(), "v") << X << "," << Y;
      }
    }
  EXPECT_EQ(Stored(2, 2), nullptr);
  EXPECT_EQ(S->GetPeekCell(Point(2, 2))->GetString(), "v");
}

TEST_F(RangeTest, FormatAndEditorChangesReachOnlyTheirOwnField) {
  static const TNvClassInfo Edit1{"TRangeTestEdit1"};
  static const TNvClassInfo Edit2{"TRangeTestEdit2"};
  NvManager()->RegisterClasses({TTestStringCell::ClassType()}, {&Edit1, &Edit2});
  // Unregisters in a destructor, so the shared manager is restored even if the test is left early.
  struct Unregister {
    ~Unregister() { NvManager()->UnregisterCellClasses({TTestStringCell::ClassType()}); }
  } Cleanup;
  TNvCell* A = Put(0, 0);
  A->SetFormat("a");
  A->SetCellEditor(1);
  TNvCell* B = Put(1, 0);
  B->SetFormat("b");
  TNvRange R(S, Rect(0, 0, 2, 1));
  R.SetFormat("x");
  EXPECT_EQ(A->GetFormat(), "x");
  EXPECT_EQ(B->GetFormat(), "x");
  // Editor and format sit in the same control group, but only the changed field may be written:
  // the editor of A stays 1 and that of B stays 0.
  EXPECT_EQ(A->GetCellEditor(), 1);
  EXPECT_EQ(B->GetCellEditor(), 0);
  // A has editor 1, so 0 is a change for the range; without this step the following call with 1
  // would equal the top-left value and not reach B.
  R.SetCellEditor(0);
  EXPECT_EQ(A->GetCellEditor(), 0);
  R.SetCellEditor(1);
  EXPECT_EQ(B->GetCellEditor(), 1);
  EXPECT_EQ(A->GetFormat(), "x");
  EXPECT_EQ(B->GetFormat(), "x");
  EXPECT_EQ(R.GetSavedControl(), R.GetControl());
  S->CheckConsistency();
}

// A cell that already has the wanted class keeps its identity, as the comparison with Plain shows;
// First is of another class and gets replaced. The five points listed are the eight positions less
// the three that the merged area covers, and the new cell of the area must be marked as united
// again.
TEST_F(RangeTest, AClassChangeReplacesOnlyCellsOfAnotherClass) {
  TNvCell* First = Put(0, 0, "a");
  TNvCell* Plain = S->GetClassCell(Point(1, 0), TNvCell::ClassType());
  S->MergeArea(Rect(2, 0, 4, 2));
  TNvRange R(S, Rect(0, 0, 4, 2));
  R.SetCellClass(TNvCell::ClassType());
  S->CheckConsistency();
  EXPECT_EQ(R.GetCellClass(), TNvCell::ClassType());
  EXPECT_NE(Stored(0, 0), First);
  EXPECT_EQ(Stored(1, 0), Plain);
  for (TPoint P : {Point(0, 0), Point(1, 0), Point(2, 0), Point(0, 1), Point(1, 1)}) {
    ASSERT_NE(Stored(P.X, P.Y), nullptr) << P.X << "," << P.Y;
    EXPECT_EQ(Stored(P.X, P.Y)->GetCellClass(), TNvCell::ClassType()) << P.X << "," << P.Y;
  }
  EXPECT_EQ(CellCount(Rect(2, 0, 4, 2)), 1);
  EXPECT_TRUE(Stored(2, 0)->GetState().Contains(csUnited));
}

TEST_F(RangeTest, MergeAndMergeLines) {
  TNvRange One(S, Rect(1, 1, 2, 2));
  User.Log.clear();
  // A single position has nothing to merge, so the call reports false and sends no message.
  EXPECT_FALSE(One.Merge());
  EXPECT_TRUE(User.Log.empty());

  Put(0, 0, "a");
  Put(2, 1, "b");
  TNvRange Block(S, Rect(0, 0, 3, 2));
  EXPECT_TRUE(Block.Merge());
  S->CheckConsistency();
  ASSERT_EQ(S->GetUnions().size(), 1u);
  EXPECT_EQ(S->GetUnions()[0]->GetBounds(), Rect(0, 0, 3, 2));
  // Only one cell survives in a merged area, so the one holding "b" is gone.
  EXPECT_EQ(Stored(2, 1), nullptr);
  User.Log.clear();
  EXPECT_FALSE(Block.Merge());  // exactly one merged area already
  EXPECT_TRUE(User.Log.empty());

  // Splits the area into one area for each row, replacing the single one.
  EXPECT_TRUE(Block.MergeLines());
  S->CheckConsistency();
  ASSERT_EQ(S->GetUnions().size(), 2u);
  EXPECT_EQ(S->GetUnions()[0]->GetBounds(), Rect(0, 0, 3, 1));
  EXPECT_EQ(S->GetUnions()[1]->GetBounds(), Rect(0, 1, 3, 2));

  TNvRange Column(S, Rect(5, 0, 6, 3));
  // Each row of this range is one cell wide and yields no area, yet the call returns true; the two
  // areas above remain the only ones.
  EXPECT_TRUE(Column.MergeLines());
  S->CheckConsistency();
  EXPECT_EQ(S->GetUnions().size(), 2u);
}

// Colours and borders belong to the section and not to the cells, so they outlive them. The merged
// area stays too, but without a cell. A cell next to the range must keep its identity.
TEST_F(RangeTest, ClearDestroysTheCellsButKeepsAreasAndColors) {
  Put(0, 0, "a");
  Put(1, 2, "b");
  TNvCell* Outside = Put(3, 0, "c");
  S->MergeArea(Rect(0, 0, 2, 2));
  TNvRange R(S, Rect(0, 0, 3, 3));
  R.SetColor(clYellow);
  R.SetBorder(sLeft, NvSideBorder(clBlue, slDouble));
  EXPECT_TRUE(R.Clear());
  S->CheckConsistency();
  EXPECT_EQ(CellCount(Rect(0, 0, 3, 3)), 0);
  ASSERT_EQ(S->GetUnions().size(), 1u);
  EXPECT_EQ(S->GetUnions()[0]->GetCell(), nullptr);
  EXPECT_EQ(S->GetColor(Point(2, 2)), clYellow);
  EXPECT_EQ(R.GetBorder(sLeft), NvSideBorder(clBlue, slDouble));
  EXPECT_EQ(Stored(3, 0), Outside);
}

// While csAssign is set, changes to the range are ignored, including one made through its font
// object. No cell may appear, no message may go out and the sheet must not count as modified.
TEST_F(RangeTest, NothingChangesWhileAssigning) {
  TNvRange R(S, Rect(0, 0, 2, 2));
  User.Log.clear();
  Sheet.SetModified(false);
  R.SaveState(csAssign);
  R.SetString("v");
  R.SetProtect(true);
  R.SetHorzAlign(haCenter);
  R.GetFont()->SetStyle({fsBold});
  R.SetCellClass(TNvCell::ClassType());
  R.SetColor(clRed);
  R.ClearHints();
  R.RestoreState(csAssign, false);
  EXPECT_EQ(CellCount(Rect(0, 0, 2, 2)), 0);
  EXPECT_EQ(S->GetColor(Point(0, 0)), S->GetDefaultColor());
  EXPECT_TRUE(User.Log.empty());
  EXPECT_FALSE(Sheet.GetModified());
}

TEST_F(RangeTest, AChangeRepaintsTheRangeOnceRatherThanEachCell) {
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X) Put(X, Y)->ExcludeState(csInvalidate);  // as if painted
  TNvRange R(S, Rect(0, 0, 3, 2));
  User.Log.clear();
  R.SetProtect(true);
  // Comparing the whole log, not just a count, rules out extra messages from single cells.
  EXPECT_EQ(User.Log, std::vector<std::string>{"InvalidateArea 3 0,0,3,2 0"});
  R.GetFont()->SetStyle({fsItalic});
  EXPECT_EQ(User.CountOf("InvalidateArea"), 2);
  EXPECT_TRUE(Stored(2, 1)->GetFont()->GetStyle().Contains(fsItalic));
  EXPECT_TRUE(Sheet.GetModified());
}

// Three of the four positions start without a cell. Basing the range on a style must create them,
// since a style link is stored in the cell.
TEST_F(RangeTest, BasingARangeOnAStyleBasesEveryCell) {
  TNvProStyle Style(nullptr);
  Style.SetHorzAlign(haRight);
  Put(0, 0, "a");
  TNvRange R(S, Rect(0, 0, 2, 2));
  R.SetBasedOn(&Style);
  EXPECT_EQ(R.GetBasedOn(), &Style);
  ASSERT_EQ(CellCount(Rect(0, 0, 2, 2)), 4);
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 2; ++X) {
      EXPECT_EQ(Stored(X, Y)->GetBasedOn(), &Style) << X << "," << Y;
      EXPECT_EQ(Stored(X, Y)->GetHorzAlign(), haRight) << X << "," << Y;
    }
  R.SetBasedOn(nullptr);
  EXPECT_EQ(Stored(1, 1)->GetBasedOn(), nullptr);
  EXPECT_EQ(Stored(1, 1)->GetHorzAlign(), haLeft);
}

// The check against the sheet's styler has to come before the walk; a refusal halfway would leave
// some cells changed. The two rectangles together cover the three positions other than the
// top-left one, and none of them may have gained a cell.
TEST_F(RangeTest, AStyleOfAnotherStylerIsRefusedBeforeTheCellsAreWalked) {
  TNvStyler Mine, Other;
  Sheet.SetStyler(&Mine);
  TNvStyle* Foreign = Other.Add("foreign");
  TNvRange R(S, Rect(0, 0, 2, 2));
  EXPECT_THAT([&] { R.SetBasedOn(Foreign); },
              ThrowsMessage<ENvGridError>(StrEq("Cannot use Style from disconnected Styler!")));
  EXPECT_EQ(R.GetBasedOn(), nullptr);
  EXPECT_EQ(CellCount(Rect(1, 0, 2, 2)) + CellCount(Rect(0, 1, 1, 2)), 0);

  TNvStyle* Own = Mine.Add("own");
  R.SetBasedOn(Own);
  EXPECT_EQ(Stored(1, 1)->GetBasedOn(), Own);
  // Mine is a local and is destroyed before the fixture's sheet, so the sheet lets go of it here.
  Sheet.SetStyler(nullptr);
}

// The source has no style, so the cells must end without one. The link goes first and the
// formatting follows, so that haCenter is the final word over the haRight the style had given. A
// cell as source leaves the bounds of the range alone.
TEST_F(RangeTest, AssigningACellDropsTheStyleBeforeCopyingTheFormatting) {
  TNvProStyle Style(nullptr);
  Style.SetHorzAlign(haRight);
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 2; ++X) Put(X, Y)->SetBasedOn(&Style);
  TNvCell* Source = Put(5, 5, "s");
  Source->SetHorzAlign(haCenter);
  Source->SetProtect(true);
  TNvRange R(S, Rect(0, 0, 2, 2));
  R.Assign(Source);
  S->CheckConsistency();
  EXPECT_EQ(R.GetBounds(), Rect(0, 0, 2, 2));
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 2; ++X) {
      SCOPED_TRACE(std::to_string(X) + "," + std::to_string(Y));
      TNvCell* Cell = Stored(X, Y);
      EXPECT_EQ(Cell->GetBasedOn(), nullptr);
      EXPECT_EQ(Cell->GetHorzAlign(), haCenter);
      EXPECT_TRUE(Cell->GetProtect());
      EXPECT_EQ(Cell->GetString(), "s");
    }
}

// The bounds come over before any content, so the values are written at the new place: (5, 4) is
// created with "src", while the old position (0, 0) gets no cell.
TEST_F(RangeTest, AssigningARangeTakesItsBoundsFirst) {
  Put(4, 4, "src")->SetVertAlign(vaCenter);
  TNvRange Source(S, Rect(4, 4, 6, 5));
  TNvRange Target(S, Rect(0, 0, 1, 1));
  Target.Assign(&Source);
  S->CheckConsistency();
  EXPECT_EQ(Target.GetBounds(), Rect(4, 4, 6, 5));
  EXPECT_EQ(Target.GetVertAlign(), vaCenter);
  EXPECT_EQ(Target.GetString(), "src");
  ASSERT_NE(Stored(5, 4), nullptr);
  EXPECT_EQ(Stored(5, 4)->GetString(), "src");
  EXPECT_EQ(CellCount(Rect(0, 0, 1, 1)), 0);
}

// Bold was already set at the old position. If the range still compared with that font, adding
// bold would look like no change and Plain would be skipped, so moving has to read the saved
// values afresh.
TEST_F(RangeTest, AMovedRangeComparesAgainstItsNewTopLeftCell) {
  Put(0, 0)->GetFont()->SetStyle({fsBold});
  TNvCell* Plain = Put(1, 0);
  TNvRange R(S, Rect(0, 0, 1, 1));
  R.SetBounds(Rect(1, 0, 2, 1));
  R.GetFont()->SetStyle(R.GetFont()->GetStyle() + fsBold);
  EXPECT_TRUE(Plain->GetFont()->GetStyle().Contains(fsBold));
}

// Without a section the setters do nothing and the merging and clearing calls return false. The
// same object becomes usable once it gets a section and bounds, and the earlier values must not
// show up then.
TEST_F(RangeTest, ARangeWithoutASectionTouchesNothing) {
  TNvRange R;
  R.SetString("v");
  R.SetProtect(true);
  R.SetColor(clRed);
  R.SetCellClass(TNvCell::ClassType());
  EXPECT_TRUE(R.GetValue().IsEmpty());
  EXPECT_FALSE(R.Merge());
  EXPECT_FALSE(R.MergeLines());
  EXPECT_FALSE(R.Clear());
  EXPECT_EQ(R.GetNamePath(), "");
  R.SetSection(S);
  R.SetBounds(Rect(0, 0, 2, 1));
  R.SetString("now");
  EXPECT_EQ(Stored(1, 0)->GetString(), "now");
}

}  // namespace
