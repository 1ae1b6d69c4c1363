/*
 * Checks the integer, double and currency cells: the text they display, when they report a change,
 * how values of other types convert, and the bytes they store. The tests put cells into the
 * fixture's sheet and drive them through the setters that cells have in common as well as through
 * the typed ones. A setter or a load only marks the cell for reformatting, so Reformat has to run
 * before the display text is read. The stream tests save one cell, load the bytes into another and
 * save that again, so that a difference the getters would not show still appears in the bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CellTestSupport.h"
#include "cells/NvCNumber.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

using namespace nv;
using namespace nv::test;

namespace {

class NumberCellTest : public CellFixture {};

TEST_F(NumberCellTest, DisplayTextIsTheValueInTheNumberFormat) {
  struct Case {
    const char* Name;
    TNvCellClass Class;
    const char* Format;
    std::function<void(TNvCell*)> Set;
    const char* Text;
  };
  // The percent sign does not multiply by 100, so 0.25 under "0%" rounds to 0 and shows "0%". A
  // raw currency counts ten-thousandths: 12345678912 is 1234567.8912 and shows as 1,234,567.89.
  const Case Cases[] = {
      {"integer 0", TNvCInteger::ClassType(), "0", [](TNvCell* C) { C->SetInteger(1234); }, "1234"},
      {"integer general", TNvCInteger::ClassType(), "", [](TNvCell* C) { C->SetInteger(-7); }, "-7"},
      {"integer grouped", TNvCInteger::ClassType(), "#,##0", [](TNvCell* C) { C->SetInteger(1234567); }, "1,234,567"},
      {"double grouped", TNvCDouble::ClassType(), "#,##0.00", [](TNvCell* C) { C->SetDouble(1234.5); }, "1,234.50"},
      {"percent is a literal", TNvCDouble::ClassType(), "0%", [](TNvCell* C) { C->SetDouble(0.25); }, "0%"},
      {"percent decimals", TNvCDouble::ClassType(), "0.00%", [](TNvCell* C) { C->SetDouble(0.25); }, "0.25%"},
      {"double general", TNvCDouble::ClassType(), "", [](TNvCell* C) { C->SetDouble(0.1); }, "0.1"},
      {"negative section", TNvCDouble::ClassType(), "0;(0);zero", [](TNvCell* C) { C->SetDouble(-3); }, "(3)"},
      {"zero section", TNvCDouble::ClassType(), "0;(0);zero", [](TNvCell* C) { C->SetDouble(0); }, "zero"},
      {"exponent", TNvCDouble::ClassType(), "0.0E+00", [](TNvCell* C) { C->SetDouble(12345); }, "1.2E+04"},
      {"currency negative", TNvCCurrency::ClassType(), "0.00", [](TNvCell* C) { C->SetCurrency(TCurrency::FromInt(-5)); },
       "-5.00"},
      {"currency grouped", TNvCCurrency::ClassType(), "#,##0.00",
       [](TNvCell* C) { C->SetCurrency(TCurrency::FromRaw(12345678912)); }, "1,234,567.89"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // All cases use position (0, 0), so the class is passed in each time and a cell of that class
    // comes back whatever the previous case left there.
    TNvCell* Cell = Sheet.GetSection(sClient)->GetClassCell(Point(0, 0), C.Class);
    // The format is set even when it is empty, because neighbouring cases can share a class and
    // must not see the format of the case before.
    Cell->SetFormat(C.Format);
    C.Set(Cell);
    Cell->Reformat();
    EXPECT_EQ(Cell->GetDisplayText(), C.Text);
  }
}

TEST_F(NumberCellTest, TypedSettersReportOnlyRealChanges) {
  auto* I = Make<TNvCInteger>(0, 0);
  auto* D = Make<TNvCDouble>(1, 0);
  auto* C = Make<TNvCCurrency>(2, 0);
  // A new cell already holds zero, so storing zero is no change. The same holds for the double and
  // the currency below.
  EXPECT_FALSE(ReportsChange(I, [&] { I->SetInteger(0); }));
  EXPECT_TRUE(ReportsChange(I, [&] { I->SetInteger(5); }));
  // The comparison is made after conversion: the variant 5 equals the stored 5, just as the text
  // "0.5" further down equals the stored 0.5.
  EXPECT_FALSE(ReportsChange(I, [&] { I->SetValue(TVariant(5)); }));
  EXPECT_FALSE(ReportsChange(D, [&] { D->SetDouble(0.0); }));
  EXPECT_TRUE(ReportsChange(D, [&] { D->SetDouble(0.5); }));
  EXPECT_FALSE(ReportsChange(D, [&] { D->SetString("0.5"); }));
  // A NaN never equals the stored value.
  EXPECT_TRUE(ReportsChange(D, [&] { D->SetDouble(std::nan("")); }));
  // The stored value is itself a NaN by now, and the second one still counts as a change.
  EXPECT_TRUE(ReportsChange(D, [&] { D->SetDouble(std::nan("")); }));
  EXPECT_FALSE(ReportsChange(C, [&] { C->SetCurrency(TCurrency()); }));
  // One raw unit is 0.0001, the smallest step a currency can take, and it must not be lost in the
  // comparison.
  EXPECT_TRUE(ReportsChange(C, [&] { C->SetCurrency(TCurrency::FromRaw(1)); }));
}

TEST_F(NumberCellTest, ValuesConvertThroughTheVariant) {
  auto* I = Make<TNvCInteger>(0, 0);
  auto* D = Make<TNvCDouble>(1, 0);
  auto* C = Make<TNvCCurrency>(2, 0);
  EXPECT_EQ(I->GetValue().VarType(), varInteger);
  EXPECT_EQ(D->GetValue().VarType(), varDouble);
  EXPECT_EQ(C->GetValue().VarType(), varCurrency);

  I->SetString("12");
  EXPECT_EQ(I->GetInteger(), 12);
  EXPECT_EQ(I->GetString(), "12");
  EXPECT_DOUBLE_EQ(I->GetDouble(), 12.0);
  I->SetDouble(2.5);  // reals round half to even
  EXPECT_EQ(I->GetInteger(), 2);

  D->SetValue(TVariant("1.25"));
  EXPECT_EQ(D->GetDouble(), 1.25);
  D->SetInteger(3);
  EXPECT_EQ(D->GetValue().AsDouble(), 3.0);

  // 1.23456 is 12345.6 ten-thousandths, which rounds to 12346 rather than being cut to 12345.
  C->SetDouble(1.23456);
  EXPECT_EQ(C->GetCurrency().Raw(), 12346);
  C->SetString("-0.5");
  EXPECT_EQ(C->GetCurrency().Raw(), -5000);
}

TEST_F(NumberCellTest, UnconvertibleValuesLeaveTheStoredValue) {
  auto* I = Make<TNvCInteger>(0, 0);
  auto* D = Make<TNvCDouble>(1, 0);
  auto* C = Make<TNvCCurrency>(2, 0);
  I->SetInteger(4);
  D->SetDouble(4.5);
  C->SetCurrency(TCurrency::FromInt(4));
  for (TNvCell* Cell : std::initializer_list<TNvCell*>{I, D, C}) {
    SCOPED_TRACE(Cell->ClassName());
    // Clears the reformat mark left by the setters above, so that the check after the two failures
    // shows that neither of them set it again.
    Cell->Reformat();
    EXPECT_THROW(Cell->SetString("four"), EVariantError);
    EXPECT_THROW(Cell->SetValue(TVariant::Null()), EVariantError);
    EXPECT_FALSE(Cell->HasState(csReformat));
  }
  EXPECT_EQ(I->GetInteger(), 4);
  EXPECT_EQ(D->GetDouble(), 4.5);
  EXPECT_EQ(C->GetCurrency(), TCurrency::FromInt(4));
}

TEST_F(NumberCellTest, PayloadsHoldTheValueAlone) {
  auto* I = Make<TNvCInteger>(0, 0);
  auto* D = Make<TNvCDouble>(1, 0);
  auto* C = Make<TNvCCurrency>(2, 0);
  I->SetInteger(-2);
  D->SetDouble(1.5);
  C->SetCurrency(TCurrency::FromInt(-5));  // -50000 ten-thousandths
  // The bytes are little-endian: -2 is 0xFFFFFFFE, 1.5 is the double 0x3FF8000000000000, and
  // -50000 ends in 0x3CB0 with the sign filling the upper bytes.
  EXPECT_EQ(Payload(*I), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Payload(*D), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  EXPECT_EQ(Payload(*C), (std::vector<uint8_t>{0xB0, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(NumberCellTest, PayloadsReadBackByteForByte) {
  auto* I = Make<TNvCInteger>(0, 0);
  auto* D = Make<TNvCDouble>(1, 0);
  auto* C = Make<TNvCCurrency>(2, 0);
  I->SetInteger(INT32_MIN);
  D->SetDouble(-1.0 / 3.0);
  // Beyond a double's 53 bits: a currency that went through a double would not come back.
  C->SetCurrency(TCurrency::FromRaw(INT64_MAX - 1));
  // The format is saved with the cell as well; the grouped text at the end of the test depends on
  // it, since the target cell is never given a format.
  I->SetFormat("#,##0");

  auto* I2 = Make<TNvCInteger>(0, 1);
  auto* D2 = Make<TNvCDouble>(1, 1);
  auto* C2 = Make<TNvCCurrency>(2, 1);
  LoadBytes(*I2, SaveBytes(*I));
  LoadBytes(*D2, SaveBytes(*D));
  LoadBytes(*C2, SaveBytes(*C));
  EXPECT_EQ(I2->GetInteger(), INT32_MIN);
  EXPECT_EQ(D2->GetDouble(), -1.0 / 3.0);
  EXPECT_EQ(C2->GetCurrency().Raw(), INT64_MAX - 1);
  EXPECT_EQ(SaveBytes(*I2), SaveBytes(*I));
  EXPECT_EQ(SaveBytes(*D2), SaveBytes(*D));
  EXPECT_EQ(SaveBytes(*C2), SaveBytes(*C));
  // The loaded value is shown at the next paint.
  EXPECT_TRUE(I2->HasState(csReformat));
  I2->Reformat();
  EXPECT_EQ(I2->GetDisplayText(), "-2,147,483,648");
}

TEST_F(NumberCellTest, TruncatedPayloadFailsAndKeepsTheValue) {
  auto* C = Make<TNvCCurrency>(0, 0);
  C->SetCurrency(TCurrency::FromInt(7));
  // Four bytes where a currency needs eight. The read has to fail before anything is stored, so
  // the cell still holds 7 afterwards.
  std::vector<uint8_t> Bytes = RecordWith(*C, {1, 2, 3, 4});
  TBytesStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  EXPECT_THROW(C->Load(Stream), EReadError);
  EXPECT_EQ(C->GetCurrency(), TCurrency::FromInt(7));
}

}  // namespace
