// Sections: font list and glyph | pick boxes | font box | size box | style box
// A user edit: textEdited -> Change -> (font box) SelFont.SetName -> FontChanged -> BuildName, BuildOutline,
//              BuildSize -> OnFontChange
#include "design/NvFonts.h"

#include <QFontDatabase>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>

namespace nv {

namespace {

// The largest point size a size box accepts: far beyond any useful size, and small enough that the font's
// pixel height stays well inside 32 bits.
constexpr int32_t MaxFontSize = 32767;

// Builds the sorted family list with its tags. An outline family that has regular and bold styles
// gets 0x10000 + 1 + 2 = 0x10003. A family that is scalable but not smoothly so keeps tag 0.
std::vector<TNvFontEntry> BuildGlobalFonts() {
  QStringList Families = QFontDatabase::families();
  std::sort(Families.begin(), Families.end(),
            [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  std::vector<TNvFontEntry> List;
  List.reserve(static_cast<size_t>(Families.size()));
  for (const QString& Family : Families) {
    // Sorting without regard to case puts equal names side by side, so comparing with the last
    // entry kept is enough to drop duplicates.
    if (!List.empty() && QString::fromStdString(List.back().Name).compare(Family, Qt::CaseInsensitive) == 0)
      continue;
    if (Family.compare("Default", Qt::CaseInsensitive) == 0) continue;
    uint32_t Tag = 0;
    if (QFontDatabase::isSmoothlyScalable(Family)) {
      Tag = NvTrueTypeTag;
      for (const QString& Style : QFontDatabase::styles(Family)) {
        // Medium (500) still counts as regular; demi-bold (600) and heavier count as bold.
        bool Bold = QFontDatabase::weight(Family, Style) > 500;
        bool Italic = QFontDatabase::italic(Family, Style);
        // The bit number is 1 for bold plus 2 for italic, so a bold italic style sets bit 3.
        // TFontOutlineBox numbers its items the same way.
        Tag |= 1u << ((Bold ? 1 : 0) + (Italic ? 2 : 0));
      }
    } else if (!QFontDatabase::isScalable(Family)) {
      Tag = 15;
    }
    List.push_back({Family.toStdString(), Tag});
  }
  return List;
}

// Draws the items of a font box: the outline mark at the row's top-left for an outline family, the name
// 20 pixels in.
class TFontItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem Opt = Option;
    initStyleOption(&Opt, Index);
    const QPalette& Pal = Opt.palette;
    bool Selected = Opt.state & QStyle::State_Selected;
    Painter->fillRect(Opt.rect, Selected ? Pal.highlight() : Pal.base());
    // The tag that TFontBox::CreateList stored with the item; an item without one reads as 0 and
    // gets no mark.
    uint32_t Tag = Index.data(Qt::UserRole).toUInt();
    QColor Ink = Selected ? Pal.highlightedText().color() : Pal.text().color();
    if (Tag & NvTrueTypeTag) Painter->drawPixmap(Opt.rect.topLeft(), TrueTypeGlyph(Painter->device()->devicePixelRatioF(), Ink));
    Painter->setPen(Ink);
    Painter->setFont(Opt.font);
    QRect Text = Opt.rect.adjusted(20, 0, 0, 0);
    Painter->drawText(Text, Qt::AlignLeft | Qt::AlignVCenter, Opt.fontMetrics.elidedText(Opt.text, Qt::ElideRight, Text.width()));
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize S = QStyledItemDelegate::sizeHint(Option, Index);
    // The extra 20 pixels match the indent in paint, and the minimum of 14 leaves room for the 12
    // pixel high mark.
    return {S.width() + 20, std::max(S.height(), 14)};
  }
};

}  // namespace

const std::vector<TNvFontEntry>& GlobalFonts() {
  static const std::vector<TNvFontEntry> List = BuildGlobalFonts();
  return List;
}

QPixmap TrueTypeGlyph(qreal DevicePixelRatio, const QColor& Ink) {
  if (DevicePixelRatio < 1) DevicePixelRatio = 1;
  // The pixmap is made in device pixels, 30 x 18 at a ratio of 1.5. Setting the ratio before the
  // painter opens lets the drawing below keep to 20 x 12 coordinates.
  QPixmap Glyph(QSize(20, 12) * DevicePixelRatio);
  Glyph.setDevicePixelRatio(DevicePixelRatio);
  Glyph.fill(Qt::transparent);
  QPainter P(&Glyph);
  P.setRenderHint(QPainter::Antialiasing);
  // Two overlapping T shapes, the back one grey: the usual mark of a scalable outline family.
  auto DrawT = [&P](qreal X, qreal Y, const QColor& Color) {
    P.fillRect(QRectF(X, Y, 8, 2), Color);
    P.fillRect(QRectF(X + 3, Y, 2, 8), Color);
  };
  DrawT(3, 1, QColor(128, 128, 128));
  DrawT(7, 3, Ink);
  return Glyph;
}

// --- pick boxes

TProPickBox::TProPickBox(QWidget* Parent) : QComboBox(Parent) {
  SetStyle(csDropDown);
  setMaxVisibleItems(8);
  // QComboBox emits activated for a user's choice only, not for setCurrentIndex, which keeps the
  // program's own selections out of Change.
  connect(this, &QComboBox::activated, this, &TProPickBox::Picked);
}

// The list is normally a child of the box's parent, so Qt would not destroy it with the box. If
// the parent destroyed it first, the QPointer is null and the delete does nothing.
TProPickBox::~TProPickBox() { delete FSimpleList; }

void TProPickBox::SetStyle(TComboBoxStyle Value) {
  FStyle = Value;
  setEditable(Value != csDropDownList);
  // Switching to csDropDownList destroys the edit field and switching back makes a new one, so its
  // settings are applied on every call. Between two editable styles the field stays, and
  // UniqueConnection prevents a second connection to it.
  if (QLineEdit* Edit = lineEdit()) {
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // completion would rewrite the text behind the user's back
    connect(Edit, &QLineEdit::textEdited, this, &TProPickBox::TextEdited, Qt::UniqueConnection);
  }
  if (Value == csSimple && !FSimpleList) {
    FSimpleList = new QListView(parentWidget() ? parentWidget() : this);
    FSimpleList->setModel(model());
    FSimpleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FSimpleList->setSelectionMode(QAbstractItemView::SingleSelection);
    FSimpleList->setFocusPolicy(Qt::NoFocus);  // the keys of the list come through the edit field
    // setCurrentIndex does not emit activated, so a click in the list has to report the pick
    // itself.
    connect(FSimpleList, &QListView::clicked, this, [this](const QModelIndex& I) {
      setCurrentIndex(I.row());
      Picked(I.row());
    });
    // With the list as context object, the connection ends when the list is destroyed, so the
    // handler does not run with a null FSimpleList.
    connect(this, &QComboBox::currentIndexChanged, FSimpleList, [this](int I) {
      if (I < 0) FSimpleList->clearSelection();
      else FSimpleList->setCurrentIndex(model()->index(I, 0));
    });
  }
}

void TProPickBox::CreateWnd() {
  if (FAutoList) CreateList();
}

void TProPickBox::DestroyWnd() {
  if (FAutoList) clear();
}

void TProPickBox::RecreateWnd() {
  DestroyWnd();
  CreateWnd();
}

void TProPickBox::TextEdited(const QString&) {
  if (!FChanging) Change();
}

void TProPickBox::Picked(int) {
  if (!FChanging) Change();
}

// Brings text and current item into line after a user edit. With an item "Bold", typing "bold"
// makes that item current, rewrites the text as "Bold" and runs Click. Text that names no item
// skips Click, but OnChange runs in both cases.
void TProPickBox::Change() {
  // A counter rather than a flag, because SetText and SetTextQuietly raise it too and may run
  // inside Change.
  ++FChanging;
  QString Text = currentText();
  int Index = isEditable() ? findText(Text, Qt::MatchFixedString) : currentIndex();
  if (Index >= 0) {
    if (Index != currentIndex()) setCurrentIndex(Index);
    if (QLineEdit* Edit = lineEdit()) {
      if (Edit->text() != itemText(Index)) Edit->setText(itemText(Index));
      Edit->deselect();
      Edit->setCursorPosition(static_cast<int>(Edit->text().size()));
    }
    Click();
  } else if (currentIndex() >= 0) {
    // The text no longer names an item: no item is current, and the text stays as the user typed it.
    int Cursor = lineEdit() ? lineEdit()->cursorPosition() : 0;
    // On an editable box this also empties the edit field, which is why text and caret were saved
    // and are put back below.
    setCurrentIndex(-1);
    if (QLineEdit* Edit = lineEdit()) {
      Edit->setText(Text);
      Edit->setCursorPosition(Cursor);
    }
  }
  --FChanging;
  // Called after the counter is lowered, so the handler runs with text and current item already
  // settled.
  if (FOnChange) FOnChange(this);
}

void TProPickBox::Click() {
  if (FOnClick) FOnClick(this);
}

void TProPickBox::SetTextQuietly(const QString& Text) {
  ++FChanging;
  if (QLineEdit* Edit = lineEdit()) {
    if (Edit->text() != Text) Edit->setText(Text);
    Edit->setCursorPosition(static_cast<int>(Text.size()));
  } else {
    setCurrentIndex(findText(Text, Qt::MatchFixedString));
  }
  --FChanging;
}

void TProPickBox::SetText(const QString& Text) {
  ++FChanging;
  int Index = findText(Text, Qt::MatchFixedString);
  // The item is set first because setCurrentIndex overwrites the edit text. An editable box then
  // shows the caller's own spelling, while a list-only box can only show the item's.
  if (Index != currentIndex()) setCurrentIndex(Index);
  SetTextQuietly(Index >= 0 && !isEditable() ? itemText(Index) : Text);
  --FChanging;
}

void TProPickBox::showPopup() {
  if (FStyle != csSimple) QComboBox::showPopup();
}

void TProPickBox::paintEvent(QPaintEvent* Event) {
  if (FStyle != csSimple) {
    QComboBox::paintEvent(Event);
    return;
  }
  QPainter P(this);
  QStyleOptionFrame Opt;
  Opt.initFrom(this);
  Opt.rect = rect();
  Opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Opt, this);
  Opt.midLineWidth = 0;
  Opt.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &Opt, &P, this);
}

