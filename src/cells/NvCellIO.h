// Payload primitives the typed stream view does not have: the 64-bit integer of a currency payload and the
// single presence byte of a picture payload. Little-endian like the rest of the sheet stream.
#pragma once

#include <cstdint>

#include "platform/Streams.h"

namespace nv {

inline void SaveInt64(TStream& Stream, int64_t Value) {
  uint8_t Bytes[8];
  auto U = static_cast<uint64_t>(Value);
  for (int I = 0; I < 8; ++I) Bytes[I] = static_cast<uint8_t>(U >> (8 * I));
  Stream.WriteBuffer(Bytes, 8);
}

// Raises EReadError (ReadBuffer) when the stream ends inside the value.
inline int64_t LoadInt64(TStream& Stream) {
  uint8_t Bytes[8];
  Stream.ReadBuffer(Bytes, 8);
  uint64_t U = 0;
  for (int I = 0; I < 8; ++I) U |= static_cast<uint64_t>(Bytes[I]) << (8 * I);
  return static_cast<int64_t>(U);
}

inline void SaveByte(TStream& Stream, uint8_t Value) { Stream.WriteBuffer(&Value, 1); }

inline uint8_t LoadByte(TStream& Stream) {
  uint8_t Value = 0;
  Stream.ReadBuffer(&Value, 1);
  return Value;
}

}  // namespace nv
