// Sections: set-up | device | fills | text | lines | inversion | clipping | graphics
// A call: TCanvas operation (logical coordinates) -> ToQRect/Segment (window origin taken off) -> QPainter fill,
// text or raster operation.
#include "platform/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Graphics.h"
#include "platform/qt/QtColors.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtPictures.h"

namespace nv {

namespace {

// Tiles whose set pixels are white on black: XOR with them inverts exactly the set pixels.
QImage XorTile(int Size, bool (*Set)(int, int)) {
  QImage Tile(Size, Size, QImage::Format_RGB32);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) Tile.setPixel(x, y, Set(x, y) ? 0xFFFFFFFFu : 0xFF000000u);
  return Tile;
}
// The same shapes in one color over transparent pixels, for painting.
QImage ColorTile(int Size, bool (*Set)(int, int), const QColor& Color) {
  QImage Tile(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Tile.fill(Qt::transparent);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x)
      if (Set(x, y)) Tile.setPixelColor(x, y, Color);
  return Tile;
}
bool HatchSet(int X, int Y) { return HatchPixel(X, Y); }
bool DotSet(int X, int Y) { return ((X + Y) & 1) == 0; }

const QImage& HatchXorTile() {
  static const QImage Tile = XorTile(8, HatchSet);
  return Tile;
}
const QImage& DotXorTile() {
  static const QImage Tile = XorTile(2, DotSet);
  return Tile;
}

}  // namespace

// Set-up

struct TQtCanvas::TImpl {
  std::unique_ptr<QPainter> OwnPainter;
  QPainter* P = nullptr;
  TDeviceKind Kind = dkScreen;
  std::optional<QRegion> Base;  // the clip the canvas was created with
  std::optional<QRegion> Clip;  // the current clip when it differs from Base
  int Dpi = 0;  // the device's vertical resolution, which fonts are prepared for
  std::shared_ptr<const TQtFont> Font;  // the canvas font as last prepared
  // The painter's font and pen as the canvas found them, put back when it goes; taken when text first changes
  // them, so that drawing text needs no save and restore of the whole painter state.
  std::optional<QFont> OuterFont;
  std::optional<QPen> OuterPen;
  // The canvas's font as last given to the painter; the painter still has it while its font is a copy of it.
  QFont PainterFont;
  std::shared_ptr<const TQtFont> PainterFontOf;  // held, so that no other font can take its address

  ~TImpl() {
    if (OwnPainter || !P || !P->isActive()) return;
    if (OuterFont) P->setFont(*OuterFont);
    if (OuterPen) P->setPen(*OuterPen);
  }
  // Qt 6.4 keeps clipping off when a region is set after setClipping(false): it must be switched on first, or
  // every clip after the first ResetClip of a canvas without a base clip (images, printers) is ignored.
  void ApplyClip() {
    if (Clip || Base) {
      P->setClipping(true);
      P->setClipRegion(Clip ? *Clip : *Base);
    } else {
      P->setClipping(false);
    }
  }
  const TQtFont& FontFor(const TFont& Wanted) {
    if (!Font || !Font->IsFor(Wanted, Dpi)) Font = QtFontFor(Wanted, *P->device());
    return *Font;
  }
  // Makes the painter draw text in the prepared font and Color.
  void UseFont(const QColor& Color) {
    if (PainterFontOf != Font || !P->font().isCopyOf(PainterFont)) {
      if (!OuterFont) OuterFont = P->font();
      P->setFont(Font->Font);
      PainterFont = P->font();
      PainterFontOf = Font;
    }
    const QPen& Pen = P->pen();
    if (Pen.color() != Color || Pen.style() != Qt::SolidLine || Pen.brush().style() != Qt::SolidPattern) {
      if (!OuterPen) OuterPen = P->pen();
      P->setPen(Color);
    }
  }
  // Device pixels per screen pixel for the one-pixel lines, rings and frames of the canvas: 1 on screens and
  // images; on a printer a screen pixel's width (Dpi / 96, rounded), so that a hairline stays as wide as on
  // screen at 100 % and survives being shown at a lower resolution, where neighbouring device pixels merge.
  int32_t LinePixels() const { return Kind == dkPrinter ? std::max(1, (Dpi + 48) / 96) : 1; }
  QRegion Current() const {
    if (Clip) return *Clip;
    if (Base) return *Base;
    const QPaintDevice* D = P->device();
    return QRegion(0, 0, D->width(), D->height());
  }
};

