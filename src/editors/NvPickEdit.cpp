// Sections: pick list (placement, closing, search, mouse) | pick editor (button, mouse, keys, completion,
// editor messages)
//
// The list is a tool-tip-type window: it floats above everything, is never activated and takes no focus, so
// the keyboard focus stays in the editor, which forwards the keys that work the list. A press that opens the
// list keeps the mouse with the editor (Qt's implicit grab); when it slides into the list the editor hands
// the moves and the release on to it (DragAt, ReleaseAt).
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>

#include "cells/NvEditClasses.h"
#include "editors/NvEdits.h"
#include "model/NvCell.h"

namespace nv {

namespace {

// The count starts near zero at the first call and wraps after 2^32 ms. SearchKey works only with
// differences of it, so neither the start value nor the wrap matters.
uint32_t SystemTicks() {
  static QElapsedTimer Timer;
  if (!Timer.isValid()) Timer.start();
  return static_cast<uint32_t>(Timer.elapsed());
}

// The longest pause between two keys of one search. With a key at 1000, one at 3000 still extends
// the prefix, one at 3001 starts a new one.
constexpr uint32_t SearchWindowMs = 2000;

}  // namespace

// --- pick list

TNvPickList::TNvPickList(TNvPickEdit* Edit) : QListWidget(Edit), FEdit(Edit), FClock(&SystemTicks) {
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Popup multiplies the height of row 0 by the row count, so the rows have to be equally high.
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  // The list never has the focus, yet it shows its current item as a focused list does.
  QPalette P = palette();
  for (QPalette::ColorRole Role : {QPalette::Highlight, QPalette::HighlightedText})
    P.setColor(QPalette::Inactive, Role, P.color(QPalette::Active, Role));
  setPalette(P);
  // The widget's rows are rebuilt at each change of FItems, which keeps a row number valid as an
  // index into FItems; Close and SaveCell rely on that.
  FItems.SetOnChange([this] { ItemsChanged(); });
  hide();
}

TNvPickList::~TNvPickList() {
  // The callback captures this, so it is detached before the members go.
  FItems.SetOnChange(nullptr);
  qApp->removeEventFilter(this);
}

// The rebuild drops the current row and its selection. Whoever changes the items has to select a
// row afterwards, as LoadCell does.
void TNvPickList::ItemsChanged() {
  clear();
  addItems(NvStringsToQt(FItems));
}

int TNvPickList::GetItemIndex() const {
  const QListWidgetItem* Item = currentItem();
  return Item && Item->isSelected() ? row(Item) : -1;
}

void TNvPickList::SetItemIndex(int Index) { NvSelectRow(this, Index); }

// An empty list has no row to measure, so the font's height stands in. The result is at least 1.
int TNvPickList::ItemHeight() const {
  if (count() > 0) return std::max(1, sizeHintForRow(0));
  return QFontMetrics(font()).height();
}

// The order matters: the font comes first because heights and widths are measured with it, the
// geometry is set before the list is shown, and the application filter is installed last. Close
// undoes the visible flag and the filter.
void TNvPickList::Popup() {
  if (FListVisible) return;
  setFont(FEdit->font());
  QPalette P = palette();
  P.setColor(QPalette::Base, FEdit->palette().color(QPalette::Base));
  P.setColor(QPalette::Text, FEdit->palette().color(QPalette::Text));
  setPalette(P);

  const int Frame = 2 * frameWidth();
  int Height = count() * ItemHeight() + 4;
  // The text may have been typed or set since a row was last selected, so the row is looked up
  // again from the text.
  SetItemIndex(FItems.IndexOf(FEdit->GetText()));

  // Under the editor: the button is never lower than the editor, and a list that began at the button's
  // bottom would cover the lower part of an editor taller than its button.
  const QRect Button = FEdit->ButtonRect();
  const int Below = std::max(Button.y() + Button.height(), FEdit->height());
  QPoint Pos = FEdit->mapToGlobal(QPoint(0, Below));
  const QScreen* Screen = FEdit->screen();
  const QRect Avail = Screen ? Screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
  // A long list keeps to the screen and scrolls: at most the room below the editor, or above it when there
  // is more room there.
  const int RoomBelow = Avail.bottom() + 1 - Pos.y();
  // Pos.y() - Below is the editor's top. With the editor at 700, 20 high, on a screen of 800
  // lines, the list would start at 720: 80 lines of room below, 700 above. A list 300 high then
  // moves to 720 - 300 - 20 = 400 and ends at the editor's top.
  const int RoomAbove = Pos.y() - Below - Avail.top();
  const int Room = std::max(RoomBelow, RoomAbove);
  // Without room on either side the list keeps its full height, as cropping would give it a height
  // of zero or less.
  const bool Cropped = Height > Room && Room > 0;
  if (Cropped) Height = Room;
  if (Pos.y() + Height > Avail.bottom() + 1) Pos.setY(Pos.y() - Height - Below);

  int Width = FEdit->width();
  const QFontMetrics M(font());
  int Widest = 0;
  for (int I = 0; I < count(); ++I) Widest = std::max(Widest, M.horizontalAdvance(item(I)->text()));
  Widest += Frame + 8;
  // A cropped list shows its scroll bar, which would otherwise take its width from the longest
  // text.
  if (Cropped) Widest += verticalScrollBar()->sizeHint().width();
  Width = std::max(Width, Widest);
  // The list moves left to stay on the screen, but not past the left edge: one wider than the
  // screen begins there and is cut at the right.
  if (Pos.x() + Width > Avail.right() + 1) Pos.setX(std::max(Avail.left(), Avail.right() + 1 - Width));

  setVerticalScrollBarPolicy(Cropped ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setGeometry(QRect(Pos, QSize(Width, Height)));
  show();
  if (currentItem()) scrollToItem(currentItem());
  FListVisible = true;
  // The filter sits on the application because the events that must close the list go to other
  // widgets, which the list would not see itself.
  qApp->installEventFilter(this);
  FEdit->update();
  FEdit->setFocus();
}

// Does nothing when the list is closed, so the editor calls it freely on resize, move, focus loss
// and hiding. With Accept the selected row's text goes into the editor; without a selected row the
// text stays as it is.
void TNvPickList::Close(bool Accept) {
  if (!FListVisible) return;
  // The list can close while the button is still held. Ending the tracking and the drag here keeps
  // later mouse moves from going to a hidden list.
  FEdit->StopTracking();
  FEdit->FDragging = false;
  if (Accept) {
    const int Index = GetItemIndex();
    if (Index >= 0) FEdit->SetText(FItems.GetStrings(Index));
  }
  qApp->removeEventFilter(this);
  hide();
  FListVisible = false;
  FEdit->update();
}

// Takes the first match in list order, ignoring case: "ap" in Pear, Apple, Apricot gives 1. An
// empty S matches the first row. Without a match the selection is changed too, not only the
// result.
int TNvPickList::Pickup(const std::string& S) {
  const QString Prefix = QString::fromStdString(S);
  for (int I = 0; I < count(); ++I)
    if (item(I)->text().startsWith(Prefix, Qt::CaseInsensitive)) {
      SetItemIndex(I);
      return I;
    }
  SetItemIndex(-1);
  return -1;
}

// Key set to 0 tells the caller that the key is used up; any other value means it still has to be
// handled. Enter and Escape count only while the list is open and Alt is up. Alt with Up or Down
// toggles the list, and closing it that way takes the selected row.
void TNvPickList::ProcessKeys(int& Key, Qt::KeyboardModifiers Shift) {
  const bool Alt = Shift & Qt::AltModifier;
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Escape) {
    if (FListVisible && !Alt) {
      Close(Key != Qt::Key_Escape);
      Key = 0;
    }
  } else if ((Key == Qt::Key_Up || Key == Qt::Key_Down) && Alt) {
    if (FListVisible)
      Close(true);
    else
      Popup();
    Key = 0;
  }
}

// Collects typed characters into a prefix and selects the first row that begins with it. Backspace
// (8) and Escape (27) empty the prefix; a space or another control character neither extends it
// nor renews the time.
void TNvPickList::SearchKey(char32_t Ch) {
  if (Ch == 8 || Ch == 27) {
    FSearchText.clear();
    return;
  }
  if (Ch <= 32) return;
  const uint32_t T = FClock();
  // Unsigned subtraction stays right across the wrap of the clock: from 4294967000 to 704 it gives
  // 1000.
  if (T - FSearchTime > SearchWindowMs) FSearchText.clear();
  FSearchTime = T;
  FSearchText += QString::fromUcs4(&Ch, 1).toStdString();
  Pickup(FSearchText);
}

// The editor sends its keys here while the list is open. Typed characters stop at SearchKey, since
// the base class would run its own keyboard search on them. Backspace and Escape clear the prefix
// and still go on to the base class.
void TNvPickList::keyPressEvent(QKeyEvent* Event) {
  const QString T = Event->text();
  const char32_t Ch = T.isEmpty() ? 0 : T.toUcs4().value(0);
  if (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Escape) {
    SearchKey(Event->key() == Qt::Key_Backspace ? 8 : 27);
  } else if (Ch > 32 && !(Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    SearchKey(Ch);
    Event->accept();
    return;
  }
  QListWidget::keyPressEvent(Event);
}

void TNvPickList::mouseMoveEvent(QMouseEvent* Event) {
  QListWidget::mouseMoveEvent(Event);
  DragAt(Event->globalPosition().toPoint());
}

// A release outside the rows, on the frame for instance, closes the list without taking a row.
void TNvPickList::mouseReleaseEvent(QMouseEvent* Event) {
  QListWidget::mouseReleaseEvent(Event);
  Close(viewport()->rect().contains(Event->position().toPoint()));
}

bool TNvPickList::ContainsGlobal(const QPoint& GlobalPos) const {
  return FListVisible && viewport()->rect().contains(viewport()->mapFromGlobal(GlobalPos));
}

// Where no row lies under the point, the current row stays.
void TNvPickList::DragAt(const QPoint& GlobalPos) {
  if (QListWidgetItem* Item = itemAt(viewport()->mapFromGlobal(GlobalPos))) setCurrentItem(Item);
}

void TNvPickList::ReleaseAt(const QPoint& GlobalPos) {
  // The row under the pointer becomes current first, so that Close takes the row of the release
  // and not that of the last move.
  DragAt(GlobalPos);
  Close(ContainsGlobal(GlobalPos));
}

// Only watches: the result is false on each path, so the event still reaches its receiver.
bool TNvPickList::eventFilter(QObject* Watched, QEvent* Event) {
  if (!FListVisible) return false;
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
      // Another control is being used: the list closes without taking an item.
      auto* W = qobject_cast<QWidget*>(Watched);
      // Presses on the editor are left out so that its own button can toggle the list. The list's
      // children, such as its viewport and scroll bar, belong to it as well. Receivers that are
      // not widgets give a null W and are ignored.
      if (W && W != FEdit && W != this && !isAncestorOf(W) && !FEdit->isAncestorOf(W)) Close(false);
      break;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowDeactivate:
      // The editor's window moved or lost the activation: the list would float away from its editor.
      if (Watched == FEdit->window()) Close(false);
      break;
    default:
      break;
  }
  return false;
}

// --- pick editor

TNvPickEdit::TNvPickEdit(QWidget* Parent) : TNvMaskEdit(Parent), FPickList(new TNvPickList(this)) {
  setMouseTracking(true);
}

TNvEditClass TNvPickEdit::ClassType() { return NvPickEditClass(); }

void TNvPickEdit::SetStyle(TNvPickStyle Value) {
  // Set even when the style does not change: from now on LoadCell leaves the style alone instead
  // of choosing it by the cell.
  FStyleSet = true;
  if (Value == FStyle) return;
  FStyle = Value;
  FPickList->Close(false);
  AdjustRect();
  update();
}

// The size follows the font: 10 points give a button 16 wide (10 * 5 / 3) and 20 high (16 * 5 /
// 4). The height is cut to the editor's. The style plays no part here, so callers test FStyle
// themselves.
QRect TNvPickEdit::ButtonRect() const {
  const QFont F = font();
  double Points = F.pointSizeF();
  // A font set in pixels reports no point size; 16 pixels at 96 dpi count as 12 points.
  if (Points <= 0) Points = F.pixelSize() * 72.0 / std::max(1, logicalDpiY());
  int B = std::abs(static_cast<int>(std::lround(Points))) * 5 / 3;
  int BH = B * 5 / 4;
  const int W = width(), H = height();
  if (BH > H) BH = H;
  // Zero width means no button. It happens when the editor is narrower than the button or lower
  // than the button is wide: 16 wide in an editor 12 high gives none.
  if (W < B || B > BH) B = 0;
  return QRect(W - B, 0, B, BH);
}

bool TNvPickEdit::OverButton(const QPoint& P) const {
  const QRect R = ButtonRect();
  return R.width() > 0 && P.x() >= R.x() && P.x() < R.x() + R.width() && P.y() >= R.y() && P.y() < R.y() + R.height();
}

// Reserves the button's width at the right so that text does not run under it. Must run whenever
// the style, the size or the font changes.
void TNvPickEdit::AdjustRect() {
  QMargins M = textMargins();
  M.setLeft(0);
  M.setRight(FStyle != psSimple ? ButtonRect().width() : 0);
  if (M != textMargins()) setTextMargins(M);
  // The caret stays in view.
  setCursorPosition(cursorPosition());
}

// FPressed tells whether the button is drawn sunken, which holds only while the pointer is over
// it. The button is repainted only when that changes.
void TNvPickEdit::TrackButton(int X, int Y) {
  const bool Inside = OverButton(QPoint(X, Y));
  if (Inside == FPressed) return;
  FPressed = Inside;
  update(ButtonRect());
}

void TNvPickEdit::StopTracking() {
  if (!FTracking) return;
  // The point (-1, -1) lies outside the button, so this also clears FPressed.
  TrackButton(-1, -1);
  FTracking = false;
}

// Selects from the end back to Pos, which leaves the caret at Pos: with five characters and Pos 2,
// characters 2 to 4 are selected and the next key replaces them.
void TNvPickEdit::SetBackSel(int32_t Pos) {
  const int L = QLineEdit::text().size();
  if (L > Pos)
    setSelection(L, Pos - L);
  else
    setCursorPosition(L);
}

void TNvPickEdit::ClickEllipsis() {
  if (QWidget* W = window()) W->setWindowTitle(W->windowTitle() + QLatin1Char('.'));
}

// Runs after a typed character, with the caret at the end and nothing selected. For "ap" and the
// item Apple it appends "ple" and selects it: the text reads "apple", keeping the typed case, and
// typing on overwrites the tail. Pickup moves the list's selection along.
void TNvPickEdit::Complete() {
  const QString T = QLineEdit::text();
  const int P = cursorPosition();
  if (hasSelectedText() || P != T.size()) return;
  const int I = FPickList->Pickup(T.toStdString());
  if (I < 0) return;
  const QString Tail = FPickList->item(I)->text().mid(P);
  if (Tail.isEmpty()) return;
  insert(Tail);
  SetBackSel(P);
}

void TNvPickEdit::paintEvent(QPaintEvent* Event) {
  TNvMaskEdit::paintEvent(Event);
  const QRect R = ButtonRect();
  if (FStyle == psSimple || R.width() <= 0) return;
  QPainter P(this);
  QStyleOptionButton Opt;
  Opt.initFrom(this);
  Opt.rect = R;
  Opt.state |= FPressed ? QStyle::State_Sunken : QStyle::State_Raised;
  if (FPressed) Opt.features |= QStyleOptionButton::Flat;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &Opt, &P, this);
  if (FStyle == psPickList) {
    QStyleOption Arrow = Opt;
    const int A = std::max(5, R.width() / 2);
    Arrow.rect = QRect(R.center().x() - A / 2 + 1, R.center().y() - A / 2 + 1, A, A);
    if (FPressed) Arrow.rect.translate(1, 1);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &Arrow, &P, this);
  } else {
    P.setFont(font());
    P.setPen(palette().color(QPalette::ButtonText));
    P.drawText(FPressed ? R.translated(1, 1) : R, Qt::AlignCenter | Qt::TextSingleLine, QString(QChar(0x2026)));
  }
}

