// Sections: settings | output buffer | decimal digits | number formats | number parsing | calendar |
//           date-time formats | date-time parsing
// FormatFloat: split sections -> analyse the section for the sign -> round the 15 significant digits to its
// decimals -> (rounded to zero: the zero section) -> emit the section, placing digits into its placeholders.
// FormatDateTime: split the value into calendar parts once -> walk the format, one specifier at a time.
#include "platform/Format.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/Exceptions.h"

namespace nv {

const TFormatSettings& DefaultFormatSettings() {
  static const TFormatSettings Defaults;
  return Defaults;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings Settings;
  return Settings;
}

namespace {

// Text under construction: the usual result fits the inline buffer, so a call allocates at most once, for the
// returned string (and not at all when it is short enough for the string's own buffer).
class TTextBuilder {
  char FInline[256];
  size_t FLength = 0;
  std::string FHeap;  // takes over once the inline buffer is full
  bool FOnHeap = false;

  void Spill() {
    FHeap.reserve(sizeof FInline * 2);
    FHeap.assign(FInline, FLength);
    FOnHeap = true;
  }

 public:
  void Put(char C) {
    if (FOnHeap) {
      FHeap.push_back(C);
      return;
    }
    if (FLength == sizeof FInline) {
      Spill();
      FHeap.push_back(C);
      return;
    }
    FInline[FLength++] = C;
  }
  void Put(const char* P, size_t N) {
    if (!FOnHeap && FLength + N > sizeof FInline) Spill();
    if (FOnHeap) {
      FHeap.append(P, N);
      return;
    }
    std::memcpy(FInline + FLength, P, N);
    FLength += N;
  }
  void Put(std::string_view S) { Put(S.data(), S.size()); }
  // Writes Value in decimal with at least MinDigits digits (Value >= 0).
  void PutNumber(uint32_t Value, int MinDigits) {
    char Buf[16];
    int N = 0;
    do {
      Buf[N++] = static_cast<char>('0' + Value % 10);
      Value /= 10;
    } while (Value != 0);
    while (N < MinDigits && N < static_cast<int>(sizeof Buf)) Buf[N++] = '0';
    char Out[16];
    for (int i = 0; i < N; ++i) Out[i] = Buf[N - 1 - i];
    Put(Out, static_cast<size_t>(N));
  }
  std::string Take() { return FOnHeap ? std::move(FHeap) : std::string(FInline, FLength); }
};

// A decimal number: value = 0.D1 D2 ... DCount x 10^Point. Digits hold no leading and no trailing zeros; Count
// 0 is zero (then Point is 0).
struct TDecimal {
  char Digits[40];
  int Count = 0;
  int Point = 0;
  bool Negative = false;

