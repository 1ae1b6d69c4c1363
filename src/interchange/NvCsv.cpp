// Sections: decoding | separator detection | typing | reading | writing
// A read: NvImportCsv -> NvDecodeCsvText -> NvDetectCsvSeparator -> TCsvScanner::Next (one field) ->
// TypeField -> the typed cell in its section.
#include "interchange/NvCsv.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCStrings.h"
#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "interchange/NvSafeFile.h"
#include "model/NvLimits.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Utf8.h"

namespace nv {

namespace {

bool ValidUtf8(std::string_view S) {
  const auto* P = reinterpret_cast<const unsigned char*>(S.data());
  const auto* End = P + S.size();
  while (P < End) {
    // Runs of ASCII, eight bytes at a time.
    while (End - P >= 8) {
      uint64_t W;
      std::memcpy(&W, P, 8);
      if (W & 0x8080808080808080ull) break;
      P += 8;
    }
    if (P >= End) break;
    unsigned char C = *P;
    if (C < 0x80) { ++P; continue; }
    int N;
    uint32_t Code;
    if (C >= 0xC2 && C <= 0xDF) N = 1, Code = C & 0x1F;
    else if (C >= 0xE0 && C <= 0xEF) N = 2, Code = C & 0x0F;
    else if (C >= 0xF0 && C <= 0xF4) N = 3, Code = C & 0x07;
    else return false;
    if (End - P <= N) return false;
    for (int i = 1; i <= N; ++i) {
      if ((P[i] & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (P[i] & 0x3F);
    }
    if ((N == 2 && (Code < 0x800 || (Code >= 0xD800 && Code <= 0xDFFF))) || (N == 3 && (Code < 0x10000 || Code > 0x10FFFF)))
      return false;
    P += N + 1;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view S) {
  std::string R;
  R.reserve(S.size() + S.size() / 8);
  for (unsigned char C : S) {
    if (C < 0x80) {
      R += static_cast<char>(C);
    } else {
      R += static_cast<char>(0xC0 | (C >> 6));
      R += static_cast<char>(0x80 | (C & 0x3F));
    }
  }
  return R;
}

}  // namespace

std::string NvDecodeCsvText(std::string_view Bytes) {
  if (Bytes.size() >= 3 && std::memcmp(Bytes.data(), "\xEF\xBB\xBF", 3) == 0) Bytes.remove_prefix(3);
  else if (Bytes.size() >= 2 && (std::memcmp(Bytes.data(), "\xFF\xFE", 2) == 0 || std::memcmp(Bytes.data(), "\xFE\xFF", 2) == 0)) {
    bool Little = Bytes[0] == '\xFF';
    Bytes.remove_prefix(2);
    std::u16string Units(Bytes.size() / 2, u'\0');
    for (size_t i = 0; i < Units.size(); ++i) {
      auto A = static_cast<unsigned char>(Bytes[2 * i]), B = static_cast<unsigned char>(Bytes[2 * i + 1]);
      Units[i] = static_cast<char16_t>(Little ? (A | (B << 8)) : ((A << 8) | B));
    }
    QByteArray Utf8 = QString::fromUtf16(Units.data(), static_cast<qsizetype>(Units.size())).toUtf8();
    return std::string(Utf8.constData(), static_cast<size_t>(Utf8.size()));
  }
  if (ValidUtf8(Bytes)) return std::string(Bytes);
  return Latin1ToUtf8(Bytes);
}

char NvDetectCsvSeparator(std::string_view Text) {
  // Counts each candidate per line (outside quotes) over the first lines. A candidate found the same number
  // of times on every sampled line is consistent; among the consistent ones tab beats semicolon beats comma
  // (commas turn up inside decimal numbers and prose, the others rarely do); without any, the most frequent.
  constexpr int MaxLines = 64;
  const char Candidates[3] = {'\t', ';', ','};
  std::vector<std::array<int, 3>> Lines;
  std::array<int, 3> Count{};
  bool Quoted = false, Any = false;
  for (size_t i = 0; i < Text.size() && Lines.size() < MaxLines; ++i) {
    char C = Text[i];
    if (C == '"') { Quoted = !Quoted; Any = true; continue; }
    if (Quoted) continue;
    if (C == '\n' || C == '\r') {
      if (Any) Lines.push_back(Count);
      Count = {};
      Any = false;
      if (C == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      continue;
    }
    Any = true;
    for (int k = 0; k < 3; ++k)
      if (C == Candidates[k]) ++Count[k];
  }
  if (Any && Lines.size() < MaxLines) Lines.push_back(Count);
  if (Lines.empty()) return ',';
  for (int k = 0; k < 3; ++k) {
    bool Consistent = Lines[0][k] > 0;
    for (const auto& L : Lines) Consistent = Consistent && L[k] == Lines[0][k];
    if (Consistent) return Candidates[k];
  }
  int Best = 2;
  int64_t BestTotal = 0;
  for (int k = 0; k < 3; ++k) {
    int64_t Total = 0;
    for (const auto& L : Lines) Total += L[k];
    if (Total > BestTotal) Best = k, BestTotal = Total;
  }
  return Candidates[Best];
}

namespace {

// Typing ---------------------------------------------------------------------------------------------------

enum TFieldType { ftString, ftInteger, ftDouble, ftDateTime, ftBoolean };

struct TTyped {
  TFieldType Type = ftString;
  int32_t Integer = 0;
  double Real = 0;
  const char* Format = "";  // a date-time's display format
};

inline bool Digit(char C) { return C >= '0' && C <= '9'; }

// Exactly N digits at S[Pos], as a number.
bool Digits(std::string_view S, size_t Pos, int N, int& Value) {
  if (Pos + static_cast<size_t>(N) > S.size()) return false;
  Value = 0;
  for (int i = 0; i < N; ++i) {
    char C = S[Pos + static_cast<size_t>(i)];
    if (!Digit(C)) return false;
    Value = Value * 10 + (C - '0');
  }
  return true;
}

// hh:mm, hh:mm:ss or hh:mm:ss.fff (one or two hour digits); the whole of S.
bool ParseTime(std::string_view S, double& Value, bool& Seconds) {
  size_t P = 0;
  int H, M, Sec = 0, Ms = 0;
  if (S.size() >= 2 && Digit(S[0]) && Digit(S[1])) H = (S[0] - '0') * 10 + (S[1] - '0'), P = 2;
  else if (!S.empty() && Digit(S[0])) H = S[0] - '0', P = 1;
  else return false;
  if (P >= S.size() || S[P] != ':' || !Digits(S, P + 1, 2, M)) return false;
  P += 3;
  Seconds = false;
  if (P < S.size()) {
    if (S[P] != ':' || !Digits(S, P + 1, 2, Sec)) return false;
    P += 3;
    Seconds = true;
    if (P < S.size()) {
      if (S[P] != '.' && S[P] != ',') return false;
      size_t Start = ++P;
      int Scale = 100;
      while (P < S.size() && Digit(S[P])) {
        Ms += (S[P] - '0') * Scale;
        Scale /= 10;
        ++P;
      }
      if (P == Start || P != S.size()) return false;
    }
  }
  if (H > 23 || M > 59 || Sec > 59) return false;
  return TryEncodeTime(static_cast<uint16_t>(H), static_cast<uint16_t>(M), static_cast<uint16_t>(Sec),
                       static_cast<uint16_t>(Ms), Value);
}

bool ParseDate(std::string_view S, double& Value) {
  int Y, M, D;
  if (S.size() != 10 || !Digits(S, 0, 4, Y) || S[4] != '-' || !Digits(S, 5, 2, M) || S[7] != '-' || !Digits(S, 8, 2, D))
    return false;
  return Y >= 1 && TryEncodeDate(static_cast<uint16_t>(Y), static_cast<uint16_t>(M), static_cast<uint16_t>(D), Value);
}

bool EqualNoCase(std::string_view A, const char* B) {
  size_t N = std::strlen(B);
  if (A.size() != N) return false;
  for (size_t i = 0; i < N; ++i)
    if ((A[i] | 0x20) != B[i]) return false;
  return true;
}

TTyped TypeField(std::string_view Field) {
  TTyped R;
  std::string_view S = Field;
  while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
  while (!S.empty() && S.back() == ' ') S.remove_suffix(1);
  if (S.empty()) return R;
  char C = S[0];
  if (Digit(C) || C == '-' || C == '+' || C == '.') {
    double D, T;
    bool Seconds;
    // ISO dates by their shape first: they would otherwise be tried as numbers.
    if (S.size() >= 10 && S[4] == '-' && S[7] == '-') {
      if (S.size() == 10 && ParseDate(S, D)) {
        R.Type = ftDateTime;
        R.Real = D;
        R.Format = "yyyy-mm-dd";
        return R;
      }
      if (S.size() > 11 && (S[10] == ' ' || S[10] == 'T') && ParseDate(S.substr(0, 10), D) &&
          ParseTime(S.substr(11), T, Seconds)) {
        R.Type = ftDateTime;
        R.Real = D >= 0 ? D + T : D - T;
        R.Format = Seconds ? "yyyy-mm-dd hh:nn:ss" : "yyyy-mm-dd hh:nn";
        return R;
      }
      return R;
    }
    // An integer: a sign and at most ten digits, in the 32-bit range.
    size_t P = (C == '-' || C == '+') ? 1 : 0;
    size_t DigitsStart = P;
    int64_t V = 0;
    while (P < S.size() && Digit(S[P]) && P - DigitsStart < 11) V = V * 10 + (S[P++] - '0');
    if (P == S.size() && P > DigitsStart && P - DigitsStart <= 10) {
      if (C == '-') V = -V;
      if (V >= INT32_MIN && V <= INT32_MAX) {
        R.Type = ftInteger;
        R.Integer = static_cast<int32_t>(V);
        return R;
      }
    }
    // A decimal: from_chars takes no leading plus, and a second sign is no number.
    std::string_view Body = C == '+' ? S.substr(1) : S;
    if (!Body.empty() && Body[0] != '+' && (C != '+' || Body[0] != '-')) {
      double V;
      auto [End, Error] = std::from_chars(Body.data(), Body.data() + Body.size(), V, std::chars_format::general);
      if (Error == std::errc() && End == Body.data() + Body.size() && std::isfinite(V)) {
        R.Type = ftDouble;
        R.Real = V;
        return R;
      }
    }
    // Times.
    if (S.size() <= 12 && ParseTime(S, T, Seconds)) {
      R.Type = ftDateTime;
      R.Real = T;
      R.Format = Seconds ? "hh:nn:ss" : "hh:nn";
      return R;
    }
    return R;
  }
  if (EqualNoCase(S, "true")) R.Type = ftBoolean, R.Integer = 1;
  else if (EqualNoCase(S, "false")) R.Type = ftBoolean, R.Integer = 0;
  return R;
}

// Reading --------------------------------------------------------------------------------------------------

// Splits decoded text into fields. A quote opens a quoted field only at the start of a field; inside it a
// doubled quote is one quote; text after the closing quote up to the separator is kept (as spreadsheets do).
// An unterminated quoted field runs to the end of the text.
class TCsvScanner {
  std::string_view FText;
  size_t FPos = 0;
  char FSep;
  std::string FBuffer;  // an unquoted copy of the current quoted field

 public:
  TCsvScanner(std::string_view Text, char Sep) : FText(Text), FSep(Sep) {}
  bool AtEnd() const { return FPos >= FText.size(); }

  // The next field; EndOfLine tells whether it was the last of its line.
  std::string_view Next(bool& EndOfLine, bool& Quoted) {
    const char* Data = FText.data();
    size_t N = FText.size();
    Quoted = false;
    EndOfLine = false;
    std::string_view Field;
    if (FPos < N && Data[FPos] == '"') {
      Quoted = true;
      FBuffer.clear();
      size_t P = FPos + 1;
      for (;;) {
        const void* Q = P < N ? std::memchr(Data + P, '"', N - P) : nullptr;
        if (!Q) {
          FBuffer.append(Data + P, N - P);
          P = N;
          break;
        }
        size_t QPos = static_cast<size_t>(static_cast<const char*>(Q) - Data);
        FBuffer.append(Data + P, QPos - P);
        if (QPos + 1 < N && Data[QPos + 1] == '"') {
          FBuffer += '"';
          P = QPos + 2;
          continue;
        }
        P = QPos + 1;
        break;
      }
      // Stray text after the closing quote belongs to the field.
      size_t Start = P;
      while (P < N && Data[P] != FSep && Data[P] != '\n' && Data[P] != '\r') ++P;
      FBuffer.append(Data + Start, P - Start);
      FPos = P;
      Field = FBuffer;
    } else {
      size_t P = FPos;
      while (P < N) {
        char C = Data[P];
        if (C == FSep || C == '\n' || C == '\r') break;
        ++P;
      }
      Field = std::string_view(Data + FPos, P - FPos);
      FPos = P;
    }
    if (FPos >= N) {
      EndOfLine = true;
    } else if (Data[FPos] == FSep) {
      ++FPos;
      // A separator at the very end leaves one more, empty field on the line: the caller sees it next.
    } else {
      EndOfLine = true;
      if (Data[FPos] == '\r' && FPos + 1 < N && Data[FPos + 1] == '\n') ++FPos;
      ++FPos;
    }
    return Field;
  }
  // Whether the separator just consumed was the last character, leaving an empty last field.
  bool PendingEmptyField() const { return FPos >= FText.size() && FPos > 0 && FText[FPos - 1] == FSep; }
};

// Every position is written once into a zapped sheet: cells are made directly, without looking for one
// already there.
void PutField(TNvSection* Section, TPoint P, std::string_view Field, bool Quoted, const TNvCsvReadOptions& Options,
              TNvInterchangeReport& Report) {
  if (Field.size() > static_cast<size_t>(NvMaxStringLength)) {
    Field = Field.substr(0, Utf8PrefixLength(Field, NvMaxStringLength));
    Report.Skip("texts cut to the 1,048,576 bytes a cell holds");
  }
  TTyped T;
  if (Options.TypeValues && !(Quoted && Options.QuotedAsText)) T = TypeField(Field);
  switch (T.Type) {
    case ftString:
      TNvCell::Create<TNvCString>(Section, P)->SetString(std::string(Field));
      break;
    case ftInteger:
      TNvCell::Create<TNvCInteger>(Section, P)->SetInteger(T.Integer);
      break;
    case ftDouble:
      TNvCell::Create<TNvCDouble>(Section, P)->SetDouble(T.Real);
      break;
    case ftDateTime: {
      auto* Cell = TNvCell::Create<TNvCDateTime>(Section, P);
      Cell->SetFormat(T.Format);
      Cell->SetDateTime(T.Real);
      break;
    }
    case ftBoolean:
      TNvCell::Create<TNvCBoolean>(Section, P)->SetBoolean(T.Integer != 0);
      break;
  }
}

}  // namespace

TNvInterchangeReport NvImportCsv(TNvSheet& Sheet, std::string_view Bytes, const TNvCsvReadOptions& Options) {
  NvCellsInitialize();
  TNvInterchangeReport Report;
  std::string Text = NvDecodeCsvText(Bytes);
  char Sep = Options.Separator ? Options.Separator : NvDetectCsvSeparator(Text);
  if (Sep == '"' || Sep == '\n' || Sep == '\r')
    throw EConvertError(std::string("A quote or a line break cannot separate CSV fields."));
  const int32_t TitleRows = std::clamp(Options.TitleRows, 0, NvMaxTitleLines);
  const int32_t TitleCols = std::clamp(Options.TitleCols, 0, NvMaxTitleLines);

  Sheet.BeginUpdate();
  try {
    Sheet.Zap();
    for (TNvAxis Axis : {sCols, sRows}) Sheet.SetDefCellSize(Axis, Sheet.GetDefCellSize(Axis));
    TCsvScanner Scanner(Text, Sep);
    int32_t Row = 0, Col = 0, MaxCol = 0;
    int64_t RowsBeyond = 0, FieldsBeyond = 0;
    TNvSection* Sections[4];
    for (int S = 0; S < 4; ++S) Sections[S] = Sheet.GetSection(static_cast<TNvSector>(S));
    while (!Scanner.AtEnd()) {
      bool EndOfLine, Quoted;
      std::string_view Field = Scanner.Next(EndOfLine, Quoted);
      if (Row >= NvMaxRows) {
        if (EndOfLine) ++RowsBeyond;
      } else if (Col >= NvMaxCols) {
        if (!Field.empty()) ++FieldsBeyond;
      } else if (!Field.empty()) {
        bool TitleRow = Row < TitleRows, TitleCol = Col < TitleCols;
        TNvSector Sector = TitleRow ? (TitleCol ? sTitle : sCols) : (TitleCol ? sRows : sClient);
        TPoint P{TitleCol ? Col : Col - TitleCols, TitleRow ? Row : Row - TitleRows};
        PutField(Sections[Sector], P, Field, Quoted, Options, Report);
      }
      if (Row < NvMaxRows) MaxCol = std::max(MaxCol, std::min(Col + 1, NvMaxCols));
      if (EndOfLine) {
        ++Row;
        Col = 0;
      } else {
        ++Col;
        if (Scanner.AtEnd() && Row < NvMaxRows) MaxCol = std::max(MaxCol, std::min(Col + 1, NvMaxCols));
      }
    }
    int32_t Rows = std::min(Row + (Col > 0 ? 1 : 0), NvMaxRows);
    Report.Skip("lines beyond row 1,048,576", RowsBeyond);
    Report.Skip("fields beyond column 16,384", FieldsBeyond);
    Sheet.SetTitleSize(sCols, TitleCols);
    Sheet.SetTitleSize(sRows, TitleRows);
    Sheet.SetSheetSize(sCols, std::max(1, MaxCol - TitleCols));
    Sheet.SetSheetSize(sRows, std::max(1, Rows - TitleRows));
  } catch (...) {
    Sheet.EndUpdate();
    throw;
  }
  Sheet.EndUpdate();
  return Report;
}

TNvInterchangeReport NvImportCsvFile(TNvSheet& Sheet, const std::string& FileName, const TNvCsvReadOptions& Options) {
  // Text files of more than 2 GiB are no sheet that fits in memory twice.
  std::string Bytes = NvReadWholeFile(FileName, int64_t{2} << 30);
  return NvImportCsv(Sheet, Bytes, Options);
}

// Writing --------------------------------------------------------------------------------------------------

namespace {

// The shortest text that reads back as the same double, and as a decimal: a whole number gets ".0", so that
// a reader does not type it as an integer.
std::string RawDouble(double V) {
  char Buffer[64];
  auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, V);
  if (Error != std::errc()) return FloatToStr(V);
  std::string S(Buffer, End);
  if (std::isfinite(V) && S.find_first_of(".e") == std::string::npos) S += ".0";
  return S;
}

std::string RawCurrency(TCurrency C) {
  int64_t Raw = C.Raw();
  bool Negative = Raw < 0;
  uint64_t U = Negative ? 0 - static_cast<uint64_t>(Raw) : static_cast<uint64_t>(Raw);
  std::string S = std::to_string(U / 10000);
  uint64_t Frac = U % 10000;
  if (Frac) {
    char F[8];
    std::snprintf(F, sizeof F, ".%04u", static_cast<unsigned>(Frac));
    std::string Fs = F;
    while (Fs.back() == '0') Fs.pop_back();
    S += Fs;
  }
  return Negative ? "-" + S : S;
}

std::string RawDateTime(TDateTime V) {
  // Days before 1899-12-30 count down with the time counting up (-1.25 is 1899-12-29 06:00), as the reader
  // reads them. Outside the years 1 to 9999 there is no ISO form.
  if (!(V >= -693593 && V < 2958466)) return RawDouble(V);
  uint16_t Y, Mo, D, H, Mi, S, Ms;
  DecodeDateTime(V, Y, Mo, D, H, Mi, S, Ms);
  char Buffer[40];
  bool HasDate = V >= 1 || V < 0, HasTime = (H | Mi | S | Ms) != 0;
  std::string R;
  if (HasDate || !HasTime) {
    std::snprintf(Buffer, sizeof Buffer, "%04u-%02u-%02u", Y, Mo, D);
    R = Buffer;
  }
  if (HasTime) {
    if (Ms) std::snprintf(Buffer, sizeof Buffer, "%02u:%02u:%02u.%03u", H, Mi, S, Ms);
    else std::snprintf(Buffer, sizeof Buffer, "%02u:%02u:%02u", H, Mi, S);
    if (!R.empty()) R += ' ';
    R += Buffer;
  }
  return R;
}

// The text of one cell and whether it must be quoted so that a reader takes it as the string it is.
std::string CellText(TNvCell* Cell, bool Raw, bool& ForceQuote) {
  ForceQuote = false;
  if (auto* B = dynamic_cast<TNvCBoolean*>(Cell)) return B->GetBoolean() ? "TRUE" : "FALSE";
  if (!Raw) {
    if (Cell->HasState(csHidden)) return std::string();
    return Cell->FormatValue();
  }
  if (auto* I = dynamic_cast<TNvCInteger*>(Cell)) return std::to_string(I->GetInteger());
  if (auto* D = dynamic_cast<TNvCDouble*>(Cell)) return RawDouble(D->GetDouble());
  if (auto* C = dynamic_cast<TNvCCurrency*>(Cell)) return RawCurrency(C->GetCurrency());
  if (auto* T = dynamic_cast<TNvCDateTime*>(Cell)) return RawDateTime(T->GetDateTime());
  if (dynamic_cast<TNvCStrings*>(Cell)) return Cell->FormatValue();
  if (auto* S = dynamic_cast<TNvCString*>(Cell)) {
    std::string Text = S->GetString();
    ForceQuote = TypeField(Text).Type != ftString;
    return Text;
  }
  return std::string();
}

void AppendField(std::string& Out, const std::string& Text, char Sep, bool ForceQuote) {
  // A text opening with a byte-order mark is quoted: at the start of a file a reader would drop the mark.
  bool Quote = ForceQuote || Text.find_first_of(std::string{'"', '\r', '\n', Sep}) != std::string::npos ||
               Text.starts_with("\xEF\xBB\xBF");
  if (!Quote) {
    Out += Text;
    return;
  }
  Out += '"';
  for (char C : Text) {
    if (C == '"') Out += '"';
    Out += C;
  }
  Out += '"';
}

// The last row and column (section coordinates, within the line counts) holding a cell; -1 when none.
void Extent(TNvSection* Section, int32_t Cols, int32_t Rows, int32_t& LastCol, int32_t& LastRow) {
  LastCol = LastRow = -1;
  Section->ForAll([&](int32_t Y, void* Item) -> int32_t {
    if (Y >= Rows) return 1;
    auto* Row = static_cast<TNvRow*>(Item);
    Row->ForAll([&](int32_t X, void*) -> int32_t {
      if (X >= Cols) return 1;
      LastCol = std::max(LastCol, X);
      LastRow = std::max(LastRow, Y);
      return 0;
    });
    return 0;
  });
}

}  // namespace

namespace {

// Writes the text in pieces: Flush gets the text so far whenever it has grown past a megabyte, and once at
// the end, so that a file export holds no more than that in memory.
void WriteCsv(TNvSheet& Sheet, const TNvCsvWriteOptions& Options, const std::function<void(std::string&)>& Flush) {
  NvCellsInitialize();
  const char Sep = Options.Separator ? Options.Separator : ',';
  const int32_t TC = Sheet.GetTitleCols(), TR = Sheet.GetTitleRows(), CC = Sheet.GetColCount(), RC = Sheet.GetRowCount();
  int32_t Ext[4][2];  // [sector][col, row]
  for (int S = 0; S < 4; ++S) {
    auto Sector = static_cast<TNvSector>(S);
    int32_t Cols = (Sector == sRows || Sector == sTitle) ? TC : CC;
    int32_t Rows = (Sector == sCols || Sector == sTitle) ? TR : RC;
    Extent(Sheet.GetSection(Sector), Cols, Rows, Ext[S][0], Ext[S][1]);
  }
  bool Filled = Ext[sCols][1] >= 0 || Ext[sTitle][1] >= 0;
  bool WithTitleRows = Options.Titles == ctAlways ? TR > 0 : Options.Titles == ctWhenFilled && Filled;
  bool FilledCols = Ext[sRows][0] >= 0 || Ext[sTitle][0] >= 0;
  bool WithTitleCols = Options.Titles == ctAlways ? TC > 0 : Options.Titles == ctWhenFilled && FilledCols;
  int32_t FirstCol = WithTitleCols ? -TC : 0, FirstRow = WithTitleRows ? -TR : 0;
  // Title lines that are written are written whole; the client part up to its last cell.
  int32_t LastCol = std::max(WithTitleRows ? Ext[sCols][0] : -1, Ext[sClient][0]);
  int32_t LastRow = std::max(WithTitleCols ? Ext[sRows][1] : -1, Ext[sClient][1]);

  std::string Out;
  if (Options.ByteOrderMark) Out += "\xEF\xBB\xBF";
  const char* Eol = Options.CrLf ? "\r\n" : "\n";
  for (int32_t Row = FirstRow; Row <= LastRow; ++Row) {
    TPoint P;
    for (int32_t Col = FirstCol; Col <= LastCol; ++Col) {
      if (Col > FirstCol) Out += Sep;
      TNvSector Sector = Sheet.MapToSector(Col, Row, P);
      TNvRow* RowObject = Sheet.GetSection(Sector)->GetRowObject(P.Y);
      TNvCell* Cell = RowObject ? RowObject->GetCell(P.X) : nullptr;  // no redirection: an area's value once
      if (!Cell) continue;
      bool ForceQuote;
      std::string Text = CellText(Cell, Options.RawValues, ForceQuote);
      AppendField(Out, Text, Sep, ForceQuote);
      if (Out.size() >= (1u << 20)) Flush(Out);
    }
    Out += Eol;
  }
  Flush(Out);
}

}  // namespace

std::string NvExportCsv(TNvSheet& Sheet, const TNvCsvWriteOptions& Options) {
  std::string Text;
  WriteCsv(Sheet, Options, [&](std::string& Part) {
    Text += Part;
    Part.clear();
  });
  return Text;
}

void NvExportCsvFile(TNvSheet& Sheet, const std::string& FileName, const TNvCsvWriteOptions& Options) {
  NvWriteFileSafely(FileName, [&](const std::string& TempName) {
    std::FILE* F = std::fopen(TempName.c_str(), "wb");
    if (!F) throw EFCreateError("Cannot create \"" + TempName + "\": " + std::strerror(errno) + ".");
    try {
      WriteCsv(Sheet, Options, [&](std::string& Part) {
        if (!Part.empty() && std::fwrite(Part.data(), 1, Part.size(), F) != Part.size())
          throw EWriteError("Cannot write \"" + FileName + "\": " + std::strerror(errno) + ".");
        Part.clear();
      });
    } catch (...) {
      std::fclose(F);
      throw;
    }
    if (std::fclose(F) != 0) throw EWriteError("Cannot write \"" + FileName + "\": " + std::strerror(errno) + ".");
  });
}

}  // namespace nv