// QComboBox leaves space for an arrow when it lays out its edit field. A csSimple box has none, so
// the field is stretched over the whole frame, after the base class has handled each resize or
// show.
void TProPickBox::PlaceSimpleEdit() {
  if (FStyle != csSimple || !lineEdit()) return;
  QStyleOptionFrame Opt;
  Opt.initFrom(this);
  int Frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Opt, this);
  lineEdit()->setGeometry(rect().adjusted(Frame + 1, Frame, -Frame - 1, -Frame));
}

void TProPickBox::resizeEvent(QResizeEvent* Event) {
  QComboBox::resizeEvent(Event);
  PlaceSimpleEdit();
}

void TProPickBox::showEvent(QShowEvent* Event) {
  QComboBox::showEvent(Event);
  PlaceSimpleEdit();
}

void TProPickBox::keyPressEvent(QKeyEvent* Event) {
  int Key = Event->key();
  if (Key == Qt::Key_F4) {  // the extended keyboard interface: Down opens the list, F4 does not
    Event->accept();
    return;
  }
  if ((Key == Qt::Key_Down || Key == Qt::Key_Up) && FStyle == csSimple) {
    int Index = currentIndex() + (Key == Qt::Key_Down ? 1 : -1);
    // With no current item, either arrow key starts at the first one. A step past either end
    // changes nothing, but the key is still consumed.
    if (currentIndex() < 0) Index = 0;
    if (Index >= 0 && Index < count()) {
      setCurrentIndex(Index);
      Picked(Index);
    }
    Event->accept();
    return;
  }
  if (Key == Qt::Key_Down && !(Event->modifiers() & Qt::ControlModifier)) {
    showPopup();
    Event->accept();
    return;
  }
  QComboBox::keyPressEvent(Event);
}

