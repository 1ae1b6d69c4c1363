#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/EditMask.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Utf8.h"

using namespace nv;

namespace {

class SettingsGuard {
  TFormatSettings FSaved = FormatSettings();

 public:
  ~SettingsGuard() { FormatSettings() = FSaved; }
};

// Types Text at the caret, one character after the other; returns the final caret (-1 once one is refused).
int32_t TypeText(TEditMask& M, int32_t Caret, std::u32string_view Text) {
  for (char32_t C : Text) {
    std::optional<int32_t> Next = M.TypeChar(Caret, C);
    if (!Next) return -1;
    Caret = *Next;
  }
  return Caret;
}

}  // namespace

TEST(FormatMaskText, LaysValuesIntoMasks) {
  struct Case {
    const char* Mask;
    const char* Value;
    const char* Text;
  };
  const Case Cases[] = {
      {"!(999)000-0000;0;_", "5551234567", "(555)123-4567"},
      {">LL;0;_", "ab", "AB"},
      {"00/00/00;0;_", "123199", "12-31-99"},
      {"", "anything; at all", "anything; at all"},
      {"!(999)000-0000;0;_", "1234567", "(___)123-4567"},  // '!': a short value fills the last positions
      {"(999)000-0000;0;_", "1234567", "(123)456-7___"},
      {"(999)000-0000;1;_", "(555)123-4567", "(555)123-4567"},
      {"(999)000-0000", "(555)123-4567", "(555)123-4567"},  // literals kept when the field is absent
      {"00/00/00", "123199", "12-19-__"},                   // kept literals are read position by position
      {"!999;1;_", "12", "_12"},
      {"<LL>LL<>LL;0;_", "aBcDeF", "abCDeF"},
      {">L<L;0", "xY", "Xy"},
      {"><L;0;_", "X", "x"},           // only "<>" ends conversion: "><" is upper, then lower
      {"000;0;*", "1", "1**"},
      {"000;0; ", "1", "1  "},
      {"000;0;", "1", "1__"},
      {"\\A00;0;_", "12", "A12"},
      {"\\;00;0;_", "12", ";12"},
      {"00_00;0;_", "1234", "12 34"},
      {"00:00;0;_", "1230", "12:30"},
      {"LL;0;_", "a1", "a_"},          // a refused character leaves its position blank
      {"999;0;_", "12345", "123"},
      {"CCC;0;_", "a b", "a_b"},
      {"#99;0;_", "-12", "-12"},
      {"aaa;0;_", "x9!", "x9_"},
      {"cc;0;_", "!?", "!?"},
      {">ll;0;_", "éß", "Éß"},        // letters beyond ASCII, converted where a case pair exists
      {"<LLL;0;_", "ÀΣЖ", "àσж"},
      {"Phone: 000;0;_", "42", "Phone: 42_"},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatMaskText(C.Mask, C.Value), C.Text) << C.Mask << " of " << C.Value;
}

TEST(FormatMaskText, SeparatorsComeFromTheSettings) {
  SettingsGuard Guard;
  FormatSettings().DateSeparator = '.';
  FormatSettings().TimeSeparator = 'h';
  EXPECT_EQ(FormatMaskText("00/00/00;0;_", "123199"), "12.31.99");
  EXPECT_EQ(FormatMaskText("00:00;0;_", "1230"), "12h30");
}

TEST(FormatMaskText, MalformedMasksAndValuesDoNotBreakIt) {
  EXPECT_EQ(FormatMaskText("\\", "abc"), "");        // a lone escape: no positions
  EXPECT_EQ(FormatMaskText(";;;;", "abc"), "abc");   // no mask field: no mask
  EXPECT_EQ(FormatMaskText("><><!!", "abc"), "");
  EXPECT_EQ(FormatMaskText("0\xff" "0;0;_", "12"), "1\xEF\xBF\xBD" "2");  // a bad byte shows as U+FFFD
  EXPECT_EQ(FormatMaskText("CCC;0;_", "a\xC3"), "a\xEF\xBF\xBD_");
  const std::string Long(100000, '0');
  EXPECT_EQ(FormatMaskText(Long + ";0;_", "7").size(), Long.size());
}

