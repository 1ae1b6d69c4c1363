// Sections: text, dates and variants | colors and fonts | sheet values | holders | ranges | grid
#include "qt/NvQtTypes.h"

#include <QTime>

#include <cmath>
#include <limits>

#include "model/NvRange.h"
#include "model/NvSection.h"
#include "model/NvSelection.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Format.h"
#include "platform/qt/QtColors.h"
#include "view/NvGrid.h"
#include "view/NvView.h"

namespace nv {

// --- text, dates and variants

QDateTime ToQDateTime(TDateTime Value) {
  // The parts go into a QDateTime built without a time zone, which Qt reads as local time, so the
  // clock reading stays the one stored in the value.
  uint16_t Year, Month, Day, Hour, Min, Sec, MSec;
  DecodeDateTime(Value, Year, Month, Day, Hour, Min, Sec, MSec);
  return QDateTime(QDate(Year, Month, Day), QTime(Hour, Min, Sec, MSec));
}

// The year is checked before the casts because uint16_t would wrap: year 67560 would become 2024
// and encode without complaint. TryEncodeDate runs last in the chain, so it sees only years 1 to
// 9999, and its refusal raises the same error.
TDateTime FromQDate(const QDate& Value) {
  TDateTime Result;
  if (!Value.isValid() || Value.year() < 1 || Value.year() > 9999 ||
      !TryEncodeDate(static_cast<uint16_t>(Value.year()), static_cast<uint16_t>(Value.month()),
                     static_cast<uint16_t>(Value.day()), Result))
    throw EConvertError("Cannot convert the date " + Value.toString(Qt::ISODate).toStdString() +
                        " to a date of years 1 to 9999.");
  return Result;
}

// Date and time are read in the value's own time zone and not shifted, so 12:00 UTC is stored as
// 12:00. The first check covers validity as a whole; FromQDate then applies the year limits.
TDateTime FromQDateTime(const QDateTime& Value) {
  if (!Value.isValid()) throw EConvertError("Cannot convert an invalid QDateTime to a date.");
  TDateTime Day = FromQDate(Value.date());
  QTime T = Value.time();
  // For 1899-12-29 06:00, Day is -1 and Time is 0.25, giving -1.25; a plain addition would give
  // -0.75, which has another time of day.
  TDateTime Time = EncodeTime(static_cast<uint16_t>(T.hour()), static_cast<uint16_t>(T.minute()),
                              static_cast<uint16_t>(T.second()), static_cast<uint16_t>(T.msec()));
  // Before 1899-12-30 the day is negative and the time of day its fraction's magnitude.
  return Day < 0 ? Day - Time : Day + Time;
}

// Null needs a form of its own: a QVariant holding nullptr is still valid, so FromQVariant's
// isValid test tells it from empty and both survive a round trip. Currency does not, since it
// comes back as varDouble.
QVariant ToQVariant(const TVariant& Value) {
  switch (Value.VarType()) {
    case varEmpty: return QVariant();
    case varNull: return QVariant::fromValue(nullptr);
    case varBoolean: return QVariant(Value.AsBoolean());
    case varInteger: return QVariant(static_cast<int>(Value.AsInteger()));
    case varDouble: return QVariant(Value.AsDouble());
    case varCurrency: return QVariant(Value.AsCurrency().ToDouble());
    case varDate: return QVariant(ToQDateTime(Value.AsDateTime()));
    case varString: return QVariant(ToQString(Value.AsString()));
  }
  // Reached only by a type without a case above; it reads as empty.
  return QVariant();
}

// Picks the variant's type by the QVariant's stored type, not by what it could convert to, so a
// string such as "12" stays a string. Invalid dates and times raise an error instead of becoming
// empty.
TVariant FromQVariant(const QVariant& Value) {
  if (!Value.isValid()) return TVariant();
  const int Type = Value.metaType().id();
  switch (Type) {
    case QMetaType::Nullptr: return TVariant::Null();
    case QMetaType::Bool: return TVariant(Value.toBool());
    // These types fit 32 bits whatever their value, so no range check is needed.
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return TVariant(static_cast<int32_t>(Value.toInt()));
    // These may exceed 32 bits, so the value decides the result: a UInt of 7 becomes an integer,
    // while 3000000000 is above 2147483647 and becomes a double.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      bool Ok = false;
      qlonglong L = Value.toLongLong(&Ok);
      if (Ok && L >= std::numeric_limits<int32_t>::min() && L <= std::numeric_limits<int32_t>::max())
        return TVariant(static_cast<int32_t>(L));
      return TVariant(Value.toDouble());
    }
    case QMetaType::Float:
    case QMetaType::Double: return TVariant(Value.toDouble());
    case QMetaType::QDateTime: return TVariant::FromDate(FromQDateTime(Value.toDateTime()));
    case QMetaType::QDate: return TVariant::FromDate(FromQDate(Value.toDate()));
    // A time alone is a fraction of day zero: 06:00 becomes 0.25, which ToQVariant returns as a
    // QDateTime on 1899-12-30.
    case QMetaType::QTime: {
      QTime T = Value.toTime();
      // An invalid QTime reports -1 for its parts, which the casts below would turn into 65535.
      if (!T.isValid()) throw EVariantError("Cannot convert an invalid QTime to a date.");
      return TVariant::FromDate(EncodeTime(static_cast<uint16_t>(T.hour()), static_cast<uint16_t>(T.minute()),
                                           static_cast<uint16_t>(T.second()), static_cast<uint16_t>(T.msec())));
    }
    case QMetaType::QString: return TVariant(FromQString(Value.toString()));
    default: break;
  }
  // Last resort for types without a case, such as QByteArray. canConvert answers for the type, not
  // for this particular value.
  if (Value.canConvert<QString>()) return TVariant(FromQString(Value.toString()));
  throw EVariantError(std::string("Cannot convert a QVariant of type ") + Value.typeName() + " to a variant.");
}