TQtCanvas::TQtCanvas(QPainter& Painter) : TQtCanvas(Painter, KindOf(*Painter.device())) {}

TQtCanvas::TQtCanvas(QPainter& Painter, TDeviceKind Kind) : F(std::make_unique<TImpl>()) {
  F->P = &Painter;
  F->Kind = Kind;
  F->Dpi = Painter.device()->logicalDpiY();
  if (Painter.hasClipping()) F->Base = Painter.clipRegion();
}

TQtCanvas::TQtCanvas(QPainter& Painter, TDeviceKind Kind, const QRegion& BaseClip) : F(std::make_unique<TImpl>()) {
  F->P = &Painter;
  F->Kind = Kind;
  F->Dpi = Painter.device()->logicalDpiY();
  F->Base = BaseClip;
  F->ApplyClip();
}

TQtCanvas::TQtCanvas(QImage& Image, int Dpi) : F(std::make_unique<TImpl>()) {
  const int DotsPerMeter = static_cast<int>(std::lround(Dpi / 0.0254));
  Image.setDotsPerMeterX(DotsPerMeter);
  Image.setDotsPerMeterY(DotsPerMeter);
  F->OwnPainter = std::make_unique<QPainter>(&Image);
  F->P = F->OwnPainter.get();
  F->Kind = dkBitmap;
  F->Dpi = Image.logicalDpiY();
}

TQtCanvas::~TQtCanvas() = default;

QPainter& TQtCanvas::GetPainter() { return *F->P; }

// Device

TDeviceKind TQtCanvas::KindOf(const QPaintDevice& Device) {
  switch (Device.devType()) {
    case QInternal::Widget: return dkScreen;
    case QInternal::Image:
    case QInternal::Pixmap:
    case QInternal::CustomRaster: return dkBitmap;
    default: return dkPrinter;
  }
}

TDeviceKind TQtCanvas::GetDeviceKind() const { return F->Kind; }

int32_t TQtCanvas::GetDeviceCaps(TDeviceCap Cap) const {
  const QPaintDevice* D = F->P->device();
  switch (Cap) {
    case LOGPIXELSX: return D->logicalDpiX();
    case LOGPIXELSY: return D->logicalDpiY();
    case HORZRES: return D->width();
    case VERTRES: return D->height();
  }
  return 0;
}

namespace {

// Device coordinates held to +-2^29, so that Qt's own right = left + width - 1 cannot overflow.
QRect ToQRect(const TRect& R, TPoint Org) {
  auto Held = [](int64_t V) { return static_cast<int>(std::clamp<int64_t>(V, -(int64_t{1} << 29), int64_t{1} << 29)); };
  const int L = Held(int64_t{R.Left} - Org.X), T = Held(int64_t{R.Top} - Org.Y);
  const int Rt = Held(int64_t{R.Right} - Org.X), B = Held(int64_t{R.Bottom} - Org.Y);
  return QRect(L, T, Rt - L, B - T);
}

}  // namespace

// Fills

