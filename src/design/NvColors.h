// Color pickers: a palette of 56 colors (TColorBox), a tool-bar button that shows a color and offers a
// drop-down (TColorToolButton), and a panel that pops up under a control and closes itself when the user
// clicks elsewhere, presses Escape or moves to another window (TPopupPanel).
//
// Palette boxes with Global set share GlobalColors: a color replaced through one of them is what every
// global box paints from then on. A box with Global clear keeps its own copy.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QToolButton>
#include <array>
#include <functional>

#include "platform/Types.h"

namespace nv {

using TColorEvent = std::function<void(QObject* Sender)>;

constexpr int NvPaletteSize = 56;
using TNvPalette = std::array<TColor, NvPaletteSize>;
// The shared palette, index = row * 8 + column.
extern TNvPalette GlobalColors;
// The palette GlobalColors starts with.
const TNvPalette& DefaultGlobalColors();

class TColorBox : public QWidget {
  Q_OBJECT
  bool FGlobal = true;
  TNvPalette FColors{};   // the box's own copy; kept equal to GlobalColors while Global is set
  int FActiveIndex = -1;  // -1 when no entry is active
  TColorEvent FOnChange;
  TColorEvent FOnClick;
  TColorEvent FOnDblClick;
  bool FPressed = false;  // the left button went down inside the box and is still down

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 public:
  static constexpr int DefaultWidth = 144;
  static constexpr int DefaultHeight = 133;
  explicit TColorBox(QWidget* Parent = nullptr);
  QSize sizeHint() const override { return {DefaultWidth, DefaultHeight}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

  // Entry I, clNone outside 0..55.
  TColor GetColors(int Index) const;
  // Entry I := Color (also in GlobalColors while Global is set); other indexes are ignored.
  void SetColors(int Index, TColor Color);
  // The active entry's color, clNone when none is active.
  TColor GetColor() const { return GetColors(FActiveIndex); }
  // The first entry of this color becomes active; none when the palette has no such entry.
  void SetColor(TColor Color);
  int GetActiveIndex() const { return FActiveIndex; }
  // Outside 0..55 means none; a change runs OnChange.
  void SetActiveIndex(int Index);
  void SetActive(int Index) { SetActiveIndex(Index); }
  bool GetGlobal() const { return FGlobal; }
  // Setting it copies GlobalColors into the box's own palette.
  void SetGlobal(bool Value);

  // Geometry of the client area (W x H): columns W div 8 wide, rows (H - 6) div 7 high for painting and
  // (H - 7) div 7 for hit testing, a gap of 7 pixels between rows 4 and 5.
  QRect CellRect(int Index, bool ForPainting) const;
  // The entry under Point (right and bottom edges excluded), -1 between or outside the entries.
  int HitTest(QPoint Point) const;

  const TColorEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TColorEvent Handler) { FOnChange = std::move(Handler); }
  const TColorEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TColorEvent Handler) { FOnClick = std::move(Handler); }
  const TColorEvent& GetOnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TColorEvent Handler) { FOnDblClick = std::move(Handler); }
};

// A tool button with a bar of its color under the face and a drop-down arrow beside it; a press on the
// arrow runs OnDropDown (the button has no menu of its own).
class TColorToolButton : public QToolButton {
  Q_OBJECT
  TColor FColor = clBlack;
  TColorEvent FOnDropDown;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

 public:
  explicit TColorToolButton(QWidget* Parent = nullptr);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  // The arrow's part of the button.
  QRect ArrowRect() const;
  const TColorEvent& GetOnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(TColorEvent Handler) { FOnDropDown = std::move(Handler); }
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A frame in a pop-up window of its own. Hidden until Popup places it under a control; it closes on a click
// outside it, on Escape and when its window is deactivated, and raises OnClose each time it closes.
class TPopupPanel : public QFrame {
  Q_OBJECT
  TColorEvent FOnClose;
  QPointer<QWidget> FControl;  // the control it was last popped up for

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  bool event(QEvent* Event) override;

 public:
  explicit TPopupPanel(QWidget* Parent = nullptr);
  // Left: flush with the control's left edge; right: flush with its right edge; center: centred under it.
  // The panel keeps its size, stays on the control's screen, is shown and takes the focus.
  void Popup(QWidget* Control, TAlignment Alignment);
  void Close();
  QWidget* GetControl() const { return FControl; }
  const TColorEvent& GetOnClose() const { return FOnClose; }
  void SetOnClose(TColorEvent Handler) { FOnClose = std::move(Handler); }
};

}  // namespace nv
