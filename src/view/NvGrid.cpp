// Sections: life cycle | sheet binding | zoom, options, sizes | layout and geometry | linking | current cell,
// selection, focus | editing | sheet notifications | mouse operations | timer
//
// A sheet change: TNvSheet -> INvSheetUser (InvalidateArea, SheetSizeChanged, ...) -> the pane of that
//   sector -> update(rect) -> TNvView::paintEvent.
// A column sized with the mouse: TNvView::MouseDown -> ScanAlter (NvSizing chosen on a title border)
//   -> Altering(pInit, pWork..., pDone) -> NvSizing -> TNvView::NvSizing (live in the title pane, tracking
//   lines in the client pane) -> the sheet's list and TNvSheet::CellChanged for the other grids.
#include "view/NvGrid.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QPalette>
#include <QScrollBar>
#include <QTimer>

#include "editors/NvEditMessages.h"
#include "editors/NvEdits.h"
#include "model/NvCell.h"
#include "model/NvManager.h"
#include "model/NvPaint.h"
#include "model/NvSection.h"
#include "model/NvSelection.h"
#include "model/NvStyle.h"
#include "platform/qt/QtColors.h"
#include "platform/qt/QtFonts.h"
#include "view/NvAccessible.h"
#include "view/NvSizeIndex.h"
#include "view/NvView.h"

namespace nv {

// --- life cycle

TNvGrid::TNvGrid(QWidget* Parent) : QFrame(Parent) {
  // Comes before Init, so that the factory is in place by the time the grid has panes that can be
  // asked about.
  InstallNvAccessibility();
  Init();
}

// The order counts: size lists and indexes come before the panes, and the panes before their links
// and before PrepareSheetData, which runs over them. With no sheet yet, that last call binds the
// panes to nothing and sets the counts to zero.
void TNvGrid::Init() {
  // The editor classes get their controls before the first cell is edited.
  NvEditorsStartup();
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  // The system colors of the model are the application's palette.
  InstallApplicationPalette();
  for (int I = 0; I < 4; ++I) {
    FSizes[I] = std::make_unique<TNvSizeList>();
    // Blocks of 256 entries reach every row of the largest sheet.
    FSizes[I]->SetLargeBlocks();
    FIndexes[I] = std::make_unique<TNvSizeIndex>(FSizes[I].get());
  }
  FTimer = new QTimer(this);
  // At most 25 scroll steps a second while a drag is held outside a pane.
  FTimer->setInterval(40);
  connect(FTimer, &QTimer::timeout, this, [this] { WMTimer(); });
  for (TNvSector S : {sClient, sCols, sRows, sTitle}) FViews[S] = new TNvView(this, S);
  FEditView = FViews[sClient];
  // The client pane has the column titles in its first link and the row titles in its second;
  // those two panes link back in the same slot. The corner pane has no links.
  FViews[sClient]->SetLinks(FViews[sCols], FViews[sRows]);
  FViews[sCols]->SetLinks(FViews[sClient], nullptr);
  FViews[sRows]->SetLinks(nullptr, FViews[sClient]);
  setFocusProxy(FEditView);
  PrepareSheetData();
}

TNvGrid::~TNvGrid() {
  // With the flag set, CloseEditing and SetEditingMode do nothing and SetSheet does not bind the
  // panes anew during the teardown.
  FDestroying = true;
  Done();
}

void TNvGrid::Done() {
  // The order of the teardown: the timer stops before the pane it points to is deleted, the editor
  // goes while its parent pane still exists, and the sheet is released while there are still panes
  // for DoDisconnect to unbind.
  FTimer->stop();
  FTimerView = nullptr;
  EditorDestroy();
  SetHorzLink(nullptr);
  SetVertLink(nullptr);
  SetSheet(nullptr);
  // The panes refer to the size lists; they go before the lists do.
  setFocusProxy(nullptr);
  // Cleared before the panes are deleted, because deleting a focused widget can move the focus,
  // and focusInEvent and IsActive test this pointer.
  FEditView = nullptr;
  for (auto& View : FViews) {
    delete View;
    View = nullptr;
  }
}

// --- sheet binding

void TNvGrid::SetSheet(TNvSheet* Value) {
  if (Value == FSheet) return;
  // Runs while FSheet is still the old sheet, which has to take back the edited value and drop
  // this grid from its users.
  DoDisconnect();
  FSheet = Value;
  if (FSheet) FSheet->AddUser(this);
  if (!FDestroying) PrepareSheetData();
  if (FOnSheetChanged) FOnSheetChanged(this);
  emit sheetChanged();
}

void TNvGrid::DoDisconnect() {
  if (!FSheet) return;
  // Closing saves the typed value into a cell of this sheet, so it happens before the pointer is
  // cleared.
  CloseEditing();
  TNvSheet* Sheet = FSheet;
  // Cleared before RemoveUser, so that a call coming back into the grid meanwhile finds no sheet;
  // the local pointer serves the removal.
  FSheet = nullptr;
  Sheet->RemoveUser(this);
  for (TNvView* View : FViews) View->BindSection(nullptr);
}

void TNvGrid::PrepareSheetData() {
  for (TNvView* View : FViews) {
    View->BindSection(FSheet ? FSheet->GetSection(View->GetSector()) : nullptr);
    // The grid's own color is the fallback; a base style of the section replaces it on the next
    // lines.
    View->SetColor(FColor);
    if (TNvSection* Section = View->GetSection())
      if (TNvBaseStyle* Base = Section->GetBaseStyle()) View->SetColor(Base->GetColor());
  }
  // The sizes go first, as the current cell and the selection are reset against the new lines.
  RebuildSizes({});
  LayoutChanged();
  InvalidateAll();
  ResetSelection(true);
}

// --- zoom, options, sizes

int32_t TNvGrid::ToScaled(int32_t Value) const { return FScale == 100 ? Value : Value * FScale / 100; }
// Both conversions drop the fraction, so a round trip can lose a unit: at 150 %, 21 becomes 31,
// and 31 goes back to 20.
int32_t TNvGrid::ToOriginal(int32_t Value) const { return FScale == 100 ? Value : Value * 100 / FScale; }

void TNvGrid::RebuildSizes(TNvAxises Axes) {
  // An empty set stands for both axes.
  if (Axes.Empty()) Axes = {sCols, sRows};
  for (TNvAxis Axis : {sCols, sRows}) {
    if (!Axes.Contains(Axis)) continue;
    for (bool Part : {false, true}) {
      TNvSizeList& G = *GetSizeList(Axis, Part);
      // Without a sheet the lists are emptied, which brings the panes to zero lines.
      if (!FSheet) {
        G.SetCount(0);
        G.SetZero(0);
        continue;
      }
      const TNvSizeList& S = FSheet->GetSizeList(Axis, Part);
      G.SetCount(S.GetCount());
      // The default size is zoomed with the same truncating formula as ToScaled: 25 at 150 % is
      // 37. CellSizeChanged compares entries with ToScaled, so the formulas must agree or
      // unchanged lines would seem to have changed.
      G.SetZero(S.GetZero() * FScale / 100);
      // Only the stored entries differ from the default; each is zoomed on its own.
      S.ForAll([&](int32_t Index, void*) -> int32_t {
        G.SetInt(Index, S.GetInt(Index) * FScale / 100);
        return 0;
      });
    }
  }
  // The indexes answer sums over the lists just rewritten, so they are reset before
  // UpdatePaneSizes asks them for totals.
  for (auto& Index : FIndexes) Index->Reset();
  UpdatePaneSizes();
}

void TNvGrid::UpdatePaneSizes() {
  for (TNvView* View : FViews) {
    TNvSector S = View->GetSector();
    // SummTo(N) adds the lines before N, so the line count gives the whole extent: three columns
    // of 50, 60 and 70 pixels give SummTo(3) = 180.
    View->SetSize({GetIndex(S, sCols)->SummTo(View->GetColCount()), GetIndex(S, sRows)->SummTo(View->GetRowCount())});
  }
  AlignControls();
}

void TNvGrid::Loaded() { RebuildLayout(); }

void TNvGrid::RebuildLayout() {
  // The panes stay locked until sizes, layout and editor agree again. The catch releases the lock
  // when a step throws, since otherwise the panes would stay locked.
  LockUpdate();
  try {
    RebuildSizes({});
    LayoutChanged();
    if (FEditor) EditorRelocate();
  } catch (...) {
    UnlockUpdate();
    throw;
  }
  UnlockUpdate();
}

void TNvGrid::SetScale(TNvScale Value) {
  if (Value == FScale) return;
  FScale = Value;
  // Sizes are derived anew from the sheet's own values, not from the previous zoom, so going from
  // 100 to 150 and back adds no rounding.
  RebuildLayout();
  emit scaleChanged(FScale);
}

void TNvGrid::SetOptions(TNvOptions Value) {
  if (Value == FOptions) return;
  // The options that were switched on plus those switched off: from {A, B} to {B, C} this is {C}
  // plus {A}. The tests below thus react to both directions.
  TNvOptions Changed = (Value - FOptions) + (FOptions - Value);
  FOptions = Value;
  if (Changed.Contains(oTitleCols) || Changed.Contains(oTitleRows)) AlignControls();
  if (Changed.Contains(oVertLines) || Changed.Contains(oHorzLines) || Changed.Contains(oPrintLayout)) InvalidateAll();
}

void TNvGrid::SetScrolls(TNvScrolls Value) {
  if (Value == FScrolls) return;
  FScrolls = Value;
  // The bars are set up anew from the new choice.
  FViews[sClient]->ScrollsChanged();
}

void TNvGrid::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // With a sheet the panes keep the color they have; the new one waits in FColor until
  // PrepareSheetData runs again.
  if (!FSheet)
    for (TNvView* View : FViews) View->SetColor(Value);
}

