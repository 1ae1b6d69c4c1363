// Shared by the cell class tests: a sheet to make typed cells in, the payload of a cell (the bytes its Save
// writes after the common cell record), and a small but complete bitmap file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/NvSheet.h"
#include "platform/Streams.h"

namespace nv::test {

class CellFixture : public ::testing::Test {
 protected:
  TNvSheet Sheet;

  template <class T>
  T* Make(int32_t Col = 0, int32_t Row = 0) {
    return dynamic_cast<T*>(Sheet.GetSection(sClient)->GetClassCell(Point(Col, Row), T::ClassType()));
  }

  // Whether Step raised the value-changed notification: it marks the display text for reformatting and
  // sets the sheet's modified flag.
  bool ReportsChange(TNvCell* Cell, const std::function<void()>& Step) {
    Cell->Reformat();
    Sheet.SetModified(false);
    Step();
    bool Reformat = Cell->HasState(csReformat);
    EXPECT_EQ(Reformat, Sheet.GetModified()) << "the two signs of a change disagree";
    return Reformat;
  }
};

inline std::vector<uint8_t> SaveBytes(TNvCell& Cell) {
  TMemoryStream Stream;
  Cell.Save(Stream);
  return Stream.Bytes();
}

// The bytes after the common cell record; fails the test when Save does not start with that record.
inline std::vector<uint8_t> Payload(TNvCell& Cell) {
  TMemoryStream Common;
  Cell.TNvCell::Save(Common);
  std::vector<uint8_t> Head = Common.Bytes(), Whole = SaveBytes(Cell);
  EXPECT_TRUE(Whole.size() >= Head.size() && std::equal(Head.begin(), Head.end(), Whole.begin()))
      << "the payload does not follow the common cell record";
  if (Whole.size() < Head.size()) return {};
  return {Whole.begin() + static_cast<std::ptrdiff_t>(Head.size()), Whole.end()};
}

// The common record of Cell followed by Payload: a record as a file would hold it.
inline std::vector<uint8_t> RecordWith(TNvCell& Cell, const std::vector<uint8_t>& Payload) {
  TMemoryStream Common;
  Cell.TNvCell::Save(Common);
  std::vector<uint8_t> Bytes = Common.Bytes();
  Bytes.insert(Bytes.end(), Payload.begin(), Payload.end());
  return Bytes;
}

// Loads Bytes into Cell and checks that the whole record was read.
inline void LoadBytes(TNvCell& Cell, const std::vector<uint8_t>& Bytes) {
  TBytesStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Cell.Load(Stream);
  EXPECT_EQ(Stream.GetPosition(), static_cast<int64_t>(Bytes.size())) << "the record was not read to its end";
}

inline std::vector<uint8_t> LE32(int32_t V) {
  auto U = static_cast<uint32_t>(V);
  return {static_cast<uint8_t>(U), static_cast<uint8_t>(U >> 8), static_cast<uint8_t>(U >> 16),
          static_cast<uint8_t>(U >> 24)};
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> Parts) {
  std::vector<uint8_t> R;
  for (const auto& P : Parts) R.insert(R.end(), P.begin(), P.end());
  return R;
}

// A one-bit-per-pixel BMP file of Width x Height with a black and white palette, all pixels white.
inline std::vector<uint8_t> MakeBmp(int32_t Width, int32_t Height) {
  int32_t RowBytes = ((Width + 31) / 32) * 4;
  int32_t PixelBytes = RowBytes * Height;
  int32_t Offset = 14 + 40 + 8;
  std::vector<uint8_t> B = Concat({{'B', 'M'}, LE32(Offset + PixelBytes), LE32(0), LE32(Offset), LE32(40),
                                   LE32(Width), LE32(Height), {1, 0, 1, 0}, LE32(0), LE32(PixelBytes),
                                   LE32(3780), LE32(3780), LE32(2), LE32(0), {0, 0, 0, 0, 255, 255, 255, 0}});
  B.resize(B.size() + static_cast<size_t>(PixelBytes), 0xFF);
  return B;
}

}  // namespace nv::test
