// The drawing interface that sections, cells, panes and printing paint through. Its operations and flags carry
// the names of the desktop platform's device-context calls, so that painting code reads like the platform's
// own; their pixel effects are fixed here and shared by every implementation (the Qt canvas over QPainter,
// the recording canvas of the tests, the canvas of the printer that prints nothing).
//
// Sections: flags | brush, pen, modes | regions | text layout | edge and frame-control geometry | TCanvas
//
// Coordinates are device pixels. SetWindowOrg makes a logical point (X, Y) the device's (0, 0); every
// operation takes logical coordinates, the clip rectangles included.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Font.h"
#include "platform/Types.h"

namespace nv {

class TGraphic;

// DrawEdge: the two rings of a 3-D edge and the sides to draw.
constexpr uint32_t BDR_RAISEDOUTER = 0x0001;
constexpr uint32_t BDR_SUNKENOUTER = 0x0002;
constexpr uint32_t BDR_RAISEDINNER = 0x0004;
constexpr uint32_t BDR_SUNKENINNER = 0x0008;
constexpr uint32_t BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr uint32_t BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr uint32_t EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr uint32_t EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr uint32_t BF_LEFT = 0x0001;
constexpr uint32_t BF_TOP = 0x0002;
constexpr uint32_t BF_RIGHT = 0x0004;
constexpr uint32_t BF_BOTTOM = 0x0008;
constexpr uint32_t BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr uint32_t BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr uint32_t BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr uint32_t BF_MIDDLE = 0x0800;  // also fills the interior with clBtnFace
constexpr uint32_t BF_ADJUST = 0x2000;  // the rectangle comes back without the drawn rings

// DrawFrameControl: the control class, then in the state the kind (low byte) and the look.
constexpr uint32_t DFC_SCROLL = 3;
constexpr uint32_t DFC_BUTTON = 4;
constexpr uint32_t DFCS_BUTTONCHECK = 0x0000;
constexpr uint32_t DFCS_BUTTONPUSH = 0x0010;
constexpr uint32_t DFCS_SCROLLUP = 0x0000;
constexpr uint32_t DFCS_SCROLLDOWN = 0x0001;
constexpr uint32_t DFCS_SCROLLLEFT = 0x0002;
constexpr uint32_t DFCS_SCROLLRIGHT = 0x0003;
constexpr uint32_t DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr uint32_t DFCS_INACTIVE = 0x0100;
constexpr uint32_t DFCS_PUSHED = 0x0200;
constexpr uint32_t DFCS_CHECKED = 0x0400;
constexpr uint32_t DFCS_FLAT = 0x4000;

// DrawTextEx.
constexpr uint32_t DT_TOP = 0x0000;
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
constexpr uint32_t DT_VCENTER = 0x0004;
constexpr uint32_t DT_BOTTOM = 0x0008;
constexpr uint32_t DT_WORDBREAK = 0x0010;
constexpr uint32_t DT_SINGLELINE = 0x0020;
constexpr uint32_t DT_EXPANDTABS = 0x0040;
constexpr uint32_t DT_NOCLIP = 0x0100;
constexpr uint32_t DT_CALCRECT = 0x0400;
constexpr uint32_t DT_NOPREFIX = 0x0800;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;

// Solid fills with the color; clear fills nothing; hatch paints the dots of the hatch pattern (see
// HatchPixel) in the color and leaves the pixels between them as they are.
enum TBrushStyle { bsSolid, bsClear, bsHatch };
struct TBrush {
  TBrushStyle Style = bsSolid;
  TColor Color = clWhite;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

// Width 0 and 1 both draw one pixel. A dotted pen sets every other pixel, starting with the first point.
enum TPenStyle { psSolid, psDot, psClear };
struct TPen {
  TPenStyle Style = psSolid;
  TColor Color = clBlack;
  int32_t Width = 1;
  friend bool operator==(const TPen&, const TPen&) = default;
};

// Transparent text leaves the background alone; opaque text first fills each line's box with the brush color.
enum TBkMode { bmTransparent, bmOpaque };

// Screens and bitmaps have raster operations (inversion, XOR); a printer has none, and every inverting
// operation is skipped on it: printing never inverts.
enum TDeviceKind { dkScreen, dkBitmap, dkPrinter };
// LOGPIXELSX/Y: pixels per inch; HORZRES/VERTRES: the drawable width and height in pixels.
enum TDeviceCap { LOGPIXELSX, LOGPIXELSY, HORZRES, VERTRES };

// The 8 x 8 hatch pattern: a dot every fourth pixel in every fourth row, at (0, 0), (4, 0), (0, 4), (4, 4) of
// each tile. X and Y are relative to the brush origin.
constexpr bool HatchPixel(int32_t X, int32_t Y) { return (X & 3) == 0 && (Y & 3) == 0; }

// A set of pixels kept as disjoint, non-empty rectangles (the selection shapes of the panes). Combining works
// rectangle by rectangle, which suits the handful of rectangles a selection has.
class TRegion {
  std::vector<TRect> FRects;

