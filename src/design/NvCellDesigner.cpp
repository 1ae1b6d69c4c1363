// Sections: glyphs | color field and border preview | building the pages | source, loading and saving |
//           Control page | Color and Font pages | borders and frame | Based On page | opening
// A user's edit: control signal -> handler -> AddChange(group) -> Apply enabled;
// Apply or OK: BApplyClick -> Save -> SaveProperty(group) for each marked group -> the holder's setters
#include "design/NvCellDesigner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <qdrawutil.h>

#include "cells/NvCNumber.h"
#include "design/NvColors.h"
#include "design/NvFonts.h"
#include "model/NvCell.h"
#include "model/NvManager.h"
#include "model/NvRange.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "platform/Format.h"
#include "platform/Strings.h"
#include "platform/qt/QtColors.h"
#include "platform/qt/QtFonts.h"

namespace nv {

const char* const NvIncludedGroupNames[NvIncludedGroupCount] = {"Control", "Layout", "Protect", "Showing",
                                                                 "Color",   "Font",   "Border",  "Frame"};

namespace {

// Tabs at least 60 pixels wide, wider where the caption needs it.
class TNvTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  QSize tabSizeHint(int Index) const override {
    QSize S = QTabBar::tabSizeHint(Index);
    S.setWidth(std::max(S.width(), 60));
    return S;
  }
  // The size the tab takes when shown, whether it is shown now or not.
  QSize FullTabSize(int Index) const {
    // Only the caption and the style's horizontal padding are measured, and the floor of 60 is the
    // same as in tabSizeHint. A caption 30 pixels wide with 24 of padding gives 54 and so 60; one
    // 50 wide gives 74. FitClientSize uses only the width.
    QSize S = fontMetrics().size(Qt::TextShowMnemonic, tabText(Index));
    int Padding = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
    return {std::max(S.width() + Padding, 60), S.height()};
  }
};

class TNvPageControl : public QTabWidget {
 public:
  explicit TNvPageControl(QWidget* Parent) : QTabWidget(Parent) {
    // Qt accepts a replacement tab bar only before the first tab is added, so it is set in the
    // constructor. FitClientSize casts tabBar() back to TNvTabBar without a check, so the bar must
    // stay of this type.
    setTabBar(new TNvTabBar(this));
    // Without scroll buttons nothing lets the user reach tabs that do not fit, so FitClientSize
    // has to make the pages wide enough for the captions.
    setUsesScrollButtons(false);
  }
};

// An icon painted at device pixel ratios 1 and 2, so that it is sharp on both kinds of screens.
QIcon PaintedIcon(QSize Size, const std::function<void(QPainter&, QRect)>& Paint) {
  // Paint works in logical coordinates at both ratios: a 16 by 16 icon gets pixmaps of 16 by 16
  // and 32 by 32 pixels, and Paint sees the rectangle 16 by 16 each time. The ratio has to be set
  // before the painter is created, since the painter takes its scale from the pixmap.
  QIcon Icon;
  for (qreal Ratio : {1.0, 2.0}) {
    QPixmap Pixmap(Size * Ratio);
    Pixmap.setDevicePixelRatio(Ratio);
    Pixmap.fill(Qt::transparent);
    QPainter P(&Pixmap);
    Paint(P, QRect(QPoint(0, 0), Size));
    // The painter must let go of the pixmap before the icon takes it, because the painter object
    // itself lives until the end of the loop body.
    P.end();
    Icon.addPixmap(Pixmap);
  }
  return Icon;
}

// A side button's glyph: the cell's outline and middle lines dotted, the side solid.
QIcon SideIcon(TNvSide Side, const QColor& Ink) {
  return PaintedIcon({16, 16}, [Side, Ink](QPainter& P, QRect) {
    QPen Dots(QColor(128, 128, 128), 1, Qt::DotLine);
    P.setPen(Dots);
    // A one pixel pen is centered on its path, so the half coordinates put the outline on whole
    // pixels: a line at 2.5 covers 2 to 3.
    P.drawRect(QRectF(2.5, 2.5, 11, 11));
    P.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    P.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    // The flat cap ends the stroke exactly at the given points. The pen is two pixels wide, so the
    // left side at x = 3 covers 2 to 4 and lies over the dotted outline.
    P.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::FlatCap));
    switch (Side) {
      case sLeft: P.drawLine(QPointF(3, 2), QPointF(3, 14)); break;
      case sTop: P.drawLine(QPointF(2, 3), QPointF(14, 3)); break;
      case sRight: P.drawLine(QPointF(13, 2), QPointF(13, 14)); break;
      case sBottom: P.drawLine(QPointF(2, 13), QPointF(14, 13)); break;
      case sBias1: P.drawLine(QPointF(3, 3), QPointF(13, 13)); break;
      case sBias2: P.drawLine(QPointF(3, 13), QPointF(13, 3)); break;
      case sHInside: P.drawLine(QPointF(2, 8), QPointF(14, 8)); break;
      case sVInside: P.drawLine(QPointF(8, 2), QPointF(8, 14)); break;
      default: break;
    }
  });
}

// Line is the numeric value of a TNvSideLine. Styles other than slDouble become one bar as thick
// as that number, centered on y = 6: 1 starts at 5.5, and 2 covers 5 to 7. slDouble becomes two
// thin bars with a gap of two pixels between them.
QIcon LineIcon(int Line, const QColor& Ink) {
  return PaintedIcon({28, 12}, [Line, Ink](QPainter& P, QRect) {
    if (Line == slDouble) {
      P.fillRect(QRectF(2, 4, 24, 1), Ink);
      P.fillRect(QRectF(2, 7, 24, 1), Ink);
    } else {
      P.fillRect(QRectF(2, 6 - Line / 2.0, 24, Line), Ink);
    }
  });
}

// Presets: 0 none, 1 the outer four, 2 the insides, 3 the outer four and the insides.
QIcon PresetIcon(int Preset, const QColor& Ink) {
  return PaintedIcon({16, 16}, [Preset, Ink](QPainter& P, QRect) {
    QPen Dots(QColor(128, 128, 128), 1, Qt::DotLine), Solid(Ink, 1.5);
    // The preset number is read as two bits, 1 for the outline and 2 for the middle lines. Preset
    // 3 has both bits and draws everything solid; preset 2 leaves the outline dotted.
    P.setPen(Preset & 1 ? Solid : Dots);
    P.drawRect(QRectF(2.5, 2.5, 11, 11));
    P.setPen(Preset & 2 ? Solid : Dots);
    P.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    P.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
  });
}

QIcon FrameIcon(int Frame, const QPalette& Pal) {
  return PaintedIcon({20, 14}, [Frame, Pal](QPainter& P, QRect R) {
    // The one pixel margin leaves 18 by 12 of the 20 by 14 icon. A bevel puts a second panel,
    // shaded the other way, three pixels further in, which is 12 by 6 in size and starts at (4,
    // 4).
    QRect Box = R.adjusted(1, 1, -1, -1);
    P.fillRect(Box, Pal.button());
    switch (Frame) {
      case frFlatUp: qDrawShadePanel(&P, Box, Pal, false, 1); break;
      case frFlatDown: qDrawShadePanel(&P, Box, Pal, true, 1); break;
      case frDeepUp: qDrawShadePanel(&P, Box, Pal, false, 2); break;
      case frDeepDown: qDrawShadePanel(&P, Box, Pal, true, 2); break;
      case frBevelUp:
        qDrawShadePanel(&P, Box, Pal, false, 1);
        qDrawShadePanel(&P, Box.adjusted(3, 3, -3, -3), Pal, true, 1);
        break;
      case frBevelDown:
        qDrawShadePanel(&P, Box, Pal, true, 1);
        qDrawShadePanel(&P, Box.adjusted(3, 3, -3, -3), Pal, false, 1);
        break;
      default: break;
    }
  });
}

QToolButton* GlyphButton(QWidget* Parent, const QIcon& Icon, QSize IconSize, const QString& Hint, bool Checkable) {
  auto* B = new QToolButton(Parent);
  B->setIcon(Icon);
  B->setIconSize(IconSize);
  B->setToolTip(Hint);
  B->setCheckable(Checkable);
  B->setAutoRaise(false);
  return B;
}

