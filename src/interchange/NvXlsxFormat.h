// Translation between the sheet's display formats (the FormatFloat and FormatDateTime languages) and the
// number formats of workbooks. Only what both languages say alike is translated; a format that has no
// equal on the other side is refused (the functions return false), and the caller falls back (the shown
// text on export, the general format on import).
#pragma once

#include <string>
#include <string_view>

namespace nv {

// A number cell's Format (FormatFloat language) as a workbook number format. Empty gives "General". Refused:
// more than one decimal point, literal text between digit placeholders.
bool NvNumberFormatToXlsx(std::string_view Format, std::string& Xlsx);
// A date-time cell's Format (FormatDateTime language) as a workbook number format. "/" and ":" become the
// settings' separators, "c", "ddddd", "dddddd", "t" and "tt" the settings' formats. An empty Format is the
// short date, with the long time when HasTime. Refused: minutes that a workbook would read as a month,
// milliseconds that do not follow seconds.
bool NvDateFormatToXlsx(std::string_view Format, bool HasTime, std::string& Xlsx);

// The format code of a built-in number format id; empty for an id without one.
std::string NvBuiltInXlsxFormat(int Id);
// Whether a workbook number format shows dates or times.
bool NvXlsxFormatIsDate(std::string_view Code);
// A workbook number format as a number cell's Format; "General" gives "". Refused: percent (it scales the
// value), fractions, text sections, conditions, elapsed times, scaling commas.
bool NvXlsxFormatToNumber(std::string_view Code, std::string& Format);
// A workbook date or time format as a date-time cell's Format.
bool NvXlsxFormatToDate(std::string_view Code, std::string& Format);

}  // namespace nv
