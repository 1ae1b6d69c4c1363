// Sparse lists against the standard containers: lookups (cache hit and miss), size sums and position
// scans over a million rows, and stream save/load against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <unordered_map>
#include <vector>

#include "lists/NvLists.h"
#include "platform/Streams.h"

using namespace nv;

namespace {

void* Word(int32_t V) { return TSList::IntToItem(V); }

// Indexes in a scrambled order with no two equal neighbours, so that every list lookup misses the cache.
std::vector<int32_t> Scrambled(int32_t Range, size_t Count) {
  std::vector<int32_t> Result(Count);
  uint32_t Seed = 2463534242u;
  int32_t Last = -1;
  for (auto& I : Result) {
    do {
      Seed ^= Seed << 13;
      Seed ^= Seed >> 17;
      Seed ^= Seed << 5;
      I = static_cast<int32_t>(Seed % static_cast<uint32_t>(Range));
    } while (I == Last);
    Last = I;
  }
  return Result;
}

constexpr size_t Lookups = 4096;

// Lookups: range(0) is the number of items, all stored (dense)

void BM_GetAtHit_SList(benchmark::State& State) {
  TSList L;
  for (int32_t i = 0; i < 1000; ++i) L.PutAt(i, Word(i + 1));
  int32_t Index = 777;
  L.GetAt(Index);
  for (auto _ : State) {
    benchmark::DoNotOptimize(Index);
    benchmark::DoNotOptimize(L.GetAt(Index));
  }
}
BENCHMARK(BM_GetAtHit_SList);

void BM_GetAtHit_Vector(benchmark::State& State) {
  std::vector<void*> V(1000);
  for (int32_t i = 0; i < 1000; ++i) V[i] = Word(i + 1);
  int32_t Index = 777;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Index);
    benchmark::DoNotOptimize(V[static_cast<size_t>(Index)]);
  }
}
BENCHMARK(BM_GetAtHit_Vector);

void BM_GetAtMiss_SList(benchmark::State& State) {
  auto N = static_cast<int32_t>(State.range(0));
  TSList L;
  for (int32_t i = 0; i < N; ++i) L.PutAt(i, Word(i + 1));
  auto Indexes = Scrambled(N, Lookups);
  for (auto _ : State) {
    intptr_t Sum = 0;
    for (int32_t I : Indexes) Sum += reinterpret_cast<intptr_t>(L.GetAt(I));
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Lookups));
}
BENCHMARK(BM_GetAtMiss_SList)->Arg(1000)->Arg(1000000);

void BM_GetAtMiss_SListLarge(benchmark::State& State) {
  bool Old = LargeArrays;
  LargeArrays = true;
  BM_GetAtMiss_SList(State);
  LargeArrays = Old;
}
BENCHMARK(BM_GetAtMiss_SListLarge)->Arg(1000)->Arg(1000000);

void BM_GetAtMiss_Vector(benchmark::State& State) {
  auto N = static_cast<int32_t>(State.range(0));
  std::vector<void*> V(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) V[static_cast<size_t>(i)] = Word(i + 1);
  auto Indexes = Scrambled(N, Lookups);
  for (auto _ : State) {
    intptr_t Sum = 0;
    for (int32_t I : Indexes) Sum += reinterpret_cast<intptr_t>(V[static_cast<size_t>(I)]);
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Lookups));
}
BENCHMARK(BM_GetAtMiss_Vector)->Arg(1000)->Arg(1000000);

void BM_GetAtMiss_UnorderedMap(benchmark::State& State) {
  auto N = static_cast<int32_t>(State.range(0));
  std::unordered_map<int32_t, void*> M;
  for (int32_t i = 0; i < N; ++i) M.emplace(i, Word(i + 1));
  auto Indexes = Scrambled(N, Lookups);
  for (auto _ : State) {
    intptr_t Sum = 0;
    for (int32_t I : Indexes) {
      auto It = M.find(I);
      if (It != M.end()) Sum += reinterpret_cast<intptr_t>(It->second);
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Lookups));
}
BENCHMARK(BM_GetAtMiss_UnorderedMap)->Arg(1000)->Arg(1000000);

// Dependent lookups: each item holds the index of the next one along a scrambled cycle, so the time per
// step is the latency of a lookup rather than its throughput.
std::vector<int32_t> Cycle(int32_t N) {
  std::vector<int32_t> Order(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) Order[static_cast<size_t>(i)] = i;
  uint32_t Seed = 88172645u;
  for (int32_t i = N - 1; i > 0; --i) {
    Seed = Seed * 1664525u + 1013904223u;
    std::swap(Order[static_cast<size_t>(i)], Order[Seed % static_cast<uint32_t>(i + 1)]);
  }
  std::vector<int32_t> Next(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) Next[static_cast<size_t>(Order[static_cast<size_t>(i)])] = Order[static_cast<size_t>((i + 1) % N)];
  return Next;
}

