// Scrolling the client pane of a 1920 x 1080 grid over a fully formatted sheet one row at a time: one step is
// the scroll and the paint of the uncovered strip (the event loop runs until the paint is done). The same
// content in a QTableView scrolled by one row (verticalScrollBar()->setValue, then the paint) is the yardstick.
//
// Sheets of 1,000 and of 1,000,000 rows; in the large one the formatted band of rows that is scrolled through
// lies at the end, so that the steps pay for positions a million rows down. Every cell of the band holds a
// value with a display format, every other row has a background color, the total column is bold and framed by
// borders, and every 50th row has a height of its own.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "cells/NvCNumber.h"
#include "cells/NvCellRegistry.h"
#include "model/NvSheet.h"
#include "platform/Font.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

using namespace nv;

namespace {

constexpr int Cols = 30;
constexpr int BandRows = 2000;   // the formatted rows scrolled through
constexpr int Width = 1920, Height = 1080;

int BandStart(int Rows) { return Rows > BandRows ? Rows - BandRows : 0; }
int BandEnd(int Rows) { return Rows < BandRows ? Rows : BandStart(Rows) + BandRows; }

std::string Text(int Col, int Row) {
  if (Col == 0) return "Item " + std::to_string(Row + 1);
  return std::to_string((Row * 31 + Col * 17) % 10000) + "." + std::to_string((Row + Col) % 100);
}

std::unique_ptr<TNvSheet> MakeSheet(int Rows) {
  NvCellsInitialize();
  auto Sheet = std::make_unique<TNvSheet>();
  Sheet->BeginUpdate();
  Sheet->SetColMaxWidth(0);
  Sheet->SetRowMaxHeight(0);
  Sheet->SetColCount(Cols);
  Sheet->SetRowCount(Rows);
  Sheet->SetColDefWidth(80);
  Sheet->SetRowDefHeight(20);
  for (int R = 0; R < Rows; R += 50) Sheet->SetCellSize(R, sRows, 24);
  for (int C = 0; C < Cols; ++C) Sheet->SetString(C, -1, "Column " + std::to_string(C + 1));
  int Start = BandStart(Rows);
  for (int R = Start; R < BandEnd(Rows); ++R) {
    Sheet->SetString(-1, R, std::to_string(R + 1));
    for (int C = 0; C < Cols; ++C) {
      if (C == 0) {
        Sheet->SetString(C, R, Text(C, R));
      } else {
        Sheet->SetCellClass(C, R, TNvCDouble::ClassType());
        Sheet->SetFloat(C, R, std::stod(Text(C, R)));
        TNvCell* Cell = Sheet->GetCell(C, R);
        Cell->SetFormat("#,##0.00");
        Cell->SetHorzAlign(haRight);
      }
      TNvCell* Cell = Sheet->GetCell(C, R);
      if (R % 2) Cell->SetColor(RGB(242, 242, 242));
      if (C == Cols - 1) {
        Cell->GetFont()->SetStyle({fsBold});
        Cell->SetBorders({sLeft, sRight}, NvSideBorder(clBlack, slSingle));
      }
    }
  }
  Sheet->EndUpdate();
  return Sheet;
}

TNvSheet& SheetOf(int Rows) {
  static std::map<int, std::unique_ptr<TNvSheet>> Sheets;
  auto& S = Sheets[Rows];
  if (!S) S = MakeSheet(Rows);
  return *S;
}

void BM_GridScrollStep(benchmark::State& State) {
  int Rows = static_cast<int>(State.range(0));
  TNvSheet& Sheet = SheetOf(Rows);
  TNvGrid Grid;
  Grid.SetSheet(&Sheet);
  Grid.resize(Width, Height);
  Grid.show();
  TNvView* Client = Grid.GetView(sClient);
  int Start = BandStart(Rows);
  int32_t Top = Grid.GetSizeList(sRows, true)->SummTo(Start);
  int32_t Last = Grid.GetSizeList(sRows, true)->SummTo(BandEnd(Rows)) - 2 * Client->GetClientSize().Y;
  Client->SetOffset({0, Top});
  QApplication::processEvents();
  for (auto _ : State) {
    if (Client->GetOffset().Y >= Last) {
      State.PauseTiming();
      Client->SetOffset({0, Top});
      QApplication::processEvents();
      State.ResumeTiming();
    }
    Client->WMVScroll(SB_LINEDOWN, 0);
    QApplication::processEvents();
  }
  State.counters["rows"] = Rows;
}
BENCHMARK(BM_GridScrollStep)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same cells for a table view: text, alignment, background and the bold last column.
class TBandModel : public QAbstractTableModel {
  int FRows;

 public:
  explicit TBandModel(int Rows) : FRows(Rows) {}
  int rowCount(const QModelIndex& = QModelIndex()) const override { return FRows; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return Cols; }
  QVariant data(const QModelIndex& Index, int Role) const override {
    int R = Index.row(), C = Index.column();
    switch (Role) {
      case Qt::DisplayRole: return QString::fromStdString(Text(C, R));
      case Qt::TextAlignmentRole: return int((C ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
      case Qt::BackgroundRole: return R % 2 ? QVariant(QColor(242, 242, 242)) : QVariant();
      case Qt::FontRole: {
        if (C != Cols - 1) return QVariant();
        QFont F;
        F.setBold(true);
        return F;
      }
      default: return QVariant();
    }
  }
  QVariant headerData(int Section, Qt::Orientation O, int Role) const override {
    if (Role != Qt::DisplayRole) return QVariant();
    return O == Qt::Horizontal ? QString("Column %1").arg(Section + 1) : QString::number(Section + 1);
  }
};

void BM_TableViewScrollStep(benchmark::State& State) {
  int Rows = static_cast<int>(State.range(0));
  TBandModel Model(Rows);
  QTableView View;
  View.setModel(&Model);
  View.horizontalHeader()->setDefaultSectionSize(80);
  View.verticalHeader()->setDefaultSectionSize(20);
  View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (int R = 0; R < Rows; R += 50) View.verticalHeader()->resizeSection(R, 24);
  View.resize(Width, Height);
  View.show();
  QScrollBar* Bar = View.verticalScrollBar();
  int Start = BandStart(Rows);
  int Last = BandEnd(Rows) - 2 * Height / 20;
  Bar->setValue(Start);
  QApplication::processEvents();
  for (auto _ : State) {
    if (Bar->value() >= Last) {
      State.PauseTiming();
      Bar->setValue(Start);
      QApplication::processEvents();
      State.ResumeTiming();
    }
    Bar->setValue(Bar->value() + 1);
    QApplication::processEvents();
  }
  State.counters["rows"] = Rows;
}
BENCHMARK(BM_TableViewScrollStep)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
