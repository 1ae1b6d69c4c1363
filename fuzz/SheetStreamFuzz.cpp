// Reads arbitrary bytes as the component stream of a sheet (an .nvf file), with a resolver that knows one
// styler. A read either succeeds or raises EReadError, and either way the sheet carries neither the loading
// nor the reading state, its update lock is released and its sections stay consistent. After a successful
// read, writing the sheet, reading that into a fresh sheet and writing again gives the same bytes, and the
// two sheets compare equal in everything the stream stores, published properties included.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cells/NvCellRegistry.h"
#include "cells/SheetCompare.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace {

using namespace nv;

TNvStyler& Styler() {
  static TNvStyler* S = [] {
    auto* Styler = new TNvStyler(nullptr);
    Styler->SetName("Styler1");
    Styler->Add("Money");
    return Styler;
  }();
  return *S;
}

TComponent* Resolve(const std::string& Name) { return Name == "Styler1" ? &Styler() : nullptr; }

void CheckWhole(TNvSheet& Sheet) {
  TComponentState State = Sheet.GetComponentState();
  if (State.Contains(csLoading) || State.Contains(csReading) || Sheet.GetUpdateCount() != 0) std::abort();
  for (int S = sCols; S <= sClient; ++S) Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  NvCellsInitialize();
  Styler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBytesStream Input(Data, static_cast<int64_t>(Size));
  TNvSheet Sheet;
  try {
    Sheet.LoadFromStream(Input, Resolve);
  } catch (const EReadError&) {
    CheckWhole(Sheet);
    return 0;
  }
  CheckWhole(Sheet);
  TMemoryStream First;
  Sheet.SaveToStream(First);
  First.SetPosition(0);
  TNvSheet Fresh;
  Fresh.LoadFromStream(First, Resolve);
  CheckWhole(Fresh);
  TMemoryStream Second;
  Fresh.SaveToStream(Second);
  if (First.Bytes() != Second.Bytes()) std::abort();
  if (!nv::test::SheetDifferences(Sheet, Fresh, true, true).empty()) std::abort();
  return 0;
}
