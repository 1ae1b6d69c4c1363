// The grid's events with their Qt signals: the handler first, then the signal, then assistive technology.
#include "view/NvGrid.h"
#include "view/NvAccessible.h"
#include "view/NvView.h"

namespace nv {

void TNvGrid::DoCurChanged() {
  if (FOnCurChanged) FOnCurChanged(this);
  // Read after the handler has run, so the signal carries the position as it stands then.
  emit currentChanged(QPoint(GetCurCol(), GetCurRow()));
  NotifyNvAccessibleFocus(this);
}

void TNvGrid::DoSelChanged() {
  if (FOnSelChanged) FOnSelChanged(this);
  emit selectionChanged();
  NotifyNvAccessibleSelection(this);
}

void TNvGrid::DoCellClick(TNvView* View, TPoint Cell) {
  if (FOnCellClick) FOnCellClick(View, Cell);
  // The handler gets the cell in the pane's own coordinates, the signal in the client pane's: with
  // two title rows, column-title cell (3, 0) is emitted as (3, -2).
  TPoint P = View->MapToClient(Cell);
  emit cellClicked(QPoint(P.X, P.Y));
}

void TNvGrid::DoCellDblClick(TNvView* View, TPoint Cell) {
  if (FOnCellDblClick) FOnCellDblClick(View, Cell);
  TPoint P = View->MapToClient(Cell);
  emit cellDoubleClicked(QPoint(P.X, P.Y));
}

void TNvGrid::DoEditModeChanged() {
  if (FOnEditModeChanged) FOnEditModeChanged(this);
  emit editModeChanged(GetEditMode());
}

}  // namespace nv
