// Sections: construction | geometry and hit testing | offsets and sizes | repaint requests | painting |
// scroll bars | sizing | current cell and selection | mouse, keys and hints
//
// A scroll step: QScrollBar action -> ScrollBarAction -> WMVScroll -> ProcessScroll -> SetOffset
//   -> ScrollArea (QWidget::scroll moves the pixels, Qt schedules the uncovered strip) -> AdjustScrollBars
//   -> SendOffset (partner panes, linked grids) ... later paintEvent paints the strip only.
// A press: mousePressEvent -> MouseDown -> TNvGrid::ScanAlter, Altering(pInit) -> the grid's operation.
#include "view/NvView.h"

#include <QApplication>
#include <QBackingStore>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

#include "model/NvManager.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "model/NvUnion.h"
#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtColors.h"
#include "platform/qt/QtPictures.h"
#include "view/NvGrid.h"
#include "view/NvPaint.h"
#include "view/NvSizeIndex.h"

namespace nv {

namespace {

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }
TRect ToTRect(const QRect& R) { return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }

QRegion ToQRegion(const TRegion& R) {
  QRegion Result;
  for (const TRect& Piece : R.Rects()) Result += ToQRect(Piece);
  return Result;
}

TRegion RegionOf(const TRect& R) { return IsRectEmpty(R) ? TRegion() : TRegion(R); }

// Runs Fn when it goes out of scope.
template <class F>
struct TAtExit {
  F Fn;
  ~TAtExit() { Fn(); }
};
template <class F>
TAtExit(F) -> TAtExit<F>;

// The largest column or row index: whole-row and whole-column areas reach it.
constexpr int32_t NvLargest = 0x7FFFFFFF;

const char* PaneName(TNvSector Sector) {
  switch (Sector) {
    case sCols: return "colTitles";
    case sRows: return "rowTitles";
    case sTitle: return "corner";
    default: return "client";
  }
}

}  // namespace

bool HasRelation(const QWidget* Pane, const QWidget* Focused) {
  for (const QWidget* W = Focused; W; W = W->parentWidget())
    if (W == Pane) return true;
  return false;
}

TNvView::TNvView(TNvGrid* Grid, TNvSector Sector)
    : QWidget(Grid),
      FSector(Sector),
      FColSizes(Grid->GetList(Sector, sCols)),
      FRowSizes(Grid->GetList(Sector, sRows)),
      FColIndex(Grid->GetIndex(Sector, sCols)),
      FRowIndex(Grid->GetIndex(Sector, sRows)),
      FGrid(Grid) {
  setObjectName(PaneName(Sector));
  FSelection = std::make_unique<TNvSelection>(this);
  // The paint covers every pixel, so Qt need not erase first, and scrolling can blit.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Sector == sClient ? Qt::StrongFocus : Qt::NoFocus);
  if (Sector == sClient) {
    for (int A = sCols; A <= sRows; ++A) {
      TNvAxis Axis = static_cast<TNvAxis>(A);
      auto* Bar = new QScrollBar(A == sCols ? Qt::Horizontal : Qt::Vertical, this);
      Bar->setObjectName(A == sCols ? "horizontalScrollBar" : "verticalScrollBar");
      // Qt's own tracking stays off: the pane decides from oTracking whether a drag scrolls.
      Bar->setTracking(false);
      Bar->setFocusPolicy(Qt::NoFocus);
      Bar->setCursor(Qt::ArrowCursor);
      // An opaque bar: a repaint of the bar (its thumb moves with nearly every step over a short sheet) then
      // does not make Qt paint the pane under it first.
      Bar->setAutoFillBackground(true);
      Bar->hide();
      connect(Bar, &QAbstractSlider::actionTriggered, this, [this, Axis](int Action) { ScrollBarAction(Axis, Action); });
      connect(Bar, &QAbstractSlider::sliderMoved, this, [this, Axis](int Value) { ScrollBarMoved(Axis, Value); });
      connect(Bar, &QAbstractSlider::sliderReleased, this, [this, Axis] { ScrollBarReleased(Axis); });
      FScrollBars[A] = Bar;
    }
  }
}

TNvView::~TNvView() = default;

void TNvView::BindSection(TNvSection* Section) { FSection = Section; }

void TNvView::SetLinks(TNvView* Horizontal, TNvView* Vertical) {
  FLinks[0] = Horizontal;
  FLinks[1] = Vertical;
}

void TNvView::ScrollsChanged() {
  for (QScrollBar* Bar : FScrollBars)
    if (Bar) Bar->hide();
  LayoutScrollBars();
  AdjustScrollBars(true);
  Invalidate();
}

void TNvView::ResetCurrent() { FCurrent = FCaret = TPoint{}; }

TNvGrid* TNvView::GridOf(const TNvSelection* Selection) {
  auto* View = Selection ? dynamic_cast<TNvView*>(Selection->GetView()) : nullptr;
  return View ? View->GetGrid() : nullptr;
}

// --- geometry and hit testing

int32_t TNvView::GetColCount() const { return FColSizes->GetCount(); }
int32_t TNvView::GetRowCount() const { return FRowSizes->GetCount(); }

TRect TNvView::ClientRectOf() const {
  int32_t W = width(), H = height();
  if (FScrollBars[sRows] && !FScrollBars[sRows]->isHidden()) W -= FScrollBars[sRows]->sizeHint().width();
  if (FScrollBars[sCols] && !FScrollBars[sCols]->isHidden()) H -= FScrollBars[sCols]->sizeHint().height();
  return {0, 0, IMax(W, 0), IMax(H, 0)};
}

TPoint TNvView::GetClientSize() const { return ClientRectOf().BottomRight(); }

bool TNvView::ClientToCell(TPoint P, bool Any, TPoint& Cell) const {
  TPoint Q{P.X + FOffset.X, P.Y + FOffset.Y};
  bool Inside = Q.X >= 0 && Q.X < FSize.X && Q.Y >= 0 && Q.Y < FSize.Y;
  int32_t X = Q.X, Y = Q.Y;
  Cell = Redirect({FColIndex->ScanIndex(X), FRowIndex->ScanIndex(Y)});
  return Any || Inside;
}

bool TNvView::CalcView(const TRect& R, TRect& Area) const {
  int32_t Pos = R.Left + FOffset.X;
  Area.Left = FColIndex->ScanIndex(Pos);
  if (Area.Left >= GetColCount()) return false;
  Pos = R.Top + FOffset.Y;
  Area.Top = FRowIndex->ScanIndex(Pos);
  if (Area.Top >= GetRowCount()) return false;
  int32_t End = R.Right + FOffset.X;
  Pos = End;
  Area.Right = FColIndex->ScanIndex(Pos);
  if (End > Pos) ++Area.Right;
  End = R.Bottom + FOffset.Y;
  Pos = End;
  Area.Bottom = FRowIndex->ScanIndex(Pos);
  if (End > Pos) ++Area.Bottom;
  return CropArea(Area);
}

bool TNvView::CalcRect(const TRect& Area, TNvCalcMode Mode, TRect& R) const {
  R = TRect{};
  R.Left = FColIndex->SummTo(Area.Left);
  R.Right = FColIndex->SummTo(Area.Right);
  bool Visible = R.Left < FSize.X && R.Right <= FSize.X;
  if (Visible) {
    R.Top = FRowIndex->SummTo(Area.Top);
    R.Bottom = FRowIndex->SummTo(Area.Bottom);
    Visible = R.Top < FSize.Y && R.Bottom <= FSize.Y && !IsRectEmpty(R);
  }
  OffsetRect(R, -FOffset.X, -FOffset.Y);
  if (Visible) {
    if (Mode == cmSkipFrame) R = {R.Left + 1, R.Top + 1, R.Right - 2, R.Bottom - 2};
    else if (Mode == cmInterior) R = {R.Left + 2, R.Top + 2, R.Right - 3, R.Bottom - 3};
  }
  return Visible;
}

TPoint TNvView::MapToClient(TPoint Cell) const {
  if (FSector == sCols || FSector == sTitle) Cell.Y -= GetRowCount();
  if (FSector == sRows || FSector == sTitle) Cell.X -= GetColCount();
  return Cell;
}

