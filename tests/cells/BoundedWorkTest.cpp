// Painting and printing cost what shows, never the sheet's extent or a string's length: a sheet at the line
// limits prints only the pages asked for, lines of size 0 (a million of them) are passed over, and a text
// of a megabyte is laid out only as far as its cell shows it. Bounds are on the recorded drawing, not on time.
#include <gtest/gtest.h>

#include <string>

#include "cells/NvCellRegistry.h"
#include "model/NvLimits.h"
#include "model/NvPaint.h"
#include "model/NvSheet.h"
#include "platform/Printer.h"
#include "platform/RecordingCanvas.h"

namespace nv {
namespace {

struct TPrinterScope {
  TRecordingPrinter Printer;
  TPrinter* Previous;
  TPrinterScope() : Previous(SetCurrentPrinter(&Printer)) {}
  ~TPrinterScope() { SetCurrentPrinter(Previous); }
};

// The client section of Sheet painted as a 640 x 480 window at the top-left shows it.
void PaintWindow(TNvSheet& Sheet, TRecordingCanvas& Canvas) {
  TNvPaintStruct PS;
  PS.Canvas = &Canvas;
  PS.Area = Rect(0, 0, Sheet.GetColCount(), Sheet.GetRowCount());
  const TNvSizeList& Cols = Sheet.GetSizeList(sCols, true);
  const TNvSizeList& Rows = Sheet.GetSizeList(sRows, true);
  PS.Rect = Rect(0, 0, ClampToInt32(Cols.SummTo64(Cols.GetCount())), ClampToInt32(Rows.SummTo64(Rows.GetCount())));
  PS.Clip = Rect(0, 0, 640, 480);
  TNvSectionPainter(*Sheet.GetSection(sClient)).PaintRect(PS);
}

size_t TextBytes(const TRecordingCanvas& Canvas) {
  size_t N = 0;
  for (const TCanvasStep& S : Canvas.GetSteps()) N += S.Text.size();
  return N;
}

TEST(BoundedWork, ASheetAtTheLimitsPrintsOnlyThePagesAskedFor) {
  NvCellsInitialize();
  TNvSheet Sheet;
  Sheet.SetColCount(NvMaxSheetCols);
  Sheet.SetRowCount(NvMaxSheetRows);
  Sheet.SetString(0, 0, "first");
  Sheet.SetString(NvMaxSheetCols - 1, NvMaxSheetRows - 1, "last");
  TPrinterScope Scope;
  Sheet.SetPrinter();
  EXPECT_GT(Sheet.PrintPageCount(), 1000000000);
  Sheet.PrintPages(1, 1);
  ASSERT_EQ(Scope.Printer.GetPages().size(), 1u);
  Sheet.PrintPages(7, 8);
  EXPECT_EQ(Scope.Printer.GetPages().size(), 2u);
  EXPECT_LT(Scope.Printer.GetPage(0).GetSteps().size(), 5000u);
}

TEST(BoundedWork, LinesOfSizeZeroCostNothingToPaintOrPrint) {
  NvCellsInitialize();
  TNvSheet Sheet;
  Sheet.SetColDefWidth(0);
  Sheet.SetRowDefHeight(0);
  Sheet.SetColCount(NvMaxSheetCols);
  Sheet.SetRowCount(NvMaxSheetRows);
  Sheet.SetCellSize(500000, sCols, 80);
  Sheet.SetCellSize(700000, sRows, 20);
  Sheet.SetString(500000, 700000, "shown");
  Sheet.SetString(3, 3, "hidden by size 0");
  TRecordingCanvas Window(640, 480);
  PaintWindow(Sheet, Window);
  EXPECT_LT(Window.GetSteps().size(), 1000u);
  EXPECT_EQ(TextBytes(Window), std::string("shown").size());
  // Every line fits one page: the page paints the one cell that has a size.
  TPrinterScope Scope;
  Sheet.SetPrinter();
  EXPECT_EQ(Sheet.PrintPageCount(), 1);
  Sheet.PrintPages(1, 1);
  ASSERT_EQ(Scope.Printer.GetPages().size(), 1u);
  EXPECT_LT(Scope.Printer.GetPage(0).GetSteps().size(), 1000u);
}

TEST(BoundedWork, AMegabyteOfTextIsLaidOutOnlyAsFarAsItsCellShowsIt) {
  NvCellsInitialize();
  const std::string Long = std::string(NvMaxStringLength / 2, 'x') + "\n" + std::string(NvMaxStringLength / 2 - 1, 'y');
  struct Case { const char* name; TWrapMode wrap; THorzAlign horz; TVertAlign vert; char shown; };
  const Case Cases[] = {
      {"left, top", wmClip, haLeft, vaTop, 'x'},
      {"right, bottom", wmClip, haRight, vaBottom, 'y'},
      {"wrapped", wmWrapWords, haLeft, vaTop, 'x'},
  };
  for (const Case& c : Cases) {
    TNvSheet Sheet;
    Sheet.SetString(1, 1, Long);
    TNvCell* Cell = Sheet.GetCell(1, 1);
    Cell->SetWrap(c.wrap);
    Cell->SetHorzAlign(c.horz);
    Cell->SetVertAlign(c.vert);
    ASSERT_EQ(Sheet.GetString(1, 1).size(), Long.size()) << "the cell keeps the whole text";
    TRecordingCanvas Window(640, 480);
  PaintWindow(Sheet, Window);
    size_t Bytes = TextBytes(Window);
    EXPECT_GT(Bytes, 10u) << c.name;
    EXPECT_LT(Bytes, 20000u) << c.name;
    bool Found = false;
    for (const TCanvasStep& S : Window.GetSteps()) Found = Found || S.Text.find(c.shown) != std::string::npos;
    EXPECT_TRUE(Found) << c.name << ": the part the alignment shows";
  }
}

}  // namespace
}  // namespace nv
