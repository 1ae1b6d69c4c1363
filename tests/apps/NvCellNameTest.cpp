// The status line's name of a cell: from the title bands where they say something, spreadsheet letters and
// numbers where they do not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../apps/NvCellName.h"
#include "cells/NvCellRegistry.h"

using namespace nv;

namespace {

std::string Example(const char* Name) {
  if (const char* Source = std::getenv("NV_SOURCE_DIR")) return std::string(Source) + "/examples/" + Name;
  std::string Here = __FILE__;
  return Here.substr(0, Here.rfind("/tests/")) + "/examples/" + Name;
}

TEST(NvCellName, NamesTheCellAsTheTitleBandsDo) {
  NvCellsInitialize();
  TNvSheet Sheet;
  Sheet.LoadFromFile(Example("timesheet.nvf"));
  // The column by its nearest title row ("Mon" under the merged week heading), the row by both title columns.
  EXPECT_EQ(NvCellName(Sheet, {0, 0}), "Mon / Ada Brenner Skipper   (column 1, row 1)");
  // The totals row: a merged title area over both title columns names it once.
  EXPECT_EQ(NvCellName(Sheet, {7, 5}), "OK / Total   (column 8, row 6)");

  TNvSheet Plain;
  Plain.SetColCount(30);
  Plain.SetRowCount(5);
  Plain.SetTitleCols(0);
  Plain.SetTitleRows(0);
  EXPECT_EQ(NvCellName(Plain, {1, 2}), "B / 3   (column 2, row 3)");
  EXPECT_EQ(NvCellName(Plain, {27, 0}), "AB / 1   (column 28, row 1)");
  EXPECT_EQ(Plain.GetSection(sClient)->GetPeekCell({1, 2}), nullptr) << "naming makes no cell";
}

}  // namespace
