// Painting a screen of formatted cells: the section painter over the Qt canvas onto a 1920 x 1080 image,
// against a QTableView over a QStandardItemModel with the same values, fonts, colors and alignments rendered
// into an image of the same size; and a 200 x 200 pixel strip of a 1,000,000-row sheet against the same strip
// of a 100-row sheet (the cost follows the painted block, not the sheet). The whole-widget pair and the floor
// are described where they are defined. NV_BENCH_PNG=<folder> saves the widget pictures for a look.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdlib>
#include <memory>
#include <string>

#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "model/NvPaint.h"
#include "model/NvPrint.h"
#include "model/NvSheet.h"
#include "platform/qt/QtCanvas.h"
#include "view/NvGrid.h"

using namespace nv;

namespace {

constexpr int ScreenW = 1920, ScreenH = 1080, ColW = 80, RowH = 20;
constexpr int Cols = ScreenW / ColW, Rows = ScreenH / RowH;

struct TLook {
  const char* Font;
  int Points;
  bool Bold, Italic;
  THorzAlign Horz;
  TVertAlign Vert;
};
const TLook Looks[] = {
    {"Arial", 8, false, false, haLeft, vaTop},      {"Arial", 10, true, false, haRight, vaCenter},
    {"DejaVu Serif", 9, false, true, haCenter, vaBottom}, {"Liberation Mono", 8, false, false, haLeft, vaCenter},
};
const TColor Fills[] = {clNone, RGB(255, 255, 204), RGB(204, 238, 255), clNone, RGB(230, 230, 230)};

std::string CellText(int Col, int Row) {
  return (Col % 3 == 0 ? "Item " : Col % 3 == 1 ? "" : "Total ") + std::to_string(Row * 37 + Col * 101);
}

// A sheet filled with Cols x Rows formatted text cells from FirstRow on, borders round every fifth cell and a
// few merged areas.
void Fill(TNvSheet& Sheet, int FirstRow, int Count) {
  TNvSection& S = *Sheet.GetSection(sClient);
  for (int R = FirstRow; R < FirstRow + Count; ++R)
    for (int C = 0; C < Cols; ++C) {
      auto* Cell = dynamic_cast<TNvCString*>(S.GetClassCell(Point(C, R), TNvCString::ClassType()));
      Cell->SetString(CellText(C, R));
      const TLook& L = Looks[(C + R) % 4];
      TFont F = *Cell->GetFont();
      F.SetName(L.Font);
      F.SetSize(L.Points);
      TFontStyles Style;
      if (L.Bold) Style.Include(fsBold);
      if (L.Italic) Style.Include(fsItalic);
      F.SetStyle(Style);
      Cell->SetFont(F);
      Cell->SetLayout({L.Horz, L.Vert, 0, wmClip});
      if (TColor Fill = Fills[(C * 7 + R) % 5]; Fill != clNone) S.SetColor(Point(C, R), Fill);
      if ((C + R) % 5 == 0) Cell->SetBorders({sLeft, sTop, sRight, sBottom}, NvSideBorder(clNavy, slSingle));
    }
  for (int R = FirstRow + 3; R + 2 < FirstRow + Count; R += 12) S.MergeArea(Rect(4, R, 7, R + 2));
}

std::unique_ptr<TNvSheet> NewSheet(int RowCount) {
  auto Sheet = std::make_unique<TNvSheet>();
  Sheet->SetColCount(Cols);
  Sheet->SetRowCount(RowCount);
  Sheet->SetColDefWidth(ColW);
  Sheet->SetRowDefHeight(RowH);
  return Sheet;
}

// One paint of Area of the client section at the image's top-left, as a pane paints it.
void PaintArea(TNvSheet& Sheet, QImage& Image, const TRect& Area) {
  Image.fill(Qt::white);
  TQtCanvas Canvas(Image, 96);
  TNvSection& S = *Sheet.GetSection(sClient);
  const TNvSizeList& ColSizes = Sheet.GetSizeList(sCols, true);
  const TNvSizeList& RowSizes = Sheet.GetSizeList(sRows, true);
  TNvPaintStruct PS;
  PS.ColSizes = &ColSizes;
  PS.RowSizes = &RowSizes;
  PS.Canvas = &Canvas;
  PS.Area = Area;
  int32_t X0 = ColSizes.SummTo(Area.Left), Y0 = RowSizes.SummTo(Area.Top);
  PS.Rect = Rect(0, 0, ColSizes.SummTo(Area.Right) - X0, RowSizes.SummTo(Area.Bottom) - Y0);
  PS.Clip = PS.Rect;
  for (TNvUnion* U : S.GetUnions()) {
    TRect Common;
    if (!IntersectRect(Common, U->GetBounds(), Area)) continue;
    const TRect& B = U->GetBounds();
    U->GetPaintRect() = Rect(ColSizes.SummTo(B.Left) - X0, RowSizes.SummTo(B.Top) - Y0,
                             ColSizes.SummTo(B.Right) - X0, RowSizes.SummTo(B.Bottom) - Y0);
    PS.Unions.push_back(U);
  }
  TNvSectionPainter(S).PaintRect(PS);
}

void BM_SheetScreen(benchmark::State& State) {
  auto Sheet = NewSheet(Rows);
  Fill(*Sheet, 0, Rows);
  QImage Image(ScreenW, ScreenH, QImage::Format_RGB32);
  for (auto _ : State) {
    PaintArea(*Sheet, Image, Rect(0, 0, Cols, Rows));
    benchmark::DoNotOptimize(Image.constBits());
  }
  State.SetLabel(std::to_string(Cols * Rows) + " cells");
}
BENCHMARK(BM_SheetScreen)->Unit(benchmark::kMillisecond);

// The same Cols x Rows items as Fill makes, at the top-left of a model of RowCount x ColCount.
void FillItems(QStandardItemModel& Model) {
  for (int R = 0; R < Rows; ++R)
    for (int C = 0; C < Cols; ++C) {
      auto* Item = new QStandardItem(QString::fromStdString(CellText(C, R)));
      const TLook& L = Looks[(C + R) % 4];
      QFont F(L.Font);
      F.setPointSize(L.Points);
      F.setBold(L.Bold);
      F.setItalic(L.Italic);
      Item->setFont(F);
      Qt::Alignment H = L.Horz == haLeft ? Qt::AlignLeft : L.Horz == haRight ? Qt::AlignRight : Qt::AlignHCenter;
      Qt::Alignment V = L.Vert == vaTop ? Qt::AlignTop : L.Vert == vaBottom ? Qt::AlignBottom : Qt::AlignVCenter;
      Item->setTextAlignment(H | V);
      if (TColor Fill = Fills[(C * 7 + R) % 5]; Fill != clNone)
        Item->setBackground(QColor(GetRValue(Fill), GetGValue(Fill), GetBValue(Fill)));
      Model.setItem(R, C, Item);
    }
}

void BM_TableViewScreen(benchmark::State& State) {
  QStandardItemModel Model(Rows, Cols);
  FillItems(Model);
  QTableView View;
  View.setModel(&Model);
  View.horizontalHeader()->hide();
  View.verticalHeader()->hide();
  View.horizontalHeader()->setMinimumSectionSize(1);
  View.verticalHeader()->setMinimumSectionSize(1);
  for (int C = 0; C < Cols; ++C) View.setColumnWidth(C, ColW);
  for (int R = 0; R < Rows; ++R) View.setRowHeight(R, RowH);
  for (int R = 3; R + 2 < Rows; R += 12) View.setSpan(R, 4, 2, 3);
  View.setFrameShape(QFrame::NoFrame);
  View.resize(ScreenW, ScreenH);
  View.show();
  QApplication::processEvents();
  QImage Image(ScreenW, ScreenH, QImage::Format_RGB32);
  Image.setDotsPerMeterX(3780);
  Image.setDotsPerMeterY(3780);
  for (auto _ : State) {
    Image.fill(Qt::white);
    View.render(&Image);
    benchmark::DoNotOptimize(Image.constBits());
  }
  State.SetLabel(std::to_string(Cols * Rows) + " cells");
}
BENCHMARK(BM_TableViewScreen)->Unit(benchmark::kMillisecond);

// The whole widget on both sides, 1920 x 1080: the grid with its title bands (one title row of captions, one
// title column of row numbers) and both scroll bars over a sheet of 1,000 x 100 cells whose top-left screen
// is filled as above, against a QTableView with both headers and scroll bars over a model of the same shape
// and the same items, each rendered into an image.
constexpr int WideCols = 100, TallRows = 1000;

// Shows W at the screen size and times render() of the whole widget into an image; the last frame goes to Png
// in the folder NV_BENCH_PNG names, if any.
void RenderWidget(benchmark::State& State, QWidget& W, const char* Png) {
  W.resize(ScreenW, ScreenH);
  W.show();
  QApplication::processEvents();
  QImage Image(ScreenW, ScreenH, QImage::Format_RGB32);
  Image.setDotsPerMeterX(3780);
  Image.setDotsPerMeterY(3780);
  for (auto _ : State) {
    W.render(&Image);
    benchmark::DoNotOptimize(Image.constBits());
  }
  if (const char* Out = std::getenv("NV_BENCH_PNG")) Image.save(QString(Out) + "/" + Png);
}

void BM_GridWidgetScreen(benchmark::State& State) {
  TNvSheet Sheet;
  Sheet.BeginUpdate();
  Sheet.SetColCount(WideCols);
  Sheet.SetRowCount(TallRows);
  Sheet.SetColDefWidth(ColW);
  Sheet.SetRowDefHeight(RowH);
  Fill(Sheet, 0, Rows);
  // The title bands number the lines, as the table view's headers do.
  for (int C = 0; C < WideCols; ++C) Sheet.SetString(C, -1, std::to_string(C + 1));
  for (int R = 0; R < TallRows; ++R) Sheet.SetString(-1, R, std::to_string(R + 1));
  Sheet.EndUpdate();
  TNvGrid Grid;
  Grid.SetSheet(&Sheet);
  RenderWidget(State, Grid, "grid-widget.png");
}
BENCHMARK(BM_GridWidgetScreen)->Unit(benchmark::kMillisecond);

void BM_TableViewWidgetScreen(benchmark::State& State) {
  QStandardItemModel Model(TallRows, WideCols);
  FillItems(Model);
  QTableView View;
  View.setModel(&Model);
  View.horizontalHeader()->setDefaultSectionSize(ColW);
  View.verticalHeader()->setDefaultSectionSize(RowH);
  View.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (int R = 3; R + 2 < Rows; R += 12) View.setSpan(R, 4, 2, 3);
  RenderWidget(State, View, "tableview-widget.png");
}
BENCHMARK(BM_TableViewWidgetScreen)->Unit(benchmark::kMillisecond);

// The floor for the same screen: one background rectangle per cell, the grid lines, and the cells' texts
// shaped before the clock starts and drawn with QPainter::drawGlyphRun at their aligned places.
void BM_PaintFloor(benchmark::State& State) {
  struct TShaped {
    QRect Box;
    QColor Back;
    QList<QGlyphRun> Runs;
    QPointF At;
  };
  std::vector<TShaped> Cells;
  for (int R = 0; R < Rows; ++R)
    for (int C = 0; C < Cols; ++C) {
      TShaped S;
      S.Box = QRect(C * ColW, R * RowH, ColW, RowH);
      TColor Fill = Fills[(C * 7 + R) % 5];
      S.Back = Fill == clNone ? QColor(Qt::white) : QColor(GetRValue(Fill), GetGValue(Fill), GetBValue(Fill));
      const TLook& L = Looks[(C + R) % 4];
      QFont F(L.Font);
      F.setPointSize(L.Points);
      F.setBold(L.Bold);
      F.setItalic(L.Italic);
      QTextLayout Layout(QString::fromStdString(CellText(C, R)), F);
      Layout.beginLayout();
      QTextLine Line = Layout.createLine();
      Layout.endLayout();
      qreal W = Line.naturalTextWidth(), H = Line.height();
      qreal X = L.Horz == haLeft ? 2 : L.Horz == haRight ? ColW - 2 - W : (ColW - W) / 2;
      qreal Y = L.Vert == vaTop ? 1 : L.Vert == vaBottom ? RowH - 1 - H : (RowH - H) / 2;
      S.Runs = Layout.glyphRuns();
      S.At = QPointF(S.Box.left() + X, S.Box.top() + Y);
      Cells.push_back(std::move(S));
    }
  QImage Image(ScreenW, ScreenH, QImage::Format_RGB32);
  for (auto _ : State) {
    QPainter P(&Image);
    for (const TShaped& S : Cells) P.fillRect(S.Box, S.Back);
    P.setPen(QColor(192, 192, 192));
    for (int C = 1; C <= Cols; ++C) P.drawLine(C * ColW - 1, 0, C * ColW - 1, ScreenH - 1);
    for (int R = 1; R <= Rows; ++R) P.drawLine(0, R * RowH - 1, ScreenW - 1, R * RowH - 1);
    P.setPen(Qt::black);
    for (const TShaped& S : Cells) {
      P.save();
      P.setClipRect(S.Box);
      for (const QGlyphRun& Run : S.Runs) P.drawGlyphRun(S.At, Run);
      P.restore();
    }
    P.end();
    benchmark::DoNotOptimize(Image.constBits());
  }
  State.SetLabel(std::to_string(Cols * Rows) + " cells");
}
BENCHMARK(BM_PaintFloor)->Unit(benchmark::kMillisecond);

// A strip of 3 columns and 10 rows (80 x 20) onto a 200 x 200 image, near the end of a sheet of
// State.range(0) rows.
void BM_StripOfSheet(benchmark::State& State) {
  int RowCount = static_cast<int>(State.range(0));
  auto Sheet = NewSheet(RowCount);
  int First = RowCount - 50;
  Fill(*Sheet, First, 50);
  // The large sheet also holds scattered cells, colors and borders all the way down.
  TNvSection& S = *Sheet->GetSection(sClient);
  for (int R = 0; R < First; R += 997) {
    S.GetClassCell(Point(1, R), TNvCString::ClassType())->SetString("x");
    S.SetColor(Point(2, R), clYellow);
    S.SetColorData(ciColLines, 3, 3, R, R, PackColorPointer(NvSideBorder(clRed, slSingle)));
  }
  QImage Image(200, 200, QImage::Format_RGB32);
  TRect Area = Rect(1, First + 20, 4, First + 30);
  for (auto _ : State) {
    PaintArea(*Sheet, Image, Area);
    benchmark::DoNotOptimize(Image.constBits());
  }
}
BENCHMARK(BM_StripOfSheet)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  NvCellsInitialize();
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