QLabel* BuddyLabel(const QString& Text, QWidget* Buddy, QWidget* Parent) {
  auto* L = new QLabel(Text, Parent);
  L->setBuddy(Buddy);
  return L;
}

}  // namespace

// --- color field and border preview

TNvColorField::TNvColorField(QWidget* Parent) : QFrame(Parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  FArrow = new QToolButton(this);
  FArrow->setArrowType(Qt::DownArrow);
  FArrow->setAutoRaise(true);
  // The arrow never takes the focus, so the keyboard focus stays with the field, whose
  // keyPressEvent opens the palette and whose paintEvent shows the focus frame.
  FArrow->setFocusPolicy(Qt::NoFocus);
  auto* L = new QHBoxLayout(this);
  L->setContentsMargins(2, 2, 2, 2);
  L->addStretch(1);
  L->addWidget(FArrow);
  connect(FArrow, &QToolButton::clicked, this, [this] {
    if (OnDropDown) OnDropDown(this);
  });
}

QSize TNvColorField::sizeHint() const {
  // The field grows with the font and stays about three times as wide as high. A font height of 16
  // gives 24 by 72; a height of 13 gives the minimum height of 22 and a width of 66.
  int H = std::max(22, fontMetrics().height() + 8);
  return {std::max(64, 3 * H), H};
}

// Sets and repaints the color without calling OnExit. Loading a source can therefore fill the
// fields without passing for a choice by the user; PopupColorsChange calls OnExit itself.
void TNvColorField::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  update();
}

void TNvColorField::paintEvent(QPaintEvent* Event) {
  QFrame::paintEvent(Event);
  QPainter P(this);
  QRect Swatch = contentsRect().adjusted(3, 3, -(FArrow->width() + 5), -3);
  P.fillRect(Swatch, isEnabled() ? ToQColor(FColor) : palette().color(QPalette::Disabled, QPalette::Window));
  P.setPen(palette().color(QPalette::Mid));
  // drawRect with a one pixel pen paints one pixel beyond the rectangle's width and height, so one
  // is taken off to keep the border on the swatch. The focus frame below uses the same rule: -2
  // and +1 place it two pixels outside on each side.
  P.drawRect(Swatch.adjusted(0, 0, -1, -1));
  if (hasFocus()) {
    QPen Focus(palette().color(QPalette::Highlight), 1, Qt::DotLine);
    P.setPen(Focus);
    P.drawRect(Swatch.adjusted(-2, -2, 1, 1));
  }
}

void TNvColorField::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && OnDropDown) {
    Event->accept();
    OnDropDown(this);
    return;
  }
  QFrame::mousePressEvent(Event);
}

void TNvColorField::keyPressEvent(QKeyEvent* Event) {
  // The keys that open a drop-down list open the palette.
  int Key = Event->key();
  bool Opens = Key == Qt::Key_Space || Key == Qt::Key_F4 || (Key == Qt::Key_Down && (Event->modifiers() & Qt::AltModifier));
  if (Opens && OnDropDown) {
    Event->accept();
    OnDropDown(this);
    return;
  }
  // Other keys go on to the base class, which leaves them unhandled, so Enter and Escape still
  // reach the dialog.
  QFrame::keyPressEvent(Event);
}

TNvBordersBox::TNvBordersBox(QWidget* Parent) : QWidget(Parent) {
  setFixedSize(130, 91);
  // Qt does not clear the background of an opaque widget, so the OnPaint handler has to cover the
  // whole box. BordersBoxPaint does that with its white fill before it draws anything.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TNvBordersBox::paintEvent(QPaintEvent*) {
  QPainter P(this);
  if (OnPaint) OnPaint(P);
}

void TNvBordersBox::mousePressEvent(QMouseEvent* Event) {
  if (OnMouseDown) OnMouseDown(Event, false);
}

// Qt delivers an ordinary press before the double click, so the handler runs twice for one double
// click: first with false, then with true.
void TNvBordersBox::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (OnMouseDown) OnMouseDown(Event, true);
}

// --- building the pages

TNvCellDesigner::TNvCellDesigner(QWidget* Parent) : QDialog(Parent) {
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(4, 4, 4, 6);
  Main->setSpacing(6);
  FPages = new TNvPageControl(this);
  FPages->setObjectName("Pages");
  Main->addWidget(FPages, 1);

  // One palette serves the four color fields. FPopupField tells whose turn it is, and the choice
  // travels from Colors2 through PopupColorsChange to the field's OnExit.
  PopupColors = new TPopupPanel(this);
  PopupColors->setObjectName("PopupColors");
  Colors2 = new TColorBox(PopupColors);
  Colors2->setObjectName("Colors2");
  auto* PopupLayout = new QVBoxLayout(PopupColors);
  PopupLayout->setContentsMargins(2, 2, 2, 2);
  PopupLayout->addWidget(Colors2);
  Colors2->SetOnChange([this](QObject*) { PopupColorsChange(); });
  Colors2->SetOnClick([this](QObject*) { PopupColors->Close(); });

  // The order of these calls is the order of the tabs. Each builder sets its initial values before
  // it connects its signals, so building triggers no handlers. Handlers reach across pages:
  // ColorsChange paints PanelPreview and PanelError, which BuildFontPage creates, so the fill
  // color must not be changed before that page exists.
  BuildControlPage();
  BuildLayoutPage();
  BuildColorPage();
  BuildFontPage();
  BuildBorderPage();
  BuildBasedOnPage();

  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  FOK = new QPushButton("OK", this);
  FOK->setObjectName("OK");
  FOK->setDefault(true);
  FCancel = new QPushButton("Cancel", this);
  FCancel->setObjectName("Cancel");
  FApply = new QPushButton("Apply", this);
  FApply->setObjectName("Apply");
  // Apply is enabled only by SetChanges, which follows the set of marked groups.
  FApply->setEnabled(false);
  for (QPushButton* B : {FOK, FCancel, FApply}) Buttons->addWidget(B);
  Main->addLayout(Buttons);
  // The changes are written before the dialog closes. Result 1 stands for OK and is what
  // OpenNvCellDesigner tests for; Cancel ends with 2.
  connect(FOK, &QPushButton::clicked, this, [this] {
    BApplyClick();
    done(1);
  });
  connect(FApply, &QPushButton::clicked, this, &TNvCellDesigner::BApplyClick);
  connect(FCancel, &QPushButton::clicked, this, [this] { done(2); });

  FitClientSize();  // with every control of every kind of holder shown
  CBMerged->hide();
  // Comes last because it fills the class list and runs SetSource(nullptr), which touches the
  // tabs, the Apply button and the pages built above.
  FormCreate();
}

TNvCellDesigner::~TNvCellDesigner() = default;

void TNvCellDesigner::FitClientSize() {
  // The stated client size, or what the controls need with a larger font.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Every tab shows its whole caption, the hidden ones included (the Based On tab appears with a source).
  int Tabs = 0;
  for (int I = 0; I < FPages->count(); ++I)
    if (FPages->widget(I) != FBasedOnPage || FBasedOnPossible)
      Tabs += static_cast<TNvTabBar*>(FPages->tabBar())->FullTabSize(I).width();
  // With six tabs at the minimum of 60 the pages need 360 + 8 = 368 pixels. The main layout adds
  // its margins of 4 on either side, so the dialog becomes at least 376 wide instead of the stated
  // 364.
  FPages->setMinimumWidth(Tabs + 8);
  setFixedSize(minimumSizeHint().expandedTo(QSize(364, 324)));
}

