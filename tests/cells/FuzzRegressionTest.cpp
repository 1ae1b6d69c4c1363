// Inputs that the fuzz targets once found faulty, read the way the targets read them: each either loads or
// fails with EReadError, and the sections stay consistent either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cells/FuzzChecks.h"
#include "cells/NvCellRegistry.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

using namespace nv;

namespace {

std::string DataDir() {
  if (const char* Source = std::getenv("NV_SOURCE_DIR")) return std::string(Source) + "/tests/data/fuzz";
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "fuzz").string();
}

void ExpectConsistent(TNvSheet& Sheet, const std::string& Name) {
  for (int S = sCols; S <= sClient; ++S) {
    SCOPED_TRACE(Name + ", section " + std::to_string(S));
    EXPECT_NO_THROW(Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency());
  }
  EXPECT_EQ(Sheet.GetUpdateCount(), 0) << Name;
}

TEST(FuzzRegression, SheetBlocksLoadOrFailCleanly) {
  NvCellsInitialize();
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(DataDir())) {
    if (Entry.path().extension() != ".bin" || Entry.path().filename().string().rfind("block-", 0) != 0) continue;
    ++Files;
    TMemoryStream Input;
    Input.LoadFromFile(Entry.path().string());
    TNvSheet Sheet;
    try {
      Sheet.Load(Input);
    } catch (const EReadError&) {
    }
    ExpectConsistent(Sheet, Entry.path().filename().string());
  }
  EXPECT_GT(Files, 0) << "no regression inputs found in " << DataDir();
}

// The drawing and API-sequence targets' inputs, replayed through the targets' own checks (which abort).
TEST(FuzzRegression, DrawingAndApiInputsPassTheTargetsChecks) {
  NvCellsInitialize();
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(DataDir())) {
    const std::string Name = Entry.path().filename().string();
    const bool Render = Name.rfind("render-", 0) == 0, Api = Name.rfind("api-", 0) == 0;
    if (Entry.path().extension() != ".bin" || (!Render && !Api)) continue;
    ++Files;
    SCOPED_TRACE(Name);
    TMemoryStream Input;
    Input.LoadFromFile(Entry.path().string());
    if (Render)
      nv::fuzz::CheckRender(Input.Memory(), static_cast<size_t>(Input.GetSize()));
    else
      nv::fuzz::CheckApiSequence(Input.Memory(), static_cast<size_t>(Input.GetSize()));
  }
  EXPECT_GT(Files, 0) << "no regression inputs found in " << DataDir();
}

}  // namespace
