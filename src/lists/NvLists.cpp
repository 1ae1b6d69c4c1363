// Sections: directory and blocks | stores and structural edits | streams | integer lists | object lists
// A load: StreamLoad -> Clear -> header checks -> one read per block record -> ResetHighBound.
#include "lists/NvLists.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "lists/NvStream.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace nv {

namespace {

// Sizes the record buffers on the stack and has to be at least the larger block size that InitData
// sets.
constexpr uint32_t MaxBlockSize = 256;

std::string Offset(int64_t Position) { return " at offset " + std::to_string(Position); }

[[noreturn]] void ReadFault(const std::string& What) { throw EReadError("Stream read error: " + What + "."); }

// Reads Size bytes of the field named What, which starts at offset At, raising EReadError when the stream
// ends inside it.
void ReadField(TStream& Stream, void* Buffer, int64_t Size, const char* What, int64_t At) {
  if (Stream.Read(Buffer, Size) != Size) ReadFault(std::string("the stream ends inside the ") + What + Offset(At));
}

// Puts the value together from its bytes, so the result does not depend on the host's byte order:
// 01 02 00 00 gives 513.
int32_t ReadInt32Field(TStream& Stream, const char* What, int64_t At) {
  uint8_t Bytes[4];
  ReadField(Stream, Bytes, 4, What, At);
  return static_cast<int32_t>(static_cast<uint32_t>(Bytes[0]) | static_cast<uint32_t>(Bytes[1]) << 8 |
                              static_cast<uint32_t>(Bytes[2]) << 16 | static_cast<uint32_t>(Bytes[3]) << 24);
}

// Items are machine words in memory and 4-byte little-endian integers in the stream.
void PackItems(int32_t* Dest, void* const* Items, uint32_t Count) {
  for (uint32_t k = 0; k < Count; ++k) Dest[k] = static_cast<int32_t>(reinterpret_cast<intptr_t>(Items[k]));
}

// Swaps the bytes of each value in place on big-endian hosts; nothing to do on little-endian ones.
void ToLittleEndian(int32_t* Values, uint32_t Count) {
  if constexpr (std::endian::native != std::endian::little) {
    for (uint32_t k = 0; k < Count; ++k) {
      auto V = static_cast<uint32_t>(Values[k]);
      Values[k] = static_cast<int32_t>((V >> 24) | ((V >> 8) & 0xFF00u) | ((V << 8) & 0xFF0000u) | (V << 24));
    }
  }
}

// The cast through intptr_t extends the sign, so a stored -1 comes back as the same machine word
// it was before PackItems.
void UnpackItems(void** Items, const int32_t* Source, uint32_t Count) {
  for (uint32_t k = 0; k < Count; ++k) Items[k] = reinterpret_cast<void*>(static_cast<intptr_t>(Source[k]));
}

}  // namespace

// FCount is set here and not in InitData, so Clear empties the list without changing its count.
TSList::TSList() : FBlocks(nullptr), FCount(0), FLarge(LargeArrays), FBlockCapacity(0), FBlockBits(nullptr) {
  InitData();
}

TSList::~TSList() { DoneData(); }

// Items are plain values at this level and need no release; lists that own their items override
// this.
void TSList::DestroyItem(void*) {}

// A hook for lists whose items know their own index. The structural edits call it with the first
// and last index affected, after the items have moved.
void TSList::Renumerate(int32_t, int32_t) {}

void TSList::Clear() {
  DoneData();
  InitData();
}

// Sets up an empty list for the current FLarge. It frees nothing, so storage must have been
// released by DoneData first, or the old blocks would leak.
void TSList::InitData() {
  // Size, mask and shift have to describe the same power of two. With 16 items to a block, index
  // 300 is slot 12 of block 18; with 256 it is slot 44 of block 1.
  FBlockSize = FLarge ? 256 : 16;
  FBlockMask = static_cast<uint16_t>(FBlockSize - 1);
  FBlockShift = FLarge ? 8 : 4;
  FBlocks = nullptr;
  FBlockCount = 0;
  FBlockCapacity = 0;
  FBlockBits = nullptr;
  FHighBound = -1;
  FCacheIndex = -1;
  FCacheItem = nullptr;
}

