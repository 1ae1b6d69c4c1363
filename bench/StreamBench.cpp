// Saving and loading a sheet of 1,000,000 cells (20 columns x 50,000 rows: texts and numbers in turn, every
// tenth row bold, a number format on one column, a few background colors and borders) as its sheet block,
// beside QDataStream writing and reading the same values from a QStandardItemModel (texts, numbers, a bold
// font, the format as user data and the backgrounds as brushes, each item by QStandardItem::write/read).
//
// Throughput is the size of each side's own stream over the time: bytes_per_second in the output.
// Loading includes making the cells (or items) of a new model; destroying the old one is not timed.
#include <benchmark/benchmark.h>

#include <QBrush>
#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFont>
#include <QGuiApplication>
#include <QStandardItemModel>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cells/NvCNumber.h"
#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "model/NvSheet.h"
#include "platform/Font.h"
#include "platform/Streams.h"

using namespace nv;

namespace {

constexpr int Cols = 20;
constexpr int Rows = 50000;
constexpr TColor Yellow = RGB(255, 242, 204);

std::string CellText(int Col, int Row) { return "Item " + std::to_string(Row) + "/" + std::to_string(Col); }
double CellNumber(int Col, int Row) { return Row * 1.25 + Col; }
bool IsText(int Col) { return Col % 2 == 0; }
bool IsBold(int Row) { return Row % 10 == 0; }
bool IsColored(int Col, int Row) { return Row % 100 == 0 && Col < 4; }

void Fill(TNvSheet& Sheet) {
  Sheet.BeginUpdate();
  Sheet.SetColCount(Cols);
  Sheet.SetRowCount(Rows);
  TNvSection* Client = Sheet.GetSection(sClient);
  for (int Row = 0; Row < Rows; ++Row)
    for (int Col = 0; Col < Cols; ++Col) {
      TNvCell* Cell;
      if (IsText(Col)) {
        Cell = Client->GetClassCell(Point(Col, Row), TNvCString::ClassType());
        Cell->SetString(CellText(Col, Row));
      } else {
        Cell = Client->GetClassCell(Point(Col, Row), TNvCDouble::ClassType());
        Cell->SetDouble(CellNumber(Col, Row));
        if (Col == 1) Cell->SetFormat("#,##0.00");
      }
      if (IsBold(Row)) Cell->GetFont()->SetStyle(TFontStyles{fsBold});
      if (IsColored(Col, Row)) {
        Client->SetColor(Point(Col, Row), Yellow);
        Cell->SetBorder(sBottom, NvSideBorder(clBlack, slSingle));
      }
    }
  Sheet.EndUpdate();
}

TNvSheet& Sheet() {
  static TNvSheet* S = [] {
    NvCellsInitialize();
    auto* Made = new TNvSheet;
    Fill(*Made);
    return Made;
  }();
  return *S;
}

const std::vector<uint8_t>& Block() {
  static const std::vector<uint8_t> B = [] {
    TMemoryStream Stream;
    Sheet().Save(Stream);
    return Stream.Bytes();
  }();
  return B;
}

void FillItems(QStandardItemModel& Model) {
  Model.setRowCount(Rows);
  Model.setColumnCount(Cols);
  QFont Bold;
  Bold.setBold(true);
  for (int Row = 0; Row < Rows; ++Row)
    for (int Col = 0; Col < Cols; ++Col) {
      auto* Item = new QStandardItem;
      if (IsText(Col))
        Item->setData(QString::fromStdString(CellText(Col, Row)), Qt::DisplayRole);
      else
        Item->setData(CellNumber(Col, Row), Qt::DisplayRole);
      if (Col == 1) Item->setData(QStringLiteral("#,##0.00"), Qt::UserRole);
      if (IsBold(Row)) Item->setData(Bold, Qt::FontRole);
      if (IsColored(Col, Row)) Item->setData(QBrush(QColor(255, 242, 204)), Qt::BackgroundRole);
      Model.setItem(Row, Col, Item);
    }
}

QStandardItemModel& Items() {
  static QStandardItemModel* M = [] {
    auto* Made = new QStandardItemModel;
    FillItems(*Made);
    return Made;
  }();
  return *M;
}

void WriteItems(QStandardItemModel& Model, QByteArray& Bytes) {
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  QDataStream Out(&Buffer);
  Out << qint32(Model.rowCount()) << qint32(Model.columnCount());
  for (int Row = 0; Row < Model.rowCount(); ++Row)
    for (int Col = 0; Col < Model.columnCount(); ++Col) Model.item(Row, Col)->write(Out);
}

void ReadItems(const QByteArray& Bytes, QStandardItemModel& Model) {
  QDataStream In(Bytes);
  qint32 RowCount = 0, ColCount = 0;
  In >> RowCount >> ColCount;
  Model.setRowCount(RowCount);
  Model.setColumnCount(ColCount);
  for (int Row = 0; Row < RowCount; ++Row)
    for (int Col = 0; Col < ColCount; ++Col) {
      auto* Item = new QStandardItem;
      Item->read(In);
      Model.setItem(Row, Col, Item);
    }
}

const QByteArray& ItemBytes() {
  static const QByteArray B = [] {
    QByteArray Bytes;
    WriteItems(Items(), Bytes);
    return Bytes;
  }();
  return B;
}

void BM_SheetSave(benchmark::State& State) {
  TNvSheet& S = Sheet();
  int64_t Size = 0;
  for (auto _ : State) {
    TMemoryStream Stream;
    S.Save(Stream);
    Size = Stream.GetSize();
    benchmark::DoNotOptimize(Stream.Memory());
  }
  State.SetBytesProcessed(State.iterations() * Size);
  State.counters["bytes"] = static_cast<double>(Size);
}

void BM_SheetLoad(benchmark::State& State) {
  const std::vector<uint8_t>& Bytes = Block();
  for (auto _ : State) {
    State.PauseTiming();
    auto Loaded = std::make_unique<TNvSheet>();
    Loaded->SetColCount(Cols);
    Loaded->SetRowCount(Rows);
    State.ResumeTiming();
    TBytesStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Loaded->Load(Stream);
    State.PauseTiming();
    if (Loaded->GetString(18, Rows - 1) != CellText(18, Rows - 1)) State.SkipWithError("the block read back wrong");
    Loaded.reset();
    State.ResumeTiming();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes.size()));
}

void BM_QDataStreamWrite(benchmark::State& State) {
  QStandardItemModel& Model = Items();
  int64_t Size = 0;
  for (auto _ : State) {
    QByteArray Bytes;
    WriteItems(Model, Bytes);
    Size = Bytes.size();
    benchmark::DoNotOptimize(Bytes.data());
  }
  State.SetBytesProcessed(State.iterations() * Size);
  State.counters["bytes"] = static_cast<double>(Size);
}

void BM_QDataStreamRead(benchmark::State& State) {
  const QByteArray& Bytes = ItemBytes();
  for (auto _ : State) {
    State.PauseTiming();
    auto Model = std::make_unique<QStandardItemModel>();
    State.ResumeTiming();
    ReadItems(Bytes, *Model);
    State.PauseTiming();
    if (Model->item(Rows - 1, 18)->text() != QString::fromStdString(CellText(18, Rows - 1)))
      State.SkipWithError("the items read back wrong");
    Model.reset();
    State.ResumeTiming();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes.size()));
}

BENCHMARK(BM_SheetSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SheetLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QDataStreamWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QDataStreamRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // QFont needs a GUI application; the offscreen platform needs no display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
