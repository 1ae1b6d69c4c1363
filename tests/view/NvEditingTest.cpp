// In-place editing: the edit modes and their transitions, the messages the grid sends and their order, the
// editor's place, color and font, the keys the grid takes from the editor, an external editor parent, and
// failures of the editor, all driven by QTest input on a shown grid.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "EditTestSupport.h"
#include "GridTestSupport.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCNumber.h"
#include "cells/NvCellRegistry.h"
#include "cells/NvEditClasses.h"
#include "model/NvSection.h"
#include "model/NvStyle.h"
#include "platform/qt/QtColors.h"

using namespace nv;
using namespace nv::test;

namespace {

using Log = std::vector<uint32_t>;

// A shown, focused grid over 10 x 20 string cells of 64 x 20 pixels with one title line each way.
struct EditingTest : ShownGridTest {
  TRecordingEditInstall Install;

  void SetUp() override {
    ShownGridTest::SetUp();
    Grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
    Grid.setFocus();
  }
  TRecordingEdit* Editor() const { return static_cast<TRecordingEdit*>(Grid.GetEditor()); }
  // Keys go where the focus is, as a user's would.
  static void Key(int K, Qt::KeyboardModifiers M = {}) {
    QWidget* Target = QApplication::focusWidget();
    ASSERT_NE(Target, nullptr);
    QTest::keyClick(Target, Qt::Key(K), M);
  }
  // Character by character, each to the widget that has the focus then (the editor once it opened).
  static void Type(const char* Text) {
    for (const char* C = Text; *C; ++C) QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*C)));
  }
  // Press, release, double click, release: what a user's double click delivers.
  static void DoubleClick(QWidget* W, QPoint P) {
    QTest::mouseClick(W, Qt::LeftButton, {}, P);
    QTest::mouseDClick(W, Qt::LeftButton, {}, P);
    QTest::mouseRelease(W, Qt::LeftButton, {}, P);
  }
  TRect CellRect(TPoint C) const {
    TRect R;
    Client()->CalcRect(Sheet->GetSection(sClient)->ExpandArea(Area(C, C)), cmFull, R);
    return R;
  }
  QRect EditorPlace(TPoint C) const {
    TRect R = CellRect(C);
    // No frame: the right and bottom grid lines stay uncovered.
    return QRect(R.Left, R.Top, R.Right - R.Left - 1, R.Bottom - R.Top - 1);
  }
};

TEST_F(EditingTest, TypingOpensInEnterModeAndDownSavesAndMoves) {
  int ModeChanges = 0;
  Grid.SetOnEditModeChanged([&](QObject*) { ++ModeChanges; });
  Client()->SetCurrent({2, 3});
  Sheet->SetString(2, 3, "old");
  Type("7");
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  EXPECT_EQ(ModeChanges, 1);
  EXPECT_TRUE(Editor()->isVisible());
  EXPECT_TRUE(Editor()->hasFocus());
  EXPECT_EQ(Editor()->text(), QString("7"));  // the typed character replaced the loaded text
  EXPECT_EQ(Editor()->cursorPosition(), 1);
  EXPECT_EQ(Editor()->parentWidget(), Client());
  EXPECT_EQ(Editor()->geometry(), EditorPlace({2, 3}));
  EXPECT_EQ(TRecordingEdit::Log, (Log{NvLayout, NvLoadCell}));
  TNvCell* Cell = Sheet->GetCell(2, 3);
  EXPECT_EQ(Grid.GetEditCell(), Cell);
  EXPECT_TRUE(Cell->HasState(csEditing));
  Type("5");
  Key(Qt::Key_Down);
  EXPECT_EQ(TRecordingEdit::Log, (Log{NvLayout, NvLoadCell, NvValidate, NvSaveCell}));
  EXPECT_EQ(Sheet->GetString(2, 3), "75");
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{2, 4}));
  EXPECT_EQ(Grid.GetEditMode(), emNone);
  EXPECT_EQ(ModeChanges, 2);
  EXPECT_FALSE(Cell->HasState(csEditing));
  EXPECT_FALSE(Cell->HasState(csAssign));
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_TRUE(Client()->hasFocus());
  // The editor object stays and serves the next cell.
  Type("x");
  EXPECT_EQ(Grid.GetEditCell(), Sheet->GetCell(2, 4));
  EXPECT_EQ(TRecordingEdit::Made, 1);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Up);
  EXPECT_EQ(Sheet->GetString(2, 4), "");
  // Backspace opens the editor emptied.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  EXPECT_EQ(Editor()->text(), QString());
}