// Frees the blocks and the directory but does not touch the items. It leaves the list empty, so a
// second call finds nothing to free.
void TSList::DoneData() {
  if (FBlocks) {
    for (uint32_t b = 0; b < FBlockCount; ++b) delete[] FBlocks[b];
    delete[] FBlocks;
  }
  delete[] FBlockBits;
  FBlocks = nullptr;
  FBlockBits = nullptr;
  FBlockCount = 0;
  FBlockCapacity = 0;
  FHighBound = -1;
  FCacheIndex = -1;
  FCacheItem = nullptr;
}

// Makes room in the directory for a block number without allocating the block itself; the new
// entries are null.
void TSList::GrowDirectory(uint32_t Block) {
  assert(Block < MaxBlockCount && "callers check the index range");
  if (Block < FBlockCount) return;
  if (Block >= FBlockCapacity) {
    // Doubling keeps the number of copies low as a list grows: with a capacity of 4, block 4 asks
    // for max(5, 8) = 8 entries. A far block gets just what it needs.
    uint32_t Capacity = std::min<uint32_t>(MaxBlockCount, std::max<uint32_t>(Block + 1, FBlockCapacity * 2));
    // Both new arrays are held by smart pointers until the old ones are freed, so an allocation
    // that fails leaves the list as it was.
    std::unique_ptr<void**[]> Directory(new void**[Capacity]());
    std::unique_ptr<uint64_t[]> Bits(new uint64_t[(Capacity + 63) / 64]());
    if (FBlockCount) {
      std::memcpy(Directory.get(), FBlocks, FBlockCount * sizeof(void**));
      std::memcpy(Bits.get(), FBlockBits, (FBlockCapacity + 63) / 64 * sizeof(uint64_t));
    }
    delete[] FBlocks;
    delete[] FBlockBits;
    FBlocks = Directory.release();
    FBlockBits = Bits.release();
    FBlockCapacity = Capacity;
  }
  FBlockCount = static_cast<uint16_t>(Block + 1);
}

// Returns the address of the slot and allocates its block if needed. HighBound rises at once, even
// if the caller then stores null; PutAt and SetCount put that right through ResetHighBound.
void** TSList::MakeAt(int32_t Index) {
  if (Index < 0 || Index > GetMaxIndex())
    throw EListError("List index " + std::to_string(Index) + " out of bounds 0.." + std::to_string(GetMaxIndex()) +
                     ".");
  uint32_t Block = static_cast<uint32_t>(Index) >> FBlockShift;
  GrowDirectory(Block);
  if (!FBlocks[Block]) {
    FBlocks[Block] = new void*[FBlockSize]();
    // The bit marks the block as allocated. PrevBlock and the stream's record count rely on the
    // bits alone, so they have to agree with the directory.
    FBlockBits[Block >> 6] |= uint64_t{1} << (Block & 63);
  }
  if (Index > FHighBound) FHighBound = Index;
  // The caller is about to write through the returned address, which would leave a remembered item
  // out of date.
  FCacheIndex = -1;
  FCacheItem = nullptr;
  return &FBlocks[Block][static_cast<uint32_t>(Index) & FBlockMask];
}

// Ignores an index out of range, where MakeAt raises an exception.
void TSList::PutAt(int32_t Index, void* Item) {
  if (Index < 0 || Index > GetMaxIndex()) return;
  // Storing null where nothing is stored would otherwise allocate a block for it.
  if (!Item && !GetAt(Index)) return;
  *MakeAt(Index) = Item;
  // The item taken away may have been the top one.
  if (!Item) ResetHighBound();
}