  char Digit(int Index) const { return Index < Count ? Digits[Index] : '0'; }
  bool IsZero() const { return Count == 0; }
  void StripTrailingZeros() {
    while (Count > 0 && Digits[Count - 1] == '0') --Count;
    if (Count == 0) Point = 0;
  }
  // Keeps the first Keep digits, rounding half away from zero on the next one.
  void Round(int Keep) {
    if (Keep >= Count) return;
    if (Keep < 0) {
      Count = 0;
      Point = 0;
      return;
    }
    bool Up = Digits[Keep] >= '5';
    Count = Keep;
    if (Up) {
      int i = Keep - 1;
      while (i >= 0 && Digits[i] == '9') --i;
      if (i < 0) {
        Digits[0] = '1';
        Count = 1;
        ++Point;
      } else {
        ++Digits[i];
        Count = i + 1;
      }
    }
    StripTrailingZeros();
  }
};

// The digits of a finite double, rounded to 15 significant digits. When the shortest text that reads back as
// the same double has at most 15 digits it is that rounding (15-digit decimals are further apart than
// doubles), so the slower fixed-precision conversion runs only for values that need 16 or 17 digits.
void DoubleToDecimal(double Value, TDecimal& D) {
  D.Negative = std::signbit(Value);
  D.Count = 0;
  D.Point = 0;
  double Magnitude = std::fabs(Value);
  if (Magnitude == 0) return;
  char Buf[64];
  char* End = std::to_chars(Buf, Buf + sizeof Buf, Magnitude, std::chars_format::scientific).ptr;
  int Significant = 0;
  for (const char* P = Buf; P < End && *P != 'e'; ++P)
    if (*P != '.') ++Significant;
  // Below the normal range doubles carry fewer than 15 digits, so there the shortest text is no rounding.
  if (Significant > 15 || Magnitude < std::numeric_limits<double>::min())
    End = std::to_chars(Buf, Buf + sizeof Buf, Magnitude, std::chars_format::scientific, 14).ptr;
  const char* P = Buf;
  for (; P < End && *P != 'e'; ++P)
    if (*P != '.') D.Digits[D.Count++] = *P;
  int Exponent = 0;
  if (P < End) std::from_chars(P + 1 + (P[1] == '+'), End, Exponent);
  D.Point = Exponent + 1;
  D.StripTrailingZeros();
}

void CurrencyToDecimal(TCurrency Value, TDecimal& D) {
  int64_t Raw = Value.Raw();
  D.Negative = Raw < 0;
  uint64_t Magnitude = Raw < 0 ? 0 - static_cast<uint64_t>(Raw) : static_cast<uint64_t>(Raw);
  D.Count = 0;
  D.Point = 0;
  if (Magnitude == 0) return;
  char* End = std::to_chars(D.Digits, D.Digits + sizeof D.Digits, Magnitude).ptr;
  D.Count = static_cast<int>(End - D.Digits);
  D.Point = D.Count - 4;
  D.StripTrailingZeros();
}

// The general form of a decimal (FloatToStr, CurrToStr).
void PutGeneral(TTextBuilder& Out, const TDecimal& D, const TFormatSettings& FS) {
  if (D.IsZero()) {
    Out.Put('0');
    return;
  }
  if (D.Negative) Out.Put('-');
  int Exponent = D.Point - 1;
  if (Exponent < -4 || Exponent >= 15) {
    Out.Put(D.Digits[0]);
    if (D.Count > 1) {
      Out.Put(FS.DecimalSeparator);
      Out.Put(D.Digits + 1, static_cast<size_t>(D.Count - 1));
    }
    Out.Put('E');
    if (Exponent < 0) Out.Put('-');
    Out.PutNumber(static_cast<uint32_t>(std::abs(Exponent)), 1);
    return;
  }
  if (D.Point <= 0) {
    Out.Put('0');
    Out.Put(FS.DecimalSeparator);
    for (int i = D.Point; i < 0; ++i) Out.Put('0');
    Out.Put(D.Digits, static_cast<size_t>(D.Count));
    return;
  }
  for (int i = 0; i < D.Point; ++i) Out.Put(D.Digit(i));
  if (D.Count > D.Point) {
    Out.Put(FS.DecimalSeparator);
    Out.Put(D.Digits + D.Point, static_cast<size_t>(D.Count - D.Point));
  }
}

bool PutNonFinite(TTextBuilder& Out, double Value) {
  if (std::isnan(Value)) {
    Out.Put("NAN");
    return true;
  }
  if (std::isinf(Value)) {
    Out.Put(Value < 0 ? "-INF" : "INF");
    return true;
  }
  return false;
}

// Past an opening quote at P[-1]: the position after the closing quote, or End when it is missing.
const char* SkipQuoted(const char* P, const char* End, char Quote) {
  while (P < End && *P != Quote) ++P;
  return P < End ? P + 1 : End;
}

// Copies a quoted literal whose opening quote is at P[-1] and moves P past its closing quote.
void PutQuoted(TTextBuilder& Out, const char*& P, const char* End, char Quote) {
  const char* Start = P;
  while (P < End && *P != Quote) ++P;
  Out.Put(Start, static_cast<size_t>(P - Start));
  if (P < End) ++P;
}

// What one section of a number format asks for.
struct TNumSection {
  std::string_view Text;
  int IntCount = 0;   // digit placeholders left of the point
  int IntMin = 0;     // integer digits always shown: from the leftmost '0' to the point (capped)
  int FracCount = 0;  // decimals the value is rounded to (placeholders right of the point, capped)
  int FracMin = 0;    // decimals always shown: up to the last '0'
  bool Grouping = false;
  bool Scientific = false;
  int ExpMin = 0;