void TNvCellDesigner::BuildControlPage() {
  FControlPage = new QWidget;
  auto* G = new QGridLayout(FControlPage);
  CellClasses = new QListWidget(FControlPage);
  CellClasses->setObjectName("CellClasses");
  EditClasses = new QListWidget(FControlPage);
  EditClasses->setObjectName("EditClasses");
  G->addWidget(BuddyLabel("&Cell Class", CellClasses, FControlPage), 0, 0);
  G->addWidget(BuddyLabel("&Editor Class", EditClasses, FControlPage), 0, 1);
  G->addWidget(CellClasses, 1, 0);
  G->addWidget(EditClasses, 1, 1);

  PanelFormat = new QGroupBox("Format ", FControlPage);
  PanelFormat->setObjectName("PanelFormat");
  auto* F = new QGridLayout(PanelFormat);
  FormatSample = new QLineEdit(PanelFormat);
  FormatSample->setObjectName("FormatSample");
  FormatSample->setReadOnly(true);
  CellFormats = new TPickBox(PanelFormat);
  CellFormats->setObjectName("CellFormats");
  CellFormats->SetStyle(csSimple);
  F->addWidget(BuddyLabel("&Sample", FormatSample, PanelFormat), 0, 0);
  F->addWidget(FormatSample, 0, 1);
  F->addWidget(BuddyLabel("&Mask", CellFormats, PanelFormat), 1, 0, Qt::AlignTop);
  auto* MaskColumn = new QVBoxLayout;
  // The mask's edit and its list are separate widgets. Stacked in one column with no spacing they
  // look like a single control.
  MaskColumn->setSpacing(0);
  MaskColumn->addWidget(CellFormats);
  MaskColumn->addWidget(CellFormats->GetSimpleList());
  CellFormats->GetSimpleList()->setMinimumHeight(3 * fontMetrics().height());
  F->addLayout(MaskColumn, 1, 1);
  G->addWidget(PanelFormat, 2, 0, 1, 2);
  G->setRowStretch(1, 3);
  G->setRowStretch(2, 2);
  FPages->addTab(FControlPage, "Control");

  connect(CellClasses, &QListWidget::currentRowChanged, this, [this](int Row) {
    // Clearing the list reports row -1, and SetCellClass moves the row itself while FLoading is
    // raised. Neither is a choice by the user, so both are passed over.
    if (Row < 0 || FLoading) return;
    // The item holds the class pointer as an integer, put there by BuildClasses. It must be read
    // back as the same type, and the list does not own the class.
    SetCellClass(reinterpret_cast<TNvCellClass>(CellClasses->item(Row)->data(Qt::UserRole).value<quintptr>()));
  });
  connect(EditClasses, &QListWidget::currentRowChanged, this, [this](int) { EditClassChanged(); });
  CellFormats->SetOnChange([this](QObject*) { FormatChanged(); });
}

void TNvCellDesigner::BuildLayoutPage() {
  FLayoutPage = new QWidget;
  auto* V = new QVBoxLayout(FLayoutPage);
  auto* LayoutGroup = new QGroupBox("Layout ", FLayoutPage);
  auto* G = new QGridLayout(LayoutGroup);
  HAlign = new QComboBox(LayoutGroup);
  HAlign->setObjectName("HAlign");
  // The index of an entry is the numeric value of the alignment: LoadProperty sets it from the
  // enum and SaveProperty casts it back. The entries of all three boxes must therefore stay in the
  // order of their enums.
  HAlign->addItems({"Left", "Right", "Center"});
  Indent = new QSpinBox(LayoutGroup);
  Indent->setObjectName("Indent");
  // The range is that of the uint16_t to which SaveProperty casts the value, so nothing is cut
  // off.
  Indent->setRange(0, 65535);
  VAlign = new QComboBox(LayoutGroup);
  VAlign->setObjectName("VAlign");
  VAlign->addItems({"Top", "Bottom", "Center"});
  WrapMode = new QComboBox(LayoutGroup);
  WrapMode->setObjectName("WrapMode");
  WrapMode->addItems({"Clipped", "Ellipsis", "Wrap words"});
  G->addWidget(BuddyLabel("&Horizontal Alignment", HAlign, LayoutGroup), 0, 0);
  G->addWidget(BuddyLabel("&Indent", Indent, LayoutGroup), 0, 1);
  G->addWidget(HAlign, 1, 0);
  G->addWidget(Indent, 1, 1);
  G->addWidget(BuddyLabel("&Vertical Alignment", VAlign, LayoutGroup), 2, 0);
  G->addWidget(BuddyLabel("&Wrap Mode", WrapMode, LayoutGroup), 2, 1);
  G->addWidget(VAlign, 3, 0);
  G->addWidget(WrapMode, 3, 1);
  G->setColumnStretch(0, 3);
  G->setColumnStretch(1, 2);
  V->addWidget(LayoutGroup);

  auto* Diverse = new QGroupBox("Diverse ", FLayoutPage);
  auto* D = new QHBoxLayout(Diverse);
  Protect = new QCheckBox("&Protected", Diverse);
  Protect->setObjectName("Protect");
  Hidden = new QCheckBox("&Hidden", Diverse);
  Hidden->setObjectName("Hidden");
  CBMerged = new QCheckBox("&Merged", Diverse);
  CBMerged->setObjectName("CBMerged");
  CBMerged->setTristate(true);
  D->addWidget(Protect);
  D->addWidget(Hidden);
  D->addWidget(CBMerged);
  D->addStretch(1);
  V->addWidget(Diverse);
  V->addStretch(1);
  FPages->addTab(FLayoutPage, "Layout");

  for (QComboBox* B : {HAlign, VAlign, WrapMode})
    connect(B, &QComboBox::currentIndexChanged, this, [this](int) { LayoutChanged(); });
  connect(Indent, &QSpinBox::valueChanged, this, [this](int) { LayoutChanged(); });
  // toggled also fires when LoadProperty sets the box, so loading marks groups too. SetSource
  // clears those marks at the end.
  connect(Protect, &QCheckBox::toggled, this, [this](bool) { AddChange(prProtect); });
  connect(Hidden, &QCheckBox::toggled, this, [this](bool) { AddChange(prShowing); });
  // The user cycles through checked and unchecked only; the third state is the mixed look of a range.
  connect(CBMerged, &QCheckBox::clicked, this, [this](bool Checked) {
    // Qt's own cycle for a three-state box goes from unchecked to partial. The click then reports
    // Checked as true, and the state is moved on to fully checked. From partial a click leads to
    // checked, and from checked to unchecked, so a click never leaves the mixed state behind.
    CBMerged->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    AddChange(prValue);
  });
}

void TNvCellDesigner::BuildColorPage() {
  FColorPage = new QWidget;
  auto* G = new QGridLayout(FColorPage);
  AutoColor = new QToolButton(FColorPage);
  AutoColor->setObjectName("AutoColor");
  AutoColor->setText("Auto");
  AutoColor->setCheckable(true);
  AutoColor->setChecked(true);
  AutoColor->setMinimumWidth(60);
  Colors = new TColorBox(FColorPage);
  Colors->setObjectName("Colors");
  G->addWidget(new QLabel("Fill Color", FColorPage), 0, 0);
  G->addWidget(AutoColor, 0, 1, Qt::AlignRight);
  G->addWidget(Colors, 1, 0, 1, 2);
  G->setRowStretch(2, 1);
  G->setColumnStretch(2, 1);
  FPages->addTab(FColorPage, "Color");

  Colors->SetOnChange([this](QObject*) { ColorsChange(); });
  Colors->SetOnDblClick([this](QObject*) {
    // The color and the index are taken before the dialog opens. The chosen color replaces the
    // palette entry itself, and ColorsChange is then called to bring the previews and the change
    // mark up to date.
    TColor C = Colors->GetColor();
    int Index = Colors->GetActiveIndex();
    if (ExecuteColorDialog(C) && Index >= 0) {
      Colors->SetColors(Index, C);
      ColorsChange();
    }
  });
  connect(AutoColor, &QToolButton::clicked, this, [this] {
    // An active index of -1 means automatic color. The button is checkable, so a click on it while
    // it is down would release it; the next line presses it again.
    Colors->SetActiveIndex(-1);
    AutoColor->setChecked(true);
  });
}