// The highest allocated block at or below Block, or -1. It works on 64 blocks at a time, so long
// empty stretches cost little.
int32_t TSList::PrevBlock(int32_t Block) const {
  if (Block < 0) return -1;
  int32_t Word = Block >> 6;
  // Keeps the bits up to and including Block: for block 5 the shift is 58, which leaves bits 0 to
  // 5.
  uint64_t Bits = FBlockBits[Word] & (~uint64_t{0} >> (63 - (Block & 63)));
  while (!Bits) {
    if (--Word < 0) return -1;
    Bits = FBlockBits[Word];
  }
  return (Word << 6) + 63 - std::countl_zero(Bits);
}

// Scans down from HighBound rather than up from 0: the result is the same (nothing is stored above
// HighBound), and storing null below the top item, as Delete and Insert do at every step, costs one probe.
void TSList::ResetHighBound() {
  // Keeps the start within the directory. For a list without blocks this gives -1, and the bit
  // array, null at that point, is not read.
  int32_t Index = IMin(FHighBound, static_cast<int32_t>(static_cast<uint32_t>(FBlockCount) << FBlockShift) - 1);
  for (int32_t Block = PrevBlock(Index >> FBlockShift); Block >= 0; Block = PrevBlock(Block - 1)) {
    void** Items = FBlocks[Block];
    int32_t First = Block << FBlockShift;
    // In the block holding HighBound the scan starts at its slot; in lower blocks Index - First
    // exceeds the mask, so it starts at the last slot.
    for (int32_t Slot = IMin(Index - First, FBlockMask); Slot >= 0; --Slot)
      if (Items[Slot]) {
        FHighBound = First + Slot;
        return;
      }
  }
  FHighBound = -1;
}

// Moves the items above Index down by one and does not destroy the one taken out; that is left to
// the caller, as in Modify.
void TSList::Delete(int32_t Index) {
  if (Index < 0 || Index > FHighBound) return;
  // Kept from before the loop, because PutAt lowers FHighBound when the last step stores null at
  // the top.
  int32_t High = FHighBound;
  for (int32_t i = Index; i <= High; ++i) PutAt(i, GetAt(i + 1));
  Renumerate(Index, High);
}

void TSList::Insert(int32_t Index, void* Item) {
  if (Index < 0) return;
  // Goes from the top down, so that an item is copied before its slot is overwritten. When Index
  // lies above HighBound nothing moves and the item is simply stored.
  for (int32_t c = FHighBound + 1; c > Index; --c) PutAt(c, GetAt(c - 1));
  PutAt(Index, Item);
  Renumerate(Index + 1, FHighBound);
  Renumerate(Index, Index);
}

void TSList::Exchange(int32_t A, int32_t B) {
  void* X = GetAt(A);
  PutAt(A, GetAt(B));
  PutAt(B, X);
  Renumerate(A, A);
  Renumerate(B, B);
}

// To is the index after the removal: moving 0 to 2 in a, b, c, d first leaves b, c, d and then
// gives b, c, a, d.
void TSList::Move(int32_t From, int32_t To) {
  if (From == To) return;
  void* X = GetAt(From);
  Delete(From);
  Insert(To, X);
}

// Moves the items at A and A + 1 so that they end at B and B + 1. In a, b, c, d, moving the pair
// from 0 to 2 removes a, empties the slot b has shifted into, puts b over d and inserts a before
// it: empty, c, a, b. The overwritten d is destroyed last, when it is no longer in the list.
void TSList::MovePair(int32_t A, int32_t B) {
  if (A == B) return;
  void* X = GetAt(A);
  void* Y = GetAt(A + 1);
  Delete(A);
  PutAt(A, nullptr);
  void* Z = GetAt(B);
  PutAt(B, Y);
  Insert(B, X);
  DestroyItem(Z);
}

// A positive Delta opens that many empty entries at Index, a negative one removes and destroys as
// many from there on.
void TSList::Modify(int32_t Index, int32_t Delta) {
  for (; Delta > 0; --Delta) Insert(Index, nullptr);
  // Each item leaves the list before it is destroyed, so its destructor never finds itself there.
  for (; Delta < 0; ++Delta) {
    void* Item = GetAt(Index);
    Delete(Index);
    DestroyItem(Item);
  }
}

