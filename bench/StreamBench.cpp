// Saving and loading a sheet of 1,000,000 cells (20 columns x 50,000 rows: texts and numbers in turn, every
// tenth row bold, a number format on one column, a few background colors and borders) as its sheet block,
// beside QDataStream writing and reading the same values from a QStandardItemModel (texts, numbers, a bold
// font, the format as user data and the backgrounds as brushes, each item by QStandardItem::write/read).
//
// Beside them the baselines a Qt programmer would write for the values alone: a plain QDataStream of the
// texts and numbers (a tag byte, then the QString or double) read back into items, and CSV text of the same
// values made with QByteArray::number and parsed by a hand-written reader (std::from_chars for the numbers)
// into a QStandardItemModel. Both are read from memory, as the sheet block is. The physical limit is a memcpy
// of the sheet block's bytes.
//
// Throughput is the size of each side's own stream over the time: bytes_per_second in the output.
// Loading includes making the cells (or items) of a new model; destroying the old one is not timed.
#include <benchmark/benchmark.h>

#include <QBrush>
#include <algorithm>
#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFont>
#include <QGuiApplication>
#include <QStandardItemModel>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    State.ResumeTiming();
    // Sized in the timed part, as ReadItems sizes the model.
    Loaded->SetColCount(Cols);
    Loaded->SetRowCount(Rows);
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

// The values alone as a competent Qt programmer would stream them: per cell a tag, then the value.
void WriteValues(QStandardItemModel& Model, QByteArray& Bytes) {
  QDataStream Out(&Bytes, QIODevice::WriteOnly);
  Out << qint32(Model.rowCount()) << qint32(Model.columnCount());
  for (int Row = 0; Row < Model.rowCount(); ++Row)
    for (int Col = 0; Col < Model.columnCount(); ++Col) {
      QVariant V = Model.item(Row, Col)->data(Qt::DisplayRole);
      if (V.typeId() == QMetaType::Double) Out << quint8(1) << V.toDouble();
      else Out << quint8(0) << V.toString();
    }
}

void ReadValues(const QByteArray& Bytes, QStandardItemModel& Model) {
  QDataStream In(Bytes);
  qint32 RowCount = 0, ColCount = 0;
  In >> RowCount >> ColCount;
  Model.setRowCount(RowCount);
  Model.setColumnCount(ColCount);
  QString Text;
  for (int Row = 0; Row < RowCount; ++Row)
    for (int Col = 0; Col < ColCount; ++Col) {
      quint8 Tag = 0;
      In >> Tag;
      auto* Item = new QStandardItem;
      if (Tag == 1) {
        double D = 0;
        In >> D;
        Item->setData(D, Qt::DisplayRole);
      } else {
        In >> Text;
        Item->setData(Text, Qt::DisplayRole);
      }
      Model.setItem(Row, Col, Item);
    }
}

const QByteArray& ValueBytes() {
  static const QByteArray B = [] {
    QByteArray Bytes;
    WriteValues(Items(), Bytes);
    return Bytes;
  }();
  return B;
}

// CSV of the values: texts as they are (they hold no comma, quote or line break), numbers in the shortest
// form that reads back exactly.
void WriteCsv(QStandardItemModel& Model, QByteArray& Out) {
  char Buf[32];
  for (int Row = 0; Row < Model.rowCount(); ++Row) {
    for (int Col = 0; Col < Model.columnCount(); ++Col) {
      if (Col) Out += ',';
      QVariant V = Model.item(Row, Col)->data(Qt::DisplayRole);
      if (V.typeId() == QMetaType::Double) {
        auto R = std::to_chars(Buf, Buf + sizeof Buf, V.toDouble());
        Out.append(Buf, R.ptr - Buf);
      } else {
        Out += V.toString().toUtf8();
      }
    }
    Out += '\n';
  }
}

// A fast reader for the file above: one pass over the bytes, a field that parses whole as a number is one.
void ReadCsv(const QByteArray& Bytes, QStandardItemModel& Model) {
  const char* P = Bytes.constData();
  const char* End = P + Bytes.size();
  // The shape is known from the first line and the line count, as a reader sizing its model up front would.
  int ColCount = 1;
  for (const char* Q = P; Q < End && *Q != '\n'; ++Q) ColCount += *Q == ',';
  int RowCount = static_cast<int>(std::count(P, End, '\n'));
  Model.setRowCount(RowCount);
  Model.setColumnCount(ColCount);
  for (int Row = 0; Row < RowCount && P < End; ++Row) {
    for (int Col = 0; P < End; ++Col) {
      const char* F = P;
      while (P < End && *P != ',' && *P != '\n') ++P;
      auto* Item = new QStandardItem;
      double D = 0;
      auto R = std::from_chars(F, P, D);
      if (R.ec == std::errc() && R.ptr == P) Item->setData(D, Qt::DisplayRole);
      else Item->setData(QString::fromUtf8(F, P - F), Qt::DisplayRole);
      Model.setItem(Row, Col, Item);
      char Sep = P < End ? *P : '\n';
      ++P;
      if (Sep == '\n') break;
    }
  }
}