void TNvPickEdit::resizeEvent(QResizeEvent* Event) {
  TNvMaskEdit::resizeEvent(Event);
  AdjustRect();
  // Placed anew (a zoom, a scroll of the pane): the list would no longer hang from the editor.
  FPickList->Close(false);
}

void TNvPickEdit::moveEvent(QMoveEvent* Event) {
  TNvMaskEdit::moveEvent(Event);
  FPickList->Close(false);
}

void TNvPickEdit::changeEvent(QEvent* Event) {
  TNvMaskEdit::changeEvent(Event);
  // The button's width depends on the font, so the text margin has to follow.
  if (Event->type() == QEvent::FontChange) AdjustRect();
}

void TNvPickEdit::focusOutEvent(QFocusEvent* Event) {
  TNvMaskEdit::focusOutEvent(Event);
  FPickList->Close(false);
}

void TNvPickEdit::hideEvent(QHideEvent* Event) {
  TNvMaskEdit::hideEvent(Event);
  FPickList->Close(false);
}

void TNvPickEdit::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (Event->button() == Qt::LeftButton && FStyle != psSimple && OverButton(P)) {
    if (FStyle == psPickList) {
      if (FPickList->GetListVisible()) {
        // The application filter ignores presses on the editor, so the list is still open here and
        // a second press on the button closes it.
        FPickList->Close(false);
      } else {
        FTracking = true;
        TrackButton(P.x(), P.y());
        FPickList->Popup();
      }
    } else {
      FTracking = true;
      TrackButton(P.x(), P.y());
    }
    // The press belongs to the button: the text keeps its caret and selection.
    Event->accept();
    return;
  }
  TNvMaskEdit::mousePressEvent(Event);
}