void TNvCellDesigner::BuildFontPage() {
  FFontPage = new QWidget;
  auto* G = new QGridLayout(FFontPage);
  Fonts = new TFontBox(FFontPage);
  Fonts->setObjectName("Fonts");
  Outlines = new TFontOutlineBox(FFontPage);
  Outlines->setObjectName("Outlines");
  Sizes = new TFontSizeBox(FFontPage);
  Sizes->setObjectName("Sizes");
  // The family box is linked to the outline and size boxes, so the page listens to Fonts alone and
  // reads the combined result with GetSelFont in BuildFont.
  Fonts->SetOutlineBox(Outlines);
  Fonts->SetSizeBox(Sizes);
  G->addWidget(BuddyLabel("&Font", Fonts, FFontPage), 0, 0);
  G->addWidget(BuddyLabel("&Outline", Outlines, FFontPage), 0, 1);
  G->addWidget(BuddyLabel("&Size", Sizes, FFontPage), 0, 2);
  G->addWidget(Fonts, 1, 0);
  G->addWidget(Outlines, 1, 1);
  G->addWidget(Sizes, 1, 2);
  G->setColumnStretch(0, 5);
  G->setColumnStretch(1, 3);
  G->setColumnStretch(2, 2);

  auto* Effects = new QGroupBox("Effects", FFontPage);
  auto* E = new QVBoxLayout(Effects);
  Underline = new QCheckBox("&Underline", Effects);
  Underline->setObjectName("Underline");
  Strikeout = new QCheckBox("&Strikeout", Effects);
  Strikeout->setObjectName("Strikeout");
  E->addWidget(Underline);
  E->addWidget(Strikeout);
  E->addStretch(1);
  auto* ColorsGroup = new QGroupBox("Colors", FFontPage);
  auto* C = new QGridLayout(ColorsGroup);
  PanelTColor = new TNvColorField(ColorsGroup);
  PanelTColor->setObjectName("PanelTColor");
  PanelTColor->SetColor(clBlack);
  PanelEColor = new TNvColorField(ColorsGroup);
  PanelEColor->setObjectName("PanelEColor");
  PanelEColor->SetColor(clRed);
  LabelEColor = BuddyLabel("&Error Text", PanelEColor, ColorsGroup);
  C->addWidget(BuddyLabel("&Normal Text", PanelTColor, ColorsGroup), 0, 0);
  C->addWidget(PanelTColor, 0, 1);
  C->addWidget(LabelEColor, 1, 0);
  C->addWidget(PanelEColor, 1, 1);
  G->addWidget(Effects, 2, 0);
  G->addWidget(ColorsGroup, 2, 1, 1, 2);

  auto MakePreview = [this](const char* Name) {
    auto* L = new QLabel("AaBbYyZz", FFontPage);
    L->setObjectName(Name);
    L->setAlignment(Qt::AlignCenter);
    L->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // A label normally leaves its background to its parent. Filling it lets the Window color that
    // ColorsChange puts into the palette show up.
    L->setAutoFillBackground(true);
    L->setMinimumHeight(40);
    // The width of the sample text is ignored, so a large font cannot widen the page or the
    // dialog, which has a fixed size.
    L->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    return L;
  };
  PanelPreview = MakePreview("PanelPreview");
  PanelError = MakePreview("PanelError");
  auto* Previews = new QHBoxLayout;
  Previews->addWidget(PanelPreview);
  Previews->addWidget(PanelError);
  G->addLayout(Previews, 3, 0, 1, 3);
  G->setRowStretch(3, 1);
  FPages->addTab(FFontPage, "Font");

  Fonts->SetOnFontChange([this](QObject*) { BuildFont(); });
  connect(Underline, &QCheckBox::toggled, this, [this](bool) { BuildFont(); });
  connect(Strikeout, &QCheckBox::toggled, this, [this](bool) { BuildFont(); });
  PanelTColor->OnDropDown = [this](QObject*) { OpenColorPopup(PanelTColor); };
  // A null sender means that a color was picked in the palette, as PopupColorsChange passes it.
  // SetColor has already run by then, so the handler can read the new color from the field.
  PanelTColor->OnExit = [this](QObject* Sender) {
    if (!Sender) BuildFont();
  };
  PanelEColor->OnDropDown = [this](QObject*) { OpenColorPopup(PanelEColor); };
  PanelEColor->OnExit = [this](QObject* Sender) {
    if (Sender) return;
    ShowPreviews();
    // The error color belongs to the prHint group, together with the grid lines color, and not to
    // the font group.
    AddChange(prHint);
  };
}