// Sets the count and destroys the items at N and above, from the top down. Each round lowers
// HighBound, either through PutAt storing null or directly, which is what ends the loop.
void TSList::SetCount(int32_t N) {
  FCount = N;
  while (FHighBound >= N && FHighBound >= 0) {
    int32_t Top = FHighBound;
    void* Item = GetAt(Top);
    if (Item) {
      PutAt(Top, nullptr);
      DestroyItem(Item);
    } else {
      // HighBound raised by MakeAt alone: storing null would change nothing and never end the loop, so
      // bring HighBound down to the top item instead.
      ResetHighBound();
    }
  }
}

// Writes the flag byte, the count, the number of records and then the records, the layout whose
// offsets StreamLoad counts with. A block emptied since its allocation is written as well, as its
// bit is still set.
void TSList::StreamSave(TStream& Stream) const {
  TNvStream Typed(Stream);
  uint8_t Flag = FLarge ? 1 : 0;
  Stream.WriteBuffer(&Flag, 1);
  Typed.SaveInteger(FCount);
  int32_t Records = 0;
  for (uint32_t w = 0; w < (FBlockCapacity + 63) / 64; ++w) Records += std::popcount(FBlockBits[w]);
  Typed.SaveInteger(Records);
  // A record is its block number and the block's items, written with one WriteBuffer.
  int32_t Record[1 + MaxBlockSize];
  // Goes through the blocks in ascending order, which StreamLoad insists on.
  for (uint32_t b = NextBlock(0, FBlockCount); b < FBlockCount; b = NextBlock(b + 1, FBlockCount)) {
    Record[0] = static_cast<int32_t>(b);
    PackItems(Record + 1, FBlocks[b], FBlockSize);
    ToLittleEndian(Record, 1 + FBlockSize);
    Stream.WriteBuffer(Record, 4 * (1 + static_cast<int64_t>(FBlockSize)));
  }
}

// Replaces the list's contents. FLarge follows the stream on success; after an error the list is
// empty, has its former block size again, and the exception goes on to the caller.
void TSList::StreamLoad(TStream& Stream) {
  Clear();
  bool OldLarge = FLarge;
  try {
    const int64_t Start = Stream.GetPosition();
    uint8_t Flag;
    ReadField(Stream, &Flag, 1, "block-size flag of a list", Start);
    if (Flag > 1) ReadFault("list block-size flag " + std::to_string(Flag) + Offset(Start) + " is neither 0 nor 1");
    int32_t Count = ReadInt32Field(Stream, "count of a list", Start + 1);
    if (Count < 0) ReadFault("negative list count " + std::to_string(Count) + Offset(Start + 1));
    FLarge = Flag == 1;
    // Derives block size, mask and shift from the flag just read. The list was emptied above, so
    // no storage is lost here.
    InitData();

    int32_t Records = ReadInt32Field(Stream, "block record count of a list", Start + 5);
    if (Records < 0) ReadFault("negative block record count " + std::to_string(Records) + Offset(Start + 5));
    if (static_cast<uint32_t>(Records) > MaxBlockCount)
      ReadFault(std::to_string(Records) + " block records" + Offset(Start + 5) + " exceed the list's directory of " +
                std::to_string(MaxBlockCount) + " entries");
    const int64_t RecordSize = 4 * (1 + static_cast<int64_t>(FBlockSize));
    int64_t Left = Stream.Remaining();
    // Refuses an impossible record count before anything is allocated for it. A record takes 68
    // bytes with small blocks (4 * 17) and 1028 with large ones (4 * 257).
    if (Records * RecordSize > Left)
      ReadFault(std::to_string(Records) + " block records of " + std::to_string(RecordSize) + " bytes" +
                Offset(Start + 9) + " run past the end of the stream (" + std::to_string(Left) + " bytes left)");

    // Each record comes in with one read; the block is allocated only once its number has been checked and
    // is filled at once, so it needs no zeroing.
    int32_t Record[1 + MaxBlockSize];
    int64_t Previous = -1;
    for (int32_t r = 0; r < Records; ++r) {
      const int64_t At = Start + 9 + r * RecordSize;
      ReadField(Stream, Record, RecordSize, "block record of a list", At);
      ToLittleEndian(Record, 1 + FBlockSize);
      int32_t Block = Record[0];
      if (Block < 0 || static_cast<uint32_t>(Block) >= MaxBlockCount)
        ReadFault("block " + std::to_string(Block) + Offset(At) + " lies beyond the list's directory of " +
                  std::to_string(MaxBlockCount) + " entries");
      // A repeated number would overwrite the directory entry of a block already loaded and leak
      // it. Starting Previous at -1 lets block 0 come first.
      if (Block <= Previous)
        ReadFault("block " + std::to_string(Block) + Offset(At) + " does not follow block " +
                  std::to_string(Previous) + " in ascending order");
      Previous = Block;
      // The directory grows before the block is allocated, so a failure there leaves no loose
      // block behind.
      GrowDirectory(static_cast<uint32_t>(Block));
      void** Items = new void*[FBlockSize];
      UnpackItems(Items, Record + 1, FBlockSize);
      FBlocks[Block] = Items;
      FBlockBits[Block >> 6] |= uint64_t{1} << (Block & 63);
      // Provisionally the last slot of the block, whether filled or not; ResetHighBound brings it
      // down to the top item once the records are in.
      FHighBound = ((Block + 1) << FBlockShift) - 1;
    }
    FCount = Count;
    ResetHighBound();
  } catch (...) {
    // Has to come before Clear, which sets the block size from FLarge.
    FLarge = OldLarge;
    Clear();
    throw;
  }
}

