// The single-line in-place editors and the memo: TNvMaskEdit (text through an optional edit mask, invalid
// input shown in the error color), TNvNumEdit (numbers through a key filter, a number format and a range),
// TNvSpinNumEdit (spin buttons and Shift+Up/Down), TNvPickEdit (a button, a floating pick list and
// completion; editors/NvPickEdit.cpp), TNvMemo (multi-line text), and the start-up that links the editor
// classes to their class-info records. The grid places an editor over a cell and talks to it through the messages of
// editors/NvEditMessages.h; each editor here answers them in event().
#pragma once

#include <QListWidget>
#include <QPlainTextEdit>
#include <cstdint>
#include <functional>
#include <string>

#include "editors/MaskEdit.h"
#include "editors/NvEditMessages.h"
#include "model/NvClassInfo.h"
#include "model/NvTypes.h"
#include "platform/Strings.h"
#include "platform/Types.h"

namespace nv {

class TNvCell;

// Links every editor class of the library to its class-info record (the records' CreateEditor factories), in
// the order of the start-up registrations that fix the editor indexes cells store, and makes sure the
// registry exists. Idempotent; a grid calls it when it is made.
void NvEditorsStartup();

// The factory of an editor class record for a QWidget class T constructed from its parent widget; a program
// registering an editor class of its own fills its record's CreateEditor with it.
template <class T>
void* NvMakeEditor(void* Owner) {
  return static_cast<QWidget*>(new T(static_cast<QWidget*>(Owner)));
}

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
  Qt::Alignment FVertAlign = Qt::AlignVCenter;  // from the cell's layout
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
  void ApplyAlignment();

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

// For a ShortcutOverride of Delete or Backspace: accepts it, so that the key reaches the editor as a key
// press and never triggers a shortcut of the window around it. True when it took the event.
bool NvTakeDeleteShortcut(QEvent* Event);

// The numeric editor: a masked editor without a mask whose keys are filtered to what a number can hold, whose
// text is its value in the number format, and whose validation reads the text back and checks the range.
class TNvNumEdit : public TNvMaskEdit {
  Q_OBJECT

 protected:
  double FValue = 0;
  double FMinValue = 0;
  double FMaxValue = 0;
  bool FUpdating = false;  // true while the editor writes its own text
  std::string FFormat;
  bool FIsInteger = false;  // FFormat has no '.'

  void keyPressEvent(QKeyEvent* Event) override;
  void LoadCell(TNvCellMessage& Message) override;
  void SaveCell(TNvCellMessage& Message) override;
  // Reads the text into FValue; raises EConvertError for a text that is no number and ENvGridError "Value
  // out of range!" outside a range in use.
  void PostValidate() override;
  // The text's value as PostValidate reads it, without the range check; raises EConvertError.
  double ReadText() const;

 public:
  explicit TNvNumEdit(QWidget* Parent = nullptr);
  static TNvEditClass ClassType();
  TNvEditClass GetClassType() const override { return ClassType(); }

  // The characters a number may hold: digits and '+'; '-' when Minus; for a format string also '#' and ','
  // with '.' as the decimal character (else the settings' decimal separator); unless IntegerOnly also the
  // decimal character and 'E', 'e'.
  static std::string CharSet(bool IntegerOnly, bool Minus, bool ForFormat);
  // S without the characters outside Allowed.
  static std::string FilterChars(const std::string& S, const std::string& Allowed);

