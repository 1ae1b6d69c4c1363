// Sections: step descriptions | recording canvas | recording printer
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Graphics.h"

namespace nv {

// Step descriptions

namespace {

struct TNamed {
  uint32_t Value;
  const char* Name;
};

// ColorName searches from the top, so of two names with one value the earlier is printed.
constexpr TNamed ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {static_cast<uint32_t>(clNone), "clNone"}, {static_cast<uint32_t>(clDefault), "clDefault"},
    {static_cast<uint32_t>(clScrollBar), "clScrollBar"}, {static_cast<uint32_t>(clBackground), "clBackground"},
    {static_cast<uint32_t>(clActiveCaption), "clActiveCaption"},
    {static_cast<uint32_t>(clInactiveCaption), "clInactiveCaption"}, {static_cast<uint32_t>(clMenu), "clMenu"},
    {static_cast<uint32_t>(clWindow), "clWindow"}, {static_cast<uint32_t>(clWindowFrame), "clWindowFrame"},
    {static_cast<uint32_t>(clMenuText), "clMenuText"}, {static_cast<uint32_t>(clWindowText), "clWindowText"},
    {static_cast<uint32_t>(clCaptionText), "clCaptionText"},
    {static_cast<uint32_t>(clActiveBorder), "clActiveBorder"},
    {static_cast<uint32_t>(clInactiveBorder), "clInactiveBorder"},
    {static_cast<uint32_t>(clAppWorkSpace), "clAppWorkSpace"}, {static_cast<uint32_t>(clHighlight), "clHighlight"},
    {static_cast<uint32_t>(clHighlightText), "clHighlightText"}, {static_cast<uint32_t>(clBtnFace), "clBtnFace"},
    {static_cast<uint32_t>(clBtnShadow), "clBtnShadow"}, {static_cast<uint32_t>(clGrayText), "clGrayText"},
    {static_cast<uint32_t>(clBtnText), "clBtnText"},
    {static_cast<uint32_t>(clInactiveCaptionText), "clInactiveCaptionText"},
    {static_cast<uint32_t>(clBtnHighlight), "clBtnHighlight"},
    {static_cast<uint32_t>(cl3DDkShadow), "cl3DDkShadow"}, {static_cast<uint32_t>(cl3DLight), "cl3DLight"},
    {static_cast<uint32_t>(clInfoText), "clInfoText"}, {static_cast<uint32_t>(clInfoBk), "clInfoBk"},
};

// DT_LEFT has no entry because it is 0: FlagNames would find a zero value in every flag word.
// TextFlags handles that case itself.
constexpr TNamed TextFlagNames[] = {
    {DT_CENTER, "DT_CENTER"},         {DT_RIGHT, "DT_RIGHT"},           {DT_VCENTER, "DT_VCENTER"},
    {DT_BOTTOM, "DT_BOTTOM"},         {DT_WORDBREAK, "DT_WORDBREAK"},   {DT_SINGLELINE, "DT_SINGLELINE"},
    {DT_EXPANDTABS, "DT_EXPANDTABS"}, {DT_NOCLIP, "DT_NOCLIP"},         {DT_CALCRECT, "DT_CALCRECT"},
    {DT_NOPREFIX, "DT_NOPREFIX"},     {DT_END_ELLIPSIS, "DT_END_ELLIPSIS"},
};
// These are combinations of the border flags below, so EdgeStr compares them as whole values and
// not bit by bit.
constexpr TNamed EdgeNames[] = {
    {EDGE_RAISED, "EDGE_RAISED"}, {EDGE_SUNKEN, "EDGE_SUNKEN"}, {EDGE_ETCHED, "EDGE_ETCHED"},
    {EDGE_BUMP, "EDGE_BUMP"},
};
constexpr TNamed BorderNames[] = {
    {BDR_RAISEDOUTER, "BDR_RAISEDOUTER"}, {BDR_SUNKENOUTER, "BDR_SUNKENOUTER"},
    {BDR_RAISEDINNER, "BDR_RAISEDINNER"}, {BDR_SUNKENINNER, "BDR_SUNKENINNER"},
};
constexpr TNamed SideNames[] = {
    {BF_LEFT, "BF_LEFT"}, {BF_TOP, "BF_TOP"}, {BF_RIGHT, "BF_RIGHT"}, {BF_BOTTOM, "BF_BOTTOM"},
    {BF_MIDDLE, "BF_MIDDLE"}, {BF_ADJUST, "BF_ADJUST"},
};
constexpr TNamed ControlLookNames[] = {
    {DFCS_INACTIVE, "DFCS_INACTIVE"}, {DFCS_PUSHED, "DFCS_PUSHED"}, {DFCS_CHECKED, "DFCS_CHECKED"},
    {DFCS_FLAT, "DFCS_FLAT"},
};

// Always eight digits: 255 gives "$000000FF", which fits the buffer with its terminator.
std::string Hex(uint32_t Value) {
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "$%08X", Value);
  return Buf;
}

