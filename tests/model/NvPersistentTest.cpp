/*
 * Checks the formatting that cells and styles share through groups such as layout, font, control,
 * protection and borders. Props names the groups a holder owns; for the others a cell takes its
 * value from the style it is based on or from the sheet's base style. The fixture gives each test
 * a fresh sheet of string cells with one cell at (1, 1), and tests of inheritance usually take
 * another cell after changing the base style. Further tests cover the packed border word, the
 * stream record of a holder and the eight-byte text type TNvShortText.
 */
#include <gtest/gtest.h>

#include "model/ModelTestSupport.h"
#include "model/NvManager.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"

using namespace nv;
using namespace nv::test;

namespace {

// The line and the colour share one word: slDouble gives 0x60000000 and colour 255 fills the low
// bits, so the pair packs to 0x600000FF. A border without a line or without a colour packs to 0,
// and 0 unpacks to clNone with slNone. The colour 255 given with slNone is therefore lost on the
// way back, which is why the zero code has its own expectation.
TEST(ColorPointer, PacksLineAndColorIntoOneWord) {
  struct Case { TNvSideLine line; TColor color; uint32_t code; };
  const Case cases[] = {
      {slSingle, 0, 0x20000000u},           {slDouble, 255, 0x600000FFu}, {slMedium, clWindow, 0xC0000005u},
      {slNone, 255, 0},                     {slSingle, clNone, 0},        {slDouble, clBlack, 0x60000000u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackColorPointer(NvSideBorder(c.color, c.line)), c.code) << c.line << " " << c.color;
    TNvSideBorder Back;
    UnpackColorPointer(c.code, Back);
    if (c.code == 0)
      EXPECT_EQ(Back, NvSideBorder(clNone, slNone));
    else
      EXPECT_EQ(Back, NvSideBorder(c.color, c.line));
  }
}

class HolderTest : public ::testing::Test {
 protected:
  TNvSheet Sheet;
  TNvCell* Cell = nullptr;
  void SetUp() override {
    UseStringCells(Sheet);
    Cell = Sheet.GetCell(1, 1);
  }
};

// The indent takes the low 16 bits, so 70000 wraps to 70000 - 65536 = 4464 and must not spill into
// the alignment bits above it. The vertical alignment and wrap mode then add 0x02100000 between
// them and leave the earlier fields as they were.
TEST_F(HolderTest, LayoutFieldsArePackedIntoOneWord) {
  Cell->SetHorzAlign(haCenter);
  EXPECT_EQ(Cell->GetLayoutWord(), 0x00020000u);
  EXPECT_TRUE(Cell->GetProps().Contains(prLayout));
  Cell->SetIndent(70000);
  EXPECT_EQ(Cell->GetIndent(), 4464);
  EXPECT_EQ(Cell->GetHorzAlign(), haCenter);
  Cell->SetVertAlign(vaBottom);
  Cell->SetWrap(wmWrapWords);
  EXPECT_EQ(Cell->GetLayoutWord(), 0x02120000u | 4464u);
  EXPECT_EQ(Cell->GetLayout(), (TNvLayout{haCenter, vaBottom, 4464, wmWrapWords}));
}

// On a cell, setting the value it already has is no change, so the group stays inherited. A style
// must record even a default value as defined, because naming the group in Props is how it passes
// the value on to its cells.
TEST_F(HolderTest, UnchangedValuesAreNoChangeExceptForStyles) {
  Cell->SetProtect(false);
  Cell->SetVisible(true);
  Cell->SetHorzAlign(haLeft);
  EXPECT_FALSE(Cell->GetProps().Contains(prProtect));
  EXPECT_FALSE(Cell->GetProps().Contains(prShowing));
  EXPECT_FALSE(Cell->GetProps().Contains(prLayout));

  TNvProStyle Style(nullptr);
  EXPECT_TRUE(Style.GetProps().Empty());
  Style.SetProtect(false);
  Style.SetHorzAlign(haLeft);
  EXPECT_TRUE(Style.GetProps().Contains(prProtect));
  EXPECT_TRUE(Style.GetProps().Contains(prLayout));

  Cell->SetProtect(true);
  Cell->SetVisible(false);
  EXPECT_TRUE(Cell->GetState().Contains(csProtect));
  EXPECT_TRUE(Cell->GetState().Contains(csHidden));
}

TEST_F(HolderTest, EditorIndexOutsideTheRegisteredEditorsBecomesZero) {
  // The manager hands these addresses back as editor classes, so the records are static and
  // outlive the registration.
  static const TNvClassInfo Edit1{"TTestEdit1"}, Edit2{"TTestEdit2"};
  NvManager()->RegisterClasses({TTestStringCell::ClassType()}, {&Edit1, &Edit2});
  EXPECT_EQ(Cell->GetCellEditorCount(), 2);
  Cell->SetCellEditor(1);
  EXPECT_EQ(Cell->GetCellEditor(), 1);
  Cell->SetCellEditor(7);
  EXPECT_EQ(Cell->GetCellEditor(), 0);
  Cell->SetCellEditor(-1);
  EXPECT_EQ(Cell->GetCellEditor(), 0);
  // NvManager() is shared by the tests of the program, so the registration is taken back here;
  // otherwise later tests would find two editors for this class.
  NvManager()->UnregisterCellClasses({TTestStringCell::ClassType()});
}

// SetSides only fills in what is missing: the left side gets a single black line, while the top
// keeps its red double one. A side left out of the set loses its border, so the empty set clears
// both.
TEST_F(HolderTest, SetSidesAddsBlackLinesAndKeepsExistingBorders) {
  Cell->SetBorder(sTop, NvSideBorder(clRed, slDouble));
  EXPECT_EQ(Cell->GetSides(), (TNvSides{sTop}));
  Cell->SetSides({sLeft, sTop});
  EXPECT_EQ(Cell->GetBorder(sLeft), NvSideBorder(clBlack, slSingle));
  EXPECT_EQ(Cell->GetBorder(sTop), NvSideBorder(clRed, slDouble));
  Cell->SetSides({});
  EXPECT_TRUE(Cell->GetSides().Empty());
  EXPECT_EQ(Cell->GetBorder(sTop), NvSideBorder(clNone, slNone));
}

// The source defines only its top side. The blue bottom line of the cell must survive, so an
// undefined side is skipped and not copied as "no border".
TEST_F(HolderTest, CopyingBordersTakesOnlyTheSidesTheSourceDefines) {
  Cell->SetBorder(sBottom, NvSideBorder(clBlue, slSingle));
  TNvProStyle Source(nullptr);
  Source.SetBorder(sTop, NvSideBorder(clRed, slDouble));
  Cell->AssignProperty(&Source, prBorder);
  EXPECT_EQ(Cell->GetBorder(sTop), NvSideBorder(clRed, slDouble));
  EXPECT_EQ(Cell->GetBorder(sBottom), NvSideBorder(clBlue, slSingle));
}

// The cell has no font object yet when prFont is added. Taking ownership must start from the
// inherited font; a font created with its own defaults would lose "Base Face".
TEST_F(HolderTest, AFontMadeOwnBeforeItsFirstUseKeepsTheInheritedFont) {
  Sheet.GetBaseClientStyle()->GetFont()->SetName("Base Face");
  TNvCell* Fresh = Sheet.GetCell(2, 2);
  ASSERT_FALSE(Fresh->HasFont());
  Fresh->SetProps(Fresh->GetProps() + prFont);
  EXPECT_EQ(Fresh->GetFont()->GetName(), "Base Face");
  EXPECT_TRUE(Fresh->GetProps().Contains(prFont));
}

TEST_F(HolderTest, DroppingAGroupFromPropsTakesTheInheritedValueAgain) {
  Sheet.GetBaseClientStyle()->GetFont()->SetName("Base Face");
  TNvCell* Fresh = Sheet.GetCell(2, 2);
  EXPECT_EQ(Fresh->GetFont()->GetName(), "Base Face");
  EXPECT_FALSE(Fresh->GetProps().Contains(prFont));
  // Changing the font object in place is enough to make the group the cell's own; no setter of the
  // cell is called.
  Fresh->GetFont()->SetStyle({fsBold});
  EXPECT_TRUE(Fresh->GetProps().Contains(prFont));
  Fresh->SetProps(Fresh->GetProps() - prFont);
  EXPECT_TRUE(*Fresh->GetFont() == *Sheet.GetBaseClientStyle()->GetFont());
  EXPECT_FALSE(Fresh->GetProps().Contains(prFont));
  // A group that becomes the holder's own keeps its current value.
  Fresh->SetProps(Fresh->GetProps() + prFont);
  EXPECT_EQ(Fresh->GetFont()->GetName(), "Base Face");
}

// Lookup works by whole group: a cell that owns the layout takes none of its fields from a style.
// Setting haLeft here counts as a change because the inherited value is haRight, and dropping
// prLayout brings haRight back.
TEST_F(HolderTest, InheritanceFollowsTheGroupThroughCellStyleAndBaseStyle) {
  Sheet.GetBaseClientStyle()->SetHorzAlign(haRight);
  TNvCell* Fresh = Sheet.GetCell(3, 3);
  EXPECT_EQ(Fresh->GetHorzAlign(), haRight);
  EXPECT_FALSE(Fresh->GetProps().Contains(prLayout));
  Fresh->SetHorzAlign(haLeft);
  EXPECT_EQ(Fresh->GetHorzAlign(), haLeft);
  EXPECT_TRUE(Fresh->GetProps().Contains(prLayout));
  Fresh->SetProps(Fresh->GetProps() - prLayout);
  EXPECT_EQ(Fresh->GetHorzAlign(), haRight);

  // A base style change reaches the cells that inherit the group, not those that own it.
  TNvCell* Own = Sheet.GetCell(4, 4);
  Own->SetVertAlign(vaCenter);
  Sheet.GetBaseClientStyle()->SetHorzAlign(haCenter);
  EXPECT_EQ(Fresh->GetHorzAlign(), haCenter);
  EXPECT_EQ(Own->GetHorzAlign(), haRight);  // the whole layout group became its own, as it was then

  // A style that defines the font gives it; what neither defines comes from the base style.
  TNvProStyle Style(nullptr);
  Style.GetFont()->SetName("Style Face");
  Fresh->SetBasedOn(&Style);
  EXPECT_EQ(Fresh->GetFont()->GetName(), "Style Face");
  EXPECT_EQ(Fresh->GetHorzAlign(), haCenter);
  // Without the style the font comes from the base style again, whose face this test never
  // changed.
  Fresh->SetBasedOn(nullptr);
  EXPECT_EQ(Fresh->GetFont()->GetName(), "Arial");
}

// A negative column or row addresses a title cell, and one negative index is enough to switch the
// base style. The raised frame of the corner cell comes without any setting by the test, while
// client cells have none.
TEST_F(HolderTest, TitleCellsInheritFromTheTitleBaseStyle) {
  Sheet.GetBaseTitleStyle()->SetHorzAlign(haCenter);
  EXPECT_EQ(Sheet.GetCell(-1, 2)->GetHorzAlign(), haCenter);
  EXPECT_EQ(Sheet.GetCell(2, -1)->GetHorzAlign(), haCenter);
  EXPECT_EQ(Sheet.GetCell(2, 2)->GetHorzAlign(), haLeft);
  EXPECT_EQ(Sheet.GetCell(-1, -1)->GetFrame(), frFlatUp);
  EXPECT_EQ(Sheet.GetCell(2, 2)->GetFrame(), frNone);
}

// Only groups that differ are written as the target's own. Protect is true on both sides, so its
// value stays but its flag goes; the format differs, so prControl becomes own. A source that is no
// formatting holder, such as the background, raises EAssignError.
TEST_F(HolderTest, AssignLeavesEqualGroupsInherited) {
  TNvCell* Target = Sheet.GetCell(2, 2);
  Cell->SetProtect(true);
  Cell->SetFormat("x");
  Target->SetProtect(true);  // already equal in layout; protect becomes inherited after the copy
  Target->Assign(Cell);
  EXPECT_FALSE(Target->GetProps().Contains(prLayout));
  EXPECT_TRUE(Target->GetProtect());
  EXPECT_FALSE(Target->GetProps().Contains(prProtect));
  EXPECT_EQ(Target->GetFormat(), "x");
  EXPECT_TRUE(Target->GetProps().Contains(prControl));
  EXPECT_THROW(Target->Assign(Sheet.GetBackground()), EAssignError);
}

// SaveState sets the flag and returns whether it was set before. Passing that result back to
// RestoreState lets such pairs nest: the inner one got true and leaves the flag on, and the outer
// one got false and clears it.
TEST_F(HolderTest, SaveAndRestoreStateKeepAFlagThatWasSet) {
  EXPECT_FALSE(Cell->SaveState(csAssign));
  EXPECT_TRUE(Cell->SaveState(csAssign));
  Cell->RestoreState(csAssign, true);
  EXPECT_TRUE(Cell->GetState().Contains(csAssign));
  Cell->RestoreState(csAssign, false);
  EXPECT_FALSE(Cell->GetState().Contains(csAssign));
}

// The style throws when its colour is asked for, which happens while SetBasedOn copies the
// inherited values. The flag has to be restored on that path too, or the cell would stay marked as
// assigning after the exception.
TEST_F(HolderTest, AFailingInheritedCopyLeavesTheAssignFlagAsItWas) {
  struct TFailingStyle : TNvProStyle {
    using TNvProStyle::TNvProStyle;
    uint32_t GetColorCode(TNvSideEx Side, bool& Defined) override {
      if (Side == sColor) throw EInvalidOperation("no color today");
      return TNvProStyle::GetColorCode(Side, Defined);
    }
  } Style(nullptr);
  Style.SetColor(clRed);
  EXPECT_THROW(Cell->SetBasedOn(&Style), EInvalidOperation);
  EXPECT_FALSE(Cell->GetState().Contains(csAssign));
}

// A control carries a class, an editor index and a format that belong together. A cell ignores the
// editor and format when the class is not its own, and marks itself for reformatting when they
// apply. A style has no fixed class, so it takes over all three.
TEST_F(HolderTest, SetControlAppliesEditorAndFormatOnlyForItsOwnClass) {
  Cell->SetControl(TNvControl{TNvCell::ClassType(), 0, "ignored"});
  EXPECT_EQ(Cell->GetFormat(), "");
  Cell->SetControl(TNvControl{TTestStringCell::ClassType(), 0, "0.00"});
  EXPECT_EQ(Cell->GetFormat(), "0.00");
  EXPECT_TRUE(Cell->GetState().Contains(csReformat));
  TNvProStyle Style(nullptr);
  Style.SetControl(TNvControl{TTestStringCell::ClassType(), 0, "abc"});
  EXPECT_EQ(Style.GetCellClass(), TTestStringCell::ClassType());
  EXPECT_EQ(Style.GetFormat(), "abc");
}

TEST_F(HolderTest, HolderRecordRoundTrips) {
  TNvProStyle Source(nullptr);
  Source.SetHorzAlign(haCenter);
  Source.SetIndent(12);
  Source.GetFont()->SetName("Courier");
  Source.GetFont()->SetStyle({fsItalic});
  Source.SetProtect(true);
  Source.SetFormat("##");
  Source.SetColor(clYellow);
  Source.SetBorder(sBottom, NvSideBorder(clRed, slMedium));
  TMemoryStream Stream;
  Source.SaveToStream(Stream);
  Stream.SetPosition(0);
  int32_t Length = 0;
  Stream.ReadBuffer(&Length, 4);
  // The leading four-byte length counts the whole record, itself included.
  EXPECT_EQ(Length, Stream.GetSize());
  Stream.SetPosition(0);
  TNvProStyle Target(nullptr);
  EXPECT_TRUE(Target.LoadFromStream(Stream));
  // The load must end exactly at the end of the record, since a following record would start
  // there.
  EXPECT_EQ(Stream.GetPosition(), Stream.GetSize());
  EXPECT_EQ(Target.GetProps(), Source.GetProps());
  EXPECT_EQ(Target.GetLayout(), Source.GetLayout());
  EXPECT_TRUE(*Target.GetFont() == *Source.GetFont());
  EXPECT_TRUE(Target.GetProtect());
  EXPECT_EQ(Target.GetFormat(), "##");
  EXPECT_EQ(Target.GetColor(), clYellow);
  EXPECT_EQ(Target.GetBorder(sBottom), NvSideBorder(clRed, slMedium));
}

TEST_F(HolderTest, DamagedRecordIsSkippedByItsLengthAndBadFramingRaises) {
  // Props says a layout follows, but the record ends first: the load fails and reading goes on after it.
  TMemoryStream Stream;
  // The record claims 7 of the 8 bytes written. The load must stop at position 7 and leave the
  // last byte unread, although the layout it announces is incomplete.
  const uint8_t Record[] = {7, 0, 0, 0, 0x02, 0x00, 0x01, 0xAA};
  Stream.WriteBuffer(Record, sizeof Record);
  Stream.SetPosition(0);
  TNvProStyle Target(nullptr);
  EXPECT_FALSE(Target.LoadFromStream(Stream));
  EXPECT_EQ(Stream.GetPosition(), 7);

  TMemoryStream Bad;
  const uint8_t Huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0};
  Bad.WriteBuffer(Huge, sizeof Huge);
  Bad.SetPosition(0);
  // A length that runs past the end of the stream leaves no place to resume, so this raises an
  // error and does not merely return false.
  EXPECT_THROW(Target.LoadFromStream(Bad), EReadError);
}