  // Keeps only the characters of a format ("0.00%" becomes "0.00", "" becomes "0"); a different format
  // switches integer mode and rewrites the text.
  virtual void SetFormat(const std::string& Value);
  const std::string& GetFormat() const { return FFormat; }
  bool GetIsInteger() const { return FIsInteger; }
  // Whether Key may be typed now (Backspace always; a second decimal separator never; '-' not with a
  // non-negative range).
  virtual bool IsValidChar(char32_t Key) const;
  // Clamps to a range in use, rounds to an integer in integer mode (ties to even), and shows the value.
  void SetValue(double Value);
  double GetValue() const { return FValue; }
  // The bounds do not clamp the value; equal bounds (the default) mean no range.
  void SetMin(double Value);
  void SetMax(double Value);
  double GetMinValue() const { return FMinValue; }
  double GetMaxValue() const { return FMaxValue; }
  bool UseRange() const { return FMinValue < FMaxValue; }
  void UpdateText();
};

// The numeric editor with spin buttons at its right edge. The buttons and Shift+Up/Down step the value by
// the increment of the format: 1 in integer mode, else one unit of the last '0' decimal ("0.00" steps by
// 0.01). Up and Down without Shift stay the grid's navigation keys.
class TNvSpinNumEdit : public TNvNumEdit {
  Q_OBJECT

  class TSpinButtons;
  TSpinButtons* FButtons;

 protected:
  double FIncrement = 1;

  void keyPressEvent(QKeyEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  bool WantsKey(const QKeyEvent& Key) override;

 public:
  explicit TNvSpinNumEdit(QWidget* Parent = nullptr);
  static TNvEditClass ClassType();
  TNvEditClass GetClassType() const override { return ClassType(); }

  void SetFormat(const std::string& Value) override;
  double GetIncrement() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  // The spin buttons' steps: Lines > 0 steps up, < 0 down, from the value the text shows when it reads as a
  // number. The result keeps the increment's decimals.
  void Spin(int Lines);
  // The rectangle of the spin buttons in the editor.
  QRect SpinRect() const;
};

enum TNvPickStyle : uint8_t { psSimple, psPickList, psEllipsis };

class TNvPickEdit;

// The drop-down list of a pick editor: a floating window that is shown without being activated and never
// takes the keyboard focus, so that the editor keeps it while the list is open; the editor sends the list the
// keys that work it. It belongs to its editor (the QObject parent) and lives as long as it. Its rows mirror
// the string list Items.
class TNvPickList : public QListWidget {
  Q_OBJECT

  TNvPickEdit* FEdit;
  TStringList FItems;
  bool FListVisible = false;
  std::string FSearchText;
  uint32_t FSearchTime = 0;  // tick of the last key that extended FSearchText
  std::function<uint32_t()> FClock;

  void ItemsChanged();

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  // The item under the mouse becomes current, as in any drop-down list.
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  // While the list is shown: a press on any other widget closes it without taking an item.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 public:
  explicit TNvPickList(TNvPickEdit* Edit);
  ~TNvPickList() override;

  TNvPickEdit* GetEdit() const { return FEdit; }
  TStringList& GetItems() { return FItems; }
  bool GetListVisible() const { return FListVisible; }
  int GetItemIndex() const;
  void SetItemIndex(int Index);
  int ItemHeight() const;
  // Shows the list under the editor, or above it when it would pass the bottom of the screen.
  void Popup();
  // Hides the list; with Accept the current item becomes the editor's text.
  void Close(bool Accept);
  // Makes the first item that begins with S (ignoring case) current and returns its index; -1, and no
  // current item, when none does.
  int Pickup(const std::string& S);
  // The keys of a drop-down editor: Enter and Esc close an open list (Enter taking its item), Alt+Up and
  // Alt+Down open or close it (closing takes the item). A key it consumes becomes 0.
  void ProcessKeys(int& Key, Qt::KeyboardModifiers Shift);
  // Incremental search: a character extends the search text when it comes within 2000 ms of the last one
  // that did, else starts a new one; Backspace and Esc clear it.
  void SearchKey(char32_t Ch);
  const std::string& GetSearchText() const { return FSearchText; }
  // The millisecond clock of the search (a 32-bit tick count that may wrap); tests put in their own.
  void SetClock(std::function<uint32_t()> Clock) { FClock = std::move(Clock); }
  // The mouse that pressed the editor's button slid into the list: the item under it becomes current while
  // it moves; letting it go closes the list, taking the item when the point lies in the list.
  void DragAt(const QPoint& GlobalPos);
  void ReleaseAt(const QPoint& GlobalPos);
  bool ContainsGlobal(const QPoint& GlobalPos) const;
};

// The pick editor: a masked editor with a button at its right edge that, by Style, is absent (psSimple),
// opens the pick list (psPickList) or calls ClickEllipsis (psEllipsis). Whatever the style, typed text is
// completed from Items.
class TNvPickEdit : public TNvMaskEdit {
  Q_OBJECT