// The names of the bits of Value, joined by "|"; bits without a name in hexadecimal.
template <size_t N>
std::string FlagNames(uint32_t Value, const TNamed (&Names)[N], std::string Joined = {}) {
  for (const TNamed& N2 : Names) {
    // A name counts only when all its bits are still set. Taking them out afterwards keeps a bit
    // from being named twice and leaves the unnamed ones for the end.
    if ((Value & N2.Value) != N2.Value) continue;
    Value &= ~N2.Value;
    // Joined may arrive with text from the caller, so the first name found here can need a
    // separator too.
    if (!Joined.empty()) Joined += '|';
    Joined += N2.Name;
  }
  if (Value) {
    if (!Joined.empty()) Joined += '|';
    Joined += Hex(Value);
  }
  return Joined;
}

std::string Str(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom);
}
std::string Str(TPoint P) { return std::to_string(P.X) + "," + std::to_string(P.Y); }

// A clear brush prints without its color, so two clear brushes of different colors read the same.
// Styles other than clear and hatch print as the bare color.
std::string Str(const TBrush& B) {
  switch (B.Style) {
    case bsClear: return "clear";
    case bsHatch: return "hatch " + ColorName(B.Color);
    default: return ColorName(B.Color);
  }
}

// Only the clear and dotted styles are marked; a pen of another style reads like a solid one.
std::string Str(const TPen& P) {
  if (P.Style == psClear) return "clear";
  return ColorName(P.Color) + " " + std::to_string(P.Width) + (P.Style == psDot ? " dot" : "");
}

std::string Str(const TFont& F) {
  std::string S = F.GetName() + " " + std::to_string(F.GetHeight()) + " " + ColorName(F.GetColor());
  const TFontStyles Style = F.GetStyle();
  if (Style.Contains(fsBold)) S += " bold";
  if (Style.Contains(fsItalic)) S += " italic";
  if (Style.Contains(fsUnderline)) S += " underline";
  if (Style.Contains(fsStrikeOut)) S += " strikeout";
  if (F.GetPitch() == fpFixed) S += " fixed";
  return S;
}

// The brush is part of the text only in opaque mode, so transparent text steps that differ just in
// their brush give equal lines.
std::string BkStr(const TCanvasStep& S) {
  return S.BkMode == bmTransparent ? "transparent" : "opaque " + Str(S.Brush);
}

// Escapes line breaks, tabs, quotes and backslashes, so that a step stays on one line and the end
// of its text is clear. Other bytes, UTF-8 sequences included, pass unchanged.
std::string Quote(const std::string& Text) {
  std::string Q = "\"";
  for (char C : Text) {
    switch (C) {
      case '\r': Q += "\\r"; break;
      case '\n': Q += "\\n"; break;
      case '\t': Q += "\\t"; break;
      case '"': Q += "\\\""; break;
      case '\\': Q += "\\\\"; break;
      default: Q += C;
    }
  }
  return Q + "\"";
}

