/*
 * Checks that streams in memory, over given bytes and on a file share one contract for position,
 * size and failure. Reads and writes start at the current position and move it on, so the tests
 * set the position before they read back what they wrote. ReadBuffer must deliver the full count
 * or raise, while Read may return less. The file tests write through one stream, let its block
 * end, and then open the same path again to see what was stored.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Streams.h"

using namespace nv;

TEST(MemoryStream, WritesReadsAndSeeks) {
  TMemoryStream S;
  const char Text[] = "hello";
  S.WriteBuffer(Text, 5);
  EXPECT_EQ(S.GetSize(), 5);
  EXPECT_EQ(S.GetPosition(), 5);
  S.SetPosition(1);
  char Buf[4] = {};
  S.ReadBuffer(Buf, 4);
  EXPECT_EQ(std::string(Buf, 4), "ello");
  // At the end Read returns 0 instead of raising, which is what sets it apart from ReadBuffer.
  EXPECT_EQ(S.Read(Buf, 1), 0);
}

TEST(MemoryStream, ShortReadRaisesWithOffset) {
  TMemoryStream S;
  S.WriteBuffer("ab", 2);
  S.SetPosition(1);
  char Buf[4];
  try {
    // One byte is left after offset 1 and four are asked for, so the read must raise and name the
    // offset where it began.
    S.ReadBuffer(Buf, 4);
    FAIL() << "no exception";
  } catch (const EReadError& E) {
    EXPECT_NE(std::string(E.what()).find("offset 1"), std::string::npos) << E.what();
  }
}

// Small values written one by one cross the buffer's growth many times; a copy owns its own bytes, so that
// writing either one, or growing it, leaves the other as it was.
TEST(MemoryStream, SmallWritesAndCopiesKeepTheirBytes) {
  TMemoryStream S;
  for (uint32_t i = 0; i < 5000; ++i) S.WriteBuffer(&i, 4);
  ASSERT_EQ(S.GetSize(), 20000);
  TMemoryStream Copy(S);
  uint32_t Mark = 0xFFFFFFFFu;
  // Overwrites the first value and then appends 5000 more, so the copy grows from 20000 to 40000
  // bytes while S must still read back 0 to 4999.
  Copy.SetPosition(0);
  Copy.WriteBuffer(&Mark, 4);
  Copy.SetPosition(Copy.GetSize());
  for (int i = 0; i < 5000; ++i) Copy.WriteBuffer(&Mark, 4);
  S.SetPosition(0);
  for (uint32_t i = 0; i < 5000; ++i) {
    uint32_t V = 0;
    S.ReadBuffer(&V, 4);
    ASSERT_EQ(V, i);
  }
  EXPECT_EQ(S.Remaining(), 0);
  TMemoryStream Assigned;
  Assigned = Copy;
  S.Clear();
  EXPECT_EQ(Assigned.GetSize(), 40000);
  // Offset 4 holds the second value, which the mark at offset 0 did not touch, so it is still 1.
  Assigned.SetPosition(4);
  uint32_t V = 0;
  Assigned.ReadBuffer(&V, 4);
  EXPECT_EQ(V, 1u);
  EXPECT_EQ(S.GetSize(), 0);
  EXPECT_EQ(S.GetPosition(), 0);
}

// A read that runs past the end, from inside the stream or from a position beyond it, names the offset it
// started at whatever the kind of stream; a position beyond the end is kept and writing there extends it.
TEST(Streams, ShortReadsNameTheirOffsetOnEveryKind) {
  const std::string Path = testing::TempDir() + "nv_streams_short.bin";
  {
    // The block destroys the writing stream before the cases below open the same path for reading.
    TFileStream F(Path, fmCreate);
    F.WriteBuffer("abcdef", 6);
  }
  const char Bytes[] = "abcdef";
  std::vector<std::pair<const char*, std::function<std::unique_ptr<TStream>()>>> Kinds = {
      {"memory", [] {
         auto M = std::make_unique<TMemoryStream>();
         M->WriteBuffer("abcdef", 6);
         return std::unique_ptr<TStream>(std::move(M));
       }},
      {"bytes", [&] { return std::unique_ptr<TStream>(new TBytesStream(Bytes, 6)); }},
      {"file", [&] { return std::unique_ptr<TStream>(new TFileStream(Path, fmOpenRead)); }},
  };
  for (auto& [Kind, Make] : Kinds)
    for (int64_t At : {4, 9}) {
      SCOPED_TRACE(std::string(Kind) + " at " + std::to_string(At));
      // A fresh stream for each case keeps one failed read from affecting the next.
      std::unique_ptr<TStream> S = Make();
      S->SetPosition(At);
      EXPECT_EQ(S->GetPosition(), At);
      // Remaining is a plain difference and goes negative past the end: at 9 it is 6 - 9 = -3,
      // while the error text reports 0 available.
      EXPECT_EQ(S->Remaining(), 6 - At);
      char Buf[8];
      try {
        S->ReadBuffer(Buf, 4);
        // ADD_FAILURE lets the loop go on, where FAIL would leave the test and skip the other
        // cases and the removal of the file.
        ADD_FAILURE() << "no exception";
      } catch (const EReadError& E) {
        std::string Expected = "4 bytes asked for at offset " + std::to_string(At) + ", " +
                               std::to_string(At < 6 ? 6 - At : 0) + " available";
        EXPECT_NE(std::string(E.what()).find(Expected), std::string::npos) << E.what();
      }
    }
  TMemoryStream M;
  M.WriteBuffer("ab", 2);
  M.SetPosition(5);
  // The write at 5 stretches the two-byte stream to 5 + 1 = 6 bytes; what fills the gap at 2 to 4
  // is not checked.
  M.WriteBuffer("z", 1);
  EXPECT_EQ(M.GetSize(), 6);
  EXPECT_EQ(M.Memory()[5], 'z');
  std::remove(Path.c_str());
}

TEST(FileStream, ErrorsNameTheFile) {
  const std::string Missing = "/nonexistent-dir/x.bin";
  try {
    TFileStream F(Missing, fmOpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& E) {
    EXPECT_NE(std::string(E.what()).find(Missing), std::string::npos);
  }
  // Creating and opening fail with different exception types, so a caller can tell them apart.
  EXPECT_THROW(TFileStream(Missing, fmCreate), EFCreateError);
  // A folder is no file, though the system lets it be opened for reading.
  const std::string Folder = testing::TempDir();
  try {
    TFileStream F(Folder, fmOpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& E) {
    EXPECT_NE(std::string(E.what()).find("folder"), std::string::npos) << E.what();
  }
}

TEST(FileStream, RoundTripsThroughAFile) {
  std::string Name = testing::TempDir() + "nv_stream_test.bin";
  {
    TFileStream F(Name, fmCreate);
    F.WriteBuffer("0123456789", 10);
  }
  TMemoryStream M;
  M.LoadFromFile(Name);
  ASSERT_EQ(M.GetSize(), 10);
  EXPECT_EQ(M.Memory()[9], '9');
  std::remove(Name.c_str());
}

TEST(FileStream, WriteAfterReadLandsAtThePosition) {
  std::string Name = testing::TempDir() + "nv_stream_rw.bin";
  {
    TFileStream F(Name, fmCreate);
    F.WriteBuffer("abcdef", 6);
  }
  {
    TFileStream F(Name, fmOpenReadWrite);
    char Two[2];
    F.ReadBuffer(Two, 2);
    // The read left the position at 2, so XY replaces cd and the position becomes 4. The bytes ef
    // must survive, since fmOpenReadWrite does not truncate.
    F.WriteBuffer("XY", 2);
    EXPECT_EQ(F.GetPosition(), 4);
  }
  TMemoryStream M;
  M.LoadFromFile(Name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(M.Memory()), 6), "abXYef");
  std::remove(Name.c_str());
}
