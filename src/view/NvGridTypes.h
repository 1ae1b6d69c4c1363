// The vocabulary of the grid control and its panes: options, scroll bars, directions, edit modes, the
// phases of a mouse operation, the modes of the geometry operations, shift states and the event types.
// No Qt header: programs and the model-side tests can name these without pulling in the widgets.
#pragma once

#include <cstdint>
#include <functional>

#include "model/NvTypes.h"

class QObject;

namespace nv {

enum TNvOption {
  oTitleCols,    // the column-titles band (top)
  oTitleRows,    // the row-titles band (left)
  oVertLines,
  oHorzLines,
  oColSizing,    // columns are sized with the mouse in the title panes
  oRowSizing,
  oDrawFocus,    // the current-cell frame
  oPrintLayout,  // page boundaries in the client pane
  oReadOnly,
  oPermEdit,
  oRowSelect,
  oRangeSelect,
  oTracking,     // the client pane follows the scroll-bar thumb while it is dragged
  oWrapKeys,
};
using TNvOptions = TSet<TNvOption>;
// Stored value 6223.
constexpr TNvOptions NvDefaultOptions = {oTitleCols, oTitleRows, oVertLines, oHorzLines,
                                         oDrawFocus, oRangeSelect, oTracking};

// The scroll-bar choice; a grid uses the two middle values as a set (stored value 6 for both).
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
using TNvScroll = TScrollStyle;
using TNvScrolls = TSet<TNvScroll>;

enum TNvDirection : uint8_t { dNone, dRight, dDown, dLeft, dUp };
enum TNvEditMode { emNone, emEnter, emEdit };
enum TNvAlterPhase : uint8_t { pScan, pInit, pWork, pDone, pCancel };
// CalcRect: the whole cell rectangle, without the current-cell frame's outer pixel, or only the interior.
enum TNvCalcMode { cmFull, cmSkipFrame, cmInterior };
enum TNvHitResult { hrNowhere, hrCell, hrColBorder, hrRowBorder, hrSelFrame };

// The record of a running mouse sizing that the grid hands to its panes: the entry, where it starts, its size
// when the drag began, and the phase the drag is in.
struct TNvSizingDrag {
  TNvAxis Axis = sCols;
  bool Part = true;        // false: title part, true: client part
  int32_t Index = 0;
  int32_t Start = 0;       // zoomed pixels
  int32_t Old = 0;         // zoomed size at the press
  TNvAlterPhase Phase = pScan;
};

// WM_GETDLGCODE answers: a pane wants the arrow keys always, typed characters when the current cell can be
// edited.
constexpr int DLGC_WANTARROWS = 0x0001;
constexpr int DLGC_WANTCHARS = 0x0080;

// Zoom in percent, 25..500.
using TNvScale = uint16_t;
constexpr TNvScale NvMinScale = 25;
constexpr TNvScale NvMaxScale = 500;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Cursor identifiers of the mouse operations.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;

// Scroll-bar codes: what a scroll-bar action asks a pane to do (ProcessScroll).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
// A scroll bar's range stays at or below this; larger contents scale positions by a power of two.
constexpr int32_t NvMaxScrollRange = 32000;

// Sender: the pane for the cell events, the grid for the column and row double clicks.
using TNvCellEvent = std::function<void(QObject* Sender, TPoint Cell)>;
using TNvGridNotifyEvent = std::function<void(QObject* Sender)>;
// X and Y in the grid's client coordinates.
using TNvMouseEvent =
    std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TNvMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;

// The area spanned by two corner cells, both included.
inline TRect Area(TPoint P1, TPoint P2) {
  return {P1.X < P2.X ? P1.X : P2.X, P1.Y < P2.Y ? P1.Y : P2.Y, (P1.X > P2.X ? P1.X : P2.X) + 1,
          (P1.Y > P2.Y ? P1.Y : P2.Y) + 1};
}

}  // namespace nv