void TNvGrid::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  InvalidateAll();
}

void TNvGrid::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  for (TNvView* View : FViews) View->SetShowHint(Value);
}

void TNvGrid::LockUpdate() {
  for (TNvView* View : FViews) View->LockUpdate();
}

void TNvGrid::UnlockUpdate() {
  for (TNvView* View : FViews) View->UnlockUpdate();
}

TNvSizingDrag TNvGrid::SizingDrag() const { return {FSizeAxis, FSizePart, FSizeIndex, FSizeStart, FSizeOld, FPhase}; }

bool TNvGrid::PaintSizingAsPressed(bool AsPressed) {
  // False means that nothing was touched: no sizing is under way, the line is a title line, or the
  // shown size equals the old one. After true with AsPressed set, a second call without it puts
  // the shown size back.
  if (FAlterProc != &TNvGrid::NvSizing || !FSizePart || (FPhase != pInit && FPhase != pWork) || FSizeShown == FSizeOld)
    return false;
  SetSizeEntry(FSizeAxis, true, FSizeIndex, AsPressed ? FSizeOld : FSizeShown);
  return true;
}

void TNvGrid::CurChanged(TNvView* View) {
  // The other panes keep a current cell of their own, whose moves are not reported as the grid's.
  if (View == FEditView) DoCurChanged();
}

void TNvGrid::SelChanged(TNvView* View) {
  if (View == FEditView) DoSelChanged();
}

void TNvGrid::SetSizeEntry(TNvAxis Axis, bool Part, int32_t Index, int32_t Value) {
  GetSizeList(Axis, Part)->SetInt(Index, Value);
  // The index has to hear of the change, or SummTo would go on giving the old positions of the
  // lines behind this one.
  FIndexes[Axis * 2 + (Part ? 1 : 0)]->Changed(Index);
}

// --- layout and geometry

