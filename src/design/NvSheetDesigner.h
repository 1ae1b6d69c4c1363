// TNvSheetDesigner: a small spreadsheet editor window over a live sheet. It hosts its own grid bound to the
// sheet, and every command works on the real sheet through the grid's selection and the sheet's operations.
//
// Each command runs through Run, which records the sheet as it was before and after, so that every command
// and every in-place edit can be undone and redone (Ctrl+Z, Ctrl+Y). A change that reaches the sheet by
// another way (a program's own code) is noticed at the next command and empties the undo stack, so that
// undo never restores a state the program did not expect.
//
// Copy keeps the selection's rectangle and also puts it on the system clipboard as tab-separated text and as
// an HTML table. Paste puts the values and formats of the copied rectangle (merged areas and borders
// included) at the selection's top-left and clears the source after a cut; when the clipboard holds no
// rectangle of ours it takes an HTML table or text from another program.
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "model/NvTypes.h"
#include "view/NvGridTypes.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPrinter;
class QToolBar;
class QToolButton;
class QUndoStack;

namespace nv {

class TNvSheet;
class TNvGrid;
class TNvSection;
class TNvSelection;
class TNvPersistent;
class TNvBaseStyle;
class TFontBox;
class TFontSizeBox;
class TColorToolButton;
class TColorBox;
class TPopupPanel;

// The mime type under which Copy marks the clipboard as holding a rectangle of this designer.
extern const char* const NvClipboardMime;

class TNvSheetDesigner : public QMainWindow {
  Q_OBJECT
  friend class TNvSheetSnapshotCommand;

 public:
  // The edit-mode texts of the status bar, indexed by TNvEditMode.
  static const char* const EditModeTexts[3];
  // The picture filter of the background and image dialogs.
  static const char* const PictureFilter;

 private:
  TNvSideBorder FBorder;
  TNvSheet* FSheet = nullptr;  // not owned
  TRect FClipRect{};           // the selection's bounds at the last Copy or Cut
  bool FCut = false;
  TNvSector FClipSector = sClient;
  bool FHasClip = false;
  QByteArray FClipToken;  // marks the clipboard contents Copy made last

  TNvGrid* Grid;
  QToolBar* StandardBar;
  QToolBar* FormattingBar;
  QToolBar* HintBar;
  QLineEdit* EHint;
  QComboBox* ScaleBox;
  TFontBox* FontBox;
  TFontSizeBox* SizeBox;
  TColorToolButton* BorderColorButton;
  TColorToolButton* TextColorButton;
  TColorToolButton* FillColorButton;
  TPopupPanel* PopupColors;
  TColorBox* Colors;
  QToolButton* AutoButton;
  QPointer<TColorToolButton> FPopupButton;  // the button the palette is shown for
  QLabel* StatusPath;
  QLabel* StatusMode;
  QMenu* FileMenu;
  QMenu* EditMenu;
  QMenu* ViewMenu;
  QMenu* FormatMenu;
  QMenu* HelpMenu;
  QMenu* SelectionMenu;
  QUndoStack* FUndo;
  QByteArray FKnown;  // the sheet as the last command or undo step left it
  int FRunning = 0;   // a command is running: the sheet's changes are the designer's own
  int FUpdating = 0;  // UpdateSelProps is refreshing the controls
  bool FEdited = false;  // an editor was open since the last look at the sheet

  void BuildActions();
  void BuildToolBars();
  void BuildMenus();
  void BuildPopupColors();
  QAction* NewAction(const QString& Name, const QString& Text, const QString& Tip = QString());
  void ApplyScaleText(const QString& Text);
  void DropDownColors(TColorToolButton* Button);
  void ColorButtonClick(TColorToolButton* Button);
  TNvBaseStyle* SelectionBaseStyle() const;
  void SetPasteEnabled(bool Value);
  void GridCurChanged();
  void GridEditModeChanged();
  void EHintChange();
  void TakeEdit();

  // Undo support: the sheet as one component stream, and its restoration.
  QByteArray Snapshot() const;
  void Restore(const QByteArray& Data);
  void NoteOutsideChanges();

  // Paste support.
  void CopyToClipboard(TNvSection* Section, const TRect& Rect);
  bool PasteFromClipboard(const QMimeData* Data, TNvSection* Target, TPoint At);