// A press on the button goes through up to two states. While FTracking is set, the button follows
// the pointer; once the pointer enters the open list, FDragging takes over for good and each move
// goes to the list until the release or a close.
void TNvPickEdit::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  const QPoint G = Event->globalPosition().toPoint();
  setCursor(FStyle != psSimple && OverButton(P) ? Qt::ArrowCursor : Qt::IBeamCursor);
  if (FDragging) {
    FPickList->DragAt(G);
    return;
  }
  if (FTracking) {
    TrackButton(P.x(), P.y());
    if (FPickList->ContainsGlobal(G)) {
      StopTracking();
      FDragging = true;
      FPickList->DragAt(G);
      return;
    }
    return;
  }
  TNvMaskEdit::mouseMoveEvent(Event);
}

void TNvPickEdit::mouseReleaseEvent(QMouseEvent* Event) {
  // StopTracking clears both flags, so they are read before it.
  const bool WasPressed = FPressed;
  const bool WasTracking = FTracking;
  StopTracking();
  if (FDragging) {
    FDragging = false;
    FPickList->ReleaseAt(Event->globalPosition().toPoint());
    return;
  }
  // The click counts only when the pointer was still over the button at the last move.
  if (Event->button() == Qt::LeftButton && FStyle == psEllipsis && WasPressed) ClickEllipsis();
  // A press and release on the button of a pick list ends here and leaves the list open for a
  // separate click.
  if (WasTracking) return;
  TNvMaskEdit::mouseReleaseEvent(Event);
}

void TNvPickEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (FStyle != psSimple && OverButton(Event->position().toPoint())) {
    // Swallowed, because the base class would select text on a double click.
    Event->accept();
    return;
  }
  TNvMaskEdit::mouseDoubleClickEvent(Event);
}

// Answers whether the editor keeps the key, but is not a pure query: Enter or Escape closes an
// open list here. The keypad flag is masked out so that the keypad's Enter acts like the main one.
bool TNvPickEdit::WantsKey(const QKeyEvent& Key) {
  const int K = Key.key();
  const Qt::KeyboardModifiers Mods = Key.modifiers() & ~Qt::KeypadModifier;
  const bool Enter = K == Qt::Key_Return || K == Qt::Key_Enter;
  if (FStyle == psPickList) {
    if ((K == Qt::Key_Up || K == Qt::Key_Down) && (Mods & Qt::AltModifier)) return true;
    if (FPickList->GetListVisible()) {
      if ((Enter || K == Qt::Key_Escape) && !(Mods & Qt::AltModifier)) {
        // The key closes the list here; the grid then takes it as it always does (Enter moves on).
        int Code = K;
        // Code is a copy that ProcessKeys sets to 0; the value is not needed afterwards.
        FPickList->ProcessKeys(Code, Mods);
        return false;
      }
      return true;
    }
  }
  if (FStyle == psEllipsis && Enter && Mods == Qt::ControlModifier) return true;
  return TNvMaskEdit::WantsKey(Key);
}

