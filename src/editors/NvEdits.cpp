// Sections: start-up | masked editor
#include "editors/NvEdits.h"

#include <QKeyEvent>
#include <QPalette>
#include <QTimer>

#include "cells/NvCellRegistry.h"
#include "cells/NvEditClasses.h"
#include "model/NvCell.h"
#include "model/NvManager.h"
#include "platform/Exceptions.h"
#include "platform/qt/QtColors.h"

namespace nv {

// --- start-up

namespace {

template <class T>
void* MakeEditor(void* Owner) {
  return static_cast<QWidget*>(new T(static_cast<QWidget*>(Owner)));
}

}  // namespace

void NvEditorsStartup() {
  // The factories in the order of the registrations (the cell layer's NvRegisterBuiltIns names the same
  // records in the same order): the single-line editors and the memo, then the others.
  NvMaskEditClass()->CreateEditor = &MakeEditor<TNvMaskEdit>;
  NvCellsInitialize();
  NvManager();
}

// --- masked editor

TNvMaskEdit::TNvMaskEdit(QWidget* Parent) : TMaskEdit(Parent) {
  setFrame(false);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

TNvEditClass TNvMaskEdit::ClassType() { return NvMaskEditClass(); }

bool TNvMaskEdit::event(QEvent* Event) {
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
  if (!IsMasked() || GetSelLength() > 1) return false;
  const int32_t Caret = GetSelStart();
  if (Key.key() == Qt::Key_Left) return Caret > 0;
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
  TColor Current = GetFontColor();
  // The error color of the previous cell is not this cell's normal color.
  if (FInputError && FShownError >= 0 && Current == FShownError) Current = FNormalColor;
  FNormalColor = Current;
  FErrorColor = Message.ErrorColor;
  if (FInputError) {
    FInputError = false;
    ManageColors();
  }
}

void TNvMaskEdit::PostDeselect() {
  QTimer::singleShot(0, this, [this] {
    if (hasSelectedText()) setCursorPosition(cursorPosition());
  });
}

void TNvMaskEdit::LoadCell(TNvCellMessage& Message) {
  TakeColors(Message);
  if (!Message.Cell) return;
  SetEditMask(Message.Cell->GetFormat());
  SetText(Message.Cell->GetValue().AsString());
  if (!IsMasked()) PostDeselect();
}

void TNvMaskEdit::SaveCell(TNvCellMessage& Message) {
  if (Message.Cell) Message.Cell->SetValue(TVariant(GetText()));
}

void TNvMaskEdit::Layout(const TNvLayoutMessage& Message) {
  if (Message.Layout) SetAlign(Message.Layout->HorzAlign);
}

void TNvMaskEdit::Validate(TNvCellMessage& Message) {
  ValidateInput();
  Message.Result = FInputError ? -1 : 0;
}

void TNvMaskEdit::ValidateInput() {
  FInputError = false;
  try {
    ValidateEdit();
    PostValidate();
  } catch (const std::exception&) {
    FInputError = true;
  }
  ManageColors();
}

void TNvMaskEdit::ManageColors() {
  const TColor Color = FInputError ? FErrorColor : FNormalColor;
  FShownError = FInputError ? Color : -1;
  if (GetFontColor() != Color) SetFontColor(Color);
}

void TNvMaskEdit::SetAlign(THorzAlign Value) {
  if (Value == FHorzAlign) return;
  FHorzAlign = Value;
  const Qt::Alignment H = Value == haRight ? Qt::AlignRight : Value == haCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  setAlignment(H | Qt::AlignVCenter);
}

}  // namespace nv