namespace {

void FillWith(QPainter& P, const QRect& R, const TBrush& Brush, QPoint BrushOrg) {
  if (R.isEmpty()) return;
  switch (Brush.Style) {
    case bsSolid:
      P.fillRect(R, ToQColor(Brush.Color));
      break;
    case bsHatch:
      P.setBrushOrigin(BrushOrg);
      P.fillRect(R, QBrush(ColorTile(8, HatchSet, ToQColor(Brush.Color))));
      break;
    case bsClear:
      break;
  }
}

void FillRects(QPainter& P, const std::vector<TColorRect>& Rects, TPoint Org) {
  for (const TColorRect& C : Rects)
    if (!IsRectEmpty(C.Rect)) P.fillRect(ToQRect(C.Rect, Org), ToQColor(C.Color));
}

}  // namespace

void TQtCanvas::FillRect(const TRect& R) {
  FillWith(*F->P, ToQRect(R, FWindowOrg), FBrush, {FBrushOrg.X - FWindowOrg.X, FBrushOrg.Y - FWindowOrg.Y});
}

void TQtCanvas::FrameRect(const TRect& R) {
  if (IsRectEmpty(R)) return;
  const QPoint Org(FBrushOrg.X - FWindowOrg.X, FBrushOrg.Y - FWindowOrg.Y);
  const TRect Sides[] = {
      {R.Left, R.Top, R.Right, R.Top + 1},
      {R.Left, R.Bottom - 1, R.Right, R.Bottom},
      {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1},
      {R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1},
  };
  for (int i = 0; i < 4; ++i) {
    if (i == 1 && R.Height() < 2) continue;
    if (i == 3 && R.Width() < 2) continue;
    FillWith(*F->P, ToQRect(Sides[i], FWindowOrg), FBrush, Org);
  }
}

void TQtCanvas::DrawEdge(TRect& R, uint32_t Edge, uint32_t Flags) {
  FillRects(*F->P, EdgeRects(R, Edge, Flags, F->LinePixels()), FWindowOrg);
}

void TQtCanvas::DrawFrameControl(const TRect& R, uint32_t Type, uint32_t State) {
  const bool Check = Type == DFC_BUTTON && (State & 0xFF) == DFCS_BUTTONCHECK && (State & DFCS_CHECKED);
  const int32_t T = F->LinePixels();
  TRect Inner = R;
  InflateRect(Inner, (State & DFCS_FLAT) ? -T : -2 * T, (State & DFCS_FLAT) ? -T : -2 * T);
  TRect Mark = IsRectEmpty(Inner) ? TRect{} : CheckMarkSquare(Inner);
  // Up to the glyph's own 7 pixels the mark is the pixel glyph, sharpest at that size. Larger marks (a zoomed
  // grid, a printer) are a vector shape at the device's resolution instead of the glyph's pixels blown up.
  if (!Check || Mark.Width() <= 7) {
    FillRects(*F->P, FrameControlRects(R, Type, State, T), FWindowOrg);
    return;
  }
  FillRects(*F->P, FrameControlRects(R, Type, State & ~DFCS_CHECKED, T), FWindowOrg);
  const QRectF G(Mark.Left - FWindowOrg.X, Mark.Top - FWindowOrg.Y, Mark.Width(), Mark.Height());
  auto At = [&G](double X, double Y) { return QPointF(G.left() + G.width() * X / 7, G.top() + G.height() * Y / 7); };
  // The glyph's outline: the short left arm down to the foot, the long right arm up to the top right corner.
  const QPointF Shape[] = {At(0, 2), At(2.5, 4.5), At(7, 0), At(7, 2.2), At(2.5, 7), At(0, 4.4)};
  QPainter& P = *F->P;
  P.save();
  P.setRenderHint(QPainter::Antialiasing, true);
  P.setPen(Qt::NoPen);
  P.setBrush(ToQColor((State & DFCS_INACTIVE) ? clGrayText : clWindowText));
  P.drawPolygon(Shape, 6);
  P.restore();
}