// --- colors and fonts

QColor ToQColorOrInvalid(TColor Color) { return Color == clNone ? QColor() : ToQColor(Color); }

// Mirror of ToQColorOrInvalid: clNone and the invalid QColor stand for each other, and FromQColor
// is given valid colors only.
TColor FromQColorOrNone(const QColor& Color) { return Color.isValid() ? FromQColor(Color) : clNone; }

// Only the magnitude of the height counts, so -11 and 11 give the same size. The font's color is
// dropped, since a QFont has no place for it.
QFont ToQFont(const TFont& Font) {
  QFont Result(ToQString(Font.GetName()));
  int32_t Height = Font.GetHeight();
  // The cast comes before the sign change, so even the lowest int32_t can be negated without
  // overflow.
  double Pixels = Height < 0 ? -static_cast<double>(Height) : static_cast<double>(Height);
  // At 96 dpi a height of 11 pixels is 11 * 72 / 96 = 8.25 points, which is also the size used for
  // height 0, as Qt rejects a point size of zero.
  Result.setPointSizeF(Pixels > 0 ? Pixels * 72.0 / 96.0 : 8.25);
  TFontStyles Style = Font.GetStyle();
  Result.setBold(Style.Contains(fsBold));
  Result.setItalic(Style.Contains(fsItalic));
  Result.setUnderline(Style.Contains(fsUnderline));
  Result.setStrikeOut(Style.Contains(fsStrikeOut));
  Result.setFixedPitch(Font.GetPitch() == fpFixed);
  return Result;
}

// Overwrites name, style and pitch but leaves the color alone, and the height too if Source gives
// no positive size. Callers therefore pass a font already filled with the values to keep.
void AssignQFont(TFont& Font, const QFont& Source) {
  Font.SetName(FromQString(Source.family()));
  // A QFont holds its size in pixels or in points and reports -1 for the other. Points are rounded
  // to whole pixels: 8.25 gives -11 exactly, but 10 gives 13.33, stored as -13, which reads back
  // as 9.75.
  if (Source.pixelSize() > 0)
    Font.SetHeight(-Source.pixelSize());
  else if (Source.pointSizeF() > 0)
    Font.SetHeight(-static_cast<int32_t>(std::lround(Source.pointSizeF() * 96.0 / 72.0)));
  // Starts from an empty set, so a style the source lacks is removed from the target.
  TFontStyles Style;
  if (Source.bold()) Style.Include(fsBold);
  if (Source.italic()) Style.Include(fsItalic);
  if (Source.underline()) Style.Include(fsUnderline);
  if (Source.strikeOut()) Style.Include(fsStrikeOut);
  Font.SetStyle(Style);
  Font.SetPitch(Source.fixedPitch() ? fpFixed : fpDefault);
}

// --- sheet values

void SetString(TNvSheet& Sheet, int32_t Col, int32_t Row, const QString& Value) {
  Sheet.SetString(Col, Row, FromQString(Value));
}

// The conversion runs before the sheet is called, so a QVariant that cannot be converted raises
// its error with the sheet untouched.
void SetValue(TNvSheet& Sheet, int32_t Col, int32_t Row, const QVariant& Value) {
  Sheet.SetValue(Col, Row, FromQVariant(Value));
}

void SetDateTime(TNvSheet& Sheet, int32_t Col, int32_t Row, const QDateTime& Value) {
  Sheet.SetDateTime(Col, Row, FromQDateTime(Value));
}

