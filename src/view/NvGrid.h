// TNvGrid: the widget that shows one sheet. It owns four panes (TNvView: column titles, row titles, the
// corner and the client area) and the zoomed copies of the sheet's four size lists, lays the panes out,
// follows the sheet's changes as one of its users (INvSheetUser), keeps linked grids scrolling in step, and
// runs the mouse operations of its panes (sizing columns and rows, selecting).
//
// The grid refers to its sheet without owning it. Either may go first: a grid being destroyed leaves its
// sheet's user list, and a sheet being destroyed disconnects every grid that shows it.
#pragma once

#include <QFrame>
#include <QPoint>

#include <cstdint>
#include <memory>

#include "model/NvClassInfo.h"
#include "model/NvSheet.h"
#include "platform/NvExport.h"
#include "view/NvGridTypes.h"

class QMenu;
class QTimer;
class QString;

namespace nv {

class TNvView;
class TNvSelection;
class TNvProRange;
class TNvCell;
class TNvSizeIndex;

class NV_EXPORT TNvGrid : public QFrame, public INvSheetUser {
  Q_OBJECT
  Q_PROPERTY(int scale READ GetScaleValue WRITE SetScaleValue)
  Q_PROPERTY(int options READ GetOptionsValue WRITE SetOptionsValue)
  Q_PROPERTY(int scrolls READ GetScrollsValue WRITE SetScrollsValue)
  Q_PROPERTY(int enterDir READ GetEnterDirValue WRITE SetEnterDirValue)
  Q_PROPERTY(bool ctl3D READ GetCtl3D WRITE SetCtl3D)
  Q_PROPERTY(bool showHint READ GetShowHint WRITE SetShowHint)
  Q_PROPERTY(nv::TNvGrid* horzLink READ GetHorzLink WRITE SetHorzLink)
  Q_PROPERTY(nv::TNvGrid* vertLink READ GetVertLink WRITE SetVertLink)

 public:
  // A mouse operation: the pane, the point in its client coordinates, the shift state.
  using TNvAlteringProc = void (TNvGrid::*)(TNvView* View, TPoint P, TShiftState Shift);

 private:
  TNvView* FViews[NvSectorCount] = {};  // by sector; children of the grid
  TNvView* FEditView = nullptr;         // holds the current cell, the reported selection and the editor
  TNvSheet* FSheet = nullptr;           // not owned
  TNvScale FScale = 100;
  // Zoomed title column widths, client column widths, title row heights, client row heights.
  std::unique_ptr<TNvSizeList> FSizes[4];
  std::unique_ptr<TNvSizeIndex> FIndexes[4];  // positions in FSizes, by the same index
  TNvOptions FOptions = NvDefaultOptions;
  TNvScrolls FScrolls = {ssHorizontal, ssVertical};
  TNvCellEvent FOnCellClick;
  TNvCellEvent FOnCellDblClick;
  TNvGridNotifyEvent FOnSelChanged;
  TNvGridNotifyEvent FOnCurChanged;
  TNvGridNotifyEvent FOnClipChanged;  // kept for programs that set it; nothing raises it
  QWidget* FEditorParent = nullptr;   // not owned
  TNvDirection FEnterDir = dDown;
  bool FEnteringMode = false;
  TNvView* FTimerView = nullptr;      // the pane the auto-scroll timer serves; null: timer off
  TPoint FHitPoint;                   // last pointer position over a pane, in that pane's coordinates
  bool FWasWorking = false;           // the mouse operation had reached pWork before the current phase
  TNvAxis FSizeAxis = sCols;          // the entry being sized or last resized
  bool FSizePart = true;              // false: title part, true: client part
  int32_t FSizeIndex = 0;
  int32_t FSizeStart = 0;             // sizing state in zoomed pixels
  int32_t FSizeOld = 0;
  int32_t FSizeShown = 0;
  int32_t FSizeNew = 0;
  TNvGrid* FHorzLink = nullptr;       // the partner points back; cleared by the partner's destruction
  TNvGrid* FVertLink = nullptr;
  TNvGridNotifyEvent FOnSheetChanged;
  bool FDesignMode = false;
  TNvGridNotifyEvent FOnEditModeChanged;
  TNvCellEvent FOnColDblClick;
  TNvCellEvent FOnRowDblClick;
  TNvCell* FEditCell = nullptr;       // the cell being edited; has csEditing while it is this field
  QWidget* FEditor = nullptr;         // the in-place editor control; cleared by its destruction
  TNvEditClass FEditorClass = nullptr;  // the class FEditor was made from
  int32_t FEditorEvents = 0;          // depth of key events of the editor being handled: no delete meanwhile
  TNvAlterPhase FPhase = pScan;
  TNvAlteringProc FAlterProc = nullptr;  // the operation a press would start