TNvSizeList* TNvGrid::GetList(TNvSector Sector, TNvAxis Axis) const {
  // For columns, the client pane and the column titles use the client columns, while the row
  // titles and the corner use the title columns. Rows work the same way with the two title panes
  // swapped.
  return GetSizeList(Axis, Sector == sClient || Sector == Axis);
}

void TNvGrid::GetPair(TNvAxis Axis, bool Part, TNvSector& First, TNvSector& Second) const {
  // The two panes that show a line of this axis and part: client columns give sClient and sCols,
  // title columns sTitle and sRows, client rows sClient and sRows, title rows sTitle and sCols.
  First = Part ? sClient : sTitle;
  if (Axis == sCols) Second = Part ? sCols : sRows;
  else Second = Part ? sRows : sCols;
}

void TNvGrid::AlignControls() {
  // The panes stay where they are while the mouse drags; NvSizing calls this again in phase pDone.
  // The last test covers calls at a time when there are no panes.
  if (FPhase == pInit || FPhase == pWork || !FViews[sTitle]) return;
  QRect Contents = contentsRect();
  TRect A{Contents.left(), Contents.top(), Contents.left() + Contents.width(), Contents.top() + Contents.height()};
  TPoint T = FViews[sTitle]->GetSize();
  TRect C = A;
  // With contents {1, 1, 401, 301} and a corner size of {40, 20}, the client pane gets {41, 21,
  // 401, 301} and the column titles {41, 1, 401, 21}. With an option off, its band shrinks to zero
  // width or height.
  if (FOptions.Contains(oTitleRows)) C.Left = A.Left + T.X;
  if (FOptions.Contains(oTitleCols)) C.Top = A.Top + T.Y;
  auto Place = [](TNvView* View, TRect R) {
    // In a grid smaller than its title bands the difference is negative, and zero is used instead.
    View->setGeometry(R.Left, R.Top, IMax(0, R.Right - R.Left), IMax(0, R.Bottom - R.Top));
  };
  Place(FViews[sClient], C);
  Place(FViews[sCols], {C.Left, A.Top, C.Right, C.Top});
  Place(FViews[sRows], {A.Left, C.Top, C.Left, C.Bottom});
  Place(FViews[sTitle], {A.Left, A.Top, C.Left, C.Top});
}

void TNvGrid::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  AlignControls();
}

bool TNvGrid::HitTest(TPoint P, TNvSector& Sector, TPoint& Cell) const {
  // The bands decide, as the layout places them.
  QRect Contents = contentsRect();
  TPoint T = FViews[sTitle]->GetSize();
  bool Top = FOptions.Contains(oTitleCols) && P.Y < Contents.top() + T.Y;
  bool Left = FOptions.Contains(oTitleRows) && P.X < Contents.left() + T.X;
  Sector = Top ? (Left ? sTitle : sCols) : (Left ? sRows : sClient);
  TNvView* View = FViews[Sector];
  // P is in grid coordinates, the pane expects its own, so the pane's position is taken off.
  return View->ClientToCell({P.X - View->x(), P.Y - View->y()}, false, Cell);
}

// --- linking

void TNvGrid::SetLink(bool Horizontal, TNvGrid* Value) {
  // Linking a grid to itself counts as unlinking. Without this, a scroll would be passed back to
  // the same grid.
  if (Value == this) Value = nullptr;
  TNvGrid*& Link = Horizontal ? FHorzLink : FVertLink;
  if (Value == Link) return;
  // The former partner drops its half first, so that links exist in pairs.
  if (Link) (Horizontal ? Link->FHorzLink : Link->FVertLink) = nullptr;
  Link = Value;
  if (Value) {
    // The partner takes over this grid's scroll position, then links back. That call reaches
    // SetLink here once more, finds the link already set and returns, which ends the recursion.
    ScrollLinked(FViews[sClient]->GetOffset());
    Value->SetLink(Horizontal, this);
  }
}

void TNvGrid::ScrollLinked(TPoint Offset) {
  if (!FHorzLink && !FVertLink) return;
  // Offsets pass between grids unscaled, so that grids at different zooms show the same cells: 300
  // at 150 % is 200, which is 400 in a partner at 200 %.
  int32_t X = ToOriginal(Offset.X), Y = ToOriginal(Offset.Y);
  // A partner on both axes gets one SetOffset with both values instead of two scrolls in a row.
  if (FHorzLink && FHorzLink == FVertLink) {
    FHorzLink->FViews[sClient]->SetOffset({FHorzLink->ToScaled(X), FHorzLink->ToScaled(Y)});
    return;
  }
  if (FHorzLink) {
    TNvView* Client = FHorzLink->FViews[sClient];
    Client->SetOffset({FHorzLink->ToScaled(X), Client->GetOffset().Y});
  }
  if (FVertLink) {
    TNvView* Client = FVertLink->FViews[sClient];
    Client->SetOffset({Client->GetOffset().X, FVertLink->ToScaled(Y)});
  }
}

// --- current cell, selection, focus

TNvSelection* TNvGrid::GetSelection() const { return FSheet ? FEditView->GetSelection() : nullptr; }

void TNvGrid::SetSelection(const TNvProRange* Range) {
  if (TNvSelection* Selection = GetSelection()) Selection->Assign(Range);
}

TPoint TNvGrid::GetCurPos() const { return FEditView->MapToClient(FEditView->GetCurrent()); }

void TNvGrid::SetCurPos(TPoint P) {
  if (!FSheet) return;
  TPoint Cell;
  TNvView* View = FViews[FSheet->MapToSector(P.X, P.Y, Cell)];
  // A change of pane resets the current cell, so the wanted cell is set afterwards, and just when
  // the pane really became the edit pane.
  SetEditView(View);
  if (FEditView == View) View->SetCurrent(Cell);
}