std::string PointList(const std::vector<TPoint>& Pts, size_t From, size_t Count) {
  std::string S;
  // The second test stops at the last point when the count asks for more than Pts holds.
  for (size_t i = From; i < From + Count && i < Pts.size(); ++i) {
    if (i > From) S += ' ';
    S += Str(Pts[i]);
  }
  return S;
}

std::string TextFlags(uint32_t Flags) { return Flags ? FlagNames(Flags, TextFlagNames) : "DT_LEFT"; }

// Tries the named combinations first, then spells out the single borders; 0 prints as "0".
std::string EdgeStr(uint32_t Edge) {
  for (const TNamed& N : EdgeNames)
    if (Edge == N.Value) return N.Name;
  return Edge ? FlagNames(Edge, BorderNames) : "0";
}

// All four sides together shorten to BF_RECT, which becomes the start of the list: with BF_ADJUST
// added the result is "BF_RECT|BF_ADJUST". Two or three sides are named one by one, and no flags
// at all give "0".
std::string SidesStr(uint32_t Flags) {
  std::string S = (Flags & BF_RECT) == BF_RECT ? "BF_RECT" : "";
  uint32_t Rest = (Flags & BF_RECT) == BF_RECT ? Flags & ~BF_RECT : Flags;
  S = FlagNames(Rest, SideNames, S);
  return S.empty() ? "0" : S;
}

std::string ControlStr(uint32_t Type, uint32_t State) {
  std::string S;
  // The low byte selects the kind of control and is compared as a number; the bits above it are
  // independent look flags, named at the end.
  const uint32_t Kind = State & 0xFF;
  if (Type == DFC_BUTTON) {
    S = "DFC_BUTTON ";
    S += Kind == DFCS_BUTTONCHECK ? "DFCS_BUTTONCHECK" : Kind == DFCS_BUTTONPUSH ? "DFCS_BUTTONPUSH" : Hex(Kind);
  } else if (Type == DFC_SCROLL) {
    // Indexed by the kind itself, so the order must follow the values of the DFCS_SCROLL constants
    // from up to right.
    static constexpr const char* Scrolls[] = {"DFCS_SCROLLUP", "DFCS_SCROLLDOWN", "DFCS_SCROLLLEFT",
                                              "DFCS_SCROLLRIGHT"};
    S = "DFC_SCROLL ";
    S += Kind <= DFCS_SCROLLRIGHT ? Scrolls[Kind] : Kind == DFCS_SCROLLCOMBOBOX ? "DFCS_SCROLLCOMBOBOX" : Hex(Kind);
  } else {
    S = std::to_string(Type) + " " + Hex(Kind);
  }
  // S goes in as the start of the list, so a pushed button reads "DFC_BUTTON
  // DFCS_BUTTONPUSH|DFCS_PUSHED".
  return FlagNames(State & ~0xFFu, ControlLookNames, S);
}

}  // namespace

// Only an exact match gets a name; a color not in the table prints in hexadecimal.
std::string ColorName(TColor Color) {
  for (const TNamed& N : ColorNames)
    if (static_cast<uint32_t>(Color) == N.Value) return N.Name;
  return Hex(static_cast<uint32_t>(Color));
}

// Separates steps that only change canvas state from those that put something on the page. An
// operation not listed counts as drawing, so a new state operation must be added to the first
// group.
bool TCanvasStep::Draws() const {
  switch (Op) {
    case coBrush: case coPen: case coFont: case coBkMode: case coBrushOrg: case coWindowOrg: case coMoveTo:
    case coExcludeClipRect: case coIntersectClipRect: case coResetClip:
      return false;
    case coDrawText:
      // With DT_CALCRECT the text is only measured.
      return !(Flags & DT_CALCRECT);
    default:
      return true;
  }
}

