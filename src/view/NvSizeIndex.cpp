/*
 * Answers position and index queries on a size list from running sums of its blocks, built only as
 * far as asked. SummTo and ScanIndex call Extend, which sums blocks from FValid upwards; Changed
 * and Reset merely lower FValid. Nothing here watches the list, so one of the two must be called
 * after a change and before the next query.
 */
#include "view/NvSizeIndex.h"

#include <algorithm>
#include <climits>

#include "model/NvSheet.h"

namespace nv {

void TNvSizeIndex::Reset() {
  FValid = 0;
  FNegative = false;
  FStarts.assign(1, 0);
}

void TNvSizeIndex::Changed(int32_t Index) {
  // With a shift of 8, entry 600 lies in block 2: FStarts[2] covers blocks 0 and 1 and stays
  // right, while FStarts[3] onwards goes stale.
  uint32_t Block = Index <= 0 ? 0 : static_cast<uint32_t>(Index) >> FList->GetBlockShift();
  if (Block < FValid) {
    FValid = Block;
    // Whether a block below the new end holds an entry below zero is found out again.
    if (FNegative) Reset();
  }
}

void TNvSizeIndex::Extend(uint32_t Block) const {
  uint32_t Count = FList->GetBlockCount();
  Block = std::min(Block, Count);
  if (FStarts.size() < static_cast<size_t>(Block) + 1) FStarts.resize(static_cast<size_t>(Block) + 1);
  const int64_t Zero = FList->GetZero();
  const uint32_t Size = FList->GetBlockSize();
  for (; FValid < Block; ++FValid) {
    // Slots store the difference from Zero, so a block that is not allocated is worth Zero times
    // its size.
    int64_t Sum = Zero * Size;
    if (void* const* Items = FList->GetBlock(static_cast<int32_t>(FValid))) {
      for (uint32_t K = 0; K < Size; ++K) {
        int32_t Stored = TSList::ItemToInt(Items[K]);
        Sum += Stored;
        if (Stored + Zero < 0) FNegative = true;
      }
    }
    FStarts[FValid + 1] = FStarts[FValid] + Sum;
  }
}

int32_t TNvSizeIndex::SummTo(int32_t Index) const {
  if (Index <= 0) return 0;
  const uint32_t Shift = FList->GetBlockShift();
  const int64_t Zero = FList->GetZero();
  uint32_t Block = std::min(static_cast<uint32_t>(Index) >> Shift, static_cast<uint32_t>(FList->GetBlockCount()));
  Extend(Block);
  int64_t First = static_cast<int64_t>(Block) << Shift;
  // Each entry from the block's start up to Index counts as Zero first; the loop then adds the
  // stored differences.
  int64_t Sum = FStarts[Block] + Zero * (Index - First);
  if (void* const* Items = FList->GetBlock(static_cast<int32_t>(Block))) {
    int64_t Slots = Index - First;
    for (int64_t K = 0; K < Slots; ++K) Sum += TSList::ItemToInt(Items[K]);
  }
  // The list sums in 32 bits with wrap-around; so does this.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Sum)));
}

int32_t TNvSizeIndex::ScanIndex(int32_t& Pos) const {
  const int64_t Zero = FList->GetZero();
  if (Pos <= 0 || Zero <= 0) {
    Pos = 0;
    return 0;
  }
  const uint32_t Count = FList->GetBlockCount();
  while (FValid < Count && FStarts[FValid] <= Pos) Extend(FValid + 1);
  if (FNegative) return FList->ScanIndex(Pos);
  const uint32_t Shift = FList->GetBlockShift();
  const int64_t Target = Pos;
  if (FStarts[FValid] <= Target) {
    // Beyond the directory every entry is Zero wide.
    int64_t Rest = Target - FStarts[FValid];
    // With Zero at 20 and Rest at 50, the entry starts 10 pixels before the target and lies two
    // entries past the directory's valid end.
    Pos = static_cast<int32_t>(Target - Rest % Zero);
    return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, (static_cast<int64_t>(FValid) << Shift) + Rest / Zero));
  }
  // The last block that starts at or before the position holds it.
  auto It = std::upper_bound(FStarts.begin(), FStarts.begin() + FValid + 1, Target);
  uint32_t Block = static_cast<uint32_t>(It - FStarts.begin()) - 1;
  int64_t Rest = Target - FStarts[Block];
  void* const* Items = FList->GetBlock(static_cast<int32_t>(Block));
  const uint32_t Size = FList->GetBlockSize();
  for (uint32_t K = 0; K < Size; ++K) {
    int64_t Width = Zero + (Items ? TSList::ItemToInt(Items[K]) : 0);
    // An entry of width 0 never passes this test, so a position on its start goes to the next
    // entry that has a width.
    if (Rest < Width) {
      Pos = static_cast<int32_t>(Target - Rest);
      return static_cast<int32_t>((static_cast<int64_t>(Block) << Shift) + K);
    }
    Rest -= Width;
  }
  // Not reached: the block's start and the next block's start enclose the position.
  return FList->ScanIndex(Pos);
}

}  // namespace nv