const QByteArray& CsvBytes() {
  static const QByteArray B = [] {
    QByteArray Bytes;
    WriteCsv(Items(), Bytes);
    return Bytes;
  }();
  return B;
}

void BM_PlainDataStreamWrite(benchmark::State& State) {
  QStandardItemModel& Model = Items();
  int64_t Size = 0;
  for (auto _ : State) {
    QByteArray Bytes;
    WriteValues(Model, Bytes);
    Size = Bytes.size();
    benchmark::DoNotOptimize(Bytes.data());
  }
  State.SetBytesProcessed(State.iterations() * Size);
  State.counters["bytes"] = static_cast<double>(Size);
}

void BM_PlainDataStreamRead(benchmark::State& State) {
  const QByteArray& Bytes = ValueBytes();
  for (auto _ : State) {
    State.PauseTiming();
    auto Model = std::make_unique<QStandardItemModel>();
    State.ResumeTiming();
    ReadValues(Bytes, *Model);
    State.PauseTiming();
    if (Model->item(Rows - 1, 18)->text() != QString::fromStdString(CellText(18, Rows - 1)))
      State.SkipWithError("the values read back wrong");
    Model.reset();
    State.ResumeTiming();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes.size()));
}

void BM_CsvWrite(benchmark::State& State) {
  QStandardItemModel& Model = Items();
  int64_t Size = 0;
  for (auto _ : State) {
    QByteArray Bytes;
    WriteCsv(Model, Bytes);
    Size = Bytes.size();
    benchmark::DoNotOptimize(Bytes.data());
  }
  State.SetBytesProcessed(State.iterations() * Size);
  State.counters["bytes"] = static_cast<double>(Size);
}

void BM_CsvRead(benchmark::State& State) {
  const QByteArray& Bytes = CsvBytes();
  for (auto _ : State) {
    State.PauseTiming();
    auto Model = std::make_unique<QStandardItemModel>();
    State.ResumeTiming();
    ReadCsv(Bytes, *Model);
    State.PauseTiming();
    if (Model->item(Rows - 1, 18)->text() != QString::fromStdString(CellText(18, Rows - 1)) ||
        Model->item(Rows - 1, 19)->data(Qt::DisplayRole).toDouble() != CellNumber(19, Rows - 1))
      State.SkipWithError("the CSV read back wrong");
    Model.reset();
    State.ResumeTiming();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes.size()));
}

// The floor: copying the sheet block's bytes.
void BM_MemcpyOfBlock(benchmark::State& State) {
  const std::vector<uint8_t>& Bytes = Block();
  std::vector<uint8_t> Copy(Bytes.size());
  for (auto _ : State) {
    std::memcpy(Copy.data(), Bytes.data(), Bytes.size());
    benchmark::DoNotOptimize(Copy.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes.size()));
}

// Loading a block of N numbers in 100 columns, for N of 1, 10 and 30 million: the time and the memory per
// cell should not grow with N. The sheet that made the block is gone before the clock starts.
void BM_SheetLoadScale(benchmark::State& State) {
  int Cells = static_cast<int>(State.range(0)), ScaleCols = 100, ScaleRows = Cells / ScaleCols;
  std::vector<uint8_t> Bytes;
  {
    TNvSheet Made;
    Made.BeginUpdate();
    Made.SetColCount(ScaleCols);
    Made.SetRowCount(ScaleRows);
    TNvSection* Client = Made.GetSection(sClient);
    for (int Row = 0; Row < ScaleRows; ++Row)
      for (int Col = 0; Col < ScaleCols; ++Col)
        Client->GetClassCell(Point(Col, Row), TNvCDouble::ClassType())->SetDouble(CellNumber(Col, Row));
    Made.EndUpdate();
    TMemoryStream Stream;
    Made.Save(Stream);
    Bytes = Stream.Bytes();
  }
  for (auto _ : State) {
    State.PauseTiming();
    auto Loaded = std::make_unique<TNvSheet>();
    Loaded->SetColCount(ScaleCols);
    Loaded->SetRowCount(ScaleRows);
    State.ResumeTiming();
    TBytesStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Loaded->Load(Stream);
    State.PauseTiming();
    if (Loaded->GetCell(ScaleCols - 1, ScaleRows - 1)->GetDouble() != CellNumber(ScaleCols - 1, ScaleRows - 1))
      State.SkipWithError("the block read back wrong");
    Loaded.reset();
    State.ResumeTiming();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes.size()));
  State.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(State.iterations()) * Cells,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SheetSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SheetLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QDataStreamWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QDataStreamRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainDataStreamWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainDataStreamRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CsvWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CsvRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MemcpyOfBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetLoadScale)->Arg(1000000)->Arg(10000000)->Arg(30000000)->ArgNames({"cells"})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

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
