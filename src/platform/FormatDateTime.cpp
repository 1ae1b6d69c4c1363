// Sections: calendar | date-time formats | date-time parsing
// FormatDateTime: split the value into calendar parts once -> walk the format, one specifier at a time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/Format.h"
#include "platform/FormatText.h"

namespace nv {

using namespace format_text;

// Calendar --------------------------------------------------------------------------------------------------

namespace {

constexpr int64_t MSecsPerDay = 86400000;
constexpr int64_t UnixDayOffset = 25569;  // 1970-01-01 as a TDateTime
// The day numbers of 0001-01-01 and 9999-12-31, counted from 1899-12-30 as a TDateTime counts
// them, not from 1970.
constexpr int64_t MinDay = -693593;
constexpr int64_t MaxDay = 2958465;

// Days since 1970-01-01 of a proleptic Gregorian date (the civil-calendar algorithm over 400-year eras).
int64_t DaysFromCivil(int64_t Y, unsigned M, unsigned D) {
  // The year is taken to start in March, so January and February belong to the year before and a
  // leap day falls at the very end, where it shifts no other month.
  Y -= M <= 2;
  // The 399 makes the division round down for negative years, which keeps YearOfEra within 0..399.
  const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const unsigned YearOfEra = static_cast<unsigned>(Y - Era * 400);
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March, 31
  // for April, 61 for May, 306 for January.
  const unsigned DayOfYear = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + D - 1;
  const unsigned DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01 itself the year becomes
  // 1969, era 4, year of era 369, day of era 135080, and 4 * 146097 + 135080 - 719468 is 0.
  return Era * 146097 + static_cast<int64_t>(DayOfEra) - 719468;
}

// The inverse of DaysFromCivil: it takes days since 1970-01-01, so a TDateTime day must have
// UnixDayOffset subtracted first.
void CivilFromDays(int64_t Z, int& Y, int& M, int& D) {
  Z += 719468;
  const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const unsigned DayOfEra = static_cast<unsigned>(Z - Era * 146097);
  // The three corrections take out the leap days passed so far, so that dividing by 365 cannot run
  // into the next year on the last day of a 4-, 100- or 400-year span.
  const unsigned YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const unsigned DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const unsigned MP = (5 * DayOfYear + 2) / 153;
  D = static_cast<int>(DayOfYear - (153 * MP + 2) / 5 + 1);
  M = static_cast<int>(MP < 10 ? MP + 3 : MP - 9);
  // Months 1 and 2 were counted with the preceding March-based year, so the calendar year is one
  // higher for them.
  Y = static_cast<int>(static_cast<int64_t>(YearOfEra) + Era * 400 + (M <= 2));
}

// A TDateTime taken apart once by SplitDateTime, so that the decoding functions and the formatter
// work from the same rounded value. The ranges are those of a real date and time, which lets the
// formatter index the name tables with Month - 1 and DayOfWeek - 1 unchecked.
struct TDateParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
  int DayOfWeek = 0;   // 1 = Sunday
  // Set from the rounded milliseconds, so a time that rounds to 00:00:00.000 counts as midnight;
  // format "c" then leaves the time out.
  bool Midnight = false;
};

// False when the value is not finite or lies outside years 1..9999.
bool SplitDateTime(TDateTime Value, TDateParts& P) {
  // Written as a negated conjunction so that NaN, for which both comparisons are false, is refused
  // too. The margin of one day lets through the times of day on the first and last dates:
  // -693593.25 is 0001-01-01 06:00. Checking before the cast matters, as converting a huge double
  // to int64_t is undefined.
  if (!(Value > MinDay - 1.0 && Value < MaxDay + 1.0)) return false;
  double Whole = std::trunc(Value);
  int64_t Day = static_cast<int64_t>(Whole);
  // The time is the magnitude of the fraction on both sides of day zero: -1.25 gives day -1 and
  // 21600000 ms, which is 06:00.
  int64_t MSec = std::llround(std::fabs(Value - Whole) * static_cast<double>(MSecsPerDay));
  if (MSec >= MSecsPerDay) {
    MSec -= MSecsPerDay;
    Day += Value < 0 ? -1 : 1;
  }
  // Checked again on the whole day, because rounding the time up to a full day can carry the last
  // date past MaxDay.
  if (Day < MinDay || Day > MaxDay) return false;
  CivilFromDays(Day - UnixDayOffset, P.Year, P.Month, P.Day);
  P.Hour = static_cast<int>(MSec / 3600000);
  P.Minute = static_cast<int>(MSec / 60000 % 60);
  P.Second = static_cast<int>(MSec / 1000 % 60);
  P.MSec = static_cast<int>(MSec % 1000);
  // Day 0, 1899-12-30, was a Saturday and day 1 a Sunday. The extra + 7 keeps the remainder
  // positive for earlier days: day 0 gives -1, then 6, then 7 for Saturday.
  P.DayOfWeek = static_cast<int>(((Day - 1) % 7 + 7) % 7) + 1;
  P.Midnight = MSec == 0;
  return true;
}

[[noreturn]] void RaiseInvalidDateTime(TDateTime Value) {
  throw EConvertError("The value " + FloatToStr(Value) +
                      " is not a valid date and time: it lies outside 0001-01-01 to 9999-12-31.");
}

// Shared by the decoding functions. They copy to their reference parameters only after this has
// returned, so when it throws the caller's variables are unchanged.
TDateParts SplitOrRaise(TDateTime Value) {
  TDateParts P;
  if (!SplitDateTime(Value, P)) RaiseInvalidDateTime(Value);
  return P;
}

std::string DateText(int Y, int M, int D) {
  char Buf[48];
  std::snprintf(Buf, sizeof Buf, "%04d-%02d-%02d", Y, M, D);
  return Buf;
}

// A date and a time of day as one value: before 1899-12-30 the time is subtracted, as the representation has it.
TDateTime Combine(TDateTime DatePart, TDateTime TimePart) {
  // Day -1 with 0.25 must become -1.25, because -0.75 would be read back as day 0 at 18:00.
  return DatePart < 0 ? DatePart - TimePart : DatePart + TimePart;
}

}  // namespace

