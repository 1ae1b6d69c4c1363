#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "EditorTestSupport.h"
#include "cells/NvCells.h"
#include "editors/NvEdits.h"

using namespace nv;
using namespace nv::test;

namespace {

class CountingPick : public TNvPickEdit {
 public:
  int Clicks = 0;
  using TNvPickEdit::TNvPickEdit;
  void ClickEllipsis() override { ++Clicks; }
};

// A pick editor in a window of its own, with an 8-point font and a height that gives it a button.
class PickEditTest : public EditorFixture {
 protected:
  QWidget Window;
  CountingPick* Edit = new CountingPick(&Window);
  uint32_t Now = 100000;

  void SetUp() override {
    Window.setGeometry(100, 100, 300, 60);
    QFont F = Edit->font();
    F.setPointSize(8);
    Edit->setFont(F);
    Edit->setGeometry(10, 10, 150, 20);
    Edit->GetPickList()->SetClock([this] { return Now; });
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Edit->setFocus();
    ASSERT_TRUE(Edit->hasFocus());
  }

  void SetItems(std::initializer_list<const char*> Items) {
    TStringList L;
    for (const char* S : Items) L.Add(S);
    Edit->SetItems(L);
  }

  TNvPickList* List() const { return Edit->GetPickList(); }

  // Mouse events to the editor as Qt delivers them while the editor holds the mouse: local positions may
  // lie outside it.
  void Mouse(QEvent::Type Type, const QPoint& Local, Qt::MouseButtons Buttons) {
    const Qt::MouseButton Button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent E(Type, QPointF(Local), QPointF(Edit->mapToGlobal(Local)), Button, Buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(Edit, &E);
  }
  QPoint ButtonCenter() const { return Edit->ButtonRect().center(); }
  // The centre of a row of the open list, in the editor's coordinates.
  QPoint RowInEdit(int Row) const {
    const QRect R = List()->visualItemRect(List()->item(Row));
    return Edit->mapFromGlobal(List()->viewport()->mapToGlobal(R.center()));
  }
};

TEST_F(PickEditTest, ButtonGeometryFromTheFontSize) {
  struct Case { int W, H; QRect Button; };
  const Case Cases[] = {
      {150, 20, QRect(137, 0, 13, 16)},  // 8 points: 13 wide, 16 high
      {150, 14, QRect(137, 0, 13, 14)},  // no higher than the editor
      {150, 12, QRect(150, 0, 0, 12)},   // too low: no button
      {10, 20, QRect(10, 0, 0, 16)},     // too narrow: no button
  };
  Edit->SetStyle(psPickList);
  for (const Case& C : Cases) {
    Edit->resize(C.W, C.H);
    EXPECT_EQ(Edit->ButtonRect(), C.Button) << C.W << "x" << C.H;
    EXPECT_EQ(Edit->textMargins().right(), C.Button.width());
  }
  // Without a button the mouse never meets one, whatever the style.
  Edit->resize(150, 12);
  for (int X = 0; X < 150; X += 7) EXPECT_FALSE(Edit->OverButton(QPoint(X, 5)));
  Mouse(QEvent::MouseButtonPress, QPoint(145, 5), Qt::LeftButton);
  EXPECT_FALSE(List()->GetListVisible());
  Mouse(QEvent::MouseButtonRelease, QPoint(145, 5), Qt::NoButton);
  // A larger font gives a larger button.
  Edit->resize(150, 40);
  QFont F = Edit->font();
  F.setPointSize(16);
  Edit->setFont(F);
  EXPECT_EQ(Edit->ButtonRect(), QRect(150 - 26, 0, 26, 32));
  EXPECT_EQ(Edit->textMargins().right(), 26);
}

TEST_F(PickEditTest, ListOpensBelowTheButtonOrAboveTheEditorNearTheScreenBottom) {
  Edit->SetStyle(psPickList);
  SetItems({"one", "two", "three"});
  List()->Popup();
  ASSERT_TRUE(List()->GetListVisible());
  EXPECT_TRUE(List()->isVisible());
  EXPECT_TRUE(Edit->hasFocus()) << "the list never takes the focus";
  const QPoint EditTop = Edit->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(List()->geometry().top(), EditTop.y() + Edit->height()) << "right under the editor";
  EXPECT_EQ(List()->geometry().left(), EditTop.x());
  EXPECT_EQ(List()->height(), 3 * List()->ItemHeight() + 4);
  EXPECT_GE(List()->width(), Edit->width());
  List()->Close(false);

  const QRect Screen = Window.screen()->availableGeometry();
  Window.move(100, Screen.bottom() - 40);
  QCoreApplication::processEvents();
  List()->Popup();
  const QPoint Top = Edit->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(List()->geometry().bottom() + 1, Top.y()) << "the list ends where the editor begins";
  EXPECT_LE(List()->geometry().bottom(), Screen.bottom());
}

TEST_F(PickEditTest, AVeryLongListKeepsToTheScreen) {
  Edit->SetStyle(psPickList);
  TStringList L;
  for (int I = 0; I < 500; ++I) L.Add("item " + std::to_string(I));
  Edit->SetItems(L);
  List()->Popup();
  const QRect Screen = Window.screen()->availableGeometry();
  EXPECT_TRUE(Screen.contains(List()->geometry())) << "list " << List()->geometry().height() << " high";
}

TEST_F(PickEditTest, EmptyListOpensFourPixelsHighAndTakesNothing) {
  Edit->SetStyle(psPickList);
  Edit->SetText("kept");
  List()->Popup();
  EXPECT_EQ(List()->height(), 4);
  EXPECT_EQ(List()->width(), Edit->width());
  EXPECT_EQ(List()->GetItemIndex(), -1);
  List()->Close(true);
  EXPECT_EQ(Edit->GetText(), "kept");
}

TEST_F(PickEditTest, KeysOfTheDropDown) {
  Edit->SetStyle(psPickList);
  SetItems({"Red", "Green", "Blue"});
  Edit->SetText("green");

  // Alt+Down opens with the item equal to the text (ignoring case) current; Down moves in the list.
  QTest::keyClick(Edit, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(List()->GetListVisible());
  EXPECT_EQ(List()->GetItemIndex(), 1);
  QTest::keyClick(Edit, Qt::Key_Down);
  EXPECT_EQ(List()->GetItemIndex(), 2);
  // Esc closes and keeps the text.
  QTest::keyClick(Edit, Qt::Key_Escape);
  EXPECT_FALSE(List()->GetListVisible());
  EXPECT_EQ(Edit->GetText(), "green");
  // Enter takes the current item.
  QTest::keyClick(Edit, Qt::Key_Up, Qt::AltModifier);
  QTest::keyClick(Edit, Qt::Key_Up);
  QTest::keyClick(Edit, Qt::Key_Return);
  EXPECT_FALSE(List()->GetListVisible());
  EXPECT_EQ(Edit->GetText(), "Red");
  // Alt+Down on the open list closes it, taking the item.
  QTest::keyClick(Edit, Qt::Key_Down, Qt::AltModifier);
  QTest::keyClick(Edit, Qt::Key_End);
  QTest::keyClick(Edit, Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(List()->GetListVisible());
  EXPECT_EQ(Edit->GetText(), "Blue");
}

TEST_F(PickEditTest, TheGridLeavesTheOpenListItsKeys) {
  Edit->SetStyle(psPickList);
  SetItems({"Red", "Green"});
  const QKeyEvent Down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  const QKeyEvent AltDown(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
  const QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_FALSE(NvEditorWantsKey(Edit, &Down)) << "a closed list: Down is navigation";
  EXPECT_TRUE(NvEditorWantsKey(Edit, &AltDown));
  List()->Popup();
  EXPECT_TRUE(NvEditorWantsKey(Edit, &Down));
  List()->SetItemIndex(1);
  // Enter closes the list taking the item, and stays the grid's key (it moves on).
  EXPECT_FALSE(NvEditorWantsKey(Edit, &Enter));
  EXPECT_FALSE(List()->GetListVisible());
  EXPECT_EQ(Edit->GetText(), "Green");
}

TEST_F(PickEditTest, IncrementalSearchWithinTwoSeconds) {
  Edit->SetStyle(psPickList);
  SetItems({"apple", "banana", "blueberry", "cherry"});
  List()->Popup();
  QTest::keyClicks(Edit, "b");
  EXPECT_EQ(List()->GetItemIndex(), 1);
  Now += 2000;  // within the window: the search text grows
  QTest::keyClicks(Edit, "l");
  EXPECT_EQ(List()->GetSearchText(), "bl");
  EXPECT_EQ(List()->GetItemIndex(), 2);
  Now += 2001;  // beyond it: a new search
  QTest::keyClicks(Edit, "c");
  EXPECT_EQ(List()->GetSearchText(), "c");
  EXPECT_EQ(List()->GetItemIndex(), 3);
  QTest::keyClick(Edit, Qt::Key_Backspace);
  EXPECT_EQ(List()->GetSearchText(), "");
  // A clock that wrapped around still measures the gap.
  Now = 0xFFFFFF00u;
  QTest::keyClicks(Edit, "a");
  Now += 0x200;
  QTest::keyClicks(Edit, "p");
  EXPECT_EQ(List()->GetSearchText(), "ap");
  EXPECT_EQ(Edit->GetText(), "") << "searching moves in the list, not in the text";
}

TEST_F(PickEditTest, CompletionTakesTheItemsCaseAfterTheTypedOne) {
  SetItems({"Abcdef", "Xyz"});
  QTest::keyClicks(Edit, "ab");
  EXPECT_EQ(Edit->text(), "abcdef");
  EXPECT_EQ(Edit->selectedText(), "cdef");
  EXPECT_EQ(Edit->cursorPosition(), 2);
  // Typing on replaces the completed tail.
  QTest::keyClicks(Edit, "cX");
  EXPECT_EQ(Edit->text(), "abcX");
  EXPECT_FALSE(Edit->hasSelectedText());
  // A space and Backspace never complete.
  Edit->setText("");
  QTest::keyClicks(Edit, "Xy ");
  EXPECT_EQ(Edit->text(), "Xy ");
  Edit->setText("X");
  QTest::keyClick(Edit, Qt::Key_Backspace);
  EXPECT_EQ(Edit->text(), "");
  // Inside the text nothing is appended.
  Edit->setText("b");
  Edit->setCursorPosition(0);
  QTest::keyClicks(Edit, "A");
  EXPECT_EQ(Edit->text(), "Ab");
}

TEST_F(PickEditTest, EllipsisByCtrlEnterAndByAClickOnTheButton) {
  Edit->SetStyle(psEllipsis);
  Edit->SetText("x");
  const QKeyEvent CtrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(NvEditorWantsKey(Edit, &CtrlEnter));
  QTest::keyClick(Edit, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Edit->Clicks, 1);
  EXPECT_EQ(Edit->text(), "x");
  QTest::keyClick(Edit, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Edit->Clicks, 1);

  Mouse(QEvent::MouseButtonPress, ButtonCenter(), Qt::LeftButton);
  EXPECT_TRUE(Edit->GetPressed());
  Mouse(QEvent::MouseButtonRelease, ButtonCenter(), Qt::NoButton);
  EXPECT_EQ(Edit->Clicks, 2);
  EXPECT_FALSE(Edit->GetPressed());
  // Released away from the button: no click.
  Mouse(QEvent::MouseButtonPress, ButtonCenter(), Qt::LeftButton);
  Mouse(QEvent::MouseMove, QPoint(5, 5), Qt::LeftButton);
  EXPECT_FALSE(Edit->GetPressed());
  Mouse(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
  EXPECT_EQ(Edit->Clicks, 2);
}

TEST_F(PickEditTest, BaseEllipsisMarksTheWindowTitle) {
  TNvPickEdit Plain(&Window);
  Window.setWindowTitle("Form");
  Plain.ClickEllipsis();
  EXPECT_EQ(Window.windowTitle(), "Form.");
}

TEST_F(PickEditTest, PressingTheButtonAndSlidingIntoTheList) {
  Edit->SetStyle(psPickList);
  SetItems({"one", "two", "three"});

  // Release over an item after sliding in: that item is taken.
  Mouse(QEvent::MouseButtonPress, ButtonCenter(), Qt::LeftButton);
  ASSERT_TRUE(List()->GetListVisible());
  EXPECT_TRUE(Edit->GetTracking());
  Mouse(QEvent::MouseMove, RowInEdit(0), Qt::LeftButton);
  EXPECT_FALSE(Edit->GetTracking()) << "the list took over the drag";
  Mouse(QEvent::MouseMove, RowInEdit(2), Qt::LeftButton);
  EXPECT_EQ(List()->GetItemIndex(), 2);
  Mouse(QEvent::MouseButtonRelease, RowInEdit(2), Qt::NoButton);
  EXPECT_FALSE(List()->GetListVisible());
  EXPECT_EQ(Edit->GetText(), "three");

  // Released outside the list after sliding in: closed, nothing taken.
  Mouse(QEvent::MouseButtonPress, ButtonCenter(), Qt::LeftButton);
  Mouse(QEvent::MouseMove, RowInEdit(0), Qt::LeftButton);
  const QPoint Outside(Edit->width() + 200, 5);
  Mouse(QEvent::MouseMove, Outside, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Outside, Qt::NoButton);
  EXPECT_FALSE(List()->GetListVisible());
  EXPECT_EQ(Edit->GetText(), "three");

  // Released on the button without entering the list: the list stays open; a click on a row takes it.
  Mouse(QEvent::MouseButtonPress, ButtonCenter(), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, ButtonCenter(), Qt::NoButton);
  EXPECT_TRUE(List()->GetListVisible());
  const QPoint Row1 = List()->visualItemRect(List()->item(1)).center();
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, Row1);
  EXPECT_FALSE(List()->GetListVisible());
  EXPECT_EQ(Edit->GetText(), "two");
  // A second press on the button of an open list closes it.
  Mouse(QEvent::MouseButtonPress, ButtonCenter(), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, ButtonCenter(), Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, ButtonCenter(), Qt::LeftButton);
  EXPECT_FALSE(List()->GetListVisible());
}

TEST_F(PickEditTest, ClickOnAnotherControlOrLosingTheFocusClosesWithoutTaking) {
  Edit->SetStyle(psPickList);
  SetItems({"one", "two"});
  QWidget Other(&Window);
  Other.setGeometry(200, 10, 50, 20);
  Other.show();
  Edit->SetText("one");
  List()->Popup();
  List()->SetItemIndex(1);
  QTest::mouseClick(&Other, Qt::LeftButton);
  EXPECT_FALSE(List()->GetListVisible());
  EXPECT_EQ(Edit->GetText(), "one");
  List()->Popup();
  Edit->clearFocus();
  EXPECT_FALSE(List()->GetListVisible());
  // So do a move of the editor (the grid placing it anew) and a style change.
  Edit->setFocus();
  List()->Popup();
  Edit->move(Edit->x(), Edit->y() + 5);
  EXPECT_FALSE(List()->GetListVisible());
  List()->Popup();
  Edit->SetStyle(psEllipsis);
  EXPECT_FALSE(List()->GetListVisible());
}

TEST_F(PickEditTest, StringListCellsLoadTheirItemsAndShowTheChosenOne) {
  TNvCStrings* Cell = Make<TNvCStrings>();
  Cell->SetString("North\r\nSouth\r\nEast\r\n");
  Cell->SetInteger(1);
  Edit->SetText("left over from another cell");
  Load(Edit, Cell);
  EXPECT_EQ(Edit->GetItems().GetText(), "North\r\nSouth\r\nEast\r\n");
  EXPECT_EQ(List()->GetItemIndex(), 1);
  EXPECT_EQ(Edit->GetText(), "South");
  EXPECT_EQ(Edit->GetStyle(), psPickList) << "a string list shows its drop-down";
  // Saving untouched writes the same index back; a choice from the list writes its index.
  Cell->SetInteger(5);
  Save(Edit, Cell);
  EXPECT_EQ(Cell->GetInteger(), 1);
  QTest::keyClick(Edit, Qt::Key_Down, Qt::AltModifier);
  QTest::keyClick(Edit, Qt::Key_Down);
  QTest::keyClick(Edit, Qt::Key_Return);
  Save(Edit, Cell);
  EXPECT_EQ(Cell->GetInteger(), 2);
  EXPECT_EQ(Cell->GetString(), "North\r\nSouth\r\nEast\r\n") << "the list itself is not changed";

  // Any other cell empties the list and edits its text.
  TNvCString* Text = Make<TNvCString>(1, 0);
  Text->SetString("plain");
  Load(Edit, Text);
  EXPECT_EQ(Edit->GetItems().Count(), 0);
  EXPECT_EQ(Edit->GetText(), "plain");
  EXPECT_EQ(Edit->GetStyle(), psSimple);
  QTest::keyClicks(Edit, "er");
  Save(Edit, Text);
  EXPECT_EQ(Text->GetString(), "plainer");

  // A style a program chose stays.
  Edit->SetStyle(psEllipsis);
  Load(Edit, Cell);
  EXPECT_EQ(Edit->GetStyle(), psEllipsis);
}

}  // namespace