// Text
//
// DrawTextEx takes one of two ways. A text that is one line as it stands (no line breaks, tabs or other
// controls, no "&" to strip, no words to break, nothing to measure for DT_CALCRECT) skips LayoutText: it is
// drawn at once when it starts at R's left edge, and measured once before when alignment, an ellipsis check or
// an opaque background needs its width. Everything else goes through LayoutText, which measures every piece
// before it is drawn. Both ways put the text where LayoutText puts it: the same rounded widths, the baseline
// at the font's ascent below the line's top. A QTextLayout would shape an aligned line only once, but building
// one costs more than shaping a short text twice.

namespace {

TTextMeasure MeasureWith(const TQtFont& Font) {
  const QFontMetrics& M = Font.Metrics;
  return {[&M](std::string_view S) {
            return static_cast<int32_t>(
                M.horizontalAdvance(QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()))));
          },
          Font.LineHeight, Font.TabWidth};
}

// True when LayoutText would take Text as one line of exactly these characters. C1 controls are left to it
// too: Qt's measuring stops at U+009C.
bool IsPlainLine(const std::string& Text, uint32_t Flags) {
  const bool StripsPrefixes = !(Flags & DT_NOPREFIX);
  for (size_t i = 0; i < Text.size(); ++i) {
    const unsigned char C = static_cast<unsigned char>(Text[i]);
    if (C < 0x20 || (C == '&' && StripsPrefixes)) return false;
    if (C == 0xC2 && i + 1 < Text.size() && static_cast<unsigned char>(Text[i + 1]) < 0xA0) return false;
  }
  return true;
}

}  // namespace

bool TQtCanvas::DrawLine(const std::string& Text, const TRect& R, uint32_t Flags, const TQtFont& Font) {
  if (Text.empty()) return true;
  int32_t Top = R.Top;
  if (Flags & DT_VCENTER) Top = ClampToInt32(HalfDown(int64_t{R.Top} + R.Bottom - Font.LineHeight));
  else if (Flags & DT_BOTTOM) Top = R.Bottom - Font.LineHeight;
  QPainter& P = *F->P;
  const QString S = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
  const bool NeedsWidth = (Flags & (DT_CENTER | DT_RIGHT | DT_END_ELLIPSIS)) || FBkMode == bmOpaque;
  int32_t X = R.Left, W = 0;
  if (NeedsWidth) {
    W = Font.Metrics.horizontalAdvance(S);
    if ((Flags & DT_END_ELLIPSIS) && W > R.Width()) return false;
    if (Flags & DT_CENTER) X = ClampToInt32(HalfDown(int64_t{R.Left} + R.Right - W));
    else if (Flags & DT_RIGHT) X = R.Right - W;
  }
  F->UseFont(ToQColor(FFont.GetColor()));
  const bool Clips = !(Flags & DT_NOCLIP);
  if (Clips) {
    P.save();
    P.setClipRect(ToQRect(R, FWindowOrg), Qt::IntersectClip);
  }
  if (FBkMode == bmOpaque)
    FillWith(P, ToQRect({X, Top, X + W, Top + Font.LineHeight}, FWindowOrg), FBrush,
             {FBrushOrg.X - FWindowOrg.X, FBrushOrg.Y - FWindowOrg.Y});
  P.drawText(QPoint(X - FWindowOrg.X, Top - FWindowOrg.Y + Font.Ascent), S);
  if (Clips) P.restore();
  return true;
}

