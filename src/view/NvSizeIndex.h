// TNvSizeIndex: block sums over a size list, so that the position of a line a million rows down costs a
// binary search and one block instead of a walk over every block below it.
//
// A size list sums by visiting each slot of the allocated blocks below an index; a sheet whose rows have
// heights of their own all the way down allocates every block, and each scroll step of a pane asks for
// several positions. The index keeps the start position of every block, computed on first use and kept
// until the list changes; a change of one entry makes only the blocks after it stale. Its answers are the
// list's own, bit for bit (the 32-bit wrap-around of SummTo included); for lists with entries below zero,
// where positions do not grow with the index, ScanIndex asks the list itself.
#pragma once

#include <cstdint>
#include <vector>

namespace nv {

class TNvSizeList;

class TNvSizeIndex {
  const TNvSizeList* FList;
  mutable std::vector<int64_t> FStarts;  // FStarts[b]: the sum of all entries in blocks below b, b <= FValid
  mutable uint32_t FValid = 0;           // FStarts[0 .. FValid] are right
  mutable bool FNegative = false;        // a block below FValid holds an entry below zero

  // Makes FStarts right up to block Block (at most the directory's block count).
  void Extend(uint32_t Block) const;

 public:
  explicit TNvSizeIndex(const TNvSizeList* List) : FList(List), FStarts(1, 0) {}

  // Everything is stale (the list was rebuilt or its Zero changed).
  void Reset();
  // Entry Index changed (or was added): the starts of the blocks after its block are stale.
  void Changed(int32_t Index);

  const TNvSizeList* GetList() const { return FList; }
  // As TZeroSList::SummTo and TZeroSList::ScanIndex.
  int32_t SummTo(int32_t Index) const;
  int32_t ScanIndex(int32_t& Pos) const;
};

}  // namespace nv
