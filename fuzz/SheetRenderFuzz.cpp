// Reads arbitrary bytes as the component stream of a sheet and, when the sheet loads, draws it as a grid and
// a printer would: the part of each section that a 640 x 480 window shows at the top-left and scrolled half
// way, at 25, 100 and 500 percent, on a recording canvas; then the print layout at 96 and 600 dpi and the
// first page on a recording printer. What is drawn must stay proportional to what shows, whatever sizes,
// counts, areas and strings the file holds; a hang, an overflow or a crash is a finding.
#include "cells/FuzzChecks.h"
#include "cells/NvCellRegistry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nv::NvCellsInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  nv::fuzz::CheckRender(Data, Size);
  return 0;
}
