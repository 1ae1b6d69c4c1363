// The single-line in-place editors and the memo: TNvMaskEdit (text through an optional edit mask, invalid
// input shown in the error color), and the start-up that links the editor classes to their class-info
// records. The grid places an editor over a cell and talks to it through the messages of
// editors/NvEditMessages.h; each editor here answers them in event().
#pragma once

#include <string>

#include "editors/MaskEdit.h"
#include "editors/NvEditMessages.h"
#include "model/NvClassInfo.h"
#include "model/NvTypes.h"
#include "platform/Types.h"

namespace nv {

// Links every editor class of the library to its class-info record (the records' CreateEditor factories), in
// the order of the start-up registrations that fix the editor indexes cells store, and makes sure the
// registry exists. Idempotent; a grid calls it when it is made.
void NvEditorsStartup();

// The masked editor: a borderless TMaskEdit whose mask is the cell's Format (a string cell's format is an
// edit mask). Validation happens only when the grid asks (NvValidate), never when the editor loses the focus:
// an incomplete mask must not keep the user in the cell.
class TNvMaskEdit : public TMaskEdit {
  Q_OBJECT

 protected:
  bool FInputError = false;
  TColor FNormalColor = clWindowText;
  TColor FErrorColor = clRed;
  THorzAlign FHorzAlign = haLeft;
  // The text color that ManageColors last showed for an error, so that a load after an invalid input reads
  // the normal color back instead of the error color (-1: none shown).
  TColor FShownError = -1;

  bool event(QEvent* Event) override;
  // Whether the grid must leave Key to the editor (NvWantKey). Here: Left and Right that move the caret
  // inside a masked text.
  virtual bool WantsKey(const QKeyEvent& Key);
  // The editor messages.
  virtual void LoadCell(TNvCellMessage& Message);
  virtual void SaveCell(TNvCellMessage& Message);
  virtual void Layout(const TNvLayoutMessage& Message);
  virtual void Validate(TNvCellMessage& Message);
  // Runs after the mask validation; raises to mark the input invalid. Nothing here.
  virtual void PostValidate() {}
  // The text color the editor shows now.
  TColor GetFontColor() const;
  void SetFontColor(TColor Color);
  // Reads the normal and error colors at a load.
  void TakeColors(const TNvCellMessage& Message);
  // Removes the selection once the events of the current step have run (the grid may select all and type
  // a character right after the load; the removal then finds the caret after that character).
  void PostDeselect();

 public:
  explicit TNvMaskEdit(QWidget* Parent = nullptr);
  static TNvEditClass ClassType();
  virtual TNvEditClass GetClassType() const { return ClassType(); }

  // FInputError := whether ValidateEdit or PostValidate raise (never passed on), then ManageColors.
  void ValidateInput();
  // The text color: the error color while the input is invalid, else the normal color.
  void ManageColors();
  void SetAlign(THorzAlign Value);
  THorzAlign GetHorzAlign() const { return FHorzAlign; }
  bool GetInputError() const { return FInputError; }
  TColor GetNormalColor() const { return FNormalColor; }
  void SetNormalColor(TColor Value) { FNormalColor = Value; }
  TColor GetErrorColor() const { return FErrorColor; }
  void SetErrorColor(TColor Value) { FErrorColor = Value; }
};

}  // namespace nv
