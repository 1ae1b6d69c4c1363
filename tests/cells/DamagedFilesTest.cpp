// Every structural field of the example files damaged in turn: counts, lengths, indexes, flags and class
// codes of the sheet block. Each copy must either fail with EReadError or load with every cell record of the
// file either read or reported as passed over: never with cells dropped in silence.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cells/NvCellRegistry.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace nv {
namespace {

using TBytes = std::vector<uint8_t>;

// NV_SOURCE_DIR names the source root when it is set. Otherwise three parent steps from this file
// lead there: tests/cells, then tests, then the root.
std::string ExamplesDir() {
  if (const char* Source = std::getenv("NV_SOURCE_DIR")) return std::string(Source) + "/examples";
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples").string();
}

// A field of the block: where it is, how wide (1 or 4 bytes) and what it is, for messages.
struct TField {
  size_t At;
  int Width;
  std::string What;
};

// Walks a sheet block as the writer lays it out and lists its structural fields.
class TBlockWalker {
  // The walker keeps a reference, so the bytes must outlive it. P is the offset of the next byte
  // to walk.
  const TBytes& B;
  size_t P;

 public:
  std::vector<TField> Fields;
  size_t CellRecords = 0;
  TBlockWalker(const TBytes& Bytes, size_t Start) : B(Bytes), P(Start) {}

