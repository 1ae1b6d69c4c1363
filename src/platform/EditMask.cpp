// Sections: characters (UTF-8, letter tests, case) | mask parsing | texts | editing | validation
#include "platform/EditMask.h"

#include "platform/Exceptions.h"
#include "platform/Format.h"

namespace nv {

// Turns a mask into a row of literal and input positions and keeps one character per position,
// with 0 for a blank. SetMask builds FPositions and sizes FChars to match, so both share one
// index; without a mask the text calls work on FPlainText instead. Characters from a text go
// through Lay and typed ones through TypeChar, and both rely on Accept for case conversion and the
// kind test. GetEditText and GetText assemble their results from the two arrays, and the UTF-8
// helpers convert where text enters or leaves.
const char* const SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";

std::u32string Utf8ToUtf32(std::string_view Text) {
  std::u32string Out;
  Out.reserve(Text.size());
  const size_t N = Text.size();
  size_t i = 0;
  while (i < N) {
    const unsigned char B = static_cast<unsigned char>(Text[i]);
    if (B < 0x80) {
      Out.push_back(B);
      ++i;
      continue;
    }
    // Length stays 0 for bytes that cannot start a sequence (0x80 to 0xC1 and above 0xF4), which
    // makes Valid false below.
    size_t Length = 0;
    char32_t Cp = 0;
    unsigned char Low = 0x80, High = 0xBF;  // the allowed range of the second byte
    if (B >= 0xC2 && B <= 0xDF) {
      Length = 2;
      Cp = B & 0x1F;
    } else if (B >= 0xE0 && B <= 0xEF) {
      Length = 3;
      Cp = B & 0x0F;
      if (B == 0xE0) Low = 0xA0;   // no overlong forms
      if (B == 0xED) High = 0x9F;  // no surrogates
    } else if (B >= 0xF0 && B <= 0xF4) {
      Length = 4;
      Cp = B & 0x07;
      if (B == 0xF0) Low = 0x90;
      if (B == 0xF4) High = 0x8F;  // nothing above U+10FFFF
    }
    bool Valid = Length > 0 && i + Length <= N;
    // Each continuation byte adds six bits: E2 82 AC starts with Cp 2, becomes 0x82 and ends as
    // 0x20AC. The narrowed range applies to the second byte alone.
    for (size_t k = 1; Valid && k < Length; ++k) {
      const unsigned char C = static_cast<unsigned char>(Text[i + k]);
      const unsigned char Lo = k == 1 ? Low : 0x80;
      const unsigned char Hi = k == 1 ? High : 0xBF;
      if (C < Lo || C > Hi)
        Valid = false;
      else
        Cp = (Cp << 6) | (C & 0x3F);
    }
    if (!Valid) {
      Out.push_back(0xFFFD);
      // Advancing by one byte, not by Length, lets decoding pick up again at the next good
      // character: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
      ++i;
      continue;
    }
    Out.push_back(Cp);
    i += Length;
  }
  return Out;
}

void AppendUtf8(std::string& Out, char32_t Ch) {
  if (Ch < 0x80) {
    Out.push_back(static_cast<char>(Ch));
  } else if (Ch < 0x800) {
    Out.push_back(static_cast<char>(0xC0 | (Ch >> 6)));
    Out.push_back(static_cast<char>(0x80 | (Ch & 0x3F)));
  } else if (Ch < 0x10000) {
    // A lone surrogate has no valid UTF-8 form, so U+FFFD takes its place; it needs three bytes
    // too, so the branch stays right.
    if (Ch >= 0xD800 && Ch <= 0xDFFF) Ch = 0xFFFD;
    Out.push_back(static_cast<char>(0xE0 | (Ch >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((Ch >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Ch & 0x3F)));
  } else if (Ch <= 0x10FFFF) {
    Out.push_back(static_cast<char>(0xF0 | (Ch >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((Ch >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((Ch >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (Ch & 0x3F)));
  } else {
    // The recursion ends after one step, because 0xFFFD falls into the three-byte branch.
    AppendUtf8(Out, 0xFFFD);
  }
}

namespace {

bool IsDigitChar(char32_t C) { return C >= '0' && C <= '9'; }

bool IsLetterChar(char32_t C) {
  if (C < 0x80) return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
  // 0xAA, 0xB5 and 0xBA are the letters below 0xC0 in Latin-1; 0xD7 and 0xF7 are the
  // multiplication and division signs among the accented letters.
  if (C < 0x100) return C == 0xAA || C == 0xB5 || C == 0xBA || (C >= 0xC0 && C != 0xD7 && C != 0xF7);
  if (C >= 0x2000 && C <= 0x2BFF) return false;  // punctuation, symbols, arrows, shapes
  if (C >= 0x3000 && C <= 0x303F) return false;  // CJK symbols and punctuation
  if (C >= 0xD800 && C <= 0xF8FF) return false;  // surrogates and private use
  if (C >= 0xFFF0) return C >= 0x10000 && C <= 0x10FFFF;
  return true;
}

// Maps one code point to one code point, so a letter whose capital would need two characters, such
// as U+00DF, comes back unchanged. That keeps a converted character within its single position.
char32_t ToUpperChar(char32_t C) {
  if (C >= 'a' && C <= 'z') return C - 32;
  if (C < 0x80) return C;
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 0x20;
  if (C == 0xFF) return 0x178;
  // Upper and lower case alternate here, but the parity flips between blocks: in 0x100 to 0x137
  // the capital is even (0x101 gives 0x100), in 0x139 to 0x148 it is odd (0x13A gives 0x139). The
  // dotted and dotless i at 0x130 and 0x131 are no such pair.
  if (C >= 0x100 && C <= 0x137 && C != 0x130 && C != 0x131) return (C & 1) ? C - 1 : C;
  if (C >= 0x139 && C <= 0x148) return (C & 1) ? C : C - 1;
  if (C >= 0x14A && C <= 0x177) return (C & 1) ? C - 1 : C;
  if (C >= 0x179 && C <= 0x17E) return (C & 1) ? C : C - 1;
  // The final sigma must be caught before the Greek range, since subtracting 0x20 would give
  // 0x3A2, which is not a letter.
  if (C == 0x3C2) return 0x3A3;
  if (C >= 0x3B1 && C <= 0x3C9) return C - 0x20;
  if (C >= 0x430 && C <= 0x44F) return C - 0x20;
  if (C >= 0x450 && C <= 0x45F) return C - 0x50;
  return C;
}

char32_t ToLowerChar(char32_t C) {
  if (C >= 'A' && C <= 'Z') return C + 32;
  if (C < 0x80) return C;
  if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return C + 0x20;
  if (C == 0x178) return 0xFF;
  if (C >= 0x100 && C <= 0x137 && C != 0x130 && C != 0x131) return (C & 1) ? C : C + 1;
  if (C >= 0x139 && C <= 0x148) return (C & 1) ? C + 1 : C;
  if (C >= 0x14A && C <= 0x177) return (C & 1) ? C : C + 1;
  if (C >= 0x179 && C <= 0x17E) return (C & 1) ? C + 1 : C;
  if (C >= 0x391 && C <= 0x3A9 && C != 0x3A2) return C + 0x20;
  if (C >= 0x410 && C <= 0x42F) return C + 0x20;
  if (C >= 0x400 && C <= 0x40F) return C + 0x50;
  return C;
}

// The end of the mask field: the first ';' that no '\' escapes.
size_t MaskFieldEnd(const std::u32string& M) {
  for (size_t i = 0; i < M.size(); ++i) {
    if (M[i] == '\\')
      ++i;
    else if (M[i] == ';')
      return i;
  }
  return M.size();
}

}  // namespace

TEditMask::TEditMask(std::string_view Mask) { SetMask(Mask); }

void TEditMask::SetMask(std::string_view Mask) {
  FMask.assign(Mask);
  FPositions.clear();
  FChars.clear();
  FPlainText.clear();
  FSaveLiterals = true;
  FRightAligned = false;
  FBlank = U'_';

  const std::u32string M = Utf8ToUtf32(Mask);
  const size_t FieldEnd = MaskFieldEnd(M);
  // Tests the length of the field, not the number of positions, so a mask holding just '!' counts
  // as masked although its length is 0.
  FMasked = FieldEnd > 0;
  const TFormatSettings& FS = FormatSettings();
  TMaskCase Case = mcNone;
  auto AddLiteral = [&](char32_t C) { FPositions.push_back({mkLiteral, false, mcNone, C}); };
  // Case is captured by reference, so an input position gets the conversion in force when its mask
  // character is reached; a later '>' or '<' leaves earlier positions alone.
  auto AddInput = [&](TMaskCharKind Kind, bool Required) { FPositions.push_back({Kind, Required, Case, 0}); };
  for (size_t i = 0; i < FieldEnd; ++i) {
    const char32_t C = M[i];
    switch (C) {
      case '\\':
        // The escaped character is taken as it is, without separator replacement. A backslash that
        // ends the mask adds no position.
        if (i + 1 < FieldEnd) AddLiteral(M[++i]);
        break;
      case '>': Case = mcUpper; break;
      case '<':
        if (i + 1 < FieldEnd && M[i + 1] == '>') {
          ++i;
          Case = mcNone;
        } else {
          Case = mcLower;
        }
        break;
      case '!': FRightAligned = true; break;
      case 'L': AddInput(mkLetter, true); break;
      case 'l': AddInput(mkLetter, false); break;
      case 'A': AddInput(mkLetterOrDigit, true); break;
      case 'a': AddInput(mkLetterOrDigit, false); break;
      case 'C': AddInput(mkAnyChar, true); break;
      case 'c': AddInput(mkAnyChar, false); break;
      case '0': AddInput(mkDigit, true); break;
      case '9': AddInput(mkDigit, false); break;
      case '#': AddInput(mkDigitOrSign, false); break;
      case ':': AddLiteral(static_cast<unsigned char>(FS.TimeSeparator)); break;
      case '/': AddLiteral(static_cast<unsigned char>(FS.DateSeparator)); break;
      case '_': AddLiteral(U' '); break;
      default: AddLiteral(C); break;
    }
  }
  // For (999) 000;0;* FieldEnd is 9, the '0' at index 10 turns FSaveLiterals off, SaveEnd is 11
  // and the '*' at index 12 becomes the blank.
  if (FieldEnd < M.size()) {
    size_t SaveField = FieldEnd + 1;
    size_t SaveEnd = M.find(U';', SaveField);
    if (SaveEnd == std::u32string::npos) SaveEnd = M.size();
    FSaveLiterals = !(SaveEnd > SaveField && M[SaveField] == '0');
    if (SaveEnd + 1 < M.size() && M[SaveEnd + 1] != ';') FBlank = M[SaveEnd + 1];
  }
  // Must follow the parsing, because FChars needs exactly one entry per position.
  FChars.assign(FPositions.size(), 0);
}

std::optional<char32_t> TEditMask::Accept(int32_t Pos, char32_t Ch) const {
  if (!IsInputPos(Pos)) return std::nullopt;
  const TMaskPosition& P = FPositions[static_cast<size_t>(Pos)];
  // Conversion comes before the kind test, so the character that is tested is the one that gets
  // stored.
  const char32_t C = P.Case == mcUpper ? ToUpperChar(Ch) : P.Case == mcLower ? ToLowerChar(Ch) : Ch;
  bool Ok = false;
  switch (P.Kind) {
    case mkLetter: Ok = IsLetterChar(C); break;
    case mkLetterOrDigit: Ok = IsLetterChar(C) || IsDigitChar(C); break;
    case mkAnyChar: Ok = C >= 0x20 && C != 0x7F && C <= 0x10FFFF && !(C >= 0xD800 && C <= 0xDFFF); break;
    case mkDigit: Ok = IsDigitChar(C); break;
    case mkDigitOrSign: Ok = IsDigitChar(C) || C == '+' || C == '-'; break;
    case mkLiteral: break;
  }
  if (!Ok) return std::nullopt;
  return C;
}

// Pos must be a valid index, as the write is unchecked. A space or the blank character clears the
// position even where the mask takes any character, so text made by GetEditText reads back with
// its blanks intact.
void TEditMask::Lay(int32_t Pos, char32_t Ch) {
  std::optional<char32_t> C;
  if (Ch != U' ' && Ch != FBlank) C = Accept(Pos, Ch);
  FChars[static_cast<size_t>(Pos)] = C ? *C : 0;
}

int32_t TEditMask::NextInputPos(int32_t Pos) const {
  if (Pos < 0) Pos = 0;
  while (Pos < GetLength() && !IsInputPos(Pos)) ++Pos;
  return Pos < GetLength() ? Pos : GetLength();
}

int32_t TEditMask::PrevInputPos(int32_t Pos) const {
  if (Pos > GetLength()) Pos = GetLength();
  for (int32_t i = Pos - 1; i >= 0; --i)
    if (IsInputPos(i)) return i;
  return -1;
}

std::string TEditMask::GetEditText() const {
  if (!FMasked) return FPlainText;
  std::string Out;
  Out.reserve(FPositions.size());
  for (size_t i = 0; i < FPositions.size(); ++i) {
    if (FPositions[i].Kind == mkLiteral)
      AppendUtf8(Out, FPositions[i].Literal);
    else
      AppendUtf8(Out, FChars[i] != 0 ? FChars[i] : FBlank);
  }
  return Out;
}

void TEditMask::SetEditText(std::string_view Text) {
  if (!FMasked) {
    FPlainText.assign(Text);
    return;
  }
  const std::u32string T = Utf8ToUtf32(Text);
  for (int32_t i = 0; i < GetLength(); ++i) {
    // A literal position uses up its character of Text without comparing it, so the rest stays
    // aligned even if the literal differs.
    if (!IsInputPos(i)) continue;
    if (static_cast<size_t>(i) < T.size())
      Lay(i, T[static_cast<size_t>(i)]);
    else
      FChars[static_cast<size_t>(i)] = 0;
  }
}

std::string TEditMask::GetText(bool WithLiterals) const {
  if (!FMasked) return FPlainText;
  bool Filled = false;
  for (char32_t C : FChars) Filled = Filled || C != 0;
  // Without this exit an untouched mask would return its bare literals, such as "(" and ")",
  // instead of an empty text.
  if (!Filled) return std::string();
  std::u32string T;
  T.reserve(FPositions.size());
  for (size_t i = 0; i < FPositions.size(); ++i) {
    if (FPositions[i].Kind == mkLiteral) {
      if (WithLiterals) T.push_back(FPositions[i].Literal);
    } else {
      T.push_back(FChars[i] != 0 ? FChars[i] : U' ');
    }
  }
  size_t First = 0;
  size_t Last = T.size();
  // Trims the side that SetText pads: with !999 the value 5 is laid into the last position, reads
  // as two spaces and a 5, and comes back as 5. A literal at that side stops the trimming.
  if (FRightAligned)
    while (First < Last && T[First] == U' ') ++First;
  else
    while (Last > First && T[Last - 1] == U' ') --Last;
  std::string Out;
  Out.reserve(Last - First);
  for (size_t i = First; i < Last; ++i) AppendUtf8(Out, T[i]);
  return Out;
}

void TEditMask::SetText(std::string_view Value, bool WithLiterals) {
  if (!FMasked) {
    FPlainText.assign(Value);
    return;
  }
  const std::u32string V = Utf8ToUtf32(Value);
  FChars.assign(FPositions.size(), 0);
  if (WithLiterals) {
    const size_t N = FPositions.size();
    // Shifts a short value to the right end: three positions and one character give Offset 2. A
    // longer value starts at 0 and loses its tail.
    const size_t Offset = FRightAligned && V.size() < N ? N - V.size() : 0;
    for (size_t Pos = Offset; Pos < N && Pos - Offset < V.size(); ++Pos)
      if (FPositions[Pos].Kind != mkLiteral) Lay(static_cast<int32_t>(Pos), V[Pos - Offset]);
    return;
  }
  std::vector<int32_t> Inputs;
  Inputs.reserve(FPositions.size());
  for (int32_t i = 0; i < GetLength(); ++i)
    if (IsInputPos(i)) Inputs.push_back(i);
  const size_t Count = V.size() < Inputs.size() ? V.size() : Inputs.size();
  // Counts in input positions, not in mask positions. For !00-00 the inputs are 0, 1, 3, 4; the
  // value 34 gives Start 2 and lands on 3 and 4.
  const size_t Start = FRightAligned && V.size() < Inputs.size() ? Inputs.size() - V.size() : 0;
  for (size_t j = 0; j < Count; ++j) Lay(Inputs[Start + j], V[j]);
}

// With (999) 000, typing 5 at caret 0 passes the '(' and fills position 1, returning 2; a digit at
// 3 returns 6, past the ')' and the space. Characters go to Accept directly rather than through
// Lay, so a space typed into an any-character position is stored as a character. A refusal changes
// nothing.
std::optional<int32_t> TEditMask::TypeChar(int32_t Caret, char32_t Ch) {
  if (!FMasked) return std::nullopt;
  if (Caret < 0) Caret = 0;
  if (Caret < GetLength() && !IsInputPos(Caret) && FPositions[static_cast<size_t>(Caret)].Literal == Ch)
    return NextInputPos(Caret + 1);
  const int32_t Pos = NextInputPos(Caret);
  if (Pos >= GetLength()) return std::nullopt;
  const std::optional<char32_t> C = Accept(Pos, Ch);
  if (!C) return std::nullopt;
  FChars[static_cast<size_t>(Pos)] = *C;
  return NextInputPos(Pos + 1);
}

int32_t TEditMask::Backspace(int32_t Caret) {
  const int32_t Pos = PrevInputPos(Caret);
  if (Pos < 0) return Caret;
  FChars[static_cast<size_t>(Pos)] = 0;
  return Pos;
}

void TEditMask::Delete(int32_t Caret) {
  const int32_t Pos = NextInputPos(Caret);
  if (Pos < GetLength()) FChars[static_cast<size_t>(Pos)] = 0;
}

void TEditMask::Clear(int32_t Start, int32_t End) {
  // Clamping both ends also makes an unmasked or reversed range an empty loop.
  if (Start < 0) Start = 0;
  if (End > GetLength()) End = GetLength();
  for (int32_t i = Start; i < End; ++i)
    if (IsInputPos(i)) FChars[static_cast<size_t>(i)] = 0;
}

int32_t TEditMask::FindInvalidPos() const {
  for (size_t i = 0; i < FPositions.size(); ++i)
    if (FPositions[i].Kind != mkLiteral && FPositions[i].Required && FChars[i] == 0) return static_cast<int32_t>(i);
  return -1;
}

void TEditMask::Validate() const {
  if (FindInvalidPos() >= 0) throw EConvertError(SMaskEditErr);
}

std::string FormatMaskText(std::string_view Mask, std::string_view Value) {
  // The mask's own second field decides how Value is read: (000) 000;0 with 123456 gives (123)
  // 456, while without the ;0 the value is expected to contain the literals.
  TEditMask M(Mask);
  if (!M.IsMasked()) return std::string(Value);
  M.SetText(Value);
  return M.GetEditText();
}

}  // namespace nv
