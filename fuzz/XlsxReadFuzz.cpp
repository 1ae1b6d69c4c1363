// Reads arbitrary bytes as a workbook. A read either succeeds or raises EReadError (no other exception, no
// crash, no hang, bounded memory); either way the sections stay consistent and the update lock is released,
// and a failed read leaves the sheet as it was.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cells/NvCellRegistry.h"
#include "interchange/NvXlsx.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"

using namespace nv;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  NvCellsInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TNvSheet Sheet;
  Sheet.SetString(0, 0, "before");
  try {
    NvImportXlsx(Sheet, std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EReadError&) {
    if (Sheet.GetString(0, 0) != "before" || Sheet.GetColCount() != 5) std::abort();
  }
  for (int S = sCols; S <= sClient; ++S) Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
  if (Sheet.GetUpdateCount() != 0) std::abort();
  return 0;
}