// Changes the default alone and keeps the stored items, where TZeroSList::SetZero empties the
// list.
void TProZeroSList::SetZero(int32_t Value) { FZero = Value; }

// Stores the difference from Zero: with Zero 20, a value of 25 is stored as 5, and 20 as 0, which
// takes up no slot. The subtraction is unsigned so that it wraps on overflow.
void TZeroSList::SetInt(int32_t Index, int32_t Value) {
  PutAt(Index, IntToItem(static_cast<int32_t>(static_cast<uint32_t>(Value) - static_cast<uint32_t>(FZero))));
}

// The stored differences refer to the old Zero and would stand for other values under the new one,
// so they are dropped.
void TZeroSList::SetZero(int32_t Value) {
  FZero = Value;
  Clear();
}

int32_t TZeroSList::SummTo(int32_t Index) const {
  // The exact sum taken modulo 2^32 is the 32-bit wrap-around sum.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(SummTo64(Index))));
}

// The sum of the entries before Index: the stored differences are added up, and Zero times Index
// is added at the end. With Zero 20 and entry 1 at 25, the sum up to 3 is 5 + 60 = 65. Blocks
// without storage have no differences and are skipped.
int64_t TZeroSList::SummTo64(int32_t Index) const {
  if (Index <= 0) return 0;
  int64_t Sum = 0;
  uint32_t LastBlock = static_cast<uint32_t>(Index) >> FBlockShift;
  uint32_t Blocks = std::min<uint32_t>(FBlockCount, LastBlock + 1);
  for (uint32_t b = 0; b < Blocks; ++b) {
    void* const* Items = FBlocks[b];
    if (!Items) {
      b = NextBlock(b, Blocks);
      if (b == Blocks) break;
      Items = FBlocks[b];
    }
    // Blocks below the last count in full, the last one up to Index: with small blocks, Index 20
    // takes 16 slots of block 0 and 4 of block 1.
    uint32_t Slots = b < LastBlock ? FBlockSize : (static_cast<uint32_t>(Index) & FBlockMask);
    for (uint32_t k = 0; k < Slots; ++k) {
      // Undoes the wrapped subtraction of SetInt before taking the difference again in 64 bits, so
      // that a difference too large for 32 bits is still added correctly.
      auto Value = static_cast<int32_t>(static_cast<uint32_t>(ItemToInt(Items[k])) + static_cast<uint32_t>(FZero));
      Sum += int64_t{Value} - FZero;
    }
  }
  return Sum + int64_t{FZero} * Index;
}