 public:
  TRegion() = default;
  explicit TRegion(const TRect& R);
  bool Empty() const { return FRects.empty(); }
  const std::vector<TRect>& Rects() const { return FRects; }
  TRect Bounds() const;
  bool Contains(TPoint P) const;
  int64_t Area() const;
  void Offset(int32_t DX, int32_t DY);
  TRegion operator|(const TRegion& O) const;  // union
  TRegion operator&(const TRegion& O) const;  // intersection
  TRegion operator-(const TRegion& O) const;  // difference
  TRegion operator^(const TRegion& O) const;  // pixels in exactly one of the two
  // The same pixels, however they are cut into rectangles.
  bool operator==(const TRegion& O) const;
};

// Text layout shared by all canvases, so that measuring (DT_CALCRECT) and drawing agree on every device.
struct TTextRun {
  std::string Text;  // without tabs when they are expanded
  int32_t X = 0;     // left edge
  int32_t Y = 0;     // top of the line
  int32_t Width = 0;
};
struct TTextLayout {
  std::vector<TTextRun> Runs;
  std::vector<TRect> LineRects;  // the box of each line's text, for opaque backgrounds
  int32_t Width = 0;             // the widest line
  int32_t Height = 0;            // lines times the line height
};
struct TTextMeasure {
  std::function<int32_t(std::string_view)> Width;  // advance of a piece of one line without tabs
  int32_t LineHeight = 0;
  int32_t TabWidth = 0;  // distance of the tab stops
};
// Lays Text out in R with the DT_ flags:
// - Line breaks (CR LF, CR, LF) start new lines, except with DT_SINGLELINE, which drops them.
// - DT_WORDBREAK breaks lines between words so that they fit R's width; the spaces at a break are dropped,
//   and a word wider than R on its own is broken between characters.
// - DT_END_ELLIPSIS cuts every line wider than R and ends it with "...".
// - DT_EXPANDTABS puts a tab at the next multiple of TabWidth from the line's start; without it a tab is text.
// - Without DT_NOPREFIX an "&" is dropped ("&&" leaves one "&"); the mnemonic is not underlined.
// - DT_CENTER/DT_RIGHT place each line in R's width; DT_VCENTER/DT_BOTTOM place the whole block in R's height,
//   for any number of lines. Centering truncates toward zero: (Left + Right - width) / 2.
// An empty text is one empty line.
TTextLayout LayoutText(std::string_view Text, const TRect& R, uint32_t Flags, const TTextMeasure& Measure);

// One solid rectangle of a drawn edge or control, with the color it takes (system colors are resolved when
// the rectangle is filled).
struct TColorRect {
  TRect Rect;
  TColor Color = clBlack;
  friend bool operator==(const TColorRect&, const TColorRect&) = default;
};
// The rectangles of DrawEdge(R, Edge, Flags), in painting order. Each ring is one pixel wide: its top and left
// sides take the light color and stop one pixel before the far corner, its bottom and right sides take the dark
// color and run the whole length. The inner ring lies inside the outer one on the sides drawn. Colors:
// raised outer cl3DLight / cl3DDkShadow, raised inner clBtnHighlight / clBtnShadow, sunken outer
// clBtnShadow / clBtnHighlight, sunken inner cl3DDkShadow / cl3DLight. With BF_ADJUST, R loses the rings.
// Thickness makes each ring that many pixels wide (a printer draws a screen pixel's worth of device pixels).
std::vector<TColorRect> EdgeRects(TRect& R, uint32_t Edge, uint32_t Flags, int32_t Thickness = 1);
// The rectangles of DrawFrameControl(R, Type, State), in painting order:
// - DFC_BUTTON + DFCS_BUTTONCHECK: a check box over the whole of R: a one-pixel CheckBoxFrameColor frame (DFCS_FLAT)
//   or a sunken edge, a clWindow interior (clBtnFace when DFCS_PUSHED or DFCS_INACTIVE) and, with
//   DFCS_CHECKED, the check mark in clWindowText (clGrayText when inactive), 7/11 of the interior's size.
// - DFC_BUTTON + DFCS_BUTTONPUSH: a clBtnFace face inside a raised edge (sunken when pushed; a one-pixel
//   clBtnShadow frame when flat).
// - DFC_SCROLL: a push button with an arrow (up, down, left, right; the combo-box arrow points down), in
//   clBtnText (clGrayText when inactive), moved by one pixel to the bottom right when pushed.
// Anything else draws nothing. Thickness widens every frame and ring as for EdgeRects.
std::vector<TColorRect> FrameControlRects(const TRect& R, uint32_t Type, uint32_t State, int32_t Thickness = 1);
// The frame of a flat check box, seen on light and dark palettes alike (resolved through ColorToRGB).
TColor CheckBoxFrameColor();
// Where the check mark of a check box with the interior Inner lies: a centred square of 7/11 of its side.
TRect CheckMarkSquare(const TRect& Inner);

// A canvas: drawing tools (brush, pen, font, background mode, brush origin, pen position, window origin) that
// the drawing operations use, and those operations. The tools are kept here; an implementation reads them when
// it draws.
class TCanvas {
 protected:
  TBrush FBrush;
  TPen FPen;
  TFont FFont;
  TBkMode FBkMode = bmOpaque;
  TPoint FBrushOrg;  // logical point where a hatch tile starts
  TPoint FPenPos;
  TPoint FWindowOrg;

