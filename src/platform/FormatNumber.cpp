// Sections: decimal digits | number formats | number parsing
// FormatFloat: split sections -> analyse the section for the sign -> round the 15 significant digits to its
// decimals -> (rounded to zero: the zero section) -> emit the section, placing digits into its placeholders.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/Format.h"
#include "platform/FormatText.h"

namespace nv {

using namespace format_text;

namespace {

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

int64_t StrToInt64(std::string_view S) { return ParseOrRaise<int64_t>(S, TryStrToInt64, "integer value"); }

int32_t StrToInt(std::string_view S) { return ParseOrRaise<int32_t>(S, TryStrToInt, "integer value"); }

int32_t StrToIntDef(std::string_view S, int32_t Default) { return ParseOrDefault(S, TryStrToInt, Default); }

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

namespace {

// The forms with the process-wide settings, as the throwing wrappers take them (the names are overloaded).
bool TryFloat(std::string_view S, double& Value) { return TryStrToFloat(S, Value); }
bool TryCurr(std::string_view S, TCurrency& Value) { return TryStrToCurr(S, Value); }

}  // namespace

double StrToFloat(std::string_view S) { return ParseOrRaise<double>(S, TryFloat, "floating point value"); }

double StrToFloatDef(std::string_view S, double Default) { return ParseOrDefault(S, TryFloat, Default); }

bool TryStrToCurr(std::string_view S, TCurrency& Value, const TFormatSettings& Settings) {
  const std::string_view T = Trim(S);
  const char Separator = Settings.DecimalSeparator;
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
  if (!TryStrToFloat(T, D, Settings) || !std::isfinite(D) || std::fabs(D * 10000.0) >= 9.2233720368547758e18)
    return false;
  Value = TCurrency::FromDouble(D);
  return true;
}

bool TryStrToCurr(std::string_view S, TCurrency& Value) { return TryStrToCurr(S, Value, FormatSettings()); }

TCurrency StrToCurr(std::string_view S) { return ParseOrRaise<TCurrency>(S, TryCurr, "currency value"); }

}  // namespace nv
