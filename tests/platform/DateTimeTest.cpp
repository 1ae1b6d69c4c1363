/*
 * Pins down how date and time values are built, taken apart, printed and read back. A TDateTime
 * counts days from 1899-12-30 with the time of day as the fraction, so 45000.75 is 2023-03-15
 * 18:00. Formatting and parsing both take separators and patterns from the one global
 * FormatSettings, and the expected texts assume its defaults unless a test sets its own. Such a
 * test creates a SettingsGuard first, which puts the settings back when the test ends. Doubles are
 * compared exactly, so encoding and parsing have to arrive at the same value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Format.h"

using namespace nv;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Copies the global settings when created and restores them in its destructor, so it has to be
// created before the first change.
class SettingsGuard {
  TFormatSettings FSaved = FormatSettings();

 public:
  ~SettingsGuard() { FormatSettings() = FSaved; }
};

// Plain addition suits dates from 1899-12-30 on: At(2023, 3, 15, 18) is 45000 + 0.75. For earlier
// dates the time would have to be subtracted, since a negative value's fraction counts by
// magnitude.
TDateTime At(uint16_t Y, uint16_t M, uint16_t D, uint16_t H = 0, uint16_t N = 0, uint16_t S = 0, uint16_t MS = 0) {
  return EncodeDate(Y, M, D) + EncodeTime(H, N, S, MS);
}

struct FormatCase {
  const char* Format;
  const char* Text;
};

}  // namespace

TEST(DateTime, EncodesAndDecodesTheCalendar) {
  struct Case {
    uint16_t Y, M, D;
    double Days;
  };
  const Case Cases[] = {{1899, 12, 30, 0},      {1899, 12, 31, 1},     {1899, 12, 29, -1},    {2023, 3, 15, 45000},
                        {2000, 2, 29, 36585},   {1900, 3, 1, 61},      {1, 1, 1, -693593},    {9999, 12, 31, 2958465},
                        {1970, 1, 1, 25569}};
  for (const Case& C : Cases) {
    EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Days) << C.Y << '-' << C.M << '-' << C.D;
    uint16_t Y = 0, M = 0, D = 0;
    DecodeDate(C.Days, Y, M, D);
    EXPECT_EQ(Y * 10000 + M * 100 + D, C.Y * 10000 + C.M * 100 + C.D) << C.Days;
  }
  // Each of these breaks a limit: years run from 1 to 9999, and 1900 is no leap year because a
  // century must be divisible by 400.
  for (auto [Y, M, D] : {std::array<uint16_t, 3>{1900, 2, 29}, {2023, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2023, 13, 1},
                         {2023, 4, 31}, {2023, 0, 10}, {2023, 1, 0}}) {
    TDateTime V = 0;
    EXPECT_FALSE(TryEncodeDate(Y, M, D, V)) << Y << '-' << M << '-' << D;
  }
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

TEST(DateTime, EncodesAndDecodesTimesWithMillisecondRounding) {
  EXPECT_EQ(EncodeTime(18, 0, 0, 0), 0.75);
  EXPECT_EQ(EncodeTime(0, 0, 0, 1), 1.0 / 86400000);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(1, 0, 0, 1000), EConvertError);

  uint16_t Y, Mo, D, H, N, S, MS;
  // Day number and fraction share one double, so the sum can be slightly off and decoding has to
  // round to the nearest millisecond to give 45 back.
  DecodeDateTime(At(2023, 3, 5, 9, 7, 3, 45), Y, Mo, D, H, N, S, MS);
  EXPECT_EQ((std::array<int, 7>{Y, Mo, D, H, N, S, MS}), (std::array<int, 7>{2023, 3, 5, 9, 7, 3, 45}));
  // 0.4 ms before midnight rounds to midnight of the next day, date included.
  DecodeDateTime(EncodeDate(2023, 3, 15) + (86400000 - 0.4) / 86400000, Y, Mo, D, H, N, S, MS);
  EXPECT_EQ((std::array<int, 7>{Y, Mo, D, H, N, S, MS}), (std::array<int, 7>{2023, 3, 16, 0, 0, 0, 0}));
  // Before 1899-12-30 the fraction's magnitude is the time.
  DecodeDateTime(-1.25, Y, Mo, D, H, N, S, MS);
  // The whole part -1 gives December 29 and the 0.25 gives 06:00; rounding down to -2 would
  // wrongly give 18:00 on December 28.
  EXPECT_EQ((std::array<int, 5>{Y, Mo, D, H, N}), (std::array<int, 5>{1899, 12, 29, 6, 0}));
}

// The result matches the day number modulo 7, with 0 shown as 7: 45000 leaves 4, a Wednesday.
// Below zero C++ remainders are negative, so -1 has to be brought up to 6.
TEST(DateTime, DayOfWeekCountsFromSunday) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2023, 3, 5)), 1);  // a Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2023, 3, 15)), 4);
  EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30, a Saturday
  EXPECT_EQ(DayOfWeek(-1), 6);
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);     // a Monday in the proleptic calendar
}

TEST(DateTime, ValuesOutsideTheCalendarRaise) {
  // 2958466 and -693594 lie one day past either end of the calendar. NaN fails every ordered
  // comparison, so a check for too small or too large alone would let it through.
  const double Bad[] = {1e300, -1e300, 2958466.0, -693594.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  for (double V : Bad) {
    uint16_t Y, M, D;
    EXPECT_THROW(DecodeDate(V, Y, M, D), EConvertError) << V;
    EXPECT_THROW(DayOfWeek(V), EConvertError) << V;
  }
  EXPECT_THROW(FormatDateTime("yyyy", 3e6), EConvertError);
  EXPECT_THROW(FormatDateTime("yyyy", -1e20), EConvertError);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", MaxDateTime), "9999-12-31 23:59:59.999");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", MinDateTime), "0001-01-01 00:00");
}

TEST(FormatDateTime, EverySpecifier) {
  const TDateTime V = At(2023, 3, 5, 9, 7, 3, 45);  // a Sunday morning
  // A slash or colon stands for the separator in the settings, hence the dashes for yyyy/mm/dd.
  // Long runs are cut greedily: yyyyyy is yyyy then yy, giving 2023 and 23.
  const FormatCase Cases[] = {
      {"d", "5"},
      {"dd", "05"},
      {"ddd", "Sun"},
      {"dddd", "Sunday"},
      {"ddddd", "2023-03-05"},
      {"dddddd", "Sunday, March 5, 2023"},
      {"m", "3"},
      {"mm", "03"},
      {"mmm", "Mar"},
      {"mmmm", "March"},
      {"yy", "23"},
      {"yyyy", "2023"},
      {"h", "9"},
      {"hh", "09"},
      {"n", "7"},
      {"nn", "07"},
      {"s", "3"},
      {"ss", "03"},
      {"z", "45"},
      {"zzz", "045"},
      {"t", "09:07"},
      {"tt", "09:07:03"},
      {"c", "2023-03-05 09:07:03"},
      {"", "2023-03-05 09:07:03"},
      {"yyyy/mm/dd", "2023-03-05"},
      {"hh:nn:ss", "09:07:03"},
      {"DDDD, MMMM D, YYYY", "Sunday, March 5, 2023"},  // case-insensitive
      {"Mmm", "Mar"},
      {"'Day' d", "Day 5"},
      {"\"at\" hh", "at 09"},
      {"'yyyy'", "yyyy"},
      {"dd.mm.yyyy hh:nn", "05.03.2023 09:07"},
      {"yyyy-xx", "2023-xx"},
      {"ddddddd", "Sunday, March 5, 20235"},  // a run longer than a specifier goes on with the next
      {"yyyyyy", "202323"},
      {"hhh", "099"},
      {"zzzz", "04545"},
      {"mmmmm", "March3"},
  };
  for (const FormatCase& C : Cases) EXPECT_EQ(FormatDateTime(C.Format, V), C.Text) << C.Format;
  EXPECT_EQ(FormatDateTime("DD.MM.YY", 45000.75), "15.03.23");
}

TEST(FormatDateTime, MonthAfterAnHourMeansMinutes) {
  const TDateTime V = At(2023, 3, 5, 9, 7, 3, 45);
  // Separators and quoted text between h and m leave the rule in force; an hour that comes after m
  // does not trigger it.
  const FormatCase Cases[] = {
      {"hh:mm", "09:07"},
      {"h mm", "9 07"},
      {"h.m", "9.7"},
      {"hh'h'mm", "09h07"},
      {"HH:MM", "09:07"},
      {"mm", "03"},
      {"hh:mm dd/mm", "09:07 05-03"},  // another specifier ends the rule
      {"hh mmm", "09 Mar"},            // names are always months
      {"mm hh", "03 09"},
  };
  for (const FormatCase& C : Cases) EXPECT_EQ(FormatDateTime(C.Format, V), C.Text) << C.Format;
}

TEST(FormatDateTime, TwelveHourClock) {
  struct Case {
    const char* Format;
    TDateTime Value;
    const char* Text;
  };
  const TDateTime Afternoon = At(2023, 3, 5, 14, 7);
  const TDateTime Morning = At(2023, 3, 5, 9, 7);
  // Since "am/pm h" prints 2 for 14:07, an indicator has to be known before the first hour is
  // written, wherever it stands. Hours 0 and 12 both show as 12. The ampm form takes its text from
  // the settings, the others from the format itself.
  const Case Cases[] = {
      {"h:nn am/pm", Afternoon, "2:07 pm"},
      {"h:nn AM/PM", Afternoon, "2:07 PM"},
      {"h:nn Am/pM", Afternoon, "2:07 pM"},  // the letter case written
      {"h:nn AM/PM", Morning, "9:07 AM"},
      {"hh a/p", Afternoon, "02 p"},
      {"hh A/P", Morning, "09 A"},
      {"h ampm", Afternoon, "2 PM"},
      {"h ampm", Morning, "9 AM"},
      {"am/pm h", Afternoon, "pm 2"},        // an indicator anywhere turns the clock
      {"h am/pm", At(2023, 3, 5, 0, 0), "12 am"},
      {"h am/pm", At(2023, 3, 5, 12, 0), "12 pm"},
      {"hh:nn a", Afternoon, "14:07 a"},     // a lone 'a' is text
      {"'am/pm' hh", Afternoon, "am/pm 14"}, // quoted: no indicator
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatDateTime(C.Format, C.Value), C.Text) << C.Format;
}

TEST(FormatDateTime, MalformedFormatsGiveTheTextOfTheirCharacters) {
  // Nothing here raises. In am/p no indicator is recognized, so a and p are copied, m gives the
  // month 3 and the slash gives the dash.
  const FormatCase Cases[] = {
      {"'unclosed yyyy", "unclosed yyyy"},
      {"\"", ""},
      {"yyyy'", "2023"},
      {"a/", "a-"},  // too short for an indicator: a letter and the date separator
      {"am/p", "a3-p"},
      {"%%%", "%%%"},
      {"''''", ""},
      {"\xff\xfe", "\xff\xfe"},  // bytes of no specifier are copied as they are
  };
  for (const FormatCase& C : Cases) EXPECT_EQ(FormatDateTime(C.Format, 45000.75), C.Text) << C.Format;
}

TEST(FormatDateTime, MidnightLeavesTheTimeOutOfC) {
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2023, 3, 15)), "2023-03-15");
  EXPECT_EQ(DateTimeToStr(45000.75), "2023-03-15 18:00:00");
  EXPECT_EQ(DateTimeToStr(45000), "2023-03-15");
  EXPECT_EQ(DateToStr(45000.75), "2023-03-15");
  EXPECT_EQ(TimeToStr(45000.75), "18:00:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
  // Unlike finite values outside the calendar, which raise, NaN and infinity are printed as text.
  EXPECT_EQ(FormatDateTime("dd", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatDateTime("dd", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatDateTime, ReadsTheSettings) {
  SettingsGuard Guard;
  TFormatSettings& FS = FormatSettings();
  FS.DateSeparator = '/';
  FS.TimeSeparator = '.';
  FS.ShortDateFormat = "dd/mm/yyyy";
  FS.LongTimeFormat = "hh:nn:ss ampm";
  FS.TimePMString = "pm.";
  // The name lists start at 0: index 2 is March, and index 3 is Wednesday because Sunday comes
  // first.
  FS.LongMonthNames[2] = "Mars";
  FS.ShortDayNames[3] = "mer.";
  EXPECT_EQ(FormatDateTime("c", 45000.75), "15/03/2023 06.00.00 pm.");
  EXPECT_EQ(FormatDateTime("mmmm ddd", 45000.75), "Mars mer.");
}

TEST(FormatDateTime, SettingsFormatsThatNameThemselvesStayBounded) {
  SettingsGuard Guard;
  TFormatSettings& FS = FormatSettings();
  FS.ShortDateFormat = "ddddd c yyyy";
  FS.LongTimeFormat = "tt c hh";
  FS.ShortTimeFormat = "t";
  FS.LongDateFormat = "dddddd";
  // The date part is two spaces and 2023, the time part two spaces and 18, and c puts one more
  // space between them.
  EXPECT_EQ(FormatDateTime("c", 45000.75), "  2023   18");  // nested expansions show nothing
  EXPECT_EQ(FormatDateTime("t", 45000.75), "");
  EXPECT_EQ(FormatDateTime("dddddd", 45000.75), "");
  const std::string Long(20000, 'c');
  EXPECT_LE(FormatDateTime(Long, 45000.75).size(), Long.size() * 16);
  EXPECT_EQ(FormatDateTime("'unclosed yyyy", 45000.75), "unclosed yyyy");
}

TEST(StrToDate, ReadsFieldsInTheShortDateOrder) {
  uint16_t ThisYear, M, D;
  DecodeDate(Date(), ThisYear, M, D);
  struct Case {
    const char* Text;
    TDateTime Value;
  };
  const Case Cases[] = {
      {"2023-03-15", 45000},
      {" 2023-3-5 ", EncodeDate(2023, 3, 5)},
      {"23-03-15", 45000},                         // a two-digit year lies near the current one
      {"0023-03-15", EncodeDate(23, 3, 15)},
      {"03-15", EncodeDate(ThisYear, 3, 15)},      // no year: this year
  };
  for (const Case& C : Cases) EXPECT_EQ(StrToDate(C.Text), C.Value) << C.Text;
  // The range has to be checked before a number is narrowed: 65551 - 65536 = 15, so 2023-03-65551
  // cut to 16 bits would pass as March 15. In 2023-03 the two fields are month and day, and 2023
  // is no month.
  for (const char* Bad : {"2023-02-30", "2023-13-01", "2023/03/15", "15.03.2023", "abc", "", "2023-03-15x", "2023-03",
                          "2023-03-15 18:00", "99999999999-1-1", "2023--03", "2023-03-65551"}) {
    TDateTime V = 0;
    EXPECT_FALSE(TryStrToDate(Bad, V)) << '"' << Bad << '"';
  }
  EXPECT_THAT([&] { StrToDate("2023-02-30"); },
              ThrowsMessage<EConvertError>(StrEq("'2023-02-30' is not a valid date.")));
}

TEST(StrToDate, FollowsOtherDateOrders) {
  SettingsGuard Guard;
  // The order of the fields comes from this pattern, but the character expected between them comes
  // from DateSeparator, so the slash need not appear in the text.
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().DateSeparator = '.';
  EXPECT_EQ(StrToDate("15.03.2023"), 45000);
  FormatSettings().ShortDateFormat = "mm/dd/yy";
  FormatSettings().DateSeparator = '/';
  EXPECT_EQ(StrToDate("03/15/23"), 45000);
}

TEST(StrToTime, ReadsHoursMinutesSecondsAndIndicators) {
  struct Case {
    const char* Text;
    TDateTime Value;
  };
  // An hour alone needs an indicator: 9 p is 21:00, but a bare 9 is refused below. Digits after
  // the point are a decimal fraction, so .5 is 500 ms and .045 is 45 ms.
  const Case Cases[] = {
      {"18:00", 0.75},
      {"6:30 PM", EncodeTime(18, 30, 0, 0)},
      {"6:30pm", EncodeTime(18, 30, 0, 0)},
      {"12:00 am", 0},
      {"12:00 PM", 0.5},
      {"9 p", EncodeTime(21, 0, 0, 0)},
      {"9:07:03.045", EncodeTime(9, 7, 3, 45)},
      {"9:07:03.5", EncodeTime(9, 7, 3, 500)},
      {" 23:59:59 ", EncodeTime(23, 59, 59, 0)},
  };
  for (const Case& C : Cases) EXPECT_EQ(StrToTime(C.Text), C.Value) << C.Text;
  for (const char* Bad : {"25:00", "12:60", "13:00 pm", "9", "abc", "9:", "9:07:", "9:07 xm", "", "9.07"}) {
    TDateTime V = 0;
    EXPECT_FALSE(TryStrToTime(Bad, V)) << '"' << Bad << '"';
  }
  EXPECT_THROW(StrToTime("25:00"), EConvertError);
}

TEST(StrToDateTime, ReadsADateATimeOrBoth) {
  EXPECT_EQ(StrToDateTime("2023-03-15 18:00"), 45000.75);
  EXPECT_EQ(StrToDateTime("2023-03-15"), 45000);
  EXPECT_EQ(StrToDateTime("18:00"), 0.75);
  // For -1.25 the text is 1899-12-29 06:00:00, and reading it back has to subtract 0.25 from -1
  // rather than add it. The values are whole seconds because the text carries no milliseconds.
  for (double V : {45000.75, -1.25, EncodeDate(1, 1, 1) + 0.5, EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 0)})
    EXPECT_EQ(StrToDateTime(DateTimeToStr(V)), V) << DateTimeToStr(V);
  for (const char* Bad : {"2023-03-15T18:00", "2023-03-15 18", "2023-03-1518:00", "2023-03-15 18:00 x", "x 18:00"}) {
    TDateTime V = 0;
    EXPECT_FALSE(TryStrToDateTime(Bad, V)) << '"' << Bad << '"';
  }
  EXPECT_THROW(StrToDateTime("nonsense"), EConvertError);
}
