// Printing of a sheet: the page split and the page painting are TNvSheet's (SetPrinter, CalcPrintLayout,
// CalcPages, PrintPageCount, PrintPages, declared with the sheet); this header gives the conversion of the
// sheet's sizes to printer pixels that they share with callers that lay pages out themselves.
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace nv {

class TCanvas;
class TNvSheet;
class TNvSizeList;

// The percentage that turns 1/96-inch sizes into pixels of a printer with Dpi pixels per inch (Dpi * 100 / 96).
int32_t NvPrintPercent(int32_t Dpi);
// Dest becomes Source in printer pixels: the same count and block size, the default and every stored size
// times Percent / 100, truncated (and held within 32 bits).
void NvScaleSizeList(const TNvSizeList& Source, int32_t Percent, TNvSizeList& Dest);

// The whole sheet at Zoom percent as a grid at scroll position 0 shows it: the corner, the column titles above
// and the row titles left of the cells, each part on its section's background. A grid with 3-D titles shows
// its corner raised and marks the cells with a hint, as the options say by default. The size is in pixels;
// NvPaintSheetPicture paints from (0, 0) on.
struct TNvPictureSize {
  int64_t Width = 0, Height = 0;
};
struct TNvPictureOptions {
  bool RaisedCorner = true;
  bool HintMarks = true;
};
TNvPictureSize NvSheetPictureSize(const TNvSheet& Sheet, int32_t Zoom);
void NvPaintSheetPicture(TNvSheet& Sheet, TCanvas& Canvas, int32_t Zoom, const TNvPictureOptions& Options = {});

}  // namespace nv