void TNvView::CropPoint(TPoint& Cell) const {
  Cell.X = IMax(0, IMin(Cell.X, GetColCount() - 1));
  Cell.Y = IMax(0, IMin(Cell.Y, GetRowCount() - 1));
}

bool TNvView::CropArea(TRect& Area) const {
  TRect Result;
  bool NotEmpty = IntersectRect(Result, Area, {0, 0, GetColCount(), GetRowCount()});
  Area = Result;
  return NotEmpty;
}

TPoint TNvView::Redirect(TPoint Cell) const {
  if (FSection) Cell = FSection->Redirect(Cell);
  CropPoint(Cell);
  return Cell;
}

TRect TNvView::ExpandArea(const TRect& Area) const { return FSection ? FSection->ExpandArea(Area) : Area; }

TNvHitResult TNvView::HitResult(TPoint P, TPoint& Cell) const {
  TPoint Q{P.X + FOffset.X, P.Y + FOffset.Y};
  Cell = TPoint{};
  if (Q.X >= FSize.X || Q.Y >= FSize.Y) return hrNowhere;
  // Per axis: the entry under the point and whether the point is in the three-pixel band of a boundary
  // (the last pixel of the entry before it, the first two of the entry after it).
  auto Scan = [this](const TNvSizeIndex* List, int32_t Pos, bool& Border) {
    int32_t Start = Pos;
    int32_t Index = List->ScanIndex(Start);
    Border = false;
    if (FSector == sClient) return Index;
    if (Pos - Start <= 1) {
      Border = true;
      return Index - 1;
    }
    if (Start + List->GetList()->GetInt(Index) - Pos <= 1) Border = true;
    return Index;
  };
  bool ColBorder, RowBorder;
  Cell.X = Scan(FColIndex, Q.X, ColBorder);
  Cell.Y = Scan(FRowIndex, Q.Y, RowBorder);
  // A boundary with the same merged area on both sides is no border: the area shows as one cell.
  auto Merged = [this](TPoint A, TPoint B) {
    if (!FSection || A.X < 0 || A.Y < 0) return false;
    TNvUnion* U = FSection->FindUnion(A, true);
    return U && PtInRect(U->GetBounds(), B);
  };
  TPoint Row0{Cell.X, IMax(Cell.Y, 0)}, Col0{IMax(Cell.X, 0), Cell.Y};
  bool ColInside = ColBorder && Merged(Row0, {Row0.X + 1, Row0.Y});
  bool RowInside = RowBorder && Merged(Col0, {Col0.X, Col0.Y + 1});
  if ((!ColBorder || ColInside) && (!RowBorder || RowInside)) return hrCell;
  if (ColBorder && !ColInside && Cell.X >= 0) return hrColBorder;
  if (RowBorder && !RowInside && Cell.Y >= 0) return hrRowBorder;
  return hrNowhere;
}

// --- offsets and sizes

void TNvView::MakeVisible(const TRect& Area) {
  TRect R;
  if (!CalcRect(Area, cmFull, R)) return;
  TPoint O = FOffset;
  TPoint S = GetClientSize();
  if (R.Left > 0) {
    if (S.X < R.Right) O.X += R.Right - S.X;
  } else {
    O.X += R.Left;
  }
  if (R.Top > 0) {
    if (S.Y < R.Bottom) O.Y += R.Bottom - S.Y;
  } else {
    O.Y += R.Top;
  }
  if (O == FOffset) return;
  // No partly visible column or row may stay in front of the area.
  int32_t P = O.X;
  int32_t I = FColIndex->ScanIndex(P);
  if (O.X > P && I < Area.Left) O.X = P + FColSizes->GetInt(I);
  P = O.Y;
  I = FRowIndex->ScanIndex(P);
  if (O.Y > P && I < Area.Top) O.Y = P + FRowSizes->GetInt(I);
  AdjustOffset(O);
}

bool TNvView::AdjustOffset(TPoint O) {
  TPoint S = GetClientSize();
  if (O.X < 0) O.X = 0;
  if (FSize.X < O.X + S.X) O.X = S.X < FSize.X ? FSize.X - S.X : 0;
  if (O.Y < 0) O.Y = 0;
  if (FSize.Y < O.Y + S.Y) O.Y = S.Y < FSize.Y ? FSize.Y - S.Y : 0;
  if (O == FOffset) return false;
  return SetOffset(O);
}

bool TNvView::SetOffset(TPoint O) {
  if (O == FOffset) return false;
  // Qt keeps the pending repaint areas in step with the moved pixels, so nothing has to be painted first.
  TPoint Old = FOffset;
  FOffset = O;
  ScrollArea(Old.X - O.X, Old.Y - O.Y, nullptr);
  AdjustScrollBars(false);
  SendOffset();
  return true;
}

void TNvView::SendOffset() {
  for (int K = 0; K < 2; ++K) {
    TNvView* Partner = FLinks[K];
    if (!Partner) continue;
    TPoint P = Partner->FOffset;
    if (K == 0) P.X = FOffset.X;
    else P.Y = FOffset.Y;
    Partner->SetOffset(P);
  }
  if (FSector == sClient) FGrid->ScrollLinked(FOffset);
}

void TNvView::SetSize(TPoint N) {
  if (FUpdateCount > 0) {
    FSize = N;
    AdjustScrollBars(true);
    return;
  }
  if (N == FSize) return;
  TRect Client = ClientRectOf();
  TRect O1, O2;
  IntersectRect(O1, {0, 0, FSize.X - FOffset.X, FSize.Y - FOffset.Y}, Client);
  FSize = N;
  AdjustScrollBars(true);
  IntersectRect(O2, {0, 0, FSize.X - FOffset.X, FSize.Y - FOffset.Y}, ClientRectOf());
  // The parts of the old and the new visible content outside their common part.
  if (!IsRectEmpty(O1) || !IsRectEmpty(O2))
    for (const TRect& Strip : DiffRects(O1, O2)) RequestUpdate(Strip);
}

void TNvView::ScrollArea(int32_t DX, int32_t DY, const TRect* R) {
  if (DX == 0 && DY == 0) return;
  TRect Area = R ? *R : ClientRectOf();
  QRect QArea = ToQRect(Area);
  // The scroll bars live inside the pane, so the pixels move within the client area and the children are
  // moved here, as editors must follow their cells.
  if (isVisible() && !QArea.isEmpty()) {
    // Inversions still to show move with the pixels; they are painted in full wherever they went.
    if (!FInvertPending.isEmpty()) {
      FFullPending += FInvertPending + FInvertPending.translated(DX, DY);
      FInvertPending = QRegion();
    }
    scroll(DX, DY, QArea);
  }
  for (QObject* Child : children()) {
    auto* W = qobject_cast<QWidget*>(Child);
    if (!W || W->isWindow() || W == FScrollBars[sCols] || W == FScrollBars[sRows]) continue;
    if (R && !W->geometry().intersects(QArea)) continue;
    W->move(W->pos() + QPoint(DX, DY));
  }
}

// --- repaint requests

void TNvView::RequestUpdate(const TRect& R) {
  if (FUpdateCount > 0 || IsRectEmpty(R)) return;
  FFullPending += ToQRect(R);
  update(ToQRect(R));
}

void TNvView::RequestUpdate(const QRegion& R) {
  if (FUpdateCount > 0 || R.isEmpty()) return;
  FFullPending += R;
  update(R);
}

void TNvView::RequestInvert(const QRegion& R) {
  if (FUpdateCount > 0 || R.isEmpty()) return;
  FInvertPending ^= R;
  update(R);
}

void TNvView::InvalidateArea(TRect Area, bool Expand, TNvInvalidate Kind) {
  if (Expand) Area = ExpandArea(Area);
  TRect R;
  if (!CalcRect(Area, cmInterior, R)) return;
  TPoint S = GetClientSize();
  R.Left = IMax(R.Left, 0);
  R.Top = IMax(R.Top, 0);
  R.Right = IMin(R.Right, S.X);
  R.Bottom = IMin(R.Bottom, S.Y);
  switch (Kind) {
    case iFull:
      InflateRect(R, 3, 3);
      RequestUpdate(R);
      break;
    case iFrame: {
      TRect Outer = R;
      InflateRect(Outer, 4, 4);
      RequestUpdate(QRegion(ToQRect(Outer)) ^ QRegion(ToQRect(R)));
      break;
    }
    case iInterior:
      RequestUpdate(R);
      break;
  }
}