// Finds the entry that covers the distance Pos and sets Pos to where that entry starts. With Zero
// 20 and entry 0 at 30, a Pos of 35 gives entry 1 and a Pos of 30, while 30 itself already belongs
// to entry 1.
int32_t TZeroSList::ScanIndex(int32_t& Pos) const {
  if (Pos <= 0 || FZero <= 0) {
    Pos = 0;
    return 0;
  }
  // 64-bit so that sizes below zero or a large Zero cannot overflow the walk.
  const int64_t Zero = FZero;
  const int64_t Size = FBlockSize;
  int64_t Rest = Pos;
  int64_t Index = 0;
  uint32_t b = 0;
  const int64_t BlockSpan = Zero * Size;
  while (b < FBlockCount) {
    void* const* Items = FBlocks[b];
    if (!Items) {
      // A run of unallocated blocks is passed in one step, or holds the result.
      uint32_t Next = NextBlock(b, FBlockCount);
      // The result lies within the run, so the division after the loop finds it from Rest and
      // Index.
      if (Rest < BlockSpan * (Next - b)) break;
      Rest -= BlockSpan * (Next - b);
      Index += Size * (Next - b);
      if (Next == FBlockCount) break;
      b = Next;
      Items = FBlocks[b];
    }

    // One pass gives both the width of the block and its narrowest entry, which decide whether the
    // block can be passed as a whole.
    int64_t Total = 0;
    int32_t Least = INT32_MAX;
    for (uint32_t k = 0; k < FBlockSize; ++k) {
      int32_t Stored = ItemToInt(Items[k]);
      Total += Stored;
      Least = std::min(Least, Stored);
    }
    Total += Zero * Size;
    // With no entry narrower than 0 the running rest only falls, so a block it outlasts holds no result.
    if (Least + Zero >= 0 && Rest >= Total) {
      Rest -= Total;
    } else {
      for (uint32_t k = 0; k < FBlockSize; ++k) {
        int64_t Width = static_cast<int64_t>(ItemToInt(Items[k])) + Zero;
        // An entry of width 0 leaves Rest unchanged and is passed over; the result is the first
        // entry that takes Rest below 0.
        Rest -= Width;
        if (Rest < 0) {
          Pos = static_cast<int32_t>(Pos - (Rest + Width));
          return static_cast<int32_t>(Index + k);
        }
      }
    }
    Index += Size;
    ++b;
  }
  // From here up to the next allocated block, if any, every entry is Zero wide.
  Pos = static_cast<int32_t>(Pos - Rest % Zero);
  return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, Index + Rest / Zero));
}

void TDefSList::SetInt(int32_t Index, int32_t Value) {
  PutAt(Index, IntToItem(Value == FZero ? 0 : static_cast<int32_t>(static_cast<uint32_t>(Value) + 1u)));
}

// Has to empty the list here: once the TSList destructor runs, DestroyItem no longer reaches the
// override below, and that destructor frees just the blocks.
TObjectSList::~TObjectSList() { Clear(); }

// The list owns its items. They must have been stored as TObject pointers, as Ensure does, because
// a void pointer is cast back without adjustment.
void TObjectSList::DestroyItem(void* Item) { delete static_cast<TObject*>(Item); }

// The items are pointers, which mean nothing in a stream, so the layout of TSList is refused in
// both directions.
void TObjectSList::StreamLoad(TStream& Stream) {
  throw EReadError("Stream read error: a " + ClassName() + " has no stream layout for its objects.");
}

void TObjectSList::StreamSave(TStream& Stream) const {
  throw EWriteError("Stream write error: a " + ClassName() + " has no stream layout for its objects.");
}

