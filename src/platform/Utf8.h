// UTF-8 checks and the escaping of untrusted bytes for messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nv {

// Whether Text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view Text);

// The longest prefix of Text of at most Max bytes that does not end inside a UTF-8 sequence.
size_t Utf8PrefixLength(std::string_view Text, size_t Max);

// Text made safe to show in a message or on a terminal: printable ASCII and well-formed printable UTF-8
// stay, a backslash becomes "\\", control characters (C0, DEL, C1) and malformed bytes become "\xNN".
// At most MaxBytes bytes of Text are shown; a longer text ends in "...".
std::string EscapeBytes(std::string_view Text, size_t MaxBytes = 64);

}  // namespace nv
