/*
 * Checks sparse lists of pointer-sized items against their visible contents, block layout, stream
 * bytes and the order in which owned objects are destroyed. Small helpers turn integers into
 * items, walk a list through ForAll, and build expected stream bytes by hand, so results are
 * compared with independently written values. Derived lists record the protected callbacks
 * Renumerate and Prepare. Block size comes from the global LargeArrays at construction, so tests
 * that change it do so through a scope object that puts the old value back. Object tests share a
 * destruction log kept in the fixture, which outlives the lists declared in the test body.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lists/NvLists.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

using namespace nv;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

// The two overloads are inverses chosen by argument type: an integer becomes an item, a pointer
// becomes an integer. The value 0 corresponds to a null item, which lists treat as nothing stored,
// so tests store non-zero values when they need an entry to exist.
void* Int(int32_t V) { return TSList::IntToItem(V); }
int32_t Int(const void* Item) { return TSList::ItemToInt(Item); }

// Sets LargeArrays for the lists created in its scope.
struct LargeScope {
  // The member initializer runs before the constructor body, so Old captures the flag before it is
  // overwritten.
  bool Old = LargeArrays;
  explicit LargeScope(bool Value) { LargeArrays = Value; }
  // Runs on an early return from a failed ASSERT as well, so one failing test does not change the
  // block size for later ones.
  ~LargeScope() { LargeArrays = Old; }
};

// The items of a list as (index, value) pairs, through ForAll.
std::vector<std::pair<int32_t, int32_t>> Items(const TSList& L) {
  std::vector<std::pair<int32_t, int32_t>> Result;
  // The callback returns 0 because any other value would end the walk and cut the result short.
  L.ForAll([&](int32_t Index, void* Item) {
    Result.emplace_back(Index, Int(Item));
    return 0;
  });
  return Result;
}

// HighBound is the greatest index holding an item and every item reads back through GetAt.
void ExpectConsistent(const TSList& L) {
  // Starts at -1, the high bound of an empty list, so the checks after the walk hold without a
  // special case. Since ForAll goes upwards, the last index seen is the greatest.
  int32_t Top = -1;
  L.ForAll([&](int32_t Index, void* Item) {
    EXPECT_EQ(L.GetAt(Index), Item) << "index " << Index;
    Top = Index;
    return 0;
  });
  EXPECT_EQ(L.GetHighBound(), Top);
  EXPECT_EQ(L.Empty(), Top < 0);
}

// Records the ranges that structural edits report.
class TRecordingList : public TSList {
 public:
  std::vector<std::pair<int32_t, int32_t>> Calls;

 protected:
  // Appends rather than overwrites, because the tests check the order of the reports as well as
  // their ranges.
  void Renumerate(int32_t First, int32_t Last) override { Calls.emplace_back(First, Last); }
};

// Fills indexes 0..Count-1 with the values 1..Count.
template <class L>
void Fill(L& List, int32_t Count) {
  // Values start at 1 because a 0 would be a null item and leave index 0 empty.
  for (int32_t i = 0; i < Count; ++i) List.PutAt(i, Int(i + 1));
}

// An object that writes its id into a log when destroyed.
class TTracked : public TObject {
 public:
  int Id;
  std::vector<int>* Log;
  TTracked(int AId, std::vector<int>* ALog) : Id(AId), Log(ALog) {}
  // The log is borrowed, not owned, so it has to outlive every tracked object that points to it.
  ~TTracked() override { Log->push_back(Id); }
};

int IdAt(const TObjectSList& L, int32_t Index) {
  // The unchecked cast requires that the list hold TTracked objects only. A null entry stays null
  // through the cast and is reported as -1, which no test uses as an id.
  auto* T = static_cast<TTracked*>(L.GetObject(Index));
  return T ? T->Id : -1;
}

std::vector<uint8_t> Saved(const TSList& L) {
  TMemoryStream S;
  L.StreamSave(S);
  return S.Bytes();
}

// Builds little-endian stream bytes.
struct Bytes {
  std::vector<uint8_t> B;
  Bytes& U8(uint8_t V) {
    B.push_back(V);
    return *this;
  }
  Bytes& I32(int32_t V) {
    // The value is shifted as unsigned, lowest byte first, so negative numbers give their two's
    // complement bytes: -2 becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i) B.push_back(static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * i)));
    return *this;
  }
  // A block record: its number and Size items, all zero except the given (slot, value) pairs.
  Bytes& Block(int32_t Number, int Size, std::vector<std::pair<int, int32_t>> Set = {}) {
    I32(Number);
    // The vector starts zeroed, and each given slot must be below Size. With Size 16 a record
    // takes 4 + 16 * 4 = 68 bytes, with 256 it takes 1028.
    std::vector<int32_t> Slots(Size);
    for (auto [Slot, Value] : Set) Slots[Slot] = Value;
    for (int32_t V : Slots) I32(V);
    return *this;
  }
};

}  // namespace

TEST(SList, NewListIsEmpty) {
  TSList L;
  EXPECT_TRUE(L.Empty());
  EXPECT_EQ(L.GetHighBound(), -1);
  EXPECT_EQ(L.GetCount(), 0);
  EXPECT_EQ(L.GetBlockCount(), 0);
  for (int32_t i : {-1, 0, 5, 1000000}) EXPECT_EQ(L.GetAt(i), nullptr) << i;
  bool Called = false;
  // The callback would return 1, so a result of 0 also shows that it was not called.
  EXPECT_EQ(L.ForAll([&](int32_t, void*) { return Called = true, 1; }), 0);
  EXPECT_FALSE(Called);
  TZeroSList Z;
  Z.SetZero(60);
  // Entries without a block still count with the default size: 5 * 60 = 300.
  EXPECT_EQ(Z.SummTo(5), 300);
}

TEST(SList, DistantStoreAllocatesOneBlockAndDirectoryUpToIt) {
  TSList L;
  L.PutAt(1000, Int(7));
  // With 16 items to a block, 1000 / 16 = 62, so the directory covers blocks 0 to 62 and only the
  // last one is allocated.
  EXPECT_EQ(L.GetBlockCount(), 63);
  for (int32_t b = 0; b < 63; ++b) EXPECT_EQ(L.GetBlock(b) != nullptr, b == 62) << "block " << b;
  EXPECT_EQ(L.GetHighBound(), 1000);
  EXPECT_EQ(Int(L.GetAt(1000)), 7);
  EXPECT_EQ(L.GetAt(999), nullptr);
  EXPECT_EQ(L.GetAt(1001), nullptr);
}

TEST(SList, StoringNullAllocatesNothingAndLowersHighBound) {
  TSList L;
  L.PutAt(500, nullptr);
  EXPECT_EQ(L.GetBlockCount(), 0);
  L.PutAt(3, Int(1));
  L.PutAt(40, Int(2));
  L.PutAt(41, Int(3));
  L.PutAt(41, nullptr);
  EXPECT_EQ(L.GetHighBound(), 40);
  L.PutAt(10, nullptr);  // below the top: HighBound stays
  EXPECT_EQ(L.GetHighBound(), 40);
  L.PutAt(40, nullptr);
  EXPECT_EQ(L.GetHighBound(), 3);
  L.PutAt(900000, Int(4));  // a long stretch of unallocated blocks lies between 3 and the top
  L.PutAt(900000, nullptr);
  EXPECT_EQ(L.GetHighBound(), 3);
  L.PutAt(3, nullptr);
  EXPECT_EQ(L.GetHighBound(), -1);
  EXPECT_TRUE(L.Empty());
  // 900000 / 16 is exactly 56250, and block 0 makes it 56251 directory entries. Removing items did
  // not shrink the directory.
  EXPECT_EQ(L.GetBlockCount(), 56251);  // blocks stay until Clear
  L.Clear();
  EXPECT_EQ(L.GetBlockCount(), 0);
}

TEST(SList, LookupCacheFollowsStores) {
  TSList L;
  L.PutAt(5, Int(1));
  // Each read leaves its index in the cache, so the following store to the same index would show
  // up as a stale value if the cache were not updated.
  EXPECT_EQ(Int(L.GetAt(5)), 1);
  L.PutAt(5, Int(2));
  EXPECT_EQ(Int(L.GetAt(5)), 2);
  // Caches index 6 as empty. The next write goes through the pointer from MakeAt, not through
  // PutAt, and must still be visible to the read after it.
  EXPECT_EQ(L.GetAt(6), nullptr);
  *L.MakeAt(6) = Int(3);
  EXPECT_EQ(Int(L.GetAt(6)), 3);
  L.PutAt(5, nullptr);
  EXPECT_EQ(L.GetAt(5), nullptr);
  EXPECT_EQ(L.GetAt(-1), nullptr);  // the empty cache holds index -1 with a null item
  L.Clear();
  EXPECT_EQ(L.GetAt(6), nullptr);
}

TEST(SList, BlockSizeFollowsLargeArraysAtConstruction) {
  TSList Small;
  {
    LargeScope Large(true);
    TSList Big;
    EXPECT_TRUE(Big.GetLarge());
    EXPECT_EQ(Big.GetBlockSize(), 256);
    EXPECT_EQ(Big.GetBlockShift(), 8);
    EXPECT_EQ(Big.GetBlockMask(), 255);
    // The directory holds 65535 blocks, so the greatest index is 65535 * 256 - 1 = 16776959. Small
    // blocks give 65535 * 16 - 1 = 1048559.
    EXPECT_EQ(Big.GetMaxIndex(), 16776959);
    Big.PutAt(1000, Int(1));
    // 1000 / 256 = 3, so blocks 0 to 3 are in the directory.
    EXPECT_EQ(Big.GetBlockCount(), 4);
  }
  // Small was built before the flag changed and keeps its 16-item blocks, so a list's layout does
  // not follow later changes of LargeArrays.
  EXPECT_FALSE(Small.GetLarge());
  EXPECT_EQ(Small.GetBlockSize(), 16);
  EXPECT_EQ(Small.GetMaxIndex(), 1048559);
}

TEST(SList, IndexesBeyondTheDirectoryAreIgnoredOrRejected) {
  TSList L;
  const int32_t Max = L.GetMaxIndex();
  // Covers both sides of each limit. PutAt ignores such an index, while MakeAt has to throw
  // because it has no slot to return a pointer to.
  for (int32_t Index : {-1, INT32_MIN, Max + 1, INT32_MAX}) {
    L.PutAt(Index, Int(9));
    EXPECT_EQ(L.GetAt(Index), nullptr) << Index;
    EXPECT_THROW(L.MakeAt(Index), EListError) << Index;
  }
  EXPECT_EQ(L.GetBlockCount(), 0);
  L.PutAt(Max, Int(5));
  EXPECT_EQ(L.GetBlockCount(), 65535);
  EXPECT_EQ(Int(L.GetAt(Max)), 5);
  EXPECT_EQ(L.GetHighBound(), Max);
  L.Insert(Max, Int(6));  // pushes the old top past the directory: it is dropped
  EXPECT_EQ(Int(L.GetAt(Max)), 6);
  EXPECT_EQ(L.GetAt(Max + 1), nullptr);
  ExpectConsistent(L);
}

TEST(SList, ForAllVisitsInOrderAndStopsOnNonZero) {
  TSList L;
  // Stored out of order on purpose. Indexes 15, 16 and 17 straddle a block boundary, and 700000
  // lies behind a long run of unallocated blocks.
  for (int32_t i : {300, 2, 17, 16, 15, 700000, 1025}) L.PutAt(i, Int(i));
  EXPECT_EQ(Items(L), (std::vector<std::pair<int32_t, int32_t>>{
                          {2, 2}, {15, 15}, {16, 16}, {17, 17}, {300, 300}, {1025, 1025}, {700000, 700000}}));
  std::vector<int32_t> Seen;
  // The comma expression records the index before choosing the result, so the index that stops the
  // walk is in Seen too. ForAll passes the stopping value 42 back to its caller.
  EXPECT_EQ(L.ForAll([&](int32_t Index, void*) { return Seen.push_back(Index), Index == 16 ? 42 : 0; }), 42);
  EXPECT_EQ(Seen, (std::vector<int32_t>{2, 15, 16}));
  TSListProc Stored = [](int32_t Index, void*) { return Index > 100 ? Index : 0; };
  EXPECT_EQ(L.ForAll(Stored), 300);
}

TEST(SList, ForAllToleratesStoresAndClearFromTheCallback) {
  TSList L;
  for (int32_t i = 0; i < 40; ++i) L.PutAt(i, Int(i + 1));
  std::vector<int32_t> Seen;
  L.ForAll([&](int32_t Index, void*) {
    Seen.push_back(Index);
    L.PutAt(Index + 1, nullptr);  // removes the next item before the walk reaches it
    return 0;
  });
  std::vector<int32_t> Even;
  for (int32_t i = 0; i < 40; i += 2) Even.push_back(i);
  EXPECT_EQ(Seen, Even);
  ExpectConsistent(L);
  int Calls = 0;
  // Clear frees the blocks under the running walk. The walk must notice this and end after one
  // call with 0, instead of reading on in freed memory.
  EXPECT_EQ(L.ForAll([&](int32_t, void*) { return ++Calls, L.Clear(), 0; }), 0);
  EXPECT_EQ(Calls, 1);
  EXPECT_TRUE(L.Empty());
}

TEST(SList, DeleteShiftsDownAndReportsTheMovedRange) {
  TRecordingList L;
  Fill(L, 6);
  L.Delete(3);
  EXPECT_EQ(Items(L), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}, {2, 3}, {3, 5}, {4, 6}}));
  EXPECT_EQ(L.GetHighBound(), 4);
  // The range starts at the deleted index and ends at the old high bound 5, not the new one 4, so
  // it includes the slot that the shift emptied.
  EXPECT_EQ(L.Calls, (std::vector<std::pair<int32_t, int32_t>>{{3, 5}}));
  ExpectConsistent(L);
  L.Calls.clear();
  L.Delete(-1);
  // Index 5 is now just above the top, so this call, like the negative one, changes nothing and
  // reports nothing.
  L.Delete(5);
  EXPECT_TRUE(L.Calls.empty());
  EXPECT_EQ(L.GetHighBound(), 4);
}

TEST(SList, InsertShiftsUpAndReportsTheMovedRangeThenTheNewEntry) {
  TRecordingList L;
  Fill(L, 4);
  L.Insert(2, Int(99));
  EXPECT_EQ(Items(L), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}, {2, 99}, {3, 3}, {4, 4}}));
  EXPECT_EQ(L.GetHighBound(), 4);
  // Items at 2 and 3 moved to 3 and 4, and that range is reported first. The new entry follows as
  // the single-index range 2 to 2.
  EXPECT_EQ(L.Calls, (std::vector<std::pair<int32_t, int32_t>>{{3, 4}, {2, 2}}));
  ExpectConsistent(L);

  TRecordingList Gap;
  Fill(Gap, 4);
  // Inserting beyond the high bound moves no items and leaves a gap at 4 to 9.
  Gap.Insert(10, Int(77));
  EXPECT_EQ(Items(Gap), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {10, 77}}));
  Gap.Calls.clear();
  Gap.Insert(-1, Int(5));
  EXPECT_TRUE(Gap.Calls.empty());
  ExpectConsistent(Gap);
}

TEST(SList, InsertAndDeleteAcrossBlocksWithGaps) {
  TSList L;
  for (int32_t i : {0, 15, 16, 31, 200}) L.PutAt(i, Int(i + 1));
  // Inserting null still shifts everything from index 1 up. The item at 15 crosses into the next
  // block and the one at 31 into a block that did not exist before.
  L.Insert(1, nullptr);
  EXPECT_EQ(Items(L), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {16, 16}, {17, 17}, {32, 32}, {201, 201}}));
  ExpectConsistent(L);
  L.Delete(0);
  // The first deletion removes the item at 0. The second removes an empty entry, yet still shifts
  // the rest: 16, 17, 32 and 201 end at 14, 15, 30 and 199.
  L.Delete(0);
  EXPECT_EQ(Items(L), (std::vector<std::pair<int32_t, int32_t>>{{14, 16}, {15, 17}, {30, 32}, {199, 201}}));
  ExpectConsistent(L);
}

TEST(SList, ExchangeAndMove) {
  TRecordingList L;
  Fill(L, 5);  // 1 2 3 4 5
  // Index 7 is empty and above the top, so the exchange empties 0 and raises the high bound to 7.
  // Each end is reported as its own one-index range.
  L.Exchange(0, 7);
  EXPECT_EQ(Items(L), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {7, 1}}));
  EXPECT_EQ(L.Calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {7, 7}}));
  ExpectConsistent(L);

  TSList M;
  Fill(M, 5);
  M.Move(1, 3);  // takes 2 out of 1 3 4 5 and inserts it at 3
  EXPECT_EQ(Items(M), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 3}, {2, 4}, {3, 2}, {4, 5}}));
  // Takes 5 out of 1 3 4 2 5 and puts it first, which shifts the others up by one.
  M.Move(4, 0);
  EXPECT_EQ(Items(M), (std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {1, 1}, {2, 3}, {3, 4}, {4, 2}}));
  M.Move(2, 2);
  EXPECT_EQ(Int(M.GetAt(2)), 3);
  ExpectConsistent(M);
}

TEST(SList, ModifyInsertsOrDeletesEntries) {
  TSList L;
  Fill(L, 5);
  L.Modify(1, 2);
  EXPECT_EQ(Items(L), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}}));
  // Deletes the item 1 at index 0 and one of the two empty entries added above, so 2 moves from
  // index 3 to index 1.
  L.Modify(0, -2);
  EXPECT_EQ(Items(L), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 3}, {3, 4}, {4, 5}}));
  ExpectConsistent(L);
}

TEST(SList, SetCountRemovesItemsAtAndAboveIt) {
  TSList L;
  Fill(L, 5);
  L.SetCount(2);
  EXPECT_EQ(L.GetCount(), 2);
  EXPECT_EQ(L.GetHighBound(), 1);
  L.PutAt(7, Int(8));  // Count does not bound the indexes
  EXPECT_EQ(Int(L.GetAt(7)), 8);
  // HighBound raised by MakeAt alone, with nothing stored there, still comes down.
  L.MakeAt(100);
  EXPECT_EQ(L.GetHighBound(), 100);
  // Drops the item at 7 and the empty slot at 100. The bound must then be searched down to 1, the
  // last index still holding an item, not set to Count - 1.
  L.SetCount(5);
  EXPECT_EQ(L.GetHighBound(), 1);
  ExpectConsistent(L);
}

TEST(SList, ClearKeepsCountAndFlag) {
  TSList L;
  L.SetCount(12);
  Fill(L, 30);
  L.Clear();
  EXPECT_TRUE(L.Empty());
  EXPECT_EQ(L.GetCount(), 12);
  EXPECT_EQ(L.GetBlockCount(), 0);
  EXPECT_EQ(L.GetAt(3), nullptr);
}

TEST(MinMax, PickTheSmallerAndTheGreater) {
  EXPECT_EQ(IMin(-3, 2), -3);
  EXPECT_EQ(IMax(-3, 2), 2);
  EXPECT_EQ(IMin(INT32_MIN, INT32_MAX), INT32_MIN);
  EXPECT_EQ(IMax(INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST(FreeObject, DestroysAndClearsTheReference) {
  std::vector<int> Log;
  TTracked* T = new TTracked(1, &Log);
  FreeObject(T);
  EXPECT_EQ(T, nullptr);
  EXPECT_EQ(Log, std::vector<int>{1});
  // The reference is already null, so the second call does nothing and the log stays at one entry.
  FreeObject(T);
  EXPECT_EQ(Log, std::vector<int>{1});
}

TEST(ZeroSList, StoresDifferencesFromZero) {
  TZeroSList L;
  L.SetZero(15);
  L.SetInt(3, 20);
  EXPECT_EQ(Int(L.GetAt(3)), 5);
  EXPECT_EQ(L.GetInt(3), 20);
  L.SetInt(3, 15);
  EXPECT_EQ(L.GetAt(3), nullptr);
  EXPECT_EQ(L.GetInt(3), 15);
  L.SetInt(4, 2);
  EXPECT_EQ(Int(L.GetAt(4)), -13);
  // Changing Zero here discards the stored differences, since they were relative to the old value
  // 15. TDefSList keeps its items instead.
  L.SetZero(20);
  EXPECT_TRUE(L.Empty());
  for (int32_t i : {0, 3, 4, 5000}) EXPECT_EQ(L.GetInt(i), 20) << i;
  L.SetZero(INT32_MIN);
  // INT32_MAX minus INT32_MIN wraps to -1, and adding INT32_MIN back wraps to INT32_MAX again.
  L.SetInt(1, INT32_MAX);  // wraps around in 32 bits and reads back
  EXPECT_EQ(L.GetInt(1), INT32_MAX);
}

TEST(ZeroSList, SummToAddsZeroAndStoredSizesBelowTheIndex) {
  for (bool Large : {false, true}) {
    LargeScope Scope(Large);
    TZeroSList L;
    L.SetZero(10);
    // The indexes lie on and around the edges of both block sizes. Each size is above Zero, so
    // every entry stores a real difference, for example 10 + 3 + 1 = 14 at index 255.
    for (int32_t i : {0, 5, 15, 16, 17, 255, 256, 700, 4000}) L.SetInt(i, 10 + (i % 7) + 1);
    // A size of 0 is not an absent entry: it is stored as -10, so the sum has to subtract it.
    L.SetInt(17, 0);
    L.SetInt(5, 10);  // leaves block 0 allocated with a removed item
    int32_t Expected = 0;
    for (int32_t i = 0; i <= 5000; ++i) {
      // Compared before the entry at i is added, because SummTo(i) leaves out index i itself.
      ASSERT_EQ(L.SummTo(i), Expected) << "index " << i << (Large ? " large" : " small");
      Expected += L.GetInt(i);
    }
    EXPECT_EQ(L.SummTo(0), 0);
    EXPECT_EQ(L.SummTo(-5), 0);
  }
  TZeroSList Wrap;
  Wrap.SetZero(0x40000000);
  // Four times 0x40000000 is 2 to the power 32, which wraps to 0.
  EXPECT_EQ(Wrap.SummTo(4), 0);  // 32-bit arithmetic
}

TEST(ZeroSList, ScanIndexFindsTheEntryUnderAPosition) {
  TZeroSList L;
  L.SetZero(10);
  L.SetInt(1, 30);
  struct Case { int32_t Pos, Index, Start; };
  // Entry 0 covers 0 to 9, entry 1 covers 10 to 39 and the rest are 10 wide. Position 1000 is
  // therefore in entry 2 + (1000 - 40) / 10 = 98. A negative position gives entry 0 with start 0.
  const Case Cases[] = {{0, 0, 0}, {9, 0, 0}, {10, 1, 10}, {39, 1, 10}, {40, 2, 40}, {-5, 0, 0},
                        {49, 2, 40}, {50, 3, 50}, {1000, 98, 1000}, {1000005, 99998, 1000000}};
  for (const Case& C : Cases) {
    int32_t Pos = C.Pos;
    // ScanIndex takes the position by reference and replaces it with the start of the entry found,
    // so each case works on a copy.
    EXPECT_EQ(L.ScanIndex(Pos), C.Index) << "Pos " << C.Pos;
    EXPECT_EQ(Pos, C.Start) << "Pos " << C.Pos;
  }
  TZeroSList NoZero;
  int32_t Pos = 50;
  // With no items and Zero at 0, no entry has any width, so the search must give up and return 0
  // instead of running on forever.
  EXPECT_EQ(NoZero.ScanIndex(Pos), 0);
  EXPECT_EQ(Pos, 0);
}

TEST(ZeroSList, ScanIndexInvertsSummToAndSkipsEmptyEntries) {
  for (bool Large : {false, true}) {
    LargeScope Scope(Large);
    TZeroSList L;
    L.SetZero(7);
    uint32_t Seed = 12345;
    // A fixed seed makes the layout repeatable. The top byte gives steps of 1 to 256, so some
    // blocks hold several sizes and others are skipped.
    for (int32_t i = 0; i < 3000; i += 1 + static_cast<int32_t>((Seed = Seed * 1103515245u + 12345u) >> 24)) {
      L.SetInt(i, static_cast<int32_t>(Seed >> 16) % 4 == 0 ? 0 : static_cast<int32_t>(Seed >> 20) % 40);
    }
    // Distant sizes behind long stretches of unallocated blocks.
    L.SetInt(150001, 0);
    L.SetInt(200000, 3);
    L.SetInt(200300, 50);
    std::vector<int32_t> Probes;
    for (int32_t i = 0; i < 3300; ++i) Probes.push_back(i);
    for (int32_t Around : {150001, 200000, 200300, 300000})
      for (int32_t i = Around - 20; i < Around + 20; ++i) Probes.push_back(i);
    for (int32_t i : Probes) {
      int32_t Start = L.SummTo(i);
      int32_t Width = L.GetInt(i);
      // An entry without width covers no position, so ScanIndex can't return it and there is
      // nothing to invert.
      if (Width == 0) continue;
      // The first and last positions of an entry are where an off-by-one error would give its
      // neighbour.
      for (int32_t Pos : {Start, Start + Width - 1}) {
        if (Pos <= 0) continue;  // position 0 is index 0 whatever its width
        int32_t P = Pos;
        ASSERT_EQ(L.ScanIndex(P), i) << "Pos " << Pos << (Large ? " large" : " small");
        ASSERT_EQ(P, Start);
      }
    }
  }
}

TEST(DefSList, StoresValuesOtherThanZeroPlusOne) {
  TDefSList L;
  L.SetInt(2, 0);
  EXPECT_EQ(L.GetAt(2), nullptr);
  L.SetInt(2, 5);
  // Items hold the value plus one, so 5 is stored as 6 and a real 0 can differ from an empty entry
  // once Zero is something else.
  EXPECT_EQ(Int(L.GetAt(2)), 6);
  EXPECT_EQ(L.GetInt(2), 5);
  L.SetInt(2, -1);  // cannot be held: stored as nothing, reads back as Zero
  EXPECT_EQ(L.GetAt(2), nullptr);
  EXPECT_EQ(L.GetInt(2), 0);
  L.SetInt(3, 5);
  L.SetZero(7);  // keeps the stored items
  EXPECT_EQ(L.GetInt(3), 5);
  EXPECT_EQ(L.GetInt(4), 7);
  // Equal to the new Zero, so the item is removed rather than stored as 8.
  L.SetInt(3, 7);
  EXPECT_TRUE(L.Empty());
}

class ObjectList : public testing::Test {
 protected:
  std::vector<int> Log;  // ids of destroyed objects, in order
  // The caller owns the object until it is put into a list. An object taken out again has to be
  // deleted by the test.
  TTracked* Make(int Id) { return new TTracked(Id, &Log); }
  void FillTracked(TObjectSList& L, int Count) {
    for (int i = 0; i < Count; ++i) L.PutObject(i, Make(i));
  }
};

TEST_F(ObjectList, SetCountDestroysFromTheTopDown) {
  TObjectSList L;
  FillTracked(L, 5);
  L.SetCount(2);
  EXPECT_EQ(Log, (std::vector<int>{4, 3, 2}));
  EXPECT_EQ(L.GetCount(), 2);
  EXPECT_EQ(L.GetHighBound(), 1);
  L.PutObject(7, Make(7));
  EXPECT_EQ(IdAt(L, 7), 7);
}

TEST_F(ObjectList, EditsMoveItemsWithoutDestroyingThem) {
  TObject* Deleted = nullptr;
  {
    TObjectSList L;
    FillTracked(L, 5);  // 0 1 2 3 4
    // Delete removes the entry without destroying its object, so this pointer becomes the only way
    // to free it after the block.
    Deleted = L.GetObject(0);
    L.Delete(0);            // 1 2 3 4
    L.Insert(2, Make(10));  // 1 2 10 3 4
    L.Exchange(0, 1);       // 2 1 10 3 4
    L.Move(3, 0);           // 3 2 1 10 4
    TObject* Taken = L.GetObject(4);
    L.PutAt(4, nullptr);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(IdAt(L, 0), 3);
    EXPECT_EQ(IdAt(L, 3), 10);
    delete Taken;
  }
  // Object 4 comes first because it was deleted by hand. The list's destructor then destroys the
  // rest in index order: 3, 2, 1, 10.
  EXPECT_EQ(Log, (std::vector<int>{4, 3, 2, 1, 10}));
  delete Deleted;
}

TEST_F(ObjectList, ModifyDestroysTheDeletedEntries) {
  TObjectSList L;
  FillTracked(L, 5);
  // Unlike Delete, a negative Modify destroys what it removes, in ascending order here, while
  // SetCount goes from the top down.
  L.Modify(1, -2);
  EXPECT_EQ(Log, (std::vector<int>{1, 2}));
  EXPECT_EQ(IdAt(L, 1), 3);
  EXPECT_EQ(IdAt(L, 2), 4);
  L.Modify(1, 2);
  EXPECT_EQ(IdAt(L, 1), -1);
  EXPECT_EQ(IdAt(L, 3), 3);
  EXPECT_EQ(Log.size(), 2u);
}

TEST_F(ObjectList, MovePairMovesTwoItemsAndDestroysTheOneAtTheTarget) {
  TObjectSList L;
  FillTracked(L, 6);  // 0 1 2 3 4 5
  L.MovePair(1, 4);
  std::vector<int> Ids;
  for (int32_t i = 0; i <= L.GetHighBound(); ++i) Ids.push_back(IdAt(L, i));
  // Items 1 and 2 land at 4 and 5, and 3 and 4 move down by one. Index 1 is left empty and object
  // 5, whose slot was needed, is destroyed.
  EXPECT_EQ(Ids, (std::vector<int>{0, -1, 3, 4, 1, 2}));
  EXPECT_EQ(Log, std::vector<int>{5});
  ExpectConsistent(L);
}

TEST_F(ObjectList, ClearAndDestructionDestroyEveryItem) {
  {
    TObjectSList L;
    FillTracked(L, 3);
    L.PutObject(500, Make(500));
    L.Clear();
    EXPECT_EQ(Log, (std::vector<int>{0, 1, 2, 500}));
    EXPECT_TRUE(L.Empty());
    L.PutObject(9, Make(9));
  }
  EXPECT_EQ(Log.back(), 9);
  EXPECT_EQ(Log.size(), 5u);
}

TEST_F(ObjectList, HasNoWordStreamLayout) {
  TObjectSList L;
  L.PutObject(1, Make(1));
  TMemoryStream S;
  EXPECT_THROW(L.StreamSave(S), EWriteError);
  TSList Words;
  // A plain number that would be an invalid pointer if the object list took it for an object.
  // StreamLoad must therefore refuse before storing anything.
  Words.PutAt(1, Int(12345));
  Words.StreamSave(S);
  S.SetPosition(0);
  EXPECT_THROW(L.StreamLoad(S), EReadError);
  EXPECT_EQ(IdAt(L, 1), 1);  // nothing was read as an object
}

namespace {

// A sublist that counts its instances.
class TCountedList : public TDefSList {
 public:
  // Shared by every test in the program, so each test has to let its lists go and bring it back to
  // 0.
  static inline int Alive = 0;
  TCountedList() { ++Alive; }
  ~TCountedList() override { --Alive; }
};

class TPreparingList : public TListSList {
 public:
  std::vector<std::pair<TSList*, int32_t>> Prepared;
  TPreparingList() : TListSList(SListClass<TCountedList>()) {}

 protected:
  void Prepare(TSList* List, int32_t Index) override {
    Prepared.emplace_back(List, Index);
    // Leaves a mark that can be read back through GetInt on an empty entry. The cast holds because
    // this list creates its sublists as TCountedList, which derives from TDefSList.
    static_cast<TDefSList*>(List)->SetZero(Index);
  }
};

}  // namespace

TEST(ListSList, EnsureCreatesOnceAndPrepares) {
  {
    TPreparingList L;
    TSList* A = L.Ensure(4);
    EXPECT_NE(dynamic_cast<TCountedList*>(A), nullptr);
    EXPECT_EQ(L.Ensure(4), A);
    EXPECT_EQ(L.GetList(4), A);
    // One entry after two calls of Ensure(4) shows that an existing sublist is not prepared again.
    EXPECT_EQ(L.Prepared, (std::vector<std::pair<TSList*, int32_t>>{{A, 4}}));
    EXPECT_EQ(static_cast<TDefSList*>(A)->GetInt(0), 4);
    L.Ensure(2000);
    EXPECT_EQ(TCountedList::Alive, 2);
    EXPECT_THROW(L.Ensure(-1), EListError);
    EXPECT_THROW(L.Ensure(L.GetMaxIndex() + 1), EListError);
    // The rejected indexes must not leave a sublist behind that no list owns.
    EXPECT_EQ(TCountedList::Alive, 2);
    L.SetCount(1000);
    EXPECT_EQ(TCountedList::Alive, 1);
  }
  EXPECT_EQ(TCountedList::Alive, 0);
  TListSList Plain;
  EXPECT_EQ(Plain.Ensure(0)->ClassName(), "TSList");
}

TEST(ListSList, StreamWritesOnlySublistsWithItems) {
  TListSList L;
  L.Ensure(2);
  L.Ensure(5)->PutAt(3, Int(9));
  L.GetList(5)->PutAt(3, nullptr);
  L.Ensure(7)->PutAt(1, Int(-2));
  Bytes Expected;
  // One record for index 7, then its own flag, count, block count and block. Sublist 2 never had
  // an item and 5 has an allocated block with nothing in it, so both are skipped.
  Expected.I32(1).I32(7).U8(0).I32(0).I32(1).Block(0, 16, {{1, -2}});
  EXPECT_EQ(Saved(L), Expected.B);
}

TEST(ListSList, StreamLoadMergesRecordsAndRoundTrips) {
  TListSList Source(SListClass<TDefSList>());
  for (int32_t Row : {0, 3, 40})
    for (int32_t Col : {1, 17, 300}) static_cast<TDefSList*>(Source.Ensure(Row))->SetInt(Col, Row * 1000 + Col);
  std::vector<uint8_t> Data = Saved(Source);

  TListSList Dest(SListClass<TDefSList>());
  static_cast<TDefSList*>(Dest.Ensure(3))->SetInt(5, 55);   // replaced by the record of 3
  static_cast<TDefSList*>(Dest.Ensure(8))->SetInt(2, 22);   // kept: no record for 8
  TBytesStream S(Data.data(), static_cast<int64_t>(Data.size()));
  Dest.StreamLoad(S);
  // The load must stop exactly at the end of its data, since another record may follow a list in
  // the same stream.
  EXPECT_EQ(S.GetPosition(), static_cast<int64_t>(Data.size()));
  auto* Row3 = static_cast<TDefSList*>(Dest.GetList(3));
  EXPECT_EQ(Row3->GetInt(300), 3300);
  EXPECT_EQ(Row3->GetInt(5), 0);
  EXPECT_EQ(static_cast<TDefSList*>(Dest.GetList(8))->GetInt(2), 22);
  // An empty sublist is not written, so clearing 8 makes the saved bytes equal to the source
  // again.
  Dest.GetList(8)->Clear();
  EXPECT_EQ(Saved(Dest), Data);
}

TEST(SListStream, LayoutOfTwoItemsInTwoBlocks) {
  TSList L;
  L.SetCount(50);
  L.PutAt(3, Int(0x11223344));
  L.PutAt(40, Int(-7));
  Bytes Expected;
  Expected.U8(0).I32(50).I32(2).Block(0, 16, {{3, 0x11223344}}).Block(2, 16, {{8, -7}});
  std::vector<uint8_t> Data = Saved(L);
  // The header is 1 + 4 + 4 = 9 bytes and each block record 68. Index 40 is 2 * 16 + 8, hence
  // block 2, slot 8.
  ASSERT_EQ(Data.size(), 9u + 2 * 68);
  EXPECT_EQ(Data, Expected.B);

  TSList Back;
  TBytesStream S(Data.data(), static_cast<int64_t>(Data.size()));
  Back.StreamLoad(S);
  EXPECT_EQ(Back.GetHighBound(), 40);
  EXPECT_EQ(Back.GetCount(), 50);
  EXPECT_EQ(Int(Back.GetAt(3)), 0x11223344);
  EXPECT_EQ(Int(Back.GetAt(40)), -7);
  // Block 1 was not in the stream, so loading rebuilds its directory entry as null and does not
  // allocate it.
  EXPECT_EQ(Back.GetBlockCount(), 3);
  EXPECT_EQ(Back.GetBlock(1), nullptr);
  EXPECT_EQ(Saved(Back), Data);
  ExpectConsistent(Back);
}

TEST(SListStream, WritesAllocatedBlocksOfZerosAndTheFlag) {
  LargeScope Large(true);
  TZeroSList L;
  L.SetZero(20);
  L.SetInt(600, 5);   // stored -15
  L.SetInt(300, 99);
  L.SetInt(300, 20);  // block 1 stays allocated, all zeros
  Bytes Expected;
  // Index 600 is 2 * 256 + 88, so it goes to slot 88 of block 2. A plain list writes an allocated
  // block even when all its items are zero, unlike the sublists of a list of lists.
  Expected.U8(1).I32(0).I32(2).Block(1, 256).Block(2, 256, {{88, -15}});
  std::vector<uint8_t> Data = Saved(L);
  EXPECT_EQ(Data, Expected.B);

  // Set directly so that Back starts with small blocks. Large still restores the earlier value
  // when the test ends.
  LargeArrays = false;
  TZeroSList Back;  // a small list takes the flag of the stream
  Back.SetZero(20);
  TBytesStream S(Data.data(), static_cast<int64_t>(Data.size()));
  Back.StreamLoad(S);
  EXPECT_TRUE(Back.GetLarge());
  EXPECT_EQ(Back.GetBlockSize(), 256);
  EXPECT_EQ(Back.GetInt(600), 5);
  EXPECT_EQ(Back.GetHighBound(), 600);
  EXPECT_EQ(Saved(Back), Data);
}

TEST(SListStream, EmptyListIsNineBytes) {
  TSList L;
  L.SetCount(3);
  EXPECT_EQ(Saved(L), Bytes().U8(0).I32(3).I32(0).B);
}

// Damaged list streams: each row is rejected with EReadError naming the fault and its offset, and leaves
// the list empty with its flag and Count as before.
TEST(SListStream, RejectsDamagedStreams) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> Data;
    const char* Message;
  };
  // In a small list the flag is at offset 0, the count at 1, the record count at 5 and the first
  // block record at 9. A second record starts at 9 + 68 = 77, which is the offset named in the
  // ordering cases.
  const Case Cases[] = {
      {"nothing", {}, "ends inside the block-size flag of a list at offset 0"},
      {"flag 2", Bytes().U8(2).I32(0).I32(0).B, "flag 2 at offset 0 is neither 0 nor 1"},
      {"flag 255", Bytes().U8(255).I32(0).I32(0).B, "flag 255 at offset 0"},
      {"short count", Bytes().U8(0).U8(1).U8(0).B, "ends inside the count of a list at offset 1"},
      {"negative count", Bytes().U8(0).I32(-1).I32(0).B, "negative list count -1 at offset 1"},
      {"no record count", Bytes().U8(0).I32(0).B, "ends inside the block record count of a list at offset 5"},
      {"negative records", Bytes().U8(0).I32(0).I32(-3).B, "negative block record count -3 at offset 5"},
      {"too many records", Bytes().U8(0).I32(0).I32(65536).B, "65536 block records at offset 5 exceed"},
      {"records past the end", Bytes().U8(0).I32(0).I32(60000).B,
       "60000 block records of 68 bytes at offset 9 run past the end of the stream (0 bytes left)"},
      {"missing records", Bytes().U8(0).I32(0).I32(2).Block(0, 16).B,
       "2 block records of 68 bytes at offset 9 run past the end of the stream (68 bytes left)"},
      {"short block", Bytes().U8(1).I32(0).I32(1).Block(0, 16).B, "run past the end of the stream"},
      {"negative block", Bytes().U8(0).I32(0).I32(1).Block(-1, 16).B,
       "block -1 at offset 9 lies beyond the list's directory of 65535 entries"},
      {"block beyond", Bytes().U8(0).I32(0).I32(2).Block(0, 16, {{1, 1}}).Block(65535, 16).B,
       "block 65535 at offset 77 lies beyond"},
      {"descending", Bytes().U8(0).I32(0).I32(2).Block(2, 16, {{1, 1}}).Block(1, 16).B,
       "block 1 at offset 77 does not follow block 2 in ascending order"},
      {"repeated", Bytes().U8(0).I32(0).I32(2).Block(3, 16, {{1, 1}}).Block(3, 16).B,
       "block 3 at offset 77 does not follow block 3"},
  };
  for (const Case& C : Cases) {
    TZeroSList L;
    L.SetZero(4);
    L.SetCount(7);
    // Gives the list an item before the load, so finding it empty afterwards shows that the failed
    // load cleared it. Entry 5 then reads back as Zero, 4.
    L.SetInt(5, 9);
    TBytesStream S(C.Data.data(), static_cast<int64_t>(C.Data.size()));
    EXPECT_THAT([&] { L.StreamLoad(S); }, ThrowsMessage<EReadError>(HasSubstr(C.Message))) << C.Name;
    EXPECT_TRUE(L.Empty()) << C.Name;
    EXPECT_EQ(L.GetBlockCount(), 0) << C.Name;
    EXPECT_EQ(L.GetCount(), 7) << C.Name;
    EXPECT_FALSE(L.GetLarge()) << C.Name;
    EXPECT_EQ(L.GetInt(5), 4) << C.Name;
  }
}

// Damaged list-of-lists streams: rejected with EReadError, and the whole outer list is cleared, sublists
// that were there before the load included.
TEST(ListSListStream, RejectsDamagedStreamsAndClearsTheList) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> Data;
    const char* Message;
  };
  // A sublist index takes 4 bytes and an empty sublist 9. After the first record at 4, the next
  // index is at 17 and its flag at 21. With one small block in the first sublist, the next index
  // moves to 85 and its block count to 94.
  const Case Cases[] = {
      {"nothing", {}, "ends inside the sublist record count of a list at offset 0"},
      {"negative count", Bytes().I32(-1).B, "negative sublist record count -1 at offset 0"},
      {"count past the end", Bytes().I32(1000000000).I32(0).B,
       "1000000000 sublist records at offset 0 need at least 4000000000 bytes, the stream has 4 left"},
      {"negative index", Bytes().I32(1).I32(-5).U8(0).I32(0).I32(0).B, "sublist index -5 at offset 4 lies outside"},
      {"index beyond", Bytes().I32(1).I32(1048560).U8(0).I32(0).I32(0).B,
       "sublist index 1048560 at offset 4 lies outside the list's indexes 0..1048559"},
      {"bad sublist", Bytes().I32(2).I32(1).U8(0).I32(0).I32(0).I32(9).U8(3).I32(0).I32(0).B,
       "flag 3 at offset 21"},
      {"short sublist", Bytes().I32(2).I32(1).U8(0).I32(0).I32(1).Block(0, 16, {{2, 5}}).I32(9).U8(0).I32(0).B,
       "ends inside the block record count of a list at offset 94"},
      {"missing record", Bytes().I32(2).I32(1).U8(0).I32(0).I32(1).Block(0, 16, {{2, 5}}).B,
       "ends inside the sublist index of a list at offset 85"},
  };
  for (const Case& C : Cases) {
    TPreparingList L;
    L.Ensure(1)->PutAt(0, Int(3));
    L.Ensure(9)->PutAt(0, Int(3));
    TBytesStream S(C.Data.data(), static_cast<int64_t>(C.Data.size()));
    EXPECT_THAT([&] { L.StreamLoad(S); }, ThrowsMessage<EReadError>(HasSubstr(C.Message))) << C.Name;
    EXPECT_TRUE(L.Empty()) << C.Name;
    // Counts instances rather than entries, so it also catches sublists created during the failed
    // load and not freed.
    EXPECT_EQ(TCountedList::Alive, 0) << C.Name;
  }
}