TEST_F(EditingTest, F2EditsInPlaceAndTogglesTheModes) {
  Sheet->SetString(4, 4, "abc");
  Client()->SetCurrent({4, 4});
  Key(Qt::Key_F2);
  ASSERT_EQ(Grid.GetEditMode(), emEdit);
  EXPECT_EQ(Editor()->text(), QString("abc"));
  // Left and Right stay in the editor.
  Editor()->setCursorPosition(3);
  Key(Qt::Key_Left);
  EXPECT_EQ(Editor()->cursorPosition(), 2);
  Key(Qt::Key_Right);
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{4, 4}));
  EXPECT_EQ(Grid.GetEditMode(), emEdit);
  Key(Qt::Key_F2);
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  Key(Qt::Key_F2);
  EXPECT_EQ(Grid.GetEditMode(), emEdit);
  Key(Qt::Key_F2);
  Key(Qt::Key_Right);
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{5, 4}));
  EXPECT_EQ(Grid.GetEditMode(), emNone);
  // The entering flag is not reset when editing ends: the next F2 opens in emEnter.
  Key(Qt::Key_F2);
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
}

TEST_F(EditingTest, EnterMovesAndClosesWithoutANextCellEscapeDoesNothing) {
  Client()->SetCurrent({1, 18});
  Type("a");
  Key(Qt::Key_Return);
  EXPECT_EQ(Sheet->GetString(1, 18), "a");
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{1, 19}));
  EXPECT_EQ(Grid.GetEditMode(), emNone);
  Type("b");
  Key(Qt::Key_Escape);
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  EXPECT_TRUE(Editor()->isVisible());
  // Enter on the last row without wrapping: saved and closed, the current cell stays.
  Key(Qt::Key_Return);
  EXPECT_EQ(Sheet->GetString(1, 19), "b");
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{1, 19}));
  EXPECT_EQ(Grid.GetEditMode(), emNone);
}

TEST_F(EditingTest, AnInvalidInputIsSavedAndPaintedInTheErrorColor) {
  Section()->GetBaseStyle()->SetErrorColor(RGB(0, 200, 0));
  Client()->SetCurrent({1, 1});
  Type("bad");
  EXPECT_EQ(Editor()->LastErrorColor, RGB(0, 200, 0));
  TRecordingEdit::ValidateAnswer = -1;
  QTest::mouseClick(Client(), Qt::LeftButton, {}, CentreOf(Client(), {3, 3, 4, 4}));
  TNvCell* Cell = Sheet->GetCell(1, 1);
  EXPECT_EQ(Sheet->GetString(1, 1), "bad");
  EXPECT_TRUE(Cell->HasState(csError));
  Flush();
  QImage Img = Client()->grab().toImage();
  TRect R = CellRect({1, 1});
  int Green = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      QColor P = Img.pixelColor(X, Y);  // anti-aliased text: greenish, not exactly the color
      Green += P.green() > 120 && P.red() < 100 && P.blue() < 100;
    }
  EXPECT_GT(Green, 5);
  // A later valid save clears the mark.
  TRecordingEdit::ValidateAnswer = 0;
  Client()->SetCurrent({1, 1});
  Type("good");
  Key(Qt::Key_Down);
  EXPECT_FALSE(Cell->HasState(csError));
}