void TNvView::Invalidate() {
  if (FUpdateCount > 0) return;
  FFullPending = QRegion(rect());
  update();
}

void TNvView::LockUpdate() { ++FUpdateCount; }

void TNvView::UnlockUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Invalidate();
}

void TNvView::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Invalidate();
}

void TNvView::SetShowHint(bool Value) {
  if (Value == FShowHint) return;
  FShowHint = Value;
  if (!Value) setToolTip(QString());
  Invalidate();
}

// --- painting

const TGraphic* TNvView::HasBackground() const {
  if (FSector != sClient || !FSection) return nullptr;
  TPicture* Picture = FSection->GetSheet()->GetBackground();
  const TGraphic* G = Picture ? Picture->GetGraphic() : nullptr;
  return G && !G->Empty() && G->GetWidth() > 0 && G->GetHeight() > 0 ? G : nullptr;
}

void TNvView::PaintGround(TCanvas& Canvas, const TRect& Clip) {
  const TGraphic* G = HasBackground();
  Canvas.SetBrush({bsSolid, FColor});
  if (!G) {
    Canvas.FillRect(Clip);
    return;
  }
  // Pictures with an alpha channel, and those Qt cannot decode, show the background through.
  QImage Image = GraphicImage(*G);
  if (Image.isNull() || Image.hasAlphaChannel()) Canvas.FillRect(Clip);
  int32_t W = G->GetWidth(), H = G->GetHeight();
  // Tiles are anchored at content pixel (0, 0), so the picture scrolls with the cells.
  for (int32_t Row = (Clip.Top + FOffset.Y) / H; H * Row - FOffset.Y < Clip.Bottom; ++Row)
    for (int32_t Col = (Clip.Left + FOffset.X) / W; W * Col - FOffset.X < Clip.Right; ++Col)
      Canvas.Draw(W * Col - FOffset.X, H * Row - FOffset.Y, *G);
}

void TNvView::PaintLayout(TCanvas& Canvas, const TRect& Rect) {
  TNvSheet* Sheet = FGrid->GetSheet();
  if (!Sheet) return;
  std::vector<int32_t> Cols, Rows;
  Sheet->CalcPrintLayout(Cols, Rows);
  if (Cols.empty() || Rows.empty()) return;
  for (int32_t& X : Cols) X = FColIndex->SummTo(X) - FOffset.X;
  for (int32_t& Y : Rows) Y = FRowIndex->SummTo(Y) - FOffset.Y;
  int32_t XLast = Cols.back(), YLast = Rows.back();
  // The end of the printable content: a heavy corner line.
  Canvas.SetPen({psSolid, clBlack, 2});
  Canvas.MoveTo(0, YLast);
  Canvas.LineTo(XLast, YLast);
  Canvas.LineTo(XLast, 0);
  // Page starts: thin blue lines on the pixel before each.
  Canvas.SetPen({psSolid, clBlue, 0});
  for (int32_t X : Cols) {
    Canvas.MoveTo(X - 1, Rect.Top);
    Canvas.LineTo(X - 1, Rect.Bottom);
  }
  for (int32_t Y : Rows) {
    Canvas.MoveTo(Rect.Left, Y - 1);
    Canvas.LineTo(Rect.Right, Y - 1);
  }
}

TNvFrame TNvView::GetTitleFrame(int32_t Col, int32_t Row) const {
  if (FSector == sTitle) return frDeepUp;
  TRect S = FGrid->GetView(sClient)->GetSelRect();
  if (!IsRectEmpty(S)) {
    if (FSector == sCols) {
      TRect E = ExpandArea({S.Left, 0, S.Right, GetRowCount()});
      if (Col >= E.Left && Col < E.Right) return frDeepUp;
    } else if (FSector == sRows) {
      TRect E = ExpandArea({0, S.Top, GetColCount(), S.Bottom});
      if (Row >= E.Top && Row < E.Bottom) return frDeepUp;
    }
  }
  return FSection ? FSection->GetFrameData(Col, Row) : frNone;
}

void TNvView::paintEvent(QPaintEvent* Event) {
  ++FPaintCount;
  for (const QRect& Piece : Event->region()) FPaintedArea += int64_t{Piece.width()} * Piece.height();

  // A paint of exactly the pixels whose inversion changed, with nothing else pending there, inverts them
  // where they are on screen, as the selection was drawn before: the cells under them need no painting. Only
  // a paint onto the screen counts (grab() paints elsewhere and leaves the screen as it was).
  QPoint RedirectOffset;
  QBackingStore* Store = window()->backingStore();
  bool OnScreen = Store && redirected(&RedirectOffset) == Store->paintDevice();
  bool InvertOnly = OnScreen && !FInvertPending.isEmpty() && Event->region() == FInvertPending &&
                    !FFullPending.intersects(Event->region());
  if (OnScreen) {
    FFullPending -= Event->region();
    FFullPending += FInvertPending - Event->region();
    FInvertPending = QRegion();
  }
  QPainter Painter(this);
  if (InvertOnly) {
    Painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const QRect& Piece : Event->region()) Painter.fillRect(Piece, Qt::black);
    return;
  }
  TRect Client = ClientRectOf();
  if (FScrollBars[sCols] && !FScrollBars[sCols]->isHidden() && !FScrollBars[sRows]->isHidden())
    Painter.fillRect(QRect(Client.Right, Client.Bottom, width() - Client.Right, height() - Client.Bottom),
                     palette().color(QPalette::Window));
  TRect Clip;
  if (!IntersectRect(Clip, ToTRect(Event->rect()), Client)) return;

  // While the button holds a sizing of one of this pane's columns or rows, the zoomed list already has the
  // size that the title band shows live, but this pane still shows the old layout under its tracking lines
  // and moves its pixels only at the release. What it paints meanwhile (the lines' strips, the repaint of a
  // focus change or an exposure) is painted in the layout it shows: painted in the new one, those pixels would
  // be moved a second time at the release, and an area reaching beyond the old content would not paint at all.
  const bool InSizing = FSector == sClient && FGrid->PaintSizingAsPressed(true);
  TAtExit Restore{[&] {
    if (InSizing) FGrid->PaintSizingAsPressed(false);
  }};

  TQtCanvas Canvas(Painter, dkScreen, Event->region() & ToQRect(Client));
  TRect Area, Rect;
  bool CanPaint = FSection && CalcView(Clip, Area) && CalcRect(Area, cmFull, Rect);
  PaintGround(Canvas, Clip);
  if (CanPaint) {
    TNvPaintStruct PS;
    PS.ColSizes = FColSizes;
    PS.RowSizes = FRowSizes;
    PS.ScaleX = PS.ScaleY = FGrid->GetScale();
    PS.Canvas = &Canvas;
    PS.Area = Area;
    PS.Rect = Rect;
    PS.Clip = Clip;
    TNvOptions Options = FGrid->GetOptions();
    PS.VertLines = Options.Contains(oVertLines) && FGrid->GetScale() >= NvMinScale;
    PS.HorzLines = Options.Contains(oHorzLines) && FGrid->GetScale() >= NvMinScale;
    PS.HintMarks = FShowHint;
    // Hidden cells show (hatched) where a developer designs the sheet.
    PS.ShowHidden = FGrid->GetDesignMode();
    if (FSector != sClient && FGrid->GetCtl3D() && FGrid->GetEditView() != this) {
      // Title cells over the client pane's selection are raised: the expanded selection is worked out
      // once per paint rather than once per cell.
      TRect Raised{};
      TRect S = FGrid->GetView(sClient)->GetSelRect();
      if (FSector == sTitle) {
        Raised = {0, 0, NvLargest, NvLargest};
      } else if (!IsRectEmpty(S) && FSector == sCols) {
        TRect E = ExpandArea({S.Left, 0, S.Right, GetRowCount()});
        Raised = {E.Left, 0, E.Right, NvLargest};
      } else if (!IsRectEmpty(S) && FSector == sRows) {
        TRect E = ExpandArea({0, S.Top, GetColCount(), S.Bottom});
        Raised = {0, E.Top, NvLargest, E.Bottom};
      }
      TNvSection* Section = FSection;
      PS.GetFrame = [Raised, Section](int32_t Col, int32_t Row) {
        return PtInRect(Raised, {Col, Row}) ? frDeepUp : Section->GetFrameData(Col, Row);
      };
    }
    for (TNvUnion* U : FSection->GetUnions()) {
      TRect Common, R;
      if (!IntersectRect(Common, U->GetBounds(), Area)) continue;
      if (!CalcRect(U->GetBounds(), cmFull, R)) continue;
      U->GetPaintRect() = R;
      PS.Unions.push_back(U);
    }
    TNvSectionPainter(*FSection).PaintRect(PS);
    Canvas.ResetClip();
    if (FSector == sClient && Options.Contains(oPrintLayout)) PaintLayout(Canvas, Rect);
  }
  TRegion Selection = CreateSelectionRgn(FSelRect, FCurrent);
  if (!Selection.Empty()) Canvas.InvertRgn(Selection);
  PaintTrackLines(Canvas);
}

