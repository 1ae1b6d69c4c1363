// TNvView: one pane of a grid. It shows the cells of one section of the grid's sheet at the grid's zoom,
// scrolled by a pixel offset, and converts between its pixels and the section's cells in both directions.
// Four panes make a grid (TNvGrid); they share the grid's zoomed size lists, two panes per list.
//
// Pixel coordinates: a pane point is relative to the pane's client area (the widget without its scroll bars);
// a content point is a pane point plus the offset, (0, 0) being the first pixel of the section's first cell.
// All geometry is in logical pixels; Qt scales them by the screen's device pixel ratio.
#pragma once

#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/NvSelection.h"
#include "view/NvGridTypes.h"

class QScrollBar;
class QKeyEvent;

namespace nv {

class TNvGrid;
class TNvSection;
class TNvSizeList;
class TNvSizeIndex;
class TCanvas;
class TRegion;
class TGraphic;

// True when Focused is Pane or lies inside it (its parent chain reaches Pane).
bool HasRelation(const QWidget* Pane, const QWidget* Focused);

class NV_EXPORT TNvView : public QWidget, public INvSelectionOwner {
  Q_OBJECT

  TNvSector FSector;                        // fixed at creation
  TNvSection* FSection = nullptr;           // the sheet's section for FSector; null while no sheet is bound
  std::unique_ptr<TNvSelection> FSelection;
  // Partners: entry 0 follows this pane's horizontal offset, entry 1 its vertical offset.
  TNvView* FLinks[2] = {nullptr, nullptr};
  int32_t FUpdateCount = 0;                 // repaint requests are dropped while above 0
  TNvSizeList* FColSizes;                   // the grid's lists, not owned, fixed at creation
  TNvSizeList* FRowSizes;
  const TNvSizeIndex* FColIndex;            // positions in those lists, kept by the grid
  const TNvSizeIndex* FRowIndex;
  TPoint FScrollFactor{1, 1};               // scroll-bar position times this is the offset
  TPoint FSize;                             // content size in zoomed pixels
  // Kept within 0 .. max(0, size - client size) by AdjustOffset; partners and linked grids set it as given.
  TPoint FOffset;
  TNvCellEvent FOnCellClick;
  TNvCellEvent FOnCellDblClick;
  TRect FSelRect;                           // empty: nothing selected
  TPoint FCaret;                            // where key navigation continues; may lie inside a merged area
  TPoint FCurrent;                          // never inside a merged area but at its top-left

  TNvGrid* FGrid;
  TColor FColor = clWindow;                 // the background where no cell paints
  QScrollBar* FScrollBars[2] = {nullptr, nullptr};  // [sCols] horizontal, [sRows] vertical; client pane only
  // The tracking lines of a sizing in this pane, as an exclusive-or set of (axis, pixel) pairs: showing a
  // line twice removes it, as the outline of an inverting focus rectangle does.
  std::vector<TPoint> FTrackLines;
  TPoint FMousePos;                         // the last mouse position seen, pane coordinates
  TPoint FWheelRest;                        // wheel angles not yet turned into lines (touch pads send small ones)
  bool FShowHint = true;
  // What the screen still has to show, pane pixels: FInvertPending the pixels whose selection inversion
  // changed (an exclusive-or of the changes since the last paint), FFullPending everything else requested.
  // A paint of exactly FInvertPending with nothing of FFullPending in it only inverts.
  QRegion FInvertPending;
  QRegion FFullPending;
  int64_t FPaintedArea = 0;                 // logical pixels painted since the last reset
  int32_t FPaintCount = 0;

