/*
 * Hands out and takes back cell memory, counting live chunks on the pooled and the pass-through
 * path alike. A pooled request is served from its size's free list, then from the untouched rest
 * of the newest slab, and only then through a new slab. Chunks carry no size of their own, so
 * Release finds the right list only when given the size that Allocate got. When the release of a
 * pooled chunk brings the live count to zero, all slabs go back to the heap.
 */
#include "model/NvCellPool.h"

#include <cassert>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NV_ASAN 1
#endif
#endif

#ifdef NV_ASAN
#include <sanitizer/asan_interface.h>
#define NV_POISON(Addr, Size) ASAN_POISON_MEMORY_REGION(Addr, Size)
#define NV_UNPOISON(Addr, Size) ASAN_UNPOISON_MEMORY_REGION(Addr, Size)
#else
#define NV_POISON(Addr, Size) ((void)(Addr), (void)(Size))
#define NV_UNPOISON(Addr, Size) ((void)(Addr), (void)(Size))
#endif

namespace nv {

namespace {

constexpr uint32_t FirstSlabChunks = 16;
constexpr size_t SlabCapBytes = 65536 - 64;  // leaves room for the heap's own header within 64 KiB

}  // namespace

#ifdef NV_ASAN
const bool TNvCellPool::DefaultPooled = false;
#else
const bool TNvCellPool::DefaultPooled = true;
#endif

TNvCellPool::TNvCellPool(bool Pooled) : FPooled(Pooled) {}

TNvCellPool::~TNvCellPool() {
  assert(FLive == 0 && "every cell is destroyed before the section that holds its memory");
  ReleaseSlabs();
}

void* TNvCellPool::Allocate(size_t Size) {
  if (!FPooled || Size > MaxChunk || Size == 0) {
    void* Chunk = ::operator new(Size);
    // Counted only once operator new has returned, so that a throw leaves FLive as it was.
    ++FLive;
    return Chunk;
  }
  // Rounds up to 8-byte steps: 17 to 24 bytes all give slot 3, a 24-byte chunk.
  size_t Slot = (Size + 7) / 8;
  if (FClassOf[Slot] == 0) {
    FClasses.push_back(TSizeClass{static_cast<uint32_t>(Slot * 8)});
    FClassOf[Slot] = static_cast<uint8_t>(FClasses.size());
  }
  TSizeClass& Class = FClasses[FClassOf[Slot] - 1u];
  void* Chunk;
  if (TFreeChunk* Free = Class.Free) {
    // The link lies inside the poisoned chunk, so the poison must go before Next is read.
    NV_UNPOISON(Free, Class.Size);
    Class.Free = Free->Next;
    Chunk = Free;
  } else if (Class.Next != Class.End) {
    Chunk = Class.Next;
    Class.Next += Class.Size;
    NV_UNPOISON(Chunk, Class.Size);
  } else {
    Chunk = Refill(Class);
  }
  ++FLive;
  return Chunk;
}

void* TNvCellPool::Refill(TSizeClass& Class) {
  // For 200-byte chunks the cap is 65472 / 200 = 327, so successive slabs hold 16, 32, 64, 128,
  // 256 and then 327 chunks.
  uint32_t Chunks = Class.SlabChunks == 0 ? FirstSlabChunks : Class.SlabChunks * 2;
  uint32_t Cap = static_cast<uint32_t>(SlabCapBytes / Class.Size);
  if (Chunks > Cap) Chunks = Cap;
  size_t Bytes = size_t{Chunks} * Class.Size;
  // Room first, so that push_back cannot fail with the slab in hand.
  if (FSlabs.size() == FSlabs.capacity()) FSlabs.reserve(FSlabs.empty() ? 16 : FSlabs.size() * 2);
  auto* Slab = static_cast<char*>(::operator new(Bytes));
  FSlabs.push_back({Slab, Bytes});
  FSlabBytes += Bytes;
  Class.SlabChunks = Chunks;
  Class.Next = Slab + Class.Size;
  Class.End = Slab + Bytes;
  NV_POISON(Class.Next, Bytes - Class.Size);
  return Slab;
}

void TNvCellPool::Release(void* Chunk, size_t Size) noexcept {
  if (!Chunk) return;
  assert(FLive > 0 && "a chunk is given back once");
  --FLive;
  if (!FPooled || Size > MaxChunk || Size == 0) {
    ::operator delete(Chunk, Size);
    return;
  }
  size_t Slot = (Size + 7) / 8;
  assert(FClassOf[Slot] != 0 && "the size was allocated from this pool");
  TSizeClass& Class = FClasses[FClassOf[Slot] - 1u];
  auto* Free = static_cast<TFreeChunk*>(Chunk);
  Free->Next = Class.Free;
  Class.Free = Free;
  NV_POISON(Chunk, Class.Size);
  if (FLive == 0) ReleaseSlabs();
}

void TNvCellPool::ReleaseSlabs() noexcept {
  for (const TSlab& Slab : FSlabs) {
    // The heap owns the memory again: nothing of it may stay poisoned for its next user.
    NV_UNPOISON(Slab.Memory, Slab.Bytes);
    ::operator delete(Slab.Memory, Slab.Bytes);
  }
  FSlabs.clear();
  FSlabs.shrink_to_fit();
  FSlabBytes = 0;
  // The entries keep their place and size because FClassOf still indexes them; the cleared
  // SlabChunks makes the next slab start small again.
  for (TSizeClass& Class : FClasses) Class = TSizeClass{Class.Size};
}

}  // namespace nv
