/*
 * Checks the typed reads and writes that TNvStream adds to a plain byte stream, first byte by byte
 * and then as round trips. The wrapper works at the position of the stream it is given, so tests
 * save through it, rewind the underlying stream and load in the same order. Memory and file
 * streams serve the good cases. Fixed byte arrays serve the truncated, malformed and unwritable
 * ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lists/NvStream.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

using namespace nv;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

// Runs one save against an empty memory stream and returns exactly the bytes it produced.
std::vector<uint8_t> Written(const std::function<void(TNvStream&)>& Save) {
  TMemoryStream S;
  TNvStream Typed(S);
  Save(Typed);
  return S.Bytes();
}

}  // namespace

TEST(NvStream, WritesLittleEndianBytes) {
  struct Case {
    const char* Name;
    std::function<void(TNvStream&)> Save;
    std::vector<uint8_t> Bytes;
  };
  // The bytes are written out by hand so that a matching mistake in save and load cannot hide. For
  // example, -2.5 is 0xC004000000000000 as an IEEE double, so the stored bytes end in 04 C0.
  // String lengths count bytes, not characters: the two-byte UTF-8 letter has length 2.
  const Case Cases[] = {
      {"integer -1", [](TNvStream& S) { S.SaveInteger(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"integer", [](TNvStream& S) { S.SaveInteger(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"integer min", [](TNvStream& S) { S.SaveInteger(INT32_MIN); }, {0, 0, 0, 0x80}},
      {"double 1.0", [](TNvStream& S) { S.SaveDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"double -2.5", [](TNvStream& S) { S.SaveDouble(-2.5); }, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
      {"empty string", [](TNvStream& S) { S.SaveString(""); }, {0, 0, 0, 0}},
      {"string", [](TNvStream& S) { S.SaveString("abc"); }, {3, 0, 0, 0, 0x61, 0x62, 0x63}},
      {"utf-8 string", [](TNvStream& S) { S.SaveString("\xC3\xA9"); }, {2, 0, 0, 0, 0xC3, 0xA9}},
      {"string with zero byte", [](TNvStream& S) { S.SaveString(std::string("a\0b", 3)); }, {3, 0, 0, 0, 'a', 0, 'b'}},
  };
  for (const Case& C : Cases) EXPECT_EQ(Written(C.Save), C.Bytes) << C.Name;
}

TEST(NvStream, ReadsBackWhatItWrote) {
  TMemoryStream S;
  TNvStream Typed(S);
  const int32_t Ints[] = {0, 1, -1, INT32_MIN, INT32_MAX};
  const double Doubles[] = {0.0, -0.0, 1e308, -3.25, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::denorm_min()};
  const std::string Strings[] = {"", "x", std::string(70000, 'q'), "\xE2\x82\xAC 5"};
  for (int32_t V : Ints) Typed.SaveInteger(V);
  for (double V : Doubles) Typed.SaveDouble(V);
  // NaN compares unequal to itself, so it stays out of the array that is checked with EXPECT_EQ.
  Typed.SaveDouble(std::nan(""));
  for (const std::string& V : Strings) Typed.SaveString(V);

  S.SetPosition(0);
  for (int32_t V : Ints) EXPECT_EQ(Typed.LoadInteger(), V);
  for (double V : Doubles) {
    double Got = Typed.LoadDouble();
    EXPECT_EQ(Got, V);
    // 0.0 == -0.0 holds, so only the sign bit shows that negative zero survived.
    EXPECT_EQ(std::signbit(Got), std::signbit(V));
  }
  EXPECT_TRUE(std::isnan(Typed.LoadDouble()));
  for (const std::string& V : Strings) EXPECT_EQ(Typed.LoadString(), V);
  // Nothing may be left over: each load consumed exactly what its save wrote.
  EXPECT_EQ(S.Remaining(), 0);
}

TEST(NvStream, NegativeStringLengthReadsEmpty) {
  const uint8_t Data[] = {0xFF, 0xFF, 0xFF, 0xFF, 'z'};
  TBytesStream S(Data, sizeof Data);
  EXPECT_EQ(TNvStream(S).LoadString(), "");
  // Only the four length bytes are consumed; the 'z' stays unread.
  EXPECT_EQ(S.GetPosition(), 4);
}

TEST(NvStream, WorksOverAFile) {
  std::string Name = testing::TempDir() + "nv_typed_stream_test.bin";
  {
    // The inner scope ends the writing stream before the file is opened again for reading.
    TFileStream F(Name, fmCreate);
    TNvStream(F).SaveString("row");
    // A second temporary wrapper continues where the first stopped, because the position belongs
    // to the file stream.
    TNvStream(F).SaveInteger(42);
  }
  TFileStream F(Name, fmOpenRead);
  TNvStream Typed(F);
  EXPECT_EQ(Typed.LoadString(), "row");
  EXPECT_EQ(Typed.LoadInteger(), 42);
  EXPECT_THROW(Typed.LoadInteger(), EReadError);
  std::remove(Name.c_str());
}

// A stream that ends inside a value, or a string length beyond the rest of the stream, raises EReadError
// naming the offset; a huge length is rejected before any memory is sized for it.
TEST(NvStream, RejectsShortAndOversizedReads) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> Data;
    std::function<void(TNvStream&)> Load;
    // A part of the expected message, matched with HasSubstr, so a case gives only as much text as
    // it cares about.
    const char* Message;
  };
  const Case Cases[] = {
      {"integer in 3 bytes", {1, 2, 3}, [](TNvStream& S) { S.LoadInteger(); }, "offset 0"},
      {"integer at the end", {}, [](TNvStream& S) { S.LoadInteger(); }, "offset 0"},
      {"double in 7 bytes", {0, 0, 0, 0, 0, 0, 0}, [](TNvStream& S) { S.LoadDouble(); }, "offset 0"},
      {"string length in 2 bytes", {5, 0}, [](TNvStream& S) { S.LoadString(); }, "offset 0"},
      {"string past the end", {5, 0, 0, 0, 'a', 'b'}, [](TNvStream& S) { S.LoadString(); },
       "a string of 5 bytes at offset 0 runs past the end of the stream (2 bytes left)"},
      {"huge string", {0xFF, 0xFF, 0xFF, 0x7F}, [](TNvStream& S) { S.LoadString(); },
       "a string of 2147483647 bytes at offset 0"},
  };
  for (const Case& C : Cases) {
    TBytesStream S(C.Data.data(), static_cast<int64_t>(C.Data.size()));
    TNvStream Typed(S);
    EXPECT_THAT([&] { C.Load(Typed); }, ThrowsMessage<EReadError>(HasSubstr(C.Message))) << C.Name;
  }
}

TEST(NvStream, WriteErrorsOfTheStreamPropagate) {
  // SaveInteger has to let the EWriteError of the underlying stream through unchanged.
  const uint8_t Data[] = {0};
  TBytesStream S(Data, sizeof Data);
  EXPECT_THROW(TNvStream(S).SaveInteger(1), EWriteError);
}