 protected:
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // The designer's questions go through these, so that a program (or a test) can answer them. InputBox gives
  // the preset text when the user cancels; the file questions give an empty name when cancelled.
  virtual QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default);
  virtual QString AskOpenFileName(const QString& Caption, const QString& Filter, const QString& DefaultSuffix);
  virtual QString AskSaveFileName(const QString& Caption, const QString& Filter, const QString& DefaultSuffix);
  virtual void ShowError(const QString& Text);
  // The sheet was replaced, loaded or changed by the designer; a host updates its title from here.
  virtual void SheetChanged() {}

 public:
  explicit TNvSheetDesigner(QWidget* Parent = nullptr);
  ~TNvSheetDesigner() override;

  TNvSheet* GetSheet() const { return FSheet; }
  void SetSheet(TNvSheet* Sheet);
  TNvGrid* GetGrid() const { return Grid; }
  TNvSelection* GetSelection() const;
  QUndoStack* GetUndoStack() const { return FUndo; }
  const TNvSideBorder& GetBorder() const { return FBorder; }
  TRect GetClipRect() const { return FClipRect; }
  bool GetCut() const { return FCut; }
  QToolBar* GetStandardBar() const { return StandardBar; }
  QToolBar* GetFormattingBar() const { return FormattingBar; }
  QToolBar* GetHintBar() const { return HintBar; }
  QLineEdit* GetHintEdit() const { return EHint; }
  QComboBox* GetScaleBox() const { return ScaleBox; }
  TFontBox* GetFontBox() const { return FontBox; }
  TFontSizeBox* GetSizeBox() const { return SizeBox; }
  TColorToolButton* GetBorderColorButton() const { return BorderColorButton; }
  TColorToolButton* GetTextColorButton() const { return TextColorButton; }
  TColorToolButton* GetFillColorButton() const { return FillColorButton; }
  TPopupPanel* GetPopupColors() const { return PopupColors; }
  TColorBox* GetColors() const { return Colors; }
  QToolButton* GetAutoButton() const { return AutoButton; }
  QMenu* GetFileMenu() const { return FileMenu; }
  QMenu* GetEditMenu() const { return EditMenu; }
  QMenu* GetSelectionMenu() const { return SelectionMenu; }
  QLabel* GetStatusPath() const { return StatusPath; }
  QLabel* GetStatusMode() const { return StatusMode; }
  // The printer that Print and Page Setup set up; kept for the life of the program.
  static QPrinter& GetPrinter();
  // The designer's action of this object name ("ActCopy", "ActBold", ...), null when there is none.
  QAction* Action(const char* Name) const;

  // Runs Body as one undoable command named Name: an open editor is closed first (its edit becomes an
  // undo step of its own), a failure is shown and leaves the sheet as Body left it.
  bool Run(const QString& Name, const std::function<void()>& Body);

  // The commands.
  void Import();
  void Export();
  void Print();
  void PageSetup();
  void Clear();
  void ClearBorders();
  void ClearColors();
  void ClearHints();
  void ClearAll();
  void Copy();
  void Cut();
  void Paste();
  void ColumnsWidth();
  void RowsHeight();
  void ColumnsCount();
  void RowsCount();
  void SetEnterDirection(TNvDirection Dir);
  void FontStyle(int Tag, bool Down);
  void HorzAlign(THorzAlign Align);
  void VertAlign(TVertAlign Align);
  void Merge();
  void MergeLines();
  void Split();
  void Protect(bool Down);
  void Hide(bool Down);
  void TextColor();
  void FillColor();
  void BorderColor();
  void RemoveBorders();
  void AllBorders();
  void OuterBorders();
  void InsideBorders();
  void SideBorder(TNvSide Side, bool Down);
  void BaseStyle();
  void EditBaseStyle(int Index);
  void FormatCells();
  void Styles();
  void OpenBackground();
  void RemoveBackground();
  void InsertImage();
  void SetScaleText(const QString& Text);
  void SetPrintLayout(bool On);
  void ShowHints(bool On);
  void ShowGridLines(bool On);
  void ShowHintBar(bool On);
  void About();
  void UpdateSelProps();
};

// Creates a designer, binds it to Sheet, shows it modally and frees it.
void OpenNvSheetDesigner(TNvSheet* Sheet);

}  // namespace nv