  // Qt side.
  QTimer* FTimer;                     // the 40 ms auto-scroll timer
  TColor FColor = clBtnFace;
  bool FCtl3D = true;
  bool FShowHint = true;
  bool FDestroying = false;
  bool FPressDouble = false;          // the press that started the running operation was a double click
  QMenu* FPopupMenu = nullptr;        // not owned
  TNvGridNotifyEvent FOnClick;
  TNvGridNotifyEvent FOnDblClick;
  TNvMouseEvent FOnMouseDown;
  TNvMouseEvent FOnMouseUp;
  TNvMouseMoveEvent FOnMouseMove;

  void Init();
  void Done();
  void RebuildSizes(TNvAxises Axes);
  // Rebuilds the zoomed sizes of both axes, the pane layout and the editor's place, with one repaint.
  void RebuildLayout();
  void UpdatePaneSizes();
  void DoDisconnect();
  void PrepareSheetData();
  void SetLink(bool Horizontal, TNvGrid* Value);
  // Stores one zoomed entry and tells the list's index.
  void SetSizeEntry(TNvAxis Axis, bool Part, int32_t Index, int32_t Value);
  TNvSizingDrag SizingDrag() const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 public:
  explicit TNvGrid(QWidget* Parent = nullptr);
  ~TNvGrid() override;

  // Published properties.
  TNvSheet* GetSheet() const { return FSheet; }
  void SetSheet(TNvSheet* Value);
  // For a form loader: called once all properties are set, it rebuilds the zoomed size lists and the pane sizes
  // for both axes from the bound sheet, so that sizes set on the sheet while the properties were read without
  // notice to the grid show. The grid is a QWidget, not a streamed component, so the loader calls it itself.
  void Loaded();
  TNvScale GetScale() const { return FScale; }
  void SetScale(TNvScale Value);
  TNvOptions GetOptions() const { return FOptions; }
  void SetOptions(TNvOptions Value);
  TNvScrolls GetScrolls() const { return FScrolls; }
  void SetScrolls(TNvScrolls Value);
  TNvDirection GetEnterDir() const { return FEnterDir; }
  void SetEnterDir(TNvDirection Value) { FEnterDir = Value; }
  TNvGrid* GetHorzLink() const { return FHorzLink; }
  void SetHorzLink(TNvGrid* Value) { SetLink(true, Value); }
  TNvGrid* GetVertLink() const { return FVertLink; }
  void SetVertLink(TNvGrid* Value) { SetLink(false, Value); }
  QWidget* GetEditorParent() const { return FEditorParent; }
  void SetEditorParent(QWidget* Value);
  // The background of the panes while no sheet is bound.
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  // Title cells over the client pane's selection are drawn raised.
  bool GetCtl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  // Cell hints under the mouse and the hint marks in the cells.
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  QMenu* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }

  // The properties as Qt's property system sees them: Options and Scrolls as their stored set values.
  int GetScaleValue() const { return FScale; }
  void SetScaleValue(int Value) { SetScale(static_cast<TNvScale>(Value)); }
  int GetOptionsValue() const { return static_cast<int>(FOptions.Bits()); }
  void SetOptionsValue(int Value) { SetOptions(TNvOptions::FromBits(static_cast<uint64_t>(Value) & 0x3FFF)); }
  int GetScrollsValue() const { return static_cast<int>(FScrolls.Bits()); }
  void SetScrollsValue(int Value) { SetScrolls(TNvScrolls::FromBits(static_cast<uint64_t>(Value) & 6)); }
  int GetEnterDirValue() const { return FEnterDir; }
  void SetEnterDirValue(int Value) { if (Value >= dNone && Value <= dUp) FEnterDir = static_cast<TNvDirection>(Value); }

  // Events.
  const TNvCellEvent& GetOnCellClick() const { return FOnCellClick; }
  void SetOnCellClick(TNvCellEvent H) { FOnCellClick = std::move(H); }
  const TNvCellEvent& GetOnCellDblClick() const { return FOnCellDblClick; }
  void SetOnCellDblClick(TNvCellEvent H) { FOnCellDblClick = std::move(H); }
  const TNvCellEvent& GetOnColDblClick() const { return FOnColDblClick; }
  void SetOnColDblClick(TNvCellEvent H) { FOnColDblClick = std::move(H); }
  const TNvCellEvent& GetOnRowDblClick() const { return FOnRowDblClick; }
  void SetOnRowDblClick(TNvCellEvent H) { FOnRowDblClick = std::move(H); }
  const TNvGridNotifyEvent& GetOnSelChanged() const { return FOnSelChanged; }
  void SetOnSelChanged(TNvGridNotifyEvent H) { FOnSelChanged = std::move(H); }
  const TNvGridNotifyEvent& GetOnCurChanged() const { return FOnCurChanged; }
  void SetOnCurChanged(TNvGridNotifyEvent H) { FOnCurChanged = std::move(H); }
  const TNvGridNotifyEvent& GetOnClipChanged() const { return FOnClipChanged; }
  void SetOnClipChanged(TNvGridNotifyEvent H) { FOnClipChanged = std::move(H); }
  const TNvGridNotifyEvent& GetOnSheetChanged() const { return FOnSheetChanged; }
  void SetOnSheetChanged(TNvGridNotifyEvent H) { FOnSheetChanged = std::move(H); }
  const TNvGridNotifyEvent& GetOnEditModeChanged() const { return FOnEditModeChanged; }
  void SetOnEditModeChanged(TNvGridNotifyEvent H) { FOnEditModeChanged = std::move(H); }
  // Raised by the panes with the sender a pane and X, Y in the grid's client coordinates.
  void SetOnClick(TNvGridNotifyEvent H) { FOnClick = std::move(H); }
  void SetOnDblClick(TNvGridNotifyEvent H) { FOnDblClick = std::move(H); }
  void SetOnMouseDown(TNvMouseEvent H) { FOnMouseDown = std::move(H); }
  void SetOnMouseUp(TNvMouseEvent H) { FOnMouseUp = std::move(H); }
  void SetOnMouseMove(TNvMouseMoveEvent H) { FOnMouseMove = std::move(H); }
  const TNvGridNotifyEvent& GetOnClick() const { return FOnClick; }
  const TNvGridNotifyEvent& GetOnDblClick() const { return FOnDblClick; }
  const TNvMouseEvent& GetOnMouseDown() const { return FOnMouseDown; }
  const TNvMouseEvent& GetOnMouseUp() const { return FOnMouseUp; }
  const TNvMouseMoveEvent& GetOnMouseMove() const { return FOnMouseMove; }
  // The panes report here: the current cell or the selection of View changed (raises OnCurChanged or
  // OnSelChanged when View is the edit pane).
  void CurChanged(TNvView* View);
  void SelChanged(TNvView* View);

