/*
 * Checks the cell that holds one text and the cell that holds a list of lines with an index to the
 * line shown. Values of other types pass through a variant on the way in and out, so a conversion
 * can fail when reading as well as when writing. The list cell stores three parts in a fixed
 * order, an inherited text, the index and its lines, and it must write back even the part it does
 * not show. Loading a cell of either kind asks for a reformat but does not mark the sheet as
 * modified.
 */
#include <gtest/gtest.h>

#include "CellTestSupport.h"
#include "cells/NvCells.h"
#include "model/NvManager.h"
#include "model/NvSheet.h"
#include "platform/EditMask.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

using namespace nv;
using namespace nv::test;

namespace {

// The base style is set to the string class so that cells created through the sheet's setters are
// string cells, whatever type the setter takes.
class StringCellTest : public ::testing::Test {
 protected:
  TNvSheet Sheet;
  void SetUp() override { Sheet.GetBaseClientStyle()->SetCellClass(TNvCString::ClassType()); }
};

TEST_F(StringCellTest, StoresTextAndReportsOnlyRealChanges) {
  Sheet.SetString(1, 1, "abc");
  TNvCell* Cell = Sheet.GetPeekCell(1, 1);
  ASSERT_NE(Cell, nullptr);
  EXPECT_EQ(Cell->GetCellClass(), TNvCString::ClassType());
  // Reformat and SetModified(false) clear both marks, so the checks below see only what the next
  // setter does.
  Cell->Reformat();
  Sheet.SetModified(false);
  Cell->SetString("abc");
  EXPECT_FALSE(Cell->GetState().Contains(csReformat));
  EXPECT_FALSE(Sheet.GetModified());
  // The comparison is case-sensitive, so a change of case alone counts as a change.
  Cell->SetString("ABC");
  EXPECT_TRUE(Cell->GetState().Contains(csReformat));
  EXPECT_TRUE(Sheet.GetModified());
  EXPECT_EQ(Cell->GetValue().VarType(), varString);
}

TEST_F(StringCellTest, OtherTypesGoThroughTheVariant) {
  // The number is stored as the text "7"; the cell's class does not follow the type of the value.
  Sheet.SetInteger(0, 0, 7);
  EXPECT_EQ(Sheet.GetString(0, 0), "7");
  Sheet.SetString(0, 1, "12");
  EXPECT_EQ(Sheet.GetInteger(0, 1), 12);
  Sheet.SetBoolean(0, 2, true);
  EXPECT_TRUE(Sheet.GetBoolean(0, 2));
  Sheet.SetString(0, 3, "x");
  // The text cannot become a number, so reading throws, and the stored text is left alone.
  EXPECT_THROW(Sheet.GetFloat(0, 3), EVariantError);
  EXPECT_EQ(Sheet.GetString(0, 3), "x");
}

TEST_F(StringCellTest, DisplayTextFollowsTheFormatMask) {
  TNvCell* Cell = Sheet.GetCell(0, 0);
  Cell->SetString("1234");
  Cell->Reformat();
  EXPECT_EQ(Cell->GetDisplayText(), "1234");
  Cell->SetFormat("00-00;0;_");
  Cell->Reformat();
  EXPECT_EQ(Cell->GetDisplayText(), FormatMaskText("00-00;0;_", "1234"));
  // Makes sure that the mask has an effect; otherwise the comparison above would also hold for a
  // mask that changes nothing.
  EXPECT_NE(Cell->GetDisplayText(), "1234");
}

TEST_F(StringCellTest, TextTravelsAfterTheCellRecord) {
  TNvCell* Source = Sheet.GetCell(0, 0);
  Source->SetString("h\xC3\xA9llo");
  TMemoryStream Stream;
  Source->SaveToStream(Stream);
  std::vector<uint8_t> Bytes = Stream.Bytes();
  // Envelope length, Props (prValue and the visibility bit), then the text as a stream string.
  const std::vector<uint8_t> Expected = {16, 0, 0, 0, 0x08, 0x02, 6, 0, 0, 0, 'h', 0xC3, 0xA9, 'l', 'l', 'o'};
  // The envelope length counts itself: 4 bytes of length, 2 of Props, 4 of text length and 6 of
  // text make 16. The text length is in bytes, so the accented letter counts twice and five
  // characters give 6.
  EXPECT_EQ(Bytes, Expected);
  Stream.SetPosition(0);
  TNvCell* Target = Sheet.GetCell(3, 3);
  EXPECT_TRUE(Target->LoadFromStream(Stream));
  EXPECT_EQ(Target->GetString(), "h\xC3\xA9llo");
}

TEST(StringCell, HashCodeOfItsClassNameIsTheRegisteredOne) {
  EXPECT_EQ(TNvManager::HashCodeOf(TNvCString::ClassType()), 978);
  EXPECT_TRUE(TNvCString::ClassType()->InheritsFrom(TNvCell::ClassType()));
}

class StringsCellTest : public CellFixture {
 protected:
  TNvCStrings* Cell = nullptr;
  void SetUp() override {
    Cell = Make<TNvCStrings>();
    Cell->SetString("a\r\nb");
  }
};

TEST_F(StringsCellTest, ShowsTheItemAtTheIndex) {
  struct Case {
    int32_t Index;
    const char* Text;
  };
  // With two items, only the indexes 0 and 1 show anything. Any other index, negative ones
  // included, gives an empty text and is still stored as it was set.
  for (Case C : {Case{0, "a"}, Case{1, "b"}, Case{2, ""}, Case{5, ""}, Case{-1, ""}}) {
    SCOPED_TRACE(C.Index);
    Cell->SetInteger(C.Index);
    Cell->SetFormat("00");  // not used
    Cell->Reformat();
    EXPECT_EQ(Cell->GetDisplayText(), C.Text);
    EXPECT_EQ(Cell->GetInteger(), C.Index);
  }
}

TEST_F(StringsCellTest, TextIsEveryItemWithALineEnd) {
  // The last line gets a line end too, so the text read back is longer than the one set up.
  EXPECT_EQ(Cell->GetString(), "a\r\nb\r\n");
  EXPECT_EQ(Cell->GetValue().VarType(), varString);
  EXPECT_EQ(Cell->GetValue().AsString(), "a\r\nb\r\n");
  EXPECT_EQ(Cell->GetItems().Count(), 2);
  // The object handed out is the cell's own list and not a copy.
  EXPECT_EQ(Cell->GetObject(), &Cell->GetItems());
  Cell->SetValue(TVariant(12));
  EXPECT_EQ(Cell->GetItems().Count(), 1);
  EXPECT_EQ(Cell->GetItems()[0], "12");
}

TEST_F(StringsCellTest, ChangesAreReportedAsTheProtocolSays) {
  // The new text is compared with what GetString returns, line end after the last item included,
  // so this one is equal.
  EXPECT_FALSE(ReportsChange(Cell, [&] { Cell->SetString("a\r\nb\r\n"); }));
  // Another text that gives the same lines still replaces them.
  EXPECT_TRUE(ReportsChange(Cell, [&] { Cell->SetString("a\nb"); }));
  EXPECT_FALSE(ReportsChange(Cell, [&] { Cell->SetInteger(0); }));
  EXPECT_TRUE(ReportsChange(Cell, [&] { Cell->SetInteger(1); }));
  TStringList Same;
  Same.SetText("a\r\nb");
  EXPECT_TRUE(ReportsChange(Cell, [&] { Cell->SetObject(&Same); })) << "assigning a list always reports";
  TStringList Other;
  Other.SetText("x\r\ny\r\nz");
  Cell->SetObject(&Other);
  EXPECT_EQ(Cell->GetString(), "x\r\ny\r\nz\r\n");
  EXPECT_EQ(Cell->GetInteger(), 1) << "the index is not range-checked nor reset";

  TNvCell* NotAList = Sheet.GetCell(3, 3);
  // A refused object, null or not a list, must neither report a change nor touch the items.
  EXPECT_FALSE(ReportsChange(Cell, [&] { EXPECT_THROW(Cell->SetObject(nullptr), EAssignError); }));
  EXPECT_THROW(Cell->SetObject(NotAList), EAssignError);
  EXPECT_EQ(Cell->GetItems().Count(), 3);
}

TEST_F(StringsCellTest, PayloadKeepsTheInheritedTextBeforeTheIndex) {
  Cell->SetInteger(1);
  const std::vector<uint8_t> Expected =
      Concat({LE32(0), LE32(1), LE32(6), {'a', '\r', '\n', 'b', '\r', '\n'}});
  // The inherited text comes first with length 0, then the index 1, then the lines as 6 bytes of
  // text. Its place has to stay even though the list cell leaves it empty.
  EXPECT_EQ(Payload(*Cell), Expected);

  auto* Copy = Make<TNvCStrings>(2, 2);
  LoadBytes(*Copy, SaveBytes(*Cell));
  EXPECT_EQ(Copy->GetString(), "a\r\nb\r\n");
  EXPECT_EQ(Copy->GetInteger(), 1);
  EXPECT_EQ(SaveBytes(*Copy), SaveBytes(*Cell));

  // A record whose inherited text is not empty reads and writes back unchanged; the text is not shown.
  const std::vector<uint8_t> Record =
      RecordWith(*Copy, Concat({LE32(2), {'z', 'z'}, LE32(-3), LE32(3), {'x', '\r', '\n'}}));
  // The inherited "zz" and the index -3 have no visible effect, but the cell has to keep both, or
  // saving would not reproduce the record.
  LoadBytes(*Copy, Record);
  EXPECT_EQ(Copy->GetInteger(), -3);
  EXPECT_EQ(Copy->GetString(), "x\r\n");
  EXPECT_EQ(SaveBytes(*Copy), Record);
}

TEST_F(StringsCellTest, EmptyListPayload) {
  auto* Empty = Make<TNvCStrings>(1, 1);
  // Three zeros: the length of the inherited text, the index and the length of the lines.
  EXPECT_EQ(Payload(*Empty), Concat({LE32(0), LE32(0), LE32(0)}));
  Empty->Reformat();
  EXPECT_EQ(Empty->GetDisplayText(), "");
}

TEST_F(StringsCellTest, LoadingStoresWithoutReportingAChange) {
  auto* Text = Make<TNvCString>(1, 0);
  Text->SetString("abc");
  Cell->SetInteger(1);
  std::vector<uint8_t> TextRecord = SaveBytes(*Text), ListRecord = SaveBytes(*Cell);
  auto* TextCopy = Make<TNvCString>(2, 0);
  auto* ListCopy = Make<TNvCStrings>(3, 0);
  // The copies start without the reformat mark, so finding it after the load proves that the load
  // set it.
  TextCopy->Reformat();
  ListCopy->Reformat();
  Sheet.SetModified(false);
  LoadBytes(*TextCopy, TextRecord);
  LoadBytes(*ListCopy, ListRecord);
  EXPECT_FALSE(Sheet.GetModified());
  // The display text is rebuilt all the same.
  ASSERT_TRUE(TextCopy->HasState(csReformat));
  ASSERT_TRUE(ListCopy->HasState(csReformat));
  TextCopy->Reformat();
  ListCopy->Reformat();
  EXPECT_EQ(TextCopy->GetDisplayText(), "abc");
  // The index 1 was loaded along with the lines, so the second item is shown.
  EXPECT_EQ(ListCopy->GetDisplayText(), "b");
}

}  // namespace