// Uses only what the step itself stores, so the text does not change when the canvas later gets
// other tools. The at() calls throw for a step that was built without its points.
std::string TCanvasStep::ToString() const {
  const std::string PenText = Str(Pen);
  switch (Op) {
    case coBrush: return "Brush(" + Str(Brush) + ")";
    case coPen: return "Pen(" + PenText + ")";
    case coFont: return "Font(" + Str(Font) + ")";
    case coBkMode: return std::string("BkMode(") + (BkMode == bmTransparent ? "transparent" : "opaque") + ")";
    case coBrushOrg: return "SetBrushOrg(" + Str(Points.at(0)) + ")";
    case coWindowOrg: return "SetWindowOrg(" + Str(Points.at(0)) + ")";
    case coMoveTo: return "MoveTo(" + Str(Points.at(0)) + ")";
    case coFillRect: return "FillRect(" + Str(Rect) + " " + Str(Brush) + ")";
    case coFrameRect: return "FrameRect(" + Str(Rect) + " " + Str(Brush) + ")";
    case coDrawEdge: return "DrawEdge(" + Str(Rect) + " " + EdgeStr(Flags) + " " + SidesStr(Flags2) + ")";
    case coDrawFrameControl: return "DrawFrameControl(" + Str(Rect) + " " + ControlStr(Flags, Flags2) + ")";
    case coDrawText: {
      std::string S = "DrawText(" + Quote(Text) + " " + Str(Rect) + " " + TextFlags(Flags);
      // Rect is the rectangle passed in, Result the one handed back to the caller.
      if (Flags & DT_CALCRECT) S += " -> " + Str(Result);
      return S + " " + Str(Font) + " " + BkStr(*this) + ")";
    }
    case coTextOut:
      return "TextOut(" + Str(Points.at(0)) + " " + Quote(Text) + " " + Str(Font) + " " + BkStr(*this) + ")";
    // Point 0 is the pen position the line starts from; only the end is printed.
    case coLineTo: return "LineTo(" + Str(Points.at(1)) + " " + PenText + ")";
    case coPolyPolyline: {
      std::string S = "PolyPolyline(";
      size_t From = 0;
      // Points holds the lines one after another and Counts cuts them apart: counts 2 and 3 take
      // points 0 to 1, then 2 to 4.
      for (size_t i = 0; i < Counts.size(); ++i) {
        if (i) S += "; ";
        S += PointList(Points, From, static_cast<size_t>(Counts[i]));
        From += static_cast<size_t>(Counts[i]);
      }
      return S + " " + PenText + ")";
    }
    case coPolygon: return "Polygon(" + PointList(Points, 0, Points.size()) + " " + PenText + " " + Str(Brush) + ")";
    case coPatBltHatch: return "PatBltHatch(" + Str(Rect) + " org " + Str(BrushOrg) + ")";
    case coInvertRect: return "InvertRect(" + Str(Rect) + ")";
    case coInvertRgn: {
      std::string S = "InvertRgn(";
      for (size_t i = 0; i < Rects.size(); ++i) S += (i ? "; " : "") + Str(Rects[i]);
      return S + ")";
    }
    case coDrawFocusRect: return "DrawFocusRect(" + Str(Rect) + ")";
    case coExcludeClipRect: return "ExcludeClipRect(" + Str(Rect) + ")";
    case coIntersectClipRect: return "IntersectClipRect(" + Str(Rect) + ")";
    case coResetClip: return "ResetClip()";
    case coDraw:
      return "Draw(" + Str(Points.at(0)) + " " + GraphicClass + " " + std::to_string(GraphicWidth) + "x" +
             std::to_string(GraphicHeight) + ")";
    case coStretchDraw:
      return "StretchDraw(" + Str(Rect) + " " + GraphicClass + " " + std::to_string(GraphicWidth) + "x" +
             std::to_string(GraphicHeight) + ")";
  }
  // Reached only when Op holds none of the values above.
  return "?";
}

// Recording canvas