bool IsLeapYear(uint16_t Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

// The 0 for a bad month also keeps the table index in range; callers need no check of their own.
uint16_t DaysInMonth(uint16_t Year, uint16_t Month) {
  static constexpr uint16_t Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime& Value) {
  // Value is written only after every check has passed, so a failed call leaves it as it was. The
  // day is compared with the length of the month in that very year, so February 29 passes for 2000
  // but not for 1900.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month)) return false;
  Value = static_cast<double>(DaysFromCivil(Year, Month, Day) + UnixDayOffset);
  return true;
}

TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day) {
  TDateTime Value = 0;
  if (!TryEncodeDate(Year, Month, Day, Value))
    throw EConvertError("The date " + DateText(Year, Month, Day) +
                        " cannot be encoded: the year must be 1 to 9999 and the day must exist in the month.");
  return Value;
}

bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime& Value) {
  // Neither 24:00 nor a leap second of 60 is accepted; the largest result is 23:59:59.999, which
  // stays below one day.
  if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999) return false;
  // The sum is at most 86399999 and fits an int. 06:00 is 21600000 / 86400000 = 0.25.
  Value = static_cast<double>(Hour * 3600000 + Min * 60000 + Sec * 1000 + MSec) / static_cast<double>(MSecsPerDay);
  return true;
}

TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec) {
  TDateTime Value = 0;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, Value)) {
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%02u:%02u:%02u.%03u", Hour, Min, Sec, MSec);
    throw EConvertError(std::string("The time ") + Buf +
                        " cannot be encoded: hours run to 23, minutes and seconds to 59, milliseconds to 999.");
  }
  return Value;
}

void DecodeDate(TDateTime Value, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
  TDateParts P = SplitOrRaise(Value);
  Year = static_cast<uint16_t>(P.Year);
  Month = static_cast<uint16_t>(P.Month);
  Day = static_cast<uint16_t>(P.Day);
}

void DecodeTime(TDateTime Value, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec) {
  // The whole value is split, so a date outside years 1 to 9999 raises here as well, although only
  // the time is returned.
  TDateParts P = SplitOrRaise(Value);
  Hour = static_cast<uint16_t>(P.Hour);
  Min = static_cast<uint16_t>(P.Minute);
  Sec = static_cast<uint16_t>(P.Second);
  MSec = static_cast<uint16_t>(P.MSec);
}

