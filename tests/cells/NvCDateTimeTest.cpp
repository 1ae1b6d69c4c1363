/*
 * Checks the date cell, whose value is a day count held as a double: the text it shows for a
 * format, its conversions and change reports, and its eight-byte payload. The fixture makes a new
 * cell for each test, and the display tests go through one helper that sets format and value
 * before reading the text.
 */
#include <gtest/gtest.h>

#include "CellTestSupport.h"
#include "cells/NvCDateTime.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"

using namespace nv;
using namespace nv::test;

namespace {

class DateTimeCellTest : public CellFixture {
 protected:
  TNvCDateTime* Cell = nullptr;
  void SetUp() override { Cell = Make<TNvCDateTime>(); }
  // Reformat marks the text as out of date, so it has to come after both setters and before the
  // text is read.
  std::string Shown(const char* Format, TDateTime Value) {
    Cell->SetFormat(Format);
    Cell->SetDateTime(Value);
    Cell->Reformat();
    return Cell->GetDisplayText();
  }
};

TEST_F(DateTimeCellTest, DisplayTextIsTheValueInTheDateFormat) {
  const TDateTime Day = EncodeDate(2024, 3, 5);
  const TDateTime Afternoon = Day + EncodeTime(14, 7, 9, 0);
  struct Case {
    const char* Format;
    TDateTime Value;
    const char* Text;
  };
  // The slash comes out as the date separator, here a hyphen, while dots are kept as written.
  // Quoted words are copied without their quotes.
  const Case Cases[] = {
      {"DD.MM.YY", Day, "05.03.24"},
      {"dd.mm.yy", Day, "05.03.24"},
      {"d/m/yyyy", Day, "5-3-2024"},
      {"hh:nn", Afternoon, "14:07"},
      {"", Day, "2024-03-05"},  // the short date alone at midnight
      {"", Afternoon, "2024-03-05 14:07:09"},
      {"yyyy \"week\" ddd", Day, "2024 week Tue"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Format);
    EXPECT_EQ(Shown(C.Format, C.Value), C.Text);
  }
}

TEST_F(DateTimeCellTest, ValueOutsideTheCalendarShowsAsANumber) {
  // Painting must not fail on a value a file or SetDouble gave the cell.
  EXPECT_EQ(Shown("DD.MM.YY", 1e10), "10000000000");
  EXPECT_EQ(Shown("", -1e9), "-1000000000");
}

TEST_F(DateTimeCellTest, ValueProtocol) {
  EXPECT_EQ(Cell->GetValue().VarType(), varDate);
  EXPECT_FALSE(ReportsChange(Cell, [&] { Cell->SetDateTime(0.0); }));
  // 45000.25 is exact in binary, so the comparisons here need no tolerance.
  EXPECT_TRUE(ReportsChange(Cell, [&] { Cell->SetDateTime(45000.25); }));
  EXPECT_FALSE(ReportsChange(Cell, [&] { Cell->SetValue(TVariant(45000.25)); }));
  EXPECT_EQ(Cell->GetValue().AsDouble(), 45000.25);
  Cell->SetInteger(45001);
  EXPECT_EQ(Cell->GetDateTime(), 45001.0);
  // The value is taken as a real: a date text does not convert, and the value stays.
  EXPECT_THROW(Cell->SetValue(TVariant("2024-03-05")), EVariantError);
  EXPECT_EQ(Cell->GetDateTime(), 45001.0);
}

TEST_F(DateTimeCellTest, PayloadIsTheDouble) {
  Cell->SetDateTime(2.5);  // 1900-01-01 12:00
  // 2.5 is 0x4004000000000000 as a double, stored with the lowest byte first.
  EXPECT_EQ(Payload(*Cell), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x04, 0x40}));
  // A date before day zero gives a negative value with a fraction, which must survive the round
  // trip bit for bit.
  Cell->SetDateTime(EncodeDate(1850, 6, 1) - EncodeTime(6, 0, 0, 0));
  auto* Copy = Make<TNvCDateTime>(1, 1);
  LoadBytes(*Copy, SaveBytes(*Cell));
  EXPECT_EQ(Copy->GetDateTime(), Cell->GetDateTime());
  EXPECT_EQ(SaveBytes(*Copy), SaveBytes(*Cell));
}

}  // namespace
