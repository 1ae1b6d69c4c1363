#include "platform/Utf8.h"

#include <cstdint>
#include <cstring>

namespace nv {

namespace {

// The length of the well-formed sequence at Text[At], or 0 when the bytes there are not one; Code receives
// the code point.
size_t SequenceAt(std::string_view Text, size_t At, char32_t& Code) {
  const auto B0 = static_cast<uint8_t>(Text[At]);
  if (B0 < 0x80) {
    Code = B0;
    return 1;
  }
  size_t Len;
  char32_t Min;
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Len = 2;
    Code = B0 & 0x1Fu;
    Min = 0x80;
  } else if (B0 >= 0xE0 && B0 <= 0xEF) {
    Len = 3;
    Code = B0 & 0x0Fu;
    Min = 0x800;
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Len = 4;
    Code = B0 & 0x07u;
    Min = 0x10000;
  } else {
    return 0;
  }
  if (Text.size() - At < Len) return 0;
  for (size_t k = 1; k < Len; ++k) {
    const auto B = static_cast<uint8_t>(Text[At + k]);
    if ((B & 0xC0u) != 0x80u) return 0;
    Code = (Code << 6) | (B & 0x3Fu);
  }
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return Len;
}

}  // namespace

bool IsValidUtf8(std::string_view Text) {
  for (size_t i = 0; i < Text.size();) {
    // Runs of ASCII, the common case, pass eight bytes a step.
    uint64_t Word;
    if (i + 8 <= Text.size() && (std::memcpy(&Word, Text.data() + i, 8), (Word & 0x8080808080808080ull) == 0)) {
      i += 8;
      continue;
    }
    if (static_cast<uint8_t>(Text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t Code;
    size_t Len = SequenceAt(Text, i, Code);
    if (Len == 0) return false;
    i += Len;
  }
  return true;
}

size_t Utf8PrefixLength(std::string_view Text, size_t Max) {
  if (Text.size() <= Max) return Text.size();
  size_t End = Max;
  // Step back over continuation bytes to the start of the sequence that the cut would split.
  while (End > 0 && (static_cast<uint8_t>(Text[End]) & 0xC0u) == 0x80u) --End;
  return End;
}

std::string EscapeBytes(std::string_view Text, size_t MaxBytes) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out;
  size_t End = Text.size() < MaxBytes ? Text.size() : MaxBytes;
  for (size_t i = 0; i < End;) {
    char32_t Code;
    size_t Len = SequenceAt(Text, i, Code);
    bool Control = Code < 0x20 || Code == 0x7F || (Code >= 0x80 && Code < 0xA0);
    if (Len == 0 || Control || i + Len > End) {
      const auto B = static_cast<uint8_t>(Text[i]);
      Out += "\\x";
      Out += Hex[B >> 4];
      Out += Hex[B & 15];
      ++i;
      continue;
    }
    if (Code == '\\') Out += '\\';
    Out.append(Text.substr(i, Len));
    i += Len;
  }
  if (End < Text.size()) Out += "...";
  return Out;
}

}  // namespace nv
