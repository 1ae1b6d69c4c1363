// Sections: positions | value and display | editing | events
#include "editors/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <limits>

#include "platform/Exceptions.h"

namespace nv {

namespace {

// QString counts UTF-16 units, the mask counts code points; they differ only beyond the BMP.
int Utf16Index(const QString& S, int32_t CodePoint) {
  int I = 0;
  for (int32_t C = 0; C < CodePoint && I < S.size(); ++C) I += S.at(I).isHighSurrogate() && I + 1 < S.size() ? 2 : 1;
  return I;
}

// The inverse of Utf16Index. An index inside a surrogate pair counts the whole pair, and one past
// the end gives the number of code points.
int32_t CodePointIndex(const QString& S, int Utf16) {
  int32_t C = 0;
  for (int I = 0; I < Utf16 && I < S.size(); ++C) I += S.at(I).isHighSurrogate() && I + 1 < S.size() ? 2 : 1;
  return C;
}

QString ToQ(const std::string& S) { return QString::fromStdString(S); }

// A printable character that the user typed (not a shortcut): what a masked position may take.
bool IsTyped(const QKeyEvent* Event) {
  const QString T = Event->text();
  // Enter, Escape, Backspace and Delete can carry control codes as their text; those are keys, not
  // characters.
  if (T.isEmpty() || T.at(0).unicode() < 32 || T.at(0).unicode() == 127) return false;
  const Qt::KeyboardModifiers M = Event->modifiers();
  // Ctrl+Alt is AltGr on some keyboards and types characters.
  if ((M & Qt::ControlModifier) && !(M & Qt::AltModifier)) return false;
  return !(M & Qt::MetaModifier);
}

}  // namespace

TMaskEdit::TMaskEdit(QWidget* Parent) : QLineEdit(Parent) {
  // QLineEdit cuts texts at 32767 characters by default; a cell's text must come back whole.
  setMaxLength(std::numeric_limits<int>::max());
  // setText is not virtual, so this signal is how a text set from outside reaches the mask.
  connect(this, &QLineEdit::textChanged, this, [this] { TextSet(); });
}

void TMaskEdit::TextSet() {
  // The edit's own writes emit textChanged too; without FShowing they would come back here and be
  // laid into the mask again.
  if (FShowing || !FMask.IsMasked()) return;
  // Read before ShowMask rewrites the text and moves the caret. The new text may be shorter than
  // the one set, hence the limit.
  const int32_t Caret = GetSelStart();
  SyncMask();
  ShowMask(std::min(Caret, FMask.GetLength()));
}

// --- positions

int32_t TMaskEdit::GetSelStart() const {
  const QString T = QLineEdit::text();
  // With a selection the cursor may stand at either end of it, so the start is asked for
  // explicitly.
  return CodePointIndex(T, hasSelectedText() ? selectionStart() : cursorPosition());
}

int32_t TMaskEdit::GetSelLength() const {
  if (!hasSelectedText()) return 0;
  const QString T = QLineEdit::text();
  return CodePointIndex(T, selectionEnd()) - CodePointIndex(T, selectionStart());
}

void TMaskEdit::SetSel(int32_t Start, int32_t Length) {
  const QString T = QLineEdit::text();
  const int S = Utf16Index(T, Start);
  const int E = Utf16Index(T, Start + Length);
  // Also true when Start lies at or past the end, since both indexes are then cut to the text's
  // size.
  if (E == S)
    setCursorPosition(S);
  else
    setSelection(S, E - S);
}

// --- value and display

void TMaskEdit::SetEditMask(const std::string& Mask) {
  // The same mask again leaves the value, the caret and the undo history alone.
  if (Mask == FMask.GetMask()) return;
  // Read while the old mask still applies; after SetMask the old characters could no longer be
  // told from its literals.
  const std::string Value = GetText();
  FMask.SetMask(Mask);
  // The steps hold edit texts of the old mask, which would not fit the new one.
  FUndo.clear();
  FRedo.clear();
  // QLineEdit would insert dropped text itself, without going position by position through the
  // mask.
  setAcceptDrops(!FMask.IsMasked());
  SetText(Value);
}

std::string TMaskEdit::GetText() const {
  if (!FMask.IsMasked()) return QLineEdit::text().toStdString();
  return FMask.GetText();
}

std::string TMaskEdit::GetText(bool WithLiterals) const {
  if (!FMask.IsMasked()) return QLineEdit::text().toStdString();
  return FMask.GetText(WithLiterals);
}

void TMaskEdit::Replace(const std::string& Text, bool AsEditText) {
  FUndo.clear();
  FRedo.clear();
  if (!FMask.IsMasked()) {
    setText(ToQ(Text));
    return;
  }
  if (AsEditText)
    FMask.SetEditText(Text);
  else
    FMask.SetText(Text);
  ShowMask(0);
}

void TMaskEdit::SetText(const std::string& Value) { Replace(Value, false); }

std::string TMaskEdit::GetEditText() const { return QLineEdit::text().toStdString(); }

void TMaskEdit::SetEditText(const std::string& Text) { Replace(Text, true); }

void TMaskEdit::ShowMask(int32_t Caret) {
  // Caret is in code points and T in UTF-16 units, so it is converted below.
  const QString T = ToQ(FMask.GetEditText());
  // The former value is put back rather than false, so that a call nested in another guarded
  // change does not lift that guard.
  const bool Was = FShowing;
  FShowing = true;
  // An equal text is not set again, so no textChanged goes out for it.
  if (T != QLineEdit::text()) setText(T);
  setCursorPosition(Utf16Index(T, Caret));
  FShowing = Was;
}

void TMaskEdit::SyncMask() {
  if (FMask.IsMasked()) FMask.SetEditText(QLineEdit::text().toStdString());
}

bool TMaskEdit::IsValidEdit() const { return !FMask.IsMasked() || FMask.IsValid(); }

void TMaskEdit::ValidateEdit() {
  if (!FMask.IsMasked()) return;
  const int32_t Pos = FMask.FindInvalidPos();
  if (Pos < 0) return;
  SetSel(Pos, 0);
  throw EConvertError(SMaskEditErr);
}

// --- editing

void TMaskEdit::PushUndo() {
  // Takes the state from the display, so it must run before ShowMask shows the change.
  FUndo.push_back({QLineEdit::text(), GetSelStart()});
  // A long session of typing keeps a bounded history.
  if (FUndo.size() > 200) FUndo.erase(FUndo.begin());
  // A new change starts a new branch; the undone states no longer follow from it.
  FRedo.clear();
}

int32_t TMaskEdit::ClearSelection() {
  const int32_t Start = GetSelStart();
  const int32_t Length = GetSelLength();
  // Only the mask changes here. The display keeps the old characters until the caller runs
  // ShowMask.
  if (Length > 0) FMask.Clear(Start, Start + Length);
  return Start;
}

void TMaskEdit::TypeText(const QString& Text) {
  const TEditMask Before = FMask;
  // Taken before the selection is blanked, but pushed only when a character is accepted, so a
  // refused key leaves undo and redo as they were.
  const TUndoStep Step{QLineEdit::text(), GetSelStart()};
  int32_t Caret = ClearSelection();
  bool Accepted = false;
  for (char32_t Ch : Text.toUcs4()) {
    if (Ch < 32) continue;
    // Each character is tried where the last accepted one left the caret. Refused ones are
    // skipped: if the mask refuses "a", pasting "1a2" lays down 1 and 2.
    if (std::optional<int32_t> Next = FMask.TypeChar(Caret, Ch)) {
      Caret = *Next;
      Accepted = true;
    }
  }
  if (!Accepted) {
    // A refused character changes nothing, not even the selection it would have replaced.
    FMask = Before;
    QApplication::beep();
    return;
  }
  // One step for the whole text, so a single undo takes back a paste.
  FUndo.push_back(Step);
  FRedo.clear();
  ShowMask(Caret);
}

void TMaskEdit::MaskedDelete() {
  if (isReadOnly()) return;
  PushUndo();
  int32_t Caret = GetSelStart();
  if (GetSelLength() > 0)
    Caret = ClearSelection();
  else
    FMask.Delete(Caret);
  // Without a selection the caret stays where it was, unlike with Backspace, which returns a new
  // one.
  ShowMask(Caret);
}

void TMaskEdit::MaskedCut() {
  // In the other echo modes the text is hidden, and cutting would put it on the clipboard.
  if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return;
  copy();
  // A read-only edit still copies the selection, but keeps its text.
  if (isReadOnly()) return;
  PushUndo();
  ShowMask(ClearSelection());
}

void TMaskEdit::MaskedPaste() {
  if (isReadOnly()) return;
  QString Text = QApplication::clipboard()->text();
  // Carriage returns go first, so that a CR LF pair becomes one space and not two.
  Text.remove(QLatin1Char('\r'));
  Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (!Text.isEmpty()) TypeText(Text);
}

void TMaskEdit::Restore(std::vector<TUndoStep>& From, std::vector<TUndoStep>& To) {
  if (From.empty()) return;
  To.push_back({QLineEdit::text(), GetSelStart()});
  // A copy, because pop_back destroys the element.
  const TUndoStep Step = From.back();
  From.pop_back();
  // The guard keeps TextSet from reworking the stored text and moving the caret. SyncMask then
  // brings the mask to the same state, and the caret comes last because setText moves it.
  FShowing = true;
  setText(Step.EditText);
  FShowing = false;
  SyncMask();
  SetSel(Step.Caret, 0);
}

void TMaskEdit::MaskedUndo() { Restore(FUndo, FRedo); }

void TMaskEdit::MaskedRedo() { Restore(FRedo, FUndo); }

// --- events

void TMaskEdit::keyPressEvent(QKeyEvent* Event) {
  if (!FMask.IsMasked()) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  // The platform's own bindings are asked first; the Shift+Insert and Shift+Delete tests below
  // serve platforms that do not bind them.
  if (Event == QKeySequence::Undo) {
    if (!isReadOnly()) MaskedUndo();
  } else if (Event == QKeySequence::Redo) {
    if (!isReadOnly()) MaskedRedo();
  } else if (Event == QKeySequence::Cut) {
    MaskedCut();
  } else if (Event == QKeySequence::Paste) {
    MaskedPaste();
  } else if (Event->key() == Qt::Key_Backspace) {
    if (isReadOnly()) return;
    PushUndo();
    int32_t Caret = GetSelStart();
    if (GetSelLength() > 0)
      Caret = ClearSelection();
    else
      Caret = FMask.Backspace(Caret);
    ShowMask(Caret);
  } else if (Event->key() == Qt::Key_Delete && !(Event->modifiers() & Qt::ShiftModifier)) {
    MaskedDelete();
  } else if (Event->key() == Qt::Key_Insert && Event->modifiers() == Qt::ShiftModifier) {
    MaskedPaste();
  } else if (Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::ShiftModifier) {
    MaskedCut();
  } else if (IsTyped(Event)) {
    if (!isReadOnly()) TypeText(Event->text());
  } else {
    // Navigation, selection, copying and the keys QLineEdit passes on. Any other change of the text (a
    // platform's line-editing shortcut) would break the mask and is taken back.
    const QString Before = QLineEdit::text();
    // Keeps TextSet from taking a changed text into the mask before the comparison below can undo
    // it.
    FShowing = true;
    QLineEdit::keyPressEvent(Event);
    if (QLineEdit::text() != Before) {
      const int32_t Caret = GetSelStart();
      setText(Before);
      SetSel(std::min(Caret, FMask.GetLength()), 0);
    }
    FShowing = false;
    // Returns without accepting, so a key that QLineEdit ignored still travels on to the parent.
    return;
  }
  Event->accept();
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* Event) {
  if (!FMask.IsMasked()) {
    QLineEdit::inputMethodEvent(Event);
    return;
  }
  // Only committed text is used; a composition in progress is not shown in a masked edit.
  if (!Event->commitString().isEmpty() && !isReadOnly()) TypeText(Event->commitString());
  Event->accept();
}

// The actions' enabled states are fixed when the menu is built, so it has to be made anew for each
// opening.
QMenu* TMaskEdit::CreateMaskedMenu() {
  auto* Menu = new QMenu(this);
  const bool Editable = !isReadOnly();
  const bool Selected = hasSelectedText();
  QAction* A = Menu->addAction(tr("&Undo"), this, [this] { MaskedUndo(); });
  A->setEnabled(Editable && !FUndo.empty());
  A = Menu->addAction(tr("&Redo"), this, [this] { MaskedRedo(); });
  A->setEnabled(Editable && !FRedo.empty());
  Menu->addSeparator();
  A = Menu->addAction(tr("Cu&t"), this, [this] { MaskedCut(); });
  A->setEnabled(Editable && Selected);
  A = Menu->addAction(tr("&Copy"), this, [this] { copy(); });
  A->setEnabled(Selected);
  A = Menu->addAction(tr("&Paste"), this, [this] { MaskedPaste(); });
  A->setEnabled(Editable && !QApplication::clipboard()->text().isEmpty());
  A = Menu->addAction(tr("Delete"), this, [this] { MaskedDelete(); });
  A->setEnabled(Editable && Selected);
  Menu->addSeparator();
  A = Menu->addAction(tr("Select All"), this, [this] { selectAll(); });
  A->setEnabled(!QLineEdit::text().isEmpty());
  return Menu;
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* Event) {
  if (!FMask.IsMasked()) {
    QLineEdit::contextMenuEvent(Event);
    return;
  }
  QMenu* Menu = CreateMaskedMenu();
  // popup returns at once, so the menu has to delete itself when it closes.
  Menu->setAttribute(Qt::WA_DeleteOnClose);
  Menu->popup(Event->globalPos());
}

bool TMaskEdit::event(QEvent* Event) {
  // The editing keys belong to the edit, never to a shortcut of the window around it.
  if (Event->type() == QEvent::ShortcutOverride) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    if (Key->key() == Qt::Key_Delete || Key->key() == Qt::Key_Backspace) {
      // Accepting the override makes Qt deliver the key as an ordinary key press instead of firing
      // the shortcut.
      Event->accept();
      return true;
    }
  }
  return QLineEdit::event(Event);
}

}  // namespace nv