  TRect ClientRectOf() const;
  // Moves the pixels of R (the whole client area when R is null) by (DX, DY) with the children over them,
  // except the scroll bars; the uncovered pixels are scheduled for painting.
  void ScrollArea(int32_t DX, int32_t DY, const TRect* R);
  void RequestUpdate(const TRect& R);
  void RequestUpdate(const QRegion& R);
  // Schedules the pixels whose inversion changes (the selection moved).
  void RequestInvert(const QRegion& R);
  void LayoutScrollBars();
  void SetScrollBar(TNvAxis Axis, int32_t Range, int32_t Page, int32_t Pos);
  void ScrollBarAction(TNvAxis Axis, int Action);
  void ScrollBarMoved(TNvAxis Axis, int Value);
  void ScrollBarReleased(TNvAxis Axis);
  void ToggleTrackLine(TNvAxis Axis, int32_t Pos);
  void PaintTrackLines(TCanvas& Canvas);
  void UpdateHint(TPoint P);
  // True when the selection is one cell or exactly one merged area.
  bool IsSingleSelection() const;
  // One step of FindNext within R; false at R's edge without wrapping.
  bool StepIn(TPoint& Q, TNvDirection Dir, const TRect& R, bool Wrap) const;
  // The typed text of a key press: the editor gets it, or the current cell's KeyPress.
  void CharTyped(QKeyEvent* Event);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool event(QEvent* Event) override;

  void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P);

 public:
  // The shift state of a key or mouse event's modifiers and buttons.
  static TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
  TNvView(TNvGrid* Grid, TNvSector Sector);
  ~TNvView() override;

  // The grid's side: the section shown (null unbinds), the partner panes, the scroll bars after the grid's
  // choice of them changed, and a full reset of the current cell (to (0, 0), unchecked).
  void BindSection(TNvSection* Section);
  void SetLinks(TNvView* Horizontal, TNvView* Vertical);
  void ScrollsChanged();
  void ResetCurrent();
  // The grid of a selection object that a pane owns; null for any other selection.
  static TNvGrid* GridOf(const TNvSelection* Selection);