void TNvCellDesigner::BuildBorderPage() {
  FBorderPage = new QWidget;
  auto* V = new QVBoxLayout(FBorderPage);
  auto* BorderGroup = new QGroupBox("Border ", FBorderPage);
  auto* B = new QGridLayout(BorderGroup);
  B->setHorizontalSpacing(4);
  B->setVerticalSpacing(4);
  QColor Ink = palette().color(QPalette::ButtonText);
  BordersBox = new TNvBordersBox(BorderGroup);
  BordersBox->setObjectName("BordersBox");
  const char* SideNames[] = {"SBLeft", "SBTop", "SBRight", "SBBottom", "SBBias1", "SBBias2", "SBHInternal", "SBVInternal"};
  for (int S = 0; S < NvSideCount; ++S) {
    QToolButton* Button = GlyphButton(BorderGroup, SideIcon(static_cast<TNvSide>(S), Ink), {16, 16}, QString(), true);
    Button->setObjectName(SideNames[S]);
    Button->setProperty("tag", S);
    FSideButtons[S] = Button;
    // clicked comes only from the user, unlike toggled, so UpdateBorders can set the buttons'
    // checked state without starting SetBorders again.
    connect(Button, &QToolButton::clicked, this, [this, S](bool Down) { SetBorders({static_cast<TNvSide>(S)}, Down); });
  }
  auto* LeftColumn = new QVBoxLayout;
  LeftColumn->addWidget(FSideButtons[sTop]);
  LeftColumn->addStretch(1);
  LeftColumn->addWidget(FSideButtons[sHInside]);
  LeftColumn->addStretch(1);
  LeftColumn->addWidget(FSideButtons[sBottom]);
  auto* UnderRow = new QHBoxLayout;
  UnderRow->addWidget(FSideButtons[sBias1]);
  UnderRow->addStretch(1);
  UnderRow->addWidget(FSideButtons[sLeft]);
  UnderRow->addStretch(1);
  UnderRow->addWidget(FSideButtons[sVInside]);
  UnderRow->addStretch(1);
  UnderRow->addWidget(FSideButtons[sRight]);
  UnderRow->addStretch(1);
  UnderRow->addWidget(FSideButtons[sBias2]);
  B->addLayout(LeftColumn, 0, 0);
  B->addWidget(BordersBox, 0, 1);
  B->addLayout(UnderRow, 1, 1);

  auto* Right = new QGridLayout;
  Right->setSpacing(3);
  PanelLColor = new TNvColorField(BorderGroup);
  PanelLColor->setObjectName("PanelLColor");
  PanelLColor->SetColor(clBlack);
  auto* LineGroup = new QButtonGroup(this);
  const char* LineHints[] = {"Single", "Medium", "Double"};
  auto* Lines = new QHBoxLayout;
  Lines->setSpacing(2);
  for (int I = 0; I < 3; ++I) {
    FLineButtons[I] = GlyphButton(BorderGroup, LineIcon(I + 1, Ink), {28, 12}, LineHints[I], true);
    FLineButtons[I]->setProperty("tag", I + 1);
    LineGroup->addButton(FLineButtons[I], I + 1);
    Lines->addWidget(FLineButtons[I]);
  }
  FLineButtons[0]->setChecked(true);
  // The style and color of the line are the pen for the sides set from now on. Changing them
  // leaves the sides already drawn as they are and marks no group.
  connect(LineGroup, &QButtonGroup::idClicked, this, [this](int Id) { FLineStyle = static_cast<TNvSideLine>(Id); });
  const char* PresetHints[] = {"No Border", "External", "Internal", "Internal"};
  auto* Presets = new QHBoxLayout;
  Presets->setSpacing(2);
  for (int I = 0; I < 4; ++I) {
    FPresetButtons[I] = GlyphButton(BorderGroup, PresetIcon(I, Ink), {16, 16}, PresetHints[I], false);
    Presets->addWidget(FPresetButtons[I]);
  }
  // Presets add up: 1, 2 and 3 set their own sides with the current line and leave the others
  // alone. Only the first one removes sides.
  connect(FPresetButtons[0], &QToolButton::clicked, this,
          [this] { SetBorders(TNvSides::Range(sLeft, sVInside), false); });
  connect(FPresetButtons[1], &QToolButton::clicked, this, [this] { SetBorders({sLeft, sTop, sRight, sBottom}, true); });
  connect(FPresetButtons[2], &QToolButton::clicked, this, [this] { SetBorders({sHInside, sVInside}, true); });
  connect(FPresetButtons[3], &QToolButton::clicked, this,
          [this] { SetBorders({sLeft, sTop, sRight, sBottom, sHInside, sVInside}, true); });
  Right->addWidget(new QLabel("Color", BorderGroup), 0, 0);
  Right->addWidget(PanelLColor, 1, 0);
  Right->addWidget(new QLabel("Line", BorderGroup), 2, 0);
  Right->addLayout(Lines, 3, 0);
  Right->addWidget(new QLabel("Presets", BorderGroup), 4, 0);
  Right->addLayout(Presets, 5, 0);
  Right->setRowStretch(6, 1);
  B->addLayout(Right, 0, 2, 2, 1);
  // Tab goes round the side buttons as they stand: down the left column, then along the row under the box.
  QWidget* Order[] = {FSideButtons[sTop],  FSideButtons[sHInside], FSideButtons[sBottom],
                      FSideButtons[sBias1], FSideButtons[sLeft],   FSideButtons[sVInside],
                      FSideButtons[sRight], FSideButtons[sBias2],  PanelLColor};
  for (size_t K = 1; K < std::size(Order); ++K) setTabOrder(Order[K - 1], Order[K]);
  B->setColumnStretch(3, 1);
  V->addWidget(BorderGroup);

  FrameGroup = new QGroupBox("Frame ", FBorderPage);
  FrameGroup->setObjectName("FrameGroup");
  auto* FrameRows = new QVBoxLayout(FrameGroup);
  auto* F = new QHBoxLayout;
  F->setSpacing(2);
  FrameRows->addLayout(F);
  FFrameGroup = new QButtonGroup(this);
  auto* NoFrame = new QToolButton(FrameGroup);
  NoFrame->setText("No Frame");
  NoFrame->setCheckable(true);
  NoFrame->setChecked(true);
  FFrameButtons[frNone] = NoFrame;
  F->addWidget(NoFrame);
  const char* FrameHints[] = {"", "Flat Up", "Flat Down", "Deep Up", "Deep Down", "Bevel Up", "Bevel Down"};
  for (int I = frFlatUp; I <= frBevelDown; ++I) {
    FFrameButtons[I] = GlyphButton(FrameGroup, FrameIcon(I, palette()), {20, 14}, FrameHints[I], true);
    F->addWidget(FFrameButtons[I]);
  }
  // The button's index, its id in the group and the frame's numeric value are the same number.
  // SelectFrame receives the id and SaveProperty casts it back to TNvFrame, so the frame values
  // must run without gaps from 0 to frBevelDown.
  for (int I = 0; I <= frBevelDown; ++I) {
    FFrameButtons[I]->setProperty("tag", I);
    FFrameGroup->addButton(FFrameButtons[I], I);
  }
  connect(FFrameGroup, &QButtonGroup::idClicked, this, &TNvCellDesigner::SelectFrame);
  F->addStretch(1);
  PanelGColor = new TNvColorField(FrameGroup);
  PanelGColor->setObjectName("PanelGColor");
  PanelGColor->SetColor(clBlack);
  LabelGColor = new QLabel("Grid Lines Color", FrameGroup);
  auto* GridLines = new QHBoxLayout;
  GridLines->addWidget(LabelGColor);
  GridLines->addWidget(PanelGColor);
  GridLines->addStretch(1);
  FrameRows->addLayout(GridLines);
  V->addWidget(FrameGroup);
  V->addStretch(1);
  FPages->addTab(FBorderPage, "Border");

  BordersBox->OnPaint = [this](QPainter& P) { BordersBoxPaint(P); };
  BordersBox->OnMouseDown = [this](QMouseEvent* E, bool Double) { BordersBoxMouseDown(E, Double); };
  PanelLColor->OnDropDown = [this](QObject*) { OpenColorPopup(PanelLColor); };
  PanelLColor->OnExit = [this](QObject* Sender) {
    if (!Sender) FLineColor = PanelLColor->GetColor();
  };
  PanelGColor->OnDropDown = [this](QObject*) { OpenColorPopup(PanelGColor); };
  PanelGColor->OnExit = [this](QObject* Sender) {
    if (!Sender) AddChange(prHint);
  };
}

void TNvCellDesigner::BuildBasedOnPage() {
  FBasedOnPage = new QWidget;
  auto* H = new QHBoxLayout(FBasedOnPage);
  auto* Left = new QVBoxLayout;
  LBStyles = new QListWidget(FBasedOnPage);
  LBStyles->setObjectName("LBStyles");
  Left->addWidget(BuddyLabel("&Styles", LBStyles, FBasedOnPage));
  Left->addWidget(LBStyles, 1);
  H->addLayout(Left, 3);
  auto* Includes = new QGroupBox(" Includes ", FBasedOnPage);
  auto* I = new QVBoxLayout(Includes);
  CBStyleProps = new QListWidget(Includes);
  CBStyleProps->setObjectName("CBStyleProps");
  for (const char* Name : NvIncludedGroupNames) {
    auto* Item = new QListWidgetItem(Name, CBStyleProps);
    // The list is only a display of what the chosen style includes. LBStylesClick sets the ticks,
    // and the whole list is disabled below so that the user cannot change them.
    Item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    Item->setCheckState(Qt::Unchecked);
  }
  CBStyleProps->setEnabled(false);
  I->addWidget(CBStyleProps);
  H->addWidget(Includes, 2);
  FPages->addTab(FBasedOnPage, "Based On");
  // The tab stays hidden until AdjustBasedOn finds a holder whose sheet has a styler.
  FPages->setTabVisible(FPages->indexOf(FBasedOnPage), false);
  connect(LBStyles, &QListWidget::currentRowChanged, this, [this](int) { LBStylesClick(); });
}

void TNvCellDesigner::FormCreate() {
  FLineStyle = slSingle;
  BuildClasses();
  SetSource(nullptr);
}

// --- source, loading and saving

int TNvCellDesigner::FirstSourcePage() const { return FPages->indexOf(FControlPage); }

// The pages from Control onward belong to the holder, and those in front of it stay usable without
// a source. In the order built here Control has index 0, so the jump to page 0 happens only when
// other pages have been inserted before it.
void TNvCellDesigner::EnablePages(bool Enable) {
  int First = FirstSourcePage();
  for (int I = First; I < FPages->count(); ++I) {
    FPages->setTabEnabled(I, Enable);
    FPages->widget(I)->setEnabled(Enable);
  }
  // Without a source no holder page may be current.
  if (!Enable && FPages->currentIndex() >= First && First > 0) FPages->setCurrentIndex(0);
}

// Makes Source the edited holder and fills every page from it; null empties the title and disables
// the pages. The dialog keeps a bare pointer and owns nothing, so the holder must live as long as
// it is the source.
void TNvCellDesigner::SetSource(TNvPersistent* Source) {
  FSource = Source;
  // FLoading is a counter and not a flag, because SetCellClass, BuildEditors and AdjustBasedOn
  // raise it again inside the load. With a flag the innermost of them would end the loading state
  // too early.
  ++FLoading;
  if (Source) {
    setWindowTitle(QString::fromStdString(Source->GetNamePath()) + " Properties");
    for (int P = prControl; P <= prHint; ++P) LoadProperty(static_cast<TNvProp>(P));
  } else {
    setWindowTitle("No Object Selected");
    FPages->setTabVisible(FPages->indexOf(FBasedOnPage), false);
  }
  --FLoading;
  EnablePages(Source != nullptr);
  // Must stay last. Filling the controls fires handlers that call AddChange, which does not look
  // at FLoading, so the marks collected while loading are dropped here and Apply starts out
  // disabled.
  SetChanges({});
}