void DecodeDateTime(TDateTime Value, uint16_t& Year, uint16_t& Month, uint16_t& Day, uint16_t& Hour, uint16_t& Min,
                    uint16_t& Sec, uint16_t& MSec) {
  TDateParts P = SplitOrRaise(Value);
  Year = static_cast<uint16_t>(P.Year);
  Month = static_cast<uint16_t>(P.Month);
  Day = static_cast<uint16_t>(P.Day);
  Hour = static_cast<uint16_t>(P.Hour);
  Min = static_cast<uint16_t>(P.Minute);
  Sec = static_cast<uint16_t>(P.Second);
  MSec = static_cast<uint16_t>(P.MSec);
}

int DayOfWeek(TDateTime Value) { return SplitOrRaise(Value).DayOfWeek; }

TDateTime Now() {
  using namespace std::chrono;
  const auto Clock = system_clock::now();
  const std::time_t Seconds = system_clock::to_time_t(Clock);
  // time_t holds whole seconds, so the milliseconds are taken from the clock reading itself; both
  // come from the one call above and belong to the same moment.
  const int MSec = static_cast<int>(duration_cast<milliseconds>(Clock.time_since_epoch()).count() % 1000);
  std::tm Local{};
  localtime_r(&Seconds, &Local);
  TDateTime Day = 0;
  TDateTime TimeOfDay = 0;
  TryEncodeDate(static_cast<uint16_t>(Local.tm_year + 1900), static_cast<uint16_t>(Local.tm_mon + 1),
                static_cast<uint16_t>(Local.tm_mday), Day);
  TryEncodeTime(static_cast<uint16_t>(Local.tm_hour), static_cast<uint16_t>(Local.tm_min),
                static_cast<uint16_t>(std::min(Local.tm_sec, 59)), static_cast<uint16_t>(MSec < 0 ? 0 : MSec),
                TimeOfDay);
  return Combine(Day, TimeOfDay);
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  // The clock is read once: subtracting the day of a second reading could go wrong around
  // midnight.
  TDateTime N = Now();
  return N - std::trunc(N);
}

// Date-time formats -----------------------------------------------------------------------------------------

