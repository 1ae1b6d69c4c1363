// The masked line edit against masks and keystroke sequences.
#include "editors/MaskEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <string>

#include "platform/EditMask.h"
#include "platform/Exceptions.h"

using namespace nv;

namespace {

// Types Keys into Edit: plain characters as typed, and {Name} for the keys named below.
void Press(TMaskEdit& Edit, const std::string& Keys) {
  for (size_t I = 0; I < Keys.size(); ++I) {
    if (Keys[I] != '{') {
      QTest::keyClicks(&Edit, QString(QChar(Keys[I])));
      continue;
    }
    const size_t End = Keys.find('}', I);
    const std::string Name = Keys.substr(I + 1, End - I - 1);
    I = End;
    if (Name == "Home") QTest::keyClick(&Edit, Qt::Key_Home);
    else if (Name == "End") QTest::keyClick(&Edit, Qt::Key_End);
    else if (Name == "Left") QTest::keyClick(&Edit, Qt::Key_Left);
    else if (Name == "Right") QTest::keyClick(&Edit, Qt::Key_Right);
    else if (Name == "ShiftRight") QTest::keyClick(&Edit, Qt::Key_Right, Qt::ShiftModifier);
    else if (Name == "BS") QTest::keyClick(&Edit, Qt::Key_Backspace);
    else if (Name == "Del") QTest::keyClick(&Edit, Qt::Key_Delete);
    else if (Name == "SelAll") Edit.selectAll();
    else if (Name == "Undo") QTest::keySequence(&Edit, QKeySequence::Undo);
    else if (Name == "Redo") QTest::keySequence(&Edit, QKeySequence::Redo);
    else if (Name == "Cut") QTest::keySequence(&Edit, QKeySequence::Cut);
    else if (Name == "Paste") QTest::keySequence(&Edit, QKeySequence::Paste);
    else ADD_FAILURE() << "unknown key " << Name;
  }
}

struct KeyCase {
  const char* Mask;
  const char* Value;     // laid in before the keys (Text by the mask's rule); the caret then goes Home
  const char* Keys;
  const char* EditText;  // what the edit shows afterwards
  const char* Text;      // its Text
  int Caret;             // the caret afterwards, in characters
};

const KeyCase KeyCases[] = {
    // The examples of the mask language: right-aligned optional digits, case conversion, date separators.
    {"!(999)000-0000;0;_", "", "5551234567", "(555)123-4567", "5551234567", 13},
    {">LL;0;_", "", "ab", "AB", "AB", 2},
    {"00/00/00;0;_", "", "123199", "12-31-99", "123199", 8},
    {"00/00/00;1;_", "", "123199", "12-31-99", "12-31-99", 8},
    // A blank character of its own; the blanks at the end are not part of Text.
    {"000;0;*", "", "1", "1**", "1", 1},
    // Refused characters change nothing; the caret skips literals as positions fill.
    {"000;0;_", "", "a1b2", "12_", "12", 2},
    {"00-00;1;_", "", "12", "12-__", "12-", 3},
    {"00-00;1;_", "", "12-34", "12-34", "12-34", 5},
    // Typing the literal under the caret steps over it.
    {"00-00;1;_", "", "1{Right}-3", "1_-3_", "1 -3", 4},
    // Backspace blanks the input position before the caret, across literals, without shifting the rest.
    {"000-000;0;_", "", "1234{BS}{BS}", "12_-___", "12", 2},
    {"000-000;0;_", "123456", "{End}{BS}{BS}{BS}{BS}", "12_-___", "12", 2},
    // Delete blanks the position under the caret; the caret stays.
    {"000;0;_", "123", "{Del}", "_23", " 23", 0},
    {"0000;0;_", "1234", "{Right}{ShiftRight}{ShiftRight}{Del}", "1__4", "1  4", 1},
    // Typing over a selection blanks it first.
    {"000-000;0;_", "123456", "{SelAll}9", "9__-___", "9", 1},
    {"000-000;0;_", "123456", "{Right}{ShiftRight}{ShiftRight}7", "17_-456", "17 456", 2},
    // A refused character keeps the selection it would have replaced.
    {"000;0;_", "123", "{SelAll}x", "123", "123", 0},
    // Case conversion switches and ends; an escaped mask character is a literal.
    {"<LL;0;_", "", "AB", "ab", "ab", 2},
    {">L<L;0;_", "", "aB", "Ab", "Ab", 2},
    {">L<>L;0;_", "", "aB", "AB", "AB", 2},
    {"\\L00;1;_", "", "12", "L12", "L12", 3},
    // Letters, letters or digits, any character, digit or sign.
    {"LLAA;0;_", "", "a1b2c3", "ab2c", "ab2c", 4},
    {"CC;0;_", "", "%&", "%&", "%&", 2},
    {"#00;0;_", "", "-12", "-12", "-12", 3},
    // Undo and redo restore whole states of the mask.
    {"000;0;_", "", "12{Undo}", "1__", "1", 1},
    {"000;0;_", "", "12{Undo}{Undo}{Redo}", "1__", "1", 1},
    {"000;0;_", "123", "{Del}{Undo}", "123", "123", 0},
    // Cut blanks the selection.
    {"000-000;1;_", "123-456", "{SelAll}{Cut}", "___-___", "", 0},
    // Non-ASCII characters count as one position each.
    {"LLL;0;_", "", "\xC3\xA9", "\xC3\xA9__", "\xC3\xA9", 1},
};

void PrintTo(const KeyCase& C, std::ostream* Out) { *Out << '"' << C.Mask << "\" keys \"" << C.Keys << '"'; }

class MaskKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MaskKeys, KeystrokesThroughTheMask) {
  const KeyCase& C = GetParam();
  TMaskEdit Edit;
  Edit.SetEditMask(C.Mask);
  Edit.SetText(C.Value);
  QTest::keyClick(&Edit, Qt::Key_Home);
  // A non-ASCII character arrives as the text of one key press.
  const std::string Keys = C.Keys;
  if (!Keys.empty() && static_cast<unsigned char>(Keys[0]) >= 0x80) {
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromStdString(Keys));
    QCoreApplication::sendEvent(&Edit, &Press);
  } else
    Press(Edit, Keys);
  EXPECT_EQ(Edit.GetEditText(), C.EditText);
  EXPECT_EQ(Edit.GetText(), C.Text);
  EXPECT_EQ(Edit.GetSelStart(), C.Caret);
  EXPECT_EQ(Edit.text().toStdString(), C.EditText) << "the display follows the mask";
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskKeys, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& Info) {
                           return "Case" + std::to_string(Info.index);
                         });

