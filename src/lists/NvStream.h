// Typed stream primitives: the 32-bit integers, doubles and strings of the sheet stream format.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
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

  void SaveInteger(int32_t Value) {
    uint8_t Bytes[4];
    PutLE(Bytes, static_cast<uint32_t>(Value));
    FStream.WriteBuffer(Bytes, 4);
  }
  void SaveDouble(double Value) {
    uint8_t Bytes[8];
    PutLE(Bytes, std::bit_cast<uint64_t>(Value));
    FStream.WriteBuffer(Bytes, 8);
  }
  void SaveString(const std::string& Value);

  int32_t LoadInteger() {
    uint8_t Bytes[4];
    FStream.ReadBuffer(Bytes, 4);
    return static_cast<int32_t>(GetLE<uint32_t>(Bytes));
  }
  double LoadDouble() {
    uint8_t Bytes[8];
    FStream.ReadBuffer(Bytes, 8);
    return std::bit_cast<double>(GetLE<uint64_t>(Bytes));
  }
  std::string LoadString();

 private:
  // The stream carries little-endian bytes whatever the host's order.
  template <class T>
  static void PutLE(uint8_t* Bytes, T Value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(Bytes, &Value, sizeof Value);
    } else {
      for (size_t i = 0; i < sizeof Value; ++i) Bytes[i] = static_cast<uint8_t>(Value >> (8 * i));
    }
  }
  template <class T>
  static T GetLE(const uint8_t* Bytes) {
    T Value = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&Value, Bytes, sizeof Value);
    } else {
      for (size_t i = 0; i < sizeof Value; ++i) Value |= static_cast<T>(Bytes[i]) << (8 * i);
    }
    return Value;
  }
};

}  // namespace nv