// With FAutoList off, CreateWnd and DestroyWnd leave the items alone.
TPickBox::TPickBox(QWidget* Parent) : TProPickBox(Parent) { FAutoList = false; }

QStringList TPickBox::GetItems() const {
  QStringList Items;
  for (int I = 0; I < count(); ++I) Items << itemText(I);
  return Items;
}

void TPickBox::SetItems(const QStringList& Items) {
  // clear and addItems both disturb the current item and the text, so the text is saved and set
  // again. If the new items lack it, an editable box keeps the text with no item current.
  QString Text = currentText();
  clear();
  addItems(Items);
  SetText(Text);
}

// --- font box

TFontBox::TFontBox(QWidget* Parent) : TProPickBox(Parent) {
  setItemDelegate(new TFontItemDelegate(this));
  FSelFont.SetOnChange([this] { FontChanged(); });
  CreateWnd();
  // Adding items to an empty combo box makes the first one current; this puts the font's own
  // family back.
  BuildName();
}

TFontBox::~TFontBox() {
  // The handler captures this, and the wired boxes reach FSelFont through FFontBox, so both links
  // are cut before the font is destroyed.
  FSelFont.SetOnChange(nullptr);
  if (FOutlineBox) FOutlineBox->FFontBox = nullptr;
  if (FSizeBox) FSizeBox->FFontBox = nullptr;
}