TEST(MaskEdit, TextWithAndWithoutLiterals) {
  TMaskEdit Edit;
  Edit.SetEditMask("(000) 000;0;_");
  Edit.SetText("123456");
  EXPECT_EQ(Edit.GetEditText(), "(123) 456");
  EXPECT_EQ(Edit.GetText(), "123456");
  EXPECT_EQ(Edit.GetText(true), "(123) 456");
  EXPECT_EQ(Edit.GetText(false), "123456");

  // A mask that keeps literals reads its value position by position.
  Edit.SetEditMask("(000) 000;1;_");
  Edit.SetText("(987) 654");
  EXPECT_EQ(Edit.GetText(), "(987) 654");
}

TEST(MaskEdit, PasteTypesThroughTheMask) {
  TMaskEdit Edit;
  Edit.SetEditMask("000-0000;1;_");
  QApplication::clipboard()->setText("55x5-12\n34");
  QTest::keyClick(&Edit, Qt::Key_Home);
  QTest::keySequence(&Edit, QKeySequence::Paste);
  EXPECT_EQ(Edit.GetEditText(), "555-1234");
  // One undo takes back the whole paste.
  QTest::keySequence(&Edit, QKeySequence::Undo);
  EXPECT_EQ(Edit.GetEditText(), "___-____");
}

TEST(MaskEdit, ValidateEditRaisesAndPutsTheCaretOnTheFirstBlankRequiredPosition) {
  TMaskEdit Edit;
  Edit.SetEditMask("00-00;1;_");
  Edit.SetText("12-");
  try {
    Edit.ValidateEdit();
    FAIL() << "an incomplete mask validated";
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), SMaskEditErr);
  }
  EXPECT_EQ(Edit.GetSelStart(), 3);
  Edit.SetText("12-34");
  EXPECT_NO_THROW(Edit.ValidateEdit());
  // Optional positions may stay blank.
  Edit.SetEditMask("99;1;_");
  Edit.SetText("");
  EXPECT_NO_THROW(Edit.ValidateEdit());
}

TEST(MaskEdit, ChangingTheMaskLaysTheValueIntoTheNewOne) {
  TMaskEdit Edit;
  Edit.SetText("1234");
  EXPECT_FALSE(Edit.IsMasked());
  Edit.SetEditMask("00-00;0;_");
  EXPECT_EQ(Edit.GetEditText(), "12-34");
  Edit.SetEditMask("");
  EXPECT_EQ(Edit.text(), "1234");
  // Without a mask the edit is a plain line edit.
  QTest::keyClick(&Edit, Qt::Key_End);
  QTest::keyClicks(&Edit, "ab");
  QTest::keyClick(&Edit, Qt::Key_Backspace);
  EXPECT_EQ(Edit.GetText(), "1234a");
}

TEST(MaskEdit, TextSetFromOutsideGoesThroughTheMask) {
  TMaskEdit Edit;
  Edit.SetEditMask("00-00;0;_");
  Edit.setText("1x-3");
  EXPECT_EQ(Edit.GetEditText(), "1_-3_");
  EXPECT_EQ(Edit.GetText(), "1 3");
}

TEST(MaskEdit, ReadOnlyMaskRefusesChanges) {
  TMaskEdit Edit;
  Edit.SetEditMask("000;0;_");
  Edit.SetText("123");
  Edit.setReadOnly(true);
  QTest::keyClick(&Edit, Qt::Key_Home);
  QTest::keyClicks(&Edit, "9");
  QTest::keyClick(&Edit, Qt::Key_Delete);
  QTest::keyClick(&Edit, Qt::Key_End);
  QTest::keyClick(&Edit, Qt::Key_Backspace);
  EXPECT_EQ(Edit.GetEditText(), "123");
}

}  // namespace