  // Panes and geometry.
  TNvView* GetView(TNvSector Sector) const { return FViews[Sector]; }
  TNvView* GetEditView() const { return FEditView; }
  void SetEditView(TNvView* View);
  TNvSizeList* GetSizeList(TNvAxis Axis, bool Part) const { return FSizes[Axis * 2 + (Part ? 1 : 0)].get(); }
  TNvSizeList* GetList(TNvSector Sector, TNvAxis Axis) const;
  // Sums and searches over the list of a pane's axis; the grid keeps them in step with the lists.
  const TNvSizeIndex* GetSizeIndex(TNvAxis Axis, bool Part) const { return FIndexes[Axis * 2 + (Part ? 1 : 0)].get(); }
  const TNvSizeIndex* GetIndex(TNvSector Sector, TNvAxis Axis) const {
    return GetSizeIndex(Axis, Sector == sClient || Sector == Axis);
  }
  // The two panes that show the list of Axis and Part (false: title, true: client): client or corner first.
  void GetPair(TNvAxis Axis, bool Part, TNvSector& First, TNvSector& Second) const;
  int32_t ToScaled(int32_t Value) const;
  int32_t ToOriginal(int32_t Value) const;
  // The pane under a point of the grid's client area and the cell there; false outside the content.
  bool HitTest(TPoint P, TNvSector& Sector, TPoint& Cell) const;
  // Lays the panes out under the title options (skipped while a mouse operation holds the button).
  void AlignControls();

  // Selection and the current cell, in grid coordinates (title lines negative).
  TNvSelection* GetSelection() const;
  void SetSelection(const TNvProRange* Range);
  TPoint GetCurPos() const;
  void SetCurPos(TPoint P);
  int32_t GetCurCol() const { return GetCurPos().X; }
  void SetCurCol(int32_t C) { SetCurPos({C, GetCurRow()}); }
  int32_t GetCurRow() const { return GetCurPos().Y; }
  void SetCurRow(int32_t R) { SetCurPos({GetCurCol(), R}); }
  bool DrawCurrent() const { return FOptions.Contains(oDrawFocus); }

  // Editing: the grid's side of the editor lifecycle. The editor control comes from the editor class that the
  // registry gives for the cell's class and Editor index; the grid talks to it with the editor messages
  // (editors/NvEditMessages.h) and takes navigation keys from it through an event filter.
  TNvEditMode GetEditMode() const;
  void SetEditMode(TNvEditMode Mode);
  bool GetEditingMode() const { return FEditor && FEditCell; }
  // Opens or closes the editor on the edit pane's current cell; does nothing while the grid is in design mode
  // or its sheet is loading, being read or designed.
  void SetEditingMode(bool On);
  // True while SetEditingMode does nothing.
  bool EditingLocked() const;
  void SetEnteringMode(bool Value);
  void SetEditCell(TNvView* View, TNvCell* Cell);
  TNvCell* GetEditCell() const { return FEditCell; }
  QWidget* GetEditor() const { return FEditor; }
  TNvEditClass GetEditorClass() const { return FEditor ? FEditorClass : nullptr; }
  bool GetEnteringMode() const { return FEnteringMode; }
  void EditorSetClass(TNvEditClass Class);
  void EditorSetCell(TNvCell* Cell);
  // Places the editor over the edited cell (a local editor: its dynamic property "tag" := -1) or over the
  // whole external parent.
  void EditorRelocate();
  void EditorRead();
  void EditorPrepare();
  void EditorSetColor();
  void EditorOpen();
  void EditorShow();
  // Closes the editor whatever the component state: the grid's own moves, sizings and sheet changes.
  void CloseEditing();
  void EditorHide();
  // Opens the editor with a typed character: the editor's text is selected and replaced by Text (the key's
  // text; Key its Qt key code when known).
  void EditorShowWithChar(const QString& Text, int Key = 0);
  void EditorDestroy();
  bool EditorLocal() const { return FEditorParent == nullptr; }
  // True while the grid hands a key event to the editor or handles one the editor sent.
  bool GetEditorBusy() const { return FEditorEvents > 0; }
  // The keys the grid takes from the editor (Key: a Qt key code, a character); a taken key is set to 0.
  void EditorKeyDown(QObject* Sender, int& Key, TShiftState Shift);
  void EditorKeyPress(QObject* Sender, char& Key);