void TNvGrid::SetEditView(TNvView* View) {
  if (!View || View == FEditView) return;
  // Done while FEditView is still the old pane, because SetEditCell ignores other panes. The next
  // line destroys the editor, which may be a child of the pane being left.
  CloseEditing();
  EditorSetClass(nullptr);
  // Read before the switch, as IsActive looks at FEditView; the focus follows to the new pane just
  // when the old one had it.
  bool HadFocus = IsActive();
  FEditView->setFocusPolicy(Qt::NoFocus);
  FEditView = View;
  // The client pane takes the focus by Tab and by click, a title pane by click alone.
  FEditView->setFocusPolicy(View->GetSector() == sClient ? Qt::StrongFocus : Qt::ClickFocus);
  setFocusProxy(FEditView);
  if (HadFocus) FEditView->setFocus(Qt::OtherFocusReason);
  ResetSelection(true);
  InvalidateAll();
}

bool TNvGrid::IsActive() const { return FEditView && HasRelation(FEditView, QApplication::focusWidget()); }

void TNvGrid::SmartFocus() {
  if (FEditView && isVisible() && isEnabled()) FEditView->setFocus(Qt::OtherFocusReason);
}

void TNvGrid::CheckFocus(TNvView* View, bool Switch) {
  if (Switch && FDesignMode) SetEditView(View);
  if (!IsActive()) SmartFocus();
}

void TNvGrid::focusInEvent(QFocusEvent* Event) {
  QFrame::focusInEvent(Event);
  if (FEditView) FEditView->setFocus(Qt::OtherFocusReason);
}

void TNvGrid::changeEvent(QEvent* Event) {
  QFrame::changeEvent(Event);
  if (Event->type() == QEvent::PaletteChange) {
    // The model's system colors come from the palette, so they are renewed before the repaint uses
    // them.
    InstallApplicationPalette();
    InvalidateAll();
  }
}

void TNvGrid::SetDesignMode(bool Value) {
  if (Value == FDesignMode) return;
  FDesignMode = Value;
  PrepareSheetData();
}

// --- editing
//
// Opening: a typed character (TNvView::CharTyped) or F2 or a double click -> SetEditCoord -> SetEditCell
//   -> EditorSetClass (the editor is made once per class and reused) -> EditorSetCell -> EditorRelocate,
//   EditorRead (color, font at the zoom, NvLayout, NvLoadCell), EditorOpen (shown, focused, keys hooked).
// Closing: a move of the current cell -> SetEditCell(pane, null) -> EditorSetCell(null): NvValidate and
//   NvSaveCell with csAssign set on the cell, csError from the answer -> EditorHide.

TNvEditMode TNvGrid::GetEditMode() const {
  if (!GetEditingMode()) return emNone;
  return FEnteringMode ? emEnter : emEdit;
}

void TNvGrid::SetEditMode(TNvEditMode Mode) {
  // Set first, so that opening an editor raises one mode change, with the right mode already in
  // place.
  SetEnteringMode(Mode == emEnter);
  SetEditingMode(Mode != emNone);
}

bool TNvGrid::EditingLocked() const {
  if (FDesignMode) return true;
  if (!FSheet) return false;
  const TComponentState State = FSheet->GetComponentState();
  return State.Contains(csLoading) || State.Contains(csReading) || State.Contains(csDesigning);
}

void TNvGrid::SetEditingMode(bool On) {
  // The lock stops opening and closing alike. CloseEditing does not go through here, so it can end
  // an edit even while the sheet loads.
  if (!FEditView || On == GetEditingMode() || FDestroying || EditingLocked()) return;
  if (On) FEditView->SetEditCoord(FEditView->GetCurrent());
  else SetEditCell(FEditView, nullptr);
}

void TNvGrid::CloseEditing() {
  if (FEditView && GetEditingMode() && !FDestroying) SetEditCell(FEditView, nullptr);
}

void TNvGrid::SetEnteringMode(bool Value) {
  if (Value == FEnteringMode) return;
  FEnteringMode = Value;
  if (GetEditingMode()) DoEditModeChanged();
}

void TNvGrid::SetEditCell(TNvView* View, TNvCell* Cell) {
  if (View != FEditView) return;
  bool Was = GetEditingMode();
  if (Cell) {
    // The cell's class and its own editor setting choose the editor. When none comes of it, the
    // cell is not opened.
    EditorSetClass(NvManager()->GetEditClass(Cell->GetCellClass(), Cell->GetCellEditor()));
    if (FEditor) {
      // Entering mode leaves the arrow keys to the pane, so with permanent editing they still move
      // the current cell.
      if (FOptions.Contains(oPermEdit)) SetEnteringMode(true);
      EditorSetCell(Cell);
    }
  } else if (FEditor && !FDestroying) {
    EditorSetCell(nullptr);
  }
  // Compared with the state at entry, so going from one edited cell straight to the next raises no
  // mode change.
  if (GetEditingMode() != Was) DoEditModeChanged();
}

void TNvGrid::EditorSetClass(TNvEditClass Class) {
  if (FEditor && FEditorClass == Class) return;
  // The cell being edited keeps what was typed before its editor goes.
  if (FEditor && FEditCell && !FDestroying) EditorSetCell(nullptr);
  EditorDestroy();
  if (!Class || !Class->CreateEditor) return;
  auto* Editor = static_cast<QWidget*>(Class->CreateEditor(nullptr));
  if (!Editor) return;
  // The editor is made without a parent, and a parentless widget is a window, so it is hidden
  // before it is moved. The explicit hide afterwards keeps it from appearing together with its new
  // parent.
  Editor->hide();
  Editor->setParent(EditorLocal() ? static_cast<QWidget*>(FEditView) : FEditorParent);
  Editor->hide();
  FEditor = Editor;
  FEditorClass = Class;
  // Handles an editor deleted from elsewhere, for instance with its parent. EditorDestroy clears
  // FEditor before it deletes, so its own deletions fail the comparison and change nothing, and
  // neither does an old editor going after a new one was made.
  connect(Editor, &QObject::destroyed, this, [this, Editor] {
    if (FEditor != Editor) return;
    const bool Was = GetEditingMode();
    if (FEditCell) FEditCell->ExcludeState(csEditing);
    FEditor = nullptr;
    FEditorClass = nullptr;
    FEditCell = nullptr;
    if (Was && !FDestroying) DoEditModeChanged();
  });
}

