// Sections: palette | palette box geometry, painting, mouse and keys | color tool button | pop-up panel
#include "design/NvColors.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

#include "platform/qt/QtColors.h"

namespace nv {

namespace {

// Supplies a color picker in three widgets: a palette grid, a tool button with a color bar, and a
// panel that pops up beside a control. Mouse, keyboard and SetColor all funnel into
// SetActiveIndex, which reports a change through OnChange; picking is reported separately through
// OnClick and OnDblClick. Painting and hit testing both take their rectangles from CellRect. A box
// in global mode reads GlobalColors, a mutable array shared by such boxes, and otherwise its own
// copy. The panel reports closing from hideEvent, whatever caused it to hide.
constexpr TNvPalette MakeDefaultPalette() {
  constexpr uint8_t Rgb[NvPaletteSize][3] = {
      {0, 0, 0},       {146, 48, 0},    {48, 48, 0},     {0, 48, 0},      {0, 48, 96},     {0, 0, 127},     {48, 48, 146},   {48, 48, 48},
      {127, 0, 0},     {255, 96, 0},    {127, 127, 0},   {0, 127, 0},     {0, 127, 127},   {0, 0, 255},     {96, 96, 146},   {127, 127, 127},
      {255, 0, 0},     {255, 146, 0},   {146, 200, 0},   {48, 151, 96},   {48, 200, 200},  {48, 96, 255},   {127, 0, 127},   {146, 146, 146},
      {255, 0, 255},   {255, 200, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},   {0, 200, 255},   {146, 48, 96},   {191, 191, 191},
      {255, 151, 200}, {255, 200, 146}, {255, 255, 146}, {200, 255, 200}, {200, 255, 255}, {146, 200, 255}, {200, 151, 255}, {255, 255, 255},
      {146, 151, 255}, {146, 48, 96},   {255, 255, 200}, {200, 255, 255}, {96, 0, 96},     {255, 127, 127}, {0, 100, 200},   {200, 200, 255},
      {0, 0, 127},     {255, 0, 255},   {255, 255, 0},   {0, 255, 255},   {127, 0, 127},   {127, 0, 0},     {0, 127, 127},   {0, 0, 255},
  };
  TNvPalette P{};
  for (int I = 0; I < NvPaletteSize; ++I) P[I] = RGB(Rgb[I][0], Rgb[I][1], Rgb[I][2]);
  return P;
}

constexpr TNvPalette DefaultPalette = MakeDefaultPalette();
constexpr int Columns = 8;
constexpr int Rows = 7;
constexpr int UpperRows = 5;  // rows 0..4 from the top, then the gap, then rows 5 and 6
constexpr int Gap = 7;

// A one-pixel frame just inside R: Light on the top and left, Dark on the bottom and right.
void DrawFlatEdge(QPainter& P, const QRect& R, const QColor& Light, const QColor& Dark) {
  P.fillRect(QRect(R.left(), R.top(), R.width(), 1), Light);
  P.fillRect(QRect(R.left(), R.top(), 1, R.height()), Light);
  // Drawn after the light sides, so Dark owns the top right and bottom left corners. Callers swap
  // the two colors to get a sunken edge instead of a raised one.
  P.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), Dark);
  P.fillRect(QRect(R.right(), R.top(), 1, R.height()), Dark);
}

}  // namespace

// A mutable copy; DefaultPalette stays untouched, so the starting colors remain available after
// entries have been replaced.
TNvPalette GlobalColors = DefaultPalette;

const TNvPalette& DefaultGlobalColors() { return DefaultPalette; }

// --- palette box

TColorBox::TColorBox(QWidget* Parent) : QWidget(Parent) {
  // Qt does not erase the background for this widget, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // the geometry of the entries follows the size
  resize(DefaultWidth, DefaultHeight);
  SetGlobal(true);
}

TColor TColorBox::GetColors(int Index) const {
  if (Index < 0 || Index >= NvPaletteSize) return clNone;
  // Global mode reads the shared array directly, because another box may have replaced an entry
  // since FColors was copied.
  return FGlobal ? GlobalColors[Index] : FColors[Index];
}

void TColorBox::SetColors(int Index, TColor Color) {
  if (Index < 0 || Index >= NvPaletteSize) return;
  FColors[Index] = Color;
  if (FGlobal) GlobalColors[Index] = Color;
  update();
}

void TColorBox::SetColor(TColor Color) {
  const TNvPalette& Palette = FGlobal ? GlobalColors : FColors;
  // The palette holds duplicates: RGB(0, 0, 127) is at 5 and 48, and the search gives 5. Setting a
  // box to its own current color can therefore move the active entry from 48 to 5 and run
  // OnChange.
  auto It = std::find(Palette.begin(), Palette.end(), Color);
  SetActiveIndex(It == Palette.end() ? -1 : static_cast<int>(It - Palette.begin()));
}

