// TCanvas over a QPainter: for widgets (a paint event's painter), images and printers.
#pragma once

#include <memory>

#include "platform/Canvas.h"

class QImage;
class QPaintDevice;
class QPainter;
class QRegion;

namespace nv {

struct TQtFont;

// The canvas keeps its own clip (device coordinates) on top of the clip it was created with, and converts
// every logical coordinate by the window origin itself, so the painter's transform stays as the caller set it.
// Axis-parallel lines, frames, edges and controls are filled as pixel rectangles, which gives the exact pixels
// that TCanvas describes on any device. Text sets the painter's font and pen when they differ from what it
// needs and leaves them so for the next text; the painter gets its own back when the canvas goes. Saving and
// restoring the painter around every text would set the font anew for each one, and each new font costs Qt
// a lookup of its font engine: a sheet in one font painted 5 to 10 % slower that way.
//
// The device kind decides about raster operations: widgets (dkScreen) and images or pixmaps (dkBitmap) invert
// with Qt's raster operations; printers, PDF writers and pictures (dkPrinter) skip every inverting operation,
// since Qt ignores raster operations there without saying so.
class TQtCanvas : public TCanvas {
  struct TImpl;
  std::unique_ptr<TImpl> F;

  // Draws a text that is one plain line (see DrawTextEx) without laying it out; false, with nothing drawn, when
  // it is wider than R under DT_END_ELLIPSIS and must be cut.
  bool DrawLine(const std::string& Text, const TRect& R, uint32_t Flags, const TQtFont& Font);

 public:
  // Over an active painter, the kind taken from its device, the base clip from the painter's clip (if any).
  explicit TQtCanvas(QPainter& Painter);
  TQtCanvas(QPainter& Painter, TDeviceKind Kind);
  // BaseClip (the paint event's region, in the painter's coordinates) is where ResetClip returns.
  TQtCanvas(QPainter& Painter, TDeviceKind Kind, const QRegion& BaseClip);
  // Over an image, with a painter of its own. The image is first given Dpi dots per inch, which the canvas
  // reports and scales fonts by: an image loaded from a file without a resolution says 72 dpi, and Qt would
  // lay out text for it at that resolution.
  explicit TQtCanvas(QImage& Image, int Dpi = 96);
  ~TQtCanvas() override;

  QPainter& GetPainter();
  static TDeviceKind KindOf(const QPaintDevice& Device);

  TDeviceKind GetDeviceKind() const override;
  int32_t GetDeviceCaps(TDeviceCap Cap) const override;
  void FillRect(const TRect& R) override;
  void FrameRect(const TRect& R) override;
  void DrawEdge(TRect& R, uint32_t Edge, uint32_t Flags) override;
  void DrawFrameControl(const TRect& R, uint32_t Type, uint32_t State) override;
  int32_t DrawTextEx(const std::string& Text, TRect& R, uint32_t Flags) override;
  void TextOut(int32_t X, int32_t Y, const std::string& Text) override;
  void LineTo(int32_t X, int32_t Y) override;
  void PolyPolyline(std::span<const TPoint> Points, std::span<const int32_t> Counts) override;
  void Polygon(std::span<const TPoint> Points) override;
  void PatBltHatch(const TRect& R) override;
  void InvertRect(const TRect& R) override;
  void InvertRgn(const TRegion& Region) override;
  void DrawFocusRect(const TRect& R) override;
  void ExcludeClipRect(const TRect& R) override;
  void IntersectClipRect(const TRect& R) override;
  void ResetClip() override;
  void Draw(int32_t X, int32_t Y, const TGraphic& Graphic) override;
  void StretchDraw(const TRect& R, const TGraphic& Graphic) override;
  int32_t TextWidth(const std::string& Text) override;
  int32_t TextHeight(const std::string& Text) override;
};

}  // namespace nv
