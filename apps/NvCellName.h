// The name of a sheet cell for a status line, taken from what the title bands show, so that the user reads the
// cell the way the sheet labels it ("Mon / Ada Brenner Skipper") rather than as bare indexes.
#pragma once

#include <cstdint>
#include <string>

#include "model/NvSheet.h"

namespace nv {

// The column by the text of the title row nearest to the cells, the row by the texts of its title columns from
// left to right; where a band says nothing, the letters and numbers of a spreadsheet (A..Z, AA.., 1..). The
// position follows, counted from 1. Reading makes no cells.
inline std::string NvCellName(const TNvSheet& Sheet, TPoint P) {
  const TNvSheet& S = Sheet;
  std::string Col, Row;
  for (int32_t T = -1; T >= -S.GetTitleRows() && Col.empty(); --T) Col = S.GetString(P.X, T);
  const TNvCell* Previous = nullptr;  // a merged title area over several title columns is named once
  for (int32_t T = -S.GetTitleCols(); T < 0; ++T) {
    const TNvCell* Cell = S.GetPeekCell(T, P.Y);
    if (!Cell || Cell == Previous) continue;
    Previous = Cell;
    std::string Text = S.GetString(T, P.Y);
    if (!Text.empty()) Row += (Row.empty() ? "" : " ") + Text;
  }
  if (Col.empty())
    for (int64_t N = int64_t{P.X} + 1; N > 0; N = (N - 1) / 26)
      Col.insert(Col.begin(), static_cast<char>('A' + (N - 1) % 26));
  if (Row.empty()) Row = std::to_string(int64_t{P.Y} + 1);
  for (std::string* Text : {&Col, &Row})
    for (char& C : *Text)
      if (C == '\r' || C == '\n' || C == '\t') C = ' ';
  return Col + " / " + Row + "   (column " + std::to_string(int64_t{P.X} + 1) + ", row " +
         std::to_string(int64_t{P.Y} + 1) + ")";
}

}  // namespace nv
