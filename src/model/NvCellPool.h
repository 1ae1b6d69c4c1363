// TNvCellPool: the memory of one section's cells.
//
// Cells are many, small and of a few sizes (one per cell class), and a sheet is filled a million at a time;
// from the heap each would cost an allocator call and a header of its own. The pool cuts slabs into chunks
// of one size (8-byte steps), keeps freed chunks on a list per size for the cells that come next, and gives
// every slab back to the heap as soon as no chunk is in use (so Zap, Clear and destruction free it all). It
// never gives back a single slab: a section that shrank keeps its chunks for reuse. Slabs grow from 16
// chunks to about 64 KiB, so a section with three cells costs a few hundred bytes, not a whole slab.
//
// Built with AddressSanitizer, a pool hands every request to the global operator new by default, so that the
// sanitizer sees each cell as an allocation of its own (use after free, double free, leaks). A pool made
// with Pooled = true runs its slab path there too, with free and unused chunks poisoned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nv {

class TNvCellPool {
 public:
  // Requests above this size (bytes) go to the global operator new.
  static constexpr size_t MaxChunk = 512;
  static const bool DefaultPooled;  // false under AddressSanitizer

  explicit TNvCellPool(bool Pooled = DefaultPooled);
  ~TNvCellPool();
  TNvCellPool(const TNvCellPool&) = delete;
  TNvCellPool& operator=(const TNvCellPool&) = delete;

  // Memory for an object of Size bytes, aligned for any object of that size up to 16 bytes of alignment.
  void* Allocate(size_t Size);
  // Gives back what Allocate(Size) returned, with the same Size.
  void Release(void* Chunk, size_t Size) noexcept;

  bool GetPooled() const { return FPooled; }
  // Chunks handed out and not given back (requests of the pass-through path included).
  size_t GetLiveCount() const { return FLive; }
  // Bytes of the slabs the pool holds from the heap.
  size_t GetSlabBytes() const { return FSlabBytes; }

 private:
  struct TFreeChunk {
    TFreeChunk* Next;
  };
  // The chunks of one size: the free list first, then the untouched rest of the newest slab.
  struct TSizeClass {
    uint32_t Size = 0;
    uint32_t SlabChunks = 0;  // chunks of the newest slab; the next slab has twice as many, up to the cap
    TFreeChunk* Free = nullptr;
    char* Next = nullptr;
    char* End = nullptr;
  };

  struct TSlab {
    void* Memory;
    size_t Bytes;
  };

  void* Refill(TSizeClass& Class);
  void ReleaseSlabs() noexcept;

  bool FPooled;
  size_t FLive = 0;
  size_t FSlabBytes = 0;
  uint8_t FClassOf[MaxChunk / 8 + 1] = {};  // 1 + index into FClasses by size / 8, 0 for none yet
  std::vector<TSizeClass> FClasses;
  std::vector<TSlab> FSlabs;
};

}  // namespace nv
