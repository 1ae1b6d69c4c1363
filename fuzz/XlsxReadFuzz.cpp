// Reads arbitrary bytes as a workbook; the checks are those of tests/interchange/InterchangeFuzzChecks.h.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cells/NvCellRegistry.h"
#include "interchange/InterchangeFuzzChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nv::NvCellsInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string Failure = nv::fuzzcheck::CheckXlsx(std::string_view(reinterpret_cast<const char*>(Data), Size));
  if (!Failure.empty()) {
    std::fprintf(stderr, "%s\n", Failure.c_str());
    std::abort();
  }
  return 0;
}