TEST(EditMask, ParsesTheThreeFields) {
  struct Case {
    const char* Mask;
    bool Masked;
    bool SaveLiterals;
    char32_t Blank;
    int32_t Length;
  };
  const Case Cases[] = {
      {"", false, true, U'_', 0},         {"000", true, true, U'_', 3},     {"000;0", true, false, U'_', 3},
      {"000;1;*", true, true, U'*', 3},   {"000;;#", true, true, U'#', 3},  {"000;0;", true, false, U'_', 3},
      {">!(999)\\\\;0", true, false, U'_', 6},  {";0;_", false, false, U'_', 0},
  };
  for (const Case& C : Cases) {
    TEditMask M(C.Mask);
    EXPECT_EQ(M.IsMasked(), C.Masked) << C.Mask;
    EXPECT_EQ(M.GetSaveLiterals(), C.SaveLiterals) << C.Mask;
    EXPECT_EQ(M.GetBlank(), C.Blank) << C.Mask;
    EXPECT_EQ(M.GetLength(), C.Length) << C.Mask;
  }
  TEditMask M("L0_\\9a>c#:/");
  const TMaskCharKind Kinds[] = {mkLetter, mkDigit, mkLiteral, mkLiteral, mkLetterOrDigit, mkAnyChar,
                                 mkDigitOrSign, mkLiteral, mkLiteral};
  const bool Required[] = {true, true, false, false, false, false, false, false, false};
  ASSERT_EQ(M.GetLength(), 9);
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(M.GetPosition(i).Kind, Kinds[i]) << i;
    EXPECT_EQ(M.GetPosition(i).Required, Required[i]) << i;
  }
  EXPECT_EQ(M.GetPosition(3).Literal, U'9');
  EXPECT_EQ(M.GetPosition(5).Case, mcUpper);
  EXPECT_EQ(M.GetEditText(), "__ 9___:-");
}

class PhoneMask : public testing::Test {
 protected:
  TEditMask M{"!(999)000-0000;0;_"};
};

TEST_F(PhoneMask, TypingFillsInputPositionsAndSkipsLiterals) {
  EXPECT_EQ(M.GetEditText(), "(___)___-____");
  EXPECT_EQ(M.NextInputPos(0), 1);
  EXPECT_EQ(M.TypeChar(0, U'5'), 2);  // the caret on '(' types into the first digit
  EXPECT_EQ(TypeText(M, 2, U"55"), 5);  // past ')' to the next input position
  EXPECT_EQ(M.TypeChar(5, U'x'), std::nullopt);
  EXPECT_EQ(M.GetEditText(), "(555)___-____");
  EXPECT_EQ(TypeText(M, 5, U"1234567"), 13);
  EXPECT_EQ(M.GetEditText(), "(555)123-4567");
  EXPECT_EQ(M.TypeChar(13, U'8'), std::nullopt);  // no position left
  EXPECT_EQ(M.GetText(), "5551234567");
  EXPECT_EQ(M.GetText(true), "(555)123-4567");
}

TEST_F(PhoneMask, TypingALiteralStepsOverIt) {
  EXPECT_EQ(M.TypeChar(0, U'('), 1);
  EXPECT_EQ(M.TypeChar(4, U')'), 5);
  EXPECT_EQ(M.GetEditText(), "(___)___-____");
  EXPECT_EQ(M.TypeChar(0, U'-'), std::nullopt);  // a literal elsewhere is just a refused character
}

TEST_F(PhoneMask, DeletingBlanksWithoutShifting) {
  M.SetText("5551234567");
  EXPECT_EQ(M.Backspace(5), 3);  // from after ')' to the last area digit
  EXPECT_EQ(M.GetEditText(), "(55_)123-4567");
  M.Delete(4);                   // on ')': the next input position
  EXPECT_EQ(M.GetEditText(), "(55_)_23-4567");
  EXPECT_EQ(M.Backspace(1), 1);  // nothing before the first input position
  M.Clear(8, 11);
  EXPECT_EQ(M.GetEditText(), "(55_)_23-__67");
  M.ClearAll();
  EXPECT_EQ(M.GetEditText(), "(___)___-____");
  EXPECT_EQ(M.GetText(), "");
}

TEST_F(PhoneMask, ValidationNeedsEveryRequiredPosition) {
  M.SetText("1234567");           // the optional area code may stay blank
  EXPECT_TRUE(M.IsValid());
  M.Delete(7);
  EXPECT_EQ(M.FindInvalidPos(), 7);
  try {
    M.Validate();
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "Invalid input value.  Use escape key to abandon changes");
  }
  M.ClearAll();
  EXPECT_EQ(M.FindInvalidPos(), 5);
}

TEST(EditMask, TextWithAndWithoutLiterals) {
  TEditMask M("(999)000-0000;1;_");
  EXPECT_EQ(M.GetText(), "");  // nothing filled: no text, literals or not
  TypeText(M, 0, U"555");
  EXPECT_EQ(M.GetText(true), "(555)   -");  // blanks read as spaces; trailing ones are dropped
  EXPECT_EQ(M.GetText(false), "555");
  EXPECT_EQ(M.GetText(), M.GetText(true));
  M.SetText("5551234567", false);
  EXPECT_EQ(M.GetText(true), "(555)123-4567");

  TEditMask Right("!999-99;0;_");
  Right.SetText("123");
  EXPECT_EQ(Right.GetEditText(), "__1-23");
  EXPECT_EQ(Right.GetText(false), "123");  // '!': leading blanks are dropped
  EXPECT_EQ(Right.GetText(true), "1-23");
}

