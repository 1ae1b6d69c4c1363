/*
 * Drives the style designer dialog with simulated clicks and keys, and checks both what it shows
 * and what reaches the styles. Most tests use a scene with two styles, Heading in row 0 and Total
 * in row 1. Open comes first in each test: it binds a styler to the dialog and sets the Styles and
 * List pointers, which are null until then. Picking a row makes that style the source for the
 * other pages. Adding, renaming, deleting and unticking a group take effect at once, while other
 * edits gather in the dialog's changes until OK.
 */
#include "design/NvStylerDesigner.h"

#include <QLineEdit>
#include <QToolButton>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "DesignTestSupport.h"
#include "design/NvFonts.h"
#include "platform/Font.h"

namespace nv {
namespace {

using namespace nv::test;

// The rename question answered by the test.
class TestStylerDesigner : public TNvStylerDesigner {
 public:
  // Set before clicking BRename. AskAlias returns true, so the question counts as accepted.
  QString NewAlias;
  // Keeps the last message and is not cleared between steps, so it still holds the old text after
  // a later success.
  QString Error;
  bool AskAlias(QString& Alias) override {
    Alias = NewAlias;
    return true;
  }
  void ShowError(const QString& Text) override { Error = Text; }
};

// Scene is declared before Dialog, so its styler outlives the dialog that shows it.
class StylerDesignerTest : public ::testing::Test {
 protected:
  TDesignScene Scene;
  TestStylerDesigner Dialog;
  TPickBox* Styles = nullptr;
  QListView* List = nullptr;
  void Open(TNvStyler* Styler) {
    Dialog.SetStyler(Styler);
    Dialog.show();
    // Tick works out its click from item rectangles, so the window has to be laid out and on
    // screen first.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    Styles = Dialog.GetStylesBox();
    List = Styles->GetSimpleList();
  }
  QPushButton* Button(const char* Name) { return Child<QPushButton>(&Dialog, Name); }
  QListWidget* Includes() { return Child<QListWidget>(&Dialog, "CBProps"); }
  // Group doubles as the row number, so the rows must stay in the order of the property groups.
  // The Style page must be showing for the click to land.
  void Tick(int Group) {
    QListWidgetItem* Item = Includes()->item(Group);
    QRect R = Includes()->visualItemRect(Item);
    // The check indicator sits at the start of the row.
    QTest::mouseClick(Includes()->viewport(), Qt::LeftButton, {}, QPoint(R.left() + R.height() / 2, R.center().y()));
  }
};

TEST_F(StylerDesignerTest, OpensWithTheFirstAliasAndNoSource) {
  Open(&Scene.Styler);
  EXPECT_EQ(Styles->count(), 2);
  // The box shows the first alias, but nothing is the source until a row is clicked, so the pages
  // and Delete stay off.
  EXPECT_EQ(Styles->currentIndex(), 0);
  EXPECT_EQ(List->currentIndex().row(), 0);
  EXPECT_EQ(Dialog.windowTitle(), "No Object Selected");
  EXPECT_EQ(Dialog.GetPages()->tabText(0), "Style");
  EXPECT_EQ(Dialog.GetPages()->currentIndex(), 0);
  for (const char* Page : {"Control", "Layout", "Color", "Font", "Border"})
    EXPECT_FALSE(PageReachable(Dialog.GetPages(), Page)) << Page;
  EXPECT_FALSE(Button("BAdd")->isEnabled());
  EXPECT_FALSE(Button("BDelete")->isEnabled());
  EXPECT_TRUE(Child<QWidget>(&Dialog, "Includes")->isHidden());

  ClickRow(List, 1);
  EXPECT_EQ(Dialog.GetSource(), Scene.Total);
  EXPECT_EQ(Dialog.windowTitle(), QString::fromStdString(Scene.Total->GetNamePath()) + " Properties");
  EXPECT_TRUE(PageReachable(Dialog.GetPages(), "Font"));
  EXPECT_TRUE(Button("BDelete")->isEnabled());
  EXPECT_FALSE(Child<QWidget>(&Dialog, "Includes")->isHidden());
  // Unlike the Font page, Based On stays out of reach even when a style is picked.
  EXPECT_FALSE(PageReachable(Dialog.GetPages(), "Based On"));
}

TEST_F(StylerDesignerTest, TypingANewAliasAndEnterAddsIt) {
  TNvStyler Empty;
  Open(&Empty);
  EXPECT_EQ(Styles->count(), 0);
  QTest::keyClicks(Styles, "Note");
  EXPECT_TRUE(Button("BAdd")->isEnabled());
  // Typing only turns Add on; the style is made by the Return below.
  EXPECT_EQ(Dialog.GetSource(), nullptr);
  QTest::keyClick(Styles, Qt::Key_Return);
  ASSERT_EQ(Empty.GetStyleCount(), 1);
  EXPECT_EQ(Empty.GetStyleByIndex(0)->GetAlias(), "Note");
  EXPECT_EQ(Styles->currentIndex(), 0);
  // The new style is picked straight away, which turns Delete on. Add goes off because the text
  // now names an existing style.
  EXPECT_EQ(Dialog.GetSource(), Empty.GetStyleByIndex(0));
  EXPECT_FALSE(Button("BAdd")->isEnabled());
  EXPECT_TRUE(Button("BDelete")->isEnabled());
}

TEST_F(StylerDesignerTest, TypingAnExistingAliasInAnyCasePicksIt) {
  Open(&Scene.Styler);
  Styles->lineEdit()->clear();
  QTest::keyClicks(Styles, "tot");
  // "tot" is only the start of "Total", so it counts as a new alias and the source is dropped.
  EXPECT_TRUE(Button("BAdd")->isEnabled());
  EXPECT_EQ(Dialog.GetSource(), nullptr);
  EXPECT_EQ(Dialog.windowTitle(), "No Object Selected");
  QTest::keyClicks(Styles, "AL");
  // The text is now "totAL", which matches Total without regard to case. The box picks that style
  // and takes over its own spelling.
  EXPECT_EQ(Styles->currentIndex(), 1);
  EXPECT_EQ(Styles->GetText(), "Total");
  EXPECT_FALSE(Button("BAdd")->isEnabled());
  EXPECT_EQ(Dialog.GetSource(), Scene.Total);
  EXPECT_EQ(Scene.Styler.GetStyleCount(), 2);
}

TEST_F(StylerDesignerTest, UntickingFontRemovesTheGroupAtOnceEvenWhenCancelled) {
  // Setting a size gives Heading a font group of its own, so there is something to untick.
  Scene.Heading->GetFont()->SetSize(18);
  ASSERT_TRUE(Scene.Heading->HasProp(prFont));
  Open(&Scene.Styler);
  ClickRow(List, 0);
  EXPECT_EQ(Includes()->item(prFont)->checkState(), Qt::Checked);
  Tick(prFont);
  EXPECT_FALSE(Scene.Heading->HasProp(prFont));
  EXPECT_EQ(Includes()->item(prFont)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(Dialog.GetApplyButton()->isEnabled());
  Click(Dialog.GetCancelButton());
  // The untick went straight to the style, so Cancel does not bring the group back.
  EXPECT_FALSE(Scene.Heading->HasProp(prFont));
}

TEST_F(StylerDesignerTest, TickingBorderAndOKWritesTheDialogsBorders) {
  Open(&Scene.Styler);
  ClickRow(List, 1);
  // Makes sure that Total has no top border yet; otherwise the check after OK would prove nothing.
  ASSERT_FALSE(Scene.Total->HasProp(prBorder) && Scene.Total->GetBorder(sTop).Line != slNone);
  ShowPage(Dialog.GetPages(), "Border");
  Click(Dialog.GetSideButton(sTop));
  ShowPage(Dialog.GetPages(), "Style");
  EXPECT_EQ(Includes()->item(prBorder)->checkState(), Qt::Checked);  // touched groups show as included
  // Includes the layout group without touching any layout value. OK must still write it.
  Tick(prLayout);
  EXPECT_EQ(Dialog.GetChanges(), (TNvProps{prBorder, prLayout}));
  Click(Dialog.GetOKButton());
  // 1 is QDialog::Accepted.
  EXPECT_EQ(Dialog.result(), 1);
  EXPECT_TRUE(Scene.Total->HasProp(prBorder));
  // No line or colour was chosen on the page, so a single black line is what the side button gives
  // by default.
  EXPECT_EQ(Scene.Total->GetBorder(sTop), (TNvSideBorder{slSingle, clBlack}));
  EXPECT_TRUE(Scene.Total->HasProp(prLayout));
}

TEST_F(StylerDesignerTest, DeleteAsksFirst) {
  Open(&Scene.Styler);
  ClickRow(List, 0);
  QString Caption, Text;
  // Queued before the click because the question blocks Click until it is answered. For the same
  // reason the lambda may refer to Caption and Text.
  AnswerNextModal([&](QWidget* Modal) {
    auto* Box = qobject_cast<QMessageBox*>(Modal);
    ASSERT_NE(Box, nullptr);
    Caption = Box->windowTitle();
    Text = Box->text();
    EXPECT_EQ(Box->icon(), QMessageBox::Question);
    Box->button(QMessageBox::Cancel)->click();
  });
  Click(Button("BDelete"));
  EXPECT_EQ(Caption, "NvStyler Designer");
  EXPECT_EQ(Text, "Are you sure to delete style named Heading?");
  EXPECT_EQ(Scene.Styler.GetStyleCount(), 2);
  EXPECT_EQ(Dialog.GetSource(), Scene.Heading);

  // Gives a cell a reference to Heading, to show that deleting the style clears it.
  Scene.Sheet.GetCell(0, 0)->SetBasedOn(Scene.Heading);
  AnswerNextModal([](QWidget* Modal) { static_cast<QMessageBox*>(Modal)->button(QMessageBox::Ok)->click(); });
  Click(Button("BDelete"));
  ASSERT_EQ(Scene.Styler.GetStyleCount(), 1);
  EXPECT_EQ(Scene.Styler.GetStyleByIndex(0), Scene.Total);
  EXPECT_EQ(Scene.Sheet.GetCell(0, 0)->GetBasedOn(), nullptr);
  EXPECT_EQ(Styles->count(), 1);
  // Total is still in the list but does not take Heading's place. The dialog goes back to having
  // no source.
  EXPECT_EQ(Styles->currentIndex(), -1);
  EXPECT_EQ(Dialog.GetSource(), nullptr);
  EXPECT_EQ(Dialog.windowTitle(), "No Object Selected");
  EXPECT_FALSE(Button("BDelete")->isEnabled());
  EXPECT_TRUE(Child<QWidget>(&Dialog, "Includes")->isHidden());
}

TEST_F(StylerDesignerTest, RenameChangesTheAliasUnlessAnotherStyleHasIt) {
  Open(&Scene.Styler);
  ClickRow(List, 0);
  // Differs from Total only in case, which is enough to clash. The message quotes the existing
  // spelling.
  Dialog.NewAlias = "TOTAL";
  Click(Button("BRename"));
  EXPECT_EQ(Scene.Heading->GetAlias(), "Heading");
  EXPECT_EQ(Dialog.Error, "A style named Total exists already.");
  Dialog.NewAlias = "Title";
  Click(Button("BRename"));
  EXPECT_EQ(Scene.Heading->GetAlias(), "Title");
  EXPECT_EQ(Styles->itemText(0), "Title");
  EXPECT_EQ(Styles->GetText(), "Title");
  // The style is renamed in place, so the source is still the same object.
  EXPECT_EQ(Dialog.GetSource(), Scene.Heading);
}

TEST_F(StylerDesignerTest, PickingAnotherStyleDropsUnappliedChanges) {
  Open(&Scene.Styler);
  ClickRow(List, 0);
  ShowPage(Dialog.GetPages(), "Layout");
  Click(Child<QCheckBox>(&Dialog, "Protect"));
  // The click on Protect is only pending here; Heading itself has not changed.
  EXPECT_FALSE(Dialog.GetChanges().Empty());
  ShowPage(Dialog.GetPages(), "Style");
  ClickRow(List, 1);
  EXPECT_TRUE(Dialog.GetChanges().Empty());
  Click(Dialog.GetOKButton());
  EXPECT_FALSE(Scene.Heading->GetProtect());
  // The dropped change must neither reach Heading nor carry over to Total, the source when OK is
  // clicked.
  EXPECT_FALSE(Scene.Total->GetProtect());
}

TEST_F(StylerDesignerTest, TabWalksTheStylePageThenTheButtons) {
  Open(&Scene.Styler);
  ClickRow(List, 0);
  // focusWidget() is null unless a window of the program is active.
  Dialog.activateWindow();
  Styles->setFocus();
  const char* Expected[] = {"BDelete", "BRename", "CBProps", "OK", "Cancel"};  // Add is disabled
  for (const char* Name : Expected) {
    // Each Tab goes to the widget that the last one reached, so the names must follow in exactly
    // this order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), Name);
  }
}

}  // namespace
}  // namespace nv