void TNvPickEdit::keyPressEvent(QKeyEvent* Event) {
  // Cleared first, since the early returns below must not leave the flag of an earlier key
  // standing.
  FCharTyped = false;
  const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
  const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  if (FStyle == psPickList) {
    int Key = Event->key();
    FPickList->ProcessKeys(Key, Mods);
    if (Key == 0) {
      Event->accept();
      return;
    }
    if (FPickList->GetListVisible()) {
      // The list has no focus and gets keys only this way. While it is open, typed characters
      // therefore search the list and do not change the text.
      QCoreApplication::sendEvent(FPickList, Event);
      Event->accept();
      return;
    }
  } else if (FStyle == psEllipsis && Enter && Mods == Qt::ControlModifier) {
    ClickEllipsis();
    Event->accept();
    return;
  }
  const QString T = Event->text();
  // Only a visible character triggers completion. After Backspace or Delete (127) it would put
  // back the tail just removed.
  FCharTyped = !T.isEmpty() && T.at(0).unicode() > 32 && T.at(0).unicode() != 127 &&
               !(Mods & (Qt::ControlModifier | Qt::MetaModifier));
  TNvMaskEdit::keyPressEvent(Event);
  if (FCharTyped) Complete();
}

bool TNvPickEdit::event(QEvent* Event) {
  if (Event->type() == QEvent::ShortcutOverride && FPickList->GetListVisible()) {
    // While the list is open its keys are the editor's, not the window's shortcuts.
    Event->accept();
    // An accepted override makes Qt deliver the key as an ordinary key press.
    return true;
  }
  return TNvMaskEdit::event(Event);
}

