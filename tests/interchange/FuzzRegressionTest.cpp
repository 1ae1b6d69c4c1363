// Inputs that the CSV and XLSX fuzz targets once found faulty, checked the way the targets check them.
#include <gtest/gtest.h>

#include <filesystem>

#include "InterchangeFuzzChecks.h"
#include "InterchangeTestSupport.h"

namespace nv::test {
namespace {

TEST(InterchangeFuzzRegression, OnceFailingInputsAreHandledSoundly) {
  NvCellsInitialize();
  int Read = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(SourceDir() + "/tests/data/fuzz")) {
    std::string Name = Entry.path().filename().string();
    bool Csv = Name.starts_with("csv-"), Xlsx = Name.starts_with("xlsx-");
    if (!Csv && !Xlsx) continue;
    std::string Bytes = ReadFile(Entry.path().string());
    EXPECT_EQ(Csv ? fuzzcheck::CheckCsv(Bytes) : fuzzcheck::CheckXlsx(Bytes), "") << Name;
    ++Read;
  }
  EXPECT_GT(Read, 0) << "the regression inputs were not found";
}

}  // namespace
}  // namespace nv::test