void TFontBox::CreateList() {
  int Widest = 0;
  QFontMetrics Metrics(font());
  for (const TNvFontEntry& E : GlobalFonts())
    if (!FTTOnly || (E.Tag & NvTrueTypeTag)) {
      QString Name = QString::fromStdString(E.Name);
      // The tag is stored under Qt::UserRole, where GetItemTag and the item delegate read it.
      addItem(Name, QVariant(E.Tag));
      Widest = std::max(Widest, Metrics.horizontalAdvance(Name));
    }
  // The open list shows whole names, wider than the box where it must be.
  view()->setMinimumWidth(Widest + 20 + 8 + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

uint32_t TFontBox::GetItemTag(int Index) const {
  return Index >= 0 && Index < count() ? itemData(Index).toUInt() : 0;
}

void TFontBox::Change() {
  // The font is renamed before the inherited Change, so an OnChange handler already reads the new
  // family. This happens for each edit, so a half-typed name reaches the font too.
  FSelFont.SetName(currentText().toStdString());
  TProPickBox::Change();
  // The text may have been typed in another letter case than the family's.
  if (currentIndex() >= 0) FSelFont.SetName(itemText(currentIndex()).toStdString());
}

// Passes the font on to the wired boxes. They write back into the same font, but the round ends
// because SetSize and SetFontStyles store their value first and return at once when called again
// with it.
void TFontBox::FontChanged() {
  BuildName();
  BuildOutline();
  BuildSize();
  if (FOnFontChange) FOnFontChange(this);
}

void TFontBox::BuildName() {
  QString Name = QString::fromStdString(FSelFont.GetName());
  int Index = findText(Name, Qt::MatchFixedString);
  if (Index >= 0) {
    // Text is rewritten only where it differs from the font, so the caret stays in place while the
    // user types a family name.
    if (Index != currentIndex()) SetText(itemText(Index));
  } else if (currentIndex() >= 0 || currentText() != Name) {
    SetText(Name);
  }
}

void TFontBox::BuildOutline() {
  if (FOutlineBox) FOutlineBox->SetFontStyles(FSelFont.GetStyle());
}

void TFontBox::BuildSize() {
  if (FSizeBox) FSizeBox->SetSize(FSelFont.GetSize());
}

// Keeps the link one to one and equal on both sides: the old box is released, and a box wired to
// another font box is first taken from there. The new box then takes over this font's style, not
// the reverse.
void TFontBox::SetOutlineBox(TFontOutlineBox* Box) {
  if (Box == FOutlineBox) return;
  if (FOutlineBox) FOutlineBox->FFontBox = nullptr;
  if (Box && Box->FFontBox && Box->FFontBox != this) Box->FFontBox->SetOutlineBox(nullptr);
  FOutlineBox = Box;
  if (Box) {
    Box->FFontBox = this;
    BuildOutline();
  }
}

void TFontBox::SetSizeBox(TFontSizeBox* Box) {
  if (Box == FSizeBox) return;
  if (FSizeBox) FSizeBox->FFontBox = nullptr;
  if (Box && Box->FFontBox && Box->FFontBox != this) Box->FFontBox->SetSizeBox(nullptr);
  FSizeBox = Box;
  if (Box) {
    Box->FFontBox = this;
    BuildSize();
  }
}

void TFontBox::SetTTOnly(bool Value) {
  if (Value == FTTOnly) return;
  FTTOnly = Value;
  RecreateWnd();
  // The rebuilt list has its first family current, so the font's name is shown again. A family
  // that the filter removed stays as text with no item current.
  BuildName();
}

// --- size box

TFontSizeBox::TFontSizeBox(QWidget* Parent) : TProPickBox(Parent) {
  // Only digits reach the text (typed or pasted); Backspace and the editing keys work as usual.
  lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
  CreateWnd();
}

void TFontSizeBox::CreateList() {
  addItems(QString("6\r7\r8\r10\r12\r14\r16\r20\r24\r32\r48\r72").split('\r'));
}

void TFontSizeBox::Change() {
  QString Text = currentText();
  // An empty field leaves the size as it was, so the user can clear it and type another.
  if (!Text.isEmpty()) {
    bool Ok = false;
    int Value = Text.toInt(&Ok);
    // Typing "0" gives size 1 and "99999999999" gives 32767. "012" gives 12, and the text below is
    // then rewritten as "12".
    SetSize(Ok ? Value : MaxFontSize);  // digits only, so a failed conversion is a number too large
    // A size that was already current but typed out of range still shows as the size it became.
    if (QString::number(FFontSize) != Text) SetText(QString::number(FFontSize));
  }
  TProPickBox::Change();
}

void TFontSizeBox::SetSize(int32_t Value) {
  Value = std::clamp(Value, 1, MaxFontSize);
  if (Value == FFontSize) return;
  // Stored before the font is written: the font's change comes back here through BuildSize and
  // must find the value equal.
  FFontSize = Value;
  if (FFontBox) FFontBox->SelFont().SetSize(Value);
  QString Text = QString::number(Value);
  // Skipping needless writes keeps the caret in place. Size 12 selects item 4 of the list, while
  // 11 is shown with no item current.
  if (currentText() != Text || findText(Text) != currentIndex()) SetText(Text);
}

// --- style box

TFontOutlineBox::TFontOutlineBox(QWidget* Parent) : TProPickBox(Parent) { CreateWnd(); }

void TFontOutlineBox::CreateList() {
  // The order matters: the item index is read as bits, 1 for bold and 2 for italic, so "Bold
  // Italic" has to be item 3.
  QStringList Items = QString("Regular\rBold\rItalic\rBold Italic\r").split('\r', Qt::SkipEmptyParts);
  addItems(Items);
  setCurrentIndex(0);
}

void TFontOutlineBox::Click() {
  int Index = currentIndex();
  if (Index >= 0) {
    // With bold and underline set, picking "Italic" (index 2) gives italic and underline. The set
    // is updated before the inherited Click, so an OnClick handler sees the new one.
    TFontStyles S = FFontStyles - TFontStyles{fsBold, fsItalic};
    if (Index & 1) S += fsBold;
    if (Index & 2) S += fsItalic;
    SetFontStyles(S);
  }
  TProPickBox::Click();
}

void TFontOutlineBox::SetFontStyles(TFontStyles Value) {
  if (Value == FFontStyles) return;
  FFontStyles = Value;
  int Index = (Value.Contains(fsBold) ? 1 : 0) + (Value.Contains(fsItalic) ? 2 : 0);
  // SetText runs neither Change nor Click, so showing the style does not start another round.
  if (Index < count()) SetText(itemText(Index));
  if (FFontBox) FFontBox->SelFont().SetStyle(Value);
}

}  // namespace nv