void TNvGrid::EditorDestroy() {
  // Saves nothing: EditorSetClass detaches the cell with EditorSetCell(nullptr) beforehand. The
  // fields are cleared before the widget goes, so that what its deletion triggers finds no editor.
  QWidget* Editor = FEditor;
  if (!Editor) return;
  if (FEditCell) FEditCell->ExcludeState(csEditing);
  FEditor = nullptr;
  FEditorClass = nullptr;
  FEditCell = nullptr;
  Editor->removeEventFilter(this);
  // An editor whose own key event is being handled goes once that event is done.
  if (FEditorEvents > 0) {
    Editor->hide();
    Editor->setParent(nullptr);
    Editor->deleteLater();
  } else {
    delete Editor;
  }
}

void TNvGrid::EditorSetCell(TNvCell* Cell) {
  if (Cell == FEditCell) return;
  if (TNvCell* Old = FEditCell) {
    // While csAssign is set, EditorRead returns at once, so a notification caused by the save does
    // not load the cell over the text being saved. The earlier state is restored afterwards
    // instead of simply being cleared.
    bool Was = Old->SaveState(csAssign);
    bool Valid;
    try {
      Valid = NvPerformCell(FEditor, NvValidate, Old) == 0;
    } catch (...) {
      Valid = false;
    }
    // The save runs even when validation failed. A nonzero validation result or an exception from
    // either step ends up as csError on the cell and is not passed on.
    try {
      NvPerformCell(FEditor, NvSaveCell, Old);
    } catch (...) {
      Valid = false;
    }
    Old->RestoreState(csAssign, Was);
    Old->ExcludeState(csEditing);
    bool HadError = Old->HasState(csError);
    if (Valid) Old->ExcludeState(csError);
    else Old->IncludeState(csError);
    // The text changes color with the mark.
    if (HadError != !Valid) Old->Invalidate();
  }
  // Set before the editor is placed and loaded, since those methods work on FEditCell.
  FEditCell = Cell;
  if (Cell) {
    try {
      EditorRelocate();
      EditorRead();
      EditorOpen();
      Cell->IncludeState(csEditing);
    } catch (...) {
      // A failed opening leaves no edited cell, and the line after the block hides the editor
      // again.
      FEditCell = nullptr;
    }
  }
  if (!FEditCell) EditorHide();
}

void TNvGrid::EditorRelocate() {
  if (!FEditCell || !FEditor) return;
  if (!EditorLocal()) {
    NvPlaceEditor(FEditor, FEditorParent->rect());
    return;
  }
  TRect P;
  FEditView->CalcRect(FEditCell->GetBounds(), cmFull, P);
  // The cell's frame is taken off the rectangle, so that the editor does not cover it.
  TNvSectionPainter::AdjustFrameRect(P, FEditCell->GetFrame());
  FEditor->setProperty("tag", -1);
  NvPlaceEditor(FEditor, QRect(P.Left, P.Top, IMax(0, P.Right - P.Left), IMax(0, P.Bottom - P.Top)));
}

void TNvGrid::EditorRead() {
  if (!FEditCell || FEditCell->HasState(csAssign)) return;
  EditorSetColor();
  EditorPrepare();
}

void TNvGrid::EditorPrepare() {
  if (!GetEditingMode()) return;
  TNvSection* Section = FEditCell->GetSection();
  TFont Font;
  // Without a holder of prFont the font stays as constructed, and PrepareFont then fits it to the
  // section and the zoom.
  if (TNvPersistent* Holder = FEditCell->FindProperty(prFont)) Font.Assign(*Holder->GetFont());
  TNvSectionPainter(*Section).PrepareFont(Font, FScale, false, true);
  // setFont sends the editor its font-change event.
  FEditor->setFont(ToQFont(Font, 96));
  QPalette Palette = FEditor->palette();
  Palette.setColor(QPalette::Text, ToQColor(Font.GetColor()));
  FEditor->setPalette(Palette);
  TNvPersistent* LayoutHolder = FEditCell->FindProperty(prLayout);
  TNvLayout Layout = LayoutHolder ? LayoutHolder->GetLayout() : FEditCell->GetLayout();
  NvPerformLayout(FEditor, &Layout);
  TNvBaseStyle* Base = Section->GetBaseStyle();
  // The value is loaded last, when font, palette and layout are in place. The error color is that
  // of the base style, or red without one.
  NvPerformCell(FEditor, NvLoadCell, FEditCell, Base ? Base->GetErrorColor() : clRed);
}

void TNvGrid::EditorSetColor() {
  if (!FEditCell || !FEditor) return;
  TColor Color = FEditCell->GetColor();
  TNvSection* Section = FEditCell->GetSection();
  // clNone means that the cell has no color of its own, so the editor takes the section's
  // background.
  if (Color == clNone && Section && Section->GetBaseStyle()) Color = Section->GetBaseStyle()->GetColor();
  QPalette Palette = FEditor->palette();
  // Text fields paint their background with Base, plain widgets with Window, so both get the
  // color.
  Palette.setColor(QPalette::Base, ToQColor(Color));
  Palette.setColor(QPalette::Window, ToQColor(Color));
  FEditor->setPalette(Palette);
}

void TNvGrid::EditorOpen() {
  EditorShow();
  // The editor is reused, so this runs again for further cells. Qt does not install the same
  // filter object twice, and a key still arrives once.
  FEditor->installEventFilter(this);
}

void TNvGrid::EditorShow() {
  if (!FEditor) return;
  FEditor->setEnabled(true);
  FEditor->show();
  FEditor->setFocus(Qt::OtherFocusReason);
}