TEST_F(EditingTest, FailuresOfTheEditorAreAbsorbed) {
  Client()->SetCurrent({2, 2});
  Type("x");
  TRecordingEdit::FailSave = true;
  Key(Qt::Key_Down);
  TNvCell* Cell = Sheet->GetCell(2, 2);
  EXPECT_TRUE(Cell->HasState(csError));
  EXPECT_FALSE(Cell->HasState(csEditing));
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{2, 3}));
  TRecordingEdit::FailSave = false;
  TRecordingEdit::FailLoad = true;
  Type("y");
  EXPECT_EQ(Grid.GetEditMode(), emNone);
  EXPECT_EQ(Grid.GetEditCell(), nullptr);
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_FALSE(Sheet->GetCell(2, 3)->HasState(csEditing));
  Section()->CheckConsistency();
}

TEST_F(EditingTest, NothingOpensWhereTheCellCannotBeEdited) {
  auto Attempt = [&] {
    Type("7");
    Key(Qt::Key_F2);
    DoubleClick(Client(), CentreOf(Client(), {3, 3, 4, 4}));
    return Grid.GetEditMode();
  };
  Client()->SetCurrent({3, 3});
  Sheet->SetReadOnly(true);
  EXPECT_EQ(Attempt(), emNone);
  Sheet->SetReadOnly(false);
  SetOption(oReadOnly, true);
  EXPECT_EQ(Attempt(), emNone);
  SetOption(oReadOnly, false);
  // A class whose editor class makes no control (its factory taken away here), and an editor index beyond
  // the class's list.
  Sheet->SetCellClass(3, 3, TNvCInteger::ClassType());
  void* (*NumEdit)(void*) = NvNumEditClass()->CreateEditor;
  NvNumEditClass()->CreateEditor = nullptr;
  EXPECT_EQ(Attempt(), emNone);
  NvNumEditClass()->CreateEditor = NumEdit;
  EXPECT_EQ(Grid.GetEditor(), nullptr);
  // A class without editor classes.
  Sheet->SetCellClass(3, 3, TNvCBoolean::ClassType());
  EXPECT_EQ(Attempt(), emNone);
  EXPECT_EQ(Grid.GetEditCell(), nullptr);
  // A double click on an editable cell opens in emEnter.
  DoubleClick(Client(), CentreOf(Client(), {5, 5, 6, 6}));
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{5, 5}));
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
}

TEST_F(EditingTest, PermEditKeepsAnEditorOnEveryCellReached) {
  SetOption(oPermEdit, true);
  Client()->SetCurrent({1, 1});
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  for (int K : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) {
    Key(K);
    EXPECT_EQ(Grid.GetEditMode(), emEnter) << K;
    EXPECT_EQ(Grid.GetEditCell(), Sheet->GetCell(Client()->GetCurrent().X, Client()->GetCurrent().Y));
  }
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{1, 2}));
  // Enter without a next cell leaves it open.
  Client()->SetCurrent({1, 19});
  Key(Qt::Key_Return);
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  EXPECT_EQ(TRecordingEdit::Made, 1);
}

TEST_F(EditingTest, TheEditorFollowsZoomAndScrollAndTakesTheCellsColorAndFont) {
  Sheet->GetCell(1, 2)->SetColor(RGB(255, 255, 0));
  Sheet->GetCell(1, 2)->GetFont()->SetSize(10);
  Client()->SetCurrent({1, 2});
  Key(Qt::Key_F2);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->palette().color(QPalette::Base), QColor(255, 255, 0));
  int Pixels100 = Editor()->font().pixelSize();
  EXPECT_GT(Pixels100, 0);
  Grid.SetScale(200);
  EXPECT_EQ(Editor()->geometry(), EditorPlace({1, 2}));
  EXPECT_EQ(Editor()->geometry().width(), 127);
  Client()->WMVScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(Client()->GetOffset().Y, 40);
  EXPECT_EQ(Editor()->geometry(), EditorPlace({1, 2}));
  // The font takes the zoom when a cell is loaded.
  Key(Qt::Key_F2);
  Key(Qt::Key_Down);
  Key(Qt::Key_Up);
  Key(Qt::Key_F2);
  EXPECT_EQ(Grid.GetEditCell(), Sheet->GetCell(1, 2));
  EXPECT_NEAR(Editor()->font().pixelSize(), 2 * Pixels100, 1);
  // The entering flag stayed set from the F2 inside the editor; Escape changes nothing.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
}