QString GetQString(const TNvSheet& Sheet, int32_t Col, int32_t Row) { return ToQString(Sheet.GetString(Col, Row)); }

QVariant GetQValue(const TNvSheet& Sheet, int32_t Col, int32_t Row) { return ToQVariant(Sheet.GetValue(Col, Row)); }

QDateTime GetQDateTime(const TNvSheet& Sheet, int32_t Col, int32_t Row) {
  return ToQDateTime(Sheet.GetDateTime(Col, Row));
}

// Peeks at the cell, so asking for text creates none; the overload below turns a null cell into an
// empty string.
QString GetDisplayText(const TNvSheet& Sheet, int32_t Col, int32_t Row) { return GetDisplayText(Sheet.GetPeekCell(Col, Row)); }

QString GetDisplayText(TNvCell* Cell) {
  if (!Cell || Cell->HasState(csHidden)) return QString();
  // The formatted text is kept in the cell and rebuilt only when marked stale or empty. Reading
  // can thus change the cell's stored text, and a cell whose text is really empty is reformatted
  // at each call.
  if (Cell->HasState(csReformat) || Cell->GetDisplayText().empty()) Cell->Reformat();
  return ToQString(Cell->GetDisplayText());
}

// --- holders

void SetString(TNvValue& Holder, const QString& Value) { Holder.SetString(FromQString(Value)); }

void SetValue(TNvValue& Holder, const QVariant& Value) { Holder.SetValue(FromQVariant(Value)); }

void SetDateTime(TNvValue& Holder, const QDateTime& Value) { Holder.SetDateTime(FromQDateTime(Value)); }

QString GetQString(TNvValue& Holder) { return ToQString(Holder.GetString()); }

QVariant GetQValue(TNvValue& Holder) { return ToQVariant(Holder.GetValue()); }

namespace {

// The font in effect: the holder's own or the one it inherits, without making a font object for it.
TFont& EffectiveFont(TNvPersistent& Holder) {
  // FindProperty gives null when it finds no definition, and the holder itself then supplies the
  // font. The result may belong to a style that other holders use, so callers copy it before
  // changing anything.
  TNvPersistent* Source = Holder.FindProperty(prFont);
  return *(Source ? Source : &Holder)->GetFont();
}

}  // namespace

// Works on a copy of the font in effect, because editing that font directly would change the style
// it may come from. The copy also carries over the color, which a QFont lacks.
void SetFont(TNvPersistent& Holder, const QFont& Font) {
  TFont F;
  F.Assign(EffectiveFont(Holder));
  AssignQFont(F, Font);
  Holder.SetFont(F);
}

QFont GetQFont(TNvPersistent& Holder) { return ToQFont(EffectiveFont(Holder)); }

// Copies the font in effect so that name, size and styles stay and only the color differs.
void SetFontColor(TNvPersistent& Holder, const QColor& Color) {
  TFont F;
  F.Assign(EffectiveFont(Holder));
  F.SetColor(Color.isValid() ? FromQColor(Color) : clWindowText);
  Holder.SetFont(F);
}

QColor GetQFontColor(TNvPersistent& Holder) { return ToQColor(EffectiveFont(Holder).GetColor()); }

void SetColor(TNvPersistent& Holder, const QColor& Color) {
  if (!Color.isValid())
    // Cells keep their backgrounds in the section's line lists, where the section's default is no color of
    // their own; a style marks it with clNone.
    if (auto* Cells = dynamic_cast<TNvProCell*>(&Holder); Cells && Cells->GetSection()) {
      Holder.SetColor(Cells->GetSection()->GetDefaultColor());
      return;
    }
  // Reached by every valid color, and by an invalid one if the holder is no cell or has no
  // section; it is then stored as clNone.
  Holder.SetColor(FromQColorOrNone(Color));
}

QColor GetQColor(TNvPersistent& Holder) { return ToQColorOrInvalid(Holder.GetColor()); }

void SetFormat(TNvPersistent& Holder, const QString& Format) { Holder.SetFormat(FromQString(Format)); }

// Starts from the layout in effect, so the parts not named in Alignment keep their values and are
// written to the holder with the rest. Qt::AlignRight alone, for example, changes HorzAlign and
// keeps VertAlign.
void SetAlignment(TNvPersistent& Holder, Qt::Alignment Alignment) {
  TNvPersistent* Source = Holder.FindProperty(prLayout);
  TNvLayout L = (Source ? Source : &Holder)->GetLayout();
  // The first match wins if several horizontal flags are set. Qt::AlignJustify matches none of
  // them and leaves HorzAlign as it is.
  if (Alignment & Qt::AlignLeft) L.HorzAlign = haLeft;
  else if (Alignment & Qt::AlignRight) L.HorzAlign = haRight;
  else if (Alignment & Qt::AlignHCenter) L.HorzAlign = haCenter;
  if (Alignment & Qt::AlignTop) L.VertAlign = vaTop;
  else if (Alignment & Qt::AlignBottom) L.VertAlign = vaBottom;
  else if (Alignment & Qt::AlignVCenter) L.VertAlign = vaCenter;
  Holder.SetLayout(L);
}