namespace {

// Whether the format holds an am/pm specifier, which turns hours to the 12-hour clock.
bool HasAmPm(std::string_view F) {
  for (size_t i = 0; i < F.size(); ++i) {
    char C = F[i];
    if (C == '\'' || C == '"') {
      size_t Close = F.find(C, i + 1);
      // An open quote makes the rest of the format literal text, so no specifier can follow it.
      if (Close == std::string_view::npos) return false;
      i = Close;
    } else if (C == 'a' || C == 'A') {
      std::string_view Rest = F.substr(i);
      if (StartsWithNoCase(Rest, "am/pm") || StartsWithNoCase(Rest, "a/p") || StartsWithNoCase(Rest, "ampm"))
        return true;
    }
  }
  return false;
}

// The length of the run of one letter from i on, ignoring case, so "YyYy" counts as 4. i must lie
// inside F, since F[i] is read unchecked.
size_t RunLength(std::string_view F, size_t i) {
  char L = Lower(F[i]);
  size_t j = i + 1;
  while (j < F.size() && Lower(F[j]) == L) ++j;
  return j - i;
}

// Writes one format string. Every turn of the loop moves i forward, so it ends for any format.
// Runs longer than the longest specifier are cut there and the remainder is read as a new one:
// "yyyyyy" is the four-digit year followed by the two-digit year.
void PutDateTime(TTextBuilder& Out, std::string_view F, const TDateParts& P, const TFormatSettings& FS,
                 bool Nested) {
  // Decided from this format string alone. A settings format reached through Expand is examined
  // for itself, so an am/pm in the outer format does not change the hours inside it.
  const bool TwelveHour = HasAmPm(F);
  // Set by h and cleared by the other specifiers, but not by separators, quoted text or other
  // literals. In "yyyy-mm-dd hh:mm" the first mm is therefore the month and the second the
  // minutes. Once an m has used it, a further m is the month again; n is always the minutes.
  bool AfterHour = false;  // an m or mm now means minutes
  // The nested call passes Nested as true and there Expand does nothing, which limits the
  // recursion to one level.
  auto Expand = [&](const std::string& Sub) {
    if (!Nested) PutDateTime(Out, Sub, P, FS, true);
  };
  size_t i = 0;
  while (i < F.size()) {
    const char C = F[i];
    switch (Lower(C)) {
      case '\'':
      case '"': {
        const char* Q = F.data() + i + 1;
        const char* End = F.data() + F.size();
        PutQuoted(Out, Q, End, C);
        // PutQuoted works with pointers, so the index is rebuilt from where Q stands afterwards.
        i = static_cast<size_t>(Q - F.data());
        break;
      }
      case 'c':
        ++i;
        Expand(FS.ShortDateFormat);
        if (!P.Midnight) {
          // Inside a settings format both parts expand to nothing, so the blank between them is
          // left out too.
          if (!Nested) Out.Put(' ');
          Expand(FS.LongTimeFormat);
        }
        AfterHour = false;
        break;
      case 'd': {
        size_t N = std::min<size_t>(RunLength(F, i), 6);
        i += N;
        switch (N) {
          case 1: Out.PutNumber(static_cast<uint32_t>(P.Day), 1); break;
          case 2: Out.PutNumber(static_cast<uint32_t>(P.Day), 2); break;
          case 3: Out.Put(FS.ShortDayNames[static_cast<size_t>(P.DayOfWeek - 1)]); break;
          case 4: Out.Put(FS.LongDayNames[static_cast<size_t>(P.DayOfWeek - 1)]); break;
          case 5: Expand(FS.ShortDateFormat); break;
          default: Expand(FS.LongDateFormat); break;
        }
        AfterHour = false;
        break;
      }
      case 'm': {
        size_t N = std::min<size_t>(RunLength(F, i), 4);
        i += N;
        if (N <= 2 && AfterHour)
          Out.PutNumber(static_cast<uint32_t>(P.Minute), static_cast<int>(N));
        else if (N <= 2)
          Out.PutNumber(static_cast<uint32_t>(P.Month), static_cast<int>(N));
        else if (N == 3)
          Out.Put(FS.ShortMonthNames[static_cast<size_t>(P.Month - 1)]);
        else
          Out.Put(FS.LongMonthNames[static_cast<size_t>(P.Month - 1)]);
        AfterHour = false;
        break;
      }
      case 'y': {
        size_t N = std::min<size_t>(RunLength(F, i), 4);
        i += N;
        // One or two letters give the year within its century, padded to two digits, so 2005 is
        // "05"; three or four letters give all four digits.
        if (N <= 2)
          Out.PutNumber(static_cast<uint32_t>(P.Year % 100), 2);
        else
          Out.PutNumber(static_cast<uint32_t>(P.Year), 4);
        AfterHour = false;
        break;
      }
      case 'h': {
        size_t N = std::min<size_t>(RunLength(F, i), 2);
        i += N;
        int Hour = P.Hour;
        if (TwelveHour) {
          // Hour 0 becomes 12 and hour 13 becomes 1; noon gives 0 here and is turned back into 12.
          Hour %= 12;
          if (Hour == 0) Hour = 12;
        }
        Out.PutNumber(static_cast<uint32_t>(Hour), static_cast<int>(N));
        AfterHour = true;
        break;
      }
      case 'n':
      case 's': {
        size_t N = std::min<size_t>(RunLength(F, i), 2);
        i += N;
        Out.PutNumber(static_cast<uint32_t>(Lower(C) == 'n' ? P.Minute : P.Second), static_cast<int>(N));
        AfterHour = false;
        break;
      }
      case 'z': {
        size_t N = RunLength(F, i) >= 3 ? 3 : 1;
        i += N;
        Out.PutNumber(static_cast<uint32_t>(P.MSec), N == 3 ? 3 : 1);
        AfterHour = false;
        break;
      }
      case 't': {
        size_t N = std::min<size_t>(RunLength(F, i), 2);
        i += N;
        Expand(N == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat);
        AfterHour = false;
        break;
      }
      case 'a': {
        std::string_view Rest = F.substr(i);
        const bool PM = P.Hour >= 12;
        if (StartsWithNoCase(Rest, "am/pm")) {
          // The marker is copied from the format itself and so keeps its casing: "AM/pm" shows
          // "AM" at 09:00 and "pm" at 15:00. Only "ampm" uses the strings of the settings.
          Out.Put(PM ? Rest.substr(3, 2) : Rest.substr(0, 2));
          i += 5;
        } else if (StartsWithNoCase(Rest, "a/p")) {
          Out.Put(PM ? Rest[2] : Rest[0]);
          i += 3;
        } else if (StartsWithNoCase(Rest, "ampm")) {
          Out.Put(PM ? FS.TimePMString : FS.TimeAMString);
          i += 4;
        } else {
          // Any other word with an a is literal text. Leaving the switch here skips the reset
          // below, so AfterHour survives as it does for other literals.
          Out.Put(C);
          ++i;
          break;
        }
        AfterHour = false;
        break;
      }
      case '/':
        Out.Put(FS.DateSeparator);
        ++i;
        break;
      case ':':
        Out.Put(FS.TimeSeparator);
        ++i;
        break;
      default:
        Out.Put(C);
        ++i;
        break;
    }
  }
}

}  // namespace