// --- scroll bars

void TNvView::LayoutScrollBars() {
  QScrollBar* H = FScrollBars[sCols];
  QScrollBar* V = FScrollBars[sRows];
  if (!H) return;
  int32_t Extent = V->sizeHint().width();
  int32_t HExtent = H->sizeHint().height();
  bool HOn = !H->isHidden(), VOn = !V->isHidden();
  if (VOn) V->setGeometry(width() - Extent, 0, Extent, IMax(0, height() - (HOn ? HExtent : 0)));
  if (HOn) H->setGeometry(0, height() - HExtent, IMax(0, width() - (VOn ? Extent : 0)), HExtent);
}

void TNvView::SetScrollBar(TNvAxis Axis, int32_t Range, int32_t Page, int32_t Pos) {
  QScrollBar* Bar = FScrollBars[Axis];
  // As with the platform's scroll bars, a bar whose page covers the whole range is not shown.
  bool Show = Range > Page;
  {
    QSignalBlocker Block(Bar);
    Bar->setRange(0, Show ? Range - Page : 0);
    Bar->setPageStep(IMax(1, Page));
    Bar->setSingleStep(1);
    Bar->setValue(Pos);
  }
  if (Show == Bar->isHidden()) Bar->setVisible(Show);
}

void TNvView::AdjustScrollBars(bool AdjustOffsetFirst) {
  if (FSector != sClient) return;
  if (AdjustOffsetFirst && AdjustOffset(FOffset)) return;
  TNvScrolls Scrolls = FGrid->GetScrolls();
  if (Scrolls.Empty()) return;
  TPoint Before = GetClientSize();
  auto Adjust = [this](TNvAxis Axis, int32_t Range, int32_t Page, int32_t Pos) {
    int32_t Factor = 1;
    while (Range > NvMaxScrollRange) {
      Range = static_cast<int32_t>(static_cast<uint32_t>(Range) >> 1);
      Page = static_cast<int32_t>(static_cast<uint32_t>(Page) >> 1);
      Pos = static_cast<int32_t>(static_cast<uint32_t>(Pos) >> 1);
      Factor <<= 1;
    }
    (Axis == sCols ? FScrollFactor.X : FScrollFactor.Y) = Factor;
    SetScrollBar(Axis, Range, Page, Pos);
  };
  if (Scrolls.Contains(ssVertical)) Adjust(sRows, FSize.Y, GetClientSize().Y, FOffset.Y);
  if (Scrolls.Contains(ssHorizontal)) Adjust(sCols, FSize.X, GetClientSize().X, FOffset.X);
  LayoutScrollBars();
  // A bar appeared or went: the client area changed size, as after a resize.
  if (GetClientSize() != Before) AdjustScrollBars(true);
}

int32_t TNvView::ProcessScroll(TNvAxis Axis, int Code, int32_t Pos) const {
  const TNvSizeIndex* List = Axis == sCols ? FColIndex : FRowIndex;
  int32_t C = Axis == sCols ? GetClientSize().X : GetClientSize().Y;
  int32_t S = Axis == sCols ? FSize.X : FSize.Y;
  int32_t O = Axis == sCols ? FOffset.X : FOffset.Y;
  int32_t M = S - C;
  // The start of the entry that contains a pixel.
  auto StartOf = [List](int32_t P) {
    List->ScanIndex(P);
    return P;
  };
  int32_t R = O;
  switch (Code) {
    case SB_LINEUP: R = StartOf(O - 1); break;
    case SB_LINEDOWN: {
      int32_t P = O;
      int32_t I = List->ScanIndex(P);
      R = P + List->GetList()->GetInt(I);
      break;
    }
    case SB_PAGEUP: R = StartOf(O - C); break;
    case SB_PAGEDOWN: R = StartOf(O + C); break;
    case SB_THUMBPOSITION: R = FGrid->GetOptions().Contains(oTracking) ? Pos : StartOf(Pos); break;
    case SB_THUMBTRACK: R = FGrid->GetOptions().Contains(oTracking) ? Pos : O; break;
    case SB_TOP: R = 0; break;
    case SB_BOTTOM: R = M; break;
    default: break;
  }
  if (R > M) R = M;
  if (R < 0) R = 0;
  return R;
}

void TNvView::WMHScroll(int Code, int32_t Pos) {
  SetOffset({ProcessScroll(sCols, Code, Pos * FScrollFactor.X), FOffset.Y});
}

void TNvView::WMVScroll(int Code, int32_t Pos) {
  SetOffset({FOffset.X, ProcessScroll(sRows, Code, Pos * FScrollFactor.Y)});
}

void TNvView::ScrollBarAction(TNvAxis Axis, int Action) {
  QScrollBar* Bar = FScrollBars[Axis];
  int Code;
  switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: Code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: Code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: Code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: Code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: Code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: Code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove:
      // A drag reports through sliderMoved and sliderReleased; a move without the thumb held (the wheel over
      // the bar) is a jump to a position.
      if (Bar->isSliderDown()) return;
      Code = SB_THUMBPOSITION;
      break;
    default: return;
  }
  int32_t Pos = Bar->sliderPosition();
  if (Axis == sCols) WMHScroll(Code, Pos);
  else WMVScroll(Code, Pos);
  // The bar shows where the pane went, not where the action alone would have put it.
  int32_t Factor = Axis == sCols ? FScrollFactor.X : FScrollFactor.Y;
  Bar->setSliderPosition((Axis == sCols ? FOffset.X : FOffset.Y) / Factor);
}

void TNvView::ScrollBarMoved(TNvAxis Axis, int Value) {
  if (Axis == sCols) WMHScroll(SB_THUMBTRACK, Value);
  else WMVScroll(SB_THUMBTRACK, Value);
}

void TNvView::ScrollBarReleased(TNvAxis Axis) {
  QScrollBar* Bar = FScrollBars[Axis];
  if (Axis == sCols) WMHScroll(SB_THUMBPOSITION, Bar->sliderPosition());
  else WMVScroll(SB_THUMBPOSITION, Bar->sliderPosition());
  int32_t Factor = Axis == sCols ? FScrollFactor.X : FScrollFactor.Y;
  QSignalBlocker Block(Bar);
  Bar->setValue((Axis == sCols ? FOffset.X : FOffset.Y) / Factor);
  // At the release the bar repaints only its thumb's new rectangle, and a pixel column at the thumb's edge
  // keeps the look of the pressed thumb; the whole bar is small.
  Bar->update();
}

void TNvView::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  LayoutScrollBars();
  AdjustScrollBars(true);
}

// --- sizing

void TNvView::ToggleTrackLine(TNvAxis Axis, int32_t Pos) {
  TPoint Line{Axis, Pos};
  auto It = std::find(FTrackLines.begin(), FTrackLines.end(), Line);
  if (It != FTrackLines.end()) FTrackLines.erase(It);
  else FTrackLines.push_back(Line);
  TPoint S = GetClientSize();
  RequestUpdate(Axis == sCols ? TRect{Pos, 0, Pos + 1, S.Y} : TRect{0, Pos, S.X, Pos + 1});
}

