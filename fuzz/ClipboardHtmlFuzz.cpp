// Pastes arbitrary bytes as clipboard HTML and as clipboard text into a small sheet: whatever another
// program offers, a paste writes inside the sheet's bounds, within the paste limit, and never crashes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QString>

#include "cells/NvCellRegistry.h"
#include "design/NvSheetClip.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "platform/Streams.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nv::NvCellsInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace nv;
  if (Size > 256 * 1024) return 0;
  QString Text = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
  TNvSheet Sheet;
  Sheet.SetColCount(12);
  Sheet.SetRowCount(40);
  TNvSection* Client = Sheet.GetSection(sClient);
  for (TPoint At : {TPoint{0, 0}, TPoint{9, 37}}) {
    TRect Html = NvPasteHtml(Text, Client, At);
    TRect Plain = NvPasteText(Text, Client, At);
    for (const TRect& R : {Html, Plain})
      if (!IsRectEmpty(R) && (R.Left != At.X || R.Top != At.Y || R.Right > 12 || R.Bottom > 40)) {
        std::fprintf(stderr, "paste at %d,%d wrote %d,%d..%d,%d outside the sheet\n", At.X, At.Y, R.Left, R.Top,
                     R.Right, R.Bottom);
        std::abort();
      }
  }
  // The sheet is still whole: it writes itself.
  TMemoryStream Stream;
  Sheet.SaveToStream(Stream);
  return 0;
}