std::string FormatDateTime(std::string_view Format, TDateTime Value, const TFormatSettings& Settings) {
  TTextBuilder Out;
  // Must come before the split, which refuses NaN and the infinities and would turn them into an
  // exception.
  if (PutNonFinite(Out, Value)) return Out.Take();
  TDateParts P;
  if (!SplitDateTime(Value, P)) RaiseInvalidDateTime(Value);
  PutDateTime(Out, Format.empty() ? std::string_view("c") : Format, P, Settings, false);
  return Out.Take();
}

std::string FormatDateTime(std::string_view Format, TDateTime Value) {
  return FormatDateTime(Format, Value, FormatSettings());
}

std::string DateTimeToStr(TDateTime Value) { return FormatDateTime("c", Value); }
std::string DateToStr(TDateTime Value) { return FormatDateTime("ddddd", Value); }
// Names the long time directly, so midnight is written out here, whereas "c" omits it.
std::string TimeToStr(TDateTime Value) { return FormatDateTime("tt", Value); }

// Date-time parsing -----------------------------------------------------------------------------------------

namespace {

// A cursor over the text being parsed. It holds only a view, so the text must outlive it. A scan
// that fails may leave the position anywhere; whoever wants to try something else saves Pos first
// and restores it with SetPos.
class TDateScanner {
  std::string_view FText;
  size_t FPos = 0;

