// Sparse lists keyed by a non-negative index: rows of a section, cells of a row, column widths and row
// heights, per-line data of a section.
//
// A list is a paged array. The index space is cut into blocks of 16 (or, for large lists, 256) items and
// a block is allocated only when something is stored in it; a directory holds one pointer per block, null
// where the block was never needed. A paged array rather than a hash map: lookup is a shift, a mask and
// two loads, items are visited in index order without sorting, and sums of sizes step over whole empty
// blocks at once. An item is one machine word: an object pointer for object lists, a 32-bit integer for
// the integer lists; zero (null) means that nothing is there.
//
//   TSList            raw words, the base
//   TProZeroSList     integers with a Zero value
//     TZeroSList      integers stored relative to Zero (sizes; SummTo/ScanIndex convert positions)
//     TDefSList       integers with Zero as their default
//   TObjectSList      owned TObjects
//     TListSList      owned sublists, created on demand by Ensure
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <functional>

#include "platform/Component.h"

namespace nv {

class TStream;

inline int32_t IMin(int32_t A, int32_t B) { return A < B ? A : B; }
inline int32_t IMax(int32_t A, int32_t B) { return A > B ? A : B; }
inline int64_t IMax64(int64_t A, int64_t B) { return A > B ? A : B; }

// Destroys the object that Obj holds, if any, after setting Obj to null, so that the object's destructor
// never sees a reference to itself.
template <class T>
void FreeObject(T*& Obj) {
  T* Old = Obj;
  Obj = nullptr;
  delete Old;
}

// Selects the block size of lists created afterwards: false (the start) 16 items, true 256 items.
inline bool LargeArrays = false;

// The callback of ForAll: the index and the item; a non-zero result stops the walk and is its result.
using TSListProc = std::function<int32_t(int32_t Index, void* Item)>;

class TSList : public TObject {
 public:
  // The directory's count is 16-bit, which bounds the usable indexes to MaxBlockCount * block size - 1.
  static constexpr uint32_t MaxBlockCount = 65535;

 protected:
  void*** FBlocks;        // the directory: entry b points to block b or is null; null before the first store
  uint16_t FBlockCount;   // entries in use in FBlocks
  uint16_t FBlockSize;    // items per block: 16 or 256, from FLarge
  uint16_t FBlockMask;    // FBlockSize - 1
  uint16_t FBlockShift;   // log2 of FBlockSize
  // Greatest index holding an item, -1 when empty; MakeAt alone may leave it higher, but never beyond the
  // directory (GetAt relies on that).
  int32_t FHighBound;
  mutable int32_t FCacheIndex;  // index of the last GetAt lookup, -1 for none (then FCacheItem is null)
  mutable void* FCacheItem;     // what that lookup found, null included
  int32_t FCount;         // the declared number of entries; it does not bound the indexes that can be stored
  bool FLarge;            // the block-size flag, copied from LargeArrays at construction, changed by StreamLoad
  // Entries allocated for the directory (FBlockCount of them in use). The directory grows geometrically so
  // that filling a list block by block, as StreamLoad does, copies it O(log n) times instead of once a block.
  uint32_t FBlockCapacity;
  // Bit b (word b / 64, bit b % 64) is set when block b is allocated; (FBlockCapacity + 63) / 64 words, null
  // with the directory. Walks over the blocks (ForAll, SummTo, ScanIndex) skip 64 unallocated entries a step,
  // so their cost follows the allocated blocks rather than the length of the directory.
  uint64_t* FBlockBits;

 public:
  TSList();
  ~TSList() override;
  TSList(const TSList&) = delete;
  TSList& operator=(const TSList&) = delete;
  std::string ClassName() const override { return "TSList"; }

  // Virtual operations, in this order.
  // Destroys an item that the list owns; the integer lists own nothing.
  virtual void DestroyItem(void* Item);
  // Empties the list (Clear), then reads the flag, Count and the block records. Damaged data raises
  // EReadError naming the fault and the offset and leaves the list empty with its flag and Count as before.
  virtual void StreamLoad(TStream& Stream);
  virtual void StreamSave(TStream& Stream) const;

