// Runs the bytes as a sequence of sheet calls with extreme arguments (counts, sizes, cells, merged areas,
// colors and line data, ranges) and then checks the sheet: its sections are consistent, its counts and
// extents keep to the limits, and it survives its own file: saving, loading into a fresh sheet and saving
// again gives the same bytes. A call may refuse with one of the library's exceptions; it may not crash,
// overflow, hang or leave the sheet broken.
#include "cells/FuzzChecks.h"
#include "cells/NvCellRegistry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nv::NvCellsInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  nv::fuzz::CheckApiSequence(Data, Size);
  return 0;
}