int32_t TQtCanvas::DrawTextEx(const std::string& Text, TRect& R, uint32_t Flags) {
  const TQtFont& Font = F->FontFor(FFont);
  if (!(Flags & (DT_CALCRECT | DT_WORDBREAK)) && IsPlainLine(Text, Flags) && DrawLine(Text, R, Flags, Font))
    return Font.LineHeight;
  TTextLayout Layout = LayoutText(Text, R, Flags, MeasureWith(Font));
  if (Flags & DT_CALCRECT) {
    R.Right = R.Left + Layout.Width;
    R.Bottom = R.Top + Layout.Height;
    return Layout.Height;
  }
  QPainter& P = *F->P;
  F->UseFont(ToQColor(FFont.GetColor()));
  const bool Clips = !(Flags & DT_NOCLIP);
  if (Clips) {
    P.save();
    P.setClipRect(ToQRect(R, FWindowOrg), Qt::IntersectClip);
  }
  if (FBkMode == bmOpaque)
    for (const TRect& Line : Layout.LineRects)
      FillWith(P, ToQRect(Line, FWindowOrg), FBrush, {FBrushOrg.X - FWindowOrg.X, FBrushOrg.Y - FWindowOrg.Y});
  for (const TTextRun& Run : Layout.Runs)
    P.drawText(QPoint(Run.X - FWindowOrg.X, Run.Y - FWindowOrg.Y + Font.Ascent), QString::fromStdString(Run.Text));
  if (Clips) P.restore();
  return Layout.Height;
}

void TQtCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
  TRect R{X, Y, X, Y};
  DrawTextEx(Text, R, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
}