 protected:
  // Told that the items of First..Last (empty when First > Last) have moved, by Delete, Insert and
  // Exchange: lists whose items record their own index update them here.
  virtual void Renumerate(int32_t First, int32_t Last);

 public:
  // Frees every block and the directory and returns to the empty state for the current flag; keeps Count.
  // C++ dispatches virtual calls in a destructor to the class being destroyed, so a derived list whose
  // Clear or DestroyItem must run at destruction calls Clear in its own destructor (as TObjectSList does).
  virtual void Clear();

  // The item at Index, or null for an empty slot and for any index outside 0..HighBound. Repeating the last
  // lookup costs one comparison.
  void* GetAt(int32_t Index) const {
    if (Index == FCacheIndex) return FCacheItem;
    void* Item = nullptr;
    // One unsigned comparison rejects negative indexes and those above HighBound (-1 + 1 = 0 rejects all);
    // HighBound never lies beyond the directory, so the block of an index that passes has an entry.
    const auto At = static_cast<uint32_t>(Index);
    if (At < static_cast<uint32_t>(FHighBound + 1)) {
      assert((At >> FBlockShift) < FBlockCount && "HighBound lies within the directory");
      // Constant shifts and masks for the two geometries: a shift by a variable amount costs several
      // micro-operations on common x86 cores, and this is the hottest path of the model.
      if (FLarge) {
        if (void** Items = FBlocks[At >> 8]) Item = Items[At & 255];
      } else {
        if (void** Items = FBlocks[At >> 4]) Item = Items[At & 15];
      }
      FCacheIndex = Index;
      FCacheItem = Item;
    }
    return Item;
  }
  // Allocates the directory entry and the block of Index as needed, raises HighBound to Index and returns
  // the address of its slot; writing through it stores without the bookkeeping of PutAt (write before the
  // next GetAt, which may otherwise have cached the old item). An index outside 0..GetMaxIndex() has no
  // slot and raises EListError.
  void** MakeAt(int32_t Index);
  // Stores Item at Index (null removes); the item held before is not destroyed. Indexes outside
  // 0..GetMaxIndex() are ignored, as the directory cannot reach them.
  void PutAt(int32_t Index, void* Item);
  // Shifts the items at Index and above up by one and stores Item at Index; an Index above HighBound + 1
  // moves nothing and leaves a gap. An item pushed above GetMaxIndex() is dropped (not destroyed).
  void Insert(int32_t Index, void* Item);
  // Removes the entry at Index, shifting the items above down by one; the item is not destroyed.
  void Delete(int32_t Index);
  void Exchange(int32_t A, int32_t B);
  // Takes the item at From out and inserts it at To, counted after the removal.
  void Move(int32_t From, int32_t To);
  // Moves the items at A and A + 1 to B and B + 1 for lists of owned objects: the source keeps a null
  // entry at A, and the item that stood at B is destroyed.
  void MovePair(int32_t A, int32_t B);
  // Delta > 0 inserts Delta empty entries at Index; Delta < 0 destroys and deletes -Delta entries at Index.
  void Modify(int32_t Index, int32_t Delta);
  int32_t GetCount() const { return FCount; }
  // Sets Count and destroys and removes every item at index N or above, from the top down.
  void SetCount(int32_t N);
  bool Empty() const { return FHighBound < 0; }
  int32_t GetHighBound() const { return FHighBound; }
  // Recomputes HighBound: the greatest index at or below the current HighBound that holds an item, or -1.
  void ResetHighBound();

