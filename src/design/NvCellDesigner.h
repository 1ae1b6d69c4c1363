// TNvCellDesigner: the format-cells dialog. It edits any property holder (a base style, a named style, a
// range or selection, a cell) on six pages, keeps a working copy in its controls, records which property
// groups the user touched and writes back only those on OK or Apply; Cancel discards what was not applied.
//
// Loading runs the controls' change handlers, which mark groups as touched; SetSource clears those marks at
// its end, so a mark always means the user's hand. The holder is written by Save alone, so that a dialog
// that is only looked at never changes it.
#pragma once

#include <QDialog>
#include <QFrame>
#include <functional>
#include <QPointer>
#include <array>

#include "model/NvTypes.h"
#include "platform/Font.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace nv {

class TNvPersistent;
class TNvProStyle;
class TColorBox;
class TPopupPanel;
class TPickBox;
class TFontBox;
class TFontSizeBox;
class TFontOutlineBox;

// The property groups a style can include, prControl to prFrame, and their captions in the check lists.
constexpr int NvIncludedGroupCount = 8;
extern const char* const NvIncludedGroupNames[NvIncludedGroupCount];

// A panel showing a color, with a small drop-down arrow inside it. A press on the panel or the arrow runs
// OnDropDown; the form opens its pop-up palette for the field. OnExit runs when the pop-up palette changed
// the field's color (the sender is then null).
class TNvColorField : public QFrame {
  Q_OBJECT
  TColor FColor = clBlack;
  QToolButton* FArrow;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 public:
  std::function<void(QObject* Sender)> OnDropDown;
  std::function<void(QObject* Sender)> OnExit;
  explicit TNvColorField(QWidget* Parent = nullptr);
  QSize sizeHint() const override;
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  QToolButton* GetArrow() const { return FArrow; }
};

// The border preview: the guide lines of the cell corners, the eight borders of the working copy as lines
// of their width and color, the inside lines where the holder has them. A left press sets the side under it,
// a double click on a side that has a line clears it.
class TNvBordersBox : public QWidget {
  Q_OBJECT

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 public:
  std::function<void(QPainter& Painter)> OnPaint;
  std::function<void(QMouseEvent* Event, bool Double)> OnMouseDown;
  explicit TNvBordersBox(QWidget* Parent = nullptr);
  QSize sizeHint() const override { return {130, 91}; }
};

class TNvCellDesigner : public QDialog {
  Q_OBJECT

 protected:
  TNvPersistent* FSource = nullptr;  // not owned; the caller keeps it alive while the dialog is open
  TNvProps FChanges;                 // the groups touched since the last load or save
  TNvCellClass FCellClass = nullptr;
  std::array<TNvSideBorder, NvSideCount> FBorders{};  // the working copy of the borders, by TNvSide
  TNvSideLine FLineStyle = slSingle;  // what side clicks apply
  TColor FLineColor = clBlack;
  int FFrame = frNone;           // the frame the last frame-button click chose; written only after one
  bool FFormatTouched = false;   // the format box was changed (or a new class chose its format)
  bool FEditorTouched = false;   // the editor list was changed (or a new class chose its first editor)
  TFont FPreviewFont;            // what prFont writes: the font box's font with the effects and text color
  TRect FMergeArea{};            // a cell source: the merged area it headed when loaded, empty when none
  QPointer<TNvColorField> FPopupField;  // the field the pop-up palette was opened for
  int FLoading = 0;
  bool FBasedOnPossible = true;  // the Based On tab may appear (it never does for a named style)

  QTabWidget* FPages;
  QWidget* FControlPage;
  QWidget* FLayoutPage;
  QWidget* FColorPage;
  QWidget* FFontPage;
  QWidget* FBorderPage;
  QWidget* FBasedOnPage;
  QPushButton* FOK;
  QPushButton* FCancel;
  QPushButton* FApply;

  QListWidget* CellClasses;
  QListWidget* EditClasses;
  QGroupBox* PanelFormat;
  QLineEdit* FormatSample;
  TPickBox* CellFormats;

  QComboBox* HAlign;
  QSpinBox* Indent;
  QComboBox* VAlign;
  QComboBox* WrapMode;
  QCheckBox* Protect;
  QCheckBox* Hidden;
  QCheckBox* CBMerged;

