// Moving the current cell with an arrow key in a shown 1920 x 1080 grid: one step is the key press (QTest
// key click on the client pane), its processing and the paint it causes (the event loop runs until the paint
// is done). The yardstick is a QTableView over a QStandardItemModel with the same texts, alignments,
// backgrounds and bold column, moving its current index with the same key, in the same run. The current cell
// goes right and back left within the visible columns, so neither side scrolls. The grid's counter "painted"
// is the area in pixels that one move repaints.
//
// Extending a selection with Shift+End over a 1,000 x 1,000 and a 10 x 10 sheet: a step is Shift+End and
// Shift+Home from a selection of all rows of the first column. The grid is not shown: on screen the large
// sheet also scrolls to its far corner and back, which repaints the window and would hide what is measured,
// the selection's own work. The selection is never walked cell by cell, so both sizes cost the same.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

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
constexpr int Rows = 1000;
constexpr int Width = 1920, Height = 1080;

std::string Text(int Col, int Row) {
  if (Col == 0) return "Item " + std::to_string(Row + 1);
  return std::to_string((Row * 31 + Col * 17) % 10000) + "." + std::to_string((Row + Col) % 100);
}

TNvSheet& ContentSheet() {
  static std::unique_ptr<TNvSheet> Sheet;
  if (Sheet) return *Sheet;
  NvCellsInitialize();
  Sheet = std::make_unique<TNvSheet>();
  Sheet->BeginUpdate();
  Sheet->SetColMaxWidth(0);
  Sheet->SetRowMaxHeight(0);
  Sheet->SetColCount(Cols);
  Sheet->SetRowCount(Rows);
  Sheet->SetColDefWidth(80);
  Sheet->SetRowDefHeight(20);
  for (int C = 0; C < Cols; ++C) Sheet->SetString(C, -1, "Column " + std::to_string(C + 1));
  for (int R = 0; R < Rows; ++R) {
    Sheet->SetString(-1, R, std::to_string(R + 1));
    for (int C = 0; C < Cols; ++C) {
      Sheet->SetString(C, R, Text(C, R));
      TNvCell* Cell = Sheet->GetCell(C, R);
      if (C) Cell->SetHorzAlign(haRight);
      if (R % 2) Cell->SetColor(RGB(242, 242, 242));
      if (C == Cols - 1) Cell->GetFont()->SetStyle({fsBold});
    }
  }
  Sheet->EndUpdate();
  return *Sheet;
}

void BM_GridArrowKey(benchmark::State& State) {
  TNvGrid Grid;
  Grid.SetSheet(&ContentSheet());
  Grid.resize(Width, Height);
  Grid.show();
  TNvView* Client = Grid.GetView(sClient);
  Client->setFocus();
  Client->SetCurrent({5, 10});
  QApplication::processEvents();
  Client->ResetPaintStatistics();
  int64_t Steps = 0;
  for (auto _ : State) {
    QTest::keyClick(Client, (Steps & 1) ? Qt::Key_Left : Qt::Key_Right);
    QApplication::processEvents();
    ++Steps;
  }
  State.counters["painted"] = double(Client->GetPaintedArea()) / double(Steps ? Steps : 1);
}
BENCHMARK(BM_GridArrowKey)->Unit(benchmark::kMicrosecond);

void BM_TableViewArrowKey(benchmark::State& State) {
  QStandardItemModel Model(Rows, Cols);
  QFont Bold;
  Bold.setBold(true);
  for (int R = 0; R < Rows; ++R)
    for (int C = 0; C < Cols; ++C) {
      auto* Item = new QStandardItem(QString::fromStdString(Text(C, R)));
      Item->setTextAlignment((C ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
      if (R % 2) Item->setBackground(QColor(242, 242, 242));
      if (C == Cols - 1) Item->setFont(Bold);
      Model.setItem(R, C, Item);
    }
  for (int C = 0; C < Cols; ++C) Model.setHorizontalHeaderItem(C, new QStandardItem(QString("Column %1").arg(C + 1)));
  QTableView View;
  View.setModel(&Model);
  View.horizontalHeader()->setDefaultSectionSize(80);
  View.verticalHeader()->setDefaultSectionSize(20);
  View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  View.resize(Width, Height);
  View.show();
  View.setFocus();
  View.setCurrentIndex(Model.index(10, 5));
  QApplication::processEvents();
  int64_t Steps = 0;
  for (auto _ : State) {
    QTest::keyClick(&View, (Steps & 1) ? Qt::Key_Left : Qt::Key_Right);
    QApplication::processEvents();
    ++Steps;
  }
}
BENCHMARK(BM_TableViewArrowKey)->Unit(benchmark::kMicrosecond);

TNvSheet& SquareSheet(int N) {
  static std::map<int, std::unique_ptr<TNvSheet>> Sheets;
  auto& S = Sheets[N];
  if (S) return *S;
  NvCellsInitialize();
  S = std::make_unique<TNvSheet>();
  S->SetColMaxWidth(0);
  S->SetRowMaxHeight(0);
  S->SetColCount(N);
  S->SetRowCount(N);
  S->SetColDefWidth(80);
  S->SetRowDefHeight(20);
  S->SetString(0, 0, "anchor");
  return *S;
}

void BM_GridShiftEnd(benchmark::State& State) {
  const int N = static_cast<int>(State.range(0));
  TNvGrid Grid;
  Grid.SetSheet(&SquareSheet(N));
  Grid.resize(Width, Height);
  Grid.AlignControls();  // a hidden widget hears of its size only when shown
  TNvView* Client = Grid.GetView(sClient);
  Client->SetCurrent({0, 1});
  Client->SetCurrent({0, 0});
  Client->Select({0, 0, 1, N}, {0, 0}, nullptr);
  QApplication::processEvents();
  for (auto _ : State) {
    QTest::keyClick(Client, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(Client, Qt::Key_Home, Qt::ShiftModifier);
  }
  TRect S = Client->GetSelRect();
  if (S.Right != 1 || S.Bottom != N) State.SkipWithError("the selection did not come back");
}
BENCHMARK(BM_GridShiftEnd)->Arg(10)->Arg(1000)->ArgNames({"cells"})->Unit(benchmark::kMicrosecond);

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
