// Scrolling the client pane of a 1920 x 1080 grid over a fully formatted sheet one row at a time: one step is
// the scroll and the paint of the uncovered strip (the event loop runs until the paint is done). The same
// content in a QTableView scrolled by one row (verticalScrollBar()->setValue, then the paint) is the yardstick.
// The strip-paint pairs measure the painting of the uncovered strip alone, into an image.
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
#include <QImage>
#include <QResizeEvent>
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

// Arguments: the sheet's rows, and whether the scroll bar is shown. A vertical bar is repainted on every step
// whose position it shows; Qt fills its tall groove with its parallel fill threads, which costs more than the
// grid's strip, so the bars' cost is shown apart.
struct TGridScene {
  TNvGrid Grid;
  TNvView* Client;
  int32_t Top, Last;
  TGridScene(int Rows, bool Bars, bool Shown = true) {
    TNvSheet& Sheet = SheetOf(Rows);
    if (!Bars) Grid.SetScrolls({});
    Grid.SetSheet(&Sheet);
    Grid.resize(Width, Height);
    if (Shown) Grid.show();
    else Grid.AlignControls();  // a hidden widget hears of its size only when shown
    Client = Grid.GetView(sClient);
    Top = Grid.GetSizeList(sRows, true)->SummTo(BandStart(Rows));
    Last = Grid.GetSizeList(sRows, true)->SummTo(BandEnd(Rows)) - 2 * Client->GetClientSize().Y;
    Client->SetOffset({0, Top});
    QApplication::processEvents();
  }
};

void BM_GridScrollStep(benchmark::State& State) {
  TGridScene Scene(static_cast<int>(State.range(0)), State.range(1) != 0);
  for (auto _ : State) {
    if (Scene.Client->GetOffset().Y >= Scene.Last) {
      State.PauseTiming();
      Scene.Client->SetOffset({0, Scene.Top});
      QApplication::processEvents();
      State.ResumeTiming();
    }
    Scene.Client->WMVScroll(SB_LINEDOWN, 0);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_GridScrollStep)->ArgsProduct({{1000, 1000000}, {1, 0}})->ArgNames({"rows", "bars"})
    ->Unit(benchmark::kMicrosecond);

// The paint of the strip that one step uncovers, into an image: the grid's own work without the window system
// (the widget is not shown, so a step moves no pixels).
void BM_GridStripPaint(benchmark::State& State) {
  TGridScene Scene(static_cast<int>(State.range(0)), false, false);
  TNvView* C = Scene.Client;
  QImage Image(C->size(), QImage::Format_RGB32);
  State.counters["width"] = C->GetClientSize().X;
  Image.setDotsPerMeterX(3780);
  Image.setDotsPerMeterY(3780);
  for (auto _ : State) {
    if (C->GetOffset().Y >= Scene.Last) C->SetOffset({0, Scene.Top});
    C->WMVScroll(SB_LINEDOWN, 0);
    TPoint S = C->GetClientSize();
    C->render(&Image, QPoint(), QRegion(0, S.Y - 20, S.X, 20), QWidget::RenderFlags());
  }
}
BENCHMARK(BM_GridStripPaint)->Arg(1000)->Arg(1000000)->ArgNames({"rows"})->Unit(benchmark::kMicrosecond);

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

struct TTableScene {
  TBandModel Model;
  QTableView View;
  QScrollBar* Bar;
  int Start, Last;
  TTableScene(int Rows, bool Bars, bool Shown = true) : Model(Rows) {
    View.setModel(&Model);
    View.horizontalHeader()->setDefaultSectionSize(80);
    View.verticalHeader()->setDefaultSectionSize(20);
    View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int R = 0; R < Rows; R += 50) View.verticalHeader()->resizeSection(R, 24);
    if (!Bars) {
      View.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      View.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    View.resize(Width, Height);
    if (Shown) {
      View.show();
    } else {
      // A hidden widget hears of its size only when shown: the view lays its viewport out now.
      View.ensurePolished();
      QResizeEvent Resize(View.size(), QSize());
      QApplication::sendEvent(&View, &Resize);
    }
    Bar = View.verticalScrollBar();
    Start = BandStart(Rows);
    Last = BandEnd(Rows) - 2 * Height / 20;
    Bar->setValue(Start);
    QApplication::processEvents();
  }
};

void BM_TableViewScrollStep(benchmark::State& State) {
  TTableScene Scene(static_cast<int>(State.range(0)), State.range(1) != 0);
  for (auto _ : State) {
    if (Scene.Bar->value() >= Scene.Last) {
      State.PauseTiming();
      Scene.Bar->setValue(Scene.Start);
      QApplication::processEvents();
      State.ResumeTiming();
    }
    Scene.Bar->setValue(Scene.Bar->value() + 1);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TableViewScrollStep)->ArgsProduct({{1000, 1000000}, {1, 0}})->ArgNames({"rows", "bars"})
    ->Unit(benchmark::kMicrosecond);

void BM_TableViewStripPaint(benchmark::State& State) {
  TTableScene Scene(static_cast<int>(State.range(0)), false, false);
  QWidget* Port = Scene.View.viewport();
  QImage Image(Port->size(), QImage::Format_RGB32);
  State.counters["width"] = Port->width();
  Image.setDotsPerMeterX(3780);
  Image.setDotsPerMeterY(3780);
  for (auto _ : State) {
    if (Scene.Bar->value() >= Scene.Last) Scene.Bar->setValue(Scene.Start);
    Scene.Bar->setValue(Scene.Bar->value() + 1);
    Port->render(&Image, QPoint(), QRegion(0, Port->height() - 20, Port->width(), 20), QWidget::RenderFlags());
  }
}
BENCHMARK(BM_TableViewStripPaint)->Arg(1000)->Arg(1000000)->ArgNames({"rows"})->Unit(benchmark::kMicrosecond);

// A scroll bar alone, of the height of the grid's, stepped by one line over the range of a sheet of
// State.range(0) rows and repainted: the part of a step with bars that is the bar's own repaint. The rest of
// a step without bars, beyond the strip paint above, is the pixel move of the scrolled area.
void BM_ScrollBarAloneStep(benchmark::State& State) {
  int Rows = static_cast<int>(State.range(0));
  QScrollBar Bar(Qt::Vertical);
  Bar.setRange(0, Rows - Height / 20);
  Bar.setPageStep(Height / 20);
  Bar.resize(Bar.sizeHint().width(), Height);
  Bar.show();
  QApplication::processEvents();
  int Start = BandStart(Rows), Last = BandEnd(Rows) - 2 * Height / 20;
  Bar.setValue(Start);
  for (auto _ : State) {
    if (Bar.value() >= Last) {
      State.PauseTiming();
      Bar.setValue(Start);
      QApplication::processEvents();
      State.ResumeTiming();
    }
    Bar.setValue(Bar.value() + 1);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ScrollBarAloneStep)->Arg(1000)->Arg(1000000)->ArgNames({"rows"})->Unit(benchmark::kMicrosecond);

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
