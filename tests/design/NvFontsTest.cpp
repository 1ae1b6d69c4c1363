/*
 * Tests the list of installed fonts, the font, size and style boxes built on it, and the pick box
 * with its typing and keyboard rules. The font box is the hub: SetFont passes size and style on to
 * the boxes wired to it, and a choice made in one of those comes back into the font that
 * GetSelFont returns. WiredBoxes sets up that circle for the tests that need it. Typed input is
 * sent key by key, so a box reacts to every intermediate text, not just to the final one.
 */
#include "design/NvFonts.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace nv {
namespace {

// A font box wired to a size box and a style box, as a form holds them.
struct WiredBoxes {
  // Parent and owner of the three boxes, which is why nothing deletes them at the end.
  QWidget Form;
  TFontBox* Fonts = new TFontBox(&Form);
  TFontSizeBox* Sizes = new TFontSizeBox(&Form);
  TFontOutlineBox* Outlines = new TFontOutlineBox(&Form);
  int FontChanges = 0;
  WiredBoxes() {
    Fonts->SetSizeBox(Sizes);
    Fonts->SetOutlineBox(Outlines);
    Fonts->SetOnFontChange([this](QObject*) { ++FontChanges; });
  }
};

// Some outline family of the machine (the list always has one with the fonts the project installs).
QString AnOutlineFamily() {
  // Returns the first match in list order, so repeated calls within a test name the same family.
  for (const TNvFontEntry& E : GlobalFonts())
    if (E.Tag & NvTrueTypeTag) return QString::fromStdString(E.Name);
  return QString();
}

TEST(GlobalFonts, SortedWithoutDuplicatesOrDefault) {
  const auto& List = GlobalFonts();
  ASSERT_FALSE(List.empty());
  for (size_t I = 0; I < List.size(); ++I) {
    EXPECT_NE(QString::fromStdString(List[I].Name).compare("Default", Qt::CaseInsensitive), 0);
    if (I > 0) {
      // Strictly less, ignoring case, covers order and duplicates at once: two names that differ
      // in case alone would compare as 0 and fail.
      EXPECT_LT(QString::fromStdString(List[I - 1].Name).compare(QString::fromStdString(List[I].Name), Qt::CaseInsensitive), 0);
    }
  }
  EXPECT_FALSE(AnOutlineFamily().isEmpty());
}

TEST(FontBox, SettingAFontFillsTheWiredBoxes) {
  WiredBoxes B;
  TFont F;
  F.SetName(AnOutlineFamily().toStdString());
  F.SetSize(14);
  F.SetStyle({fsBold, fsItalic});
  // Cleared so that just the changes made by SetFont count. The check below asks for at least one,
  // as filling the wired boxes may raise more.
  B.FontChanges = 0;
  B.Fonts->SetFont(F);
  EXPECT_EQ(B.Fonts->GetText(), AnOutlineFamily());
  EXPECT_GE(B.Fonts->currentIndex(), 0);
  EXPECT_EQ(B.Sizes->GetFontSize(), 14);
  EXPECT_EQ(B.Sizes->GetText(), "14");
  EXPECT_EQ(B.Outlines->GetText(), "Bold Italic");
  EXPECT_GE(B.FontChanges, 1);
}

TEST(FontBox, UnknownNameShowsAsTextWithNoCurrentItem) {
  WiredBoxes B;
  TFont F;
  F.SetName("No Such Family 123");
  B.Fonts->SetFont(F);
  EXPECT_EQ(B.Fonts->currentIndex(), -1);
  EXPECT_EQ(B.Fonts->GetText(), "No Such Family 123");
}

TEST(FontBox, TypingANameInAnyCaseSelectsTheFamily) {
  WiredBoxes B;
  QString Family = AnOutlineFamily();
  B.Fonts->show();
  B.Fonts->lineEdit()->clear();
  // The family is typed in lower case, yet the selected font must carry the list's own spelling.
  QTest::keyClicks(B.Fonts, Family.toLower());
  EXPECT_EQ(B.Fonts->itemText(B.Fonts->currentIndex()), Family);
  EXPECT_EQ(QString::fromStdString(B.Fonts->GetSelFont().GetName()), Family);
}

TEST(FontBox, TTOnlyListsOutlineFamiliesAndRebuildsWhenSwitched) {
  TFontBox Box;
  // The unfiltered count is kept to show that switching the filter off brings the full list back.
  int All = Box.count();
  Box.SetTTOnly(true);
  for (int I = 0; I < Box.count(); ++I) EXPECT_TRUE(Box.GetItemTag(I) & NvTrueTypeTag) << Box.itemText(I).toStdString();
  int Outline = 0;
  for (const TNvFontEntry& E : GlobalFonts()) Outline += (E.Tag & NvTrueTypeTag) ? 1 : 0;
  EXPECT_EQ(Box.count(), Outline);
  Box.SetTTOnly(false);
  EXPECT_EQ(Box.count(), All);
  EXPECT_EQ(All, static_cast<int>(GlobalFonts().size()));
}

TEST(FontBox, DestroyedBoxIsUnwired) {
  WiredBoxes B;
  // A child widget removes itself from its parent when deleted, so Form will not delete it again.
  // The font box has to forget its pointer as well.
  delete B.Sizes;
  EXPECT_EQ(B.Fonts->GetSizeBox(), nullptr);
  TFont F;
  F.SetSize(20);
  B.Fonts->SetFont(F);  // must not reach the destroyed box
  EXPECT_EQ(B.Fonts->GetSelFont().GetSize(), 20);
}

TEST(FontSizeBox, TypedTextSetsTheSize) {
  struct Case {
    const char* Typed;
    int Size;
    const char* Text;
  };
  const Case Cases[] = {
      {"9", 9, "9"},      // not in the list, still a size
      {"1x2", 12, "12"},  // letters are dropped
      {"0", 1, "1"},      // below 1 becomes 1
      {"72", 72, "72"},
      {"99999999999", 32767, "32767"},  // beyond any use: the largest size, never an overflowed height
  };
  for (const Case& C : Cases) {
    WiredBoxes B;
    B.Sizes->show();
    B.Sizes->lineEdit()->clear();
    // Typing "1x2" passes through the size 1 before it reaches 12. The corrected text goes back
    // into the field, and the size reaches the font box through the wiring.
    QTest::keyClicks(B.Sizes, C.Typed);
    EXPECT_EQ(B.Sizes->GetFontSize(), C.Size) << C.Typed;
    EXPECT_EQ(B.Sizes->GetText(), C.Text) << C.Typed;
    EXPECT_EQ(B.Fonts->GetSelFont().GetSize(), C.Size) << C.Typed;
  }
}

TEST(FontSizeBox, EmptyTextChangesNothing) {
  WiredBoxes B;
  // A size set beforehand makes it visible that an emptied field keeps the last valid size, not 0
  // or 1.
  B.Sizes->SetSize(16);
  B.Sizes->show();
  B.Sizes->lineEdit()->selectAll();
  QTest::keyClick(B.Sizes, Qt::Key_Backspace);
  EXPECT_EQ(B.Sizes->GetText(), "");
  EXPECT_EQ(B.Sizes->GetFontSize(), 16);
  EXPECT_EQ(B.Fonts->GetSelFont().GetSize(), 16);
}

TEST(FontOutlineBox, ChoosingBoldItalicKeepsUnderline) {
  WiredBoxes B;
  TFont F;
  F.SetStyle({fsUnderline});
  B.Fonts->SetFont(F);
  EXPECT_EQ(B.Outlines->GetText(), "Regular");
  // Entry 3 is bold italic and entry 0 regular. A pick replaces those two styles alone and leaves
  // the others in the font as they were.
  B.Outlines->setCurrentIndex(3);
  B.Outlines->Change();  // as a pick from the list
  EXPECT_EQ(B.Fonts->GetSelFont().GetStyle(), (TFontStyles{fsBold, fsItalic, fsUnderline}));
  B.Outlines->setCurrentIndex(0);
  B.Outlines->Change();
  EXPECT_EQ(B.Fonts->GetSelFont().GetStyle(), TFontStyles{fsUnderline});
}

TEST(ProPickBox, DownOpensTheListAndF4DoesNot) {
  TPickBox Box;
  Box.SetItems({"one", "two"});
  Box.show();
  // A plain QComboBox opens its list on F4, so this checks that the pick box holds the key back.
  QTest::keyClick(&Box, Qt::Key_F4);
  EXPECT_FALSE(Box.view()->isVisible());
  EXPECT_EQ(Box.currentIndex(), -1);
  QTest::keyClick(&Box, Qt::Key_Down);
  EXPECT_TRUE(Box.view()->isVisible());
  Box.hidePopup();
}

TEST(ProPickBox, TypedTextPicksTheMatchingItemOrNone) {
  TPickBox Box;
  Box.SetItems({"Alpha", "Beta"});
  int Changes = 0;
  Box.SetOnChange([&](QObject*) { ++Changes; });
  Box.show();
  // A beginning is not enough: "bet" selects nothing, "betA" equals Beta apart from case and takes
  // its spelling, and "Betax" matches nothing again. The five keys raise one Change each, matched
  // or not.
  QTest::keyClicks(&Box, "bet");
  EXPECT_EQ(Box.currentIndex(), -1);
  QTest::keyClicks(&Box, "A");
  EXPECT_EQ(Box.currentIndex(), 1);
  EXPECT_EQ(Box.GetText(), "Beta");
  QTest::keyClicks(&Box, "x");
  EXPECT_EQ(Box.currentIndex(), -1);
  EXPECT_EQ(Box.GetText(), "Betax");
  EXPECT_EQ(Changes, 5);
  Box.SetText("alpha");  // the program's write: no Change
  EXPECT_EQ(Changes, 5);
  EXPECT_EQ(Box.currentIndex(), 0);
}

TEST(ProPickBox, SimpleStyleHasAnOpenListThatTheArrowKeysWalk) {
  QWidget Form;
  // Declared after Form, so it is destroyed first and Form does not delete it.
  TPickBox Box(&Form);
  Box.SetStyle(csSimple);
  Box.SetItems({"Alpha", "Beta", "Gamma"});
  ASSERT_NE(Box.GetSimpleList(), nullptr);
  int Changes = 0;
  Box.SetOnChange([&](QObject*) { ++Changes; });
  Form.show();
  QTest::keyClick(&Box, Qt::Key_Down);
  EXPECT_EQ(Box.currentIndex(), 0);
  QTest::keyClick(&Box, Qt::Key_Down);
  QTest::keyClick(&Box, Qt::Key_Down);
  QTest::keyClick(&Box, Qt::Key_Down);  // stays on the last item
  EXPECT_EQ(Box.GetText(), "Gamma");
  EXPECT_EQ(Box.GetSimpleList()->currentIndex().row(), 2);
  QTest::keyClick(&Box, Qt::Key_Up);
  EXPECT_EQ(Box.GetText(), "Beta");
  // The current item goes 0, 1, 2, 2, 1. The fourth Down moves nothing and raises no Change, which
  // leaves four.
  EXPECT_EQ(Changes, 4);
  EXPECT_FALSE(Box.view()->isVisible());  // the drop-down never opens
}

}  // namespace
}  // namespace nv