// Inline and heap forms meet at eight bytes, where the last byte decides; each text must come back whole.
TEST(ShortText, EveryLengthAndLastByteRoundTrips) {
  // The eight-byte texts differ mainly in their last byte, which must not be mistaken for a mark
  // of the other form. Texts with zero bytes are built with an explicit length, because a plain
  // literal would end at the first zero.
  const std::string cases[] = {
      "",          "a",         "seven!!",     "R123C456",  std::string("1234567\0", 8),
      "1234567\xF8", "1234567\xFF", "1234567\xF7", "nine char", std::string(3, '\0'),
      std::string("ab\0cd\0ef\0", 9), std::string(1000, 'x'),
  };
  for (const std::string& c : cases) {
    TNvShortText T(c);
    EXPECT_EQ(T.Str(), c) << "length " << c.size();
    EXPECT_EQ(T.Size(), c.size());
    EXPECT_EQ(T.Empty(), c.empty());
    EXPECT_TRUE(c == T);
    TNvShortText Copy(T);
    EXPECT_EQ(Copy.Str(), c);
    TNvShortText Moved(std::move(Copy));
    EXPECT_EQ(Moved.Str(), c);
    // A move leaves the source empty, so two objects never hold the same heap block.
    EXPECT_TRUE(Copy.Empty());
  }
  EXPECT_EQ(sizeof(TNvShortText), 8u);
}

TEST(ShortText, AssignmentsReplaceTheTextInEitherForm) {
  TNvShortText T(std::string_view("a longer text on the heap"));
  // The view points into the block that the assignment replaces, so the six bytes must be copied
  // before that block is released.
  T = T.View().substr(2, 6);  // from its own heap block
  EXPECT_EQ(T.Str(), "longer");
  T = std::string_view("now another long one");
  TNvShortText U;
  U = T;
  // The alias makes the next line a self-assignment, which must not free the text before copying
  // it.
  const TNvShortText& Same = U;
  U = Same;
  EXPECT_EQ(U.Str(), "now another long one");
  T = std::string_view("");
  EXPECT_TRUE(T.Empty());
  EXPECT_FALSE(T == U);
  U = std::move(T);
  EXPECT_TRUE(U.Empty());
}

}  // namespace