 public:
  TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  virtual ~TCanvas() = default;

  virtual TDeviceKind GetDeviceKind() const = 0;
  bool IsPrinter() const { return GetDeviceKind() == dkPrinter; }
  bool HasRasterOps() const { return GetDeviceKind() != dkPrinter; }
  virtual int32_t GetDeviceCaps(TDeviceCap Cap) const = 0;

  const TBrush& GetBrush() const { return FBrush; }
  virtual void SetBrush(const TBrush& Value) { FBrush = Value; }
  void SetBrushColor(TColor Color) { SetBrush({bsSolid, Color}); }
  void SetBrushStyle(TBrushStyle Style) { SetBrush({Style, FBrush.Color}); }
  const TPen& GetPen() const { return FPen; }
  virtual void SetPen(const TPen& Value) { FPen = Value; }
  void SetPenColor(TColor Color) { SetPen({FPen.Style, Color, FPen.Width}); }
  void SetPenWidth(int32_t Width) { SetPen({FPen.Style, FPen.Color, Width}); }
  void SetPenStyle(TPenStyle Style) { SetPen({Style, FPen.Color, FPen.Width}); }
  // The canvas's own font: changes through this reference take effect at the next text operation. Its OnChange
  // belongs to the canvas.
  TFont& GetFont() { return FFont; }
  const TFont& GetFont() const { return FFont; }
  void SetFont(const TFont& Value) { FFont = Value; }
  TBkMode GetBkMode() const { return FBkMode; }
  virtual void SetBkMode(TBkMode Value) { FBkMode = Value; }
  TPoint GetBrushOrg() const { return FBrushOrg; }
  // Returns the previous origin.
  virtual TPoint SetBrushOrg(int32_t X, int32_t Y);
  TPoint GetWindowOrg() const { return FWindowOrg; }
  // Makes the logical point (X, Y) the device's top-left pixel; returns the previous origin.
  virtual TPoint SetWindowOrg(int32_t X, int32_t Y);
  TPoint GetPenPos() const { return FPenPos; }
  virtual void MoveTo(int32_t X, int32_t Y) { FPenPos = {X, Y}; }
  // Copies brush, pen, font and background mode from another canvas (a printer's next page).
  void CopyTools(const TCanvas& Source);