void TNvView::PaintTrackLines(TCanvas& Canvas) {
  TPoint S = GetClientSize();
  for (const TPoint& Line : FTrackLines) {
    // Every other pixel inverted, as the outline of a focus rectangle that starts one pixel before the pane.
    if (Line.X == sCols) {
      if (Line.Y < 0 || Line.Y >= S.X) continue;
      for (int32_t Y = 1; Y < S.Y; Y += 2) Canvas.InvertRect({Line.Y, Y, Line.Y + 1, Y + 1});
    } else {
      if (Line.Y < 0 || Line.Y >= S.Y) continue;
      for (int32_t X = 1; X < S.X; X += 2) Canvas.InvertRect({X, Line.Y, X + 1, Line.Y + 1});
    }
  }
}

void TNvView::NvSizing(const TNvSizingDrag& Drag, int32_t OldSize, int32_t NewSize) {
  TNvAxis Axis = Drag.Axis;
  int32_t Start = Drag.Start;
  if (FSector != sClient) {
    AdjustSizeChange(Axis, Drag.Index, Start, OldSize, NewSize);
    return;
  }
  // The client pane shows the entry's start and end as tracking lines; drawing the same outline again
  // removes it. While the button is held only the end line moves.
  TNvAlterPhase Phase = Drag.Phase;
  int32_t Off = Axis == sCols ? FOffset.X : FOffset.Y;
  int32_t Leading = -1;
  if (Phase != pWork) Leading = Start - Off - 1;
  int32_t Trailing = Start + NewSize - Off;
  ToggleTrackLine(Axis, Leading);
  ToggleTrackLine(Axis, Trailing - 1);
  if (Phase == pDone) AdjustSizeChange(Axis, Drag.Index, Start, Drag.Old, NewSize);
}

void TNvView::AdjustSizeChange(TNvAxis Axis, int32_t Index, int32_t Start, int32_t OldSize, int32_t NewSize) {
  bool Cols = Axis == sCols;
  if (OldSize != NewSize) {
    int32_t D = NewSize - OldSize;
    int32_t Off = Cols ? FOffset.X : FOffset.Y;
    TPoint S = GetClientSize();
    int32_t Extent = Cols ? S.X : S.Y;
    int32_t Across = Cols ? S.Y : S.X;
    const TGraphic* Background = HasBackground();
    // A band across the axis from pixel A to pixel B.
    auto Band = [Cols, Across](int32_t A, int32_t B) {
      return Cols ? TRect{A, 0, B, Across} : TRect{0, A, Across, B};
    };
    // During a mouse sizing the client pane keeps its offset and applies the change at the release. A title
    // pane whose offset follows it on this axis keeps its offset too, so an entry that went before its visible
    // part still moves the pixels after it.
    const bool Follows = FSector != sClient && FLinks[Cols ? 0 : 1] &&
                         FGrid->GetAlterProc() == &TNvGrid::NvSizing && FGrid->GetPhase() != pScan;
    if (Start < Off + Extent) {
      int32_t OldEnd = Start + OldSize, NewEnd = Start + NewSize;
      if (OldEnd > Off || NewEnd > Off || Follows) {
        if (Background) {
          RequestUpdate(Band(Start - Off, Extent));
        } else {
          // What follows the entry moves by D; the strip that uncovers is repainted by Qt.
          TRect Moved = Band(IMin(OldEnd, NewEnd) - Off, Extent);
          ScrollArea(Cols ? D : 0, Cols ? 0 : D, &Moved);
          RequestUpdate(Band(Start - Off, IMin(OldEnd, NewEnd) - Off));
          if (Extent + D < OldEnd - Off) RequestUpdate(Band(Extent + D, OldEnd - Off));
        }
      } else {
        // The entry lies wholly before the visible part: the visible cells stay where they are, and so do their
        // pixels. The title pane that shows the same list is told of the change as well and moves its own
        // offset; SendOffset would scroll its pixels, so the client pane tells only the linked grids.
        (Cols ? FOffset.X : FOffset.Y) += D;
        if (FSector == sClient) FGrid->ScrollLinked(FOffset);
        if (Background) Invalidate();
      }
    }
    (Cols ? FSize.X : FSize.Y) += D;
    if (FSector == sClient && FSection) {
      for (TNvUnion* U : FSection->GetUnions()) {
        const TRect& B = U->GetBounds();
        bool Crosses = Cols ? (B.Left <= Index && Index < B.Right) : (B.Top <= Index && Index < B.Bottom);
        TRect R;
        if (Crosses && CalcRect(B, cmFull, R)) RequestUpdate(R);
      }
    }
    AdjustScrollBars(false);
  }
  // The title bands follow their content at once, as far as their options show them.
  if (!IsRectEmpty(ClientRectOf())) {
    TNvOptions Options = FGrid->GetOptions();
    if ((FSector == sRows || FSector == sTitle) && Options.Contains(oTitleRows) && width() != FSize.X)
      resize(FSize.X, height());
    if ((FSector == sCols || FSector == sTitle) && Options.Contains(oTitleCols) && height() != FSize.Y)
      resize(width(), FSize.Y);
  }
}

// --- current cell and selection

bool TNvView::CanSelect(TPoint C) const {
  if (C.X < 0 || C.Y < 0 || C.X >= GetColCount() || C.Y >= GetRowCount()) return false;
  if (FColSizes->GetInt(C.X) <= 0 || FRowSizes->GetInt(C.Y) <= 0) return false;
  if (!FSection) return false;
  if (FSection->FindUnion(C, false)) return false;
  if (!FGrid->GetDesignMode()) {
    const TNvPersistent* Holder = FSection->GetPeekCell(C);
    if (!Holder) Holder = FSection->GetBaseStyle();
    if (Holder && (Holder->HasState(csHidden) || Holder->HasState(csProtect))) return false;
  }
  return true;
}

bool TNvView::CanEdit(TPoint C) const {
  if (!FSection) return false;
  if (FSection->GetSheet()->GetReadOnly() || FGrid->GetOptions().Contains(oReadOnly)) return false;
  return NvManager()->GetEditClassCount(FSection->GetCellClass(C)) > 0 && CanSelect(C);
}

void TNvView::MoveCurrent(TPoint C, bool ResetSel, bool MakeVis) {
  CropPoint(C);
  C = Redirect(C);
  if (C == FCurrent || !CanSelect(C)) return;
  TPoint Old = FCurrent;
  FGrid->SetEditCell(this, nullptr);
  FCurrent = C;
  FCaret = C;
  TRect A = !ResetSel && FGrid->GetOptions().Contains(oRangeSelect) ? FSelRect : Area(C, C);
  Select(A, Old, nullptr);
  SetEditing(FGrid->GetOptions().Contains(oPermEdit));
  if (MakeVis) MakeVisible(ExpandArea(Area(C, C)));
  FGrid->CurChanged(this);
}

void TNvView::Select(TRect A, TPoint PrevCurrent, TNvView* Source) {
  if (!FSection) return;
  bool Edit = FGrid->GetEditView() == this;
  if (!IsRectEmpty(A)) {
    if (FSector == sClient) {
      if (FGrid->GetOptions().Contains(oRowSelect) && !FGrid->GetDesignMode()) {
        A.Left = 0;
        A.Right = NvLargest;
      }
    } else if (!Edit) {
      // A title pane that follows the client pane selects whole title lines, covering whole merged titles
      // and whole merged areas of the client.
      if (FSector == sRows || FSector == sTitle) {
        A.Left = 0;
        A.Right = NvLargest;
      }
      if (FSector == sCols || FSector == sTitle) {
        A.Top = 0;
        A.Bottom = NvLargest;
      }
      if (FSector != sTitle) {
        TNvSection* Client = FGrid->GetView(sClient)->GetSection();
        for (TRect Before; !(Before == A);) {
          Before = A;
          A = ExpandArea(A);
          if (Client) A = Client->ExpandArea(A);
        }
      }
    }
    A = ExpandArea(A);
  }
  CropArea(A);
  if (IsRectEmpty(A) || A == FSelRect) {
    SelectionChanged(A, PrevCurrent);
    return;
  }
  SelectionChanged(A, PrevCurrent);
  FSelection->Synchronize();
  FGrid->SelChanged(this);
  if (FSector != sClient && !Edit) {
    TNvView* Client = FGrid->GetView(sClient);
    TRect ClientArea{0, 0, NvLargest, NvLargest};
    TPoint ClientCell{0, 0};
    if (FSector == sCols) {
      ClientArea = {A.Left, 0, A.Right, NvLargest};
      ClientCell = {FCurrent.X, 0};
    } else if (FSector == sRows) {
      ClientArea = {0, A.Top, NvLargest, A.Bottom};
      ClientCell = {0, FCurrent.Y};
    }
    Client->MoveCurrent(ClientCell, false, true);
    Client->Select(ClientArea, Client->GetCurrent(), this);
    // The current cell stays inside the selection: where the title's first cell cannot be selected (hidden,
    // protected, inside a merged area), the first selectable cell of the area is; with none, the client keeps
    // its current cell alone.
    TRect S = Client->GetSelRect();
    TPoint Cur = Client->GetCurrent();
    if (!IsRectEmpty(S) && !PtInRect(S, Cur)) {
      TPoint T;
      if (Client->FindFirst(S, T)) Client->MoveCurrent(T, false, true);
      else Client->Select(Area(Cur, Cur), Cur, this);
    }
  } else if (FSector == sClient && Edit) {
    for (TNvSector S : {sCols, sRows, sTitle}) {
      TNvView* Title = FGrid->GetView(S);
      if (Title != Source && !IsRectEmpty(Title->GetSelRect())) Title->ResetSelection();
    }
  }
}

