// The limits of a sheet, in one place. Every setter, range operation and the stream loader keeps a sheet
// inside them, so that whatever the library writes it reads back, and so that the position and size
// arithmetic of painting, printing and the grid stays far from 32-bit overflow:
//
//   lines      NvMaxSheetCols sheet columns and NvMaxSheetRows sheet rows (the reach of the lists that hold their
//              sizes and cells), NvMaxTitleLines title lines per axis;
//   sizes      every single size (a line's, the default and the maximum) lies in 0..NvMaxLineSize pixels;
//   extent     the title lines and sheet lines of one axis add up to at most NvMaxExtent pixels, so that a
//              position times a zoom of 500 % or a printer scale of 600 dpi still fits 32 bits;
//   areas      a section holds at most NvMaxUnions merged areas, each inside the line limits; one call
//              that colors or frames an area stores at most NvMaxAreaCells list entries (a line list keeps
//              whole blocks, so a colored column of a million rows counts 16 entries a row), and one range
//              fill makes at most NvMaxFillCells cells; either raises before it changes anything when asked
//              for more;
//   strings    a cell's text, hint or a style's alias holds at most NvMaxStringLength bytes;
//   pages      the programs print at most NvMaxPrintPages pages unless asked for more (printing itself
//              visits only the pages asked for, whatever the page count).
//
// Setters clamp the value they are given (a count, a size, a rectangle) to the limits; a range operation
// that reaches beyond the lines raises ERangeError before it changes anything; the loader rejects a stream
// that breaks a limit with EReadError.
#pragma once

#include <cstdint>

#include "lists/NvStream.h"

namespace nv {

inline constexpr int32_t NvMaxSheetCols = 65535 * 16;      // 1,048,560
inline constexpr int32_t NvMaxSheetRows = 1048576;
inline constexpr int32_t NvMaxTitleLines = 1024;
inline constexpr int32_t NvMaxLineSize = 65535;
inline constexpr int64_t NvMaxExtent = int64_t{1} << 28;  // 268,435,456 pixels
inline constexpr int32_t NvMaxUnions = 65536;
inline constexpr int64_t NvMaxAreaCells = int64_t{1} << 24;  // 16,777,216 entries (128 MB)
inline constexpr int64_t NvMaxFillCells = int64_t{1} << 20;  // 1,048,576 cells: a column at the row limit
inline constexpr int32_t NvMaxStringLength = TNvStream::MaxStringLength;  // 1,048,576 bytes
inline constexpr int32_t NvMaxPrintPages = 10000;

// The sheet lines of an axis: 0 columns, 1 rows.
constexpr int32_t NvMaxLines(int Axis) { return Axis == 0 ? NvMaxSheetCols : NvMaxSheetRows; }

// A size clamped to 0..NvMaxLineSize.
constexpr int32_t NvClampSize(int64_t Value) {
  return Value < 0 ? 0 : Value > NvMaxLineSize ? NvMaxLineSize : static_cast<int32_t>(Value);
}

}  // namespace nv
