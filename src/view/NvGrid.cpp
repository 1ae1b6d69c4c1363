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
#include <QPalette>
#include <QScrollBar>
#include <QTimer>

#include "model/NvCell.h"
#include "model/NvPaint.h"
#include "model/NvSection.h"
#include "model/NvSelection.h"
#include "model/NvStyle.h"
#include "platform/qt/QtColors.h"
#include "view/NvAccessible.h"
#include "view/NvSizeIndex.h"
#include "view/NvView.h"

namespace nv {

// --- life cycle

TNvGrid::TNvGrid(QWidget* Parent) : QFrame(Parent) {
  InstallNvAccessibility();
  Init();
}

void TNvGrid::Init() {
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
  FTimer->setInterval(40);
  connect(FTimer, &QTimer::timeout, this, [this] { WMTimer(); });
  for (TNvSector S : {sClient, sCols, sRows, sTitle}) FViews[S] = new TNvView(this, S);
  FEditView = FViews[sClient];
  FViews[sClient]->FLinks[0] = FViews[sCols];
  FViews[sClient]->FLinks[1] = FViews[sRows];
  FViews[sCols]->FLinks[0] = FViews[sClient];
  FViews[sRows]->FLinks[1] = FViews[sClient];
  setFocusProxy(FEditView);
  PrepareSheetData();
}

TNvGrid::~TNvGrid() {
  FDestroying = true;
  Done();
}

void TNvGrid::Done() {
  FTimer->stop();
  FTimerView = nullptr;
  delete FEditor;
  FEditor = nullptr;
  FEditCell = nullptr;
  SetHorzLink(nullptr);
  SetVertLink(nullptr);
  SetSheet(nullptr);
  // The panes refer to the size lists; they go before the lists do.
  setFocusProxy(nullptr);
  FEditView = nullptr;
  for (auto& View : FViews) {
    delete View;
    View = nullptr;
  }
}

// --- sheet binding

void TNvGrid::SetSheet(TNvSheet* Value) {
  if (Value == FSheet) return;
  DoDisconnect();
  FSheet = Value;
  if (FSheet) FSheet->AddUser(this);
  if (!FDestroying) PrepareSheetData();
  if (FOnSheetChanged) FOnSheetChanged(this);
  emit sheetChanged();
}

void TNvGrid::DoDisconnect() {
  if (!FSheet) return;
  SetEditingMode(false);
  TNvSheet* Sheet = FSheet;
  FSheet = nullptr;
  Sheet->RemoveUser(this);
  for (TNvView* View : FViews) View->FSection = nullptr;
}

void TNvGrid::PrepareSheetData() {
  for (TNvView* View : FViews) {
    View->FSection = nullptr;
    View->SetColor(FColor);
    if (FSheet) {
      View->FSection = FSheet->GetSection(View->FSector);
      if (TNvBaseStyle* Base = View->FSection->GetBaseStyle()) View->SetColor(Base->GetColor());
    }
  }
  RebuildSizes({});
  LayoutChanged();
  InvalidateAll();
  ResetSelection(true);
}

// --- zoom, options, sizes

int32_t TNvGrid::ToScaled(int32_t Value) const { return FScale == 100 ? Value : Value * FScale / 100; }
int32_t TNvGrid::ToOriginal(int32_t Value) const { return FScale == 100 ? Value : Value * 100 / FScale; }

void TNvGrid::RebuildSizes(TNvAxises Axes) {
  if (Axes.Empty()) Axes = {sCols, sRows};
  for (TNvAxis Axis : {sCols, sRows}) {
    if (!Axes.Contains(Axis)) continue;
    for (bool Part : {false, true}) {
      TNvSizeList& G = *GetSizeList(Axis, Part);
      if (!FSheet) {
        G.SetCount(0);
        G.SetZero(0);
        continue;
      }
      const TNvSizeList& S = FSheet->GetSizeList(Axis, Part);
      G.SetCount(S.GetCount());
      G.SetZero(S.GetZero() * FScale / 100);
      // Only the stored entries differ from the default; each is zoomed on its own.
      S.ForAll([&](int32_t Index, void*) -> int32_t {
        G.SetInt(Index, S.GetInt(Index) * FScale / 100);
        return 0;
      });
    }
  }
  for (auto& Index : FIndexes) Index->Reset();
  UpdatePaneSizes();
}

void TNvGrid::UpdatePaneSizes() {
  for (TNvView* View : FViews)
    View->SetSize({View->FColIndex->SummTo(View->FColSizes->GetCount()),
                   View->FRowIndex->SummTo(View->FRowSizes->GetCount())});
  AlignControls();
}

void TNvGrid::Loaded() { RebuildLayout(); }

void TNvGrid::RebuildLayout() {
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
  RebuildLayout();
  emit scaleChanged(FScale);
}

void TNvGrid::SetOptions(TNvOptions Value) {
  if (Value == FOptions) return;
  TNvOptions Changed = (Value - FOptions) + (FOptions - Value);
  FOptions = Value;
  if (Changed.Contains(oTitleCols) || Changed.Contains(oTitleRows)) AlignControls();
  if (Changed.Contains(oVertLines) || Changed.Contains(oHorzLines) || Changed.Contains(oPrintLayout)) InvalidateAll();
}

void TNvGrid::SetScrolls(TNvScrolls Value) {
  if (Value == FScrolls) return;
  FScrolls = Value;
  // The bars are set up anew from the new choice.
  TNvView* Client = FViews[sClient];
  for (int A = sCols; A <= sRows; ++A) Client->FScrollBars[A]->hide();
  Client->LayoutScrollBars();
  Client->AdjustScrollBars(true);
  Client->Invalidate();
}

void TNvGrid::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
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

void TNvGrid::SetSizeEntry(TNvAxis Axis, bool Part, int32_t Index, int32_t Value) {
  GetSizeList(Axis, Part)->SetInt(Index, Value);
  FIndexes[Axis * 2 + (Part ? 1 : 0)]->Changed(Index);
}

// --- layout and geometry

TNvSizeList* TNvGrid::GetList(TNvSector Sector, TNvAxis Axis) const {
  return GetSizeList(Axis, Sector == sClient || Sector == Axis);
}

void TNvGrid::GetPair(TNvAxis Axis, bool Part, TNvSector& First, TNvSector& Second) const {
  First = Part ? sClient : sTitle;
  if (Axis == sCols) Second = Part ? sCols : sRows;
  else Second = Part ? sRows : sCols;
}

void TNvGrid::AlignControls() {
  if (FPhase == pInit || FPhase == pWork || !FViews[sTitle]) return;
  QRect Contents = contentsRect();
  TRect A{Contents.left(), Contents.top(), Contents.left() + Contents.width(), Contents.top() + Contents.height()};
  TPoint T = FViews[sTitle]->FSize;
  TRect C = A;
  if (FOptions.Contains(oTitleRows)) C.Left = A.Left + T.X;
  if (FOptions.Contains(oTitleCols)) C.Top = A.Top + T.Y;
  auto Place = [](TNvView* View, TRect R) {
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
  TPoint T = FViews[sTitle]->FSize;
  bool Top = FOptions.Contains(oTitleCols) && P.Y < Contents.top() + T.Y;
  bool Left = FOptions.Contains(oTitleRows) && P.X < Contents.left() + T.X;
  Sector = Top ? (Left ? sTitle : sCols) : (Left ? sRows : sClient);
  TNvView* View = FViews[Sector];
  return View->ClientToCell({P.X - View->x(), P.Y - View->y()}, false, Cell);
}

// --- linking

void TNvGrid::SetLink(bool Horizontal, TNvGrid* Value) {
  if (Value == this) Value = nullptr;
  TNvGrid*& Link = Horizontal ? FHorzLink : FVertLink;
  if (Value == Link) return;
  if (Link) (Horizontal ? Link->FHorzLink : Link->FVertLink) = nullptr;
  Link = Value;
  if (Value) {
    ScrollLinked(FViews[sClient]->FOffset);
    Value->SetLink(Horizontal, this);
  }
}

void TNvGrid::ScrollLinked(TPoint Offset) {
  if (!FHorzLink && !FVertLink) return;
  int32_t X = ToOriginal(Offset.X), Y = ToOriginal(Offset.Y);
  if (FHorzLink && FHorzLink == FVertLink) {
    FHorzLink->FViews[sClient]->SetOffset({FHorzLink->ToScaled(X), FHorzLink->ToScaled(Y)});
    return;
  }
  if (FHorzLink) {
    TNvView* Client = FHorzLink->FViews[sClient];
    Client->SetOffset({FHorzLink->ToScaled(X), Client->FOffset.Y});
  }
  if (FVertLink) {
    TNvView* Client = FVertLink->FViews[sClient];
    Client->SetOffset({Client->FOffset.X, FVertLink->ToScaled(Y)});
  }
}

// --- current cell, selection, focus

TNvSelection* TNvGrid::GetSelection() const { return FSheet ? FEditView->FSelection.get() : nullptr; }

void TNvGrid::SetSelection(const TNvProRange* Range) {
  if (TNvSelection* Selection = GetSelection()) Selection->Assign(Range);
}

TPoint TNvGrid::GetCurPos() const { return FEditView->MapToClient(FEditView->FCurrent); }

void TNvGrid::SetCurPos(TPoint P) {
  if (!FSheet) return;
  TPoint Cell;
  TNvView* View = FViews[FSheet->MapToSector(P.X, P.Y, Cell)];
  SetEditView(View);
  if (FEditView == View) View->SetCurrent(Cell);
}

void TNvGrid::SetEditView(TNvView* View) {
  if (!View || View == FEditView) return;
  SetEditingMode(false);
  delete FEditor;
  FEditor = nullptr;
  FEditCell = nullptr;
  bool HadFocus = IsActive();
  FEditView->setFocusPolicy(Qt::NoFocus);
  FEditView = View;
  FEditView->setFocusPolicy(View->FSector == sClient ? Qt::StrongFocus : Qt::ClickFocus);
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

TNvEditMode TNvGrid::GetEditMode() const {
  if (!GetEditingMode()) return emNone;
  return FEnteringMode ? emEnter : emEdit;
}

void TNvGrid::SetEditMode(TNvEditMode Mode) {
  SetEnteringMode(Mode == emEnter);
  SetEditingMode(Mode != emNone);
}

void TNvGrid::SetEditingMode(bool On) {
  if (!FEditView || On == GetEditingMode()) return;
  if (!On) SetEditCell(FEditView, nullptr);
}

void TNvGrid::SetEnteringMode(bool Value) {
  if (Value == FEnteringMode) return;
  FEnteringMode = Value;
  if (GetEditingMode()) DoEditModeChanged();
}

void TNvGrid::SetEditCell(TNvView* View, TNvCell* Cell) {
  if (View != FEditView) return;
  bool Was = GetEditingMode();
  if (!Cell && FEditor && !FDestroying) {
    if (FEditCell) FEditCell->ExcludeState(csEditing);
    FEditCell = nullptr;
    FEditor->hide();
    SmartFocus();
  }
  if (GetEditingMode() != Was) DoEditModeChanged();
}

void TNvGrid::SetEditorParent(QWidget* Value) {
  if (Value == FEditorParent) return;
  FEditorParent = Value;
  delete FEditor;
  FEditor = nullptr;
  FEditCell = nullptr;
}

void TNvGrid::EditorRelocate() {
  if (!FEditCell || !FEditor) return;
  if (FEditorParent) {
    FEditor->setGeometry(FEditorParent->rect());
    return;
  }
  TRect P;
  FEditView->CalcRect(FEditCell->GetBounds(), cmFull, P);
  TNvSectionPainter::AdjustFrameRect(P, FEditCell->GetFrame());
  FEditor->setGeometry(P.Left, P.Top, P.Right - P.Left, P.Bottom - P.Top);
}

void TNvGrid::EditorSetColor() {
  if (!FEditCell || !FEditor) return;
  TColor Color = FEditCell->GetColor();
  if (Color == clNone && FEditView->FSection && FEditView->FSection->GetBaseStyle())
    Color = FEditView->FSection->GetBaseStyle()->GetColor();
  QPalette Palette = FEditor->palette();
  Palette.setColor(QPalette::Base, ToQColor(Color));
  FEditor->setPalette(Palette);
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
  if (FEditView->FSector == Sector) DoSelChanged();
}

void TNvGrid::SheetSizeChanged(TNvAxises Axes, bool Flag) {
  RebuildSizes(Axes);
  LayoutChanged();
  AlignControls();
}

void TNvGrid::CellSizeChanged(TNvAxis Axis, bool Part, int32_t Index) {
  TNvSector First, Second;
  GetPair(Axis, Part, First, Second);
  FSizeAxis = Axis;
  FSizePart = Part;
  FSizeIndex = Index;
  TNvSizeList& L = *GetSizeList(Axis, Part);
  int32_t Old = L.GetInt(Index);
  int32_t New = FSheet ? ToScaled(FSheet->GetSizeList(Axis, Part).GetInt(Index)) : 0;
  if (Old != New) {
    int32_t Start = GetSizeIndex(Axis, Part)->SummTo(Index);
    SetSizeEntry(Axis, Part, Index, New);
    FViews[First]->AdjustSizeChange(Axis, Start, Old, New);
    FViews[Second]->AdjustSizeChange(Axis, Start, Old, New);
    AlignControls();
  }
  if (FOptions.Contains(oPrintLayout)) LayoutChanged();
}

void TNvGrid::AreaColorChanged(TNvSector Sector, const TRect* Area, TColor Color) {
  if (!Area) {
    FViews[Sector]->SetColor(Color);
    return;
  }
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
  for (TNvView* View : FViews) {
    if (Full) {
      View->ResetSelection();
      View->FCurrent = View->FCaret = TPoint{};
    } else {
      View->FSelection->SetBounds(View->FSelection->GetBounds());
    }
  }
}

// --- mouse operations

TCursor TNvGrid::ScanAlter(TNvView* View, TPoint P) {
  FAlterProc = nullptr;
  if (!FSheet || FSheet->GetReadOnly()) return crDefault;
  TPoint Cell;
  bool Client = View->FSector == sClient;
  switch (View->HitResult(P, Cell)) {
    case hrCell:
      if (FDesignMode || (View->CanSelect(View->Redirect(Cell)) && (Client || FOptions.Contains(oRangeSelect))))
        FAlterProc = &TNvGrid::NvSelecting;
      return crDefault;
    case hrColBorder:
      if (!FOptions.Contains(oColSizing) || Client) break;
      FAlterProc = &TNvGrid::NvSizing;
      FSizeAxis = sCols;
      FSizeIndex = Cell.X;
      FSizePart = View->FSector == sCols;
      return crHSplit;
    case hrRowBorder:
      if (!FOptions.Contains(oRowSizing) || Client) break;
      FAlterProc = &TNvGrid::NvSizing;
      FSizeAxis = sRows;
      FSizeIndex = Cell.Y;
      FSizePart = View->FSector == sRows;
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
  FWasWorking = FPhase == pWork;
  if (Phase == pDone || Phase == pCancel) {
    SetTimer(nullptr);
    if (Phase == pDone && !FWasWorking) Phase = pCancel;
  }
  FPhase = Phase;
  (this->*FAlterProc)(View, P, Shift);
  if (FPhase == pDone || FPhase == pCancel) FPhase = pScan;
  else if (FPhase == pWork) SetTimer(View);
}

void TNvGrid::NvSelecting(TNvView* View, TPoint P, TShiftState Shift) {
  // Making the clicked cell current; ranges by dragging are the selection's own operation.
  TPoint C;
  View->ClientToCell(P, true, C);
  if (FPhase == pInit) {
    FPressDouble = Shift.Contains(ssDouble);
    if (!Shift.Contains(ssShift)) {
      View->SetCurrent(C);
      if (FPressDouble) SetEditMode(emEnter);
    }
    if (FPressDouble) View->CellDblClick(C);
    return;
  }
  if (FPhase == pDone) View->MakeVisible(Area(C, C));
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
    SetEditingMode(false);
    FSizeStart = GetSizeIndex(FSizeAxis, FSizePart)->SummTo(FSizeIndex);
    FSizeOld = FSizeShown = FSizeNew = L.GetInt(FSizeIndex);
    if (Shift.Contains(ssDouble)) {
      FPhase = pCancel;
      int32_t Index = FSizePart ? FSizeIndex : FSizeIndex - L.GetCount();
      if (Cols && FOnColDblClick) FOnColDblClick(this, {Index, 0});
      if (!Cols && FOnRowDblClick) FOnRowDblClick(this, {0, Index});
      return;
    }
  } else if (FPhase == pWork) {
    // Outside the grid the preview snaps back to the old size.
    int32_t Pos = Cols ? P.X : P.Y;
    int32_t Low = -(Cols ? View->x() : View->y());
    int32_t High = Low + (Cols ? width() : height());
    if (Pos < Low || Pos >= High) {
      FSizeNew = FSizeOld;
    } else {
      int32_t Off = Cols ? View->FOffset.X : View->FOffset.Y;
      int32_t Value = IMax(ToOriginal(Off + Pos - FSizeStart), 5);
      if (FSheet) FSheet->Sizing(FSizeAxis, FSizePart, FSizeIndex, Value);
      FSizeNew = ToScaled(Value);
    }
    if (FSizeNew == FSizeShown) return;
  }
  if (ClientMain && (FPhase == pWork || FPhase == pDone || FPhase == pCancel)) Main->NvSizing(FSizeShown, FSizeShown);
  if (FPhase == pDone && FSheet) {
    FSheet->GetSizeList(FSizeAxis, FSizePart).SetInt(FSizeIndex, ToOriginal(FSizeNew));
    FSheet->CellChanged(this, FSizeAxis, FSizePart, FSizeIndex);
    AlignControls();
    LayoutChanged();
  }
  if (FPhase == pCancel) FSizeNew = FSizeOld;
  SetSizeEntry(FSizeAxis, FSizePart, FSizeIndex, FSizeNew);
  if (FPhase == pInit || FPhase == pWork || FPhase == pCancel) {
    Other->NvSizing(FSizeShown, FSizeNew);
    if (!(ClientMain && FPhase == pCancel)) Main->NvSizing(FSizeShown, FSizeNew);
  }
  if ((FPhase == pDone || FPhase == pCancel) && FOptions.Contains(oPermEdit)) SetEditingMode(true);
  FSizeShown = FSizeNew;
}

// --- timer

void TNvGrid::SetTimer(TNvView* View) {
  if (View == FTimerView) return;
  FTimer->stop();
  FTimerView = View;
  if (View) FTimer->start();
}

void TNvGrid::WMTimer() {
  if (FPhase != pWork || FAlterProc == &TNvGrid::NvSizing || !FTimerView) return;
  TNvView* Timer = FTimerView;
  // The pane holds the mouse grab while the button is down, so its last move is where the pointer is.
  TPoint P = Timer->FMousePos;
  TNvView* Client = FViews[sClient];
  TPoint O = Client->FOffset;
  TPoint S = Timer->GetClientSize();
  bool ScrollsX = Timer->FSector == sClient || Timer->FSector == sCols;
  bool ScrollsY = Timer->FSector == sClient || Timer->FSector == sRows;
  if (ScrollsX) {
    if (P.X < 0) O.X = Client->ProcessScroll(sCols, SB_LINEUP, 0);
    else if (P.X > S.X) O.X = Client->ProcessScroll(sCols, SB_LINEDOWN, 0);
  }
  if (ScrollsY) {
    if (P.Y < 0) O.Y = Client->ProcessScroll(sRows, SB_LINEUP, 0);
    else if (P.Y > S.Y) O.Y = Client->ProcessScroll(sRows, SB_LINEDOWN, 0);
  }
  Client->SetOffset(O);
  Timer->MouseMove({}, P);
}

}  // namespace nv