  // Fills R with the brush.
  virtual void FillRect(const TRect& R) = 0;
  // A one-pixel frame just inside R in the brush color.
  virtual void FrameRect(const TRect& R) = 0;
  virtual void DrawEdge(TRect& R, uint32_t Edge, uint32_t Flags) = 0;
  virtual void DrawFrameControl(const TRect& R, uint32_t Type, uint32_t State) = 0;
  // Draws Text laid out by LayoutText in the font's color, clipped to R unless DT_NOCLIP. With DT_CALCRECT
  // nothing is drawn and R's Right and Bottom become Left + the widest line and Top + the height. Returns the
  // height of the text.
  virtual int32_t DrawTextEx(const std::string& Text, TRect& R, uint32_t Flags) = 0;
  // One line of text with its top-left corner at (X, Y).
  virtual void TextOut(int32_t X, int32_t Y, const std::string& Text) = 0;
  // Lines with the pen leave out their end point: a line from (x, y1) to (x, y0) sets the pixels y1 down to
  // y0 + 1. A pen of width w covers w pixels across the line, from w / 2 before it. LineTo draws from the pen
  // position and moves it.
  virtual void LineTo(int32_t X, int32_t Y) = 0;
  // Counts[i] points of Points form the i-th open polyline; the last point of each is left out.
  virtual void PolyPolyline(std::span<const TPoint> Points, std::span<const int32_t> Counts) = 0;
  // Fills the polygon with the brush and outlines it with the pen, every corner included.
  virtual void Polygon(std::span<const TPoint> Points) = 0;
  // Inverts the hatch dots within R, the pattern aligned to the brush origin (a pattern-invert with the hatch
  // brush).
  virtual void PatBltHatch(const TRect& R) = 0;
  virtual void InvertRect(const TRect& R) = 0;
  virtual void InvertRgn(const TRegion& Region) = 0;
  // Inverts every other pixel of the one-pixel outline just inside R, starting with its top-left pixel;
  // drawing the same rectangle twice restores the pixels.
  virtual void DrawFocusRect(const TRect& R) = 0;
  // The clip starts as what the canvas was created with (a paint event's region, or the whole device);
  // ResetClip returns to it.
  virtual void ExcludeClipRect(const TRect& R) = 0;
  virtual void IntersectClipRect(const TRect& R) = 0;
  virtual void ResetClip() = 0;
  // The graphic at its own size with its top-left corner at (X, Y).
  virtual void Draw(int32_t X, int32_t Y, const TGraphic& Graphic) = 0;
  // The graphic scaled to fill R.
  virtual void StretchDraw(const TRect& R, const TGraphic& Graphic) = 0;
  virtual int32_t TextWidth(const std::string& Text) = 0;
  // The height of a line of the font.
  virtual int32_t TextHeight(const std::string& Text) = 0;
  TPoint TextExtent(const std::string& Text) { return {TextWidth(Text), TextHeight(Text)}; }
};

}  // namespace nv
