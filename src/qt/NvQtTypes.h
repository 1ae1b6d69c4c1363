// Qt types at the library's boundary: conversions between the platform's types and Qt's, and Qt-typed
// overloads of the everyday calls on sheets, their cells and ranges, styles and the grid.
//
// The model speaks std::string (UTF-8), TVariant, TDateTime (days since 1899-12-30), TColor (0x00BBGGRR),
// TFont and TRect (right and bottom excluded), and never includes a Qt header. These functions add the Qt
// forms beside the model's own calls without replacing any: a program may mix both. A Qt-typed setter is
// named like the model's (SetString, SetValue, SetFont ...) and takes the object first; a getter that only
// differs by its result carries a Q in its name (GetQString, GetQValue, GetQFont ...).
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>

#include "model/NvTypes.h"
#include "platform/NvExport.h"
#include "platform/Types.h"
#include "platform/Variant.h"

namespace nv {

class TFont;
class TNvCell;
class TNvGrid;
class TNvPersistent;
class TNvRange;
class TNvSheet;
class TNvValue;

// Text: UTF-8 on the model's side.
inline QString ToQString(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }
inline std::string FromQString(const QString& Text) { return Text.toStdString(); }

// Dates and times as local (naive) times, to the millisecond. A QDateTime outside years 1..9999 or an
// invalid one raises EConvertError; an invalid TDateTime too.
NV_EXPORT QDateTime ToQDateTime(TDateTime Value);
NV_EXPORT TDateTime FromQDateTime(const QDateTime& Value);
NV_EXPORT TDateTime FromQDate(const QDate& Value);

// Variants. Empty is an invalid QVariant and back; Null a null QVariant of std::nullptr_t; currency becomes
// a double; a date a QDateTime. From Qt: integers that fit 32 bits stay integers, larger ones become doubles;
// QDate and QTime become dates; other types that convert to QString become strings, the rest raise
// EVariantError naming the type.
NV_EXPORT QVariant ToQVariant(const TVariant& Value);
NV_EXPORT TVariant FromQVariant(const QVariant& Value);

// Cell rectangles. A TRect excludes its right and bottom; a QRect has a width and a height, so both name the
// same cells: TRect{1, 2, 4, 3} is QRect(1, 2, 3, 1).
inline QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }
inline TRect FromQRect(const QRect& R) { return TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()}; }
inline QPoint ToQPoint(TPoint P) { return QPoint(P.X, P.Y); }
inline TPoint FromQPoint(const QPoint& P) { return TPoint{P.x(), P.y()}; }

// Colors: QColor from the platform's (system colors resolved) and back; an invalid QColor is clNone (no
// color of its own).
NV_EXPORT QColor ToQColorOrInvalid(TColor Color);
NV_EXPORT TColor FromQColorOrNone(const QColor& Color);

// Fonts by point size, as a Qt program describes them: family, size, bold, italic, underline, strike-out and
// fixed pitch. The size travels as the character height at 96 dpi (a QFont given in pixels keeps them; one
// in points gets the nearest whole pixel height), so ToQFont(-11 pixels) is 8.25 points and back. The color
// is not part of a QFont (SetFontColor).
NV_EXPORT QFont ToQFont(const TFont& Font);
NV_EXPORT void AssignQFont(TFont& Font, const QFont& Source);

// Sheet values at sheet coordinates (title lines negative). Writing creates the cell, reading never does.
NV_EXPORT void SetString(TNvSheet& Sheet, int32_t Col, int32_t Row, const QString& Value);
NV_EXPORT void SetValue(TNvSheet& Sheet, int32_t Col, int32_t Row, const QVariant& Value);
NV_EXPORT void SetDateTime(TNvSheet& Sheet, int32_t Col, int32_t Row, const QDateTime& Value);
NV_EXPORT QString GetQString(const TNvSheet& Sheet, int32_t Col, int32_t Row);
NV_EXPORT QVariant GetQValue(const TNvSheet& Sheet, int32_t Col, int32_t Row);
NV_EXPORT QDateTime GetQDateTime(const TNvSheet& Sheet, int32_t Col, int32_t Row);
// The text the cell shows, formatted by its display format; empty without a cell and for a hidden cell.
NV_EXPORT QString GetDisplayText(const TNvSheet& Sheet, int32_t Col, int32_t Row);
NV_EXPORT QString GetDisplayText(TNvCell* Cell);

// The same on a value holder: a cell, or a range (which writes every cell of its rectangle).
NV_EXPORT void SetString(TNvValue& Holder, const QString& Value);
NV_EXPORT void SetValue(TNvValue& Holder, const QVariant& Value);
NV_EXPORT void SetDateTime(TNvValue& Holder, const QDateTime& Value);
NV_EXPORT QString GetQString(TNvValue& Holder);
NV_EXPORT QVariant GetQValue(TNvValue& Holder);

// Formatting of any property holder: a cell, a range, a style. Getters give the value in effect (inherited
// from the style or the base style where the holder defines none).
NV_EXPORT void SetFont(TNvPersistent& Holder, const QFont& Font);
NV_EXPORT QFont GetQFont(TNvPersistent& Holder);
// The font's color; an invalid QColor gives the default text color (clWindowText).
NV_EXPORT void SetFontColor(TNvPersistent& Holder, const QColor& Color);
NV_EXPORT QColor GetQFontColor(TNvPersistent& Holder);
// The background; an invalid QColor gives the holder no color of its own (cells and ranges: the section's
// default background).
NV_EXPORT void SetColor(TNvPersistent& Holder, const QColor& Color);
NV_EXPORT QColor GetQColor(TNvPersistent& Holder);
NV_EXPORT void SetFormat(TNvPersistent& Holder, const QString& Format);
// Horizontal and vertical parts: left, right, horizontal centre; top, bottom, vertical centre. Justified
// text and parts left out keep what the holder has.
NV_EXPORT void SetAlignment(TNvPersistent& Holder, Qt::Alignment Alignment);
NV_EXPORT Qt::Alignment GetQAlignment(TNvPersistent& Holder);
NV_EXPORT Qt::Alignment ToQAlignment(const TNvLayout& Layout);

// A range over Cells, given in sheet coordinates: the cells must lie in one sector (all title columns or all
// sheet columns, and the same for rows), else ENvGridError.
NV_EXPORT std::unique_ptr<TNvRange> MakeRange(TNvSheet& Sheet, const QRect& Cells);

// The grid's current cell and selection in grid coordinates (title lines negative); the selection is the
// edit pane's, empty while no sheet is bound.
NV_EXPORT QPoint GetQCurPos(const TNvGrid& Grid);
NV_EXPORT void SetCurPos(TNvGrid& Grid, const QPoint& Cell);
NV_EXPORT QRect GetQSelection(const TNvGrid& Grid);
// Selects Cells (grid coordinates, within one sector; that sector's pane becomes the edit pane).
NV_EXPORT void SetSelection(TNvGrid& Grid, const QRect& Cells);
// The panes' background while no sheet is bound.
NV_EXPORT void SetColor(TNvGrid& Grid, const QColor& Color);

}  // namespace nv