TEST(EditMask, TextRoundTripsThroughSetText) {
  struct Case {
    const char* Mask;
    const char* EditText;
  };
  const Case Cases[] = {
      {"(999)000-0000;1;_", "(55_)1_3-45__"}, {"(999)000-0000;0;_", "(55_)1_3-45__"},
      {"!(999)000-0000;0;_", "(___)_23-4567"}, {"!(999)000-0000;1;_", "(___)_23-4567"},
      {">LLL-999;0;*", "AB*-1**"},            {"CCCC;1;_", "a_b_"},
  };
  for (const Case& C : Cases) {
    TEditMask M(C.Mask);
    M.SetEditText(C.EditText);
    ASSERT_EQ(M.GetEditText(), C.EditText) << C.Mask;
    TEditMask Copy(C.Mask);
    Copy.SetText(M.GetText());
    EXPECT_EQ(Copy.GetEditText(), C.EditText) << C.Mask << " text '" << M.GetText() << "'";
  }
}

TEST(EditMask, CaseConversionAndCharacterClassesWhileTyping) {
  TEditMask M(">LL<LL<>LL;0;_");
  EXPECT_EQ(TypeText(M, 0, U"abCDeF"), 6);
  EXPECT_EQ(M.GetEditText(), "ABcdeF");
  TEditMask Digits("09#;0;_");
  EXPECT_EQ(Digits.TypeChar(0, U'a'), std::nullopt);
  EXPECT_EQ(Digits.TypeChar(0, U'+'), std::nullopt);
  EXPECT_EQ(TypeText(Digits, 0, U"12+"), 3);
  EXPECT_EQ(Digits.TypeChar(2, U'-'), 3);
  TEditMask Any("c;0;_");
  EXPECT_EQ(Any.TypeChar(0, U'\t'), std::nullopt);  // control characters are not text
  EXPECT_EQ(Any.TypeChar(0, U'€'), 1);
  EXPECT_EQ(Any.GetEditText(), "€");
  TEditMask Letter(">L;0;_");
  EXPECT_EQ(Letter.TypeChar(0, U'ÿ'), 1);
  EXPECT_EQ(Letter.GetEditText(), "Ÿ");
  EXPECT_EQ(Letter.TypeChar(0, U'—'), std::nullopt);  // punctuation is no letter
}

TEST(EditMask, WithoutAMaskTheTextIsPlain) {
  TEditMask M;
  EXPECT_FALSE(M.IsMasked());
  M.SetText("free text");
  EXPECT_EQ(M.GetText(), "free text");
  EXPECT_EQ(M.GetEditText(), "free text");
  EXPECT_EQ(M.TypeChar(0, U'x'), std::nullopt);
  EXPECT_TRUE(M.IsValid());
}

TEST(EditMask, Utf8Helpers) {
  EXPECT_EQ(Utf8ToUtf32("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'a', U'é', U'€', U'\U0001F600'}));
  // Overlong forms, surrogates, truncated sequences and stray continuation bytes decode as U+FFFD per byte.
  EXPECT_EQ(Utf8ToUtf32("\xC0\x80"), (std::u32string{0xFFFD, 0xFFFD}));
  EXPECT_EQ(Utf8ToUtf32("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(Utf8ToUtf32("\xE2\x82"), (std::u32string{0xFFFD, 0xFFFD}));
  EXPECT_EQ(Utf8ToUtf32("\x80z"), (std::u32string{0xFFFD, U'z'}));
  std::string Out;
  for (char32_t C : {U'a', U'é', U'€', U'\U0001F600', char32_t{0xD800}, char32_t{0x110000}}) AppendUtf8(Out, C);
  EXPECT_EQ(Out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The check passes runs of ASCII a word at a time: a bad or good sequence must be seen wherever it falls
// against those words, also right after a run and at the very end.
TEST(EditMask, Utf8ValidityAtEveryPlace) {
  const std::pair<std::string, bool> Pieces[] = {
      {"\xC3\xA9", true}, {"\xF0\x9F\x98\x80", true}, {"\x80", false}, {"\xC3", false},
      {"\xED\xA0\x80", false}, {"\xC0\x80", false}, {"\xFF", false},
  };
  for (const auto& [Piece, Valid] : Pieces)
    for (size_t Before = 0; Before <= 17; ++Before)
      for (size_t After : {0, 1, 9}) {
        std::string Text = std::string(Before, 'a') + Piece + std::string(After, 'b');
        EXPECT_EQ(IsValidUtf8(Text), Valid) << EscapeBytes(Text);
      }
  EXPECT_TRUE(IsValidUtf8(std::string(64, 'x')));
  EXPECT_TRUE(IsValidUtf8(""));
}