  TNvGrid* GetGrid() const { return FGrid; }
  TNvSector GetSector() const { return FSector; }
  TNvSection* GetSection() const { return FSection; }
  TNvSelection* GetSelection() const { return FSelection.get(); }
  TNvSizeList* GetColSizes() const { return FColSizes; }
  TNvSizeList* GetRowSizes() const { return FRowSizes; }
  int32_t GetColCount() const;
  int32_t GetRowCount() const;
  TPoint GetSize() const { return FSize; }
  TPoint GetOffset() const { return FOffset; }
  TPoint GetScrollFactor() const { return FScrollFactor; }
  TNvView* GetLink(int Index) const { return FLinks[Index]; }
  int32_t GetUpdateCount() const { return FUpdateCount; }
  TRect GetSelRect() const { return FSelRect; }
  TPoint GetCurrent() const { return FCurrent; }
  TPoint GetCaret() const { return FCaret; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // The client pane's scroll bar of an axis (sCols: horizontal); null in the title panes.
  QScrollBar* GetScrollBar(TNvAxis Axis) const { return FScrollBars[Axis]; }
  const TNvCellEvent& GetOnCellClick() const { return FOnCellClick; }
  void SetOnCellClick(TNvCellEvent Handler) { FOnCellClick = std::move(Handler); }
  const TNvCellEvent& GetOnCellDblClick() const { return FOnCellDblClick; }
  void SetOnCellDblClick(TNvCellEvent Handler) { FOnCellDblClick = std::move(Handler); }

  // Geometry and hit testing.
  TPoint GetClientSize() const;
  TRect GetClientRect() const { return ClientRectOf(); }
  // The cell under a pane point: true when Any or when the point lies inside the content. The cell is
  // redirected (a merged area's top-left) and cropped.
  bool ClientToCell(TPoint P, bool Any, TPoint& Cell) const;
  // The cells touched by a rectangle of pane pixels; false when it starts beyond the content.
  bool CalcView(const TRect& R, TRect& Area) const;
  // The pane rectangle of an area; false when the area reaches beyond the content or is empty.
  bool CalcRect(const TRect& Area, TNvCalcMode Mode, TRect& R) const;
  // A section cell in the grid's common coordinates (title lines negative).
  TPoint MapToClient(TPoint Cell) const;
  void CropPoint(TPoint& Cell) const;
  bool CropArea(TRect& Area) const;
  TPoint Redirect(TPoint Cell) const;
  TRect ExpandArea(const TRect& Area) const;
  TNvHitResult HitResult(TPoint P, TPoint& Cell) const;
  void MakeVisible(const TRect& Area);
  bool AdjustOffset(TPoint Offset);
  bool SetOffset(TPoint Offset);
  void SendOffset();
  void SetSize(TPoint Size);
  void InvalidateArea(TRect Area, bool Expand, TNvInvalidate Kind);
  void Invalidate();
  void LockUpdate();
  void UnlockUpdate();

  // Painting.
  void PaintGround(TCanvas& Canvas, const TRect& Clip);
  void PaintLayout(TCanvas& Canvas, const TRect& Rect);
  TNvFrame GetTitleFrame(int32_t Col, int32_t Row) const;
  // The client pane's background picture, when the sheet has one of positive size; null otherwise.
  const TGraphic* HasBackground() const;

  // Scrolling.
  void AdjustScrollBars(bool AdjustOffsetFirst);
  int32_t ProcessScroll(TNvAxis Axis, int Code, int32_t Pos) const;
  // A scroll-bar code for the horizontal or vertical axis; Pos is the scroll bar's own position.
  void WMHScroll(int Code, int32_t Pos);
  void WMVScroll(int Code, int32_t Pos);

  // Mouse sizing: the pane's side.
  void NvSizing(const TNvSizingDrag& Drag, int32_t OldSize, int32_t NewSize);
  // Entry Index of Axis, starting at pixel Start, changed from OldSize to NewSize (zoomed pixels).
  void AdjustSizeChange(TNvAxis Axis, int32_t Index, int32_t Start, int32_t OldSize, int32_t NewSize);
  // The tracking lines a sizing shows in this pane, as (axis, pixel) pairs.
  const std::vector<TPoint>& GetTrackLines() const { return FTrackLines; }

  // Current cell and selection.
  bool CanSelect(TPoint Cell) const;
  bool CanEdit(TPoint Cell) const;
  void MoveCurrent(TPoint Cell, bool ResetSel, bool MakeVis);
  void SetCurrent(TPoint Cell) { MoveCurrent(Cell, true, false); }
  void Select(TRect Area, TPoint PrevCurrent, TNvView* Source);
  void SelectionChanged(const TRect& NewArea, TPoint PrevCurrent);
  void ResetSelection();
  TRegion CreateSelectionRgn(const TRect& Area, TPoint Cur) const;
  // The next selectable cell from Cell in a direction: within the selection when InSelection and the
  // selection is more than one cell (always wrapping), else within the section (wrapping with oWrapKeys).
  // On success Cell is the position reached, which may lie inside a merged area.
  bool FindNext(TPoint& Cell, TNvDirection Dir, bool InSelection) const;
  // The first selectable cell of an area, row by row; false when it holds none.
  bool FindFirst(const TRect& Area, TPoint& Cell) const;
  // Shift + a navigation key: the far corner of the selection moves, the current cell stays the anchor.
  void ProcessSelect(int Key);
  virtual void CellClick(TPoint Cell);
  virtual void CellDblClick(TPoint Cell);
  // Key is a Qt key code; a handled key is set to 0.
  virtual void KeyDown(int& Key, TShiftState Shift);
  // Enter (#13) moves in the grid's EnterDir; other characters go to the current cell. A handled key is 0.
  virtual void KeyPress(char& Key);
  // What the pane claims of the keyboard: DLGC_WANTARROWS, plus DLGC_WANTCHARS when the current cell can
  // be edited.
  int GetDlgCode() const;
  // Editing on the current cell, for the edit pane.
  bool GetEditing() const;
  void SetEditing(bool On);
  // Opens the editor on Cell when it can be edited, else ends editing.
  void SetEditCoord(TPoint Cell);

  // The mouse as the grid's mouse operations see it.
  TPoint GetMousePos() const { return FMousePos; }
  void MouseMove(TShiftState Shift, TPoint P);

  // Paint statistics, for measuring how much a change repaints.
  int64_t GetPaintedArea() const { return FPaintedArea; }
  int32_t GetPaintCount() const { return FPaintCount; }
  void ResetPaintStatistics() { FPaintedArea = 0; FPaintCount = 0; }

  // The selection object's owner side.
  TNvSection* GetSelectionSection() const override { return FSection; }
  TRect GetSelectionRect() const override { return FSelRect; }
  void SelectArea(const TRect& Rect) override;
  void SelectionChanged() override;
};

}  // namespace nv
