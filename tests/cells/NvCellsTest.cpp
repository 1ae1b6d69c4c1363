#include <gtest/gtest.h>

#include "cells/NvCells.h"
#include "model/NvManager.h"
#include "model/NvSheet.h"
#include "platform/EditMask.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

using namespace nv;

namespace {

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
  Cell->Reformat();
  Sheet.SetModified(false);
  Cell->SetString("abc");
  EXPECT_FALSE(Cell->GetState().Contains(csReformat));
  EXPECT_FALSE(Sheet.GetModified());
  Cell->SetString("ABC");
  EXPECT_TRUE(Cell->GetState().Contains(csReformat));
  EXPECT_TRUE(Sheet.GetModified());
  EXPECT_EQ(Cell->GetValue().VarType(), varString);
}

TEST_F(StringCellTest, OtherTypesGoThroughTheVariant) {
  Sheet.SetInteger(0, 0, 7);
  EXPECT_EQ(Sheet.GetString(0, 0), "7");
  Sheet.SetString(0, 1, "12");
  EXPECT_EQ(Sheet.GetInteger(0, 1), 12);
  Sheet.SetBoolean(0, 2, true);
  EXPECT_TRUE(Sheet.GetBoolean(0, 2));
  Sheet.SetString(0, 3, "x");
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

}  // namespace
