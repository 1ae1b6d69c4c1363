// Importing a CSV file of 1,000,000 cells (100,000 lines of 10 fields: integers, decimals, dates, words)
// into a sheet against filling a QStandardItemModel from the same text with a straightforward
// QString::split reader, as a program without this library would.
//
// Fair terms: both sides get the same UTF-8 bytes, made once outside the timed loop; both decode them,
// split them and build a fresh model in each iteration, and both models are freed outside the timing. The
// peer is set up as a competent user would: the model is sized once before it is filled, and the items are
// plain text items. The sheet's reader does more: it handles quoting, detects the separator and types every
// value (the untyped run shows the reader without typing).
#include <benchmark/benchmark.h>

#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "cells/NvCellRegistry.h"
#include "interchange/NvCsv.h"
#include "model/NvSheet.h"

using namespace nv;

namespace {

constexpr int Rows = 100000, Cols = 10;

const std::string& CsvText() {
  static const std::string Text = [] {
    std::string T;
    T.reserve(size_t{Rows} * Cols * 8);
    static const char* const Words[] = {"bolts", "nuts", "washers", "rope", "chandlery", "harbour fee"};
    for (int Row = 0; Row < Rows; ++Row) {
      for (int Col = 0; Col < Cols; ++Col) {
        if (Col) T += ',';
        switch (Col % 4) {
          case 0: T += std::to_string(Row * 7 + Col); break;
          case 1: T += std::to_string(Row % 1000) + "." + std::to_string(Col * 5); break;
          case 2: T += "2024-0" + std::to_string(1 + Row % 9) + "-1" + std::to_string(Col % 10); break;
          default: T += Words[(Row + Col) % 6]; break;
        }
      }
      T += "\r\n";
    }
    return T;
  }();
  return Text;
}

void SheetImport(benchmark::State& State, bool Typed) {
  NvCellsInitialize();
  const std::string& Text = CsvText();
  TNvCsvReadOptions Options;
  Options.TypeValues = Typed;
  for (auto _ : State) {
    auto Sheet = std::make_unique<TNvSheet>();
    NvImportCsv(*Sheet, Text, Options);
    benchmark::DoNotOptimize(Sheet->GetRowCount());
    State.PauseTiming();
    Sheet.reset();
    State.ResumeTiming();
  }
  State.counters["cells/s"] = benchmark::Counter(double(Rows) * Cols * State.iterations(), benchmark::Counter::kIsRate);
}

void BM_SheetCsvImportTyped(benchmark::State& State) { SheetImport(State, true); }
void BM_SheetCsvImportUntyped(benchmark::State& State) { SheetImport(State, false); }

void BM_QStandardItemModelSplit(benchmark::State& State) {
  const std::string& Text = CsvText();
  for (auto _ : State) {
    auto Model = std::make_unique<QStandardItemModel>();
    QString Whole = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
    const QStringList Lines = Whole.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    Model->setRowCount(static_cast<int>(Lines.size()));
    Model->setColumnCount(Cols);
    int Row = 0;
    for (const QString& Line : Lines) {
      const QStringList Fields = Line.split(QLatin1Char(','));
      for (int Col = 0; Col < Fields.size(); ++Col) Model->setItem(Row, Col, new QStandardItem(Fields[Col]));
      ++Row;
    }
    benchmark::DoNotOptimize(Model->rowCount());
    State.PauseTiming();
    Model.reset();
    State.ResumeTiming();
  }
  State.counters["cells/s"] = benchmark::Counter(double(Rows) * Cols * State.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SheetCsvImportTyped)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SheetCsvImportUntyped)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QStandardItemModelSplit)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