int32_t TQtCanvas::TextWidth(const std::string& Text) {
  if (Text.find_first_of("\r\n") != std::string::npos) {
    TRect R{};
    DrawTextEx(Text, R, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    return R.Width();
  }
  return Text.empty() ? 0 : F->FontFor(FFont).Metrics.horizontalAdvance(QString::fromStdString(Text));
}

int32_t TQtCanvas::TextHeight(const std::string&) { return F->FontFor(FFont).LineHeight; }

// Lines

namespace {

// Cuts the segment A-B to Box (Liang-Barsky); false when nothing of it lies inside. Box is far larger than the
// device, so the cut ends lie off the device and the pixels that show are those of the whole segment.
bool ClipSegment(int64_t& AX, int64_t& AY, int64_t& BX, int64_t& BY, int64_t Lo, int64_t HiX, int64_t HiY,
                 bool& EndCut) {
  double T0 = 0, T1 = 1;
  const double DX = static_cast<double>(BX - AX), DY = static_cast<double>(BY - AY);
  auto Edge = [&](double Pv, double Qv) {
    if (Pv == 0) return Qv >= 0;
    const double R = Qv / Pv;
    if (Pv < 0) {
      if (R > T1) return false;
      if (R > T0) T0 = R;
    } else {
      if (R < T0) return false;
      if (R < T1) T1 = R;
    }
    return true;
  };
  if (!Edge(-DX, static_cast<double>(AX - Lo)) || !Edge(DX, static_cast<double>(HiX - AX)) ||
      !Edge(-DY, static_cast<double>(AY - Lo)) || !Edge(DY, static_cast<double>(HiY - AY)))
    return false;
  const int64_t X0 = AX, Y0 = AY;
  if (T1 < 1) {
    BX = X0 + std::llround(T1 * DX);
    BY = Y0 + std::llround(T1 * DY);
    EndCut = true;
  }
  if (T0 > 0) {
    AX = X0 + std::llround(T0 * DX);
    AY = Y0 + std::llround(T0 * DY);
  }
  return true;
}


// An antialiased slanted segment from A toward B (device pixels), W pixels thick across its minor axis, B's
// pixel included only when IncludeEnd. Each pixel gets the part of it that the line covers as the alpha of one
// fill, so a pixel comes out the same however the painting is clipped: a pane repaints a strip of a diagonal
// exactly as a full repaint draws it, which the rasterizer's own antialiasing does not promise.
void SmoothSegment(QPainter& P, const QColor& Color, TPoint A, TPoint B, int W, bool IncludeEnd, bool Dotted) {
  const bool Steep = std::abs(B.Y - A.Y) > std::abs(B.X - A.X);
  const int Main0 = Steep ? A.Y : A.X, Main1 = Steep ? B.Y : B.X;
  const int Minor0 = Steep ? A.X : A.Y, Minor1 = Steep ? B.X : B.Y;
  const int Length = std::abs(Main1 - Main0);
  if (Length == 0) return;
  const int Step = Main1 > Main0 ? 1 : -1;
  const double Slope = static_cast<double>(Minor1 - Minor0) / Length;
  const int Count = Length + (IncludeEnd ? 1 : 0);
  for (int i = 0; i < Count; ++i) {
    if (Dotted && i % 2) continue;
    const int Along = Main0 + i * Step;
    // The line's centre runs through the pixel centres of its two ends.
    const double Centre = Minor0 + 0.5 + i * Slope, Lo = Centre - W / 2.0, Hi = Centre + W / 2.0;
    for (int m = static_cast<int>(std::floor(Lo)); m < static_cast<int>(std::ceil(Hi)); ++m) {
      const double Cover = std::min(Hi, m + 1.0) - std::max(Lo, static_cast<double>(m));
      const int Alpha = static_cast<int>(std::lround(std::clamp(Cover, 0.0, 1.0) * Color.alpha()));
      if (Alpha == 0) continue;
      QColor Shade = Color;
      Shade.setAlpha(Alpha);
      P.fillRect(Steep ? QRect(m, Along, 1, 1) : QRect(Along, m, 1, 1), Shade);
    }
  }
}

// One segment from A toward B, B's pixel included only when IncludeEnd. Axis-parallel segments are exact pixel
// runs; a slanted one is antialiased when Smooth (a vector line on a printer), else stepped pixel by pixel (the
// small shapes whose every pixel counts, such as a polygon's outline).
void Segment(QPainter& P, const TPen& Pen, TPoint Org, TPoint A, TPoint B, bool IncludeEnd, bool Smooth,
             int T = 1, bool Vector = false) {
  if (Pen.Style == psClear) return;
  // T device pixels stand for each pixel of the pen: the line keeps the far edge of its last pixel, so a line on
  // a cell's last pixel grows into that cell, never into the next one.
  const int W = std::max(1, Pen.Width) * T;
  const int Before = (std::max(1, Pen.Width) / 2) * T + (T - 1);
  const QColor Color = ToQColor(Pen.Color);
  // Device coordinates in 64 bits; a segment reaching far off the device (a merged area's diagonal on a
  // sheet of a million rows) is cut to a margin around it, so that its cost follows the device's size.
  int64_t AX = int64_t{A.X} - Org.X, AY = int64_t{A.Y} - Org.Y, BX = int64_t{B.X} - Org.X, BY = int64_t{B.Y} - Org.Y;
  {
    const QPaintDevice* D = P.device();
    const int64_t Margin = 4096 + W;
    const int64_t Lo = -Margin, HiX = (D ? D->width() : 0) + Margin, HiY = (D ? D->height() : 0) + Margin;
    auto Out = [&](int64_t X, int64_t Y) { return X < Lo || Y < Lo || X > HiX || Y > HiY; };
    if (Out(AX, AY) || Out(BX, BY)) {
      bool EndCut = false;
      if (!ClipSegment(AX, AY, BX, BY, Lo, HiX, HiY, EndCut)) return;
      if (EndCut) IncludeEnd = true;
    }
  }
  A = {static_cast<int32_t>(AX), static_cast<int32_t>(AY)};
  B = {static_cast<int32_t>(BX), static_cast<int32_t>(BY)};
  if (A.X == B.X || A.Y == B.Y) {
    const bool Horizontal = A.Y == B.Y;
    const int From = Horizontal ? A.X : A.Y, To = Horizontal ? B.X : B.Y;
    int Lo, Hi;  // inclusive pixel range along the line
    if (To >= From) {
      Lo = From;
      Hi = IncludeEnd ? To : To - 1;
    } else {
      Hi = From;
      Lo = IncludeEnd ? To : To + 1;
    }
    if (Hi < Lo) return;
    QRect R = Horizontal ? QRect(Lo, A.Y - Before, Hi - Lo + 1, W) : QRect(A.X - Before, Lo, W, Hi - Lo + 1);
    if (Pen.Style == psDot) {
      P.setBrushOrigin(A.X, A.Y);
      P.fillRect(R, QBrush(ColorTile(2, DotSet, Color)));
    } else {
      P.fillRect(R, Color);
    }
    return;
  }
  // Slanted lines (the diagonals of cells) are antialiased: stepped pixel by pixel they showed stairs at every
  // zoom and in print.
  if (Smooth && !Vector) {
    SmoothSegment(P, Color, A, B, W, IncludeEnd, Pen.Style == psDot);
    return;
  }
  if (Smooth) {
    // A printer gets a vector line between the pixel centres; a flat cap leaves the end point out as far as a
    // slanted line can.
    QPen Q(Color, W);
    Q.setCapStyle(IncludeEnd ? Qt::SquareCap : Qt::FlatCap);
    if (Pen.Style == psDot) Q.setDashPattern({1, 1});
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setPen(Q);
    P.drawLine(QPointF(A.X + 0.5, A.Y + 0.5), QPointF(B.X + 0.5, B.Y + 0.5));
    P.restore();
    return;
  }
  if (W > 1) {
    QPen Q(Color, W);
    Q.setCapStyle(IncludeEnd ? Qt::SquareCap : Qt::FlatCap);
    if (Pen.Style == psDot) Q.setDashPattern({1, 1});
    P.save();
    P.setPen(Q);
    P.drawLine(A.X, A.Y, B.X, B.Y);
    P.restore();
    return;
  }
  // Thin slanted lines step pixel by pixel (Bresenham), so that the first pixel is always set and the last one
  // only on request, which Qt's own line drawing does not promise; runs within a row are filled together.
  const int DX = std::abs(B.X - A.X), DY = -std::abs(B.Y - A.Y);
  const int SX = A.X < B.X ? 1 : -1, SY = A.Y < B.Y ? 1 : -1;
  int Err = DX + DY, X = A.X, Y = A.Y;
  bool Any = false;
  int RunStart = 0, RunEnd = 0, RunY = 0;
  auto Flush = [&] {
    if (Any) P.fillRect(QRect(std::min(RunStart, RunEnd), RunY, std::abs(RunEnd - RunStart) + 1, 1), Color);
  };
  for (int Step = 0;; ++Step) {
    const bool AtEnd = X == B.X && Y == B.Y;
    if (AtEnd && !IncludeEnd) break;
    if (Pen.Style != psDot || Step % 2 == 0) {
      if (Any && Y == RunY && X == RunEnd + SX && Pen.Style != psDot) {
        RunEnd = X;
      } else {
        Flush();
        RunStart = RunEnd = X;
        RunY = Y;
        Any = true;
      }
    }
    if (AtEnd) break;
    const int E2 = 2 * Err;
    if (E2 >= DY) {
      Err += DY;
      X += SX;
    }
    if (E2 <= DX) {
      Err += DX;
      Y += SY;
    }
  }
  Flush();
}

}  // namespace

void TQtCanvas::LineTo(int32_t X, int32_t Y) {
  Segment(*F->P, FPen, FWindowOrg, FPenPos, {X, Y}, false, true, F->LinePixels(), F->Kind == dkPrinter);
  FPenPos = {X, Y};
}

void TQtCanvas::PolyPolyline(std::span<const TPoint> Points, std::span<const int32_t> Counts) {
  size_t From = 0;
  for (int32_t Count : Counts) {
    if (Count < 0 || From + static_cast<size_t>(Count) > Points.size()) break;
    for (size_t i = From + 1; i < From + static_cast<size_t>(Count); ++i)
      Segment(*F->P, FPen, FWindowOrg, Points[i - 1], Points[i], false, true, F->LinePixels(), F->Kind == dkPrinter);
    From += static_cast<size_t>(Count);
  }
}

void TQtCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  QPainter& P = *F->P;
  if (FBrush.Style != bsClear) {
    QPolygon Shape;
    for (TPoint Pt : Points) Shape << QPoint(Pt.X - FWindowOrg.X, Pt.Y - FWindowOrg.Y);
    P.save();
    P.setPen(Qt::NoPen);
    if (FBrush.Style == bsHatch) {
      P.setBrushOrigin(FBrushOrg.X - FWindowOrg.X, FBrushOrg.Y - FWindowOrg.Y);
      P.setBrush(QBrush(ColorTile(8, HatchSet, ToQColor(FBrush.Color))));
    } else {
      P.setBrush(ToQColor(FBrush.Color));
    }
    P.drawPolygon(Shape);
    P.restore();
  }
  if (Points.size() == 1) {
    Segment(P, FPen, FWindowOrg, Points[0], Points[0], true, false);
    return;
  }
  for (size_t i = 0; i < Points.size(); ++i)
    Segment(P, FPen, FWindowOrg, Points[i], Points[(i + 1) % Points.size()], false, false);
}