void TColorBox::SetActiveIndex(int Index) {
  // Normalized before the comparison, so passing 99 while nothing is active counts as no change
  // and raises no event.
  if (Index < 0 || Index >= NvPaletteSize) Index = -1;
  if (Index == FActiveIndex) return;
  // Stored before OnChange runs, so a handler that calls GetColor sees the new entry.
  FActiveIndex = Index;
  if (FOnChange) FOnChange(this);
  update();
}

void TColorBox::SetGlobal(bool Value) {
  FGlobal = Value;
  // Clearing Global copies nothing; the box goes on with what FColors already holds.
  if (Value) FColors = GlobalColors;
  update();
}

// Integer division leaves spare pixels at the right and bottom that belong to no entry. At the
// default 144 x 133 a cell is 18 x 18, so index 42 (row 5, column 2) starts at x = 36, y = 5 * 18
// + 7 = 97.
QRect TColorBox::CellRect(int Index, bool ForPainting) const {
  int CW = width() / Columns;
  int RH = (height() - (ForPainting ? 6 : 7)) / Rows;
  int Row = Index / Columns, Col = Index % Columns;
  int Top = Row * RH + (Row >= UpperRows ? Gap : 0);
  return QRect(Col * CW, Top, CW, RH);
}

int TColorBox::HitTest(QPoint Point) const {
  for (int I = 0; I < NvPaletteSize; ++I)
    if (CellRect(I, false).contains(Point)) return I;  // QRect::contains excludes right and bottom edges
  return -1;
}

void TColorBox::paintEvent(QPaintEvent*) {
  QPainter P(this);
  const QPalette& Pal = palette();
  QColor Shadow = Pal.color(QPalette::Dark), Highlight = Pal.color(QPalette::Light);
  P.fillRect(rect(), Pal.color(QPalette::Window));
  // The active cell is painted before the swatches, which are inset by 4 pixels, so the highlight
  // remains visible as a border around its swatch.
  if (FActiveIndex >= 0) {
    QRect Cell = CellRect(FActiveIndex, true);
    P.fillRect(Cell, Pal.color(QPalette::Highlight));
    DrawFlatEdge(P, Cell, Shadow, Highlight);
    if (hasFocus()) {
      QPen Focus(Pal.color(QPalette::HighlightedText), 1, Qt::DotLine);
      P.setPen(Focus);
      // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height;
      // the -2 keeps the dotted line inside the sunken edge.
      P.drawRect(Cell.adjusted(1, 1, -2, -2));
    }
  }
  for (int I = 0; I < NvPaletteSize; ++I) {
    QRect Swatch = CellRect(I, true).adjusted(4, 4, -4, -4);
    P.fillRect(Swatch, ToQColor(GetColors(I)));
    DrawFlatEdge(P, Swatch.adjusted(-1, -1, 1, 1), Highlight, Shadow);
  }
  int CW = width() / Columns, RH = (height() - 6) / Rows;
  // The separator lies in the gap: with rows of 18 pixels the gap covers y = 90 to 96 and the two
  // lines are at 93 and 94.
  int Y = UpperRows * RH + 3;
  P.fillRect(QRect(2, Y, Columns * CW - 4, 1), Shadow);
  P.fillRect(QRect(2, Y + 1, Columns * CW - 4, 1), Highlight);
}

void TColorBox::mousePressEvent(QMouseEvent* Event) {
  int Index = HitTest(Event->position().toPoint());
  // Any button selects, but a press between entries keeps the current one.
  if (Index >= 0) SetActiveIndex(Index);
  if (Event->button() == Qt::LeftButton) FPressed = true;
}

void TColorBox::mouseMoveEvent(QMouseEvent* Event) {
  // Unlike a press, dragging off the entries passes -1 and clears the selection.
  if (Event->buttons() & Qt::LeftButton) SetActiveIndex(HitTest(Event->position().toPoint()));
}

void TColorBox::mouseReleaseEvent(QMouseEvent* Event) {
  bool Was = FPressed;
  FPressed = false;
  // The release need not be over an entry, so OnClick can run with no active entry after a drag
  // into the gap.
  if (Was && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && FOnClick)
    FOnClick(this);
}

void TColorBox::mouseDoubleClickEvent(QMouseEvent* Event) {
  int Index = HitTest(Event->position().toPoint());
  if (Index >= 0) SetActiveIndex(Index);
  if (Event->button() == Qt::LeftButton) {
    // Qt sends a further release after the double click; with the flag cleared it does not raise a
    // second OnClick.
    FPressed = false;
    if (FOnDblClick) FOnDblClick(this);
  }
}