TEST_F(EditingTest, AnExternalParentHoldsTheEditorDisabledAfterEditing) {
  QWidget Panel;
  Panel.resize(200, 40);
  Panel.show();
  Grid.SetEditorParent(&Panel);
  Sheet->SetString(2, 2, "hello");
  Client()->SetCurrent({2, 2});
  Grid.activateWindow();
  Grid.setFocus();
  Key(Qt::Key_F2);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->parentWidget(), &Panel);
  EXPECT_EQ(Editor()->geometry(), Panel.rect());
  EXPECT_TRUE(Editor()->isEnabled());
  Panel.resize(260, 50);
  EXPECT_EQ(Editor()->geometry(), Panel.rect());
  Grid.SetEditMode(emNone);
  EXPECT_TRUE(Editor()->isVisible());
  EXPECT_FALSE(Editor()->isEnabled());
  EXPECT_EQ(Editor()->text(), QString("hello"));
  // A new parent destroys the editor; the next edit makes it there.
  QPointer<QWidget> Old = Grid.GetEditor();
  Grid.SetEditorParent(nullptr);
  EXPECT_TRUE(Old.isNull());
  Key(Qt::Key_F2);
  EXPECT_EQ(Editor()->parentWidget(), Client());
}

// While the sheet is loaded, read or designed, or the grid is in design mode, the edit mode stays as it is.
TEST_F(EditingTest, TheEditModeStaysWhileLoadingReadingOrDesigning) {
  Client()->SetCurrent({2, 2});
  for (TComponentStateItem State : {csLoading, csReading, csDesigning}) {
    SCOPED_TRACE(int(State));
    Sheet->SetComponentState(State, true);
    EXPECT_TRUE(Grid.EditingLocked());
    Grid.SetEditingMode(true);
    EXPECT_EQ(Grid.GetEditMode(), emNone);
    Sheet->SetComponentState(State, false);
    Grid.SetEditingMode(true);
    ASSERT_NE(Grid.GetEditMode(), emNone);
    Sheet->SetComponentState(State, true);
    Grid.SetEditingMode(false);
    EXPECT_NE(Grid.GetEditMode(), emNone) << "not closed either";
    Sheet->SetComponentState(State, false);
    Grid.SetEditingMode(false);
    EXPECT_EQ(Grid.GetEditMode(), emNone);
  }
  Grid.SetDesignMode(true);
  EXPECT_TRUE(Grid.EditingLocked());
  Grid.SetEditingMode(true);
  EXPECT_EQ(Grid.GetEditMode(), emNone);
  Grid.SetDesignMode(false);
  EXPECT_FALSE(Grid.EditingLocked());
  // The grid's own closing still works while the sheet is read (a new sheet, a reset of the selection).
  Grid.SetEditingMode(true);
  ASSERT_NE(Grid.GetEditMode(), emNone);
  EXPECT_EQ(Editor()->property("tag").toInt(), -1) << "a local editor is marked";
  Sheet->SetComponentState(csReading, true);
  Grid.ResetSelection(true);
  EXPECT_EQ(Grid.GetEditMode(), emNone);
  Sheet->SetComponentState(csReading, false);
}

