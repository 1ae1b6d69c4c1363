// What every editor class shares: its place in the registry, its factory, and the Delete key, which edits
// and never triggers a shortcut of the window the editor is in.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <memory>

#include "EditorTestSupport.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCells.h"
#include "editors/NvEdits.h"
#include "editors/NvEditsEx.h"
#include "model/NvManager.h"

using namespace nv;
using namespace nv::test;

namespace {

// Checks the table that ties cell classes to editor classes, the factory each editor class
// carries, and how editors take the Delete key in a real window. The first test rebuilds the
// registry and compares positions in order; the second makes an editor of each class and asks it
// which class it is; the third loads cells into editors and presses the key. The registry outlives
// a single test, so each test runs the start-up itself and does not rely on another having run.
TEST(EditorRegistry, EditorIndexesOfAFreshRegistry) {
  // Dropping what earlier tests in this process left behind makes the indexes below come from the
  // start-up alone.
  NvManagerShutdown();
  NvEditorsStartup();
  TNvManager* M = NvManager();
  struct Row {
    TNvCellClass Cell;
    std::vector<TNvEditClass> Editors;
  };
  // Order matters, because a cell picks its editor by position in this list: editor 3 is the
  // rich-text editor for a string cell but the list box for a string list. An empty list means the
  // class has no registered editor.
  const Row Rows[] = {
      {TNvCString::ClassType(),
       {TNvMaskEdit::ClassType(), TNvMemo::ClassType(), TNvPickEdit::ClassType(), TNvRichEdit::ClassType()}},
      {TNvCStrings::ClassType(),
       {TNvMemo::ClassType(), TNvPickEdit::ClassType(), TNvRichEdit::ClassType(), TNvListBox::ClassType()}},
      {TNvCInteger::ClassType(), {TNvNumEdit::ClassType(), TNvSpinNumEdit::ClassType()}},
      {TNvCDouble::ClassType(), {TNvNumEdit::ClassType(), TNvSpinNumEdit::ClassType()}},
      {TNvCCurrency::ClassType(), {TNvNumEdit::ClassType(), TNvSpinNumEdit::ClassType()}},
      {TNvCDateTime::ClassType(), {TNvDateEdit::ClassType(), TNvTimeEdit::ClassType()}},
      {TNvCBoolean::ClassType(), {}},
      {TNvCPicture::ClassType(), {}},
  };
  ASSERT_EQ(M->GetCellClassCount(), 8);
  for (int I = 0; I < 8; ++I) {
    const Row& R = Rows[I];
    SCOPED_TRACE(R.Cell->Name);
    EXPECT_EQ(M->GetCellClass(I), R.Cell);
    // This has to be an assertion that stops the test: the inner loop uses the expected list's
    // size as the index bound for the registry's own list.
    ASSERT_EQ(M->GetEditClassCount(R.Cell), static_cast<int>(R.Editors.size()));
    for (size_t E = 0; E < R.Editors.size(); ++E) {
      TNvEditClass Class = M->GetEditClass(R.Cell, static_cast<int>(E));
      EXPECT_EQ(Class, R.Editors[E]) << "editor " << E;
      ASSERT_NE(Class->CreateEditor, nullptr) << Class->Name;
    }
  }
  // Running the start-up again changes nothing.
  NvEditorsStartup();
  EXPECT_EQ(M, NvManager());
  // A second start-up that appended its classes again would give 8 here instead of 4.
  EXPECT_EQ(M->GetEditClassCount(TNvCString::ClassType()), 4);
}

// Each class's factory makes an editor that reports that class.
TEST(EditorRegistry, FactoriesMakeTheirOwnClass) {
  NvEditorsStartup();
  struct Made {
    TNvEditClass Class;
    std::function<TNvEditClass(QWidget*)> Reported;
  };
  // The null pointer passed in only carries a type. The returned function casts the widget to that
  // type and yields null if the cast fails, so a factory that makes the wrong widget fails the
  // comparison instead of crashing.
  auto As = [](auto* Type) {
    using T = std::remove_pointer_t<decltype(Type)>;
    return [](QWidget* W) -> TNvEditClass {
      auto* E = dynamic_cast<T*>(W);
      return E ? E->GetClassType() : nullptr;
    };
  };
  // The numeric, spin and pick editors are asked through TNvMaskEdit, so they must be castable to
  // it and still report their own class, not that of the base.
  const Made Cases[] = {
      {TNvMaskEdit::ClassType(), As((TNvMaskEdit*)nullptr)},     {TNvNumEdit::ClassType(), As((TNvMaskEdit*)nullptr)},
      {TNvSpinNumEdit::ClassType(), As((TNvMaskEdit*)nullptr)},  {TNvPickEdit::ClassType(), As((TNvMaskEdit*)nullptr)},
      {TNvMemo::ClassType(), As((TNvMemo*)nullptr)},             {TNvRichEdit::ClassType(), As((TNvRichEdit*)nullptr)},
      {TNvListBox::ClassType(), As((TNvListBox*)nullptr)},       {TNvDateEdit::ClassType(), As((TNvDateEdit*)nullptr)},
      {TNvTimeEdit::ClassType(), As((TNvTimeEdit*)nullptr)},
  };
  QWidget Owner;
  for (const Made& C : Cases) {
    auto* W = static_cast<QWidget*>(C.Class->CreateEditor(&Owner));
    ASSERT_NE(W, nullptr) << C.Class->Name;
    EXPECT_EQ(W->parentWidget(), &Owner) << C.Class->Name;
    EXPECT_EQ(C.Reported(W), C.Class) << C.Class->Name;
    // Deleting a child also removes it from Owner, so Owner does not delete it a second time.
    delete W;
  }
}

class DeleteKey : public EditorFixture {};

// The text an editor shows, for the editors that show one.
QString ShownText(QWidget* W) {
  if (auto* L = qobject_cast<QLineEdit*>(W)) return L->text();
  if (auto* P = qobject_cast<QPlainTextEdit*>(W)) return P->toPlainText();
  if (auto* T = qobject_cast<QTextEdit*>(W)) return T->toPlainText();
  return QString();
}

// Delete removes the character after the caret, so "abc" becomes "bc" only from the start. Moving
// the caret also drops any selection, which Delete would otherwise remove instead of one
// character. Editors of other kinds are left as they are.
void CaretHome(QWidget* W) {
  if (auto* L = qobject_cast<QLineEdit*>(W)) L->setCursorPosition(0);
  if (auto* P = qobject_cast<QPlainTextEdit*>(W)) P->moveCursor(QTextCursor::Start);
  if (auto* T = qobject_cast<QTextEdit*>(W)) T->moveCursor(QTextCursor::Start);
}

// Each case gets its own window with an action bound to Delete. If the focused editor did not
// claim the key, the action would fire and raise Triggered.
TEST_F(DeleteKey, DeletesTextInEveryEditorAndNeverTriggersAWindowShortcut) {
  NvEditorsStartup();
  TNvCString* Text = Make<TNvCString>(0, 0);
  Text->SetString("abc");
  TNvCStrings* List = Make<TNvCStrings>(1, 0);
  List->SetString("one\r\ntwo\r\n");
  List->SetInteger(1);
  TNvCInteger* Number = Make<TNvCInteger>(2, 0);
  Number->SetInteger(123);
  TNvCDateTime* When = Make<TNvCDateTime>(3, 0);
  When->SetDateTime(45000.75);

  struct Case {
    TNvEditClass Class;
    TNvCell* Cell;
    const char* After;  // the text after Delete at the start; null for editors without a text
  };
  const Case Cases[] = {
      {TNvMaskEdit::ClassType(), Text, "bc"},    {TNvMemo::ClassType(), Text, "bc"},
      {TNvPickEdit::ClassType(), Text, "bc"},    {TNvRichEdit::ClassType(), Text, "bc"},
      {TNvNumEdit::ClassType(), Number, "23"},   {TNvSpinNumEdit::ClassType(), Number, "23"},
      {TNvListBox::ClassType(), List, nullptr},  {TNvDateEdit::ClassType(), When, nullptr},
      {TNvTimeEdit::ClassType(), When, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Class->Name);
    QWidget Window;
    Window.resize(300, 120);
    int Triggered = 0;
    // Declared after Window, the action is destroyed first and leaves its parent's child list, so
    // Window does not try to delete an object on the stack.
    QAction Shortcut(&Window);
    Shortcut.setShortcut(QKeySequence(Qt::Key_Delete));
    Shortcut.setShortcutContext(Qt::WindowShortcut);
    QObject::connect(&Shortcut, &QAction::triggered, [&Triggered] { ++Triggered; });
    Window.addAction(&Shortcut);
    auto* Editor = static_cast<QWidget*>(C.Class->CreateEditor(&Window));
    Editor->setGeometry(10, 10, 200, 60);
    Load(Editor, C.Cell);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // The key press below goes to whichever widget has the focus, so the editor must hold it by
    // then.
    Editor->setFocus();
    QCoreApplication::processEvents();
    CaretHome(Editor);
    // The key is sent to the native window, which exists once the window has been shown. Qt then
    // routes it as a real press: the focus widget may claim it first, then shortcuts are tried,
    // and only then is it delivered as a key press.
    QTest::keyClick(Window.windowHandle(), Qt::Key_Delete);
    EXPECT_EQ(Triggered, 0);
    // A null After skips the text check; for the list box and the pickers the test is only that
    // the shortcut stays silent.
    if (C.After) {
      EXPECT_EQ(ShownText(Editor), C.After);
    }
  }
}

}  // namespace
