/*
 * Runs tables of inputs and expected results through the functions that turn doubles, currency
 * values and integers into text and back. The FormatFloat tables go through ExpectFormats, and the
 * other tables loop inside their tests. The expected texts describe one pipeline: a double is
 * taken with 15 significant digits, rounded to the decimals the format shows, and only then given
 * its sign and section. Separators come from process-wide settings unless a call passes its own,
 * so a test that changes them creates a SettingsGuard first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Format.h"

using namespace nv;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Restores the process-wide settings after a test that changes them.
class SettingsGuard {
  // A copy taken when the guard is constructed, so the guard has to exist before the first change
  // or it would save the changed values.
  TFormatSettings FSaved = FormatSettings();

 public:
  // Being a destructor, this also runs when a fatal assertion returns early or an exception leaves
  // the test, so later tests still see the old separators.
  ~SettingsGuard() { FormatSettings() = FSaved; }
};

// Format and Text are borrowed pointers. A row that points into a std::string, as the one with
// ManyHashes does, needs that string to outlive the table.
struct FloatCase {
  const char* Format;
  double Value;
  const char* Text;
};

// EXPECT_EQ does not stop the loop, so one bad row does not hide the next. All rows fail on the
// same source line, which is why the message carries the format and the value.
void ExpectFormats(const FloatCase* Begin, const FloatCase* End) {
  for (const FloatCase* C = Begin; C != End; ++C)
    EXPECT_EQ(FormatFloat(C->Format, C->Value), C->Text) << "format \"" << C->Format << "\" of " << C->Value;
}

}  // namespace

// Digits fill the placeholders from the right, and a '0' without a digit prints a zero where a '#'
// prints nothing. The last row shows the 15-digit limit: 1234567890123456789 keeps 123456789012346
// and is filled up with four zeros.
TEST(FormatFloat, PlaceholdersGroupingAndDecimals) {
  const FloatCase Cases[] = {
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0.00", -1234.567, "-1,234.57"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00", 1e15, "1,000,000,000,000,000.00"},
      {"#,##0", 1234567.891, "1,234,568"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 12, "12"},
      {"#,#0", 1234567, "1,234,567"},  // the comma's position does not matter
      {"0,", 1234, "1,234"},
      {",0", 1234, ",1234"},           // before any placeholder it is a literal
      {"0,000", 5, "0,005"},
      {"000", 7, "007"},
      {"00.00", 1.5, "01.50"},
      {"0", 123456, "123456"},         // digits beyond the placeholders are all shown
      {".00", 1.5, "1.50"},
      {"#.##", 0.5, ".5"},
      {"#.##", 5, "5"},                // no separator without a decimal digit
      {"#", 0, ""},
      {"0.0#", 1.5, "1.5"},
      {"0.0#", 1.25, "1.25"},
      {"0.#0", 1.5, "1.50"},           // trailing zeros shown up to the last '0'
      {"0.0.", 1.5, "1.5."},           // only the first point counts
      {"0.0,0", 1.25, "1.2,5"},
      {"00-00", 1234, "12-34"},        // literals between placeholders stay in place
      {"0.0", 1e20, "100000000000000000000.0"},
      {"0.00", 1234567890123456789.0, "1234567890123460000.00"},
  };
  ExpectFormats(std::begin(Cases), std::end(Cases));
}

// Rounding happens twice. The binary value of 1.005 is slightly below it, but its first 15 digits
// are 1.00500000000000, and the half then goes up to 1.01. The minus sign depends on the rounded
// result: -0.4 under "0" becomes 0 and loses it, while -2.5 becomes -3.
TEST(FormatFloat, RoundsHalfAwayFromZeroOnFifteenDigits) {
  const FloatCase Cases[] = {
      {"0.00", 2.675, "2.68"},  // 2.67499999... in binary, 2.675 with 15 digits
      {"0.00", 1.005, "1.01"},
      {"0.00", 0.125, "0.13"},
      {"0.0#", 1.255, "1.26"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 0.5, "1"},
      {"0.0", 0.05, "0.1"},
      {"0.00", 0.1 + 0.2, "0.30"},
      {"0.00", 9.995, "10.00"},
      {"0", 0.4, "0"},
      {"0", -0.4, "0"},        // rounds to zero: no minus sign
      {"0.00", -0.001, "0.00"},
      {"0.0", -0.04, "0.0"},
      {"0.00", -0.0, "0.00"},
      {"0.00", 5e-324, "0.00"},
  };
  ExpectFormats(std::begin(Cases), std::end(Cases));
}

// The section follows the value as rounded for display, not the raw value. With the three quoted
// sections no decimals are shown, so 0.3 rounds to 0 and takes the third, while -0.7 rounds to -1
// and takes the second. A negative section replaces the automatic minus, which is why "(0)" shows
// none.
TEST(FormatFloat, SectionsForPositiveNegativeAndZero) {
  const FloatCase Cases[] = {
      {"0;(0);zero", -3, "(3)"},
      {"0;(0);zero", 0, "zero"},
      {"0;(0);zero", 5, "5"},
      {"0.00;(0.00)", -1.5, "(1.50)"},
      {"0.00;-0.00", -1.5, "-1.50"},
      {"0.0;(0.0);'nil'", -0.04, "nil"},  // chosen after rounding
      {"0;(0);zero", 0.4, "zero"},
      {"0;;zero", -3, "-3"},               // empty negative section: the first with a minus
      {"0;(0);", 0, "0"},                  // empty zero section: the first
      {"0;(0)", 0, "0"},
      {"'pos';'neg';'zero'", 0.3, "zero"},
      {"'pos';'neg';'zero'", -0.7, "neg"},
      {"'pos';'neg';'zero'", 2, "pos"},
      {"$#,##0.00", -5, "-$5.00"},         // the minus leads the whole text
      {";;", 5, "5"},                      // an empty section gives the general form
      {";;", -2.5, "-2.5"},
  };
  ExpectFormats(std::begin(Cases), std::end(Cases));
}

TEST(FormatFloat, Exponents) {
  const FloatCase Cases[] = {
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E+00", 0.00012345, "1.23E-04"},
      {"0.00E+00", -1234.5, "-1.23E+03"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E+00", 999900, "1.00E+06"},
      {"0.00E-00", 1234.5, "1.23E03"},  // E- shows only a minus
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"0.00e+0", 1234.5, "1.23e+3"},
      {"0.###E+0", 1500, "1.5E+3"},
      {"00.0E+0", 1234.5, "12.3E+2"},
      {"0E+0 'units'", 5000, "5E+3 units"},
      {"0.0E+0E+0", 5, "5.0E+0E+0"},    // after the exponent everything is literal
      {"0.00E", 1.5, "1.50E"},          // no sign: a literal E
      {"0 E", 5, "5 E"},
  };
  ExpectFormats(std::begin(Cases), std::end(Cases));
}

// Quotes are dropped and their content is copied, even when it holds format characters. The euro
// sign is a character of several bytes in UTF-8, so its row also checks that such bytes pass
// through whole.
TEST(FormatFloat, LiteralsAreCopied) {
  const FloatCase Cases[] = {
      {"'$'#,##0.00", 1234.5, "$1,234.50"},
      {"\"Total: \"0", 5, "Total: 5"},
      {"0 'kg'", 3, "3 kg"},
      {"0.0 %", 12.34, "12.3 %"},
      {"0%", 0.25, "0%"},             // '%' does not scale
      {"0.00%", 0.25, "0.25%"},
      {"'0.0#;'0", 7, "0.0#;7"},      // placeholders and separators inside quotes are text
      {"€ #,##0", 1234, "€ 1,234"},
  };
  ExpectFormats(std::begin(Cases), std::end(Cases));
}

// The general form gives up to 15 significant digits without trailing zeros. It switches to an
// exponent at 1e15 and for small values such as 1e-5, while 999999999999999 and 0.0001 stay in
// plain notation. The exponent has no plus sign and no padding.
TEST(FormatFloat, EmptyFormatIsTheGeneralForm) {
  const FloatCase Cases[] = {
      {"", 1234.5, "1234.5"},
      {"", 0, "0"},
      {"", -0.0, "0"},
      {"", -0.5, "-0.5"},
      {"", 100, "100"},
      {"", 1.0 / 3, "0.333333333333333"},
      {"", 0.1 + 0.2, "0.3"},
      {"", 0.0001, "0.0001"},
      {"", 1e-5, "1E-5"},
      {"", 1.5e20, "1.5E20"},
      {"", 999999999999999.0, "999999999999999"},
      {"", 1e15, "1E15"},
      {"", 123456789012345678.0, "1.23456789012346E17"},
      {"", 5e-324, "4.94065645841247E-324"},
      {"", DBL_MAX, "1.79769313486232E308"},
  };
  ExpectFormats(std::begin(Cases), std::end(Cases));
}

// The 15 significant digits come from the shortest round-trip text when it is short enough; they must equal the
// correctly rounded 15-digit decimal of the binary value, which the C library prints.
TEST(FormatFloat, FifteenDigitsMatchTheCorrectlyRoundedDecimal) {
  // A fixed seed makes the generator deliver the same sequence on each run, so a failing value can
  // be reproduced.
  std::mt19937_64 Random(20240315);
  for (int i = 0; i < 200000; ++i) {
    double X = 0;
    // Even rounds take random bit patterns, which spread over the whole exponent range. Odd rounds
    // take values with three decimals between -1000000000 and 999999999.999, whose shortest text
    // often has 15 digits or fewer.
    if (i % 2 == 0) {
      uint64_t Bits = Random();
      std::memcpy(&X, &Bits, sizeof X);
      // Infinities and NaNs have no digits to compare; the test NonFiniteValues covers them.
      if (!std::isfinite(X)) continue;
    } else {
      // The cast to a signed type comes before the subtraction; in unsigned arithmetic a remainder
      // below 1000000000000 would wrap around to a huge number.
      X = static_cast<double>(static_cast<int64_t>(Random() % 2000000000000) - 1000000000000) / 1000.0;
    }
    char Expected[64];
    // "%.14E" prints one digit before the point and 14 after it, 15 in all, with at least two
    // exponent digits. The format string in the next line asks for the same layout, so the texts
    // can be compared directly.
    std::snprintf(Expected, sizeof Expected, "%.14E", X);
    // A fatal assertion ends the test at the first mismatch instead of reporting up to 200000 of
    // them.
    ASSERT_EQ(FormatFloat("0.00000000000000E+00", X), Expected) << "bits of " << Expected;
  }
}

// The format has no influence on these values: negative infinity gets a plain minus even where a
// negative section with parentheses exists.
TEST(FormatFloat, NonFiniteValues) {
  for (const char* Format : {"", "0.00", "#,##0;(#,##0);zero", "0.00E+00"}) {
    EXPECT_EQ(FormatFloat(Format, NaN), "NAN") << Format;
    EXPECT_EQ(FormatFloat(Format, Inf), "INF") << Format;
    EXPECT_EQ(FormatFloat(Format, -Inf), "-INF") << Format;
  }
  EXPECT_EQ(FloatToStr(NaN), "NAN");
  EXPECT_EQ(FloatToStr(-Inf), "-INF");
}

// A malformed format does not raise an error. In "0;1;2;3;4" the second section is the plain text
// 1, as only '0' and '#' are placeholders, so -5 prints "1". An exponent takes at most four
// digits, however many zeros ask for more.
TEST(FormatFloat, MalformedFormatsGiveTheTextOfTheirCharacters) {
  const std::string ManyZeros(300, '0');
  const std::string ManyDecimals = "0." + std::string(300, '0');
  const std::string ManyHashes(1000, '#');
  const FloatCase Cases[] = {
      {"'unclosed", 5, "unclosed"},
      {"0'x;y", 5, "5x;y"},             // an open quote runs to the end, over ';'
      {"\"", 5, ""},
      {"0;", -5, "-5"},
      {"0;", 5, "5"},
      {";;;;;;;", 5, "5"},
      {"0;1;2;3;4", -5, "1"},           // sections after the third are ignored
      {"0E+", 1234, "1E+3"},            // an exponent without digits shows what it needs
      {"E+", 1234.5, "1E+3"},
      {"0E+00000000", 1234, "1E+0003"},
      {"...", 5, "..."},                // no placeholder: the section is text
      {",,,", 5, ",,,"},
      {ManyHashes.c_str(), 5, "5"},
  };
  ExpectFormats(std::begin(Cases), std::end(Cases));
  // The 300 zeros are cut to MaxFormatIntegerZeros, and the digit 5 takes the last of these
  // places.
  EXPECT_EQ(FormatFloat(ManyZeros, 5), std::string(MaxFormatIntegerZeros - 1, '0') + "5");
  EXPECT_EQ(FormatFloat(ManyDecimals, 5), "5." + std::string(MaxFormatDecimals, '0'));
  // Written out in full, this text has 15 significant digits and three filling zeros. It therefore
  // fixes the limit at 18 decimals, while the line above follows whatever value the constant has.
  EXPECT_EQ(FormatFloat(ManyDecimals, 1.0 / 3), "0.333333333333333000");
}

TEST(FormatFloat, OutputStaysBoundedForHostileFormats) {
  const std::string Formats[] = {
      std::string(5000, '0'),
      "0." + std::string(5000, '#'),
      std::string(2000, ',') + "0",
      "0.0E+" + std::string(5000, '0'),
      std::string(1000, ';'),
      std::string(1000, '\''),
      "#,##0.00",
      "0E-",
  };
  // The extremes explain the allowance of 450 below: -1e308 under "#,##0.00" needs 309 digits, 102
  // thousand separators, a point with two decimals and a minus, 415 characters in all.
  const double Values[] = {0, -0.0, 1, -1, 1234.5, 1e308, -1e308, 5e-324, DBL_MAX, NaN, Inf};
  for (const std::string& F : Formats)
    for (double V : Values) {
      std::string Text = FormatFloat(F, V);
      // Every format character gives at most itself; the number adds at most its digits and separators.
      EXPECT_LE(Text.size(), F.size() + 450) << F.substr(0, 20) << " of " << V;
    }
}

// Settings are looked up at the time of the call, so a change shows in the very next result. The
// last check passes settings of its own, which win over the process-wide ones.
TEST(FormatFloat, ReadsTheCurrentSettings) {
  SettingsGuard Guard;
  FormatSettings().DecimalSeparator = ',';
  FormatSettings().ThousandSeparator = '.';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FloatToStr(1.5e-7), "1,5E-7");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, DefaultFormatSettings()), "1,234.50");
}

// A raw value counts ten-thousandths, so 12345678 is 1234.5678. Unlike doubles, currency values
// are not cut to 15 digits: the largest one keeps all 19. INT64_MIN is in the table because its
// magnitude does not fit into an int64_t.
TEST(FormatCurr, UsesTheExactDecimalValue) {
  struct Case {
    const char* Format;
    int64_t Raw;
    const char* Text;
  };
  const Case Cases[] = {
      {"#,##0.00", 12345678, "1,234.57"},
      {"0.00", 1250, "0.13"},
      {"0.0000", -1, "-0.0001"},
      {"0.00", -1, "0.00"},
      {"", 9223372036854775807LL, "922337203685477.5807"},
      {"#,##0.00", INT64_MIN, "-922,337,203,685,477.58"},
      {"0;(0);zero", 0, "zero"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(FormatCurr(C.Format, TCurrency::FromRaw(C.Raw)), C.Text) << C.Format << " of raw " << C.Raw;
  EXPECT_EQ(CurrToStr(TCurrency::FromRaw(15000)), "1.5");
  EXPECT_EQ(CurrToStr(TCurrency::FromRaw(-1)), "-0.0001");
  EXPECT_EQ(CurrToStr(TCurrency()), "0");
}

// Blanks around a number are accepted, blanks inside it are not. A value too small for a double
// reads as 0, but one too large is refused: "1e-400" gives 0 and "1e400" fails.
TEST(StrToFloat, ReadsNumbersWithTheDecimalSeparator) {
  struct Case {
    const char* Text;
    double Value;
  };
  const Case Cases[] = {
      {"1.5", 1.5},     {" 1.5 ", 1.5},   {"-2e3", -2000}, {"+.5", 0.5},       {"5.", 5},
      {"1E-2", 0.01},   {"1e+2", 100},    {"007", 7},      {"1e-400", 0},      {"0.333333333333333", 0.333333333333333},
      {"INF", Inf},     {"-inf", -Inf},
  };
  for (const Case& C : Cases) EXPECT_EQ(StrToFloat(C.Text), C.Value) << C.Text;
  EXPECT_TRUE(std::isnan(StrToFloat("nan")));
  // Out of range: a long mantissa decides, not the exponent's sign alone.
  EXPECT_EQ(StrToFloat("0.000" + std::string(400, '0') + "1e+10"), 0.0);
  double V = 0;
  // The mantissa is 1e500, so even with e-10 the value is 1e490 and out of range. The next line
  // has 1e300 with the same exponent and lands at 1e290, which fits.
  EXPECT_FALSE(TryStrToFloat("1" + std::string(500, '0') + "e-10", V));
  EXPECT_EQ(StrToFloat("1" + std::string(300, '0') + "e-10"), 1e290);
  for (const char* Bad : {"", " ", "abc", "1,5", "1.2.3", "1e", "e5", "--1", "1 000", "0x10", "1e400", ".", "+",
                          "1.5x", "- 1"}) {
    EXPECT_FALSE(TryStrToFloat(Bad, V)) << '"' << Bad << '"';
  }
  EXPECT_THAT([&] { StrToFloat("1,5"); },
              ThrowsMessage<EConvertError>(StrEq("'1,5' is not a valid floating point value.")));
  EXPECT_EQ(StrToFloatDef("x", 2.5), 2.5);
}

TEST(StrToFloat, FollowsTheSettingsAndRoundTripsFloatToStr) {
  SettingsGuard Guard;
  FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(StrToFloat("1,5"), 1.5);
  double V = 0;
  EXPECT_FALSE(TryStrToFloat("1.5", V));
  // Texts are compared, not doubles, because FloatToStr keeps 15 digits: 1.0 / 3 comes back as
  // 0.333333333333333, which is a different double but prints the same.
  for (double X : {1.0 / 3, -1234.5, 1.5e20, 1e-5, 123456789012345.0})
    EXPECT_EQ(FloatToStr(StrToFloat(FloatToStr(X))), FloatToStr(X)) << X;
}

// The limits are tested on both sides: 2147483647 and -2147483648 are read, and the next integer
// beyond each is refused rather than wrapped.
TEST(StrToInt, ReadsDecimalIntegersInRange) {
  struct Case {
    const char* Text;
    int32_t Value;
  };
  const Case Cases[] = {{"42", 42}, {" -7 ", -7}, {"+3", 3}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}};
  for (const Case& C : Cases) EXPECT_EQ(StrToInt(C.Text), C.Value) << C.Text;
  for (const char* Bad : {"2147483648", "-2147483649", "1.5", "", "12a", "- 1", "99999999999999999999999"}) {
    int32_t V = 0;
    EXPECT_FALSE(TryStrToInt(Bad, V)) << '"' << Bad << '"';
  }
  EXPECT_THROW(StrToInt("x"), EConvertError);
  EXPECT_EQ(StrToIntDef("x", 9), 9);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_EQ(IntToStr(-123), "-123");
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

// The fifth decimal is rounded half away from zero: -0.00005 is half a raw unit and gives -1,
// while 0.00004 gives 0. The range is that of int64_t, so ...5808 is valid only with a minus.
TEST(StrToCurr, ReadsPlainDecimalsExactly) {
  struct Case {
    const char* Text;
    int64_t Raw;
  };
  const Case Cases[] = {{"1234.5678", 12345678},
                        {"-0.00005", -1},
                        {"0.00004", 0},
                        {"922337203685477.5807", 9223372036854775807LL},
                        {"-922337203685477.5808", INT64_MIN},
                        {"1e3", 10000000},
                        {" 7 ", 70000}};
  for (const Case& C : Cases) EXPECT_EQ(StrToCurr(C.Text).Raw(), C.Raw) << C.Text;
  for (const char* Bad : {"922337203685477.5808", "abc", "", "1e300", "1.2.3"}) {
    TCurrency V;
    EXPECT_FALSE(TryStrToCurr(Bad, V)) << '"' << Bad << '"';
  }
}

TEST(StrToCurr, ReadsWithTheGivenSettingsAndLeavesTheProcessWideOnesAlone) {
  TFormatSettings Comma;
  Comma.DecimalSeparator = ',';
  struct Case {
    const char* Text;
    bool Given;    // read with Comma
    bool Ok;
    int64_t Raw;
  };
  const Case Cases[] = {{"12,3456", true, true, 123456},  {"1,5e2", true, true, 1500000},
                        {"12.3456", true, false, 0},      {"12,3456", false, false, 0},
                        {"12.3456", false, true, 123456}, {"1.5e2", false, true, 1500000}};
  for (const Case& C : Cases) {
    // -7 matches no expected value, so finding it afterwards shows that a failed read left the
    // output argument untouched.
    TCurrency V = TCurrency::FromRaw(-7);
    const bool Ok = C.Given ? TryStrToCurr(C.Text, V, Comma) : TryStrToCurr(C.Text, V);
    EXPECT_EQ(Ok, C.Ok) << C.Text << (C.Given ? " with ','" : " with '.'");
    EXPECT_EQ(V.Raw(), C.Ok ? C.Raw : -7) << C.Text << (C.Given ? " with ','" : " with '.'");
  }
}
