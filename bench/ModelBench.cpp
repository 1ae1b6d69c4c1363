// The sheet model against QStandardItemModel: filling 1,000,000 string cells in several shapes and reading them
// back, with the heap each takes per cell; fill and memory at 1, 10 and 30 million cells; and random reads of a sparse 10,000 x 10,000 sheet (1 % filled).
//
// Memory is the growth of the heap's allocated bytes (mallinfo2: small blocks and separately mapped ones) from
// before the model exists to after it is filled, divided by the number of cells: it includes the model's own
// structures, not only the cells.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QStandardItemModel>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cells/NvCells.h"
#include "model/NvSheet.h"

using namespace nv;

namespace {

// Blocks the heap maps on their own (large ones, such as a model's big arrays) count as well.
size_t HeapInUse() {
  struct mallinfo2 Info = mallinfo2();
  return Info.uordblks + Info.hblkhd;
}

std::unique_ptr<TNvSheet> NewStringSheet(int Cols, int Rows) {
  auto Sheet = std::make_unique<TNvSheet>();
  Sheet->GetBaseClientStyle()->SetCellClass(TNvCString::ClassType());
  Sheet->SetColCount(Cols);
  Sheet->SetRowCount(Rows);
  return Sheet;
}

// Both models fill the same 1,000,000 cells in sheets of 1, 2, 5, 100 and 1,000 columns, with texts of 8 or
// of 12 characters that each side makes inside the timed loop from the same digits (a std::string for the
// sheet, a QString for the item model). Both run warm: the heap keeps what it is given back (see main), and
// an untimed fill before the clock has faulted in the pages, so neither side pays the system again for
// memory it had a moment ago. Memory is taken over that first fill.
constexpr int FillCells = 1000000;
constexpr int Shapes[] = {1, 2, 5, 100, 1000};

// Writes the text of cell Index, of Length 8 ("c" and 7 digits) or 12 ("Item " and 7 digits), into Out.
int MakeText(char* Out, int Index, int Length) {
  int Head = 0;
  if (Length == 8) Out[Head++] = 'c';
  else
    for (char C : {'I', 't', 'e', 'm', ' '}) Out[Head++] = C;
  for (int i = Head + 6; i >= Head; --i, Index /= 10) Out[i] = static_cast<char>('0' + Index % 10);
  return Head + 7;
}

void FillSheet(TNvSheet& Sheet, int Cols, int Length) {
  int Rows = FillCells / Cols;
  char Buf[16];
  Sheet.BeginUpdate();
  for (int Row = 0, I = 0; Row < Rows; ++Row)
    for (int Col = 0; Col < Cols; ++Col, ++I) Sheet.SetString(Col, Row, std::string(Buf, MakeText(Buf, I, Length)));
  Sheet.EndUpdate();
}

void FillModel(QStandardItemModel& Model, int Cols, int Length) {
  int Rows = FillCells / Cols;
  char Buf[16];
  for (int Row = 0, I = 0; Row < Rows; ++Row)
    for (int Col = 0; Col < Cols; ++Col, ++I)
      Model.setItem(Row, Col, new QStandardItem(QString::fromLatin1(Buf, MakeText(Buf, I, Length))));
}

void CountCells(benchmark::State& State, double Bytes) {
  State.counters["bytes_per_cell"] = Bytes / FillCells;
  State.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(State.iterations()) * FillCells,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SheetFill(benchmark::State& State) {
  int Cols = static_cast<int>(State.range(0)), Length = static_cast<int>(State.range(1));
  size_t Before = HeapInUse();
  auto Sheet = NewStringSheet(Cols, FillCells / Cols);
  FillSheet(*Sheet, Cols, Length);
  double Bytes = static_cast<double>(HeapInUse() - Before);
  Sheet.reset();
  for (auto _ : State) {
    Sheet = NewStringSheet(Cols, FillCells / Cols);
    FillSheet(*Sheet, Cols, Length);
    State.PauseTiming();
    Sheet.reset();
    State.ResumeTiming();
  }
  CountCells(State, Bytes);
}

void BM_QtModelFill(benchmark::State& State) {
  int Cols = static_cast<int>(State.range(0)), Length = static_cast<int>(State.range(1));
  size_t Before = HeapInUse();
  auto Model = std::make_unique<QStandardItemModel>(FillCells / Cols, Cols);
  FillModel(*Model, Cols, Length);
  double Bytes = static_cast<double>(HeapInUse() - Before);
  Model.reset();
  for (auto _ : State) {
    Model = std::make_unique<QStandardItemModel>(FillCells / Cols, Cols);
    FillModel(*Model, Cols, Length);
    State.PauseTiming();
    Model.reset();
    State.ResumeTiming();
  }
  CountCells(State, Bytes);
}

void FillArgs(benchmark::internal::Benchmark* B) {
  for (int Cols : Shapes)
    for (int Length : {8, 12}) B->Args({Cols, Length});
  B->ArgNames({"cols", "len"})->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_SheetFill)->Apply(FillArgs);
BENCHMARK(BM_QtModelFill)->Apply(FillArgs);

// Reading every text back (the sheet's std::string by reference, the model's through data() and a QString).
void BM_SheetReadBack(benchmark::State& State) {
  int Cols = static_cast<int>(State.range(0));
  auto Sheet = NewStringSheet(Cols, FillCells / Cols);
  FillSheet(*Sheet, Cols, 12);
  int Rows = FillCells / Cols;
  for (auto _ : State) {
    size_t Length = 0;
    for (int Row = 0; Row < Rows; ++Row)
      for (int Col = 0; Col < Cols; ++Col) Length += Sheet->GetString(Col, Row).size();
    benchmark::DoNotOptimize(Length);
  }
  State.SetItemsProcessed(State.iterations() * FillCells);
}

void BM_QtModelReadBack(benchmark::State& State) {
  int Cols = static_cast<int>(State.range(0));
  QStandardItemModel Model(FillCells / Cols, Cols);
  FillModel(Model, Cols, 12);
  int Rows = FillCells / Cols;
  for (auto _ : State) {
    qsizetype Length = 0;
    for (int Row = 0; Row < Rows; ++Row)
      for (int Col = 0; Col < Cols; ++Col) Length += Model.data(Model.index(Row, Col)).toString().size();
    benchmark::DoNotOptimize(Length);
  }
  State.SetItemsProcessed(State.iterations() * FillCells);
}
BENCHMARK(BM_SheetReadBack)->Arg(1)->Arg(1000)->ArgNames({"cols"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtModelReadBack)->Arg(1)->Arg(1000)->ArgNames({"cols"})->Unit(benchmark::kMillisecond);

// Fill and memory from 1,000,000 to 30,000,000 cells of 12-character texts in 100 columns: the cost per cell
// should not change with the size.
void BM_SheetFillScale(benchmark::State& State) {
  int Cells = static_cast<int>(State.range(0)), Cols = 100, Rows = Cells / Cols;
  double Bytes = 0;
  char Buf[16];
  for (auto _ : State) {
    size_t Before = HeapInUse();
    auto Sheet = NewStringSheet(Cols, Rows);
    Sheet->BeginUpdate();
    for (int Row = 0, I = 0; Row < Rows; ++Row)
      for (int Col = 0; Col < Cols; ++Col, ++I) Sheet->SetString(Col, Row, std::string(Buf, MakeText(Buf, I, 12)));
    Sheet->EndUpdate();
    State.PauseTiming();
    Bytes = static_cast<double>(HeapInUse() - Before);
    Sheet.reset();
    State.ResumeTiming();
  }
  State.counters["bytes_per_cell"] = Bytes / Cells;
  State.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(State.iterations()) * Cells,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SheetFillScale)->Arg(1000000)->Arg(10000000)->Arg(30000000)->ArgNames({"cells"})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// 1 % of 10,000 x 10,000 filled at scattered positions, and 1,000,000 random positions to read, hits and
// misses. The seed picks the scatter, so each benchmark keeps the scene it has always measured.
struct TSparseScene {
  static constexpr int Big = 10000;
  static constexpr int Reads = 1000000;
  std::unique_ptr<TNvSheet> Sheet;
  std::vector<TPoint> Points;

  explicit TSparseScene(uint32_t Seed) : Sheet(NewStringSheet(Big, Big)), Points(Reads) {
    auto Next = [&Seed] {
      Seed ^= Seed << 13;
      Seed ^= Seed >> 17;
      Seed ^= Seed << 5;
      return Seed;
    };
    Sheet->BeginUpdate();
    for (int i = 0; i < Big * Big / 100; ++i)
      Sheet->SetString(static_cast<int>(Next() % Big), static_cast<int>(Next() % Big), "x");
    Sheet->EndUpdate();
    for (TPoint& P : Points) P = Point(static_cast<int>(Next() % Big), static_cast<int>(Next() % Big));
  }

  static void CountReads(benchmark::State& State) {
    State.counters["ns_per_read"] = benchmark::Counter(static_cast<double>(State.iterations()) * Reads,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
};

void BM_SparseRandomRead(benchmark::State& State) {
  TSparseScene Scene(2463534242u);
  for (auto _ : State) {
    size_t Found = 0;
    for (const TPoint& P : Scene.Points) Found += Scene.Sheet->GetPeekCell(P.X, P.Y) != nullptr;
    benchmark::DoNotOptimize(Found);
  }
  TSparseScene::CountReads(State);
}
BENCHMARK(BM_SparseRandomRead)->Unit(benchmark::kMillisecond);

void BM_SparseRandomGetString(benchmark::State& State) {
  TSparseScene Scene(88172645u);
  for (auto _ : State) {
    size_t Length = 0;
    for (const TPoint& P : Scene.Points) Length += Scene.Sheet->GetString(P.X, P.Y).size();
    benchmark::DoNotOptimize(Length);
  }
  TSparseScene::CountReads(State);
}
BENCHMARK(BM_SparseRandomGetString)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The heap keeps freed memory for the next fill on both sides alike instead of giving it back to the system.
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