// Inversion

void TQtCanvas::PatBltHatch(const TRect& R) {
  if (!HasRasterOps() || IsRectEmpty(R)) return;
  QPainter& P = *F->P;
  P.save();
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P.setBrushOrigin(FBrushOrg.X - FWindowOrg.X, FBrushOrg.Y - FWindowOrg.Y);
  P.fillRect(ToQRect(R, FWindowOrg), QBrush(HatchXorTile()));
  P.restore();
}

void TQtCanvas::InvertRect(const TRect& R) {
  if (!HasRasterOps() || IsRectEmpty(R)) return;
  QPainter& P = *F->P;
  P.save();
  P.setCompositionMode(QPainter::RasterOp_NotDestination);
  P.fillRect(ToQRect(R, FWindowOrg), Qt::black);
  P.restore();
}

void TQtCanvas::InvertRgn(const TRegion& Region) {
  for (const TRect& R : Region.Rects()) InvertRect(R);
}

void TQtCanvas::DrawFocusRect(const TRect& R) {
  if (!HasRasterOps() || IsRectEmpty(R)) return;
  QPainter& P = *F->P;
  P.save();
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P.setBrushOrigin(R.Left - FWindowOrg.X, R.Top - FWindowOrg.Y);
  const QBrush Dots(DotXorTile());
  // Four strips that do not overlap, so no pixel is inverted twice.
  std::vector<TRect> Strips{{R.Left, R.Top, R.Right, R.Top + 1}};
  if (R.Height() > 1) Strips.push_back({R.Left, R.Bottom - 1, R.Right, R.Bottom});
  if (R.Height() > 2) {
    Strips.push_back({R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1});
    if (R.Width() > 1) Strips.push_back({R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1});
  }
  for (const TRect& S : Strips) P.fillRect(ToQRect(S, FWindowOrg), Dots);
  P.restore();
}

// Clipping

void TQtCanvas::ExcludeClipRect(const TRect& R) {
  F->Clip = F->Current().subtracted(QRegion(ToQRect(R, FWindowOrg)));
  F->ApplyClip();
}

void TQtCanvas::IntersectClipRect(const TRect& R) {
  F->Clip = F->Current().intersected(QRegion(ToQRect(R, FWindowOrg)));
  F->ApplyClip();
}

void TQtCanvas::ResetClip() {
  F->Clip.reset();
  F->ApplyClip();
}

// Graphics

void TQtCanvas::Draw(int32_t X, int32_t Y, const TGraphic& Graphic) {
  StretchDraw(Bounds(X, Y, Graphic.GetWidth(), Graphic.GetHeight()), Graphic);
}

void TQtCanvas::StretchDraw(const TRect& R, const TGraphic& Graphic) {
  DrawGraphic(*F->P, ToQRect(R, FWindowOrg), Graphic);
}

}  // namespace nv