  // Visits the items in ascending index order until Callback(Index, Item) returns non-zero, which is then
  // the result; 0 when every item was visited. The callback may store into the list (even Clear it) while
  // the walk goes on: the directory is re-read after every call.
  template <class F>
  int32_t ForAll(F&& Callback) const {
    for (uint32_t Block = 0; Block < FBlockCount; ++Block) {
      void** Items = FBlocks[Block];
      if (!Items) {
        Block = NextBlock(Block, FBlockCount);
        if (Block >= FBlockCount) break;
        Items = FBlocks[Block];
      }
      int32_t Base = static_cast<int32_t>(Block << FBlockShift);
      for (uint32_t Slot = 0; Slot < FBlockSize; ++Slot) {
        void* Item = Items[Slot];
        if (!Item) continue;
        if (int32_t Result = Callback(Base + static_cast<int32_t>(Slot), Item)) return Result;
        if (Block >= FBlockCount) return 0;
        Items = FBlocks[Block];
        if (!Items) break;
      }
    }
    return 0;
  }
  int32_t ForAll(const TSListProc& Callback) const { return ForAll<const TSListProc&>(Callback); }

  bool GetLarge() const { return FLarge; }
  uint16_t GetBlockCount() const { return FBlockCount; }
  uint16_t GetBlockSize() const { return FBlockSize; }
  uint16_t GetBlockShift() const { return FBlockShift; }
  uint16_t GetBlockMask() const { return FBlockMask; }
  // Block b of the directory, null when it was never allocated or lies beyond the directory.
  void* const* GetBlock(int32_t Block) const {
    return Block >= 0 && Block < FBlockCount ? FBlocks[Block] : nullptr;
  }
  // The greatest index the directory can reach: 1,048,559 with small blocks, 16,776,959 with large ones.
  int32_t GetMaxIndex() const { return static_cast<int32_t>(MaxBlockCount * FBlockSize) - 1; }

  // The first allocated block in Block..End - 1 (End at most FBlockCount), or End.
  uint32_t NextBlock(uint32_t Block, uint32_t End) const {
    if (Block >= End) return End;
    uint32_t Word = Block >> 6;
    uint64_t Bits = FBlockBits[Word] & (~uint64_t{0} << (Block & 63));
    while (!Bits) {
      if ((++Word << 6) >= End) return End;
      Bits = FBlockBits[Word];
    }
    uint32_t Found = (Word << 6) + static_cast<uint32_t>(std::countr_zero(Bits));
    return Found < End ? Found : End;
  }
  // The last allocated block at or below Block (below FBlockCount), or -1.
  int32_t PrevBlock(int32_t Block) const;

  // An integer item and its word.
  static int32_t ItemToInt(const void* Item) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(Item));
  }
  static void* IntToItem(int32_t Value) { return reinterpret_cast<void*>(static_cast<intptr_t>(Value)); }

 protected:
  // Sets up an empty directory for the current flag (forgetting, not freeing, what was there); frees all
  // blocks and the directory. Clear is DoneData then InitData.
  void InitData();
  void DoneData();

 private:
  // Makes the directory reach Block (below MaxBlockCount), growing it geometrically.
  void GrowDirectory(uint32_t Block);
};

// The common base of the integer lists: a Zero value that the derived lists encode their items against.
class TProZeroSList : public TSList {
 protected:
  int32_t FZero = 0;

 public:
  std::string ClassName() const override { return "TProZeroSList"; }
  int32_t GetZero() const { return FZero; }
  // Stores Zero only; the stored items keep their encoding.
  virtual void SetZero(int32_t Value);
};

