#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
  EXPECT_EQ(S.Read(Buf, 1), 0);
}

TEST(MemoryStream, ShortReadRaisesWithOffset) {
  TMemoryStream S;
  S.WriteBuffer("ab", 2);
  S.SetPosition(1);
  char Buf[4];
  try {
    S.ReadBuffer(Buf, 4);
    FAIL() << "no exception";
  } catch (const EReadError& E) {
    EXPECT_NE(std::string(E.what()).find("offset 1"), std::string::npos) << E.what();
  }
}

TEST(FileStream, ErrorsNameTheFile) {
  const std::string Missing = "/nonexistent-dir/x.bin";
  try {
    TFileStream F(Missing, fmOpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& E) {
    EXPECT_NE(std::string(E.what()).find(Missing), std::string::npos);
  }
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
    F.WriteBuffer("XY", 2);
    EXPECT_EQ(F.GetPosition(), 4);
  }
  TMemoryStream M;
  M.LoadFromFile(Name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(M.Memory()), 6), "abXYef");
  std::remove(Name.c_str());
}