  // Notes the field before reading it, so terminators and zero counts are listed for damage too.
  // Taking at() of the last of the four bytes makes a walk that runs off the data throw instead of
  // reading past its end.
  int32_t Int(const std::string& What) {
    Fields.push_back({P, 4, What});
    int32_t V;
    std::memcpy(&V, &B.at(P + 3) - 3, 4);
    P += 4;
    return V;
  }
  uint8_t Byte(const std::string& What) {
    Fields.push_back({P, 1, What});
    return B.at(P++);
  }
  // The length counts its own four bytes, hence the minus 4: a length of 20 moves P past the field
  // and then 16 bytes more. The record's contents are stepped over, not listed.
  void Record(const std::string& What) {
    int32_t Length = Int(What + " length");
    P += static_cast<size_t>(Length) - 4;
  }
  // The flag sets the block size, 256 or 16 entries of four bytes, so 1024 or 64 bytes follow each
  // block number. The count is listed as a field but does not steer the walk; the number of block
  // records does.
  void List(const std::string& What) {
    uint8_t Large = Byte(What + " block-size flag");
    Int(What + " count");
    int32_t Records = Int(What + " block records");
    for (int32_t r = 0; r < Records; ++r) {
      Int(What + " block number");
      P += (Large ? 256 : 16) * 4;
    }
  }
  void ListOfLists(const std::string& What) {
    int32_t M = Int(What + " sublists");
    for (int32_t i = 0; i < M; ++i) {
      Int(What + " sublist index");
      List(What + " sublist");
    }
  }
  void Section(const std::string& What) {
    uint8_t Flags = Byte(What + " flags");
    if (Flags & 1) {
      int32_t Areas = Int(What + " area count");
      for (int32_t i = 0; i < Areas * 4; ++i) Int(What + " area edge");
    }
    // Rows end with an index of -1, and so do the columns within each row. Both loops consume
    // their terminator, which leaves P at the first line list.
    if (Flags & 128)
      while (Int(What + " row index") != -1)
        while (Int(What + " column") != -1) {
          Int(What + " class code");
          Record(What + " cell record");
          ++CellRecords;
        }
    for (int Bit : {2, 4, 8, 16, 32})
      if (Flags & Bit) ListOfLists(What + " line list");
  }
  void Walk(const TNvSheet& Sheet) {
    Record("client base style");
    Record("title base style");
    uint8_t Sizes = Byte("size flags");
    for (int Bit : {1, 2, 4, 8})
      if (Sizes & Bit) List("size list");
    const char* Names[] = {"column titles", "row titles", "corner", "client"};
    // Which sections follow is asked of the loaded sheet, so Walk needs the sheet that was read
    // from these same bytes.
    for (int S = sCols; S <= sClient; ++S)
      if (Sheet.IsSectionStored(static_cast<TNvSector>(S))) Section(Names[S]);
  }
};

size_t CountCells(const TNvSheet& Sheet) {
  size_t N = 0;
  for (int S = sCols; S <= sClient; ++S)
    Sheet.GetSection(static_cast<TNvSector>(S))->ForAllCells([&](TNvCell*) { ++N; });
  return N;
}

// Recognises a passed-over cell by the wording of its warning and counts one cell per warning. A
// change to that text must be made here as well, or skipped cells would look lost.
size_t SkippedCells(const TNvSheet& Sheet) {
  size_t N = 0;
  for (const std::string& W : Sheet.GetLoadWarnings())
    if (W.find("which this program does not know") != std::string::npos) ++N;
  return N;
}

TEST(DamagedFiles, EveryStructuralFieldDamagedFailsOrLosesNoCellInSilence) {
  NvCellsInitialize();
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(ExamplesDir())) {
    if (Entry.path().extension() != ".nvf") continue;
    ++Files;
    const std::string Name = Entry.path().filename().string();
    TMemoryStream File;
    File.LoadFromFile(Entry.path().string());
    const TBytes Bytes = File.Bytes();
    TNvSheet Original;
    File.SetPosition(0);
    Original.LoadFromStream(File);
    // Without warnings no record was skipped, so the cells counted in this sheet can stand for the
    // records in the file.
    ASSERT_TRUE(Original.GetLoadWarnings().empty()) << Name;
    // The block follows "NvData", its type byte and its length.
    const char Tag[] = "\x06NvData";
    // Tag + 7 takes in the length byte and the six letters and leaves out the closing null of the
    // literal.
    auto It = std::search(Bytes.begin(), Bytes.end(), Tag, Tag + 7);
    ASSERT_NE(It, Bytes.end()) << Name;
    TBlockWalker Walker(Bytes, static_cast<size_t>(It - Bytes.begin()) + 7 + 1 + 4);
    Walker.Walk(Original);
    const size_t Cells = CountCells(Original);
    ASSERT_EQ(Walker.CellRecords, Cells) << Name << ": the walk missed records";
    ASSERT_GT(Walker.Fields.size(), 20u) << Name;
    size_t Copies = 0, Failed = 0;
    for (const TField& F : Walker.Fields) {
      std::vector<uint32_t> Values;
      uint32_t Old = 0;
      std::memcpy(&Old, &Bytes[F.At], static_cast<size_t>(F.Width));
      // A one-byte field gets each of its bits flipped in turn. A four-byte field gets small,
      // neighbouring and extreme values: an old value of 3 becomes 0, 1, 4, 2, -1, -2, the two
      // ends of the 32-bit range and 65539.
      if (F.Width == 1)
        for (int Bit = 0; Bit < 8; ++Bit) Values.push_back(Old ^ (1u << Bit));
      else
        Values = {0u, 1u, Old + 1, Old - 1, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x7FFFFFFFu, 0x80000000u, Old ^ 0x00010000u};
      for (uint32_t V : Values) {
        // An unchanged copy would load and count as a damaged one that did not fail.
        if (V == Old) continue;
        TBytes Bad = Bytes;
        std::memcpy(&Bad[F.At], &V, static_cast<size_t>(F.Width));
        ++Copies;
        TNvSheet Sheet;
        TBytesStream S(Bad.data(), static_cast<int64_t>(Bad.size()));
        try {
          Sheet.LoadFromStream(S);
        } catch (const EReadError&) {
          ++Failed;
          continue;
        }
        EXPECT_EQ(CountCells(Sheet) + SkippedCells(Sheet), Cells)
            << Name << ": " << F.What << " at offset " << F.At << " set to " << static_cast<int32_t>(V);
      }
    }
    // Guards the test itself: if most copies loaded, the damage would hardly be reaching the
    // loader's checks.
    EXPECT_GT(Failed, Copies / 2) << Name << ": most damaged copies fail";
  }
  EXPECT_GT(Files, 0) << "no example files in " << ExamplesDir();
}

}  // namespace
}  // namespace nv
