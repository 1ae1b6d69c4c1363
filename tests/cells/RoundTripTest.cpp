// Random sheets through the sheet block and through the component stream: the second save of what was
// loaded must give the same bytes as the first save, and the loaded sheet must hold what the saved one did.
// NV_ROUND_TRIPS sets the number of sheets (300 by default); a failure names its seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cells/NvCellRegistry.h"
#include "cells/RandomSheet.h"
#include "cells/SheetCompare.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

using namespace nv;
using namespace nv::test;

namespace {

int RoundTrips() {
  const char* Count = std::getenv("NV_ROUND_TRIPS");
  return Count ? std::atoi(Count) : 300;
}

std::vector<uint8_t> SaveBlock(TNvSheet& Sheet) {
  TMemoryStream Stream;
  Sheet.Save(Stream);
  return Stream.Bytes();
}

// Where two byte sequences part, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  size_t i = 0;
  while (i < A.size() && i < B.size() && A[i] == B[i]) ++i;
  if (i == A.size() && i == B.size()) return "none";
  auto At = [i](const std::vector<uint8_t>& V) { return i < V.size() ? std::to_string(V[i]) : std::string("end"); };
  return "offset " + std::to_string(i) + " of " + std::to_string(A.size()) + " and " + std::to_string(B.size()) +
         " bytes: " + At(A) + " vs " + At(B);
}

// What the component stream sets before the block: the block holds sizes relative to the defaults and
// holds no counts for lists without individual sizes.
void CopyLineProperties(TNvSheet& From, TNvSheet& To) {
  To.SetColCount(From.GetColCount());
  To.SetColDefWidth(From.GetColDefWidth());
  To.SetColMaxWidth(From.GetColMaxWidth());
  To.SetRowCount(From.GetRowCount());
  To.SetRowDefHeight(From.GetRowDefHeight());
  To.SetRowMaxHeight(From.GetRowMaxHeight());
  To.SetTitleCols(From.GetTitleCols());
  To.SetTitleRows(From.GetTitleRows());
}

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { NvCellsInitialize(); }
};

TEST_F(RoundTrip, RandomSheetsSurviveTheSheetBlock) {
  for (int Seed = 1; Seed <= RoundTrips(); ++Seed) {
    TNvSheet Saved;
    TRandomSheet(static_cast<uint32_t>(Seed)).Fill(Saved);
    std::vector<uint8_t> First = SaveBlock(Saved);
    TNvSheet Loaded;
    CopyLineProperties(Saved, Loaded);
    TBytesStream Input(First.data(), static_cast<int64_t>(First.size()));
    Loaded.Load(Input);
    ASSERT_EQ(Input.GetPosition(), Input.GetSize()) << "seed " << Seed << ": the block was not read to its end";
    ASSERT_EQ(SheetDifferences(Saved, Loaded), "") << "seed " << Seed;
    std::vector<uint8_t> Second = SaveBlock(Loaded);
    ASSERT_TRUE(Second == First) << "seed " << Seed << ": " << FirstDifference(First, Second);
    for (int S = sCols; S <= sClient; ++S) Loaded.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
  }
}

TEST_F(RoundTrip, RandomSheetsSurviveTheComponentStream) {
  for (int Seed = 1; Seed <= RoundTrips(); ++Seed) {
    TNvSheet Saved;
    TRandomSheet Random(static_cast<uint32_t>(Seed) ^ 0x5EED0000u);
    Random.Fill(Saved);
    Random.FillProperties(Saved);
    TMemoryStream First;
    Saved.SaveToStream(First);
    First.SetPosition(0);
    TNvSheet Loaded;
    Loaded.LoadFromStream(First);
    TMemoryStream Second;
    Loaded.SaveToStream(Second);
    ASSERT_EQ(SheetDifferences(Saved, Loaded, true), "") << "seed " << Seed;
    ASSERT_TRUE(Second.Bytes() == First.Bytes()) << "seed " << Seed << ": " << FirstDifference(First.Bytes(), Second.Bytes());
  }
}

}  // namespace
