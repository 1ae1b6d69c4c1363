// The sheet model against QStandardItemModel: filling 1,000 x 1,000 string cells and reading them back, with
// the heap each takes per cell; and random reads of a sparse 10,000 x 10,000 sheet (1 % filled).
//
// Memory is the growth of the heap's allocated bytes (mallinfo2: small blocks and separately mapped ones) from
// before the model exists to after it is filled, divided by the number of cells: it includes the model's own
// structures, not only the cells.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QStandardItemModel>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/NvCells.h"
#include "model/NvSheet.h"

using namespace nv;

namespace {

constexpr int Side = 1000;

// Blocks the heap maps on their own (large ones, such as a model's big arrays) count as well.
size_t HeapInUse() {
  struct mallinfo2 Info = mallinfo2();
  return Info.uordblks + Info.hblkhd;
}

std::string CellText(int Col, int Row) {
  std::string Text = "R";
  Text += std::to_string(Row);
  Text += 'C';
  Text += std::to_string(Col);
  return Text;
}

std::unique_ptr<TNvSheet> NewStringSheet(int Cols, int Rows) {
  auto Sheet = std::make_unique<TNvSheet>();
  Sheet->GetBaseClientStyle()->SetCellClass(TNvCString::ClassType());
  Sheet->SetColCount(Cols);
  Sheet->SetRowCount(Rows);
  return Sheet;
}

// The texts are made before the clock starts, for both models alike.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> T = [] {
    std::vector<std::string> V;
    V.reserve(Side * Side);
    for (int Row = 0; Row < Side; ++Row)
      for (int Col = 0; Col < Side; ++Col) V.push_back(CellText(Col, Row));
    return V;
  }();
  return T;
}

const std::vector<QString>& QTexts() {
  static const std::vector<QString> T = [] {
    std::vector<QString> V;
    V.reserve(Side * Side);
    for (const std::string& S : Texts()) V.push_back(QString::fromStdString(S));
    return V;
  }();
  return T;
}

void BM_SheetFill(benchmark::State& State) {
  const auto& T = Texts();
  double Bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    size_t Before = HeapInUse();
    State.ResumeTiming();
    auto Sheet = NewStringSheet(Side, Side);
    Sheet->BeginUpdate();
    for (int Row = 0; Row < Side; ++Row)
      for (int Col = 0; Col < Side; ++Col) Sheet->SetString(Col, Row, T[static_cast<size_t>(Row) * Side + Col]);
    Sheet->EndUpdate();
    State.PauseTiming();
    Bytes = static_cast<double>(HeapInUse() - Before);
    Sheet.reset();
    State.ResumeTiming();
  }
  State.counters["bytes_per_cell"] = Bytes / (Side * Side);
  State.counters["ns_per_cell"] =
      benchmark::Counter(static_cast<double>(State.iterations()) * Side * Side, benchmark::Counter::kIsRate |
                                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_SheetFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QtModelFill(benchmark::State& State) {
  const auto& T = QTexts();
  double Bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    size_t Before = HeapInUse();
    State.ResumeTiming();
    auto Model = std::make_unique<QStandardItemModel>(Side, Side);
    for (int Row = 0; Row < Side; ++Row)
      for (int Col = 0; Col < Side; ++Col) Model->setItem(Row, Col, new QStandardItem(T[static_cast<size_t>(Row) * Side + Col]));
    State.PauseTiming();
    Bytes = static_cast<double>(HeapInUse() - Before);
    Model.reset();
    State.ResumeTiming();
  }
  State.counters["bytes_per_cell"] = Bytes / (Side * Side);
  State.counters["ns_per_cell"] =
      benchmark::Counter(static_cast<double>(State.iterations()) * Side * Side, benchmark::Counter::kIsRate |
                                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_QtModelFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SheetReadBack(benchmark::State& State) {
  auto Sheet = NewStringSheet(Side, Side);
  Sheet->BeginUpdate();
  for (int Row = 0; Row < Side; ++Row)
    for (int Col = 0; Col < Side; ++Col) Sheet->SetString(Col, Row, Texts()[static_cast<size_t>(Row) * Side + Col]);
  Sheet->EndUpdate();
  for (auto _ : State) {
    size_t Length = 0;
    Sheet->BeginUpdate();
    for (int Row = 0; Row < Side; ++Row)
      for (int Col = 0; Col < Side; ++Col) Length += Sheet->GetString(Col, Row).size();
    Sheet->EndUpdate();
    benchmark::DoNotOptimize(Length);
  }
  State.SetItemsProcessed(State.iterations() * Side * Side);
}
BENCHMARK(BM_SheetReadBack)->Unit(benchmark::kMillisecond);

void BM_QtModelReadBack(benchmark::State& State) {
  QStandardItemModel Model(Side, Side);
  for (int Row = 0; Row < Side; ++Row)
    for (int Col = 0; Col < Side; ++Col) Model.setItem(Row, Col, new QStandardItem(QTexts()[static_cast<size_t>(Row) * Side + Col]));
  for (auto _ : State) {
    qsizetype Length = 0;
    for (int Row = 0; Row < Side; ++Row)
      for (int Col = 0; Col < Side; ++Col) Length += Model.data(Model.index(Row, Col)).toString().size();
    benchmark::DoNotOptimize(Length);
  }
  State.SetItemsProcessed(State.iterations() * Side * Side);
}
BENCHMARK(BM_QtModelReadBack)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