TRecordingCanvas::TRecordingCanvas(int32_t Width, int32_t Height, TDeviceKind Kind, int32_t DpiX, int32_t DpiY)
    : FKind(Kind), FWidth(Width), FHeight(Height), FDpiX(DpiX), FDpiY(DpiY) {
  // The font is changed in place, not through a setter here, so its change handler records the
  // step. The handler keeps this pointer, so the canvas must stay at its address.
  FFont.SetOnChange([this] { Add(coFont); });
}

// Each step gets a copy of the tools and origins in force, and the caller then fills in what is
// special to its operation. Use the returned reference before the next Add, which may move the
// steps.
TCanvasStep& TRecordingCanvas::Add(TCanvasOp Op) {
  static TCanvasStep Discarded;
  if (!FRecording) {
    // With recording off, callers still need a step to write to; this one is emptied on each call
    // and never joins the list.
    Discarded = TCanvasStep{};
    return Discarded;
  }
  TCanvasStep& S = FSteps.emplace_back();
  S.Op = Op;
  S.Brush = FBrush;
  S.Pen = FPen;
  S.Font = FFont;
  S.BkMode = FBkMode;
  S.BrushOrg = FBrushOrg;
  S.WindowOrg = FWindowOrg;
  return S;
}

// Fixed sizes make text measures independent of the font; a value of 0 or less goes back to the
// size derived from the font.
void TRecordingCanvas::SetTextMetrics(int32_t CharWidth, int32_t LineHeight) {
  FCharWidth = CharWidth;
  FLineHeight = LineHeight;
}

namespace {
int32_t PixelHeight(const TFont& Font, int32_t Dpi) {
  // Scales a height given at 96 dpi and rounds to the nearest pixel: height -11 at 600 dpi gives
  // (6600 + 48) / 96 = 69. The sign is dropped, and the 64-bit product cannot overflow.
  return static_cast<int32_t>((static_cast<int64_t>(std::abs(Font.GetHeight())) * Dpi + 48) / 96);
}
}  // namespace

int32_t TRecordingCanvas::CharWidth() const {
  // Half the pixel height, rounded up: 11 gives 6. The minimum of 1 keeps a font of height 0 from
  // making text without width.
  return FCharWidth > 0 ? FCharWidth : std::max(1, (PixelHeight(FFont, FDpiY) + 1) / 2);
}

int32_t TRecordingCanvas::LineHeight() const {
  return FLineHeight > 0 ? FLineHeight : PixelHeight(FFont, FDpiY) + 2;
}

// The function holds the width by value, so a later font change does not affect a measure already
// taken.
TTextMeasure TRecordingCanvas::Measure() {
  const int32_t W = CharWidth();
  return {[W](std::string_view S) {
            int32_t Chars = 0;
            // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so a
            // two-byte letter is one character wide.
            for (char C : S)
              if ((static_cast<unsigned char>(C) & 0xC0) != 0x80) ++Chars;
            return Chars * W;
          },
          LineHeight(), 8 * W};
}

std::vector<std::string> TRecordingCanvas::Log() const {
  std::vector<std::string> Lines;
  for (const TCanvasStep& S : FSteps) Lines.push_back(S.ToString());
  return Lines;
}

// Tools still show in the lines of the steps that use them, but clip and window origin do not:
// drawings that differ only in those give the same lines.
std::vector<std::string> TRecordingCanvas::Drawing() const {
  std::vector<std::string> Lines;
  for (const TCanvasStep& S : FSteps)
    if (S.Draws()) Lines.push_back(S.ToString());
  return Lines;
}

// The pointers lead into the step list, so use them before more is recorded or the list is
// cleared.
std::vector<const TCanvasStep*> TRecordingCanvas::Find(TCanvasOp Op) const {
  std::vector<const TCanvasStep*> Found;
  for (const TCanvasStep& S : FSteps)
    if (S.Op == Op) Found.push_back(&S);
  return Found;
}

int32_t TRecordingCanvas::GetDeviceCaps(TDeviceCap Cap) const {
  switch (Cap) {
    case LOGPIXELSX: return FDpiX;
    case LOGPIXELSY: return FDpiY;
    case HORZRES: return FWidth;
    case VERTRES: return FHeight;
  }
  return 0;
}

