// The sheet's limits as setters, ranges and the loader keep them, and the faults of damaged or hostile
// component streams: each fails whole with EReadError and leaves the sheet as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "model/ModelTestSupport.h"
#include "model/NvLimits.h"
#include "model/NvManager.h"
#include "model/NvRange.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Streams.h"

namespace nv {
namespace {

using test::TRecordingUser;
using testing::HasSubstr;
using testing::ThrowsMessage;
using TBytes = std::vector<uint8_t>;

// The plain cell class made by the sheets here, registered so that their files read back whole.
class TRegisterPlainCells : public ::testing::Environment {
 public:
  void SetUp() override { NvManager()->RegisterCellClasses({TNvCell::ClassType()}); }
};
// googletest takes ownership of the environment and runs its SetUp before the first test, so the
// class is registered by then and nothing here deletes the object.
const auto* const PlainCells = ::testing::AddGlobalTestEnvironment(new TRegisterPlainCells);

// Writes the full component stream, properties and sheet block together. Saving the block clears
// the modified flag, so a caller that checks the flag sets it after this call.
TBytes Saved(TNvSheet& Sheet) {
  TMemoryStream S;
  Sheet.SaveToStream(S);
  return S.Bytes();
}

// Loads Bytes into a fresh sheet; the text of the EReadError, or "" when it loaded.
std::string LoadError(const TBytes& Bytes, TNvSheet& Sheet) {
  TBytesStream S(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  // Just EReadError becomes text. Another exception type leaves the function and fails the test,
  // so it cannot pass for the expected fault.
  try {
    Sheet.LoadFromStream(S);
  } catch (const EReadError& E) {
    return E.what();
  }
  return "";
}

// "" when A and B are equal, else where they first differ.
std::string Difference(const TBytes& A, const TBytes& B) {
  // The form with four iterators stops at the shorter end, so a mere prefix counts as a
  // difference: sizes 2 and 3 with equal starts report byte 2.
  auto Diff = std::mismatch(A.begin(), A.end(), B.begin(), B.end());
  if (Diff.first == A.end() && Diff.second == B.end()) return "";
  return "sizes " + std::to_string(A.size()) + " and " + std::to_string(B.size()) + ", first difference at byte " +
         std::to_string(Diff.first - A.begin());
}

// Compares the bytes of a second save with those of the first, so a value that the loader changes
// or drops shows up without a getter for it.
void ExpectRoundTrip(TNvSheet& Sheet, const std::string& Context) {
  TBytes First = Saved(Sheet);
  TNvSheet Back;
  EXPECT_EQ(LoadError(First, Back), "") << Context;
  EXPECT_EQ(Difference(Saved(Back), First), "") << Context;
}

TEST(SheetLimits, SettersClampToTheLimitsAndTheSheetReadsBackWhatItWrites) {
  struct Case {
    const char* name;
    void (*set)(TNvSheet&);
    int64_t (*get)(const TNvSheet&);
    int64_t expected;
  };
  // Where two setters share the extent, the one called last gives way. The sums include the one
  // title row of a new sheet: NvMaxSheetRows rows make NvMaxSheetRows + 1 lines, and at height
  // 1000 one of the NvMaxExtent / 1000 lines is the title. SetColMaxWidth(0) lifts the maximum of
  // 200 a new sheet has, so that a width can reach NvMaxLineSize. A size for index INT_MIN reaches
  // no title column, so column -1 stays at the default of 60.
  const Case Cases[] = {
      {"column count", [](TNvSheet& S) { S.SetColCount(INT_MAX); }, [](const TNvSheet& S) -> int64_t { return S.GetColCount(); },
       NvMaxSheetCols},
      {"row count", [](TNvSheet& S) { S.SetRowCount(INT_MAX); }, [](const TNvSheet& S) -> int64_t { return S.GetRowCount(); },
       NvMaxSheetRows},
      {"title columns", [](TNvSheet& S) { S.SetTitleCols(INT_MAX); },
       [](const TNvSheet& S) -> int64_t { return S.GetTitleCols(); }, NvMaxTitleLines},
      {"negative count", [](TNvSheet& S) { S.SetRowCount(INT_MIN); }, [](const TNvSheet& S) -> int64_t { return S.GetRowCount(); }, 0},
      {"default width", [](TNvSheet& S) { S.SetColDefWidth(INT_MAX); },
       [](const TNvSheet& S) -> int64_t { return S.GetColDefWidth(); }, NvMaxLineSize},
      {"negative height", [](TNvSheet& S) { S.SetRowDefHeight(-7); },
       [](const TNvSheet& S) -> int64_t { return S.GetRowDefHeight(); }, 0},
      {"maximum width", [](TNvSheet& S) { S.SetColMaxWidth(INT_MAX); },
       [](const TNvSheet& S) -> int64_t { return S.GetColMaxWidth(); }, NvMaxLineSize},
      {"one width", [](TNvSheet& S) { S.SetColMaxWidth(0); S.SetCellSize(2, sCols, INT_MAX); },
       [](const TNvSheet& S) -> int64_t { return S.GetCellSize(2, sCols); }, NvMaxLineSize},
      {"title width", [](TNvSheet& S) { S.SetColMaxWidth(0); S.SetCellSize(INT_MIN, sCols, 5); },
       [](const TNvSheet& S) -> int64_t { return S.GetCellSize(-1, sCols); }, 60},
      {"margin", [](TNvSheet& S) { S.SetPrintLeftMargin(INT_MIN); },
       [](const TNvSheet& S) -> int64_t { return S.GetPrintLeftMargin(); }, 0},
      // Every row at the default: the rows may not add up to more than the extent.
      {"extent by default height", [](TNvSheet& S) { S.SetRowCount(NvMaxSheetRows); S.SetRowMaxHeight(0); S.SetRowDefHeight(1000); },
       [](const TNvSheet& S) -> int64_t { return S.GetRowDefHeight(); }, NvMaxExtent / (NvMaxSheetRows + 1)},
      {"extent by count", [](TNvSheet& S) { S.SetRowMaxHeight(0); S.SetRowDefHeight(1000); S.SetRowCount(INT_MAX); },
       [](const TNvSheet& S) -> int64_t { return S.GetRowCount(); }, NvMaxExtent / 1000 - 1},
  };
  for (const Case& c : Cases) {
    TNvSheet Sheet;
    c.set(Sheet);
    EXPECT_EQ(c.get(Sheet), c.expected) << c.name;
    // Both directions are checked in every case, so a setter that keeps its own limit but pushes
    // the sum of the lines past the extent is caught too.
    EXPECT_LE(Sheet.GetExtent(sCols), NvMaxExtent) << c.name;
    EXPECT_LE(Sheet.GetExtent(sRows), NvMaxExtent) << c.name;
    ExpectRoundTrip(Sheet, c.name);
  }
}

TEST(SheetLimits, ASizeCannotGrowTheExtentPastItsLimit) {
  TNvSheet Sheet;
  // A new sheet has a maximum row height of 20. It is lifted first, so that the heights below are
  // bounded by the line and extent limits alone.
  Sheet.SetRowMaxHeight(0);
  Sheet.SetRowCount(NvMaxSheetRows);
  // With the title row this makes 1048577 lines of 255, an extent of 267387135, which still leaves
  // some room below NvMaxExtent.
  Sheet.SetRowDefHeight(255);
  // Rows grown one after the other fill the room the extent has left, and then grow no more.
  int32_t Row = 0;
  while (Sheet.GetExtent(sRows) < NvMaxExtent && Row < 100) Sheet.SetCellSize(Row++, sRows, NvMaxLineSize);
  // The bound of 100 rows ends the loop even if the extent stops growing early, and this check
  // then fails.
  EXPECT_EQ(Sheet.GetExtent(sRows), NvMaxExtent);
  // Row was incremented after its last use, so Row - 1 is the last row grown and Row is the first
  // one still at the default.
  EXPECT_LT(Sheet.GetCellSize(Row - 1, sRows), NvMaxLineSize) << "the last row took what was left";
  Sheet.SetCellSize(Row, sRows, 300);
  EXPECT_EQ(Sheet.GetCellSize(Row, sRows), 255) << "no room left";
  // Row 0 was grown to the full NvMaxLineSize, so hiding it gives back exactly that much of the
  // extent.
  Sheet.SetCellSize(0, sRows, 0);
  EXPECT_EQ(Sheet.GetExtent(sRows), NvMaxExtent - NvMaxLineSize);
  ExpectRoundTrip(Sheet, "a full extent");
}

TEST(SheetLimits, AreasColorsAndCellsAtTheIntegerLimitStayBoundedAndSave) {
  TNvSheet Sheet;
  TNvSection* S = Sheet.GetSection(sClient);
  // A merge to INT_MAX keeps to the section's lines.
  S->MergeArea(Rect(2, 2, INT_MAX, INT_MAX));
  ASSERT_EQ(S->GetUnions().size(), 1u);
  // The area is cut at the limits, not at the 5 columns and 5 rows of a new sheet. Right and
  // bottom are exclusive, so the last merged cell has the indices NvMaxSheetCols - 1 and
  // NvMaxSheetRows - 1.
  EXPECT_EQ(S->GetUnions()[0]->GetBounds(), Rect(2, 2, NvMaxSheetCols, NvMaxSheetRows));
  // Line data to INT_MAX ends at the limits rather than looping past the integers.
  S->SetColorData(ciColLines, 0, 0, 0, INT_MAX, 0x01000080u);
  // The call before runs off the upper end of the integers, and this one starts at the lower end.
  S->SetColorData(ciColLines, 1, 1, INT_MIN, 3, 0x01000080u);
  // A colored area beyond what one call stores is refused before anything changes.
  TColor Before = S->GetColor(Point(0, 0));
  EXPECT_THROW(S->SetColorData2(ciColor, Rect(0, 0, INT_MAX, INT_MAX), clRed), EListError);
  EXPECT_EQ(S->GetColor(Point(0, 0)), Before);
  // Cells beyond the rows a sheet holds cannot be made, so they are never written.
  EXPECT_THROW(Sheet.SetString(0, NvMaxSheetRows, "x"), EListError);
  EXPECT_THROW(Sheet.SetString(INT_MIN, 0, "x"), EListError);
  // The highest valid index is the limit less one in both directions; row NvMaxSheetRows was
  // refused above.
  Sheet.SetString(NvMaxSheetCols - 1, NvMaxSheetRows - 1, "corner");
  Sheet.SetColCount(INT_MAX);
  Sheet.SetRowCount(INT_MAX);
  // Reports a broken section by raising, which fails the test, so it needs no EXPECT around it.
  S->CheckConsistency();
  ExpectRoundTrip(Sheet, "areas and lines at the limits");
}

TEST(SheetLimits, ARangeBeyondTheLimitsIsRefusedBeforeItFillsAnything) {
  TNvSheet Sheet;
  TNvSection* S = Sheet.GetSection(sClient);
  // The first two rectangles leave the line limits. The third keeps to them in both directions, so
  // it is its number of cells that is refused.
  for (TRect R : {Rect(0, 0, 3, INT_MAX), Rect(-1, 0, 3, 3), Rect(0, 0, NvMaxSheetCols, 1000)}) {
    TNvRange Range(S, R);
    EXPECT_THROW(Range.SetValue(TVariant(int32_t{7})), EListError);
    // Both cells lie inside all three rectangles, so a range filled in part before the refusal
    // would show here.
    EXPECT_EQ(Sheet.GetPeekCell(0, 0), nullptr);
    EXPECT_EQ(Sheet.GetPeekCell(1, 1), nullptr);
  }
  // The counterpart: the same call on a small range does make cells, so the null results above
  // mean something.
  TNvRange Small(S, Rect(0, 0, 2, 2));
  Small.SetValue(TVariant(int32_t{7}));
  EXPECT_NE(Sheet.GetPeekCell(1, 1), nullptr);
}

// Pieces of a component stream.
TBytes Short(const std::string& S) {
  // One length byte comes before the characters, so S may have at most 255 of them. "NvData"
  // becomes 06 and six letters.
  TBytes B(S.size() + 1);
  B[0] = static_cast<uint8_t>(S.size());
  std::copy(S.begin(), S.end(), B.begin() + 1);
  return B;
}
// The lowest byte comes first: 70000 is 0x11170 and gives 70 11 01 00.
TBytes LE32(uint32_t V) { return {uint8_t(V), uint8_t(V >> 8), uint8_t(V >> 16), uint8_t(V >> 24)}; }
TBytes Cat(std::initializer_list<TBytes> Parts) {
  TBytes B;
  for (const TBytes& P : Parts) B.insert(B.end(), P.begin(), P.end());
  return B;
}
// Value type 4 has four bytes whatever the number. The sheet itself writes small numbers in
// shorter types, but one form serves -1, 0 and 1048577 here.
TBytes IntProp(const std::string& Name, int32_t V) { return Cat({Short(Name), {4}, LE32(static_cast<uint32_t>(V))}); }

// A saved sheet split around its sheet block: the bytes before "NvData", the property, and the two end bytes.
struct TSplit {
  TBytes Head, Data, End;
};
TSplit Split(const TBytes& File) {
  const TBytes Name = Short("NvData");
  auto At = std::search(File.begin(), File.end(), Name.begin(), Name.end());
  EXPECT_NE(At, File.end());
  TSplit S;
  S.Head.assign(File.begin(), At);
  // The last two bytes are the zeros that end the property list and the component. Data keeps the
  // name, the value type and the length in front of the block, so it can be repeated or moved as a
  // whole.
  S.Data.assign(At, File.end() - 2);
  S.End.assign(File.end() - 2, File.end());
  return S;
}

TEST(SheetLimits, DamagedComponentStreamsFailWholeWithTheirFault) {
  TNvSheet Source;
  Source.SetString(1, 1, "a");
  Source.SetString(2, 3, "b");
  const TSplit F = Split(Saved(Source));
  // Type 6 is a short string, here of 2 bytes. C3 opens a two-byte UTF-8 sequence and needs a byte
  // from 80 to BF next, which 28 is not.
  TBytes BadTitle = Cat({F.Head, Short("Title"), {6, 2, 0xC3, 0x28}, F.Data, F.End});
  TBytes EscapeName = Cat({F.Head, Short("Ti\x1B[31mtle"), {2, 1}, F.Data, F.End});
  struct Case { const char* name; TBytes bytes; const char* fault; };
  // Extra properties go between Head and Data, since a count after the block is a fault of its
  // own. In the extent case the row count and the height are each allowed, and just their product
  // is refused: 1048577 lines of 300 make 314573100.
  const Case Cases[] = {
      {"trailing bytes", Cat({F.Head, F.Data, F.End, {0}}), "1 bytes follow the end of the component"},
      {"the block twice", Cat({F.Head, F.Data, F.Data, F.End}), "appears a second time"},
      {"a count after the block", Cat({F.Head, F.Data, IntProp("ColCount", 3), F.End}), "follows the sheet block"},
      {"no block", Cat({F.Head, F.End}), "no sheet block"},
      {"a title that is not UTF-8", BadTitle, "not UTF-8"},
      {"a height beyond the limit", Cat({F.Head, IntProp("RowDefHeight", 70000), F.Data, F.End}), "70000"},
      {"a negative count", Cat({F.Head, IntProp("TitleRows", -1), F.Data, F.End}), "-1"},
      {"a count beyond the limit", Cat({F.Head, IntProp("RowCount", NvMaxSheetRows + 1), F.Data, F.End}), "1048577"},
      {"an extent beyond the limit",
       Cat({F.Head, IntProp("RowCount", NvMaxSheetRows), IntProp("RowMaxHeight", 0), IntProp("RowDefHeight", 300),
            F.Data, F.End}),
       "add up to"},
      {"a name with escapes", EscapeName, "\\x1B[31m"},
  };
  for (const Case& c : Cases) {
    TNvSheet Sheet;
    Sheet.SetString(0, 0, "unsaved");
    Sheet.SetTitle("Before");
    TRecordingUser User;
    Sheet.AddUser(&User);
    // Taken before SetModified(true), because saving clears the flag that the failed load must
    // preserve.
    const TBytes Before = Saved(Sheet);
    Sheet.SetModified(true);
    std::string Error = LoadError(c.bytes, Sheet);
    EXPECT_NE(Error.find(c.fault), std::string::npos) << c.name << ": " << Error;
    EXPECT_EQ(Error.find('\x1B'), std::string::npos) << c.name << ": raw file bytes in the message";
    // All or nothing: the edits, the properties and the modified flag are as before; users hear of it once.
    EXPECT_TRUE(Sheet.GetModified()) << c.name;
    // Comes after the check of the modified flag, since this save clears it.
    EXPECT_EQ(Difference(Saved(Sheet), Before), "") << c.name;
    EXPECT_EQ(Sheet.GetUpdateCount(), 0) << c.name;
    EXPECT_EQ(User.CountOf("ResetSelection 1"), 1) << c.name;
    // User is declared after Sheet and so destroyed first; it is taken out while both still exist.
    Sheet.RemoveUser(&User);
  }
  TNvSheet Sheet;
  // Shows that the split pieces are valid by themselves, so the faults above come from what was
  // added or left out.
  EXPECT_EQ(LoadError(Cat({F.Head, F.Data, F.End}), Sheet), "") << "the pieces put back together";
  EXPECT_NE(Sheet.GetPeekCell(2, 3), nullptr);
}

TEST(SheetLimits, LoadingAFolderFailsClearly) {
  TNvSheet Sheet;
  // On POSIX systems a folder can be opened for reading and fails just at the first read, so the
  // error must come from a check made when opening.
  EXPECT_THAT([&] { Sheet.LoadFromFile(::testing::TempDir()); }, ThrowsMessage<EFOpenError>(HasSubstr("folder")));
}

TEST(SheetLimits, SixtyFiveThousandMergedAreasLoadAndAreFoundByPosition) {
  TNvSheet Source;
  Source.SetColCount(512);
  Source.SetRowCount(256);
  TNvSection* S = Source.GetSection(sClient);
  for (int32_t Row = 0; Row < 256; ++Row)
    for (int32_t Col = 0; Col < 512; Col += 2) S->AddUnion(Rect(Col, Row, Col + 2, Row + 1), nullptr);
  // 256 rows with 512 / 2 = 256 areas each make 65536, so the sheet stands exactly at the limit
  // and the loader must still accept it.
  ASSERT_EQ(S->GetUnions().size(), size_t(NvMaxUnions));
  TNvSheet Back;
  ASSERT_EQ(LoadError(Saved(Source), Back), "");
  TNvSection* L = Back.GetSection(sClient);
  ASSERT_EQ(L->GetUnions().size(), size_t(NvMaxUnions));
  // Areas start at even columns, so column 301 belongs to the one from 300 to 302, right edge
  // exclusive.
  EXPECT_EQ(L->FindUnion(Point(301, 17), true)->GetBounds(), Rect(300, 17, 302, 18));
  EXPECT_EQ(L->FindUnion(Point(300, 17), false), nullptr) << "the corner is not inside";
  EXPECT_EQ(L->Redirect(Point(511, 255)), Point(510, 255));
  EXPECT_EQ(L->TestUnion(Rect(5, 5, 6, 6), nullptr)->GetBounds(), Rect(4, 5, 6, 6));
  // Columns 1 and 2 are halves of two neighbouring areas, 0 to 2 and 2 to 4, so the rectangle
  // grows on both sides.
  EXPECT_EQ(L->ExpandArea(Rect(1, 0, 3, 1)), Rect(0, 0, 4, 1));
  L->CheckConsistency();
}

}  // namespace
}  // namespace nv