void TColorBox::keyPressEvent(QKeyEvent* Event) {
  // With nothing active (-1), any arrow key goes to entry 0. Up and Down stay put at the edges:
  // from 50, Down would give 58, past the last index 55, so 50 remains.
  int Index = FActiveIndex;
  switch (Event->key()) {
    case Qt::Key_Left: Index = Index <= 0 ? 0 : Index - 1; break;
    case Qt::Key_Right: Index = Index < 0 ? 0 : std::min(Index + 1, NvPaletteSize - 1); break;
    case Qt::Key_Up: Index = Index < 0 ? 0 : (Index >= Columns ? Index - Columns : Index); break;
    case Qt::Key_Down: Index = Index < 0 ? 0 : (Index + Columns < NvPaletteSize ? Index + Columns : Index); break;
    case Qt::Key_Home: Index = 0; break;
    case Qt::Key_End: Index = NvPaletteSize - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (FOnClick) FOnClick(this);
      return;
    // The base class ignores the key, so it travels on to the parent; this lets Escape reach a
    // pop-up panel that contains the box.
    default: QWidget::keyPressEvent(Event); return;
  }
  SetActiveIndex(Index);
}

// --- color tool button

TColorToolButton::TColorToolButton(QWidget* Parent) : QToolButton(Parent) {
  // This mode makes the style reserve the arrow part that ArrowRect measures.
  setPopupMode(QToolButton::MenuButtonPopup);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setAutoRaise(true);
  setMinimumSize(34, 22);
}

void TColorToolButton::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  update();
}

QRect TColorToolButton::ArrowRect() const {
  QStyleOptionToolButton Opt;
  initStyleOption(&Opt);
  return style()->subControlRect(QStyle::CC_ToolButton, &Opt, QStyle::SC_ToolButtonMenu, this);
}

void TColorToolButton::paintEvent(QPaintEvent* Event) {
  QToolButton::paintEvent(Event);
  QPainter P(this);
  QRect Bar(QPoint(3, height() - 5), QPoint(18, height() - 3));  // (3, H - 5, 19, H - 2), right and bottom excluded
  // clNone is shown in the button face color, as there is no color to paint.
  QColor C = ToQColor(FColor == clNone ? clBtnFace : FColor);
  if (!isEnabled()) C = palette().color(QPalette::Disabled, QPalette::ButtonText);
  P.fillRect(Bar, C);
}

void TColorToolButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && ArrowRect().contains(Event->position().toPoint())) {
    Event->accept();
    if (FOnDropDown) FOnDropDown(this);
    // Skipping the base handler keeps an arrow press from pushing the button down and producing a
    // click.
    return;
  }
  QToolButton::mousePressEvent(Event);
}

// --- pop-up panel

TPopupPanel::TPopupPanel(QWidget* Parent) : QFrame(Parent, Qt::Popup) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  hide();
}

void TPopupPanel::Popup(QWidget* Control, TAlignment Alignment) {
  if (!Control) return;
  // The point just past the control's bottom right corner, in screen coordinates. For a control 40
  // wide at x = 100 and a centered panel 150 wide, Left is 140 - 20 - 75 = 45.
  QPoint S = Control->mapToGlobal(QPoint(Control->width(), Control->height()));
  int CW = Control->width();
  int Left = Alignment == taLeftJustify    ? S.x() - CW
             : Alignment == taRightJustify ? S.x() - width()
                                           : S.x() - CW / 2 - width() / 2;
  int Top = S.y();
  // Kept on the control's screen: flipped above the control when there is no room below it.
  if (QScreen* Screen = Control->screen()) {
    QRect Area = Screen->availableGeometry();
    // QRect::bottom is the last pixel inside, hence the + 1. Without enough room above either, the
    // panel stays below.
    if (Top + height() > Area.bottom() + 1 && S.y() - Control->height() - height() >= Area.top())
      Top = S.y() - Control->height() - height();
    // The inner max keeps the upper bound from falling below the lower one when the panel is wider
    // than the screen, which std::clamp does not allow.
    Left = std::clamp(Left, Area.left(), std::max(Area.left(), Area.right() + 1 - width()));
  }
  FControl = Control;
  setGeometry(Left, Top, width(), height());
  show();
  activateWindow();
  setFocus(Qt::PopupFocusReason);
}

void TPopupPanel::Close() {
  if (isVisible()) hide();
}

void TPopupPanel::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    Event->accept();
    Close();
    return;
  }
  QFrame::keyPressEvent(Event);
}

void TPopupPanel::hideEvent(QHideEvent* Event) {
  QFrame::hideEvent(Event);
  // Close, Escape, deactivation and a direct hide all arrive here, so OnClose needs no call
  // elsewhere.
  if (FOnClose) FOnClose(this);
}

bool TPopupPanel::event(QEvent* Event) {
  // The visibility test skips a deactivation that results from the panel already having been
  // hidden.
  if (Event->type() == QEvent::WindowDeactivate && isVisible()) Close();
  return QFrame::event(Event);
}

}  // namespace nv
