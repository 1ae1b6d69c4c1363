// The process-wide format settings and the helpers the number and date-time units share (FormatNumber.cpp,
// FormatDateTime.cpp).
#include "platform/Format.h"

#include "platform/FormatText.h"

namespace nv {

const TFormatSettings& DefaultFormatSettings() {
  static const TFormatSettings Defaults;
  return Defaults;
}

TFormatSettings& FormatSettings() {
  static TFormatSettings Settings;
  return Settings;
}

namespace format_text {

std::string QuoteForMessage(std::string_view S) {
  constexpr size_t Limit = 80;
  if (S.size() <= Limit) return "'" + std::string(S) + "'";
  size_t Cut = Limit;
  while (Cut > 0 && (static_cast<unsigned char>(S[Cut]) & 0xC0) == 0x80) --Cut;  // keep UTF-8 sequences whole
  return "'" + std::string(S.substr(0, Cut)) + "...'";
}

}  // namespace format_text

}  // namespace nv