void TRecordingCanvas::SetBrush(const TBrush& Value) {
  // The base class goes first so that the copy Add takes already holds the new brush; the other
  // setters keep the same order.
  TCanvas::SetBrush(Value);
  Add(coBrush);
}

void TRecordingCanvas::SetPen(const TPen& Value) {
  TCanvas::SetPen(Value);
  Add(coPen);
}

void TRecordingCanvas::SetBkMode(TBkMode Value) {
  TCanvas::SetBkMode(Value);
  Add(coBkMode);
}

TPoint TRecordingCanvas::SetBrushOrg(int32_t X, int32_t Y) {
  TPoint Old = TCanvas::SetBrushOrg(X, Y);
  Add(coBrushOrg).Points = {{X, Y}};
  return Old;
}

TPoint TRecordingCanvas::SetWindowOrg(int32_t X, int32_t Y) {
  TPoint Old = TCanvas::SetWindowOrg(X, Y);
  Add(coWindowOrg).Points = {{X, Y}};
  return Old;
}

void TRecordingCanvas::MoveTo(int32_t X, int32_t Y) {
  TCanvas::MoveTo(X, Y);
  Add(coMoveTo).Points = {{X, Y}};
}

void TRecordingCanvas::FillRect(const TRect& R) { Add(coFillRect).Rect = R; }
void TRecordingCanvas::FrameRect(const TRect& R) { Add(coFrameRect).Rect = R; }

void TRecordingCanvas::DrawEdge(TRect& R, uint32_t Edge, uint32_t Flags) {
  TCanvasStep& S = Add(coDrawEdge);
  // Records the rectangle as passed in, before the adjustment below can change it.
  S.Rect = R;
  S.Flags = Edge;
  S.Flags2 = Flags;
  // Called only for its effect on R. It does not depend on recording, so callers go on with the
  // same rectangle either way.
  if (Flags & BF_ADJUST) EdgeRects(R, Edge, Flags);
}

void TRecordingCanvas::DrawFrameControl(const TRect& R, uint32_t Type, uint32_t State) {
  TCanvasStep& S = Add(coDrawFrameControl);
  S.Rect = R;
  S.Flags = Type;
  S.Flags2 = State;
}

int32_t TRecordingCanvas::DrawTextEx(const std::string& Text, TRect& R, uint32_t Flags) {
  // The layout is computed even when recording is off, because the returned height and the
  // measured rectangle come from it.
  TTextLayout Layout = LayoutText(Text, R, Flags, Measure());
  TCanvasStep& S = Add(coDrawText);
  S.Rect = R;
  S.Text = Text;
  S.Flags = Flags;
  // Measuring keeps the top-left corner and moves the other two sides: a layout of 30 x 13 at (10,
  // 20) gives 10,20,40,33.
  if (Flags & DT_CALCRECT) {
    R.Right = R.Left + Layout.Width;
    R.Bottom = R.Top + Layout.Height;
    S.Result = R;
  }
  // Taken before the layout is moved into the step.
  const int32_t Height = Layout.Height;
  S.Layout = std::move(Layout);
  return Height;
}

void TRecordingCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
  TCanvasStep& S = Add(coTextOut);
  S.Points = {{X, Y}};
  S.Text = Text;
  // The rectangle is only a starting point without size, hence DT_NOCLIP; DT_NOPREFIX keeps an
  // ampersand as a plain character.
  S.Layout = LayoutText(Text, {X, Y, X, Y}, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP, Measure());
}

void TRecordingCanvas::LineTo(int32_t X, int32_t Y) {
  // The start must be read before FPenPos moves on to the end, where the next line begins.
  Add(coLineTo).Points = {FPenPos, {X, Y}};
  FPenPos = {X, Y};
}

