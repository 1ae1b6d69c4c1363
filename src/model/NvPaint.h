// Cell painting: a section paints a block of its cells onto a canvas (grid lines, area colors, frames and
// values, merged areas, and for the client section the cell borders and diagonals). The grid's panes and the
// sheet's printing build the paint record and call the same painter.
//
// The painter is model code over the platform's TCanvas and includes no Qt header: printing, which is part of
// the model, paints each page with it, and a layer never reaches up to the view. The panes of the view fill
// the record from their geometry; printing fills it per page in printer pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/NvSection.h"
#include "model/NvTypes.h"

namespace nv {

class TCanvas;
class TFont;
class TNvSizeList;

// Handed to each cell that PaintCell draws (TNvValue::Draw and its overrides).
struct TNvDraw {
  TCanvas* Canvas = nullptr;  // not owned
  TNvLayout Layout;           // the cell's layout
  TFont* Font = nullptr;      // the cell's effective font, not owned
  TColor ErrorColor = clRed;  // the section base style's error color
  uint16_t Scale = 100;       // the view's horizontal zoom in percent
  bool ShowHidden = false;
};

// The paint request. The caller fills everything but ColWidths and RowHeights, which PaintRect fills and
// which are valid only while it runs.
struct TNvPaintStruct {
  const TNvSizeList* ColSizes = nullptr;  // column widths of the section, in the record's pixels
  const TNvSizeList* RowSizes = nullptr;  // row heights
  // Widths of the columns Area.Left..Area.Right inclusive: one more than the area holds, for the borders on
  // the area's right edge. RowHeights likewise.
  std::span<const int32_t> ColWidths;
  std::span<const int32_t> RowHeights;
  // The merged areas that touch Area, each with its pixel rectangle already stored (TNvUnion::GetPaintRect).
  std::vector<TNvUnion*> Unions;
  int32_t ScaleX = 100;  // zoom in percent; ScaleX is every cell's drawing scale
  int32_t ScaleY = 100;
  // The zoom of the fonts; 0: ScaleX. Printing sets 100: a printer renders fonts at their point size while the
  // pixel sizes (check boxes, pictures) still need the printer's ScaleX.
  int32_t FontScale = 0;
  TCanvas* Canvas = nullptr;  // not owned; the canvas is also the device
  TRect Area;                 // the cells to paint, right and bottom excluded
  TRect Rect;                 // the pixels of Area on the canvas
  TRect Clip;                 // what needs painting
  bool VertLines = true;
  bool HorzLines = true;
  bool ShowHidden = false;  // hidden cells are painted hatched and protected cells marked
  bool HintMarks = false;   // cells with a hint get the red corner mark
  TNvGetFrameProc GetFrame;  // the frame of a position; empty: the section's GetFrameData
};

// Fills PS.Unions with the merged areas of Section that touch PS.Area, each given its whole pixel rectangle
// from PS.ColSizes and PS.RowSizes, with column 0 and row 0 of the lists starting at the pixel Origin. Printing
// and the sheet picture build their records with it; the panes take the rectangles from their geometry.
void NvCollectUnions(TNvPaintStruct& PS, TNvSection& Section, TPoint Origin);

// Frames as DrawEdge edge flags (0 for frNone) and the inset of the content rectangle.
uint32_t NvFrameEdge(TNvFrame Frame);

// The painter of one section. It keeps nothing between calls but the section.
class TNvSectionPainter {
  TNvSection& FSection;
  // The columns of the area that have a width, as their offset from Area.Left and their left pixel: a
  // paint walks these rather than every column, so that lines of width 0 (any number of them) cost nothing.
  struct TShownCol {
    int32_t Index;
    int64_t X;
  };
  std::vector<TShownCol> FShownCols;
  void FindShownCols(const TNvPaintStruct& PS);

  TNvFrame FrameAt(const TNvPaintStruct& PS, int32_t Col, int32_t Row) const;
  void PaintGridLines(const TNvPaintStruct& PS);
  void PaintAreaColors(const TNvPaintStruct& PS);
  void PaintCells(TNvPaintStruct& PS);
  void PaintBorders(const TNvPaintStruct& PS);
  void PaintDiagonals(const TNvPaintStruct& PS);

 public:
  explicit TNvSectionPainter(TNvSection& Section) : FSection(Section) {}

  // Paints PS.Area: grid lines, area colors, cells and merged areas, then (client section) borders and
  // diagonals.
  void PaintRect(TNvPaintStruct& PS);
  // One cell or merged area in R.
  void PaintCell(const TNvPaintStruct& PS, TNvDraw& Draw, TRect R, TNvCell* Cell, TNvFrame Frame);
  // The frame of a position without a cell.
  void PaintFrame(TNvDraw& Draw, const TRect& R, TNvFrame Frame);
  // frNone leaves out the grid-line pixels on the right and bottom; the flat frames take 1 pixel on every
  // side, the others 2.
  static void AdjustFrameRect(TRect& R, TNvFrame Frame);
  // AError: the font takes the base style's error color; AScale: its size is scaled by Scale percent.
  void PrepareFont(TFont& Font, int32_t Scale, bool AError, bool AScale);
};

}  // namespace nv