void TNvCellDesigner::SetChanges(TNvProps Value) {
  FChanges = Value;
  FApply->setEnabled(!Value.Empty());
}

void TNvCellDesigner::AddChange(TNvProp Prop) {
  // Without a source there is nothing to save to, so handlers that run then cannot enable Apply.
  if (!FSource) return;
  SetChanges(FChanges + Prop);
}

void TNvCellDesigner::LoadProperty(TNvProp Prop) {
  TNvPersistent* P = FSource;
  if (!P) return;
  auto* Range = dynamic_cast<TNvProRange*>(P);
  auto* Base = dynamic_cast<TNvBaseStyle*>(P);
  switch (Prop) {
    case prControl: {
      SetCellClass(P->GetCellClass());
      // A stored cell keeps its class for life (a new class means a new cell): the list only shows it.
      CellClasses->setEnabled(!dynamic_cast<TNvCell*>(P));
      int Editor = P->GetCellEditor();
      // An editor number that the list does not have selects nothing. Nothing is written for it
      // either, unless the user touches the class or the editor.
      EditClasses->setCurrentRow(Editor >= 0 && Editor < EditClasses->count() ? Editor : -1);
      CellFormats->SetText(QString::fromStdString(P->GetFormat()));
      BuildSample();
      // Cleared after the controls are filled, since SetCellClass ends in ClassChanged, which sets
      // both flags. SaveProperty then writes the editor and the format only if the user has
      // changed them.
      FFormatTouched = false;
      FEditorTouched = false;
      break;
    }
    case prLayout: {
      TNvLayout L = P->GetLayout();
      // A value beyond the last one the box offers shows as the first entry.
      HAlign->setCurrentIndex(L.HorzAlign <= haCenter ? L.HorzAlign : 0);
      VAlign->setCurrentIndex(L.VertAlign <= vaCenter ? L.VertAlign : 0);
      WrapMode->setCurrentIndex(L.WrapMode <= wmWrapWords ? L.WrapMode : 0);
      Indent->setValue(L.Indent);
      break;
    }
    case prProtect: Protect->setChecked(P->GetProtect()); break;
    // The box says hidden while the holder stores visible, so the value is turned round here and
    // again in SaveProperty.
    case prShowing: Hidden->setChecked(!P->GetVisible()); break;
    case prColor:
      Colors->SetColor(P->GetColor());
      // Called directly, so that the Auto button and the previews are brought up to date without
      // relying on the color box to report a change.
      ColorsChange();
      break;
    case prFont: {
      TFont* Font = P->GetFont();
      // The color goes into its field first because BuildFont takes the color from there and not
      // from the font box. The check boxes may each start BuildFont with half of the font loaded;
      // the last call settles the result.
      PanelTColor->SetColor(Font->GetColor());
      Fonts->SetFont(*Font);
      Underline->setChecked(Font->GetStyle().Contains(fsUnderline));
      Strikeout->setChecked(Font->GetStyle().Contains(fsStrikeOut));
      BuildFont();
      break;
    }
    case prBorder: {
      bool HInside = false, VInside = false;
      if (Range && Range->GetSection()) {
        TRect R = Range->GetBounds();
        bool Single = Range->GetSingle();
        // Inside lines need at least two rows or two columns. Top 2 and Bottom 3 give 1 and no
        // horizontal inside line; Top 2 and Bottom 5 give 3 and allow it. Styles and holders
        // without a section keep both buttons disabled, which also keeps these lines out of the
        // preview and its mouse handling.
        HInside = !Single && R.Bottom - R.Top > 1;
        VInside = !Single && R.Right - R.Left > 1;
      }
      FSideButtons[sHInside]->setEnabled(HInside);
      FSideButtons[sVInside]->setEnabled(VInside);
      for (int S = 0; S < NvSideCount; ++S) FBorders[S] = P->GetBorder(static_cast<TNvSide>(S));
      UpdateBorders();
      break;
    }
    case prFrame: {
      int Frame = static_cast<int>(P->GetFrame()) & 0x7F;
      if (Frame > frBevelDown) Frame = frNone;
      // setChecked does not fire idClicked, so FFrame stays as it is. SaveProperty reads FFrame
      // only when prFrame is marked, and SelectFrame, which marks it, sets FFrame first.
      FFrameButtons[Frame]->setChecked(true);
      break;
    }
    case prBasedOn: AdjustBasedOn(); break;
    case prValue:
      // Remembers the area of a merged cell. After the user has split the cell and applied that,
      // SaveProperty can merge the same area again, which the cell alone no longer knows. The
      // empty area stands for nothing to restore.
      FMergeArea = TRect{};
      if (auto* Cell = dynamic_cast<TNvCell*>(P); Cell && Cell->GetSection() && Cell->GetMerged())
        FMergeArea = Cell->GetBounds();
      AdjustMerge();
      break;
    case prHint:
      if (Base) {
        PanelEColor->SetColor(Base->GetErrorColor());
        PanelGColor->SetColor(Base->GetLinesColor());
      }
      AdjustError();
      // Runs after the error color has reached its field, because ShowPreviews takes the text
      // color of the error sample from there.
      BuildFont();
      break;
  }
}

void TNvCellDesigner::SaveProperty(TNvProp Prop) {
  TNvPersistent* P = FSource;
  if (!P) return;
  switch (Prop) {
    case prControl:
      P->SetCellClass(FCellClass);
      // With no row selected the current row is -1, and editor 0 is written instead.
      if (FEditorTouched) P->SetCellEditor(std::max(0, EditClasses->currentRow()));
      if (FFormatTouched) P->SetFormat(CellFormats->GetText().toStdString());
      break;
    case prLayout: {
      TNvLayout L;
      L.HorzAlign = static_cast<THorzAlign>(std::max(0, HAlign->currentIndex()));
      L.VertAlign = static_cast<TVertAlign>(std::max(0, VAlign->currentIndex()));
      L.WrapMode = static_cast<TWrapMode>(std::max(0, WrapMode->currentIndex()));
      L.Indent = static_cast<uint16_t>(Indent->value());
      P->SetLayout(L);
      break;
    }
    case prProtect: P->SetProtect(Protect->isChecked()); break;
    case prShowing: P->SetVisible(!Hidden->isChecked()); break;
    case prColor: P->SetColor(Colors->GetColor()); break;
    case prFont: P->SetFont(FPreviewFont); break;
    case prBorder:
      // Every side is written, not just the ones the user clicked. The others carry the values
      // that LoadProperty read from the holder.
      for (int S = 0; S < NvSideCount; ++S) P->SetBorder(static_cast<TNvSide>(S), FBorders[S]);
      break;
    case prFrame: P->SetFrame(static_cast<TNvFrame>(FFrame)); break;
    case prBasedOn: {
      QListWidgetItem* Item = LBStyles->currentItem();
      // The first entry has no data, which reads back as 0 and so as a null style, meaning the
      // default base style.
      auto* Style = Item ? reinterpret_cast<TNvProStyle*>(Item->data(Qt::UserRole).value<quintptr>()) : nullptr;
      P->SetBasedOn(Style);
      break;
    }
    case prValue:
      if (CBMerged->checkState() == Qt::PartiallyChecked) break;  // mixed, and the user left it so
      if (auto* Range = dynamic_cast<TNvProRange*>(P)) {
        if (CBMerged->isChecked()) Range->Merge();
        else Range->Split();
      } else if (auto* Cell = dynamic_cast<TNvCell*>(P)) {
        // A cell cannot merge itself: checking the box again restores the area it headed when loaded.
        if (!CBMerged->isChecked()) Cell->Split();
        else if (!Cell->GetMerged() && FMergeArea.Right - FMergeArea.Left > 0 && Cell->GetSection())
          TNvRange(Cell->GetSection(), FMergeArea).Merge();
      }
      break;
    case prHint:
      // The hint group of a range or cell is its hint texts, which this dialog does not edit.
      if (auto* Base = dynamic_cast<TNvBaseStyle*>(P)) {
        Base->SetErrorColor(PanelEColor->GetColor());
        Base->SetLinesColor(PanelGColor->GetColor());
      }
      break;
  }
}