  QToolButton* AutoColor;
  TColorBox* Colors;

  TFontBox* Fonts;
  TFontOutlineBox* Outlines;
  TFontSizeBox* Sizes;
  QCheckBox* Underline;
  QCheckBox* Strikeout;
  TNvColorField* PanelTColor;
  TNvColorField* PanelEColor;
  QLabel* LabelEColor;
  QLabel* PanelPreview;
  QLabel* PanelError;

  TNvBordersBox* BordersBox;
  std::array<QToolButton*, NvSideCount> FSideButtons{};  // by TNvSide
  TNvColorField* PanelLColor;
  std::array<QToolButton*, 3> FLineButtons{};
  std::array<QToolButton*, 4> FPresetButtons{};
  QGroupBox* FrameGroup;
  std::array<QAbstractButton*, 7> FFrameButtons{};  // by TNvFrame
  QButtonGroup* FFrameGroup;
  QLabel* LabelGColor;
  TNvColorField* PanelGColor;

  QListWidget* LBStyles;
  QListWidget* CBStyleProps;

  TPopupPanel* PopupColors;
  TColorBox* Colors2;

  void BuildControlPage();
  void BuildLayoutPage();
  void BuildColorPage();
  void BuildFontPage();
  void BuildBorderPage();
  void BuildBasedOnPage();
  void FormCreate();

  void BuildClasses();
  void BuildEditors();
  void BuildFormats();
  void BuildSample();
  void ClassChanged();
  void EditClassChanged();
  void FormatChanged();
  void AddChange(TNvProp Prop);
  void LayoutChanged() { AddChange(prLayout); }
  void ColorsChange();
  void BuildFont();
  void ShowPreviews();
  void AdjustMerge();
  void AdjustError();
  void AdjustBasedOn();
  void LBStylesClick();
  void SetBorders(TNvSides Sides, bool Enable);
  void UpdateBorders();
  void BordersBoxPaint(QPainter& Painter);
  void BordersBoxMouseDown(QMouseEvent* Event, bool Double);
  void SelectFrame(int Frame);
  void OpenColorPopup(TNvColorField* Field);
  void PopupColorsChange();
  // The holder's pages: from the Control page to the last.
  int FirstSourcePage() const;
  void EnablePages(bool Enable);
  // A fixed size: 364 x 324 client pixels, more where the controls need it.
  void FitClientSize();

  // The platform color dialog preset to Color; true and the chosen color when confirmed.
  virtual bool ExecuteColorDialog(TColor& Color);

 public:
  explicit TNvCellDesigner(QWidget* Parent = nullptr);
  ~TNvCellDesigner() override;

  TNvPersistent* GetSource() const { return FSource; }
  void SetSource(TNvPersistent* Source);
  TNvProps GetChanges() const { return FChanges; }
  virtual void SetChanges(TNvProps Value);
  void LoadProperty(TNvProp Prop);
  void SaveProperty(TNvProp Prop);
  // Writes the touched groups in group order, then clears the marks.
  virtual void Save();
  void SetCellClass(TNvCellClass Class);
  TNvCellClass GetCellClass() const { return FCellClass; }
  const std::array<TNvSideBorder, NvSideCount>& GetBorders() const { return FBorders; }
  TNvSideLine GetLineStyle() const { return FLineStyle; }
  TColor GetLineColor() const { return FLineColor; }
  QPushButton* GetApplyButton() const { return FApply; }
  QPushButton* GetOKButton() const { return FOK; }
  QPushButton* GetCancelButton() const { return FCancel; }
  QTabWidget* GetPages() const { return FPages; }
  TPopupPanel* GetPopupColors() const { return PopupColors; }
  TNvBordersBox* GetBordersBox() const { return BordersBox; }
  QToolButton* GetSideButton(TNvSide Side) const { return FSideButtons[Side]; }

  void BApplyClick();
  // Escape and the window's close button cancel, with the modal result of Cancel.
  void reject() override { done(2); }
};

// Runs the dialog modally on Source; true when it was closed with OK.
bool OpenNvCellDesigner(TNvPersistent* Source);

}  // namespace nv
