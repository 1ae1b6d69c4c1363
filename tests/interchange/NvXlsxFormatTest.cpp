#include "interchange/NvXlsxFormat.h"

#include <gtest/gtest.h>

#include "platform/Format.h"

namespace nv::test {
namespace {

struct Case {
  const char* From;
  const char* To;  // nullptr: refused
};

TEST(XlsxFormat, SheetNumberFormatsBecomeWorkbookFormatsWhereTheyAgree) {
  const Case Cases[] = {
      {"", "General"},
      {"0", "0"},
      {"0.00", "0.00"},
      {"#,##0.00", "#,##0.00"},
      {"0,000", "0,000"},               // grouping anywhere left of the point
      {"0%", "0\"%\""},                 // a literal percent: the workbook's would scale by 100
      {"0.00E+00", "0.00E+00"},
      {"#.##", "#.##"},
      {"0;(0);zero", "0;(0);\"zero\""},
      {"0.0;;'n/a'", "0.0;-0.0;\"n\"/\"a\""},  // an empty negative section: the first with a minus
      {"'EUR' #,##0", "\"EUR\" #,##0"},
      {"0 'pcs'", "0 \"pcs\""},
      {"0 pcs.", nullptr},              // the last point is the decimal point there
      {"0.0.0", nullptr},
      {"00-00", nullptr},
  };
  for (const Case& C : Cases) {
    std::string X = "unchanged";
    bool Ok = NvNumberFormatToXlsx(C.From, X);
    EXPECT_EQ(Ok, C.To != nullptr) << C.From;
    if (Ok && C.To) {
      EXPECT_EQ(X, C.To) << C.From;
    }
  }
}

TEST(XlsxFormat, SheetDateFormatsBecomeWorkbookFormats) {
  const Case Cases[] = {
      {"DD.MM.YY", "dd.mm.yy"},
      {"dd/mm/yyyy", "dd-mm-yyyy"},       // "/" is the date separator of the settings
      {"hh:nn:ss", "hh:mm:ss"},
      {"h:nn am/pm", "h:mm am/pm"},
      {"hh:mm", "hh:mm"},                 // m after h means minutes in both languages
      {"mmm d, yyyy", "mmm d, yyyy"},
      {"dddd", "dddd"},
      {"ddddd", "yyyy-mm-dd"},            // the short date format of the settings
      {"t", "hh:mm"},
      {"hh:nn:ss.zzz", "hh:mm:ss.000"},
      {"yyyy 'week'", "yyyy \"week\""},
      {"mm:ss", nullptr},                 // a month here; a workbook would read minutes
      {"nn", nullptr},                    // minutes a workbook would read as a month
      {"zzz", nullptr},
  };
  for (const Case& C : Cases) {
    std::string X;
    bool Ok = NvDateFormatToXlsx(C.From, false, X);
    EXPECT_EQ(Ok, C.To != nullptr) << C.From;
    if (Ok && C.To) {
      EXPECT_EQ(X, C.To) << C.From;
    }
  }
  std::string X;
  ASSERT_TRUE(NvDateFormatToXlsx("", true, X));
  EXPECT_EQ(X, "yyyy-mm-dd hh:mm:ss");
}

TEST(XlsxFormat, WorkbookFormatsAreClassifiedAndTranslated) {
  const char* Dates[] = {"yyyy-mm-dd", "d-mmm-yy", "h:mm AM/PM", "[h]:mm:ss", "mm:ss", "[$-409]mmmm d, yyyy"};
  const char* Numbers[] = {"General", "0.00", "#,##0 ;[Red](#,##0)", "\"d\"0", "0%", "@", "0\\h"};
  for (const char* D : Dates) EXPECT_TRUE(NvXlsxFormatIsDate(D)) << D;
  for (const char* N : Numbers) EXPECT_FALSE(NvXlsxFormatIsDate(N)) << N;

  const Case ToNumber[] = {
      {"General", ""},
      {"0.00", "0.00"},
      {"#,##0", "#,##0"},
      {"#,##0 ;(#,##0)", "#,##0 ;(#,##0)"},
      {"#,##0.00;[Red]-#,##0.00", "#,##0.00;-#,##0.00"},
      {"[$\xE2\x82\xAC-407] #,##0.00", "\xE2\x82\xAC #,##0.00"},
      {"0.00E+00", "0.00E+00"},
      {"0_);(0)", "0 ;(0)"},
      {"\"Total: \"0", "\"Total\": 0"},
      {"0%", nullptr},
      {"# ?/?", nullptr},
      {"#,##0,", nullptr},               // a trailing comma scales by a thousand
      {"[>100]0;0", nullptr},
      {"0;;0", nullptr},                 // an empty section hides values
      {"@", nullptr},
  };
  for (const Case& C : ToNumber) {
    std::string F = "unchanged";
    bool Ok = NvXlsxFormatToNumber(C.From, F);
    EXPECT_EQ(Ok, C.To != nullptr) << C.From;
    if (Ok && C.To) {
      EXPECT_EQ(F, C.To) << C.From;
    }
  }
  const Case ToDate[] = {
      {"yyyy-mm-dd", "yyyy-mm-dd"},
      {"m/d/yy h:mm", "m'/'d'/'yy h:nn"},
      {"mm:ss", "nn:ss"},
      {"hh:mm:ss.000", "hh:nn:ss.zzz"},
      {"d-mmm-yy", "d-mmm-yy"},
      {"h:mm AM/PM", "h:nn AM/PM"},
      {"[$-409]dddd, mmmm d", "dddd, mmmm d"},
      {"[h]:mm:ss", nullptr},
  };
  for (const Case& C : ToDate) {
    std::string F = "unchanged";
    bool Ok = NvXlsxFormatToDate(C.From, F);
    EXPECT_EQ(Ok, C.To != nullptr) << C.From;
    if (Ok && C.To) {
      EXPECT_EQ(F, C.To) << C.From;
    }
  }
}

// What a format shows must not change on its way out and back in.
TEST(XlsxFormat, TranslatedFormatsShowTheSameText) {
  const char* NumberFormats[] = {"0", "0.00", "#,##0.00", "0%", "0.00E+00", "0;(0);zero", "'EUR' #,##0"};
  for (const char* F : NumberFormats) {
    std::string X, Back;
    ASSERT_TRUE(NvNumberFormatToXlsx(F, X)) << F;
    ASSERT_TRUE(NvXlsxFormatToNumber(X, Back)) << F << " -> " << X;
    for (double V : {0.0, 1234.567, -3.0, 0.25})
      EXPECT_EQ(FormatFloat(Back, V), FormatFloat(F, V)) << F << " -> " << X << " -> " << Back;
  }
  const char* DateFormats[] = {"DD.MM.YY", "dd/mm/yyyy", "hh:nn:ss", "h:nn am/pm", "mmm d, yyyy", "hh:nn:ss.zzz"};
  for (const char* F : DateFormats) {
    std::string X, Back;
    ASSERT_TRUE(NvDateFormatToXlsx(F, true, X)) << F;
    ASSERT_TRUE(NvXlsxFormatToDate(X, Back)) << F << " -> " << X;
    double V = EncodeDate(2023, 3, 15) + EncodeTime(18, 5, 9, 250);
    EXPECT_EQ(FormatDateTime(Back, V), FormatDateTime(F, V)) << F << " -> " << X << " -> " << Back;
  }
}

}  // namespace
}  // namespace nv::test