void TNvCellDesigner::Save() {
  if (!FSource) return;
  // Works on a copy, so the groups to be saved are those marked at the start, even if a setter
  // leads back into a handler that marks more. All marks are cleared at the end.
  TNvProps Changes = FChanges;
  for (int P = prControl; P <= prHint; ++P)
    if (Changes.Contains(static_cast<TNvProp>(P))) SaveProperty(static_cast<TNvProp>(P));
  SetChanges({});
}

void TNvCellDesigner::BApplyClick() { Save(); }

// --- Control page

void TNvCellDesigner::BuildClasses() {
  CellClasses->clear();
  TNvManager* M = NvManager();
  for (int I = 0; I < M->GetCellClassCount(); ++I) {
    TNvCellClass C = M->GetCellClass(I);
    auto* Item = new QListWidgetItem(QString::fromStdString(C->Name), CellClasses);
    // The class is kept as an integer in the item's user data. SetCellClass finds the row by
    // comparing these pointers, not by name.
    Item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(C)));
  }
}

void TNvCellDesigner::SetCellClass(TNvCellClass Class) {
  // Returns when nothing changes, so the editor and format lists are kept and no change is marked.
  // This also stops the call from the list's own signal.
  if (Class == FCellClass) return;
  FCellClass = Class;
  ++FLoading;
  // A class that is not in the list leaves -1, which clears the selection while FCellClass still
  // holds the class.
  int Row = -1;
  for (int I = 0; I < CellClasses->count(); ++I)
    if (reinterpret_cast<TNvCellClass>(CellClasses->item(I)->data(Qt::UserRole).value<quintptr>()) == Class) Row = I;
  CellClasses->setCurrentRow(Row);
  --FLoading;
  // Both lists depend on FCellClass, which is already set at this point. ClassChanged follows
  // them, so that the flags are raised whatever the rebuilding has done.
  BuildEditors();
  BuildFormats();
  ClassChanged();
}

void TNvCellDesigner::BuildEditors() {
  // Clearing the list and choosing its first row both move the current row. With FLoading raised
  // EditClassChanged does not take that for the user's choice.
  ++FLoading;
  EditClasses->clear();
  TNvManager* M = NvManager();
  if (FCellClass)
    for (int I = 0; I < M->GetEditClassCount(FCellClass); ++I)
      if (TNvEditClass E = M->GetEditClass(FCellClass, I)) EditClasses->addItem(QString::fromStdString(E->Name));
  if (EditClasses->count() > 0) EditClasses->setCurrentRow(0);
  --FLoading;
}

void TNvCellDesigner::BuildFormats() {
  QStringList Items;
  if (FCellClass)
    if (TStrings* Formats = NvManager()->GetFormats(FCellClass))
      for (int I = 0; I < Formats->GetCount(); ++I) Items << QString::fromStdString(Formats->GetStrings(I));
  CellFormats->SetItems(Items);
  // A class chosen by the user starts with its first format unless the text is one of its formats already.
  if (!FLoading && !Items.isEmpty() && CellFormats->currentIndex() < 0) CellFormats->SetText(Items.first());
  PanelFormat->setVisible(!Items.isEmpty());
  BuildSample();
}

void TNvCellDesigner::BuildSample() {
  QString Sample;
  // Only number classes have a sample, which is the value 0.0 put through the mask. Other classes
  // show an empty field.
  if (FCellClass && FCellClass->InheritsFrom(TNvCNumber::ClassType())) {
    try {
      Sample = QString::fromStdString(FormatFloat(CellFormats->GetText().toStdString(), 0.0));
    } catch (const std::exception&) {
      Sample.clear();  // a format being typed may be incomplete
    }
  }
  FormatSample->setText(Sample);
}

void TNvCellDesigner::ClassChanged() {
  AddChange(prControl);
  // A new class brings its own editors and formats, so the values on show must be saved with it.
  // Otherwise the holder would keep an editor number and a format that were chosen for the
  // previous class.
  FFormatTouched = true;
  FEditorTouched = true;
}

void TNvCellDesigner::EditClassChanged() {
  if (FLoading) return;
  AddChange(prControl);
  FEditorTouched = true;
}

void TNvCellDesigner::FormatChanged() {
  BuildSample();
  AddChange(prControl);
  FFormatTouched = true;
}

void TNvCellDesigner::AdjustMerge() {
  auto* Holder = dynamic_cast<TNvProCell*>(FSource);
  // Only a range or cell that lies in a section can be merged, so the box is hidden for the other
  // holders.
  bool Show = Holder && Holder->GetSection();
  CBMerged->setVisible(Show);
  if (!Show) return;
  CBMerged->setEnabled(true);
  bool Merged = Holder->GetMerged(), Single = Holder->GetSingle();
  // Merged and single is one merged area, shown as checked. Merged but not single is a range of
  // which merging is only part of the story, shown as mixed. A single cell that is not merged has
  // nothing to join, so the box is disabled. None of this fires clicked, so no change is marked.
  if (Merged && Single) CBMerged->setCheckState(Qt::Checked);
  else if (Merged) CBMerged->setCheckState(Qt::PartiallyChecked);
  else if (Single) CBMerged->setEnabled(false);
  else CBMerged->setCheckState(Qt::Unchecked);
}

void TNvCellDesigner::AdjustError() {
  // The error text and grid lines colors exist on a base style only, so for other holders their
  // fields, labels and the error sample disappear.
  bool Base = dynamic_cast<TNvBaseStyle*>(FSource) != nullptr;
  LabelEColor->setVisible(Base);
  PanelEColor->setVisible(Base);
  PanelError->setVisible(Base);
  LabelGColor->setVisible(Base);
  PanelGColor->setVisible(Base);
}

// --- Color and Font pages

void TNvCellDesigner::ColorsChange() {
  AutoColor->setChecked(Colors->GetActiveIndex() < 0);
  TColor C = Colors->GetColor();
  for (QLabel* Preview : {PanelPreview, PanelError}) {
    QPalette Pal = Preview->palette();
    // clNone is no color that can be painted, so the previews show the normal base color of a
    // field instead.
    Pal.setColor(QPalette::Window, C == clNone ? palette().color(QPalette::Base) : ToQColor(C));
    Preview->setPalette(Pal);
  }
  AddChange(prColor);
}

void TNvCellDesigner::BuildFont() {
  FPreviewFont = Fonts->GetSelFont();
  // Takes off any handler that came with the font, so the setters below notify nobody.
  FPreviewFont.SetOnChange(nullptr);
  FPreviewFont.SetColor(PanelTColor->GetColor());
  // Underline and strikeout follow the check boxes, whatever the font box holds; the other style
  // flags stay as GetSelFont gave them.
  TFontStyles S = FPreviewFont.GetStyle();
  if (Underline->isChecked()) S += fsUnderline;
  else S -= fsUnderline;
  if (Strikeout->isChecked()) S += fsStrikeOut;
  else S -= fsStrikeOut;
  FPreviewFont.SetStyle(S);
  ShowPreviews();
  // Marks the font group on every call, including those made while loading, where SetSource clears
  // the mark again.
  AddChange(prFont);
}

void TNvCellDesigner::ShowPreviews() {
  QFont Q = ToQFont(FPreviewFont, 96);
  // The previews keep to their panels: a very large size shows as much of the sample as fits.
  if (Q.pixelSize() > 40) Q.setPixelSize(40);
  for (QLabel* Preview : {PanelPreview, PanelError}) {
    Preview->setFont(Q);
    QPalette Pal = Preview->palette();
    // A QFont carries no color, so the text color goes through the palette. The two samples share
    // the font and differ only here.
    Pal.setColor(QPalette::WindowText, ToQColor(Preview == PanelPreview ? FPreviewFont.GetColor() : PanelEColor->GetColor()));
    Preview->setPalette(Pal);
  }
}