  bool ShowsNumber() const { return IntCount > 0 || FracCount > 0 || Scientific; }
  // In scientific notation the mantissa has as many integer digits as the format has '0's there, at least one.
  int MantissaDigits() const { return IntMin > 1 ? IntMin : 1; }
};

void AnalyzeSection(TNumSection& S) {
  const char* P = S.Text.data();
  const char* End = P + S.Text.size();
  bool Point = false;
  int FirstZero = -1;
  int FracSeen = 0;
  int LastFracZero = 0;
  while (P < End) {
    char C = *P++;
    switch (C) {
      case '\'':
      case '"':
        P = SkipQuoted(P, End, C);
        break;
      case '0':
      case '#':
        if (!Point) {
          if (C == '0' && FirstZero < 0) FirstZero = S.IntCount;
          ++S.IntCount;
        } else {
          ++FracSeen;
          if (C == '0') LastFracZero = FracSeen;
        }
        break;
      case '.':
        Point = true;
        break;
      case ',':
        if (!Point && S.IntCount > 0) S.Grouping = true;
        break;
      case 'E':
      case 'e':
        if (P < End && (*P == '+' || *P == '-')) {
          S.Scientific = true;
          ++P;
          while (P < End && *P == '0') {
            ++S.ExpMin;
            ++P;
          }
          P = End;  // the rest of the section is literal text
        }
        break;
      default:
        break;
    }
  }
  S.IntMin = FirstZero < 0 ? 0 : std::min(S.IntCount - FirstZero, MaxFormatIntegerZeros);
  S.FracCount = std::min(FracSeen, MaxFormatDecimals);
  S.FracMin = std::min(LastFracZero, MaxFormatDecimals);
  S.ExpMin = std::min(S.ExpMin, MaxFormatExponentDigits);
}

void PutLiteralSection(TTextBuilder& Out, std::string_view Text) {
  const char* P = Text.data();
  const char* End = P + Text.size();
  while (P < End) {
    char C = *P++;
    if (C == '\'' || C == '"')
      PutQuoted(Out, P, End, C);
    else
      Out.Put(C);
  }
}

// Lays the rounded digits of D into the section. MantissaPoint is where the point falls among D's digits (its
// own Point, or the mantissa's integer digits in scientific notation).
void EmitSection(TTextBuilder& Out, const TNumSection& S, const TDecimal& D, int MantissaPoint, int Exponent,
                 const TFormatSettings& FS) {
  const int IntLen = MantissaPoint > 0 ? MantissaPoint : 0;
  const int Shown = IntLen > S.IntMin ? IntLen : S.IntMin;  // integer digits shown, leading zeros included
  const int Lead = Shown - IntLen;
  const int SigFrac = D.Count - MantissaPoint > 0 ? D.Count - MantissaPoint : 0;
  const int FracShown = SigFrac > S.FracMin ? SigFrac : S.FracMin;
  const int Offset = Shown - S.IntCount;  // > 0: extra digits go to the first placeholder

  auto PutInt = [&](int i) {
    Out.Put(i < Lead ? '0' : D.Digit(i - Lead));
    int Rest = Shown - 1 - i;
    if (S.Grouping && Rest > 0 && Rest % 3 == 0) Out.Put(FS.ThousandSeparator);
  };
  auto PutFrac = [&](int q) {
    int j = MantissaPoint + q;
    Out.Put(j < 0 ? '0' : D.Digit(j));
  };
  bool IntDone = S.IntCount > 0;  // without integer placeholders the integer digits go before the point
  auto PutIntAtPoint = [&] {
    if (IntDone) return;
    for (int i = 0; i < Shown; ++i) PutInt(i);
    IntDone = true;
  };

  const char* P = S.Text.data();
  const char* End = P + S.Text.size();
  bool Point = false;
  int IntIndex = 0;
  int FracIndex = 0;
  while (P < End) {
    char C = *P++;
    switch (C) {
      case '\'':
      case '"':
        PutQuoted(Out, P, End, C);
        break;
      case '0':
      case '#':
        if (!Point) {
          int Index = IntIndex++;
          if (Index == 0 && Offset > 0) {
            for (int i = 0; i <= Offset; ++i) PutInt(i);
          } else if (Index + Offset >= 0) {
            PutInt(Index + Offset);
          }
        } else {
          int q = FracIndex++;
          if (q < FracShown) PutFrac(q);
        }
        break;
      case '.':
        if (Point) {
          Out.Put('.');
          break;
        }
        Point = true;
        PutIntAtPoint();
        if (FracShown > 0) Out.Put(FS.DecimalSeparator);
        break;
      case ',':
        if (Point || IntIndex == 0) Out.Put(',');
        break;
      case 'E':
      case 'e':
        if (P < End && (*P == '+' || *P == '-')) {
          PutIntAtPoint();
          bool Plus = *P++ == '+';
          int Written = 0;
          while (P < End && *P == '0') {
            ++Written;
            ++P;
          }
          Out.Put(C);
          if (Exponent < 0)
            Out.Put('-');
          else if (Plus)
            Out.Put('+');
          Out.PutNumber(static_cast<uint32_t>(std::abs(Exponent)), std::min(Written, MaxFormatExponentDigits));
          PutLiteralSection(Out, std::string_view(P, static_cast<size_t>(End - P)));
          return;
        }
        Out.Put(C);
        break;
      default:
        Out.Put(C);
        break;
    }
  }
}

// Sections split at ';' outside quotes; a quote left open runs to the end of the format.
int SplitSections(std::string_view Format, std::string_view (&Sections)[3]) {
  const char* P = Format.data();
  const char* End = P + Format.size();
  const char* Start = P;
  int Count = 0;
  while (P < End) {
    char C = *P++;
    if (C == '\'' || C == '"') {
      P = SkipQuoted(P, End, C);
    } else if (C == ';') {
      Sections[Count++] = std::string_view(Start, static_cast<size_t>(P - 1 - Start));
      Start = P;
      if (Count == 3) return Count;
    }
  }
  Sections[Count++] = std::string_view(Start, static_cast<size_t>(End - Start));
  return Count;
}

void FormatDecimal(TTextBuilder& Out, std::string_view Format, TDecimal D, const TFormatSettings& FS) {
  if (Format.empty()) {
    PutGeneral(Out, D, FS);
    return;
  }
  std::string_view Sections[3];
  int Count = SplitSections(Format, Sections);
  auto Usable = [&](int i) { return i < Count && !Sections[i].empty(); };

  int Chosen = D.Negative && !D.IsZero() && Usable(1) ? 1 : 0;
  TNumSection S;
  S.Text = Sections[Chosen];
  AnalyzeSection(S);
  if (S.Text.empty()) {
    PutGeneral(Out, D, FS);
    return;
  }
  int MantissaPoint = 0;
  int Exponent = 0;
  auto RoundFor = [&](const TNumSection& Sec) {
    if (Sec.Scientific) {
      int K = Sec.MantissaDigits();
      D.Round(K + Sec.FracCount);
      MantissaPoint = K;
      Exponent = D.IsZero() ? 0 : D.Point - K;
    } else {
      D.Round(D.Point + Sec.FracCount);
      MantissaPoint = D.Point;
    }
  };
  RoundFor(S);
  if (D.IsZero()) {
    int ZeroSection = Usable(2) ? 2 : 0;
    D.Negative = false;
    if (ZeroSection != Chosen) {
      Chosen = ZeroSection;
      S = TNumSection{};
      S.Text = Sections[Chosen];
      AnalyzeSection(S);
      if (S.Text.empty()) {
        PutGeneral(Out, D, FS);
        return;
      }
      RoundFor(S);
    }
  }
  if (!S.ShowsNumber()) {
    PutLiteralSection(Out, S.Text);
    return;
  }
  if (D.Negative && Chosen == 0) Out.Put('-');
  EmitSection(Out, S, D, MantissaPoint, Exponent, FS);
}

std::string QuoteForMessage(std::string_view S) {
  constexpr size_t Limit = 80;
  if (S.size() <= Limit) return "'" + std::string(S) + "'";
  size_t Cut = Limit;
  while (Cut > 0 && (static_cast<unsigned char>(S[Cut]) & 0xC0) == 0x80) --Cut;  // keep UTF-8 sequences whole
  return "'" + std::string(S.substr(0, Cut)) + "...'";
}

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; }

bool EqualsNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (Lower(A[i]) != Lower(B[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view S, std::string_view Prefix) {
  return S.size() >= Prefix.size() && EqualsNoCase(S.substr(0, Prefix.size()), Prefix);
}

}  // namespace

std::string FormatFloat(std::string_view Format, double Value, const TFormatSettings& Settings) {
  TTextBuilder Out;
  if (!PutNonFinite(Out, Value)) {
    TDecimal D;
    DoubleToDecimal(Value, D);
    FormatDecimal(Out, Format, D, Settings);
  }
  return Out.Take();
}

std::string FormatFloat(std::string_view Format, double Value) {
  return FormatFloat(Format, Value, FormatSettings());
}

std::string FormatCurr(std::string_view Format, TCurrency Value, const TFormatSettings& Settings) {
  TTextBuilder Out;
  TDecimal D;
  CurrencyToDecimal(Value, D);
  FormatDecimal(Out, Format, D, Settings);
  return Out.Take();
}

std::string FormatCurr(std::string_view Format, TCurrency Value) {
  return FormatCurr(Format, Value, FormatSettings());
}

std::string FloatToStr(double Value, const TFormatSettings& Settings) {
  TTextBuilder Out;
  if (!PutNonFinite(Out, Value)) {
    TDecimal D;
    DoubleToDecimal(Value, D);
    PutGeneral(Out, D, Settings);
  }
  return Out.Take();
}

std::string FloatToStr(double Value) { return FloatToStr(Value, FormatSettings()); }

std::string CurrToStr(TCurrency Value) {
  TTextBuilder Out;
  TDecimal D;
  CurrencyToDecimal(Value, D);
  PutGeneral(Out, D, FormatSettings());
  return Out.Take();
}

std::string IntToStr(int64_t Value) {
  char Buf[24];
  char* End = std::to_chars(Buf, Buf + sizeof Buf, Value).ptr;
  return std::string(Buf, End);
}

// Number parsing --------------------------------------------------------------------------------------------

bool TryStrToInt64(std::string_view S, int64_t& Value) {
  S = Trim(S);
  bool Negative = false;
  if (!S.empty() && (S[0] == '+' || S[0] == '-')) {
    Negative = S[0] == '-';
    S.remove_prefix(1);
  }
  if (S.empty()) return false;
  uint64_t Magnitude = 0;
  for (char C : S) {
    if (C < '0' || C > '9') return false;
    unsigned Digit = static_cast<unsigned>(C - '0');
    if (Magnitude > (std::numeric_limits<uint64_t>::max() - Digit) / 10) return false;
    Magnitude = Magnitude * 10 + Digit;
  }
  const uint64_t Limit = Negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (Magnitude > Limit) return false;
  Value = Negative ? static_cast<int64_t>(0 - Magnitude) : static_cast<int64_t>(Magnitude);
  return true;
}

bool TryStrToInt(std::string_view S, int32_t& Value) {
  int64_t Wide = 0;
  if (!TryStrToInt64(S, Wide) || Wide < std::numeric_limits<int32_t>::min() ||
      Wide > std::numeric_limits<int32_t>::max())
    return false;
  Value = static_cast<int32_t>(Wide);
  return true;
}

int64_t StrToInt64(std::string_view S) {
  int64_t Value = 0;
  if (!TryStrToInt64(S, Value)) throw EConvertError(QuoteForMessage(S) + " is not a valid integer value.");
  return Value;
}

int32_t StrToInt(std::string_view S) {
  int32_t Value = 0;
  if (!TryStrToInt(S, Value)) throw EConvertError(QuoteForMessage(S) + " is not a valid integer value.");
  return Value;
}

int32_t StrToIntDef(std::string_view S, int32_t Default) {
  int32_t Value = 0;
  return TryStrToInt(S, Value) ? Value : Default;
}

bool TryStrToFloat(std::string_view S, double& Value, const TFormatSettings& Settings) {
  S = Trim(S);
  if (EqualsNoCase(S, "NAN")) {
    Value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (EqualsNoCase(S, "INF") || EqualsNoCase(S, "+INF") || EqualsNoCase(S, "-INF")) {
    Value = S[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  // Copy into the form from_chars reads ('.' as the point, no '+'), checking the grammar on the way.
  std::string Normal;
  Normal.reserve(S.size());
  size_t i = 0;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
    if (S[i] == '-') Normal.push_back('-');
    ++i;
  }
  int Digits = 0;
  int64_t Magnitude = 0;  // decimal exponent of the first nonzero digit, plus one; read when out of range
  bool NonZero = false;
  while (i < S.size() && S[i] >= '0' && S[i] <= '9') {
    NonZero = NonZero || S[i] != '0';
    if (NonZero) ++Magnitude;
    Normal.push_back(S[i++]);
    ++Digits;
  }
  if (i < S.size() && S[i] == Settings.DecimalSeparator) {
    Normal.push_back('.');
    ++i;
    while (i < S.size() && S[i] >= '0' && S[i] <= '9') {
      if (!NonZero && S[i] == '0') --Magnitude;
      NonZero = NonZero || S[i] != '0';
      Normal.push_back(S[i++]);
      ++Digits;
    }
  }
  if (Digits == 0) return false;
  int64_t Exponent = 0;
  if (i < S.size() && (S[i] == 'e' || S[i] == 'E')) {
    Normal.push_back('e');
    ++i;
    bool NegativeExponent = false;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
      NegativeExponent = S[i] == '-';
      if (NegativeExponent) Normal.push_back('-');
      ++i;
    }
    int ExpDigits = 0;
    while (i < S.size() && S[i] >= '0' && S[i] <= '9') {
      if (Exponent < 1000000000) Exponent = Exponent * 10 + (S[i] - '0');
      Normal.push_back(S[i++]);
      ++ExpDigits;
    }
    if (ExpDigits == 0) return false;
    if (NegativeExponent) Exponent = -Exponent;
  }
  if (i != S.size()) return false;
  double Result = 0;
  auto [Ptr, Error] = std::from_chars(Normal.data(), Normal.data() + Normal.size(), Result);
  if (Error == std::errc::result_out_of_range) {
    // Too small reads as zero; too large is not a number this platform can hold.
    if (Magnitude + Exponent > 0) return false;
    Result = Normal[0] == '-' ? -0.0 : 0.0;
  } else if (Error != std::errc() || Ptr != Normal.data() + Normal.size()) {
    return false;
  }
  Value = Result;
  return true;
}

bool TryStrToFloat(std::string_view S, double& Value) { return TryStrToFloat(S, Value, FormatSettings()); }

double StrToFloat(std::string_view S) {
  double Value = 0;
  if (!TryStrToFloat(S, Value)) throw EConvertError(QuoteForMessage(S) + " is not a valid floating point value.");
  return Value;
}

double StrToFloatDef(std::string_view S, double Default) {
  double Value = 0;
  return TryStrToFloat(S, Value) ? Value : Default;
}

bool TryStrToCurr(std::string_view S, TCurrency& Value) {
  const std::string_view T = Trim(S);
  const char Separator = FormatSettings().DecimalSeparator;
  const uint64_t Max = std::numeric_limits<uint64_t>::max();
  // Plain decimal text is read exactly; anything else (an exponent) goes through a double.
  size_t i = 0;
  bool Negative = false;
  if (i < T.size() && (T[i] == '+' || T[i] == '-')) Negative = T[i++] == '-';
  uint64_t Raw = 0;  // ten-thousandths once scaled below
  int Digits = 0;
  int Decimals = 0;
  bool Point = false;
  bool RoundUp = false;
  bool Plain = true;
  for (; i < T.size(); ++i) {
    const char C = T[i];
    if (C == Separator && !Point) {
      Point = true;
      continue;
    }
    if (C < '0' || C > '9') {
      Plain = false;
      break;
    }
    ++Digits;
    if (Point && Decimals >= 4) {
      if (Decimals++ == 4) RoundUp = C >= '5';
      continue;
    }
    if (Point) ++Decimals;
    if (Raw > (Max - 9) / 10) return false;
    Raw = Raw * 10 + static_cast<unsigned>(C - '0');
  }
  if (Plain) {
    if (Digits == 0) return false;
    for (int d = std::min(Decimals, 4); d < 4; ++d) {
      if (Raw > Max / 10) return false;
      Raw *= 10;
    }
    if (RoundUp) ++Raw;
    const uint64_t Limit = Negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (Raw > Limit) return false;
    Value = TCurrency::FromRaw(Negative ? static_cast<int64_t>(0 - Raw) : static_cast<int64_t>(Raw));
    return true;
  }
  double D = 0;
  if (!TryStrToFloat(T, D) || !std::isfinite(D) || std::fabs(D * 10000.0) >= 9.2233720368547758e18) return false;
  Value = TCurrency::FromDouble(D);
  return true;
}

TCurrency StrToCurr(std::string_view S) {
  TCurrency Value;
  if (!TryStrToCurr(S, Value)) throw EConvertError(QuoteForMessage(S) + " is not a valid currency value.");
  return Value;
}

// Calendar --------------------------------------------------------------------------------------------------

namespace {

constexpr int64_t MSecsPerDay = 86400000;
constexpr int64_t UnixDayOffset = 25569;  // 1970-01-01 as a TDateTime
constexpr int64_t MinDay = -693593;
constexpr int64_t MaxDay = 2958465;

// Days since 1970-01-01 of a proleptic Gregorian date (the civil-calendar algorithm over 400-year eras).
int64_t DaysFromCivil(int64_t Y, unsigned M, unsigned D) {
  Y -= M <= 2;
  const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const unsigned YearOfEra = static_cast<unsigned>(Y - Era * 400);
  const unsigned DayOfYear = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + D - 1;
  const unsigned DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + static_cast<int64_t>(DayOfEra) - 719468;
}

void CivilFromDays(int64_t Z, int& Y, int& M, int& D) {
  Z += 719468;
  const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const unsigned DayOfEra = static_cast<unsigned>(Z - Era * 146097);
  const unsigned YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const unsigned DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const unsigned MP = (5 * DayOfYear + 2) / 153;
  D = static_cast<int>(DayOfYear - (153 * MP + 2) / 5 + 1);
  M = static_cast<int>(MP < 10 ? MP + 3 : MP - 9);
  Y = static_cast<int>(static_cast<int64_t>(YearOfEra) + Era * 400 + (M <= 2));
}

struct TDateParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
  int DayOfWeek = 0;   // 1 = Sunday
  bool Midnight = false;
};

// False when the value is not finite or lies outside years 1..9999.
bool SplitDateTime(TDateTime Value, TDateParts& P) {
  if (!(Value > MinDay - 1.0 && Value < MaxDay + 1.0)) return false;
  double Whole = std::trunc(Value);
  int64_t Day = static_cast<int64_t>(Whole);
  int64_t MSec = std::llround(std::fabs(Value - Whole) * static_cast<double>(MSecsPerDay));
  if (MSec >= MSecsPerDay) {
    MSec -= MSecsPerDay;
    Day += Value < 0 ? -1 : 1;
  }
  if (Day < MinDay || Day > MaxDay) return false;
  CivilFromDays(Day - UnixDayOffset, P.Year, P.Month, P.Day);
  P.Hour = static_cast<int>(MSec / 3600000);
  P.Minute = static_cast<int>(MSec / 60000 % 60);
  P.Second = static_cast<int>(MSec / 1000 % 60);
  P.MSec = static_cast<int>(MSec % 1000);
  P.DayOfWeek = static_cast<int>(((Day - 1) % 7 + 7) % 7) + 1;
  P.Midnight = MSec == 0;
  return true;
}

[[noreturn]] void RaiseInvalidDateTime(TDateTime Value) {
  throw EConvertError("The value " + FloatToStr(Value) +
                      " is not a valid date and time: it lies outside 0001-01-01 to 9999-12-31.");
}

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
  return DatePart < 0 ? DatePart - TimePart : DatePart + TimePart;
}

}  // namespace

bool IsLeapYear(uint16_t Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

uint16_t DaysInMonth(uint16_t Year, uint16_t Month) {
  static constexpr uint16_t Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime& Value) {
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
  if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999) return false;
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

size_t RunLength(std::string_view F, size_t i) {
  char L = Lower(F[i]);
  size_t j = i + 1;
  while (j < F.size() && Lower(F[j]) == L) ++j;
  return j - i;
}

void PutDateTime(TTextBuilder& Out, std::string_view F, const TDateParts& P, const TFormatSettings& FS,
                 bool Nested) {
  const bool TwelveHour = HasAmPm(F);
  bool AfterHour = false;  // an m or mm now means minutes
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
        i = static_cast<size_t>(Q - F.data());
        break;
      }
      case 'c':
        ++i;
        Expand(FS.ShortDateFormat);
        if (!P.Midnight) {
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
          Out.Put(PM ? Rest.substr(3, 2) : Rest.substr(0, 2));
          i += 5;
        } else if (StartsWithNoCase(Rest, "a/p")) {
          Out.Put(PM ? Rest[2] : Rest[0]);
          i += 3;
        } else if (StartsWithNoCase(Rest, "ampm")) {
          Out.Put(PM ? FS.TimePMString : FS.TimeAMString);
          i += 4;
        } else {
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
std::string TimeToStr(TDateTime Value) { return FormatDateTime("tt", Value); }

// Date-time parsing -----------------------------------------------------------------------------------------

namespace {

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
    if (Peek() != C || AtEnd()) return false;
    ++FPos;
    return true;
  }
  // Up to 9 digits; Digits gets how many were read (0: nothing there).
  bool Number(int& Value, int& Digits) {
    Value = 0;
    Digits = 0;
    while (!AtEnd() && FText[FPos] >= '0' && FText[FPos] <= '9') {
      if (Digits == 9) return false;
      Value = Value * 10 + (FText[FPos] - '0');
      ++Digits;
      ++FPos;
    }
    return Digits > 0;
  }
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
    for (int k = 0; k < Count; ++k) Seen = Seen || Order[k] == C;
    if (!Seen) Order[Count++] = C;
  }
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
      S.SetPos(Back);
      break;
    }
    ++Count;
  }
  if (Count < 2) return false;
  char Order[3];
  DateOrder(FS.ShortDateFormat, Order);
  int Year = -1, Month = 0, Day = 0, YearDigits = 4;
  int Next = 0;
  for (char Field : Order) {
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
    Year += Current / 100 * 100;
    if (Year > Current + 50) Year -= 100;
    if (Year <= Current - 50) Year += 100;
  }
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
  size_t BeforeMarker = S.Pos();
  S.SkipBlanks();
  int Half = 0;  // 1 am, 2 pm
  std::string_view Rest = S.Rest();
  auto Marker = [&](std::string_view Text, int Which) {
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
  if (!HasMinutes && Half == 0) return false;
  if (Half != 0) {
    if (Hour > 12) return false;
    if (Hour == 12) Hour = 0;
    if (Half == 2) Hour += 12;
  }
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
  S.SetPos(Start);
  if (!ScanTime(S, FS, T) || !FinishedAfterBlanks(S)) return false;
  Value = T;
  return true;
}

TDateTime StrToDate(std::string_view S) {
  TDateTime Value = 0;
  if (!TryStrToDate(S, Value)) throw EConvertError(QuoteForMessage(S) + " is not a valid date.");
  return Value;
}

TDateTime StrToTime(std::string_view S) {
  TDateTime Value = 0;
  if (!TryStrToTime(S, Value)) throw EConvertError(QuoteForMessage(S) + " is not a valid time.");
  return Value;
}

TDateTime StrToDateTime(std::string_view S) {
  TDateTime Value = 0;
  if (!TryStrToDateTime(S, Value)) throw EConvertError(QuoteForMessage(S) + " is not a valid date and time.");
  return Value;
}

}  // namespace nv
