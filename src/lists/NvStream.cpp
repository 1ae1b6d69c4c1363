/*
 * Moves strings through the stream as a length prefix and raw bytes, with the size and encoding
 * checks of saving mirrored in loading.
 */
#include "lists/NvStream.h"

#include <bit>

#include "platform/Exceptions.h"
#include "platform/Utf8.h"

namespace nv {

void TNvStream::SaveString(const std::string& Value) {
  // Both checks come before the first write, so a rejected string leaves no stray prefix in the
  // stream; this one also keeps the later cast to int32_t lossless.
  if (Value.size() > static_cast<size_t>(MaxStringLength))
    throw EWriteError("Stream write error: a string of " + std::to_string(Value.size()) +
                      " bytes is longer than the " + std::to_string(MaxStringLength) + " bytes a string may hold.");
  if (!IsValidUtf8(Value))
    throw EWriteError("Stream write error: the string \"" + EscapeBytes(Value) + "\" is not UTF-8.");
  auto Length = static_cast<int32_t>(Value.size());
  SaveInteger(Length);
  if (Length > 0) FStream.WriteBuffer(Value.data(), Length);
}

std::string TNvStream::LoadString() {
  std::string Result;
  // Taken before the prefix is read, so the errors below give the offset of the prefix, not of the
  // text.
  int64_t Start = FStream.GetPosition();
  int32_t Length = LoadInteger();
  if (Length <= 0) return Result;
  if (Length > MaxStringLength)
    throw EReadError("Stream read error: a string of " + std::to_string(Length) + " bytes at offset " +
                     std::to_string(Start) + " is longer than the " + std::to_string(MaxStringLength) +
                     " bytes a string may hold.");
  // Counted after the prefix: one at offset 100 of a 110-byte stream leaves 6 bytes, so a length
  // of 10 raises.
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