Qt::Alignment GetQAlignment(TNvPersistent& Holder) {
  TNvPersistent* Source = Holder.FindProperty(prLayout);
  return ToQAlignment((Source ? Source : &Holder)->GetLayout());
}

// Always gives one horizontal and one vertical flag: any horizontal value other than right or
// center reads as left, any vertical one other than bottom or center as top.
Qt::Alignment ToQAlignment(const TNvLayout& L) {
  Qt::Alignment Result = L.HorzAlign == haRight ? Qt::AlignRight : L.HorzAlign == haCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  Result |= L.VertAlign == vaBottom ? Qt::AlignBottom : L.VertAlign == vaCenter ? Qt::AlignVCenter : Qt::AlignTop;
  return Result;
}

// --- ranges

namespace {

// Prints the corners as QRect gives them, both included, so an empty rectangle shows its end
// before its start: QRect(2, 3, 0, 1) prints as [2, 3 : 1, 3].
std::string CellsText(const QRect& R) {
  return "[" + std::to_string(R.left()) + ", " + std::to_string(R.top()) + " : " + std::to_string(R.right()) +
         ", " + std::to_string(R.bottom()) + "]";
}

}  // namespace

std::unique_ptr<TNvRange> MakeRange(TNvSheet& Sheet, const QRect& Cells) {
  if (Cells.isEmpty()) InvalidOp("A range needs at least one cell, not the empty rectangle " + CellsText(Cells) + ".");
  TPoint First, Last;
  // Mapping two opposite corners is enough: if both fall in one sector, so does every cell between
  // them. First and Last receive the positions within that sector's section.
  TNvSector Sector = Sheet.MapToSector(Cells.left(), Cells.top(), First);
  if (Sheet.MapToSector(Cells.right(), Cells.bottom(), Last) != Sector)
    InvalidOp("The cells " + CellsText(Cells) + " do not lie in one sector of the sheet.");
  // QRect's right and bottom are the last cells, TRect's lie one past them: corners (1, 2) and (3,
  // 2) become TRect{1, 2, 4, 3}. The caller owns the range.
  return std::make_unique<TNvRange>(Sheet.GetSection(Sector), TRect{First.X, First.Y, Last.X + 1, Last.Y + 1});
}

// --- grid

QPoint GetQCurPos(const TNvGrid& Grid) { return ToQPoint(Grid.GetCurPos()); }

void SetCurPos(TNvGrid& Grid, const QPoint& Cell) { Grid.SetCurPos(FromQPoint(Cell)); }

QRect GetQSelection(const TNvGrid& Grid) {
  TNvSelection* Selection = Grid.GetSelection();
  TNvView* View = Grid.GetEditView();
  if (!Selection || !View || !Grid.GetSheet()) return QRect();
  TRect R = Selection->GetBounds();
  if (IsRectEmpty(R)) return QRect();
  // Only the corner is mapped from the pane's section to grid coordinates; width and height are
  // the same in both.
  TPoint TopLeft = View->MapToClient(R.TopLeft());
  return QRect(TopLeft.X, TopLeft.Y, R.Right - R.Left, R.Bottom - R.Top);
}

void SetSelection(TNvGrid& Grid, const QRect& Cells) {
  TNvSheet* Sheet = Grid.GetSheet();
  // Nothing to select is no error here, whereas MakeRange raises one for an empty rectangle.
  if (!Sheet || Cells.isEmpty()) return;
  TPoint First, Last;
  TNvSector Sector = Sheet->MapToSector(Cells.left(), Cells.top(), First);
  // Checked before the cursor moves, so a refused rectangle leaves the grid as it was.
  if (Sheet->MapToSector(Cells.right(), Cells.bottom(), Last) != Sector)
    InvalidOp("The cells " + CellsText(Cells) + " do not lie in one sector of the sheet.");
  // The move comes first because it can change the edit pane. The area is selected only if that
  // pane is now the one of Sector; otherwise the call ends with the move alone.
  Grid.SetCurPos(FromQPoint(Cells.topLeft()));
  TNvView* View = Grid.GetView(Sector);
  if (Grid.GetEditView() == View) View->SelectArea(TRect{First.X, First.Y, Last.X + 1, Last.Y + 1});
}

void SetColor(TNvGrid& Grid, const QColor& Color) { Grid.SetColor(FromQColor(Color)); }

}  // namespace nv
