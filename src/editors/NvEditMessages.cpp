/*
 * Carries the grid's orders and questions to an in-place editor as events built on the stack, so
 * an editor must not keep a message after its handler returns. Answers are read straight from the
 * message, and an unanswered one reads as zero.
 */
#include "editors/NvEditMessages.h"

#include <QCoreApplication>
#include <QWidget>

namespace nv {

int32_t NvPerformCell(QWidget* Editor, uint32_t Msg, TNvCell* Cell, TColor ErrorColor) {
  TNvCellMessage Message(Msg, Cell, Msg == NvLoadCell ? ErrorColor : 0);
  QCoreApplication::sendEvent(Editor, &Message);
  return Message.Result;
}

void NvPerformLayout(QWidget* Editor, const TNvLayout* Layout) {
  TNvLayoutMessage Message(Layout);
  QCoreApplication::sendEvent(Editor, &Message);
}

void NvPlaceEditor(QWidget* Editor, const QRect& Cell) {
  Editor->setGeometry(Cell);
  TNvPlaceMessage Message(Cell);
  QCoreApplication::sendEvent(Editor, &Message);
}

bool NvEditorWantsKey(QWidget* Editor, const QKeyEvent* Key) {
  TNvKeyMessage Message(Key);
  QCoreApplication::sendEvent(Editor, &Message);
  return Message.Result != 0;
}

}  // namespace nv