  friend class TNvPickList;

  TNvPickList* FPickList;
  TNvPickStyle FStyle = psSimple;
  bool FStyleSet = false;  // a program chose the style; else a load picks it from the cell
  bool FTracking = false;  // the left button went down on the button and is still down
  bool FPressed = false;   // the button is drawn pushed
  bool FDragging = false;  // the press that opened the list slid into it: the list follows the mouse
  bool FCharTyped = false;

  // Completes the text from Items after a typed character (caret at the end of the text).
  void Complete();

 protected:
  bool event(QEvent* Event) override;
  bool WantsKey(const QKeyEvent& Key) override;
  void LoadCell(TNvCellMessage& Message) override;
  void SaveCell(TNvCellMessage& Message) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

 public:
  explicit TNvPickEdit(QWidget* Parent = nullptr);
  static TNvEditClass ClassType();
  TNvEditClass GetClassType() const override { return ClassType(); }

  TNvPickStyle GetStyle() const { return FStyle; }
  // A style set here stays; without one, loading a string-list cell shows the drop-down button and loading
  // any other cell none.
  void SetStyle(TNvPickStyle Value);
  TStrings& GetItems() { return FPickList->GetItems(); }
  void SetItems(const TStrings& Value) { FPickList->GetItems().Assign(Value); }
  TNvPickList* GetPickList() const { return FPickList; }
  bool GetPressed() const { return FPressed; }
  bool GetTracking() const { return FTracking; }

  // The button in the editor: FontSize x 5 div 3 wide (the font size in points), 5/4 of that high but no
  // higher than the editor, at the top right; empty when the editor is narrower than that or too low.
  QRect ButtonRect() const;
  bool OverButton(const QPoint& P) const;
  // The text margins that keep the text off the button.
  void AdjustRect();
  void TrackButton(int X, int Y);
  void StopTracking();
  // Selects from the end of the text back to Pos, the caret at Pos.
  void SetBackSel(int32_t Pos);
  // The ellipsis button and Ctrl+Enter in psEllipsis style. Here: appends "." to the title of the window
  // the editor lives in; derived editors do their own work.
  virtual void ClickEllipsis();
};

// The multi-line text editor. Enter belongs to the grid (it moves to the next cell); Ctrl+Enter and
// Shift+Enter break the line.
class TNvMemo : public QPlainTextEdit {
  Q_OBJECT

 protected:
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 public:
  explicit TNvMemo(QWidget* Parent = nullptr);
  static TNvEditClass ClassType();
  virtual TNvEditClass GetClassType() const { return ClassType(); }
  // The text with CR LF line ends, as the cell keeps it.
  std::string GetText() const;
};

// Editors keep the line breaks of a cell's text: CR LF, LF and CR all split lines.
QString NvLinesToEditor(const std::string& Text);
std::string NvEditorToLines(const QString& Text);
// The lines of a string list, and of a cell: its string list when its value has one, else its text.
QStringList NvStringsToQt(const TStrings& Strings);
QString NvCellLines(TNvCell* Cell);
// The cell's value as a number, 0 when it has none.
double NvCellNumber(TNvCell* Cell);
Qt::Alignment NvQtAlignment(THorzAlign Align);
// Shift+Enter and Ctrl+Enter: the line break of the multi-line editors, whose plain Enter is the grid's.
bool NvIsLineBreakKey(const QKeyEvent& Key);
// Makes row Index the current, selected and visible one; any other Index leaves no row current or selected.
void NvSelectRow(QListWidget* List, int Index);

}  // namespace nv
