// The message protocol between the grid and an in-place editor. The grid talks to its editor control with
// custom events sent synchronously (QCoreApplication::sendEvent, so the editor's answer in Result is
// visible to the sender when the call returns). An editor handles the ones it needs in event(); an event it
// does not handle leaves Result 0.
//
//   NvLayout   the cell's layout, before NvLoadCell, when an editor is attached to a cell
//   NvLoadCell the cell and the base style's ErrorColor (the color for invalid input)
//   NvValidate the cell, when the editor leaves it: Result 0 = valid, anything else (editors answer -1) invalid
//   NvSaveCell the cell, after NvValidate: the editor writes its value into the cell
//   NvWantKey  a key press, before the grid takes it from the editor (EditorKeyDown, EditorKeyPress):
//              Result 1 = the key is the editor's own this time (a masked editor moving its caret inside the
//              text, a spin editor stepping, a pick editor working its open list): the grid leaves it to the
//              editor; 0 (unhandled) = the grid handles the key as usual
//   NvPlace    the cell's rectangle in the editor's parent, each time the grid places the editor (also when
//              the editor's geometry already equals it, so Qt sends no resize event): an editor that sizes
//              itself to its content (the rich edit) takes it as its least size
//
// The numbers lie in Qt's user event range and never collide with QEvent::registerEventType().
#pragma once

#include <QEvent>
#include <QRect>
#include <cstdint>

#include "platform/Types.h"

class QKeyEvent;
class QWidget;

namespace nv {

class TNvCell;
struct TNvLayout;

enum : uint32_t {
  NvLoadCell = 2899,
  NvSaveCell = 2900,
  NvLayout = 2901,
  NvValidate = 2902,
  NvWantKey = 2903,
  NvPlace = 2904,
};

// The record of NvLoadCell, NvSaveCell and NvValidate.
class TNvCellMessage : public QEvent {
 public:
  TNvCellMessage(uint32_t Msg, TNvCell* Cell, TColor ErrorColor = 0)
      : QEvent(static_cast<QEvent::Type>(Msg)), Msg(Msg), Cell(Cell), ErrorColor(ErrorColor) {}
  uint32_t Msg;
  TNvCell* Cell;       // the cell being loaded, saved or validated
  TColor ErrorColor;   // NvLoadCell: the color in which the editor shows invalid input; 0 otherwise
  int32_t Result = 0;  // NvValidate: 0 valid, other invalid; not read for the other messages
};

// The record of NvLayout.
class TNvLayoutMessage : public QEvent {
 public:
  explicit TNvLayoutMessage(const TNvLayout* Layout)
      : QEvent(static_cast<QEvent::Type>(NvLayout)), Msg(NvLayout), Layout(Layout) {}
  uint32_t Msg;
  const TNvLayout* Layout;  // the layout of the cell's layout holder
  int32_t Reserved = 0;     // always 0
  int32_t Result = 0;       // not read
};

// The record of NvWantKey.
class TNvKeyMessage : public QEvent {
 public:
  explicit TNvKeyMessage(const QKeyEvent* Key)
      : QEvent(static_cast<QEvent::Type>(NvWantKey)), Msg(NvWantKey), Key(Key) {}
  uint32_t Msg;
  const QKeyEvent* Key;  // the key press the grid is about to take
  int32_t Result = 0;    // 1: the editor keeps the key; 0: the grid may take it
};

// The record of NvPlace.
class TNvPlaceMessage : public QEvent {
 public:
  explicit TNvPlaceMessage(const QRect& Cell) : QEvent(static_cast<QEvent::Type>(NvPlace)), Msg(NvPlace), Cell(Cell) {}
  uint32_t Msg;
  QRect Cell;          // the cell's rectangle in the editor's parent
  int32_t Result = 0;  // not read
};

// Sends a cell message to Editor synchronously and returns its Result.
int32_t NvPerformCell(QWidget* Editor, uint32_t Msg, TNvCell* Cell, TColor ErrorColor = 0);
// Sends NvLayout to Editor synchronously.
void NvPerformLayout(QWidget* Editor, const TNvLayout* Layout);

// Gives Editor the geometry Cell and then sends it NvPlace with Cell.
void NvPlaceEditor(QWidget* Editor, const QRect& Cell);

// Asks Editor whether it keeps Key for itself (NvWantKey); false for an editor that does not answer. A grid
// calls it from its key filter on the editor before it takes a key.
bool NvEditorWantsKey(QWidget* Editor, const QKeyEvent* Key);

// True when Event is one of the editor messages.
inline bool IsNvEditorMessage(const QEvent* Event) {
  const int T = Event->type();
  return T >= int(NvLoadCell) && T <= int(NvPlace);
}

}  // namespace nv