void TObjectSList::Clear() {
  FCacheIndex = -1;
  FCacheItem = nullptr;
  // Empty each slot before destroying its item, so that a destructor that looks into the list finds
  // neither itself nor a destroyed neighbour; the directory is re-read as a destructor may store.
  for (uint32_t b = NextBlock(0, FBlockCount); b < FBlockCount; b = NextBlock(b + 1, FBlockCount)) {
    // The block and the directory are looked up anew for every slot, as DestroyItem may have
    // changed them.
    for (uint32_t k = 0; k < FBlockSize && b < FBlockCount && FBlocks[b]; ++k) {
      void* Item = FBlocks[b][k];
      if (!Item) continue;
      FBlocks[b][k] = nullptr;
      FCacheIndex = -1;
      FCacheItem = nullptr;
      DestroyItem(Item);
    }
  }
  // The items are gone by now; this frees the blocks and resets the list.
  TSList::Clear();
}

TListSList::TListSList(TSListFactory ItemClass) : FItemClass(std::move(ItemClass)) {}

TListSList::~TListSList() { Clear(); }

// Called by Ensure for a sublist it has just created and stored, so that a derived list can set it
// up.
void TListSList::Prepare(TSList*, int32_t) {}

// Returns the sublist at Index and creates it on first use. The list owns it, so the caller must
// not delete it.
TSList* TListSList::Ensure(int32_t Index) {
  if (TSList* List = GetList(Index)) return List;
  // Checked before the sublist is created, because PutAt ignores an index out of range and the new
  // object would be lost.
  if (Index < 0 || Index > GetMaxIndex())
    throw EListError("List index " + std::to_string(Index) + " out of bounds 0.." + std::to_string(GetMaxIndex()) +
                     ".");
  TSList* List = FItemClass ? FItemClass() : new TSList;
  // Stored as a TObject pointer, the type to which DestroyItem and StreamSave cast the item back.
  PutAt(Index, static_cast<TObject*>(List));
  Prepare(List, Index);
  return List;
}

// Writes the number of sublists that hold something, then the index and contents of each. The
// number comes first, so the list is walked twice, and both walks must apply the same test or the
// count would not match the records.
void TListSList::StreamSave(TStream& Stream) const {
  TNvStream Typed(Stream);
  int32_t Records = 0;
  ForAll([&](int32_t, void* Item) {
    if (!static_cast<TSList*>(static_cast<TObject*>(Item))->Empty()) ++Records;
    return 0;
  });
  Typed.SaveInteger(Records);
  ForAll([&](int32_t Index, void* Item) {
    auto* List = static_cast<TSList*>(static_cast<TObject*>(Item));
    if (!List->Empty()) {
      Typed.SaveInteger(Index);
      List->StreamSave(Stream);
    }
    return 0;
  });
}

void TListSList::StreamLoad(TStream& Stream) {
  try {
    int64_t At = Stream.GetPosition();
    int32_t Records = ReadInt32Field(Stream, "sublist record count of a list", At);
    if (Records < 0) ReadFault("negative sublist record count " + std::to_string(Records) + Offset(At));
    int64_t Left = Stream.Remaining();
    // A record has at least the 4 bytes of its index, so a count the stream cannot hold is refused
    // before the loop. The product is 64-bit and cannot overflow.
    if (Records * int64_t{4} > Left)
      ReadFault(std::to_string(Records) + " sublist records" + Offset(At) + " need at least " +
                std::to_string(Records * int64_t{4}) + " bytes, the stream has " + std::to_string(Left) + " left");
    for (int32_t r = 0; r < Records; ++r) {
      At = Stream.GetPosition();
      int32_t Index = ReadInt32Field(Stream, "sublist index of a list", At);
      // Checked here so that a bad index is reported as a read error with its offset, and not as
      // the list error Ensure would raise.
      if (Index < 0 || Index > GetMaxIndex())
        ReadFault("sublist index " + std::to_string(Index) + Offset(At) + " lies outside the list's indexes 0.." +
                  std::to_string(GetMaxIndex()));
      Ensure(Index)->StreamLoad(Stream);
    }
  } catch (...) {
    // Sublists loaded before the error are destroyed with the rest, so no partly loaded list is
    // left.
    Clear();
    throw;
  }
}

}  // namespace nv