 public:
  explicit TDateScanner(std::string_view Text) : FText(Text) {}
  bool AtEnd() const { return FPos >= FText.size(); }
  size_t Pos() const { return FPos; }
  void SetPos(size_t Pos) { FPos = Pos; }
  char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
  std::string_view Rest() const { return FText.substr(FPos); }
  bool SkipBlanks() {
    size_t Start = FPos;
    while (!AtEnd() && IsBlank(FText[FPos])) ++FPos;
    return FPos > Start;
  }
  bool Take(char C) {
    // Peek gives '\0' at the end, so without the AtEnd test a '\0' passed as C would match there
    // and move past the text.
    if (Peek() != C || AtEnd()) return false;
    ++FPos;
    return true;
  }
  // Up to 9 digits; Digits gets how many were read (0: nothing there).
  bool Number(int& Value, int& Digits) {
    Value = 0;
    Digits = 0;
    while (!AtEnd() && FText[FPos] >= '0' && FText[FPos] <= '9') {
      // Nine digits are at most 999999999, which fits an int; a tenth makes the whole number fail
      // instead of overflowing.
      if (Digits == 9) return false;
      Value = Value * 10 + (FText[FPos] - '0');
      ++Digits;
      ++FPos;
    }
    return Digits > 0;
  }
  // Unchecked: the caller must already have seen N characters in Rest, as a position beyond the
  // end would make the next Rest throw.
  void Skip(size_t N) { FPos += N; }
};

int CurrentYear() {
  uint16_t Y = 0, M = 0, D = 0;
  DecodeDate(Now(), Y, M, D);
  return Y;
}

// The order of the day, month and year fields in the short date format: "yyyy/mm/dd" gives "ymd".
void DateOrder(const std::string& ShortDate, char (&Order)[3]) {
  int Count = 0;
  for (size_t i = 0; i < ShortDate.size() && Count < 3; ++i) {
    char C = Lower(ShortDate[i]);
    if (C == '\'' || C == '"') {
      size_t Close = ShortDate.find(ShortDate[i], i + 1);
      if (Close == std::string::npos) break;
      i = Close;
      continue;
    }
    if (C != 'y' && C != 'm' && C != 'd') continue;
    bool Seen = false;
    // Only the first appearance of a letter counts, so the four y of "yyyy" fill one place. Quoted
    // text was skipped above and contributes no letters: "dd.mm.yyyy" gives "dmy".
    for (int k = 0; k < Count; ++k) Seen = Seen || Order[k] == C;
    if (!Seen) Order[Count++] = C;
  }
  // A format that lacks one of the three fields gives no usable order, so year, month, day is used
  // and whatever was collected is overwritten.
  if (Count < 3) {
    Order[0] = 'y';
    Order[1] = 'm';
    Order[2] = 'd';
  }
}

bool ScanDate(TDateScanner& S, const TFormatSettings& FS, TDateTime& Value) {
  int Numbers[3] = {};
  int Digits[3] = {};
  int Count = 0;
  if (!S.Number(Numbers[0], Digits[0])) return false;
  Count = 1;
  while (Count < 3 && S.Peek() == FS.DateSeparator) {
    size_t Back = S.Pos();
    S.Skip(1);
    if (!S.Number(Numbers[Count], Digits[Count])) {
      // A separator without a number after it is handed back, so "12-5-" scans as two numbers and
      // the caller then rejects the leftover "-".
      S.SetPos(Back);
      break;
    }
    ++Count;
  }
  // A single number is no date. This is also what lets TryStrToDateTime go on to read "9 pm" or,
  // with the default separators, "12:30" as a time.
  if (Count < 2) return false;
  char Order[3];
  DateOrder(FS.ShortDateFormat, Order);
  int Year = -1, Month = 0, Day = 0, YearDigits = 4;
  int Next = 0;
  for (char Field : Order) {
    // Next stays where it is, so the two numbers go to the remaining fields in their order: "3-5"
    // is March 5 under "ymd" and 3 May under "dmy".
    if (Field == 'y' && Count == 2) continue;  // two numbers: month and day of the current year
    int N = Numbers[Next];
    int D = Digits[Next];
    ++Next;
    if (Field == 'y') {
      Year = N;
      YearDigits = D;
    } else if (Field == 'm') {
      Month = N;
    } else {
      Day = N;
    }
  }
  if (Year < 0) {
    Year = CurrentYear();
  } else if (YearDigits <= 2) {
    int Current = CurrentYear();
    // The result lies from 49 years before to 50 years after the current year. If that is 2030,
    // "80" becomes 2080 and stays, while "85" becomes 2085, is beyond the window and turns into
    // 1985.
    Year += Current / 100 * 100;
    if (Year > Current + 50) Year -= 100;
    if (Year <= Current - 50) Year += 100;
  }
  // The ranges are checked while the numbers are still ints, because the casts below would wrap a
  // month of 65537 to 1. TryEncodeDate then checks the day against the actual month.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > 31) return false;
  return TryEncodeDate(static_cast<uint16_t>(Year), static_cast<uint16_t>(Month), static_cast<uint16_t>(Day), Value);
}

bool ScanTime(TDateScanner& S, const TFormatSettings& FS, TDateTime& Value) {
  int Hour = 0, Min = 0, Sec = 0, MSec = 0, Digits = 0;
  if (!S.Number(Hour, Digits)) return false;
  bool HasMinutes = false;
  if (S.Take(FS.TimeSeparator)) {
    if (!S.Number(Min, Digits)) return false;
    HasMinutes = true;
    if (S.Take(FS.TimeSeparator)) {
      if (!S.Number(Sec, Digits)) return false;
      if (S.Take(FS.DecimalSeparator)) {
        int Fraction = 0;
        if (!S.Number(Fraction, Digits)) return false;
        // The digits are brought to exactly three, so the number is in milliseconds: ".5" becomes
        // 500, and ".1239" becomes 123, cut off and not rounded.
        while (Digits > 3) {
          Fraction /= 10;
          --Digits;
        }
        while (Digits < 3) {
          Fraction *= 10;
          ++Digits;
        }
        MSec = Fraction;
      }
    }
  }
  // Blanks are skipped only to look for a marker; if there is none the position returns here and
  // the blanks are left to the caller.
  size_t BeforeMarker = S.Pos();
  S.SkipBlanks();
  int Half = 0;  // 1 am, 2 pm
  std::string_view Rest = S.Rest();
  auto Marker = [&](std::string_view Text, int Which) {
    // The first match wins, so the order of the calls below matters: with "A" before "AM", the
    // text "am" would leave an "m" behind and be rejected. An empty settings string is passed
    // over, as it would match any text.
    if (Half != 0 || Text.empty() || !StartsWithNoCase(Rest, Text)) return;
    Half = Which;
    S.Skip(Text.size());
  };
  Marker(FS.TimeAMString, 1);
  Marker(FS.TimePMString, 2);
  Marker("AM", 1);
  Marker("PM", 2);
  Marker("A", 1);
  Marker("P", 2);
  if (Half == 0) S.SetPos(BeforeMarker);
  // An hour alone needs a marker: "9 pm" is a time, "9" is not.
  if (!HasMinutes && Half == 0) return false;
  if (Half != 0) {
    // 12 counts as 0 before the afternoon's 12 hours are added: 12 am is 0, 12 pm is 12 and 3 pm
    // is 15. Hours above 12 contradict a marker and fail.
    if (Hour > 12) return false;
    if (Hour == 12) Hour = 0;
    if (Half == 2) Hour += 12;
  }
  // Tested before the casts, which could wrap a large number into the valid range.
  if (Hour > 23 || Min > 59 || Sec > 59) return false;
  return TryEncodeTime(static_cast<uint16_t>(Hour), static_cast<uint16_t>(Min), static_cast<uint16_t>(Sec),
                       static_cast<uint16_t>(MSec), Value);
}

bool FinishedAfterBlanks(TDateScanner& S) {
  S.SkipBlanks();
  return S.AtEnd();
}

}  // namespace

