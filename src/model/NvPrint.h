// Printing of a sheet: the page split and the page painting are TNvSheet's (SetPrinter, CalcPrintLayout,
// CalcPages, PrintPageCount, PrintPages, declared with the sheet); this header gives the conversion of the
// sheet's sizes to printer pixels that they share with callers that lay pages out themselves.
#pragma once

#include <cstdint>

namespace nv {

class TNvSizeList;

// The percentage that turns 1/96-inch sizes into pixels of a printer with Dpi pixels per inch (Dpi * 100 / 96).
int32_t NvPrintPercent(int32_t Dpi);
// Dest becomes Source in printer pixels: the same count and block size, the default and every stored size
// times Percent / 100, truncated (and held within 32 bits).
void NvScaleSizeList(const TNvSizeList& Source, int32_t Percent, TNvSizeList& Dest);

}  // namespace nv
