// TEditMask: the edit-mask engine behind the masked editor and FormatMaskText.
//
// A mask is up to three fields separated by ';': the mask characters; '0' or '1', whether the literal
// characters belong to the editor's Text ('1' when absent); the blank character shown in unfilled positions
// ('_' when absent or empty). The mask characters make a fixed row of positions, each either a literal or an
// input position of a kind (letter, letter or digit, any character, digit, digit or sign) that is required or
// optional and may convert letter case. The engine keeps one character per position, so a masked editor
// works in overwrite mode: typing fills the position under the caret, deleting blanks it, and nothing shifts,
// which keeps every field in its place.
//
// Positions and carets count characters (Unicode code points), not bytes; texts in and out are UTF-8.
// Letter tests and case conversion know ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; other code
// points outside the punctuation and symbol blocks count as letters without case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

enum TMaskCharKind : uint8_t { mkLiteral, mkLetter, mkLetterOrDigit, mkAnyChar, mkDigit, mkDigitOrSign };
enum TMaskCase : uint8_t { mcNone, mcUpper, mcLower };

struct TMaskPosition {
  TMaskCharKind Kind = mkLiteral;
  bool Required = false;
  TMaskCase Case = mcNone;
  char32_t Literal = 0;  // the character a literal position shows
};

// "Invalid input value.  Use escape key to abandon changes"
extern const char* const SMaskEditErr;

class TEditMask {
  std::string FMask;
  std::vector<TMaskPosition> FPositions;
  std::u32string FChars;  // per position: the character typed or laid in, 0 when blank (literals keep 0)
  std::string FPlainText;  // the text when there is no mask
  bool FMasked = false;
  bool FSaveLiterals = true;
  bool FRightAligned = false;  // '!': a shorter text fills the last input positions
  char32_t FBlank = U'_';

  // The character as the position takes it (case converted), or nothing when the position refuses it.
  std::optional<char32_t> Accept(int32_t Pos, char32_t Ch) const;
  void Lay(int32_t Pos, char32_t Ch);

 public:
  TEditMask() = default;
  // Literal '/' and ':' take the date and time separators of FormatSettings at the time the mask is set.
  explicit TEditMask(std::string_view Mask);
  void SetMask(std::string_view Mask);  // blanks every position
  const std::string& GetMask() const { return FMask; }

  // False for an empty mask field: the text is plain and the editing operations below do nothing.
  bool IsMasked() const { return FMasked; }
  bool GetSaveLiterals() const { return FSaveLiterals; }
  char32_t GetBlank() const { return FBlank; }
  bool GetRightAligned() const { return FRightAligned; }

  int32_t GetLength() const { return static_cast<int32_t>(FPositions.size()); }
  const TMaskPosition& GetPosition(int32_t Pos) const { return FPositions[static_cast<size_t>(Pos)]; }
  bool IsInputPos(int32_t Pos) const {
    return Pos >= 0 && Pos < GetLength() && FPositions[static_cast<size_t>(Pos)].Kind != mkLiteral;
  }
  bool IsBlank(int32_t Pos) const { return IsInputPos(Pos) && FChars[static_cast<size_t>(Pos)] == 0; }
  // The first input position at or after Pos; GetLength() when there is none.
  int32_t NextInputPos(int32_t Pos) const;
  // The last input position before Pos; -1 when there is none.
  int32_t PrevInputPos(int32_t Pos) const;

  // The displayed text: literals, typed characters, and the blank character in unfilled positions.
  std::string GetEditText() const;
  // Reads Text position by position; the blank character, a space or a character the position refuses leaves
  // it blank.
  void SetEditText(std::string_view Text);
  // The editor's Text: with the literals (unfilled positions as spaces) or only the input characters. Blanks
  // at the end (with '!': at the start) are dropped, and a mask without any filled position gives "".
  std::string GetText() const { return GetText(FSaveLiterals); }
  std::string GetText(bool WithLiterals) const;
  // Lays Value into the mask as FormatMaskText describes: with literals position by position, else the
  // characters fill the input positions in order. Case conversion applies; refused characters leave blanks.
  void SetText(std::string_view Value) { SetText(Value, FSaveLiterals); }
  void SetText(std::string_view Value, bool WithLiterals);

  // A typed character at the caret: a character equal to the literal under the caret steps over it;
  // otherwise it fills the first input position at or after the caret if that position accepts it. Returns
  // the new caret (the next input position, or GetLength()), or nothing when the character is refused.
  std::optional<int32_t> TypeChar(int32_t Caret, char32_t Ch);
  // Blanks the input position before the caret; returns the new caret (that position, or Caret if none).
  int32_t Backspace(int32_t Caret);
  // Blanks the first input position at or after the caret; the caret stays.
  void Delete(int32_t Caret);
  // Blanks the input positions in [Start, End).
  void Clear(int32_t Start, int32_t End);
  void ClearAll() { Clear(0, GetLength()); }

  // The first required position left blank, -1 when the text satisfies the mask.
  int32_t FindInvalidPos() const;
  bool IsValid() const { return FindInvalidPos() < 0; }
  // Raises EConvertError with SMaskEditErr when the text does not satisfy the mask.
  void Validate() const;
};

// Value laid into Mask; Value unchanged when the mask is empty.
std::string FormatMaskText(std::string_view Mask, std::string_view Value);

// UTF-8 helpers shared with the masked editor. Malformed bytes decode as U+FFFD, one byte each.
std::u32string Utf8ToUtf32(std::string_view Text);
void AppendUtf8(std::string& Out, char32_t Ch);

}  // namespace nv
