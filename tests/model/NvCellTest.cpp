/*
 * Exercises cells through a real sheet: values and their conversion, inherited and own formatting,
 * merged areas, hints, streaming, and creation and destruction. The fixture connects a recording
 * user to the sheet, so a test changes a cell and then checks both the cell's state and the
 * notifications that reached the user. GetCell creates a missing cell while GetPeekCell only
 * looks, and the tests rely on that difference. Cell classes and base style values have to be set
 * before the first GetCell where a test wants a new cell to pick them up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/ModelTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Streams.h"

using namespace nv;
using namespace nv::test;
using testing::AllOf;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

class CellTest : public ::testing::Test {
 protected:
  // Declared before Sheet so that it is destroyed after it; the sheet keeps a pointer to this
  // user.
  TRecordingUser User;
  TNvSheet Sheet;
  TNvSection* Client = nullptr;
  void SetUp() override {
    UseStringCells(Sheet);
    Sheet.AddUser(&User);
    Client = Sheet.GetSection(sClient);
  }
  // Returns a cell, made if missing, as it stands just after a paint. With csInvalidate still set,
  // further changes would not ask for a repaint, and the emptied log lets counts start from zero.
  TNvCell* Painted(int Col, int Row) {
    TNvCell* Cell = Sheet.GetCell(Col, Row);
    Cell->ExcludeState(csInvalidate);  // what painting does
    User.Log.clear();
    return Cell;
  }
};

TEST_F(CellTest, TheBaseCellHasNoValueAndConvertsTheEmptyVariant) {
  // Replaces the string class chosen by the fixture; it must come before GetCell, which makes the
  // cell.
  Sheet.GetBaseClientStyle()->SetCellClass(TNvCell::ClassType());
  TNvCell* Cell = Sheet.GetCell(0, 0);
  EXPECT_EQ(Cell->GetCellClass(), TNvCell::ClassType());
  Cell->SetString("lost");  // the base class stores no value
  EXPECT_TRUE(Cell->GetValue().IsEmpty());
  EXPECT_EQ(Cell->GetInteger(), 0);
  EXPECT_EQ(Cell->GetDouble(), 0.0);
  EXPECT_EQ(Cell->GetString(), "");
  EXPECT_FALSE(Cell->GetBoolean());
  EXPECT_EQ(Cell->GetCurrency(), TCurrency());
  EXPECT_TRUE(Cell->GetState().Contains(csReformat));
  // The setter still marks the value as the cell's own, although nothing was stored.
  EXPECT_TRUE(Cell->GetProps().Contains(prValue));
}

TEST_F(CellTest, TypedGettersConvertThroughTheVariantAndNameBothTypesWhenTheyCannot) {
  Sheet.SetString(0, 0, "42");
  EXPECT_EQ(Sheet.GetInteger(0, 0), 42);
  EXPECT_DOUBLE_EQ(Sheet.GetFloat(0, 0), 42.0);
  Sheet.SetInteger(1, 0, 7);  // stored as its string by the test class
  EXPECT_EQ(Sheet.GetString(1, 0), "7");
  Sheet.SetString(2, 0, "abc");
  // The message has to name the type found as well as the type wanted.
  EXPECT_THAT([&] { Sheet.GetInteger(2, 0); },
              ThrowsMessage<EVariantError>(AllOf(HasSubstr("String"), HasSubstr("Integer"))));
}

TEST_F(CellTest, DisplayTextIsRebuiltOnReformat) {
  TNvCell* Cell = Sheet.GetCell(0, 0);
  Cell->SetString("shown");
  // Setting the value only marks the cell with csReformat; the display text stays as it was until
  // Reformat runs.
  EXPECT_EQ(Cell->GetDisplayText(), "");
  Cell->Reformat();
  EXPECT_EQ(Cell->GetDisplayText(), "shown");
  EXPECT_FALSE(Cell->GetState().Contains(csReformat));
  Cell->SetFormat("f");
  EXPECT_TRUE(Cell->GetState().Contains(csReformat));
}

TEST_F(CellTest, AStyleOfADisconnectedStylerIsRefused) {
  struct TNamed : TNvProStyle {
    TNvStyler* FStyler;
    TNamed(TNvStyler* Styler) : TNvProStyle(nullptr), FStyler(Styler) {}
    bool IsNamedStyle() const override { return true; }
    TNvStyler* GetStyler() const override { return FStyler; }
  };
  int Elsewhere = 0;  // stands for a styler this sheet is not linked to; only its address is compared
  TNamed Foreign(reinterpret_cast<TNvStyler*>(&Elsewhere));
  TNamed Own(nullptr);  // the sheet has no styler either
  TNvCell* Cell = Sheet.GetCell(0, 0);
  // Accepted because the style's styler and the sheet's styler are both null, hence equal.
  Cell->SetBasedOn(&Own);
  EXPECT_THAT([&] { Cell->SetBasedOn(&Foreign); },
              ThrowsMessage<ENvGridError>(StrEq("Cannot use Style from disconnected Styler!")));
  // The refusal comes before anything is replaced, so the earlier style is still in place.
  EXPECT_EQ(Cell->GetBasedOn(), &Own);
  // Own is a local and the cell outlives it, so the cell must let go of the style before the test
  // returns.
  Cell->SetBasedOn(nullptr);
}

// A new cell skips only the copies that would change nothing, so every value that differs from a fresh
// cell's must still arrive, inherited rather than own.
TEST_F(CellTest, ANewCellTakesControlLayoutProtectionAndVisibilityFromItsChain) {
  auto* Base = Sheet.GetBaseClientStyle();
  Base->SetFormat("@@");
  Base->SetVertAlign(vaBottom);
  Base->SetProtect(true);
  Base->SetVisible(false);
  TNvCell* Cell = Sheet.GetCell(2, 2);
  EXPECT_EQ(Cell->GetFormat(), "@@");
  EXPECT_EQ(Cell->GetVertAlign(), vaBottom);
  EXPECT_TRUE(Cell->GetProtect());
  EXPECT_FALSE(Cell->GetVisible());
  // No own properties: the values checked above come from the base style.
  EXPECT_EQ(Cell->GetProps(), TNvProps());
}

TEST_F(CellTest, LosingTheStyleDropsOwnFormattingButKeepsValueAndHint) {
  Sheet.GetBaseClientStyle()->SetHorzAlign(haCenter);
  TNvCell* Cell = Sheet.GetCell(0, 0);
  Cell->SetString("v");
  Cell->SetHint("h");
  Cell->SetHorzAlign(haRight);
  Cell->GetFont()->SetSize(20);
  // Own alignment and font go, and the cell shows the base client style again: haRight falls back
  // to haCenter. The value and the hint are content rather than formatting and stay.
  Cell->SetBasedOn(nullptr);
  EXPECT_EQ(Cell->GetProps(), (TNvProps{prValue, prHint}));
  EXPECT_EQ(Cell->GetHorzAlign(), haCenter);
  EXPECT_TRUE(*Cell->GetFont() == *Sheet.GetBaseClientStyle()->GetFont());
  EXPECT_EQ(Cell->GetString(), "v");
  EXPECT_EQ(Cell->GetHint(), "h");
}

TEST_F(CellTest, EditorClosesOnFontChangeButNotOnColorChange) {
  TNvCell* Cell = Painted(1, 1);
  // Set by hand to act as an open editor; no real editor is involved.
  Cell->IncludeState(csEditing);
  Cell->SetColor(clYellow);
  Cell->SetBorder(sLeft, NvSideBorder(clRed, slSingle));
  EXPECT_EQ(User.CountOf("CloseEditor"), 0);
  EXPECT_FALSE(Cell->GetState().Contains(csInvalidate));  // the section repainted the area instead
  // An entry reads sector, rectangle, mode: sector 3, the single cell 1,1 to 2,2, mode 0.
  EXPECT_EQ(User.CountOf("InvalidateArea 3 1,1,2,2 0"), 2);  // the background write and the holder
  EXPECT_EQ(User.CountOf("InvalidateArea 3 1,1,2,2 1"), 1);  // the border: its frame
  EXPECT_EQ(User.CountOf("AreaColorChanged 3 1,1,2,2"), 1);
  Cell->GetFont()->SetStyle({fsBold});
  EXPECT_EQ(User.CountOf("CloseEditor"), 1);
  Cell->SetProtect(true);
  // The count stays at 1, so a protection change leaves the editor open too.
  EXPECT_EQ(User.CountOf("CloseEditor"), 1);
  // Destroying a cell in this state asks to close its editor, so the flag is taken back before
  // teardown.
  Cell->ExcludeState(csEditing);
}

TEST_F(CellTest, ColorsAndBordersMarkTheSheetModified) {
  TNvCell* Cell = Sheet.GetCell(1, 1);
  Sheet.SetModified(false);
  Cell->SetColor(clYellow);
  EXPECT_TRUE(Sheet.GetModified());
  // Reset between the two changes, so each check answers for one setter alone.
  Sheet.SetModified(false);
  Cell->SetBorder(sTop, NvSideBorder(clRed, slSingle));
  EXPECT_TRUE(Sheet.GetModified());
}

TEST_F(CellTest, TwoChangesBeforeThePaintAskForOneRepaint) {
  TNvCell* Cell = Painted(2, 3);
  Cell->SetString("a");
  Cell->SetHorzAlign(haCenter);
  // The first change sets csInvalidate and the second finds it set, so one entry covers both.
  // Comparing the whole log also rules out other notifications.
  EXPECT_EQ(User.Log, (std::vector<std::string>{"InvalidateArea 3 2,3,3,4 0"}));
  // Stands for the paint; the next change has to ask again, which brings the count to 2.
  Cell->ExcludeState(csInvalidate);
  Cell->SetString("b");
  EXPECT_EQ(User.CountOf("InvalidateArea"), 2);
}

TEST_F(CellTest, HintsLiveInTheSectionWhilePropsSaysSo) {
  TNvCell* Cell = Sheet.GetCell(0, 0);
  Cell->SetHint("");
  // An empty hint on a cell that has none must not claim prHint.
  EXPECT_FALSE(Cell->GetProps().Contains(prHint));
  Cell->SetHint("a");
  EXPECT_EQ(Cell->GetHint(), "a");
  EXPECT_EQ(Client->GetHintCount(), 1);
  Cell->SetHint("");
  EXPECT_EQ(Cell->GetHint(), "");
  // Clearing a hint removes the section's entry instead of keeping an empty one.
  EXPECT_EQ(Client->GetHintCount(), 0);
  Cell->SetHint("b");
  Client->SetCell(Point(0, 0), nullptr);
  EXPECT_EQ(Client->GetHintCount(), 0);  // a destroyed cell leaves no entry behind
}

TEST_F(CellTest, NamePathsNameOneCellOrABlock) {
  EXPECT_EQ(Sheet.GetCell(2, 3)->GetNamePath(), "Cell [2, 3]");
  TTestRange Range(Client, Rect(1, 1, 4, 5));
  // The path names the last cell inside, not the bounds: right 4 and bottom 5 become 3 and 4.
  EXPECT_EQ(Range.GetNamePath(), "Cells [1, 1 : 3, 4]");
  // The range itself is untouched; its name changes because the section now has a merged area with
  // exactly these bounds.
  Client->MergeArea(Rect(1, 1, 4, 5));
  EXPECT_EQ(Range.GetNamePath(), "Cell [1, 1]");  // exactly one merged area is single
  EXPECT_TRUE(Range.GetSingle());
  EXPECT_TRUE(Range.GetMerged());
}

TEST_F(CellTest, WideningACellMergesAndDestroysTheCellsItCovers) {
  TNvCell* Cell = Sheet.GetCell(2, 5);
  Sheet.SetString(3, 5, "x");
  Sheet.SetString(4, 5, "y");
  // Width 3 from column 2 gives a right edge of 5, so the cells in columns 3 and 4 are swallowed.
  Cell->SetWidth(3);
  EXPECT_EQ(Cell->GetBounds(), Rect(2, 5, 5, 6));
  EXPECT_TRUE(Cell->GetState().Contains(csUnited));
  // A lookup in a covered position leads to the area's cell, while the row itself holds nothing
  // there, as the next two checks show.
  EXPECT_EQ(Sheet.GetPeekCell(3, 5), Cell);
  EXPECT_EQ(Client->GetRowObject(5)->GetCell(3), nullptr);
  EXPECT_EQ(Client->GetRowObject(5)->GetCell(4), nullptr);
  Client->CheckConsistency();
  Cell->SetHeight(2);
  EXPECT_EQ(Cell->GetBounds(), Rect(2, 5, 5, 7));
  // Shrinks the area in two steps, from 3 by 2 to 1 by 2 and then to 1 by 1. At a single cell the
  // merged area has to disappear, along with csUnited.
  Cell->SetWidth(1);
  Cell->SetHeight(1);
  EXPECT_EQ(Cell->GetBounds(), Rect(2, 5, 3, 6));
  EXPECT_FALSE(Cell->GetState().Contains(csUnited));
  EXPECT_TRUE(Client->GetUnions().empty());
  Client->CheckConsistency();
}

TEST_F(CellTest, ACellMadeInsideAnAreaBecomesItsTopLeftCell) {
  Client->MergeArea(Rect(1, 1, 3, 3));
  // Asked for at 2,2 inside the area, the cell lands at 1,1, and the area records it as its cell.
  TNvCell* Cell = TNvCell::Create<TNvCell>(Client, Point(2, 2));
  EXPECT_EQ(Cell->GetPosition(), Point(1, 1));
  EXPECT_TRUE(Cell->GetState().Contains(csUnited));
  EXPECT_EQ(Client->GetUnions()[0]->GetCell(), Cell);
  Client->CheckConsistency();
}

TEST_F(CellTest, DestroyingACellClosesItsEditorAndLeavesItsArea) {
  TNvCell* Cell = Sheet.GetCell(1, 1);
  Client->MergeArea(Rect(1, 1, 3, 2));
  Cell->IncludeState(csEditing);
  User.Log.clear();
  Client->SetCell(Point(2, 1), nullptr);  // redirected to the area's cell
  // The editor has to close first, before the cell is gone and the repaint is requested.
  EXPECT_EQ(User.Log.front(), "CloseEditor");
  // The repaint covers the whole merged area, not just the position that was passed.
  EXPECT_EQ(User.CountOf("InvalidateArea 3 1,1,3,2 0"), 1);
  EXPECT_EQ(Client->GetPeekCell(Point(1, 1)), nullptr);
  // The merged area outlives its cell and stays with a null cell.
  ASSERT_EQ(Client->GetUnions().size(), 1u);
  EXPECT_EQ(Client->GetUnions()[0]->GetCell(), nullptr);
  Client->CheckConsistency();
}

TEST_F(CellTest, CopyingACellKeepsItsFormattingValueAndHint) {
  TNvCell* Source = Sheet.GetCell(0, 0);
  Source->SetString("copy");
  Source->SetHorzAlign(haRight);
  Source->SetHint("tip");
  // Copies into a cell of its own at 3,3; the source stays where it is.
  Sheet.SetCell(3, 3, Source);
  TNvCell* Copy = Sheet.GetPeekCell(3, 3);
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->GetString(), "copy");
  EXPECT_EQ(Copy->GetHorzAlign(), haRight);
  EXPECT_TRUE(Copy->GetProps().Contains(prLayout));
  EXPECT_EQ(Copy->GetHint(), "tip");
  // A copy that first cleared the target would lose everything here, since source and target are
  // one cell.
  Sheet.SetCell(3, 3, Copy);  // onto itself: nothing changes
  EXPECT_EQ(Copy->GetHorzAlign(), haRight);
  Sheet.SetCell(3, 3, nullptr);
  EXPECT_EQ(Sheet.GetPeekCell(3, 3), nullptr);
}

TEST_F(CellTest, CellClassChangesReplaceTheCell) {
  Sheet.SetString(1, 1, "old");
  TNvCell* Before = Sheet.GetCell(1, 1);
  Sheet.SetCellClass(1, 1, TTestStringCell::ClassType());
  // The class is already the requested one, so the same cell must remain.
  EXPECT_EQ(Sheet.GetCell(1, 1), Before);
  // A different class means a new cell, and the old text is lost with the old one. Before must not
  // be used past this point.
  Sheet.SetCellClass(1, 1, TNvCell::ClassType());
  EXPECT_EQ(Sheet.GetCellClass(1, 1), TNvCell::ClassType());
  EXPECT_EQ(Sheet.GetString(1, 1), "");
  EXPECT_EQ(Sheet.GetCellClass(4, 4), TTestStringCell::ClassType());  // no cell: the base style's class
}

TEST_F(CellTest, VisibilityAndHintSurviveTheCellRecord) {
  struct Case { bool visible; };
  for (Case c : {Case{false}, Case{true}}) {
    TNvCell* Source = Sheet.GetCell(0, 0);
    Source->SetVisible(c.visible);
    Source->SetHint("note");
    TNvProps Own = Source->GetProps();
    TMemoryStream Stream;
    Source->SaveToStream(Stream);
    EXPECT_EQ(Source->GetProps(), Own);  // saving does not change the own set
    Stream.SetPosition(0);
    TNvCell* Target = Sheet.GetCell(4, 4);
    EXPECT_TRUE(Target->LoadFromStream(Stream));
    EXPECT_EQ(Target->GetVisible(), c.visible);
    // Both cases expect prShowing, so an explicit true is recorded as well, not only a value that
    // hides the cell.
    EXPECT_TRUE(Target->GetProps().Contains(prShowing));
    EXPECT_EQ(Target->GetHint(), "note");
    // Both cells are removed so that the next case starts from fresh ones rather than inheriting
    // this state.
    Sheet.SetCell(0, 0, nullptr);
    Sheet.SetCell(4, 4, nullptr);
  }
}

// Holds the variant it is given, so that the base class's typed access shows through.
class TVariantCell : public TNvCell {
  friend class TNvCell;
  TVariant FValue;

 protected:
  using TNvCell::TNvCell;

 public:
  static TNvCellClass ClassType() {
    static const TNvClassInfo Info{"TVariantCell", TNvCell::ClassType(),
                                   [](TNvSection* S, TPoint P) -> TNvCell* { return Create<TVariantCell>(S, P); }};
    return &Info;
  }
  TNvCellClass GetClassType() const override { return ClassType(); }
  TVariant GetValue() override { return FValue; }
  void SetValue(const TVariant& Value) override {
    FValue = Value;
    // The base class keeps no value but does the marking for reformat and repaint, so it is called
    // once the new value is in place.
    TNvCell::SetValue(Value);
  }
};

TEST_F(CellTest, TypedSettersPassAVariantOfTheirTypeAndGettersConvertIt) {
  Sheet.GetBaseClientStyle()->SetCellClass(TVariantCell::ClassType());
  struct Case {
    const char* name;
    void (*set)(TNvCell*);
    TVarType type;
    // The value expected from both GetDouble and GetDateTime. A boolean true gives 1, and raw
    // currency 31415 gives 3.1415, as currency is held in ten-thousandths.
    double asDouble;
  };
  const Case cases[] = {
      {"double", [](TNvCell* C) { C->SetDouble(2.5); }, varDouble, 2.5},
      {"date", [](TNvCell* C) { C->SetDateTime(45000.25); }, varDate, 45000.25},
      {"integer", [](TNvCell* C) { C->SetInteger(-7); }, varInteger, -7},
      {"string", [](TNvCell* C) { C->SetString("12.5"); }, varString, 12.5},
      {"boolean", [](TNvCell* C) { C->SetBoolean(true); }, varBoolean, 1},
      {"currency", [](TNvCell* C) { C->SetCurrency(TCurrency::FromRaw(31415)); }, varCurrency, 3.1415},
  };
  for (const Case& c : cases) {
    // The same cell serves each case; Painted clears the repaint flag and the log, so each setter
    // must produce exactly one entry.
    TNvCell* Cell = Painted(0, 0);
    c.set(Cell);
    EXPECT_EQ(Cell->GetValue().VarType(), c.type) << c.name;
    EXPECT_DOUBLE_EQ(Cell->GetDouble(), c.asDouble) << c.name;
    EXPECT_DOUBLE_EQ(Cell->GetDateTime(), c.asDouble) << c.name;
    EXPECT_TRUE(Cell->GetState().Contains(csReformat)) << c.name;
    EXPECT_EQ(User.CountOf("InvalidateArea 3 0,0,1,1 0"), 1) << c.name;
  }
  TNvCell* Cell = Sheet.GetCell(0, 0);
  Cell->SetObject(&Sheet);  // the base class holds no object
  EXPECT_EQ(Cell->GetObject(), nullptr);
  // Still the type left by the last case, so SetObject did not disturb the value.
  EXPECT_EQ(Cell->GetValue().VarType(), varCurrency);
}

// Records its life-cycle hooks, with what the cell looked like then, into the log a user shares.
class TLifeCell : public TNvCell {
  friend class TNvCell;

 protected:
  using TNvCell::TNvCell;

 public:
  // Static because cells are made by the factory, which takes only a section and a point. It must
  // be set before the first cell of this class is made, since Init writes through it unchecked.
  static inline std::vector<std::string>* Log = nullptr;
  static TNvCellClass ClassType() {
    static const TNvClassInfo Info{"TLifeCell", TNvCell::ClassType(),
                                   [](TNvSection* S, TPoint P) -> TNvCell* { return Create<TLifeCell>(S, P); }};
    return &Info;
  }
  TNvCellClass GetClassType() const override { return ClassType(); }
  // Tells whether the row holds this very cell at that moment, and its alignment, which shows
  // whether formatting has been inherited yet.
  std::string Seen() const {
    bool InRow = GetSection()->GetPeekCell(GetPosition()) == this;
    return std::string(InRow ? " in its row" : " outside its row") + ", align " + std::to_string(GetHorzAlign());
  }
  void Init() override { Log->push_back("Init" + Seen()); }
  void Done() override { Log->push_back("Done" + Seen()); }
};

TEST_F(CellTest, InitRunsInTheRowBeforeInheritingAndDoneRunsAfterTheEditorClosed) {
  std::vector<std::string> Log;
  TLifeCell::Log = &Log;
  // Hooks and notifications go into one log, which is what makes their order visible. The
  // fixture's user has no name, so its entries start with a bare colon.
  User.Shared = &Log;
  Sheet.GetBaseClientStyle()->SetHorzAlign(haRight);
  Sheet.GetBaseClientStyle()->SetCellClass(TLifeCell::ClassType());
  // Drops whatever the style changes logged, so that only the creation of the cell is compared.
  Log.clear();
  TNvCell* Cell = Sheet.GetCell(2, 1);
  // The style already says haRight, yet Init sees alignment 0: the cell is in its row but has not
  // inherited. The check below finds haRight once creation is complete.
  EXPECT_EQ(Log, (std::vector<std::string>{"Init in its row, align 0", ":InvalidateArea 3 2,1,3,2 0"}));
  EXPECT_EQ(Cell->GetHorzAlign(), haRight);

  Cell->IncludeState(csEditing);
  Log.clear();
  Sheet.SetCell(2, 1, nullptr);
  // Done still sees the cell in its row with its inherited alignment of 1, after the editor closed
  // and before the repaint.
  EXPECT_EQ(Log, (std::vector<std::string>{":CloseEditor", "Done in its row, align 1", ":InvalidateArea 3 2,1,3,2 0"}));
  // Log is a local, while the sheet and user live on until teardown, so the user must stop writing
  // to it here.
  User.Shared = nullptr;
}

TEST_F(CellTest, ACellThatLostItsHintFlagStillTakesItsEntryAlong) {
  TNvCell* Hinted = Sheet.GetCell(0, 0);
  Hinted->SetHint("old");
  Hinted->Assign(Sheet.GetCell(1, 0));  // the source has no hint: prHint goes, the entry is not read again
  // GetHint goes by the flag, so the entry still held by the section does not show.
  EXPECT_EQ(Hinted->GetHint(), "");
  Sheet.SetCell(0, 0, nullptr);
  // Destruction has to clear the entry even though prHint is no longer set.
  EXPECT_EQ(Client->GetHintCount(), 0);
}

TEST_F(CellTest, AColumnOutsideTheSectionIsRefusedWithoutLeaking) {
  EXPECT_THROW(Sheet.GetCell(-5, 0), EListError);  // one title column: -5 maps to -4
  EXPECT_THROW(Sheet.GetCell(0, 0x7FFFFFF0), EListError);
  // Peeking creates nothing, so the same column gives null here instead of raising an error.
  EXPECT_EQ(Sheet.GetPeekCell(-5, 0), nullptr);
  // The refused cell must not leave the section's rows in a half-changed state.
  Sheet.GetSection(sRows)->CheckConsistency();
}

}  // namespace