// Integers stored as their difference from Zero (32-bit wrap-around): an unset index reads Zero and
// writing Zero removes the item. Column widths and row heights, where most lines have the default size.
class TZeroSList : public TProZeroSList {
 public:
  std::string ClassName() const override { return "TZeroSList"; }
  int32_t GetInt(int32_t Index) const {
    return static_cast<int32_t>(static_cast<uint32_t>(ItemToInt(GetAt(Index))) + static_cast<uint32_t>(FZero));
  }
  void SetInt(int32_t Index, int32_t Value);
  // Stores Zero and drops every stored value, so every entry reads the new Zero.
  void SetZero(int32_t Value) override;
  // The sum of GetInt(i) for i in 0..Index - 1 (32-bit wrap-around), 0 when Index <= 0. Costs one step per
  // directory entry below Index and one item per slot of the allocated blocks below it.
  int32_t SummTo(int32_t Index) const;
  // The same sum without wrap-around: each entry as a signed 32-bit value, added in 64 bits.
  int64_t SummTo64(int32_t Index) const;
  // The inverse of SummTo for non-negative sizes: the index i with SummTo(i) <= Pos < SummTo(i + 1), and Pos
  // set to SummTo(i). A position on a boundary belongs to the following entry; entries of width 0 are never
  // the result. Pos <= 0 or Zero <= 0 give 0 with Pos 0.
  int32_t ScanIndex(int32_t& Pos) const;
};

// Integers with Zero as the default: an unset index reads Zero; a value v other than Zero is stored as
// v + 1, so the value -1 cannot be held (it reads back as Zero). Changing Zero keeps the stored items.
class TDefSList : public TProZeroSList {
 public:
  std::string ClassName() const override { return "TDefSList"; }
  int32_t GetInt(int32_t Index) const {
    int32_t Stored = ItemToInt(GetAt(Index));
    return Stored == 0 ? FZero : static_cast<int32_t>(static_cast<uint32_t>(Stored) - 1u);
  }
  void SetInt(int32_t Index, int32_t Value);
};

// A list that owns TObjects: SetCount, Modify with a negative Delta, MovePair, Clear and destruction destroy
// items through DestroyItem; PutAt, Insert, Delete, Exchange and Move never do.
class TObjectSList : public TSList {
 public:
  TObjectSList() = default;
  ~TObjectSList() override;
  std::string ClassName() const override { return "TObjectSList"; }

  // Deletes Item as a TObject; null is ignored.
  void DestroyItem(void* Item) override;
  // Objects have no stream layout of their own here: a derived list that streams its items overrides
  // these. They raise EReadError / EWriteError rather than read words as object pointers.
  void StreamLoad(TStream& Stream) override;
  void StreamSave(TStream& Stream) const override;
  // Destroys every item (each slot is emptied before its item is destroyed), then clears as TSList does.
  void Clear() override;

  TObject* GetObject(int32_t Index) const { return static_cast<TObject*>(GetAt(Index)); }
  void PutObject(int32_t Index, TObject* Obj) { PutAt(Index, Obj); }
};

// Makes an empty sublist for a TListSList.
using TSListFactory = std::function<TSList*()>;

template <class T>
TSListFactory SListClass() {
  return [] { return static_cast<TSList*>(new T); };
}

// A list of owned sublists of one class, created on first use by Ensure.
//
// Stream layout: M (4 bytes), then M records of the sublist's index (4 bytes) and the sublist's own
// stream; sublists without items are not written. Loading merges records into what the list holds; if any
// record fails, the whole list is cleared (Clear, so derived lists drop their sublists as they define) and
// the error propagates: the list is never left holding a half-loaded sublist, and since records may have
// replaced sublists that were there before, the earlier state cannot be restored in part either.
class TListSList : public TObjectSList {
 protected:
  TSListFactory FItemClass;

  // Lets a derived list initialise a sublist that Ensure has just created and stored at Index.
  virtual void Prepare(TSList* List, int32_t Index);

 public:
  // ItemClass makes the sublists; without one they are plain TSLists.
  explicit TListSList(TSListFactory ItemClass = SListClass<TSList>());
  ~TListSList() override;
  std::string ClassName() const override { return "TListSList"; }

  void StreamLoad(TStream& Stream) override;
  void StreamSave(TStream& Stream) const override;

  TSList* GetList(int32_t Index) const { return static_cast<TSList*>(GetObject(Index)); }
  // The sublist at Index, created, stored and prepared when there is none. An index outside
  // 0..GetMaxIndex() raises EListError.
  TSList* Ensure(int32_t Index);
};

}  // namespace nv
