// Reads arbitrary bytes as the component stream of a sheet and, when the sheet loads, draws it as a grid and
// a printer would: the part of each section that a 640 x 480 window shows at the top-left and scrolled half
// way, at 25, 100 and 500 percent, on a recording canvas; then the print layout at 96 and 600 dpi and the
// first page on a recording printer. What is drawn must stay proportional to what shows, whatever sizes,
// counts, areas and strings the file holds; a hang, an overflow or a crash is a finding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cells/NvCellRegistry.h"
#include "model/NvLimits.h"
#include "model/NvPaint.h"
#include "model/NvPrint.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "platform/RecordingCanvas.h"
#include "platform/Streams.h"

namespace {

using namespace nv;

constexpr int32_t ViewWidth = 640, ViewHeight = 480;

// Paints every section of Sheet at Zoom as a window of ViewWidth x ViewHeight scrolled by Fraction (0 to 1)
// of the sheet's extent shows it.
void PaintView(TNvSheet& Sheet, int32_t Zoom, double Fraction) {
  TNvSizeList Sizes[2][2];
  for (int Axis = 0; Axis < 2; ++Axis)
    for (int Kind = 0; Kind < 2; ++Kind)
      NvScaleSizeList(Sheet.GetSizeList(static_cast<TNvAxis>(Axis), Kind == 1), Zoom, Sizes[Axis][Kind]);
  auto Total = [](const TNvSizeList& L) { return L.SummTo64(L.GetCount()); };
  const int64_t TW = Total(Sizes[sCols][0]), TH = Total(Sizes[sRows][0]);
  if (TW > NvMaxExtent * 5 || TH > NvMaxExtent * 5) std::abort();
  const int64_t OffX = static_cast<int64_t>(Total(Sizes[sCols][1]) * Fraction);
  const int64_t OffY = static_cast<int64_t>(Total(Sizes[sRows][1]) * Fraction);
  TRecordingCanvas Canvas(ViewWidth, ViewHeight);
  const TRect View = Rect(0, 0, ViewWidth, ViewHeight);
  for (int S = sCols; S <= sClient; ++S) {
    auto Sector = static_cast<TNvSector>(S);
    const bool SheetCols = Sector == sCols || Sector == sClient, SheetRows = Sector == sRows || Sector == sClient;
    const TNvSizeList& Cols = Sizes[sCols][SheetCols ? 1 : 0];
    const TNvSizeList& Rows = Sizes[sRows][SheetRows ? 1 : 0];
    // The section's pixels start after the titles, moved by the scroll offset on the scrolled axes.
    const int64_t X = SheetCols ? TW - OffX : 0, Y = SheetRows ? TH - OffY : 0;
    TNvSection& Section = *Sheet.GetSection(Sector);
    TNvPaintStruct PS;
    PS.ColSizes = &Cols;
    PS.RowSizes = &Rows;
    PS.ScaleX = PS.ScaleY = Zoom;
    PS.Canvas = &Canvas;
    PS.Area = Rect(0, 0, Cols.GetCount(), Rows.GetCount());
    PS.Rect = Rect(ClampToInt32(X), ClampToInt32(Y), ClampToInt32(X + Total(Cols)), ClampToInt32(Y + Total(Rows)));
    PS.Clip = View;
    PS.HintMarks = true;
    for (TNvUnion* U : Section.GetUnions()) {
      const TRect& B = U->GetBounds();
      U->GetPaintRect() = Rect(ClampToInt32(X + Cols.SummTo64(B.Left)), ClampToInt32(Y + Rows.SummTo64(B.Top)),
                               ClampToInt32(X + Cols.SummTo64(B.Right)), ClampToInt32(Y + Rows.SummTo64(B.Bottom)));
      TRect Common;
      if (IntersectRect(Common, U->GetPaintRect(), View)) PS.Unions.push_back(U);
    }
    TNvSectionPainter(Section).PaintRect(PS);
  }
  // A window's worth of cells draws a bounded number of steps: every shown cell is at least a pixel.
  if (Canvas.GetSteps().size() > size_t{4} * 1000 * 1000) std::abort();
}

void Print(TNvSheet& Sheet, int32_t Dpi) {
  TRecordingPrinter Printer(Dpi, Dpi, 816 * Dpi / 96, 1056 * Dpi / 96);
  TPrinter* Previous = SetCurrentPrinter(&Printer);
  try {
    Sheet.SetPrinter();
    std::vector<int32_t> ColList, RowList;
    Sheet.CalcPrintLayout(ColList, RowList);
    if (Sheet.PrintPageCount() < 1) std::abort();
    Sheet.PrintPages(1, 1);
  } catch (...) {
    SetCurrentPrinter(Previous);
    throw;
  }
  SetCurrentPrinter(Previous);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  NvCellsInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBytesStream Input(Data, static_cast<int64_t>(Size));
  TNvSheet Sheet;
  try {
    Sheet.LoadFromStream(Input);
  } catch (const EReadError&) {
    return 0;
  }
  for (int32_t Zoom : {25, 100, 500})
    for (double Fraction : {0.0, 0.5}) PaintView(Sheet, Zoom, Fraction);
  Print(Sheet, 96);
  Print(Sheet, 600);
  return 0;
}