void TNvView::SelectionChanged(const TRect& NewArea, TPoint PrevCurrent) {
  // The selection is drawn inverted by the paint; only the pixels whose inversion changes are repainted.
  RequestInvert(ToQRegion(CreateSelectionRgn(FSelRect, PrevCurrent) ^ CreateSelectionRgn(NewArea, FCurrent)));
  if (FSector == sClient && FGrid->GetEditView() == this && FGrid->GetCtl3D()) {
    TRect U;
    UnionRect(U, NewArea, FSelRect);
    if (NewArea.Left != FSelRect.Left || NewArea.Right != FSelRect.Right) {
      TNvView* Titles = FGrid->GetView(sCols);
      TRect T{U.Left, 0, U.Right, NvLargest};
      if (Titles->CropArea(T)) Titles->InvalidateArea(T, true, iFull);
    }
    if (NewArea.Top != FSelRect.Top || NewArea.Bottom != FSelRect.Bottom) {
      TNvView* Titles = FGrid->GetView(sRows);
      TRect T{0, U.Top, NvLargest, U.Bottom};
      if (Titles->CropArea(T)) Titles->InvalidateArea(T, true, iFull);
    }
  }
  FSelRect = NewArea;
}

void TNvView::ResetSelection() { SelectionChanged(TRect{}, FCurrent); }

TRegion TNvView::CreateSelectionRgn(const TRect& A, TPoint Cur) const {
  TRegion Result;
  if (IsRectEmpty(A)) return Result;
  TRect Limit = ClientRectOf();
  InflateRect(Limit, 10, 10);
  auto Clamped = [&Limit](const TRect& R) {
    TRect C;
    IntersectRect(C, R, Limit);
    return RegionOf(C);
  };
  TRect R;
  if (FGrid->GetEditView() != this) {
    if (CalcRect(A, cmFull, R)) Result = Clamped(R);
    return Result;
  }
  if (!CalcRect(A, cmSkipFrame, R)) return Result;
  Result = Clamped(R);
  if (FGrid->GetCtl3D()) {
    TRect Outer = R, Inner = R;
    InflateRect(Outer, 3, 3);
    InflateRect(Inner, -1, -1);
    Result = Result ^ Clamped(Outer) ^ Clamped(Inner);
  }
  TNvOptions Options = FGrid->GetOptions();
  if (Options.Contains(oDrawFocus) || Options.Contains(oPermEdit)) {
    TRect Cell;
    if (CalcRect(ExpandArea(Area(Cur, Cur)), cmInterior, Cell)) Result = Result ^ Clamped(Cell);
  }
  return Result;
}

void TNvView::SelectArea(const TRect& Rect) {
  TPoint Prev = FCurrent;
  if (!IsRectEmpty(Rect)) {
    TPoint C = Redirect(Rect.TopLeft());
    if (C != FCurrent) {
      FGrid->SetEditCell(this, nullptr);
      FCurrent = C;
      FCaret = C;
    }
  }
  Select(Rect, Prev, nullptr);
  if (FCurrent != Prev) FGrid->CurChanged(this);
}

void TNvView::SelectionChanged() { FGrid->SelectionChanged(FSector); }

void TNvView::CellClick(TPoint C) {
  if (FSection)
    if (TNvCell* Cell = FSection->GetPeekCell(C)) Cell->Click();
  if (FOnCellClick) FOnCellClick(this, C);
  FGrid->DoCellClick(this, C);
}

void TNvView::CellDblClick(TPoint C) {
  if (FSection) FSection->GetCell(C)->DblClick();
  if (FOnCellDblClick) FOnCellDblClick(this, C);
  FGrid->DoCellDblClick(this, C);
}

bool TNvView::GetEditing() const { return FGrid->GetEditView() == this && FGrid->GetEditingMode(); }

void TNvView::SetEditing(bool On) {
  if (FGrid->GetEditView() == this) FGrid->SetEditingMode(On);
}

void TNvView::SetEditCoord(TPoint C) {
  if (CanEdit(C)) FGrid->SetEditCell(this, FSection->GetCell(C));
  else SetEditing(false);
}

int TNvView::GetDlgCode() const {
  return CanEdit(FCurrent) ? DLGC_WANTARROWS | DLGC_WANTCHARS : DLGC_WANTARROWS;
}

// --- navigation

bool TNvView::IsSingleSelection() const {
  if (IsRectEmpty(FSelRect)) return true;
  if (FSelRect.Right - FSelRect.Left == 1 && FSelRect.Bottom - FSelRect.Top == 1) return true;
  TNvUnion* U = FSection ? FSection->FindUnion(FSelRect.TopLeft(), true) : nullptr;
  return U && U->GetBounds() == FSelRect;
}

bool TNvView::StepIn(TPoint& Q, TNvDirection Dir, const TRect& R, bool Wrap) const {
  if (Dir == dNone) return false;
  // From a merged area the step starts at its far edge in the direction of travel.
  if (TNvUnion* U = FSection->FindUnion(Q, true)) {
    const TRect& B = U->GetBounds();
    switch (Dir) {
      case dRight: Q.X = B.Right - 1; break;
      case dDown: Q.Y = B.Bottom - 1; break;
      case dLeft: Q.X = B.Left; break;
      case dUp: Q.Y = B.Top; break;
      default: break;
    }
    CropPoint(Q);
  }
  switch (Dir) {
    case dRight:
      if (Q.X + 1 < R.Right) { ++Q.X; return true; }
      if (!Wrap) return false;
      Q.X = R.Left;
      Q.Y = Q.Y + 1 < R.Bottom ? Q.Y + 1 : R.Top;
      return true;
    case dDown:
      if (Q.Y + 1 < R.Bottom) { ++Q.Y; return true; }
      if (!Wrap) return false;
      Q.Y = R.Top;
      Q.X = Q.X + 1 < R.Right ? Q.X + 1 : R.Left;
      return true;
    case dLeft:
      if (Q.X - 1 >= R.Left) { --Q.X; return true; }
      if (!Wrap) return false;
      Q.X = R.Right - 1;
      Q.Y = Q.Y - 1 >= R.Top ? Q.Y - 1 : R.Bottom - 1;
      return true;
    case dUp:
      if (Q.Y - 1 >= R.Top) { --Q.Y; return true; }
      if (!Wrap) return false;
      Q.Y = R.Bottom - 1;
      Q.X = Q.X - 1 >= R.Left ? Q.X - 1 : R.Right - 1;
      return true;
    default:
      return false;
  }
}

bool TNvView::FindFirst(const TRect& A, TPoint& C) const {
  TRect R = A;
  if (!FSection || !CropArea(R)) return false;
  TPoint Q = R.TopLeft();
  int64_t Limit = int64_t{R.Right - R.Left} * (R.Bottom - R.Top);
  for (int64_t Steps = 0; Steps < Limit; ++Steps) {
    const TPoint P = Redirect(Q);
    if (CanSelect(P) && PtInRect(R, P)) {
      C = P;
      return true;
    }
    if (!StepIn(Q, dRight, R, true) || Q == R.TopLeft()) return false;
  }
  return false;
}

