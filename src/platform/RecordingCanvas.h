// A canvas that draws nothing and records every call as a step, with fixed text metrics, so that painting
// logic (cells, panes, pages) is tested without a display; and a printer that keeps one such canvas per page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Printer.h"

namespace nv {

enum TCanvasOp {
  coBrush,
  coPen,
  coFont,
  coBkMode,
  coBrushOrg,
  coWindowOrg,
  coMoveTo,
  coFillRect,
  coFrameRect,
  coDrawEdge,
  coDrawFrameControl,
  coDrawText,
  coTextOut,
  coLineTo,
  coPolyPolyline,
  coPolygon,
  coPatBltHatch,
  coInvertRect,
  coInvertRgn,
  coDrawFocusRect,
  coExcludeClipRect,
  coIntersectClipRect,
  coResetClip,
  coDraw,
  coStretchDraw,
};

// One call with its arguments and the tools in effect. ToString() gives a readable line, for example
//   FillRect(0,0,10,10 clRed)
//   DrawEdge(0,0,10,10 EDGE_RAISED BF_RECT)
//   DrawText("abc" 0,0,50,13 DT_CENTER|DT_NOCLIP Arial -11 clWindowText transparent)
//   DrawText("abc" 0,0,50,13 DT_CALCRECT -> 0,0,18,13 Arial -11 clWindowText opaque clWhite)
//   PolyPolyline(0,0 0,10; 5,0 5,10 clBlack 1)
//   Polygon(1,0 3,0 3,3 clRed 1 clRed)
//   PatBltHatch(0,0,9,9 org 0,0)
//   StretchDraw(0,0,32,32 TPngImage 16x16)
// Colors are named (clRed, clBtnFace, clNone) or written as $00BBGGRR.
struct TCanvasStep {
  TCanvasOp Op = coFillRect;
  TRect Rect;                   // the rectangle argument, as passed
  TRect Result;                 // DrawText with DT_CALCRECT: the measured rectangle
  std::vector<TPoint> Points;   // lines, polygons; the point of MoveTo, LineTo, Draw and the origins
  std::vector<int32_t> Counts;  // PolyPolyline
  std::vector<TRect> Rects;     // InvertRgn
  std::string Text;
  uint32_t Flags = 0;   // DT_ flags; DrawEdge's edge; DrawFrameControl's type
  uint32_t Flags2 = 0;  // DrawEdge's BF_ flags; DrawFrameControl's state
  TBrush Brush;
  TPen Pen;
  TFont Font;
  TBkMode BkMode = bmOpaque;
  TPoint BrushOrg;
  TPoint WindowOrg;
  std::string GraphicClass;
  int32_t GraphicWidth = 0;
  int32_t GraphicHeight = 0;
  TTextLayout Layout;  // DrawText and TextOut: where the text went

  // True for steps that draw, false for tool changes, origins and clipping.
  bool Draws() const;
  std::string ToString() const;
};

std::string ColorName(TColor Color);

class TRecordingCanvas : public TCanvas {
  std::vector<TCanvasStep> FSteps;
  TDeviceKind FKind;
  int32_t FWidth, FHeight, FDpiX, FDpiY;
  int32_t FCharWidth = 0;   // 0: from the font
  int32_t FLineHeight = 0;  // 0: from the font
  bool FRecording = true;

  TCanvasStep& Add(TCanvasOp Op);
  TTextMeasure Measure();

 public:
  TRecordingCanvas(int32_t Width = 1000, int32_t Height = 1000, TDeviceKind Kind = dkScreen, int32_t DpiX = 96,
                   int32_t DpiY = 96);

  // Text metrics: every character (UTF-8 code point) CharWidth() wide, every line LineHeight() high. From the
  // font, with P = the font's pixel height on this device (-Height * DpiY / 96): CharWidth (P + 1) / 2 and
  // LineHeight P + 2 (an 8-point font: 6 and 13). SetTextMetrics fixes them instead (0 returns to the font's).
  void SetTextMetrics(int32_t CharWidth, int32_t LineHeight);
  int32_t CharWidth() const;
  int32_t LineHeight() const;
  // Off: the canvas keeps its tools and metrics but records nothing (the canvas of a printer that prints
  // nothing).
  void SetRecording(bool Value) { FRecording = Value; }

  const std::vector<TCanvasStep>& GetSteps() const { return FSteps; }
  // ToString() of every step, or only of the steps that draw.
  std::vector<std::string> Log() const;
  std::vector<std::string> Drawing() const;
  std::vector<const TCanvasStep*> Find(TCanvasOp Op) const;
  void Clear() { FSteps.clear(); }

  TDeviceKind GetDeviceKind() const override { return FKind; }
  int32_t GetDeviceCaps(TDeviceCap Cap) const override;
  void SetBrush(const TBrush& Value) override;
  void SetPen(const TPen& Value) override;
  void SetBkMode(TBkMode Value) override;
  TPoint SetBrushOrg(int32_t X, int32_t Y) override;
  TPoint SetWindowOrg(int32_t X, int32_t Y) override;
  void MoveTo(int32_t X, int32_t Y) override;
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

// A printer for tests: the resolution and page size it is given, and one recording canvas per page of the last
// job (its canvases are printer canvases). A new page starts with the tools of the previous one.
class TRecordingPrinter : public TPrinter {
  int32_t FDpiX, FDpiY, FPageWidth, FPageHeight;
  std::vector<std::unique_ptr<TRecordingCanvas>> FPages;
  std::string FJobTitle;
  int32_t FJobCount = 0;

  void AddPage();

 protected:
  void DoBeginDoc() override;
  void DoNewPage() override;
  void DoEndDoc() override {}
  TCanvas& DoGetCanvas() override { return *FPages.back(); }

 public:
  // 96 dpi and a Letter page by default.
  TRecordingPrinter(int32_t DpiX = 96, int32_t DpiY = 96, int32_t PageWidth = 816, int32_t PageHeight = 1056);
  int32_t GetPixelsPerInchX() const override { return FDpiX; }
  int32_t GetPixelsPerInchY() const override { return FDpiY; }
  int32_t GetPageWidth() const override { return FPageWidth; }
  int32_t GetPageHeight() const override { return FPageHeight; }

  const std::vector<std::unique_ptr<TRecordingCanvas>>& GetPages() const { return FPages; }
  TRecordingCanvas& GetPage(size_t Index) const { return *FPages.at(Index); }
  // The title the last job began with, and how many jobs began.
  const std::string& GetJobTitle() const { return FJobTitle; }
  int32_t GetJobCount() const { return FJobCount; }
};

}  // namespace nv