void TRecordingCanvas::PolyPolyline(std::span<const TPoint> Points, std::span<const int32_t> Counts) {
  TCanvasStep& S = Add(coPolyPolyline);
  // Both spans are copied, so the caller's arrays may go away after the call.
  S.Points.assign(Points.begin(), Points.end());
  S.Counts.assign(Counts.begin(), Counts.end());
}

void TRecordingCanvas::Polygon(std::span<const TPoint> Points) {
  Add(coPolygon).Points.assign(Points.begin(), Points.end());
}

void TRecordingCanvas::PatBltHatch(const TRect& R) { Add(coPatBltHatch).Rect = R; }
void TRecordingCanvas::InvertRect(const TRect& R) { Add(coInvertRect).Rect = R; }
void TRecordingCanvas::InvertRgn(const TRegion& Region) { Add(coInvertRgn).Rects = Region.Rects(); }
void TRecordingCanvas::DrawFocusRect(const TRect& R) { Add(coDrawFocusRect).Rect = R; }
// Clip calls are only noted as steps: later drawing outside the clip is recorded all the same.
void TRecordingCanvas::ExcludeClipRect(const TRect& R) { Add(coExcludeClipRect).Rect = R; }
void TRecordingCanvas::IntersectClipRect(const TRect& R) { Add(coIntersectClipRect).Rect = R; }
void TRecordingCanvas::ResetClip() { Add(coResetClip); }

void TRecordingCanvas::Draw(int32_t X, int32_t Y, const TGraphic& Graphic) {
  TCanvasStep& S = Add(coDraw);
  S.Points = {{X, Y}};
  // The area the graphic covers at its own size, kept for callers that inspect the step; ToString
  // prints the position and size instead.
  S.Rect = Bounds(X, Y, Graphic.GetWidth(), Graphic.GetHeight());
  S.GraphicClass = Graphic.ClassName();
  S.GraphicWidth = Graphic.GetWidth();
  S.GraphicHeight = Graphic.GetHeight();
}

void TRecordingCanvas::StretchDraw(const TRect& R, const TGraphic& Graphic) {
  TCanvasStep& S = Add(coStretchDraw);
  S.Rect = R;
  // Only class and size are kept, not the bytes, so the graphic need not outlive the call, and two
  // different pictures of equal class and size read the same.
  S.GraphicClass = Graphic.ClassName();
  S.GraphicWidth = Graphic.GetWidth();
  S.GraphicHeight = Graphic.GetHeight();
}

// Measures the text as one run, so a line break counts as a character and does not start a new
// line.
int32_t TRecordingCanvas::TextWidth(const std::string& Text) { return Measure().Width(Text); }
// One line's height whatever the text, even when it is empty or has line breaks.
int32_t TRecordingCanvas::TextHeight(const std::string& Text) { return LineHeight(); }

// Recording printer

TRecordingPrinter::TRecordingPrinter(int32_t DpiX, int32_t DpiY, int32_t PageWidth, int32_t PageHeight)
    : FDpiX(DpiX), FDpiY(DpiY), FPageWidth(PageWidth), FPageHeight(PageHeight) {}

void TRecordingPrinter::AddPage() {
  // Each page is allocated on its own, so a canvas handed out earlier keeps its address as pages
  // are added.
  auto Page = std::make_unique<TRecordingCanvas>(FPageWidth, FPageHeight, dkPrinter, FDpiX, FDpiY);
  if (!FPages.empty()) {
    // The new page takes over the tools of the last one; Clear then removes the steps this copying
    // recorded, so the page's log starts empty.
    Page->CopyTools(*FPages.back());
    Page->Clear();
  }
  FPages.push_back(std::move(Page));
}

void TRecordingPrinter::DoBeginDoc() {
  // Destroys the earlier job's pages, so references to their canvases end here. With the list
  // empty, AddPage copies no tools and the first page starts with the defaults.
  FPages.clear();
  // A copy, so setting the title for the next job does not rename this one.
  FJobTitle = GetTitle();
  ++FJobCount;
  AddPage();
}

void TRecordingPrinter::DoNewPage() { AddPage(); }

}  // namespace nv
