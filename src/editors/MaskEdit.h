// TMaskEdit: a single-line edit that edits its text through an edit mask (platform/EditMask.h). Qt's own
// input masks speak another language, so the control keeps a TEditMask beside the QLineEdit and routes every
// change of the text through it: typed and pasted characters fill input positions and step over literals,
// Delete, Backspace and Cut blank positions without shifting the others, and undo restores whole mask
// states. The displayed text is always the mask's edit text (literals, characters, blanks); Text reads the
// value with or without the literals as the mask's second field says.
//
// Without a mask (an empty mask field) the control is a plain QLineEdit.
//
// A key press: keyPressEvent -> (masked) TypeText / DeleteSelection / Backspace / Delete -> ShowMask
#pragma once

#include <QLineEdit>
#include <string>
#include <vector>

#include "platform/EditMask.h"

class QMenu;

namespace nv {

class TMaskEdit : public QLineEdit {
  Q_OBJECT

  struct TUndoStep {
    QString EditText;
    int Caret;
  };

  TEditMask FMask;
  std::vector<TUndoStep> FUndo;  // states before each change, the latest last
  std::vector<TUndoStep> FRedo;
  bool FShowing = false;  // the edit is writing the mask's text itself

  void PushUndo();
  // A new text from the program (a value by the mask's rule, or an edit text): no undo reaches before it.
  void Replace(const std::string& Text, bool AsEditText);
  // The display and the caret after a change of the mask's characters.
  void ShowMask(int32_t Caret);
  // Copies the displayed text into the mask (the display is the truth between changes).
  void SyncMask();
  // A text set from outside (QLineEdit::setText) goes through the mask as well.
  void TextSet();
  // Blanks the selected positions and returns the caret (the start of the selection, or the caret).
  int32_t ClearSelection();
  void TypeText(const QString& Text);
  void MaskedCut();
  void MaskedPaste();
  void MaskedDelete();
  // Takes the last state of From back, keeping the present one in To.
  void Restore(std::vector<TUndoStep>& From, std::vector<TUndoStep>& To);
  void MaskedUndo();
  void MaskedRedo();

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  bool event(QEvent* Event) override;
  // The masked replacement of QLineEdit's context menu (its actions would bypass the mask).
  QMenu* CreateMaskedMenu();

 public:
  explicit TMaskEdit(QWidget* Parent = nullptr);

  // The mask in the language of platform/EditMask.h; an empty mask edits plain text. Setting a mask lays the
  // current value into it.
  void SetEditMask(const std::string& Mask);
  const std::string& GetEditMask() const { return FMask.GetMask(); }
  bool IsMasked() const { return FMask.IsMasked(); }
  const TEditMask& GetMaskEngine() const { return FMask; }

  // The value: with a mask, the input characters with or without the literals (the mask's rule); without,
  // the text as it stands.
  std::string GetText() const;
  // Lays Value into the mask by the mask's rule, or shows it as it stands without a mask.
  void SetText(const std::string& Value);
  // The value with or without literals, whatever the mask's rule.
  std::string GetText(bool WithLiterals) const;
  // The displayed text, blanks included.
  std::string GetEditText() const;
  void SetEditText(const std::string& Text);

  // Raises EConvertError with SMaskEditErr when a required position is blank, after putting the caret on
  // the first such position. Does nothing without a mask.
  void ValidateEdit();
  bool IsValidEdit() const;

  // The caret and selection in mask positions (code points), whatever QLineEdit counts.
  int32_t GetSelStart() const;
  int32_t GetSelLength() const;
  void SetSel(int32_t Start, int32_t Length);
};

}  // namespace nv
