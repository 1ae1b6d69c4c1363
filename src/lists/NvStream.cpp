#include "lists/NvStream.h"

#include <bit>

#include "platform/Exceptions.h"
#include "platform/Utf8.h"

namespace nv {

namespace {

// The stream carries little-endian bytes whatever the host's order.
void PutLE(uint8_t* Bytes, uint64_t Value, int Size) {
  for (int i = 0; i < Size; ++i) Bytes[i] = static_cast<uint8_t>(Value >> (8 * i));
}

uint64_t GetLE(const uint8_t* Bytes, int Size) {
  uint64_t Value = 0;
  for (int i = 0; i < Size; ++i) Value |= static_cast<uint64_t>(Bytes[i]) << (8 * i);
  return Value;
}

}  // namespace

void TNvStream::SaveInteger(int32_t Value) {
  uint8_t Bytes[4];
  PutLE(Bytes, static_cast<uint32_t>(Value), 4);
  FStream.WriteBuffer(Bytes, 4);
}

void TNvStream::SaveDouble(double Value) {
  uint8_t Bytes[8];
  PutLE(Bytes, std::bit_cast<uint64_t>(Value), 8);
  FStream.WriteBuffer(Bytes, 8);
}

void TNvStream::SaveString(const std::string& Value) {
  if (Value.size() > static_cast<size_t>(MaxStringLength))
    throw EWriteError("Stream write error: a string of " + std::to_string(Value.size()) +
                      " bytes is longer than the " + std::to_string(MaxStringLength) + " bytes a string may hold.");
  if (!IsValidUtf8(Value))
    throw EWriteError("Stream write error: the string \"" + EscapeBytes(Value) + "\" is not UTF-8.");
  auto Length = static_cast<int32_t>(Value.size());
  SaveInteger(Length);
  if (Length > 0) FStream.WriteBuffer(Value.data(), Length);
}

int32_t TNvStream::LoadInteger() {
  uint8_t Bytes[4];
  FStream.ReadBuffer(Bytes, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(GetLE(Bytes, 4)));
}

double TNvStream::LoadDouble() {
  uint8_t Bytes[8];
  FStream.ReadBuffer(Bytes, 8);
  return std::bit_cast<double>(GetLE(Bytes, 8));
}

std::string TNvStream::LoadString() {
  std::string Result;
  int64_t Start = FStream.GetPosition();
  int32_t Length = LoadInteger();
  if (Length <= 0) return Result;
  if (Length > MaxStringLength)
    throw EReadError("Stream read error: a string of " + std::to_string(Length) + " bytes at offset " +
                     std::to_string(Start) + " is longer than the " + std::to_string(MaxStringLength) +
                     " bytes a string may hold.");
  int64_t Left = FStream.Remaining();
  if (Length > Left)
    throw EReadError("Stream read error: a string of " + std::to_string(Length) + " bytes at offset " +
                     std::to_string(Start) + " runs past the end of the stream (" + std::to_string(Left) +
                     " bytes left).");
  Result.resize(static_cast<size_t>(Length));
  FStream.ReadBuffer(Result.data(), Length);
  if (!IsValidUtf8(Result))
    throw EReadError("Stream read error: the string of " + std::to_string(Length) + " bytes at offset " +
                     std::to_string(Start) + " is not UTF-8 (\"" + EscapeBytes(Result) + "\").");
  return Result;
}

}  // namespace nv