void TNvGrid::EditorHide() {
  if (!FEditor) return;
  if (EditorLocal()) {
    // Read before hiding, because a hidden widget loses the focus. The focus then returns to the
    // edit pane.
    bool HadFocus = FEditor->hasFocus();
    FEditor->hide();
    if (HadFocus || !IsActive()) SmartFocus();
  } else {
    // An editor in an external parent stays visible there and is just disabled.
    FEditor->setEnabled(false);
  }
}

void TNvGrid::EditorShowWithChar(const QString& Text, int Key) {
  SetEnteringMode(true);
  if (!FEditor || !FEditCell) return;
  // The editor may not have the real focus yet, so a FocusIn is sent by hand; the selection made
  // after it lets the typed character replace the old text.
  QFocusEvent Enter(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(FEditor, &Enter);
  // Every text editor of Qt selects its text with this slot; other controls have none and keep theirs.
  QMetaObject::invokeMethod(FEditor, "selectAll", Qt::DirectConnection);
  // A caller that knows just the text passes 0; backspace is then recognized by its character,
  // because editors act on its key code.
  if (Key == 0) Key = Text == QLatin1String("\b") ? int(Qt::Key_Backspace) : int(Qt::Key_unknown);
  QKeyEvent Char(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  // Tells EditorDestroy that the editor is handling an event, so that it is deleted later and not
  // in the middle of sendEvent.
  ++FEditorEvents;
  QCoreApplication::sendEvent(FEditor, &Char);
  --FEditorEvents;
  // The key may have closed the edit or removed the editor, so both are tested again.
  if (FEditor && FEditCell) EditorShow();
}

void TNvGrid::SetEditorParent(QWidget* Value) {
  if (Value == FEditorParent) return;
  // Saves the edited cell and destroys the editor in its old parent; the next edit makes one in
  // the new place.
  EditorSetClass(nullptr);
  if (FEditorParent) FEditorParent->removeEventFilter(this);
  FEditorParent = Value;
  if (Value) {
    Value->installEventFilter(this);
    // A parent that goes first takes its editor with it; the grid then has neither.
    connect(Value, &QObject::destroyed, this, [this, Value] {
      if (FEditorParent == Value) FEditorParent = nullptr;
    });
  }
}

bool TNvGrid::eventFilter(QObject* Watched, QEvent* Event) {
  // An editor in an external parent fills it, also after the parent changed size.
  if (Watched == FEditorParent && Event->type() == QEvent::Resize) {
    if (FEditor && FEditor->parentWidget() == FEditorParent) NvPlaceEditor(FEditor, FEditorParent->rect());
    return QFrame::eventFilter(Watched, Event);
  }
  if (Watched != FEditor || !FEditCell || Event->type() != QEvent::KeyPress) return QFrame::eventFilter(Watched, Event);
  auto* K = static_cast<QKeyEvent*>(Event);
  // An editor may keep a key it needs itself (a masked editor's caret keys inside its text).
  if (NvEditorWantsKey(FEditor, K)) return false;
  int Key = K->key();
  TShiftState Shift = TNvView::ShiftOf(K->modifiers(), Qt::NoButton);
  ++FEditorEvents;
  EditorKeyDown(Watched, Key, Shift);
  // Text of several characters or beyond ASCII becomes char(-1), which matches none of the tests
  // below and so goes on to the editor.
  char Ch = K->text().size() == 1 && K->text()[0].unicode() < 128 ? char(K->text()[0].unicode()) : char(-1);
  if (Key != 0 && (Ch == '\r' || Ch == 27)) EditorKeyPress(Watched, Ch);
  --FEditorEvents;
  // A handler marks a key as taken by setting it to 0; true then keeps the event from the editor.
  return Key == 0 || Ch == 0;
}

void TNvGrid::EditorKeyDown(QObject* Sender, int& Key, TShiftState Shift) {
  switch (Key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      // In entering mode these keys move the current cell. In edit mode they stay with the editor
      // for its caret.
      if (GetEditMode() == emEnter) {
        FEditView->KeyDown(Key, Shift);
        Key = 0;
      }
      break;
    case Qt::Key_F2:
      SetEnteringMode(!FEnteringMode);
      Key = 0;
      break;
    default:
      break;
  }
}

void TNvGrid::EditorKeyPress(QObject* Sender, char& Key) {
  if (Key != '\r' && Key != 27) return;
  // KeyPress may change its argument, so it gets a copy; Key is cleared in either case, which
  // keeps Enter and Escape from the editor.
  char Passed = Key;
  FEditView->KeyPress(Passed);
  Key = 0;
}

// --- sheet notifications

void TNvGrid::InvalidateArea(TNvSector Sector, const TRect& Area, TNvInvalidate Kind) {
  FViews[Sector]->InvalidateArea(Area, false, Kind);
}

void TNvGrid::InvalidateSector(TNvSector Sector) { FViews[Sector]->Invalidate(); }

void TNvGrid::InvalidateAll() {
  for (TNvView* View : FViews) View->Invalidate();
}

void TNvGrid::LayoutChanged() {
  if (FSheet && FOptions.Contains(oPrintLayout)) FViews[sClient]->Invalidate();
}

void TNvGrid::SelectionChanged(TNvSector Sector) {
  if (FEditView->GetSector() == Sector) DoSelChanged();
}

void TNvGrid::SheetSizeChanged(TNvAxises Axes, bool Flag) {
  RebuildSizes(Axes);
  LayoutChanged();
  AlignControls();
  // Last, because the place of the editor follows from the sizes just rebuilt.
  EditorRelocate();
}

void TNvGrid::CellSizeChanged(TNvAxis Axis, bool Part, int32_t Index) {
  TNvSector First, Second;
  GetPair(Axis, Part, First, Second);
  FSizeAxis = Axis;
  FSizePart = Part;
  FSizeIndex = Index;
  TNvSizeList& L = *GetSizeList(Axis, Part);
  int32_t Old = L.GetInt(Index);
  // Compared in zoomed pixels: at 50 %, a change from 20 to 21 is 10 both times, so nothing has to
  // move.
  int32_t New = FSheet ? ToScaled(FSheet->GetSizeList(Axis, Part).GetInt(Index)) : 0;
  if (Old != New) {
    int32_t Start = GetSizeIndex(Axis, Part)->SummTo(Index);
    SetSizeEntry(Axis, Part, Index, New);
    FViews[First]->AdjustSizeChange(Axis, Index, Start, Old, New);
    FViews[Second]->AdjustSizeChange(Axis, Index, Start, Old, New);
    AlignControls();
    EditorRelocate();
  }
  if (FOptions.Contains(oPrintLayout)) LayoutChanged();
}

void TNvGrid::AreaColorChanged(TNvSector Sector, const TRect* Area, TColor Color) {
  if (!Area) {
    FViews[Sector]->SetColor(Color);
    return;
  }
  // Recolors the editor when the changed area, in the same section, contains the cell being
  // edited.
  if (FEditCell && FEditCell->GetSector() == Sector && PtInRect(*Area, FEditCell->GetPosition())) EditorSetColor();
}

void TNvGrid::Disconnect() {
  DoDisconnect();
  // The sheet is going: the panes lose their sizes too, so nothing refers to lines that no longer exist.
  if (!FDestroying) PrepareSheetData();
}

void TNvGrid::CloseEditor(TNvCell* Cell) {
  if (Cell && Cell == FEditCell) SetEditCell(FEditView, nullptr);
}

void TNvGrid::ResetSelection(bool Full) {
  // An editor stays on the current cell: a full reset moves the current cell, so it ends editing first.
  if (Full) CloseEditing();
  for (TNvView* View : FViews) {
    if (Full) {
      View->ResetSelection();
      View->ResetCurrent();
    } else {
      View->GetSelection()->SetBounds(View->GetSelection()->GetBounds());
    }
  }
}

// --- mouse operations

TCursor TNvGrid::ScanAlter(TNvView* View, TPoint P) {
  // Decides what a press at P would start: the procedure goes into FAlterProc, the line to size
  // into the FSize fields, and the result is the cursor. Without a sheet, or with a read-only one,
  // it stays null and Altering does nothing.
  FAlterProc = nullptr;
  if (!FSheet || FSheet->GetReadOnly()) return crDefault;
  TPoint Cell;
  bool Client = View->GetSector() == sClient;
  switch (View->HitResult(P, Cell)) {
    case hrCell:
      // Title cells need oRangeSelect as well, while design mode skips both conditions.
      if (FDesignMode || (View->CanSelect(View->Redirect(Cell)) && (Client || FOptions.Contains(oRangeSelect))))
        FAlterProc = &TNvGrid::NvSelecting;
      return crDefault;
    case hrColBorder:
      if (!FOptions.Contains(oColSizing) || Client) break;
      FAlterProc = &TNvGrid::NvSizing;
      FSizeAxis = sCols;
      FSizeIndex = Cell.X;
      // In the column titles a border belongs to a client column; in the corner or the row titles
      // it belongs to a title column.
      FSizePart = View->GetSector() == sCols;
      return crHSplit;
    case hrRowBorder:
      if (!FOptions.Contains(oRowSizing) || Client) break;
      FAlterProc = &TNvGrid::NvSizing;
      FSizeAxis = sRows;
      FSizeIndex = Cell.Y;
      FSizePart = View->GetSector() == sRows;
      return crVSplit;
    case hrSelFrame:
      if (View == FEditView) FAlterProc = &TNvGrid::NvMoving;
      break;
    default:
      break;
  }
  return crDefault;
}

void TNvGrid::Altering(TNvView* View, TNvAlterPhase Phase, TPoint P, TShiftState Shift) {
  if (!FAlterProc) return;
  // Taken before FPhase is overwritten. A release that followed no work phase becomes a cancel
  // below, so a mere click on a border commits no size.
  FWasWorking = FPhase == pWork;
  if (Phase == pDone || Phase == pCancel) {
    SetTimer(nullptr);
    if (Phase == pDone && !FWasWorking) Phase = pCancel;
  }
  FPhase = Phase;
  (this->*FAlterProc)(View, P, Shift);
  // Tests FPhase, not the argument, because the procedure may change it: NvSizing turns a double
  // click into pCancel.
  if (FPhase == pDone || FPhase == pCancel) FPhase = pScan;
  else if (FPhase == pWork) SetTimer(View);
}

void TNvGrid::NvSelecting(TNvView* View, TPoint P, TShiftState Shift) {
  TPoint C;
  View->ClientToCell(P, true, C);
  if (FPhase == pInit) {
    // Kept for the later phases, where the release must not report a click after the double click.
    FPressDouble = Shift.Contains(ssDouble);
    // Shift keeps the current cell as the anchor, unless a full reset left one that cannot be selected.
    if (!Shift.Contains(ssShift) || !View->CanSelect(View->GetCurrent())) {
      View->SetCurrent(C);
      if (FPressDouble) SetEditMode(emEnter);
    }
  }
  // Without range selection a drag carries the current cell along, and the selection stays on it.
  // Over a cell that cannot be selected, the last one remains.
  if (!FDesignMode && !FOptions.Contains(oRangeSelect)) {
    if (View->CanSelect(C)) View->SetCurrent(C);
    else C = View->GetCurrent();
  }
  // The current cell is the anchor; with Shift held at the press the old current cell stays it.
  TPoint Current = View->GetCurrent();
  View->Select(Area(Current, C), Current, nullptr);
  if (FPhase == pDone) View->MakeVisible(Area(C, C));
  if (FPhase == pInit && FPressDouble) View->CellDblClick(C);
  // pCancel counts too, since Altering turns a press released without movement into a cancel, and
  // that is the ordinary click.
  if ((FPhase == pDone || FPhase == pCancel) && !FPressDouble) View->CellClick(C);
}

void TNvGrid::NvSizing(TNvView* View, TPoint P, TShiftState Shift) {
  TNvSizeList& L = *GetSizeList(FSizeAxis, FSizePart);
  TNvSector MainSector, OtherSector;
  GetPair(FSizeAxis, FSizePart, MainSector, OtherSector);
  TNvView* Main = FViews[MainSector];
  TNvView* Other = FViews[OtherSector];
  bool Cols = FSizeAxis == sCols;
  bool ClientMain = MainSector == sClient;
  if (FPhase == pInit) {
    CloseEditing();
    FSizeStart = GetSizeIndex(FSizeAxis, FSizePart)->SummTo(FSizeIndex);
    // FSizeOld is the size at the press, FSizeShown the one on screen and FSizeNew the one aimed
    // at, in zoomed pixels.
    FSizeOld = FSizeShown = FSizeNew = L.GetInt(FSizeIndex);
    if (Shift.Contains(ssDouble)) {
      FPhase = pCancel;
      // Title lines are reported as negative numbers counted from the client edge: of two title
      // columns, the inner one is 1 - 2 = -1 and the outer one -2.
      int32_t Index = FSizePart ? FSizeIndex : FSizeIndex - L.GetCount();
      if (Cols && FOnColDblClick) FOnColDblClick(this, {Index, 0});
      if (!Cols && FOnRowDblClick) FOnRowDblClick(this, {0, Index});
      return;
    }
  } else if (FPhase == pWork) {
    // Outside the grid the preview snaps back to the old size.
    int32_t Pos = Cols ? P.X : P.Y;
    // The grid's edges in pane coordinates, as P is relative to the pane: a pane at x 40 in a grid
    // 400 wide gives -40 to 360.
    int32_t Low = -(Cols ? View->x() : View->y());
    int32_t High = Low + (Cols ? width() : height());
    if (Pos < Low || Pos >= High) {
      FSizeNew = FSizeOld;
    } else {
      int32_t Off = Cols ? View->GetOffset().X : View->GetOffset().Y;
      // The pointer's place in the content less the start of the line: offset 100, pointer 80 and
      // start 120 give 60 pixels, at 150 % a value of 40. The minimum of 5 applies to the unscaled
      // value.
      int32_t Value = IMax(ToOriginal(Off + Pos - FSizeStart), 5);
      if (FSheet) FSheet->Sizing(FSizeAxis, FSizePart, FSizeIndex, Value);
      FSizeNew = ToScaled(Value);
    }
    if (FSizeNew == FSizeShown) return;
  }
  if (ClientMain && (FPhase == pWork || FPhase == pDone || FPhase == pCancel)) Main->NvSizing(SizingDrag(), FSizeShown, FSizeShown);
  if (FPhase == pDone && FSheet) {
    // The sheet stores unscaled sizes and is written in this phase alone; until then the drag
    // changes just this grid's zoomed list.
    FSheet->GetSizeList(FSizeAxis, FSizePart).SetInt(FSizeIndex, ToOriginal(FSizeNew));
    FSheet->CellChanged(this, FSizeAxis, FSizePart, FSizeIndex);
    AlignControls();
    LayoutChanged();
  }
  // Puts the size of the press back, which the list entry and the panes then follow.
  if (FPhase == pCancel) FSizeNew = FSizeOld;
  SetSizeEntry(FSizeAxis, FSizePart, FSizeIndex, FSizeNew);
  if (FPhase == pInit || FPhase == pWork || FPhase == pCancel) {
    Other->NvSizing(SizingDrag(), FSizeShown, FSizeNew);
    if (!(ClientMain && FPhase == pCancel)) Main->NvSizing(SizingDrag(), FSizeShown, FSizeNew);
  }
  // pInit closed the editor, so permanent editing opens it again once the drag is over.
  if ((FPhase == pDone || FPhase == pCancel) && FOptions.Contains(oPermEdit)) SetEditingMode(true);
  // Must stay last, because the calls above need the size still on screen next to the new one.
  FSizeShown = FSizeNew;
}

// --- timer

void TNvGrid::SetTimer(TNvView* View) {
  // Altering calls this at each step of a drag. Returning early for the same pane keeps the
  // interval running; restarting it with every mouse move would hold back the scrolling.
  if (View == FTimerView) return;
  FTimer->stop();
  FTimerView = View;
  if (View) FTimer->start();
}

void TNvGrid::WMTimer() {
  // Sizing does not scroll by itself; the timer serves the other drags.
  if (FPhase != pWork || FAlterProc == &TNvGrid::NvSizing || !FTimerView) return;
  TNvView* Timer = FTimerView;
  // The pane holds the mouse grab while the button is down, so its last move is where the pointer is.
  TPoint P = Timer->GetMousePos();
  TNvView* Client = FViews[sClient];
  TPoint O = Client->GetOffset();
  TPoint S = Timer->GetClientSize();
  // A title pane scrolls along its own axis, the client pane along both, and the corner not at
  // all.
  bool ScrollsX = Timer->GetSector() == sClient || Timer->GetSector() == sCols;
  bool ScrollsY = Timer->GetSector() == sClient || Timer->GetSector() == sRows;
  if (ScrollsX) {
    // ProcessScroll supplies the new offset of one axis; the other keeps its present value in O,
    // and both are applied together at the end.
    if (P.X < 0) O.X = Client->ProcessScroll(sCols, SB_LINEUP, 0);
    else if (P.X > S.X) O.X = Client->ProcessScroll(sCols, SB_LINEDOWN, 0);
  }
  if (ScrollsY) {
    if (P.Y < 0) O.Y = Client->ProcessScroll(sRows, SB_LINEUP, 0);
    else if (P.Y > S.Y) O.Y = Client->ProcessScroll(sRows, SB_LINEDOWN, 0);
  }
  Client->SetOffset(O);
  // The pointer stood still but the cells moved under it, so the move is repeated to bring the
  // drag up to date.
  Timer->MouseMove({}, P);
}

}  // namespace nv
