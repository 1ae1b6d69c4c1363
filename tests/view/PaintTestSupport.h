// Shared by the painting tests: a sheet with text cells, and the paint record a pane would build for a block
// of a section at a zoom (sizes scaled like the pane's, merged areas with their pixel rectangles).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "model/NvPaint.h"
#include "model/NvPrint.h"
#include "model/NvSheet.h"

namespace nv::test {

class PaintFixture : public ::testing::Test {
 protected:
  // Before the sheet, so that its base styles make text cells.
  bool Registered = (NvCellsInitialize(), true);
  TNvSheet Sheet;
  // Per record: the sizes of the section's axes at the record's zoom.
  std::unique_ptr<TNvSizeList> Cols, Rows;

  TNvSection& Section(TNvSector Sector = sClient) { return *Sheet.GetSection(Sector); }

  TNvCString* Text(int32_t Col, int32_t Row, const std::string& Value, TNvSector Sector = sClient) {
    auto* Cell = dynamic_cast<TNvCString*>(Section(Sector).GetClassCell(Point(Col, Row), TNvCString::ClassType()));
    Cell->SetString(Value);
    return Cell;
  }

  // The record of Area of Sector drawn at Origin on Canvas at Scale percent, as a pane fills it.
  TNvPaintStruct Record(TCanvas& Canvas, TNvSector Sector, const TRect& Area, int32_t Scale = 100,
                        TPoint Origin = {0, 0}) {
    bool SheetCols = Sector == sCols || Sector == sClient, SheetRows = Sector == sRows || Sector == sClient;
    Cols = std::make_unique<TNvSizeList>();
    Rows = std::make_unique<TNvSizeList>();
    NvScaleSizeList(Sheet.GetSizeList(sCols, SheetCols), Scale, *Cols);
    NvScaleSizeList(Sheet.GetSizeList(sRows, SheetRows), Scale, *Rows);
    TNvPaintStruct PS;
    PS.ColSizes = Cols.get();
    PS.RowSizes = Rows.get();
    PS.ScaleX = PS.ScaleY = Scale;
    PS.Canvas = &Canvas;
    PS.Area = Area;
    int32_t X0 = Cols->SummTo(Area.Left), Y0 = Rows->SummTo(Area.Top);
    PS.Rect = Rect(Origin.X, Origin.Y, Origin.X + Cols->SummTo(Area.Right) - X0,
                   Origin.Y + Rows->SummTo(Area.Bottom) - Y0);
    PS.Clip = PS.Rect;
    for (TNvUnion* U : Section(Sector).GetUnions()) {
      TRect Common;
      if (!IntersectRect(Common, U->GetBounds(), Area)) continue;
      const TRect& B = U->GetBounds();
      U->GetPaintRect() = Rect(Origin.X + Cols->SummTo(B.Left) - X0, Origin.Y + Rows->SummTo(B.Top) - Y0,
                               Origin.X + Cols->SummTo(B.Right) - X0, Origin.Y + Rows->SummTo(B.Bottom) - Y0);
      PS.Unions.push_back(U);
    }
    return PS;
  }

  void Paint(TNvPaintStruct& PS, TNvSector Sector = sClient) { TNvSectionPainter(Section(Sector)).PaintRect(PS); }
};

}  // namespace nv::test