// The cell's object decides the mode: with a string list the cell's integer is the index of the
// chosen row, otherwise the cell's value is edited as text. Without a cell only the list is
// closed.
void TNvPickEdit::LoadCell(TNvCellMessage& Message) {
  FPickList->Close(false);
  if (!Message.Cell) return;
  if (auto* List = dynamic_cast<TStrings*>(Message.Cell->GetObject())) {
    if (!FStyleSet && FStyle != psPickList) {
      // Assigned directly, because SetStyle would set FStyleSet and fix the style for the cells
      // loaded later.
      FStyle = psPickList;
      AdjustRect();
    }
    // The rows have to be there before one can be selected, so the items go first.
    SetItems(*List);
    const int Index = Message.Cell->GetInteger();
    FPickList->SetItemIndex(Index);
    // The editor shows the chosen item, not the text of the cell edited before.
    SetText(Index >= 0 && Index < List->Count() ? List->GetStrings(Index) : std::string());
  } else {
    if (!FStyleSet && FStyle != psSimple) {
      FStyle = psSimple;
      AdjustRect();
    }
    GetItems().Clear();
    SetText(Message.Cell->GetValue().AsString());
  }
  update();
}

// The counterpart of LoadCell, with the same test for the mode. A cell with a string list receives
// the selected row's index, -1 when none is selected, and not the text; other cells receive the
// text.
void TNvPickEdit::SaveCell(TNvCellMessage& Message) {
  if (!Message.Cell) return;
  if (dynamic_cast<TStrings*>(Message.Cell->GetObject()))
    Message.Cell->SetInteger(FPickList->GetItemIndex());
  else
    Message.Cell->SetValue(TVariant(GetText()));
}

}  // namespace nv