  // Design mode: Ctrl-press makes any pane the edit pane, every cell can be selected.
  bool GetDesignMode() const { return FDesignMode; }
  void SetDesignMode(bool Value);

  // Focus.
  bool IsActive() const;
  void SmartFocus();
  void CheckFocus(TNvView* View, bool Switch);

  // Update locking of all four panes; calls must be balanced.
  void LockUpdate();
  void UnlockUpdate();

  // Linked grids.
  void ScrollLinked(TPoint Offset);

  // Mouse operations.
  TNvAlterPhase GetPhase() const { return FPhase; }
  TNvAlteringProc GetAlterProc() const { return FAlterProc; }
  TNvView* GetTimerView() const { return FTimerView; }
  QTimer* GetTimer() const { return FTimer; }
  virtual TCursor ScanAlter(TNvView* View, TPoint P);
  void Altering(TNvView* View, TNvAlterPhase Phase, TPoint P, TShiftState Shift);
  void NvSelecting(TNvView* View, TPoint P, TShiftState Shift);
  void NvSizing(TNvView* View, TPoint P, TShiftState Shift);
  void NvMoving(TNvView* View, TPoint P, TShiftState Shift) {}
  void NvScrolling(TNvView* View, TPoint P, TShiftState Shift) {}
  // While a sizing drag of a client column or row holds the button, the client pane still shows the entry at its
  // size from the press: its paint puts that size into the zoomed list (AsPressed true) and then the size the
  // title band shows back (false). False, and nothing changed, when no such drag runs.
  bool PaintSizingAsPressed(bool AsPressed);
  // The last pointer position over a pane, in that pane's coordinates; the panes note it.
  TPoint GetHitPoint() const { return FHitPoint; }
  void SetHitPoint(TPoint P) { FHitPoint = P; }
  void SetTimer(TNvView* View);
  void WMTimer();
  TNvAxis GetSizeAxis() const { return FSizeAxis; }
  bool GetSizePart() const { return FSizePart; }
  int32_t GetSizeIndex() const { return FSizeIndex; }
  int32_t GetSizeStart() const { return FSizeStart; }
  int32_t GetSizeOld() const { return FSizeOld; }
  int32_t GetSizeNew() const { return FSizeNew; }

  // INvSheetUser.
  void InvalidateArea(TNvSector Sector, const TRect& Area, TNvInvalidate Kind) override;
  void InvalidateSector(TNvSector Sector) override;
  void InvalidateAll() override;
  void LayoutChanged() override;
  void SelectionChanged(TNvSector Sector) override;
  void SheetSizeChanged(TNvAxises Axes, bool Flag) override;
  void CellSizeChanged(TNvAxis Axis, bool Part, int32_t Index) override;
  void AreaColorChanged(TNvSector Sector, const TRect* Area, TColor Color) override;
  void Disconnect() override;
  void CloseEditor(TNvCell* Cell) override;
  void ResetSelection(bool Full) override;

  // Qt signals, beside the events of the same name: each is emitted right after its event's handler ran, so
  // that any number of receivers can listen. Cells are in grid coordinates (title lines negative).
 Q_SIGNALS:
  void currentChanged(QPoint Current);
  void selectionChanged();
  void cellClicked(QPoint Cell);
  void cellDoubleClicked(QPoint Cell);
  void editModeChanged(nv::TNvEditMode Mode);
  void scaleChanged(int Scale);
  void sheetChanged();

 public:
  // Raise an event and its signal (view/NvGridSignals.cpp); the cell events take the pane and its cell.
  void DoCurChanged();
  void DoSelChanged();
  void DoCellClick(TNvView* View, TPoint Cell);
  void DoCellDblClick(TNvView* View, TPoint Cell);
  void DoEditModeChanged();
};

}  // namespace nv