void TNvCellDesigner::OpenColorPopup(TNvColorField* Field) {
  FPopupField = nullptr;  // the palette's preset is no choice of the user's
  Colors2->SetColor(Field->GetColor());
  // Set after the preset and before the palette opens. From then on PopupColorsChange knows which
  // field the choice belongs to.
  FPopupField = Field;
  PopupColors->Popup(Field->GetArrow(), taRightJustify);
}

void TNvCellDesigner::PopupColorsChange() {
  if (!PopupColors->isVisible() || !FPopupField) return;
  TColor C = Colors2->GetColor();
  // The fields need a real color, so an empty choice leaves the field as it was.
  if (C == clNone) return;
  FPopupField->SetColor(C);
  if (FPopupField->OnExit) FPopupField->OnExit(nullptr);
}

bool TNvCellDesigner::ExecuteColorDialog(TColor& Color) {
  // A dialog needs a color to start from, so clNone opens it at white. When the user cancels,
  // Color is left unchanged and false is returned.
  QColor Chosen = QColorDialog::getColor(ToQColor(Color == clNone ? clWhite : Color), this);
  if (!Chosen.isValid()) return false;
  Color = FromQColor(Chosen);
  return true;
}

// --- borders and frame

void TNvCellDesigner::SetBorders(TNvSides Sides, bool Enable) {
  // Each named side gets the current line style and color. With double and red chosen,
  // SetBorders({sLeft}, true) stores exactly that pair for the left side. Removing sets only the
  // line to slNone, and that value alone decides whether a side counts as present.
  TNvSideBorder B{FLineStyle, FLineColor};
  if (!Enable) B.Line = slNone;
  for (int S = 0; S < NvSideCount; ++S)
    if (Sides.Contains(static_cast<TNvSide>(S))) FBorders[S] = B;
  UpdateBorders();
  AddChange(prBorder);
}

void TNvCellDesigner::UpdateBorders() {
  for (int S = 0; S < NvSideCount; ++S) FSideButtons[S]->setChecked(FBorders[S].Line != slNone);
  BordersBox->update();
}

void TNvCellDesigner::BordersBoxPaint(QPainter& P) {
  int W = BordersBox->width(), H = BordersBox->height();
  P.fillRect(0, 0, W, H, Qt::white);
  P.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
  // The guides stand five pixels from each edge, and the sides are drawn on the same lines. In the
  // box of 130 by 91 these are x = 5 and 125 and y = 5 and 86.
  P.drawLine(5, 0, 5, H);
  P.drawLine(W - 5, 0, W - 5, H);
  P.drawLine(0, 5, W, 5);
  P.drawLine(0, H - 5, W, H - 5);
  auto Edge = [&P, this](TNvSide Side, QPoint From, QPoint To) {
    const TNvSideBorder& B = FBorders[Side];
    if (B.Line == slNone) return;
    // The numeric value of the line style is used as the pen width. The square cap lengthens each
    // line by half its width, so thick sides close at the corners.
    QPen Pen(ToQColor(B.Color == clNone ? clBlack : B.Color), static_cast<int>(B.Line), Qt::SolidLine, Qt::SquareCap);
    P.setPen(Pen);
    P.drawLine(From, To);
  };
  QPoint TL(5, 5), TR(W - 5, 5), BR(W - 5, H - 5), BL(5, H - 5);
  Edge(sTop, TL, TR);
  Edge(sRight, TR, BR);
  Edge(sBottom, BR, BL);
  Edge(sLeft, BL, TL);
  // The inside lines run at x = 65 and y = 45, the same middles that BordersBoxMouseDown tests.
  // The diagonals are not drawn here; the checked state of their buttons shows them.
  if (FSideButtons[sHInside]->isEnabled()) Edge(sHInside, QPoint(5, H / 2), QPoint(W - 5, H / 2));
  if (FSideButtons[sVInside]->isEnabled()) Edge(sVInside, QPoint(W / 2, 5), QPoint(W / 2, H - 5));
}

void TNvCellDesigner::BordersBoxMouseDown(QMouseEvent* Event, bool Double) {
  if (Event->button() != Qt::LeftButton || !FSource) return;
  int W = BordersBox->width(), H = BordersBox->height();
  QPoint Pt = Event->position().toPoint();
  int X = Pt.x(), Y = Pt.y();
  int Side = -1;
  // The zones reach ten pixels in from each edge: x below 10 or above 120, y below 10 or above 81.
  // Left and right are tested first, so a click at (4, 4) means the left side. The inside lines
  // react within four pixels of x = 65 and y = 45, the vertical one winning where they cross. The
  // diagonals can be set by their buttons only.
  if (X < 10) Side = sLeft;
  else if (X > W - 10) Side = sRight;
  else if (Y < 10) Side = sTop;
  else if (Y > H - 10) Side = sBottom;
  else if (std::abs(X - W / 2) < 5 && FSideButtons[sVInside]->isEnabled()) Side = sVInside;
  else if (std::abs(Y - H / 2) < 5 && FSideButtons[sHInside]->isEnabled()) Side = sHInside;
  if (Side < 0) return;
  // The press that precedes a double click has already put a line on the side, so the second call
  // finds one and removes it. The side ends up empty whether or not it had a line before.
  bool Remove = Double && FBorders[Side].Line != slNone;
  SetBorders({static_cast<TNvSide>(Side)}, !Remove);
}

void TNvCellDesigner::SelectFrame(int Frame) {
  // Has to be set together with the mark, because SaveProperty writes FFrame and not the state of
  // the buttons.
  FFrame = Frame;
  AddChange(prFrame);
}

// --- Based On page

void TNvCellDesigner::AdjustBasedOn() {
  auto* Holder = dynamic_cast<TNvProCell*>(FSource);
  TNvSheet* Sheet = Holder && Holder->GetSection() ? Holder->GetSheet() : nullptr;
  TNvStyler* Styler = Sheet ? Sheet->GetStyler() : nullptr;
  // The early return below comes before BeginUpdate, so BeginUpdate and EndUpdate stay paired.
  FPages->setTabVisible(FPages->indexOf(FBasedOnPage), Styler != nullptr);
  if (!Styler) return;
  Sheet->BeginUpdate();
  ++FLoading;
  LBStyles->clear();
  new QListWidgetItem("[Default Base Style]", LBStyles);
  TNvProStyle* Current = Holder->GetBasedOn();
  int Row = 0;
  for (int I = 0; I < Styler->GetStyleCount(); ++I) {
    TNvStyle* Style = Styler->GetStyleByIndex(I);
    auto* Item = new QListWidgetItem(QString::fromStdString(Style->GetAlias()), LBStyles);
    // The cast to TNvProStyle comes before the pointer is turned into an integer, because it is
    // read back as that type and reinterpret_cast does not adjust a pointer between base and
    // derived class.
    Item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<TNvProStyle*>(Style))));
    // Row 0 is the default entry, so the style with index 2 stands in row 3. A style that the
    // styler does not list leaves row 0 selected.
    if (Style == Current) Row = I + 1;
  }
  LBStyles->setCurrentRow(Row);
  --FLoading;
  Sheet->EndUpdate();
  // Brings the ticks in line with the selected row. During SetSource the counter is still 1 here,
  // so this call does not mark prBasedOn.
  LBStylesClick();
}

void TNvCellDesigner::LBStylesClick() {
  QListWidgetItem* Item = LBStyles->currentItem();
  if (!Item) return;
  auto* Style = reinterpret_cast<TNvProStyle*>(Item->data(Qt::UserRole).value<quintptr>());
  // Without a style, which is the default entry, every group is ticked. Otherwise a group is
  // ticked when the style has that property.
  for (int I = 0; I < NvIncludedGroupCount; ++I)
    CBStyleProps->item(I)->setCheckState(!Style || Style->HasProp(static_cast<TNvProp>(I)) ? Qt::Checked : Qt::Unchecked);
  if (!FLoading) AddChange(prBasedOn);
}

// --- opening

bool OpenNvCellDesigner(TNvPersistent* Source) {
  TNvCellDesigner Dialog;
  Dialog.SetSource(Source);
  return Dialog.exec() == 1;
}

}  // namespace nv
