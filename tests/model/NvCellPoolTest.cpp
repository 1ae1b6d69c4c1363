#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "model/ModelTestSupport.h"
#include "model/NvCellPool.h"
#include "model/NvSection.h"

using namespace nv;
using namespace nv::test;

namespace {

// The slab path runs in every build here (under AddressSanitizer with its poisoning), whatever the default.
TEST(CellPool, ChunksOfOneSizeDoNotOverlapAndFreedOnesAreReused) {
  TNvCellPool Pool(true);
  std::vector<char*> Chunks;
  for (int i = 0; i < 100; ++i) {
    auto* C = static_cast<char*>(Pool.Allocate(56));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(C) % 8, 0u);
    std::memset(C, i, 56);
    Chunks.push_back(C);
  }
  for (int i = 0; i < 100; ++i)
    for (int b = 0; b < 56; ++b) ASSERT_EQ(Chunks[i][b], static_cast<char>(i)) << "chunk " << i << " overwritten";
  EXPECT_EQ(Pool.GetLiveCount(), 100u);
  size_t Slabs = Pool.GetSlabBytes();
  EXPECT_GE(Slabs, 100u * 56);

  Pool.Release(Chunks[10], 56);
  Pool.Release(Chunks[20], 56);
  std::set<char*> Again = {static_cast<char*>(Pool.Allocate(56)), static_cast<char*>(Pool.Allocate(56))};
  EXPECT_EQ(Again, (std::set<char*>{Chunks[10], Chunks[20]}));
  EXPECT_EQ(Pool.GetSlabBytes(), Slabs);
  for (char* C : Chunks) Pool.Release(C, 56);
}

TEST(CellPool, TheLastReleaseGivesEverySlabBack) {
  TNvCellPool Pool(true);
  void* A = Pool.Allocate(48);
  void* B = Pool.Allocate(120);
  EXPECT_GT(Pool.GetSlabBytes(), 0u);
  Pool.Release(A, 48);
  EXPECT_GT(Pool.GetSlabBytes(), 0u);
  Pool.Release(B, 120);
  EXPECT_EQ(Pool.GetLiveCount(), 0u);
  EXPECT_EQ(Pool.GetSlabBytes(), 0u);
  // Usable again after the release, from a fresh slab.
  void* C = Pool.Allocate(48);
  EXPECT_GT(Pool.GetSlabBytes(), 0u);
  Pool.Release(C, 48);
}

TEST(CellPool, SizesBetweenStepsAndLargeRequestsAreServed) {
  TNvCellPool Pool(true);
  // 44 and 48 share a size step; 16-byte multiples stay 16-byte aligned; large requests bypass the slabs.
  void* A = Pool.Allocate(44);
  void* B = Pool.Allocate(48);
  auto* C = static_cast<char*>(Pool.Allocate(64));
  auto* D = static_cast<char*>(Pool.Allocate(64));
  EXPECT_NE(A, B);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(C) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(D) % 16, 0u);
  size_t Slabs = Pool.GetSlabBytes();
  void* Big = Pool.Allocate(TNvCellPool::MaxChunk + 1);
  std::memset(Big, 1, TNvCellPool::MaxChunk + 1);
  EXPECT_EQ(Pool.GetSlabBytes(), Slabs);
  EXPECT_EQ(Pool.GetLiveCount(), 5u);
  Pool.Release(Big, TNvCellPool::MaxChunk + 1);
  Pool.Release(A, 44);
  Pool.Release(B, 48);
  Pool.Release(C, 64);
  Pool.Release(D, 64);
  EXPECT_EQ(Pool.GetSlabBytes(), 0u);
}

TEST(CellPool, SlabsGrowWithTheSectionRatherThanStartLarge) {
  TNvCellPool Pool(true);
  void* First = Pool.Allocate(56);
  EXPECT_LT(Pool.GetSlabBytes(), 1024u);
  std::vector<void*> Many(20000);
  for (void*& P : Many) P = Pool.Allocate(56);
  // Slabs stay within the heap's small-block range, and little beyond what the chunks need.
  EXPECT_LT(Pool.GetSlabBytes(), 20001u * 56 + 65536);
  for (void* P : Many) Pool.Release(P, 56);
  Pool.Release(First, 56);
  EXPECT_EQ(Pool.GetSlabBytes(), 0u);
}

TEST(CellPool, PassThroughPoolHoldsNoSlabs) {
  TNvCellPool Pool(false);
  void* A = Pool.Allocate(56);
  EXPECT_EQ(Pool.GetSlabBytes(), 0u);
  EXPECT_EQ(Pool.GetLiveCount(), 1u);
  Pool.Release(A, 56);
  EXPECT_EQ(Pool.GetLiveCount(), 0u);
}

// A section's cells live in its pool: every cell that goes gives its chunk back, and an emptied section
// holds no slab.
TEST(CellPool, SectionCellsComeAndGoThroughThePool) {
  TNvSheet Sheet;
  UseStringCells(Sheet);
  TNvSection* Client = Sheet.GetSection(sClient);
  for (int Row = 0; Row < 40; ++Row)
    for (int Col = 0; Col < 40; ++Col) Sheet.SetString(Col, Row, "text");
  const TNvCellPool& Pool = Client->GetCellPool();
  EXPECT_EQ(Pool.GetLiveCount(), 1600u);
  Client->SetCell(Point(3, 3), nullptr);
  Client->SetCellClass(Point(4, 4), TNvCell::ClassType());
  EXPECT_EQ(Pool.GetLiveCount(), 1599u);
  Sheet.Zap();
  EXPECT_EQ(Pool.GetLiveCount(), 0u);
  EXPECT_EQ(Pool.GetSlabBytes(), 0u);
  Sheet.SetString(0, 0, "again");
  EXPECT_EQ(Sheet.GetString(0, 0), "again");
  EXPECT_EQ(Pool.GetLiveCount(), 1u);
}

}  // namespace
