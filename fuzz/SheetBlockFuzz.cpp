// Reads arbitrary bytes as a sheet block into a sheet that knows the built-in cell classes. A read either
// succeeds or raises EReadError, and either way the sections stay consistent and the update lock is released;
// a read that succeeds leaves the sheet unmodified, one that fails leaves its modified flag as it was. After a successful read the sheet must survive its own block: saving,
// loading that into a fresh sheet with the same line properties and saving again gives the same bytes, and
// the two sheets compare equal in everything the block stores (a cell addressed twice may keep, in a group
// its last record does not define, what an earlier record set; that is not stored and not compared).
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include "cells/NvCellRegistry.h"
#include "cells/SheetCompare.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace {

using namespace nv;

void CheckWhole(TNvSheet& Sheet, bool Modified = false) {
  for (int S = sCols; S <= sClient; ++S) Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
  if (Sheet.GetUpdateCount() != 0 || Sheet.GetModified() != Modified) std::abort();
}

std::vector<uint8_t> SaveBlock(TNvSheet& Sheet) {
  TMemoryStream Stream;
  Sheet.Save(Stream);
  return Stream.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  NvCellsInitialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBytesStream Input(Data, static_cast<int64_t>(Size));
  TNvSheet Sheet;
  Sheet.SetModified(true);
  try {
    Sheet.Load(Input);
  } catch (const EReadError&) {
    CheckWhole(Sheet, true);
    return 0;
  }
  CheckWhole(Sheet);
  std::vector<uint8_t> First = SaveBlock(Sheet);
  TNvSheet Fresh;
  Fresh.SetColCount(Sheet.GetColCount());
  Fresh.SetRowCount(Sheet.GetRowCount());
  Fresh.SetTitleCols(Sheet.GetTitleCols());
  Fresh.SetTitleRows(Sheet.GetTitleRows());
  TBytesStream Again(First.data(), static_cast<int64_t>(First.size()));
  Fresh.Load(Again);
  CheckWhole(Fresh);
  if (SaveBlock(Fresh) != First) std::abort();
  if (!nv::test::SheetDifferences(Sheet, Fresh, false, true).empty()) std::abort();
  return 0;
}