bool TNvView::FindNext(TPoint& C, TNvDirection Dir, bool InSelection) const {
  if (!FSection || Dir == dNone) return false;
  TRect R = FSelRect;
  bool Wrap = true;
  if (!InSelection || IsSingleSelection()) {
    R = {0, 0, GetColCount(), GetRowCount()};
    Wrap = FGrid->GetOptions().Contains(oWrapKeys);
  }
  if (IsRectEmpty(R)) return false;
  TPoint Q{IMax(R.Left, IMin(C.X, R.Right - 1)), IMax(R.Top, IMin(C.Y, R.Bottom - 1))};
  // The walk is a fixed cycle through R (merged areas only shorten it), so once it has taken as many steps
  // as R has cells it has seen every position it will ever reach: a sheet with nothing selectable ends.
  int64_t Limit = int64_t{R.Right - R.Left} * (R.Bottom - R.Top) + 1;
  TPoint Start = Q;
  for (int64_t Steps = 0; Steps < Limit; ++Steps) {
    if (!StepIn(Q, Dir, R, Wrap)) return false;
    if (CanSelect(Redirect(Q))) {
      C = Q;
      return true;
    }
    if (Q == Start) return false;
  }
  return false;
}

void TNvView::ProcessSelect(int Key) {
  if (!FSection) return;
  TRect K = ExpandArea(Area(FCurrent, FCurrent));
  TRect S = IsRectEmpty(FSelRect) ? K : FSelRect;
  TRect B{0, 0, GetColCount(), GetRowCount()};
  if (IsRectEmpty(B)) return;
  int32_t EX = S.Right, EY = S.Bottom;
  if (S.Left != K.Left) {
    if (S.Right == K.Right) EX = S.Left + 1;
    else K.Left = S.Left, K.Right = S.Right;
  }
  if (S.Top != K.Top) {
    if (S.Bottom == K.Bottom) EY = S.Top + 1;
    else K.Top = S.Top, K.Bottom = S.Bottom;
  }
  TNvDirection Dir = dNone;
  switch (Key) {
    case Qt::Key_End: EX = B.Right; break;
    case Qt::Key_Home: EX = 1; break;
    case Qt::Key_Left: Dir = dLeft; break;
    case Qt::Key_Up: Dir = dUp; break;
    case Qt::Key_Right: Dir = dRight; break;
    case Qt::Key_Down: Dir = dDown; break;
    default: return;
  }
  bool Done = false;
  do {
    TRect Before = S;
    switch (Dir) {
      case dRight: Done = ++EX >= B.Right; break;
      case dDown: Done = ++EY >= B.Bottom; break;
      case dLeft: Done = --EX <= 1; break;
      case dUp: Done = --EY <= 1; break;
      default: Done = true; break;
    }
    EX = IMax(1, IMin(EX, B.Right));
    EY = IMax(1, IMin(EY, B.Bottom));
    S = ExpandArea({IMin(EX - 1, K.Left), IMin(EY - 1, K.Top), IMax(EX, K.Right), IMax(EY, K.Bottom)});
    if (!(S == Before)) break;
  } while (!Done);
  Select(S, FCurrent, nullptr);
  TPoint Far{EX - 1, EY - 1};
  MakeVisible(ExpandArea(Area(Far, Far)));
}

void TNvView::KeyDown(int& Key, TShiftState Shift) {
  if (Key == Qt::Key_Escape && FGrid->GetPhase() != pScan) {
    FGrid->Altering(this, pCancel, FMousePos, Shift);
    Key = 0;
    return;
  }
  if (!FSection) return;
  bool Navigation = Key == Qt::Key_Left || Key == Qt::Key_Right || Key == Qt::Key_Up || Key == Qt::Key_Down ||
                    Key == Qt::Key_PageUp || Key == Qt::Key_PageDown || Key == Qt::Key_Home || Key == Qt::Key_End;
  if (Shift.Contains(ssShift) && FGrid->GetOptions().Contains(oRangeSelect)) {
    if (Navigation) {
      ProcessSelect(Key);
      Key = 0;
    }
    return;
  }
  bool Ctrl = Shift.Contains(ssCtrl);
  TPoint T = FCaret;
  TNvDirection Dir = dNone;
  bool Always = false;
  auto ScrollTo = [this](TPoint O) { AdjustOffset(O); };
  switch (Key) {
    case Qt::Key_Left:
      if (Ctrl) ScrollTo({ProcessScroll(sCols, SB_LINEUP, 0), FOffset.Y});
      Dir = dLeft;
      Always = true;
      break;
    case Qt::Key_Right:
      if (Ctrl) ScrollTo({ProcessScroll(sCols, SB_LINEDOWN, 0), FOffset.Y});
      Dir = dRight;
      Always = true;
      break;
    case Qt::Key_Up:
      if (Ctrl) ScrollTo({FOffset.X, ProcessScroll(sRows, SB_LINEUP, 0)});
      Dir = dUp;
      Always = true;
      break;
    case Qt::Key_Down:
      if (Ctrl) ScrollTo({FOffset.X, ProcessScroll(sRows, SB_LINEDOWN, 0)});
      Dir = dDown;
      Always = true;
      break;
    case Qt::Key_PageUp:
      if (Ctrl) {
        ScrollTo({FOffset.X, 0});
        T.Y = 0;
      } else {
        int32_t Pos = FRowIndex->SummTo(FCaret.Y) - GetClientSize().Y;
        ScrollTo({FOffset.X, ProcessScroll(sRows, SB_PAGEUP, 0)});
        T.Y = Pos <= 0 ? 0 : FRowIndex->ScanIndex(Pos);
      }
      Dir = dDown;
      break;
    case Qt::Key_PageDown:
      if (Ctrl) {
        ScrollTo({FOffset.X, FSize.Y});
        T.Y = GetRowCount();
      } else {
        int32_t Pos = FRowIndex->SummTo(FCaret.Y) + GetClientSize().Y;
        ScrollTo({FOffset.X, ProcessScroll(sRows, SB_PAGEDOWN, 0)});
        T.Y = FRowIndex->ScanIndex(Pos);
      }
      Dir = dUp;
      break;
    case Qt::Key_Home:
      T.X = 0;
      if (Ctrl) {
        T.Y = 0;
        ScrollTo({0, 0});
      }
      Dir = dRight;
      break;
    case Qt::Key_End:
      T.X = GetColCount();
      if (Ctrl) {
        T.Y = GetRowCount();
        ScrollTo(FSize);
      }
      Dir = dLeft;
      break;
    case Qt::Key_F2:
      SetEditing(true);
      Key = 0;
      return;
    default:
      return;
  }
  Key = 0;
  CropPoint(T);
  if (Always || !CanSelect(T)) FindNext(T, Dir, false);
  MoveCurrent(T, true, true);
  // The caret keeps the position reached, which may lie inside the merged area now current, so that the
  // next key continues from the column or row it came from. A target that could not be reached leaves it.
  if (Redirect(T) == FCurrent) FCaret = T;
}

void TNvView::KeyPress(char& Key) {
  if (Key == '\r') {
    TPoint T = FCaret;
    bool Single = IsSingleSelection();
    if (FindNext(T, FGrid->GetEnterDir(), !Single)) {
      MoveCurrent(T, Single, true);
      if (Redirect(T) == FCurrent) FCaret = T;
    } else if (!FGrid->GetOptions().Contains(oPermEdit)) {
      FGrid->SetEditCell(this, nullptr);
    }
    Key = 0;
    return;
  }
  if (!FSection || Key == 0) return;
  // A cell object is made for a typed character only where the sheet may change: a control character
  // (Ctrl+C and the like) or a read-only sheet reaches only a cell that exists.
  bool MayCreate = static_cast<unsigned char>(Key) >= 32 && !FSection->GetSheet()->GetReadOnly() &&
                   !FGrid->GetOptions().Contains(oReadOnly);
  if (TNvCell* Cell = MayCreate ? FSection->GetCell(FCurrent) : FSection->GetPeekCell(FCurrent)) Cell->KeyPress(Key);
}

// --- mouse, keys and hints

