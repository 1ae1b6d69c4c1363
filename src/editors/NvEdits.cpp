// Sections: start-up | shared helpers | masked editor | numeric editor | spin editor | memo
#include "editors/NvEdits.h"

#include <QKeyEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "cells/NvCellRegistry.h"
#include "cells/NvEditClasses.h"
#include "editors/NvEditsEx.h"
#include "model/NvCell.h"
#include "model/NvManager.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/qt/QtColors.h"

namespace nv {

// --- start-up

void NvEditorsStartup() {
  // The factories in the order of the registrations (the cell layer's NvRegisterBuiltIns names the same
  // records in the same order): the single-line editors and the memo, then the others.
  NvMaskEditClass()->CreateEditor = &NvMakeEditor<TNvMaskEdit>;
  NvMemoClass()->CreateEditor = &NvMakeEditor<TNvMemo>;
  NvPickEditClass()->CreateEditor = &NvMakeEditor<TNvPickEdit>;
  NvNumEditClass()->CreateEditor = &NvMakeEditor<TNvNumEdit>;
  NvSpinNumEditClass()->CreateEditor = &NvMakeEditor<TNvSpinNumEdit>;
  NvEditorsExStartup();
  // Started only after the factories above are in place, so an editor class met from here on can
  // create its control.
  NvCellsInitialize();
  NvManager();
}

// --- shared helpers

bool NvTakeDeleteShortcut(QEvent* Event) {
  // The type is tested first because the cast below holds only for key events. Accepting the
  // override makes Qt send the key as a key press instead of firing a window's shortcut.
  if (Event->type() != QEvent::ShortcutOverride) return false;
  const int Key = static_cast<QKeyEvent*>(Event)->key();
  if (Key != Qt::Key_Delete && Key != Qt::Key_Backspace) return false;
  Event->accept();
  return true;
}

QString NvLinesToEditor(const std::string& Text) {
  QString S = QString::fromStdString(Text);
  // Pairs go before single carriage returns; the other way round, each CR LF would end as two line
  // breaks.
  S.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  S.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return S;
}

QStringList NvStringsToQt(const TStrings& Strings) {
  QStringList Lines;
  Lines.reserve(Strings.Count());
  for (int I = 0; I < Strings.Count(); ++I) Lines << QString::fromStdString(Strings.GetStrings(I));
  return Lines;
}

QString NvCellLines(TNvCell* Cell) {
  // A string list held by the cell goes before its value. The cast gives null for a missing object
  // as well as for one of another type, and both fall through to the value.
  if (auto* List = dynamic_cast<TStrings*>(Cell->GetObject())) return NvStringsToQt(*List).join(QLatin1Char('\n'));
  return NvLinesToEditor(Cell->GetValue().AsString());
}

double NvCellNumber(TNvCell* Cell) {
  try {
    return Cell->GetValue().AsDouble();
  } catch (const std::exception&) {
    // A value whose conversion throws is edited as 0.
    return 0;
  }
}

Qt::Alignment NvQtAlignment(THorzAlign A) {
  return A == haRight ? Qt::AlignRight : A == haCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Return or Enter alone does not count, so the grid is free to take it; with Ctrl or Shift it
// breaks the line.
bool NvIsLineBreakKey(const QKeyEvent& Key) {
  return (Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter) &&
         (Key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
}

void NvSelectRow(QListWidget* List, int Index) {
  if (Index >= 0 && Index < List->count()) {
    List->setCurrentRow(Index);
    List->scrollToItem(List->item(Index));
  } else {
    // An index outside the list, such as -1, means no row. The current item is cleared too, since
    // clearing the selection leaves it in place.
    List->clearSelection();
    List->setCurrentItem(nullptr);
  }
}

std::string NvEditorToLines(const QString& Text) {
  QString S = Text;
  // Qt's separators become plain newlines first, so the last step turns each kind of break into
  // one CR LF. Text is expected without carriage returns, as Qt's editors hand it out.
  S.replace(QChar::LineSeparator, QLatin1Char('\n'));
  S.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  S.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return S.toStdString();
}

// --- masked editor

TNvMaskEdit::TNvMaskEdit(QWidget* Parent) : TMaskEdit(Parent) {
  setFrame(false);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

TNvEditClass TNvMaskEdit::ClassType() { return NvMaskEditClass(); }

bool TNvMaskEdit::event(QEvent* Event) {
  // Switched as an int because the message numbers are not enumerators of QEvent::Type. True tells
  // Qt that the event was handled.
  switch (static_cast<int>(Event->type())) {
    case NvLoadCell:
      LoadCell(*static_cast<TNvCellMessage*>(Event));
      return true;
    case NvSaveCell:
      SaveCell(*static_cast<TNvCellMessage*>(Event));
      return true;
    case NvLayout:
      Layout(*static_cast<TNvLayoutMessage*>(Event));
      return true;
    case NvValidate:
      Validate(*static_cast<TNvCellMessage*>(Event));
      return true;
    case NvWantKey: {
      auto* Message = static_cast<TNvKeyMessage*>(Event);
      Message->Result = Message->Key && WantsKey(*Message->Key) ? 1 : 0;
      return true;
    }
    default:
      return TMaskEdit::event(Event);
  }
}

bool TNvMaskEdit::WantsKey(const QKeyEvent& Key) {
  // Without a mask, or with more than one character selected, the arrows stay with the grid.
  if (!IsMasked() || GetSelLength() > 1) return false;
  const int32_t Caret = GetSelStart();
  if (Key.key() == Qt::Key_Left) return Caret > 0;
  // Counted in code points like the caret. In a text of five, Right belongs to the editor at 0 to
  // 4 and to the grid at 5, so the arrow leaves the cell at the text's end.
  if (Key.key() == Qt::Key_Right) return Caret < static_cast<int32_t>(QLineEdit::text().toUcs4().size());
  return false;
}

TColor TNvMaskEdit::GetFontColor() const { return FromQColor(palette().color(QPalette::Text)); }

void TNvMaskEdit::SetFontColor(TColor Color) {
  QPalette P = palette();
  const QColor C = ToQColor(Color);
  P.setColor(QPalette::Text, C);
  P.setColor(QPalette::WindowText, C);
  setPalette(P);
}

void TNvMaskEdit::TakeColors(const TNvCellMessage& Message) {
  // The normal color is read from the palette for each cell, so a color set on the editor from
  // outside is taken up.
  TColor Current = GetFontColor();
  // The error color of the previous cell is not this cell's normal color.
  if (FInputError && FShownError >= 0 && Current == FShownError) Current = FNormalColor;
  FNormalColor = Current;
  FErrorColor = Message.ErrorColor;
  // The new cell starts without an error. FNormalColor has to be set by now, because ManageColors
  // paints with it: after black text shown in red, black is kept as normal and put back.
  if (FInputError) {
    FInputError = false;
    ManageColors();
  }
}

void TNvMaskEdit::PostDeselect() {
  // Runs once the present event is done, and so also drops a selection made later within it, for
  // instance on taking the focus. With this as context the call is dropped if the editor dies
  // first.
  QTimer::singleShot(0, this, [this] {
    if (hasSelectedText()) setCursorPosition(cursorPosition());
  });
}

void TNvMaskEdit::LoadCell(TNvCellMessage& Message) {
  // Done even without a cell, so that the colors never remain those of the previous one.
  TakeColors(Message);
  if (!Message.Cell) return;
  // The mask comes before the text, so that the value is laid into this cell's mask and not the
  // last one's.
  SetEditMask(Message.Cell->GetFormat());
  SetText(Message.Cell->GetValue().AsString());
  if (!IsMasked()) PostDeselect();
}

void TNvMaskEdit::SaveCell(TNvCellMessage& Message) {
  if (Message.Cell) Message.Cell->SetValue(TVariant(GetText()));
}

void TNvMaskEdit::Layout(const TNvLayoutMessage& Message) {
  if (!Message.Layout) return;
  // The text stays where the cell showed it: the vertical alignment too, so that opening does not move it.
  const TVertAlign V = Message.Layout->VertAlign;
  const Qt::Alignment Vert = V == vaTop ? Qt::AlignTop : V == vaBottom ? Qt::AlignBottom : Qt::AlignVCenter;
  if (Vert != FVertAlign) {
    FVertAlign = Vert;
    ApplyAlignment();
  }
  // Applies itself only when the horizontal alignment differs; a vertical change alone was applied
  // above.
  SetAlign(Message.Layout->HorzAlign);
}

void TNvMaskEdit::Validate(TNvCellMessage& Message) {
  // Failures come back as FInputError, because exceptions must not pass through Qt's event
  // delivery.
  ValidateInput();
  Message.Result = FInputError ? -1 : 0;
}

void TNvMaskEdit::ValidateInput() {
  FInputError = false;
  try {
    // First the mask's required positions, then PostValidate for the checks of derived editors. An
    // exception from either marks the input as invalid.
    ValidateEdit();
    PostValidate();
  } catch (const std::exception&) {
    FInputError = true;
  }
  ManageColors();
}

void TNvMaskEdit::ManageColors() {
  const TColor Color = FInputError ? FErrorColor : FNormalColor;
  // Remembers the error color on display, with -1 for none, so that TakeColors can tell it from a
  // normal color.
  FShownError = FInputError ? Color : -1;
  if (GetFontColor() != Color) SetFontColor(Color);
}

void TNvMaskEdit::SetAlign(THorzAlign Value) {
  if (Value == FHorzAlign) return;
  FHorzAlign = Value;
  ApplyAlignment();
}

// setAlignment sets both directions at once, so a change in one has to pass the other along.
void TNvMaskEdit::ApplyAlignment() {
  const THorzAlign A = FHorzAlign;
  setAlignment(NvQtAlignment(A) | FVertAlign);
}

// --- numeric editor

TNvNumEdit::TNvNumEdit(QWidget* Parent) : TNvMaskEdit(Parent) { SetFormat("0"); }

TNvEditClass TNvNumEdit::ClassType() { return NvNumEditClass(); }

// The characters a number or a format may hold. A format is written with "." whatever the settings
// say, while input uses the decimal separator of FormatSettings. IntegerOnly leaves out the
// separator and the exponent letters alike.
std::string TNvNumEdit::CharSet(bool IntegerOnly, bool Minus, bool ForFormat) {
  std::string Set = "0123456789+";
  if (Minus) Set += '-';
  char Decimal = FormatSettings().DecimalSeparator;
  if (ForFormat) {
    Set += "#,";
    Decimal = '.';
  }
  if (!IntegerOnly) {
    Set += Decimal;
    Set += "Ee";
  }
  return Set;
}

std::string TNvNumEdit::FilterChars(const std::string& S, const std::string& Allowed) {
  std::string Out;
  Out.reserve(S.size());
  for (char C : S)
    if (Allowed.find(C) != std::string::npos) Out += C;
  return Out;
}

void TNvNumEdit::SetFormat(const std::string& Value) {
  // Anything that is not part of a number format is dropped: "#,##0.00 kg" becomes "#,##0.00". If
  // nothing is left, "0" stands in, which is an integer format.
  std::string F = FilterChars(Value, CharSet(false, true, true));
  if (F.empty()) F.push_back('0');
  if (F == FFormat) return;
  FIsInteger = F.find('.') == std::string::npos;
  FFormat = F;
  UpdateText();
}

void TNvNumEdit::UpdateText() {
  // While this is set, PostValidate does not read the text back. The display may be rounded, as
  // 1.234 is to 1.23 under "0.00", and FValue must keep the full number.
  FUpdating = true;
  SetText(FormatFloat(FFormat, FValue));
  FUpdating = false;
}

void TNvNumEdit::SetValue(double Value) {
  FValue = Value;
  if (UseRange()) {
    // Written so that NaN, for which every comparison is false, ends at the minimum while a range
    // is in use.
    if (Value > FMaxValue)
      FValue = FMaxValue;
    else if (!(Value >= FMinValue))
      FValue = FMinValue;
  }
  // Halves go to the even neighbor in the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
  if (FIsInteger && std::isfinite(FValue)) FValue = std::nearbyint(FValue);
  UpdateText();
}

void TNvNumEdit::SetMin(double Value) {
  FMinValue = Value;
  // The text and FValue stay as they are; the signal lets whoever checks the text on a change do
  // so against the new limit.
  emit textChanged(QLineEdit::text());
}

void TNvNumEdit::SetMax(double Value) {
  FMaxValue = Value;
  emit textChanged(QLineEdit::text());
}

bool TNvNumEdit::IsValidChar(char32_t Key) const {
  // The separator counts only outside the selection, which the typed key replaces.
  QString Kept = QLineEdit::text();
  // With ".5" selected in "1.5", Kept is "1", so a new decimal separator is accepted.
  if (hasSelectedText()) Kept.remove(selectionStart(), selectedText().size());
  const bool IntegerOnly = FIsInteger || Kept.contains(QLatin1Char(FormatSettings().DecimalSeparator));
  // The minus sign is refused only when a range is in use and its minimum is not negative.
  const bool Minus = !(UseRange() && FMinValue >= 0);
  const std::string Set = CharSet(IntegerOnly, Minus, false) + '\b';
  // The limit of 128 has to come before the cast: U+0130 cut to a char would be 0x30, the digit 0,
  // and pass.
  return Key != U'\r' && Key < 128 && Set.find(static_cast<char>(Key)) != std::string::npos;
}

void TNvNumEdit::keyPressEvent(QKeyEvent* Event) {
  const QString T = Event->text();
  const bool Ctrl = (Event->modifiers() & Qt::ControlModifier) && !(Event->modifiers() & Qt::AltModifier);
  // Only typed characters are checked. Backspace, Delete, navigation keys and Ctrl shortcuts go on
  // to the base class; Ctrl+Alt counts as typing, as on AltGr keyboards.
  if (!T.isEmpty() && T.at(0).unicode() >= 32 && T.at(0).unicode() != 127 && !Ctrl) {
    for (char32_t Ch : T.toUcs4())
      if (!IsValidChar(Ch)) {
        // One refused character drops the whole key press, and accepting it keeps it from reaching
        // the parent.
        Event->accept();
        return;
      }
  }
  TNvMaskEdit::keyPressEvent(Event);
}

double TNvNumEdit::ReadText() const {
  // Removes what the format added, such as group separators: with "." as decimal separator,
  // "1,234.50" is read as 1234.50. An empty text counts as 0.
  const std::string S = FilterChars(GetText(), CharSet(FIsInteger, true, false));
  if (S.empty()) return 0;
  // Integer mode serves double and currency cells too: their values may pass the 32-bit integers.
  if (FIsInteger) return static_cast<double>(StrToInt64(S));
  // A text that is no number throws here; ValidateInput turns that into an input error, and Spin
  // goes back to the last value.
  return StrToFloat(S);
}

void TNvNumEdit::PostValidate() {
  if (FUpdating) return;
  // Here the typed text becomes the value that SaveCell writes, which is why validation has to
  // come before saving. FValue is set before the range check, so it holds the typed number even
  // when that is refused.
  FValue = ReadText();
  if (UseRange() && (FValue < FMinValue || FValue > FMaxValue)) throw ENvGridError("Value out of range!");
}

void TNvNumEdit::LoadCell(TNvCellMessage& Message) {
  SetValue(-1);
  TakeColors(Message);
  if (Message.Cell) {
    // The format comes before the value, because SetValue rounds by it: under an integer format
    // left from another cell, 2.5 would turn into 2. It goes to SetFormat and not to the edit
    // mask.
    SetFormat(Message.Cell->GetFormat());
    SetValue(NvCellNumber(Message.Cell));
  }
  PostDeselect();
}

void TNvNumEdit::SaveCell(TNvCellMessage& Message) {
  // Writes the number and not the displayed text, so decimals hidden by the format are not lost by
  // the formatting itself.
  if (Message.Cell) Message.Cell->SetValue(TVariant(FValue));
}

// --- spin editor

class TNvSpinNumEdit::TSpinButtons : public QWidget {
 public:
  QToolButton* Up;
  QToolButton* Down;

  explicit TSpinButtons(TNvSpinNumEdit* Edit) : QWidget(Edit) {
    auto* L = new QVBoxLayout(this);
    L->setContentsMargins(0, 0, 0, 0);
    L->setSpacing(0);
    Up = Make(Qt::UpArrow);
    Down = Make(Qt::DownArrow);
    L->addWidget(Up);
    L->addWidget(Down);
    connect(Up, &QToolButton::clicked, Edit, [Edit] { Edit->Spin(1); });
    connect(Down, &QToolButton::clicked, Edit, [Edit] { Edit->Spin(-1); });
    // Without this the buttons would show the text cursor inherited from the edit.
    setCursor(Qt::ArrowCursor);
  }

 private:
  QToolButton* Make(Qt::ArrowType Arrow) {
    auto* B = new QToolButton(this);
    B->setArrowType(Arrow);
    // Holding a button down keeps sending clicked, and so keeps stepping.
    B->setAutoRepeat(true);
    // A click must leave the focus in the edit, or the user could not go on typing.
    B->setFocusPolicy(Qt::NoFocus);
    B->setAutoRaise(false);
    // Size hints are ignored so that the two buttons share whatever height the cell has.
    B->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return B;
  }
};

TNvSpinNumEdit::TNvSpinNumEdit(QWidget* Parent) : TNvNumEdit(Parent), FButtons(new TSpinButtons(this)) {
  // The base constructor ran its own SetFormat, since an override is not reached during
  // construction. This call works out FIncrement.
  SetFormat(FFormat);
}

TNvEditClass TNvSpinNumEdit::ClassType() { return NvSpinNumEditClass(); }

QRect TNvSpinNumEdit::SpinRect() const {
  // As wide as a scroll bar, scaled with the text: the arrows stay easy to hit at every zoom.
  const int W = std::min(width() / 3, std::max(14, fontMetrics().height()));
  // With a font height of 20, an edit 90 wide gets a strip of 20, and one 30 wide gets 10, so that
  // at least two thirds remain for the text.
  return QRect(width() - W, 0, W, height());
}

void TNvSpinNumEdit::resizeEvent(QResizeEvent* Event) {
  TNvNumEdit::resizeEvent(Event);
  const QRect R = SpinRect();
  FButtons->setGeometry(R);
  QMargins M = textMargins();
  // Keeps the text clear of the buttons, which lie on top of the edit; the other margins stay as
  // they were.
  M.setRight(R.width());
  setTextMargins(M);
}

void TNvSpinNumEdit::SetFormat(const std::string& Value) {
  TNvNumEdit::SetFormat(Value);
  FIncrement = 1;
  if (FIsInteger) return;
  const size_t Point = FFormat.find('.');
  // Each "0" after the point divides the step by ten: "0.00" steps by 0.01. A "#" does not count,
  // so "0.0#" steps by 0.1.
  for (size_t I = Point + 1; I < FFormat.size(); ++I)
    if (FFormat[I] == '0') FIncrement /= 10;
}

void TNvSpinNumEdit::Spin(int Lines) {
  if (Lines == 0) return;
  double Base = FValue;
  try {
    // Steps from what has been typed so far, even if not yet validated. If it cannot be read, the
    // last value is the base.
    Base = ReadText();
  } catch (const std::exception&) {
  }
  double V = Base + Lines * FIncrement;
  // Keep the increment's decimals: repeated steps of 0.1 must not drift to 0.30000000000000004.
  if (!FIsInteger && FIncrement > 0 && std::isfinite(V)) {
    // For a step of 0.1 the scale is 10: 0.30000000000000004 times 10 rounds to 3, and 3 / 10
    // gives 0.3. Rounding the scale itself removes the error left by the repeated division.
    const double Scale = std::round(1 / FIncrement);
    if (Scale > 0 && Scale < 1e15) V = std::round(V * Scale) / Scale;
  }
  // SetValue applies the range, so stepping stops at the limits.
  SetValue(V);
}

bool TNvSpinNumEdit::WantsKey(const QKeyEvent& Key) {
  // Claimed here so that the grid leaves the key to keyPressEvent below, which tests for the same
  // keys; Up and Down without Shift are not claimed.
  if ((Key.key() == Qt::Key_Up || Key.key() == Qt::Key_Down) && (Key.modifiers() & Qt::ShiftModifier)) return true;
  return TNvNumEdit::WantsKey(Key);
}

void TNvSpinNumEdit::keyPressEvent(QKeyEvent* Event) {
  if ((Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) && (Event->modifiers() & Qt::ShiftModifier)) {
    Spin(Event->key() == Qt::Key_Up ? 1 : -1);
    Event->accept();
    return;
  }
  TNvNumEdit::keyPressEvent(Event);
}

// --- memo

TNvMemo::TNvMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
  setFrameShape(QFrame::NoFrame);
  // Tab leaves the memo instead of inserting a tab character.
  setTabChangesFocus(true);
  // A cell's text sits close to its borders; the default margin would push one line out of a row.
  document()->setDocumentMargin(1);
}

TNvEditClass TNvMemo::ClassType() { return NvMemoClass(); }

std::string TNvMemo::GetText() const { return NvEditorToLines(toPlainText()); }

bool TNvMemo::event(QEvent* Event) {
  // Comes before the switch, whose default would hand the shortcut override to QPlainTextEdit.
  if (NvTakeDeleteShortcut(Event)) return true;
  switch (static_cast<int>(Event->type())) {
    case NvLoadCell: {
      auto* M = static_cast<TNvCellMessage*>(Event);
      if (!M->Cell) return true;
      setPlainText(NvCellLines(M->Cell));
      // Put off until the present event is done, so that a selection made later within it is
      // dropped as well.
      QTimer::singleShot(0, this, [this] {
        QTextCursor C = textCursor();
        C.clearSelection();
        setTextCursor(C);
      });
      return true;
    }
    case NvSaveCell: {
      auto* M = static_cast<TNvCellMessage*>(Event);
      if (M->Cell) M->Cell->SetString(GetText());
      return true;
    }
    case NvLayout: {
      auto* M = static_cast<TNvLayoutMessage*>(Event);
      if (!M->Layout) return true;
      // The option is copied, changed and set back, so that its other settings, such as wrapping,
      // survive.
      QTextOption Option = document()->defaultTextOption();
      Option.setAlignment(NvQtAlignment(M->Layout->HorzAlign));
      document()->setDefaultTextOption(Option);
      return true;
    }
    case NvWantKey: {
      auto* M = static_cast<TNvKeyMessage*>(Event);
      // The same test as in keyPressEvent, so the keys claimed from the grid are those that insert
      // a break there.
      M->Result = M->Key && NvIsLineBreakKey(*M->Key) ? 1 : 0;
      return true;
    }
    default:
      return QPlainTextEdit::event(Event);
  }
}

void TNvMemo::keyPressEvent(QKeyEvent* Event) {
  if (NvIsLineBreakKey(*Event)) {
    // Replaces a selection, if there is one, as typing would.
    insertPlainText(QStringLiteral("\n"));
    Event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(Event);
}

}  // namespace nv
