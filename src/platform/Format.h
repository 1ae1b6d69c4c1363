// Number and date-time formatting and parsing, all reading one mutable settings record.
//
// The format languages are the platform's: FormatFloat's digit placeholders, sections and exponents, and
// FormatDateTime's case-insensitive specifiers. Format strings come from users and files, so every formatter
// accepts any string: nothing it is given can make it fail, loop or produce text out of proportion to the
// format (digit counts are capped, see the constants below); characters it does not understand are copied.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace nv {

// The separators are single ASCII characters. In a date-time format "/" and ":" stand for DateSeparator and
// TimeSeparator; in an edit mask they do the same.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy/mm/dd";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
  // Sunday first, as DayOfWeek counts.
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
};

// The process-wide settings that every formatter without an explicit settings argument reads. A program may
// change them at any time (on the user-interface thread).
TFormatSettings& FormatSettings();
// The settings as the platform starts with them.
const TFormatSettings& DefaultFormatSettings();

// Limits that keep the output of any format string bounded.
constexpr int MaxFormatDecimals = 18;       // digit placeholders right of the point beyond this show nothing
constexpr int MaxFormatIntegerZeros = 32;   // the leading '0's of a format pad to at most this many digits
constexpr int MaxFormatExponentDigits = 4;  // exponent digits asked for beyond this are not padded

// Numbers. NaN and the infinities format as "NAN", "INF" and "-INF" whatever the format.
//
// FormatFloat rounds half away from zero on the value's 15 significant decimal digits (2.675 with "0.00"
// shows 2.68). An empty format, or an empty section chosen for the value, gives FloatToStr's general form.
std::string FormatFloat(std::string_view Format, double Value);
std::string FormatFloat(std::string_view Format, double Value, const TFormatSettings& Settings);
// The same language applied to the exact decimal value of a currency (no 15-digit limit).
std::string FormatCurr(std::string_view Format, TCurrency Value);
std::string FormatCurr(std::string_view Format, TCurrency Value, const TFormatSettings& Settings);
// The general form: the shortest text with at most 15 significant digits, no grouping; scientific notation
// ("1.5E20", "1E-5") when the decimal exponent is below -4 or the integer part needs more than 15 digits.
std::string FloatToStr(double Value);
std::string FloatToStr(double Value, const TFormatSettings& Settings);
// The exact value with up to four decimals, never scientific: 1.5 is "1.5", -0.0001 is "-0.0001".
std::string CurrToStr(TCurrency Value);
std::string IntToStr(int64_t Value);

// Parsing. Surrounding blanks are ignored; the text is otherwise a number as written by FloatToStr: a sign,
// digits with the settings' decimal separator (no thousands separators), an optional exponent (E or e, a sign,
// digits), or "INF", "-INF", "NAN" in any case. Integers are decimal. Failures raise EConvertError naming the text.
bool TryStrToInt(std::string_view S, int32_t& Value);
bool TryStrToInt64(std::string_view S, int64_t& Value);
int32_t StrToInt(std::string_view S);
int64_t StrToInt64(std::string_view S);
int32_t StrToIntDef(std::string_view S, int32_t Default);
bool TryStrToFloat(std::string_view S, double& Value);
bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& Settings);
double StrToFloat(std::string_view S);
double StrToFloatDef(std::string_view S, double Default);
// Exact for plain decimal text ("-12.3456"), rounded half away from zero beyond four decimals.
bool TryStrToCurr(std::string_view S, TCurrency& Value);
bool TryStrToCurr(std::string_view S, TCurrency& Value, const TFormatSettings& Settings);
TCurrency StrToCurr(std::string_view S);

// Dates and times. A TDateTime counts days since 1899-12-30; the fraction is the time of day. Before that
// day the value is negative and the time is still the fraction's magnitude: -1.25 is 1899-12-29 06:00.
// Years run from 1 to 9999; values outside raise EConvertError in the decoding and formatting functions.
constexpr TDateTime MinDateTime = -693593.0;  // 0001-01-01 00:00
constexpr TDateTime MaxDateTime = 2958465.99999999;  // 9999-12-31 23:59:59.999

bool IsLeapYear(uint16_t Year);
// 0 for a month outside 1..12.
uint16_t DaysInMonth(uint16_t Year, uint16_t Month);
bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime& Value);
TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day);
bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime& Value);
TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec);
// Decoding rounds to the nearest millisecond first, so 23:59:59.9996 decodes as midnight of the next day.
void DecodeDate(TDateTime Value, uint16_t& Year, uint16_t& Month, uint16_t& Day);
void DecodeTime(TDateTime Value, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec);
void DecodeDateTime(TDateTime Value, uint16_t& Year, uint16_t& Month, uint16_t& Day, uint16_t& Hour,
                    uint16_t& Min, uint16_t& Sec, uint16_t& MSec);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime Value);
// The local date and time of the system clock; Date is its day, Time its fraction.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// NaN and the infinities format as "NAN", "INF", "-INF". An empty format means "c". The specifiers that stand
// for a settings format (c, ddddd, dddddd, t, tt) are expanded one level deep: inside a settings format they
// show nothing, so a settings format that names itself cannot recurse.
std::string FormatDateTime(std::string_view Format, TDateTime Value);
std::string FormatDateTime(std::string_view Format, TDateTime Value, const TFormatSettings& Settings);
// "c": the short date, then the long time unless the value is exactly midnight.
std::string DateTimeToStr(TDateTime Value);
std::string DateToStr(TDateTime Value);
std::string TimeToStr(TDateTime Value);

// Dates are read as two or three numbers separated by the date separator, in the order of day, month and
// year in ShortDateFormat; without a year the current year is taken; a year of one or two digits lies within
// 50 years of the current one. Times are hours and minutes, optionally seconds and milliseconds (after the
// decimal separator), separated by the time separator and optionally followed by an am/pm indicator (the
// settings' strings, or AM, PM, A, P in any case). A date and a time are separated by blanks.
bool TryStrToDate(std::string_view S, TDateTime& Value);
bool TryStrToTime(std::string_view S, TDateTime& Value);
bool TryStrToDateTime(std::string_view S, TDateTime& Value);
TDateTime StrToDate(std::string_view S);
TDateTime StrToTime(std::string_view S);
TDateTime StrToDateTime(std::string_view S);

}  // namespace nv
