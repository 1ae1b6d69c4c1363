// Typed stream primitives: the 32-bit integers, doubles and strings of the sheet stream format.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Streams.h"

namespace nv {

// A typed view over any stream; it holds no state of its own and does not own the stream, so any stream
// can be read or written through it in place: `TNvStream(Stream).SaveInteger(5)`.
//
// Encodings, all little-endian, no alignment, no tags:
//   integer  4 bytes, signed two's complement
//   double   8 bytes, IEEE 754 double precision
//   string   a signed 32-bit length L, then the L bytes (UTF-8), no terminator; "" is L = 0 alone
//
// Reads are checked: a stream that ends inside a value raises EReadError naming the offset, and a string
// length beyond the rest of the stream is rejected before any memory is sized for it. A length L <= 0
// reads as the empty string. Strings are UTF-8 of at most MaxStringLength bytes both ways: writing any
// other raises EWriteError, reading one raises EReadError, so that what is written reads back.
class TNvStream {
  TStream& FStream;

 public:
  static constexpr int32_t MaxStringLength = 1 << 20;

  explicit TNvStream(TStream& Stream) : FStream(Stream) {}

  void SaveInteger(int32_t Value);
  void SaveDouble(double Value);
  void SaveString(const std::string& Value);

  int32_t LoadInteger();
  double LoadDouble();
  std::string LoadString();
};

}  // namespace nv