TEST_F(EditingTest, ClosingFromTheSheetTheProgramAndOutside) {
  Client()->SetCurrent({3, 3});
  Type("q");
  // A font change of the edited cell closes the editor; the typed text is saved.
  Sheet->GetCell(3, 3)->GetFont()->SetSize(14);
  EXPECT_EQ(Grid.GetEditMode(), emNone);
  EXPECT_EQ(Sheet->GetString(3, 3), "q");
  Grid.SetEditMode(emEdit);
  EXPECT_EQ(Grid.GetEditMode(), emEdit);
  Grid.SetEditMode(emNone);
  EXPECT_EQ(Grid.GetEditMode(), emNone);
  Grid.SetEditingMode(true);
  EXPECT_NE(Grid.GetEditMode(), emNone);
  // An editor freed from outside leaves no dangling reference and no editing mark, and says the mode changed.
  TNvCell* Cell = Grid.GetEditCell();
  std::vector<TNvEditMode> Modes;
  Grid.SetOnEditModeChanged([&](QObject*) { Modes.push_back(Grid.GetEditMode()); });
  delete Grid.GetEditor();
  EXPECT_EQ(Grid.GetEditor(), nullptr);
  EXPECT_EQ(Grid.GetEditCell(), nullptr);
  EXPECT_FALSE(Cell->HasState(csEditing));
  EXPECT_EQ(Modes, std::vector<TNvEditMode>{emNone});
  Grid.SetOnEditModeChanged(nullptr);
  Grid.setFocus();
  Type("r");
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  // Another sheet closes it.
  TNvSheet Other;
  Grid.SetSheet(&Other);
  EXPECT_EQ(Grid.GetEditMode(), emNone);
  EXPECT_EQ(Sheet->GetString(3, 3), "r");
}

}  // namespace

namespace {

// The library's own masked editor, registered for string cells, in the same loop.
TEST_F(EditingTest, TheMaskedEditorEditsStringCells) {
  NvMaskEditClass()->CreateEditor = Install.Previous;
  ASSERT_NE(NvMaskEditClass()->CreateEditor, nullptr);
  Client()->SetCurrent({2, 2});
  Type("7");
  ASSERT_NE(Grid.GetEditor(), nullptr);
  EXPECT_EQ(Grid.GetEditorClass(), NvMaskEditClass());
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  Key(Qt::Key_Down);
  EXPECT_EQ(Sheet->GetString(2, 2), "7");
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{2, 3}));
  // An incomplete masked input is saved as typed and marks the cell.
  Sheet->GetCell(2, 3)->SetFormat("000;1;_");
  Type("1");
  QTest::mouseClick(Client(), Qt::LeftButton, {}, CentreOf(Client(), {4, 4, 5, 5}));
  EXPECT_TRUE(Sheet->GetCell(2, 3)->HasState(csError));
  EXPECT_EQ(Sheet->GetString(2, 3).substr(0, 1), "1");
}

}  // namespace

namespace {

// An editor that uses no key at all: what it leaves unused comes up to the pane and must stay the editor's.
// (A typed character handed to such an editor once came back to the pane and was handed on again, forever.)
TEST_F(EditingTest, KeysAnEditorLeavesUnusedDoNotComeBack) {
  NvMaskEditClass()->CreateEditor = [](void*) -> void* { return new QWidget; };
  Client()->SetCurrent({2, 2});
  Type("7");
  ASSERT_NE(Grid.GetEditor(), nullptr);
  Grid.GetEditor()->setFocusPolicy(Qt::StrongFocus);
  Grid.GetEditor()->setFocus();
  EXPECT_EQ(Grid.GetEditMode(), emEnter);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_F2);
  EXPECT_EQ(Grid.GetEditMode(), emEdit);
  Key(Qt::Key_Up);
  Key(Qt::Key_Right);
  EXPECT_EQ(Client()->GetCurrent(), (TPoint{2, 2}));
  EXPECT_EQ(Grid.GetEditMode(), emEdit);
}

}  // namespace