void BM_GetAtChain_SList(benchmark::State& State) {
  auto N = static_cast<int32_t>(State.range(0));
  auto Next = Cycle(N);
  TSList L;
  for (int32_t i = 0; i < N; ++i) L.PutAt(i, Word(Next[static_cast<size_t>(i)] + 1));
  int32_t I = 0;
  for (auto _ : State)
    for (size_t k = 0; k < Lookups; ++k) I = TSList::ItemToInt(L.GetAt(I)) - 1;
  benchmark::DoNotOptimize(I);
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Lookups));
}
BENCHMARK(BM_GetAtChain_SList)->Arg(1000)->Arg(1000000);

void BM_GetAtChain_Vector(benchmark::State& State) {
  auto N = static_cast<int32_t>(State.range(0));
  auto Next = Cycle(N);
  std::vector<void*> V(static_cast<size_t>(N));
  for (int32_t i = 0; i < N; ++i) V[static_cast<size_t>(i)] = Word(Next[static_cast<size_t>(i)] + 1);
  int32_t I = 0;
  for (auto _ : State)
    for (size_t k = 0; k < Lookups; ++k) I = TSList::ItemToInt(V[static_cast<size_t>(I)]) - 1;
  benchmark::DoNotOptimize(I);
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Lookups));
}
BENCHMARK(BM_GetAtChain_Vector)->Arg(1000)->Arg(1000000);

// Sizes: 1,000,000 rows with 1,000 individual heights; range(0) 0 = in the first rows, 1 = spread
// every 1,000 rows, 2 = 999 in the first rows and one near the last row (few blocks, a long directory);
// range(1) the row whose top is wanted.

constexpr int32_t Rows = 1000000;

void Heights(TZeroSList& L, bool Spread) {
  L.SetZero(20);
  for (int32_t k = 0; k < 1000; ++k) L.SetInt(Spread ? k * 1000 + 500 : k, 30 + k % 17);
}

void Heights(TZeroSList& L, int64_t Layout) {
  Heights(L, Layout == 1);
  if (Layout == 2) {
    L.SetInt(999, 20);
    L.SetInt(Rows - 100, 45);
  }
}

void BM_SummTo(benchmark::State& State) {
  TZeroSList L;
  Heights(L, State.range(0));
  auto Row = static_cast<int32_t>(State.range(1));
  for (auto _ : State) {
    benchmark::DoNotOptimize(Row);
    benchmark::DoNotOptimize(L.SummTo(Row));
  }
  int32_t Allocated = 0;
  for (int32_t b = 0; b < L.GetBlockCount(); ++b) Allocated += L.GetBlock(b) != nullptr;
  State.counters["directory"] = L.GetBlockCount();
  State.counters["allocated"] = Allocated;
}
BENCHMARK(BM_SummTo)->ArgsProduct({{0, 1, 2}, {10000, Rows - 1}})->ArgNames({"layout", "row"});

void BM_ScanIndex(benchmark::State& State) {
  TZeroSList L;
  Heights(L, State.range(0));
  int32_t Target = L.SummTo(static_cast<int32_t>(State.range(1))) + 5;
  for (auto _ : State) {
    int32_t Pos = Target;
    benchmark::DoNotOptimize(L.ScanIndex(Pos));
    benchmark::DoNotOptimize(Pos);
  }
}
BENCHMARK(BM_ScanIndex)->ArgsProduct({{0, 1, 2}, {10000, Rows - 1}})->ArgNames({"layout", "row"});

// Streams: 1,000,000 non-zero items; range(0) 0 = small blocks, 1 = large blocks

void FillMillion(TSList& L) {
  for (int32_t i = 0; i < Rows; ++i) L.PutAt(i, Word(i % 1000 + 1));
}

struct LargeScope {
  bool Old = LargeArrays;
  explicit LargeScope(bool Value) { LargeArrays = Value; }
  ~LargeScope() { LargeArrays = Old; }
};

void BM_StreamSave(benchmark::State& State) {
  LargeScope Large(State.range(0) != 0);
  TSList L;
  FillMillion(L);
  TMemoryStream S;
  L.StreamSave(S);
  int64_t Size = S.GetSize();
  for (auto _ : State) {
    S.SetPosition(0);  // the stream keeps its memory: the list's work is measured, not the stream's growth
    L.StreamSave(S);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * Size);
}
BENCHMARK(BM_StreamSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StreamLoad(benchmark::State& State) {
  LargeScope Large(State.range(0) != 0);
  TSList Source;
  FillMillion(Source);
  TMemoryStream Saved;
  Source.StreamSave(Saved);
  std::vector<uint8_t> Data = Saved.Bytes();
  TSList L;
  for (auto _ : State) {
    TBytesStream S(Data.data(), static_cast<int64_t>(Data.size()));
    L.StreamLoad(S);
    benchmark::DoNotOptimize(L.GetHighBound());
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Data.size()));
}
BENCHMARK(BM_StreamLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same number of bytes as the stream of a million items, copied once.
void BM_Memcpy(benchmark::State& State) {
  const size_t Size = 9 + (Rows / 16) * (4 + 16 * 4);
  std::vector<uint8_t> From(Size, 1), To(Size);
  for (auto _ : State) {
    std::memcpy(To.data(), From.data(), Size);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Size));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