TShiftState TNvView::ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState S;
  if (Modifiers & Qt::ShiftModifier) S.Include(ssShift);
  if (Modifiers & Qt::AltModifier) S.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier) S.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) S.Include(ssLeft);
  if (Buttons & Qt::RightButton) S.Include(ssRight);
  if (Buttons & Qt::MiddleButton) S.Include(ssMiddle);
  return S;
}

namespace {

TMouseButton ButtonOf(Qt::MouseButton B) {
  return B == Qt::RightButton ? mbRight : B == Qt::MiddleButton ? mbMiddle : mbLeft;
}

TPoint PointOf(const QPointF& P) { return {static_cast<int32_t>(P.x()), static_cast<int32_t>(P.y())}; }

}  // namespace

void TNvView::MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) {
  FMousePos = P;
  FGrid->SetHitPoint(P);
  FGrid->CheckFocus(this, Shift.Contains(ssCtrl) || FGrid->GetEditView() != FGrid->GetView(sClient));
  if (Button == mbLeft) {
    if (FGrid->GetPhase() == pScan) {
      // The operation under the pointer is chosen again at the press: the last move may lie elsewhere.
      FGrid->ScanAlter(this, P);
      FGrid->Altering(this, pInit, P, Shift);
    }
  } else if (Button == mbRight) {
    TPoint C;
    if (ClientToCell(P, false, C) && !PtInRect(FSelRect, C)) SetCurrent(C);
  }
  if (FGrid->GetOnMouseDown()) FGrid->GetOnMouseDown()(this, Button, Shift, P.X + x(), P.Y + y());
}

void TNvView::mousePressEvent(QMouseEvent* Event) {
  MouseDown(ButtonOf(Event->button()), ShiftOf(Event->modifiers(), Event->buttons()), PointOf(Event->position()));
}

void TNvView::mouseDoubleClickEvent(QMouseEvent* Event) {
  MouseDown(ButtonOf(Event->button()), ShiftOf(Event->modifiers(), Event->buttons()) + ssDouble,
            PointOf(Event->position()));
  if (FGrid->GetOnDblClick()) FGrid->GetOnDblClick()(this);
}

void TNvView::MouseMove(TShiftState Shift, TPoint P) {
  FMousePos = P;
  FGrid->SetHitPoint(P);
  TNvAlterPhase Phase = FGrid->GetPhase();
  if (Phase == pInit || Phase == pWork) {
    FGrid->Altering(this, pWork, P, Shift);
  } else {
    if (Phase == pScan) {
      TCursor Cursor = FGrid->ScanAlter(this, P);
      setCursor(Cursor == crHSplit ? Qt::SplitHCursor : Cursor == crVSplit ? Qt::SplitVCursor : Qt::ArrowCursor);
    }
    UpdateHint(P);
  }
  if (FGrid->GetOnMouseMove()) FGrid->GetOnMouseMove()(this, Shift, P.X + x(), P.Y + y());
}

void TNvView::mouseMoveEvent(QMouseEvent* Event) {
  MouseMove(ShiftOf(Event->modifiers(), Event->buttons()), PointOf(Event->position()));
}

void TNvView::mouseReleaseEvent(QMouseEvent* Event) {
  TPoint P = PointOf(Event->position());
  TShiftState Shift = ShiftOf(Event->modifiers(), Event->buttons());
  FMousePos = P;
  TNvAlterPhase Phase = FGrid->GetPhase();
  if (Event->button() == Qt::LeftButton && (Phase == pInit || Phase == pWork))
    FGrid->Altering(this, pDone, P, Shift);
  if (FGrid->GetOnMouseUp()) FGrid->GetOnMouseUp()(this, ButtonOf(Event->button()), Shift, P.X + x(), P.Y + y());
  if (Event->button() == Qt::LeftButton && rect().contains(P.X, P.Y) && FGrid->GetOnClick()) FGrid->GetOnClick()(this);
}

void TNvView::wheelEvent(QWheelEvent* Event) {
  // Three lines a notch of 120, in the client pane whichever pane the wheel is over; Shift turns it sideways.
  QPoint Delta = Event->angleDelta();
  if (Event->modifiers() & Qt::ShiftModifier && Delta.x() == 0) Delta = QPoint(Delta.y(), 0);
  if (Delta.isNull()) {
    Event->ignore();
    return;
  }
  TNvView* Client = FGrid->GetView(sClient);
  FWheelRest.X += Delta.x();
  FWheelRest.Y += Delta.y();
  for (; FWheelRest.X >= 40; FWheelRest.X -= 40) Client->WMHScroll(SB_LINEUP, 0);
  for (; FWheelRest.X <= -40; FWheelRest.X += 40) Client->WMHScroll(SB_LINEDOWN, 0);
  for (; FWheelRest.Y >= 40; FWheelRest.Y -= 40) Client->WMVScroll(SB_LINEUP, 0);
  for (; FWheelRest.Y <= -40; FWheelRest.Y += 40) Client->WMVScroll(SB_LINEDOWN, 0);
  Event->accept();
}

void TNvView::contextMenuEvent(QContextMenuEvent* Event) {
  // The menu belongs to the content; right of it or below it the click is swallowed.
  if (Event->pos().x() >= FSize.X || Event->pos().y() >= FSize.Y) {
    Event->accept();
    return;
  }
  if (QMenu* Menu = FGrid->GetPopupMenu()) {
    Menu->popup(Event->globalPos());
    Event->accept();
    return;
  }
  Event->ignore();
}

void TNvView::keyPressEvent(QKeyEvent* Event) {
  // A key that the editor (a child of the pane) left unused comes up here: it stays the editor's, neither
  // navigation nor typing, or a typed character sent to the editor would come back and be sent again.
  QWidget* Focus = QApplication::focusWidget();
  if (FGrid->GetEditorBusy() || (Focus && Focus != this && HasRelation(this, Focus))) {
    Event->accept();
    return;
  }
  int Key = Event->key();
  KeyDown(Key, ShiftOf(Event->modifiers(), Qt::NoButton));
  if (Key == 0) {
    Event->accept();
    return;
  }
  if (!Event->text().isEmpty()) {
    CharTyped(Event);
    return;
  }
  QWidget::keyPressEvent(Event);
}

void TNvView::CharTyped(QKeyEvent* Event) {
  QString Text = Event->text();
  char16_t First = Text.at(0).unicode();
  // Ctrl with a letter is a command, not typing (Ctrl+Alt is AltGr on some keyboards and types).
  Qt::KeyboardModifiers Mods = Event->modifiers();
  if ((Mods & Qt::ControlModifier) && !(Mods & Qt::AltModifier) && First >= 32) {
    Event->ignore();
    return;
  }
  // Typing opens the editor on the current cell with the character; Backspace opens it emptied.
  if (First == 8 || First >= 32) {
    // The editor opens in the mode typing gives, so that the mode is reported once, as emEnter.
    if (!GetEditing() && FGrid->GetEditView() == this && CanEdit(FCurrent)) FGrid->SetEnteringMode(true);
    if (FSection) SetEditCoord(FCurrent);
    if (GetEditing()) {
      FGrid->EditorShowWithChar(Text, Event->key());
      Event->accept();
      return;
    }
  }
  // Enter belongs to a dialog's default button unless the current cell can be edited.
  if (First == '\r' && !(GetDlgCode() & DLGC_WANTCHARS) && qobject_cast<QDialog*>(window())) {
    Event->ignore();
    return;
  }
  char Key = First < 128 ? static_cast<char>(First) : 0;
  if (Key != 0) KeyPress(Key);
  Event->accept();
}

void TNvView::UpdateHint(TPoint P) {
  std::string Text;
  TPoint C;
  if (FShowHint && FSection && ClientToCell(P, false, C)) {
    TNvCell* Cell = FSection->GetPeekCell(C);
    if (Cell && Cell->HasProp(prHint)) Text = FSection->GetHint(Cell);
  }
  QString Hint = QString::fromStdString(Text);
  if (Hint != toolTip()) {
    QToolTip::hideText();
    setToolTip(Hint);
  }
}

bool TNvView::event(QEvent* Event) {
  if (Event->type() == QEvent::StyleChange) LayoutScrollBars();
  return QWidget::event(Event);
}

}  // namespace nv