bool TryStrToDate(std::string_view Text, TDateTime& Value) {
  TDateScanner S(Text);
  S.SkipBlanks();
  TDateTime D = 0;
  // Parsed into a local first, so Value keeps its old content when the date is bad or other text
  // follows it.
  if (!ScanDate(S, FormatSettings(), D) || !FinishedAfterBlanks(S)) return false;
  Value = D;
  return true;
}

bool TryStrToTime(std::string_view Text, TDateTime& Value) {
  TDateScanner S(Text);
  S.SkipBlanks();
  TDateTime T = 0;
  if (!ScanTime(S, FormatSettings(), T) || !FinishedAfterBlanks(S)) return false;
  Value = T;
  return true;
}

// Tries a date first, then falls back to a time alone. The fallback applies only if no date could
// be read; once one has been, anything wrong after it fails the whole text.
bool TryStrToDateTime(std::string_view Text, TDateTime& Value) {
  const TFormatSettings& FS = FormatSettings();
  TDateScanner S(Text);
  S.SkipBlanks();
  size_t Start = S.Pos();
  TDateTime D = 0;
  TDateTime T = 0;
  if (ScanDate(S, FS, D)) {
    // The date ends the text or is followed by blanks and a time.
    if (!S.SkipBlanks()) {
      // Text directly after the date, with no blank between, is an error.
      if (!S.AtEnd()) return false;
      Value = D;
      return true;
    }
    if (S.AtEnd()) {
      Value = D;
      return true;
    }
    if (!ScanTime(S, FS, T) || !FinishedAfterBlanks(S)) return false;
    Value = Combine(D, T);
    return true;
  }
  // The failed date scan may have consumed digits, so the time is read from the first nonblank
  // character again.
  S.SetPos(Start);
  if (!ScanTime(S, FS, T) || !FinishedAfterBlanks(S)) return false;
  // A time alone is a fraction below 1 and so falls on day zero, 1899-12-30.
  Value = T;
  return true;
}

// TryStrToDate has no overload, so it can be passed by name, without a forwarding function such as
// TryFloat; the same goes for the two below.
TDateTime StrToDate(std::string_view S) { return ParseOrRaise<TDateTime>(S, TryStrToDate, "date"); }

TDateTime StrToTime(std::string_view S) { return ParseOrRaise<TDateTime>(S, TryStrToTime, "time"); }

TDateTime StrToDateTime(std::string_view S) { return ParseOrRaise<TDateTime>(S, TryStrToDateTime, "date and time"); }

}  // namespace nv
