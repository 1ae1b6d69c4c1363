/*
 * Checks the binary form of a sheet in two layers: the sheet block of Save and Load, and the
 * component stream that wraps this block behind named properties. Small builders put streams
 * together byte by byte, to be compared with what a sheet writes or fed to it in damaged form. The
 * fixture registers a string cell class for the length of a test, and its Fill gives a sheet
 * varied content. Round trips load a saved source into another sheet and save that again to
 * compare bytes. Saving clears the modified flag, so tests that watch the flag set it again after
 * a save.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/ModelTestSupport.h"
#include "model/NvManager.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"

using namespace nv;
using namespace nv::test;
using testing::AllOf;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

using TBytes = std::vector<uint8_t>;

// Negative numbers are passed through a cast and come out in two's complement: -11 gives F5 FF FF
// FF.
TBytes LE32(uint32_t V) {
  return {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16),
          static_cast<uint8_t>(V >> 24)};
}
// Bare characters without a length, as the signature of a stream needs them.
TBytes Text(const std::string& S) { return TBytes(S.begin(), S.end()); }
// The length takes four bytes here against one in Short: "Arial" is 9 bytes long in this form and
// 6 in the other.
TBytes Str(const std::string& S) {  // a stream string of the sheet block
  TBytes B = LE32(static_cast<uint32_t>(S.size()));
  B.insert(B.end(), S.begin(), S.end());
  return B;
}
TBytes Short(const std::string& S) {  // a short string of the component stream
  TBytes B{static_cast<uint8_t>(S.size())};
  B.insert(B.end(), S.begin(), S.end());
  return B;
}
TBytes Cat(std::initializer_list<TBytes> Parts) {
  TBytes R;
  for (const TBytes& P : Parts) R.insert(R.end(), P.begin(), P.end());
  return R;
}
TBytes Repeat(const TBytes& Part, int N) {
  TBytes R;
  for (int i = 0; i < N; ++i) R.insert(R.end(), Part.begin(), Part.end());
  return R;
}

// Returns the block alone, without signature, names or properties. The sheet's modified flag is
// cleared by the call.
TBytes SaveBlock(TNvSheet& Sheet) {
  TMemoryStream Stream;
  Sheet.Save(Stream);
  return Stream.Bytes();
}

// Lets exceptions through, so that the tests can check their type and text. Sheet keeps its
// identity and its users; its content is replaced on success.
void LoadBlock(TNvSheet& Sheet, const TBytes& Bytes) {
  TBytesStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Sheet.Load(Stream);
}

// The top byte is widened to unsigned before the shift, so FF FF FF FF gives -1 without a signed
// overflow. The range is not checked: At + 3 must lie within B.
int32_t At32(const TBytes& B, size_t At) {
  return static_cast<int32_t>(B[At] | B[At + 1] << 8 | B[At + 2] << 16 | static_cast<uint32_t>(B[At + 3]) << 24);
}

// The offset just after the two base style records, where SizeFlags stands.
size_t AfterBaseStyles(const TBytes& Block) {
  // A record's length counts its own four bytes, so adding it to the record's start gives the
  // start of the next one. In a new sheet both records are 104 long and the result is 208.
  size_t First = static_cast<size_t>(At32(Block, 0));
  return First + static_cast<size_t>(At32(Block, First));
}

// The names of the properties of a component stream, in their order (the value types a sheet writes).
std::vector<std::string> PropertyNames(const TBytes& B) {
  // The four bytes of the signature "TPF0" are skipped.
  size_t At = 4;
  auto Short = [&] {
    std::string S(B.begin() + static_cast<std::ptrdiff_t>(At + 1),
                  B.begin() + static_cast<std::ptrdiff_t>(At + 1 + B[At]));
    // Moves past the length byte and the text: "NvData" takes 7 bytes.
    At += 1 + B[At];
    return S;
  };
  Short();  // class
  Short();  // name
  std::vector<std::string> Names;
  // A zero length in place of a name ends the list. The checked access raises on a stream that
  // lacks this zero, instead of reading on past its end.
  while (B.at(At) != 0) {
    Names.push_back(Short());
    // Steps over the type byte and then over a value whose size depends on it: 1, 2 or 4 bytes for
    // integers, a length byte and text for 6 and 7, nothing more for the booleans 8 and 9, and a
    // four-byte length with its data for 10 and 20.
    switch (B[At++]) {
      case 2: At += 1; break;
      case 3: At += 2; break;
      case 4: At += 4; break;
      case 6: case 7: At += 1 + B[At]; break;
      case 8: case 9: break;
      case 10: case 20: At += 4 + static_cast<size_t>(At32(B, At)); break;
      // The size of an unknown value cannot be told, so the walk stops and returns the names found
      // so far.
      default: ADD_FAILURE() << "unexpected value type " << int(B[At - 1]); return Names;
    }
  }
  return Names;
}

// Modified is the flag the caller expects: false after a load that worked, and the earlier value
// after one that failed, since a failed load leaves the sheet alone.
void ExpectConsistent(TNvSheet& Sheet, const std::string& Context, bool Modified = false) {
  for (int S = sCols; S <= sClient; ++S) {
    // The exception is caught for each section, so one broken section is named and the others are
    // still checked.
    try {
      Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
    } catch (const std::exception& E) {
      ADD_FAILURE() << Context << ": section " << S << ": " << E.what();
    }
  }
  // A count other than 0 would mean that a load, perhaps one that raised, left its update lock
  // behind.
  EXPECT_EQ(Sheet.GetUpdateCount(), 0) << Context;
  EXPECT_EQ(Sheet.GetModified(), Modified) << Context;
}

class SheetStreamTest : public ::testing::Test {
 protected:
  // Declared before Sheet and therefore destroyed after it, so a test may add User to Sheet
  // without removing it again.
  TRecordingUser User;
  TNvSheet Sheet;

  void SetUp() override {
    NvManager()->RegisterCellClasses({TTestStringCell::ClassType()});
    UseStringCells(Sheet);
  }
  // The registry outlives the fixture. A class left in it would reach tests that expect none, such
  // as the one that compares a new sheet's styles byte for byte.
  void TearDown() override { NvManager()->UnregisterCellClasses({TTestStringCell::ClassType()}); }

  // Cells in all four sections, a merged title, sizes, colors, borders, a hint and a hidden cell.
  void Fill(TNvSheet& S) {
    UseStringCells(S);
    S.SetTitleCols(2);
    S.SetColCount(8);
    S.SetRowCount(30);
    // Title lines are addressed below zero: with two title columns the indices are -2 and -1.
    S.SetCellSize(-2, sCols, 33);
    S.SetCellSize(3, sCols, 90);
    S.SetCellSize(25, sRows, 19);
    S.SetString(-1, -1, "corner");
    S.SetString(0, -1, "head");
    S.SetString(-2, 4, "row 4");
    S.SetString(0, 0, "title");
    // Covers columns 0 to 3 of row 0, as the right edge is exclusive. That is why the text of (0,
    // 0) is later read through (3, 0).
    S.GetSection(sClient)->MergeArea(Rect(0, 0, 4, 1));
    S.GetCell(0, 0)->SetHorzAlign(haCenter);
    S.GetCell(0, 0)->GetFont()->SetStyle(TFontStyles{fsBold});
    S.SetString(2, 5, "hidden");
    S.GetCell(2, 5)->SetVisible(false);
    S.SetString(7, 29, "last");
    S.GetCell(7, 29)->SetHint("the last cell");
    S.GetCell(7, 29)->SetProtect(true);
    // (3, 6) gets a color but no text, so color data is tested at a place where Fill makes no
    // cell.
    S.GetSection(sClient)->SetColor(Point(3, 6), clYellow);
    S.SetString(1, 7, "bordered");
    S.GetCell(1, 7)->SetBorder(sBottom, NvSideBorder(clRed, slDouble));
  }
};

// The block of a new sheet, byte by byte: two base style records, no sizes, four empty sections.
TEST(SheetBlock, ANewSheetWritesTheBaseStylesAndFourEmptySections) {
  TNvSheet Sheet;
  // The hash of a class is the sum of the character codes of its name, here 664.
  const uint32_t NvCellHash = 'T' + 'N' + 'v' + 'C' + 'e' + 'l' + 'l';  // no class registered: the styles hold TNvCell
  auto BaseStyle = [&](TColor Color, uint32_t Frame, TColor Lines) {
    TBytes Record = Cat({{0x7F, 0x07},  // every group but the frame
                         LE32(0),       // layout: left, top, no indent, clip
                         Str("Arial"), LE32(1), LE32(0), LE32(static_cast<uint32_t>(-11)), LE32(clWindowText),
                         {0},  // not protected
                         LE32(NvCellHash), LE32(0), LE32(static_cast<uint32_t>(-1)), Str(""),
                         LE32(static_cast<uint32_t>(Color)), Repeat(LE32(0), 8), LE32(static_cast<uint32_t>(Color)),
                         LE32(Frame), LE32(clRed), LE32(static_cast<uint32_t>(Lines))});
    // The parts are 2 + 4 + 9 + 16 + 1 + 12 + 4 + 52 bytes. Checking the sum first tells a slip in
    // this table from a change in what the sheet writes.
    EXPECT_EQ(Record.size(), 100u);
    // The length field counts itself, so a record of 100 bytes is announced as 104.
    return Cat({LE32(static_cast<uint32_t>(Record.size() + 4)), Record});
  };
  TBytes Expected = Cat({BaseStyle(clWindow, frNone, clBtnFace), BaseStyle(clBtnFace, frFlatUp, clBlack),
                         {0},            // no individual sizes
                         {0, 0, 0, 0}});  // sCols, sRows, sTitle, sClient
  // Set so that the check after the save shows the flag being cleared, not just never having been
  // set.
  Sheet.SetModified(true);
  EXPECT_EQ(SaveBlock(Sheet), Expected);
  EXPECT_FALSE(Sheet.GetModified());
}

TEST(SheetBlock, SectionsWithoutLinesAreNotWritten) {
  struct Case { const char* name; int32_t cols, rows, titleCols, titleRows; size_t sections; };
  // A section is written when it has both columns and rows. With no columns, 5 rows and one title
  // line each way, the row titles (1 by 5) and the corner (1 by 1) remain, which makes 2.
  const Case cases[] = {
      {"no columns: neither column titles nor client", 0, 5, 1, 1, 2},
      {"no rows: neither row titles nor client", 5, 0, 1, 1, 2},
      {"no title columns: neither row titles nor corner", 5, 5, 0, 1, 2},
      {"no titles at all: the client alone", 5, 5, 0, 0, 1},
      {"nothing", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TNvSheet Sheet;
    Sheet.SetColCount(c.cols);
    Sheet.SetRowCount(c.rows);
    Sheet.SetTitleCols(c.titleCols);
    Sheet.SetTitleRows(c.titleRows);
    TBytes Block = SaveBlock(Sheet);
    size_t Flags = AfterBaseStyles(Block);
    // No sizes are set, so behind the base styles stand the flags byte, taken off by the 1, and
    // one byte for each empty section.
    EXPECT_EQ(Block.size() - Flags - 1, c.sections) << c.name;
  }
}

TEST(SheetBlock, SizeFlagsNameTheListsThatFollowInTheirOrder) {
  TNvSheet Sheet;
  Sheet.SetCellSize(-1, sCols, 40);  // title column 0
  Sheet.SetCellSize(4, sRows, 18);   // row 4
  TBytes Block = SaveBlock(Sheet);
  size_t Flags = AfterBaseStyles(Block);
  // Bit 0x01 announces the list of title columns and 0x08 the list of rows, so the byte is 0x09.
  EXPECT_EQ(Block[Flags], 0x01 | 0x08);
  TMemoryStream Lists;
  // The second argument picks the list of the title lines (false) or of the ordinary lines (true).
  // The lists follow each other in the order of their bits, lowest first.
  Sheet.GetSizeList(sCols, false).StreamSave(Lists);
  Sheet.GetSizeList(sRows, true).StreamSave(Lists);
  TBytes Expected = Cat({Lists.Bytes(), {0, 0, 0, 0}});
  EXPECT_EQ(TBytes(Block.begin() + static_cast<std::ptrdiff_t>(Flags) + 1, Block.end()), Expected);
}

TEST_F(SheetStreamTest, BlockRoundTripsByteForByte) {
  TNvSheet Source;
  Fill(Source);
  TBytes Block = SaveBlock(Source);
  LoadBlock(Sheet, Block);
  ExpectConsistent(Sheet, "after the load");
  // Equal bytes also cover what the getters below do not ask for.
  EXPECT_EQ(SaveBlock(Sheet), Block);
  // The fixture's sheet starts with 1 title column, 5 columns and 5 rows. The new numbers arrive
  // with the size lists, which are in the block because Fill sized a title column, a column and a
  // row.
  EXPECT_EQ(Sheet.GetTitleCols(), 2);
  EXPECT_EQ(Sheet.GetColCount(), 8);
  EXPECT_EQ(Sheet.GetRowCount(), 30);
  EXPECT_EQ(Sheet.GetCellSize(-2, sCols), 33);
  EXPECT_EQ(Sheet.GetCellSize(25, sRows), 19);
  EXPECT_EQ(Sheet.GetString(-1, -1), "corner");
  EXPECT_EQ(Sheet.GetString(0, -1), "head");
  EXPECT_EQ(Sheet.GetString(-2, 4), "row 4");
  EXPECT_EQ(Sheet.GetString(3, 0), "title");  // inside the merged area
  EXPECT_EQ(Sheet.GetPeekCell(0, 0)->GetHorzAlign(), haCenter);
  EXPECT_TRUE(Sheet.GetPeekCell(0, 0)->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_FALSE(Sheet.GetPeekCell(2, 5)->GetVisible());
  EXPECT_TRUE(Sheet.GetPeekCell(7, 29)->GetVisible());
  EXPECT_TRUE(Sheet.GetPeekCell(7, 29)->GetProtect());
  EXPECT_EQ(Sheet.GetPeekCell(7, 29)->GetHint(), "the last cell");
  EXPECT_EQ(Sheet.GetSection(sClient)->GetColor(Point(3, 6)), clYellow);
  EXPECT_EQ(Sheet.GetCell(1, 7)->GetBorder(sBottom), NvSideBorder(clRed, slDouble));
}

// A border or background set and taken away again leaves nothing behind: the block is the one of a sheet
// that never had it, and so reads back to the same bytes.
TEST(SheetBlock, RemovedBordersAndColorsLeaveNoTraceInTheBlock) {
  TNvSheet Sheet;
  TNvSection* Client = Sheet.GetSection(sClient);
  Client->SetColorData(ciRowLines, 2, 2, 0, 3, PackColorPointer(NvSideBorder(clRed, slSingle)));
  // Color data of 0 takes the borders away again.
  Client->SetColorData(ciRowLines, 2, 2, 0, 3, 0);
  Client->SetColor(Point(1, 1), clYellow);
  // Setting the section's default color must remove the entry made above rather than store the
  // default as a color of its own.
  Client->SetColor(Point(1, 1), Client->GetDefaultColor());
  TNvSheet Plain;
  EXPECT_EQ(SaveBlock(Sheet), SaveBlock(Plain));
}

class TRaisingUser : public TRecordingUser {
 public:
  // Raises from a notification that Load sends when the new content is already in place.
  void SheetSizeChanged(TNvAxises, bool) override { throw EInvalidOperation("the grid failed"); }
};

TEST_F(SheetStreamTest, AUserFailingAfterTheLoadStillLeavesTheLockReleased) {
  TNvSheet Source;
  Fill(Source);
  TBytes Block = SaveBlock(Source);
  TRaisingUser Failing;
  Sheet.AddUser(&Failing);
  EXPECT_THROW(LoadBlock(Sheet, Block), EInvalidOperation);
  // The load itself was complete before the user raised, so its content stays although LoadBlock
  // threw.
  EXPECT_EQ(Sheet.GetString(7, 29), "last");
  ExpectConsistent(Sheet, "after the failing user");
  // A damaged block raises its own error, not the user's.
  TBytes Cut(Block.begin(), Block.begin() + 300);
  EXPECT_THROW(LoadBlock(Sheet, Cut), EReadError);
  ExpectConsistent(Sheet, "after the damaged block");
  // Failing is a local while Sheet belongs to the fixture and outlives it, so it must be taken out
  // here.
  Sheet.RemoveUser(&Failing);
}

TEST_F(SheetStreamTest, LoadingReplacesEverythingAndTellsEachUserOnce) {
  TNvSheet Source;
  Fill(Source);
  TBytes Block = SaveBlock(Source);
  // Fill puts nothing at (4, 4), so this cell and the merge below can just be gone if the load
  // cleared the old content.
  Sheet.SetString(4, 4, "old");
  Sheet.GetSection(sClient)->MergeArea(Rect(4, 4, 6, 6));
  TRecordingUser Second("second");
  // Both users write to one log, which makes the order between them visible and not just the order
  // within each.
  std::vector<std::string> Shared;
  User.Name = "first";
  User.Shared = &Shared;
  Second.Shared = &Shared;
  Sheet.AddUser(&User);
  Sheet.AddUser(&Second);
  LoadBlock(Sheet, Block);
  EXPECT_EQ(Sheet.GetPeekCell(4, 4), nullptr);
  EXPECT_EQ(Sheet.GetSection(sClient)->GetUnions().size(), 1u);
  EXPECT_EQ(User.CountOf("InvalidateArea"), 0);
  // One user gets its three calls before the next user gets any; the repaint of the whole sheet
  // follows for both at the end. Only the tail is compared, as the log may hold earlier calls.
  const std::vector<std::string> Tail = {"first:SheetSizeChanged 0 1", "first:ResetSelection 1", "first:InvalidateAll",
                                         "second:SheetSizeChanged 0 1", "second:ResetSelection 1",
                                         "second:InvalidateAll", "first:InvalidateAll", "second:InvalidateAll"};
  ASSERT_GE(Shared.size(), Tail.size());
  EXPECT_EQ(std::vector<std::string>(Shared.end() - static_cast<std::ptrdiff_t>(Tail.size()), Shared.end()), Tail);
  ExpectConsistent(Sheet, "after the load");
  Sheet.RemoveUser(&Second);
  // Shared is a local and User is not, so the pointer is cleared before the vector goes.
  User.Shared = nullptr;
}

TEST_F(SheetStreamTest, EveryTruncationFailsWithAnOffsetAndLeavesTheSheetWhole) {
  TNvSheet Source;
  Fill(Source);
  TBytes Block = SaveBlock(Source);
  TRecordingUser Watcher;
  Sheet.AddUser(&Watcher);
  Sheet.SetString(1, 1, "unsaved edit");
  Sheet.SetCellSize(0, sCols, 33);
  Sheet.SetModified(true);
  const TBytes Before = SaveBlock(Sheet);
  // The save that filled Before has cleared the flag, so it is set again for the first load.
  Sheet.SetModified(true);
  // Covers lengths from 0 to one byte short of the block, so each cut lacks something.
  for (size_t Size = 0; Size < Block.size(); ++Size) {
    TBytes Cut(Block.begin(), Block.begin() + static_cast<std::ptrdiff_t>(Size));
    // Emptied for each cut, so that the count below belongs to a single load.
    Watcher.Log.clear();
    EXPECT_THAT([&] { LoadBlock(Sheet, Cut); },
                ThrowsMessage<EReadError>(HasSubstr("offset"))) << "a block cut to " << Size << " bytes";
    // A failed load leaves the sheet as it was, edits and modified flag included.
    ExpectConsistent(Sheet, "cut to " + std::to_string(Size) + " bytes", true);
    EXPECT_EQ(SaveBlock(Sheet), Before) << "cut to " << Size;
    // The comparison above saved the sheet and thereby cleared the flag that the next cut expects
    // to find set.
    Sheet.SetModified(true);
    EXPECT_EQ(Watcher.CountOf("ResetSelection 1"), 1) << "cut to " << Size;
  }
  Sheet.RemoveUser(&Watcher);
}

TEST_F(SheetStreamTest, CorruptedBytesLoadOrFailCleanly) {
  TNvSheet Source;
  Fill(Source);
  TBytes Block = SaveBlock(Source);
  for (size_t At = 0; At < Block.size(); ++At)
    for (uint8_t Value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
      TBytes Bad = Block;
      // A byte that already has this value would leave the block undamaged.
      if (Bad[At] == Value) continue;
      Bad[At] = Value;
      // Taken anew each time, because damage that still loads replaces the content of Sheet and
      // with it the state a later failure must preserve.
      const TBytes Before = SaveBlock(Sheet);
      Sheet.SetModified(true);
      bool Failed = false;
      try {
        LoadBlock(Sheet, Bad);
      } catch (const EReadError&) {
        Failed = true;
      }
      std::string Context = "byte " + std::to_string(At) + " set to " + std::to_string(Value);
      // The flag was set just before, so it shows the outcome: a load that worked clears it, a
      // failed one keeps it.
      ExpectConsistent(Sheet, Context, Failed);
      if (Failed) {
        EXPECT_EQ(SaveBlock(Sheet), Before) << Context;
      }
    }
}

// Damaged framing, each written after the base styles of a new sheet: what the error must name.
TEST_F(SheetStreamTest, DamagedFramingNamesThePartAndTheFault) {
  TNvSheet Plain;
  TBytes Block = SaveBlock(Plain);
  // Intact styles come first, so the reader gets as far as the part that each case damages.
  TBytes Styles(Block.begin(), Block.begin() + static_cast<std::ptrdiff_t>(AfterBaseStyles(Block)));
  const uint32_t Hash = TNvManager::HashCodeOf(TTestStringCell::ClassType());
  TMemoryStream Cell;
  {
    TNvSheet Other;
    UseStringCells(Other);
    Other.SetString(0, 0, "x");
    // The saved record starts with its own length, so in the cases it stands directly after the
    // class hash.
    Other.GetCell(0, 0)->SaveToStream(Cell);
  }
  const TBytes Record = Cell.Bytes();
  struct Case { const char* name; TBytes rest; const char* part; const char* fault; };
  // The first byte holds the size flags, with 0x04 for the column widths. Then comes one byte for
  // each section, the client last, where 0x80 announces rows and 0x01 merged areas. A row is its
  // index, then cells of column, hash and record, ended by -1. FFFFFFFE is therefore read as row
  // -2 and refused, while 16 * 65535 = 1048560 is the first column too many. The missing section
  // has three bytes after the flags where four are due.
  const Case cases[] = {
      {"size flags with high bits", {0x10}, "size flags", "bits 4 to 7"},
      {"a column count beyond the directory", Cat({{0x04, 0}, LE32(16 * 65535 + 1), LE32(0)}),
       "list of column widths", "exceeds"},
      {"a negative list count", Cat({{0x04, 0}, LE32(0xFFFFFFFF), LE32(0)}), "list of column widths", "negative"},
      {"a negative row", Cat({{0, 0, 0, 0, 0x80}, LE32(0xFFFFFFFE)}), "client section", "Row index -2"},
      {"a row beyond the directory", Cat({{0, 0, 0, 0, 0x80}, LE32(256 * 65535)}), "client section", "Row index"},
      {"a column beyond the directory", Cat({{0, 0, 0, 0, 0x80}, LE32(0), LE32(16 * 65535), LE32(Hash), Record}),
       "client section", "Column 1048560"},
      {"a record longer than the block", Cat({{0, 0, 0, 0, 0x80}, LE32(0), LE32(0), LE32(Hash), LE32(4000)}),
       "client section", "Record length 4000"},
      {"a merged area count beyond the block", Cat({{0, 0, 0, 0, 0x01}, LE32(1000)}), "client section",
       "Merged area count"},
      {"a row that never ends", Cat({{0, 0, 0, 0, 0x80}, LE32(0), LE32(0), LE32(Hash), Record}), "client section",
       "offset"},
      {"a missing section", {0, 0, 0, 0}, "client section", "offset"},
  };
  for (const Case& c : cases) {
    TBytes Bytes = Cat({Styles, c.rest});
    // Read before the load rather than assumed, since a failed load must keep whatever value the
    // flag had.
    const bool Was = Sheet.GetModified();
    EXPECT_THAT([&] { LoadBlock(Sheet, Bytes); },
                ThrowsMessage<EReadError>(AllOf(HasSubstr(c.part), HasSubstr(c.fault)))) << c.name;
    ExpectConsistent(Sheet, c.name, Was);
  }
}

TEST_F(SheetStreamTest, RecordsThatCannotBeReadAreSkippedByTheirLength) {
  TNvSheet Plain;
  TBytes Block = SaveBlock(Plain);
  TBytes Styles(Block.begin(), Block.begin() + static_cast<std::ptrdiff_t>(AfterBaseStyles(Block)));
  const uint32_t Hash = TNvManager::HashCodeOf(TTestStringCell::ClassType());
  // A cell whose format index names no format of its class, and a cell of a class nobody registered.
  TBytes BadFormat = Cat({{0x01, 0x00}, LE32(0), LE32(7)});  // Props: prControl; editor 0; format 7
  TBytes Unknown = Cat({{0x00, 0x00}, Str("payload")});
  TBytes Good;
  {
    TNvSheet Other;
    UseStringCells(Other);
    Other.SetString(2, 0, "read");
    TMemoryStream S;
    Other.GetCell(2, 0)->SaveToStream(S);
    Good = S.Bytes();
  }
  // BadFormat and Unknown need a length in front, which counts its own 4 bytes; Good already
  // carries one. The first -1 at the end closes the row, the second the list of rows.
  TBytes Rows = Cat({LE32(0),                                                                    // row 0
                     LE32(0), LE32(Hash), LE32(static_cast<uint32_t>(BadFormat.size() + 4)), BadFormat,  // col 0
                     LE32(1), LE32(12345), LE32(static_cast<uint32_t>(Unknown.size() + 4)), Unknown,     // col 1
                     LE32(2), LE32(Hash), Good,                                                  // col 2
                     LE32(0xFFFFFFFF), LE32(0xFFFFFFFF)});
  // A record of a known class that cannot be read is damage: the load fails and keeps nothing of the block.
  EXPECT_THAT([&] { LoadBlock(Sheet, Cat({Styles, {0, 0, 0, 0, 0x80}, Rows})); },
              ThrowsMessage<EReadError>(HasSubstr("format index 7")));
  // Column 2 was readable but must not stay behind when column 0 fails the load.
  EXPECT_EQ(Sheet.GetPeekCell(2, 0), nullptr);
  // A class this program does not know is passed over by its length, and the load says so.
  TBytes Known = Cat({LE32(0), LE32(1), LE32(12345), LE32(static_cast<uint32_t>(Unknown.size() + 4)), Unknown,
                      LE32(2), LE32(Hash), Good, LE32(0xFFFFFFFF), LE32(0xFFFFFFFF)});
  LoadBlock(Sheet, Cat({Styles, {0, 0, 0, 0, 0x80}, Known}));
  EXPECT_EQ(Sheet.GetPeekCell(1, 0), nullptr);
  EXPECT_EQ(Sheet.GetString(2, 0), "read");
  ASSERT_EQ(Sheet.GetLoadWarnings().size(), 1u);
  // The warning names the cell as column and row, and the class by its hash in hexadecimal: 12345
  // is 00003039.
  EXPECT_NE(Sheet.GetLoadWarnings()[0].find("(1, 0)"), std::string::npos) << Sheet.GetLoadWarnings()[0];
  EXPECT_NE(Sheet.GetLoadWarnings()[0].find("00003039"), std::string::npos) << Sheet.GetLoadWarnings()[0];
  ExpectConsistent(Sheet, "after the load");
}

TEST_F(SheetStreamTest, ALoadedCellIsBasedOnNoStyleAndOwnsItsVisibility) {
  TNvSheet Source;
  UseStringCells(Source);
  Source.SetString(1, 1, "shown");
  Source.SetString(2, 2, "hidden");
  Source.GetCell(2, 2)->SetVisible(false);
  // The cell is visible through its style and has no setting of its own. The file does carry one,
  // so the check is repeated after the save to show that writing did not put it on the cell.
  EXPECT_FALSE(Source.GetPeekCell(1, 1)->HasProp(prShowing));
  TBytes Block = SaveBlock(Source);
  EXPECT_FALSE(Source.GetPeekCell(1, 1)->HasProp(prShowing)) << "saving changed the cell";
  LoadBlock(Sheet, Block);
  // Both cells lie on the diagonal, so one number serves as column and row.
  for (auto [Col, Visible] : {std::pair{1, true}, std::pair{2, false}}) {
    TNvCell* Cell = Sheet.GetPeekCell(Col, Col);
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->GetVisible(), Visible);
    EXPECT_TRUE(Cell->HasProp(prShowing));
    EXPECT_EQ(Cell->GetBasedOn(), nullptr);
  }
}

TEST_F(SheetStreamTest, ComponentStreamIsByteExact) {
  TNvSheet Plain;
  Plain.SetName("Sheet1");
  TMemoryStream Stream;
  Plain.SaveToStream(Stream);
  TBytes Block = SaveBlock(Plain);
  auto Int = [](const char* Name, TBytes Value) { return Cat({Short(Name), Value}); };
  // Numbers take the smallest type that holds them: 60 fits a signed byte (type 2), while 200
  // needs two bytes (type 3). Type 8 is false and has no value bytes. Tag, Title, Styler and
  // Background.Data are absent because they were not set, but margins of 0 are written.
  TBytes Expected = Cat({Text("TPF0"), Short("TNvSheet"), Short("Sheet1"),
                         Int("PrintLeftMargin", {2, 0}), Int("PrintTopMargin", {2, 0}), Int("PrintRightMargin", {2, 0}),
                         Int("PrintBottomMargin", {2, 0}), Int("ColCount", {2, 5}), Int("ColDefWidth", {2, 60}),
                         Int("ColMaxWidth", {3, 200, 0}), Int("RowCount", {2, 5}), Int("RowDefHeight", {2, 15}),
                         Int("RowMaxHeight", {2, 20}), Int("TitleCols", {2, 1}), Int("TitleRows", {2, 1}),
                         Short("ReadOnly"), {8}, Short("NvData"), {10}, LE32(static_cast<uint32_t>(Block.size())), Block,
                         {0, 0}});
  EXPECT_EQ(Stream.Bytes(), Expected);
}

TEST_F(SheetStreamTest, ComponentStreamCarriesThePublishedProperties) {
  TNvStyler Styler;
  Styler.SetName("Styler1");
  TNvSheet Source;
  Fill(Source);
  Source.SetName("Invoice");
  Source.SetTag(-7);
  Source.SetTitle("Invoice \xE2\x82\xAC");
  Source.SetPrintLeftMargin(48);
  // This margin and the next are out of range and are clamped by the setters to 0 and
  // NvMaxLineSize, which is what the loaded sheet must show.
  Source.SetPrintTopMargin(-1);
  Source.SetPrintRightMargin(70000);
  Source.SetPrintBottomMargin(5);
  Source.SetColDefWidth(72);
  Source.SetColMaxWidth(300);
  Source.SetRowDefHeight(17);
  Source.SetRowMaxHeight(40);
  // Comes after the maximum was raised to 300, because 250 lies above the 200 a new sheet allows.
  Source.SetCellSize(2, sCols, 250);
  Source.SetReadOnly(true);
  Source.SetStyler(&Styler);
  auto Bmp = std::make_unique<TBitmap>();
  // A picture of one pixel at one bit. Headers of 14 and 40 bytes and two palette entries of 4 put
  // the pixels at offset 62, and the single row is padded to 4 bytes.
  TBytes BmpFile = Cat({Text("BM"), LE32(62), LE32(0), LE32(62), LE32(40), LE32(1), LE32(1), {1, 0, 1, 0}, LE32(0),
                        LE32(4), LE32(0), LE32(0), LE32(2), LE32(0), {0, 0, 0, 0, 255, 255, 255, 0}, LE32(0)});
  Bmp->SetData(BmpFile);
  Source.GetBackground()->SetGraphic(std::move(Bmp));
  TMemoryStream Stream;
  Source.SaveToStream(Stream);
  // The order belongs to the format: counts and sizes must be known when the sheet block is read,
  // so NvData comes last.
  const std::vector<std::string> Order = {"Tag", "Title", "PrintLeftMargin", "PrintTopMargin", "PrintRightMargin",
                                          "PrintBottomMargin", "Styler", "ColCount", "ColDefWidth", "ColMaxWidth",
                                          "RowCount", "RowDefHeight", "RowMaxHeight", "TitleCols", "TitleRows",
                                          "Background.Data", "ReadOnly", "NvData"};
  EXPECT_EQ(PropertyNames(Stream.Bytes()), Order);
  Stream.SetPosition(0);
  Sheet.AddUser(&User);
  // The stream holds just the name of the styler; the resolver turns it back into an object and
  // returns null for names it does not know.
  Sheet.LoadFromStream(Stream, [&](const std::string& Name) -> TComponent* {
    return Name == "Styler1" ? &Styler : nullptr;
  });
  EXPECT_EQ(Sheet.GetUpdateCount(), 0);
  EXPECT_EQ(User.Log.back(), "InvalidateAll");
  EXPECT_EQ(Sheet.GetName(), "Invoice");
  EXPECT_EQ(Sheet.GetTag(), -7);
  EXPECT_EQ(Sheet.GetTitle(), "Invoice \xE2\x82\xAC");
  EXPECT_EQ(Sheet.GetPrintLeftMargin(), 48);
  EXPECT_EQ(Sheet.GetPrintTopMargin(), 0);
  EXPECT_EQ(Sheet.GetPrintRightMargin(), NvMaxLineSize);
  EXPECT_EQ(Sheet.GetPrintBottomMargin(), 5);
  EXPECT_EQ(Sheet.GetColDefWidth(), 72);
  EXPECT_EQ(Sheet.GetColMaxWidth(), 300);
  EXPECT_EQ(Sheet.GetRowDefHeight(), 17);
  EXPECT_EQ(Sheet.GetRowMaxHeight(), 40);
  EXPECT_EQ(Sheet.GetCellSize(2, sCols), 250);
  // Column 1 has no size of its own and follows the loaded default width.
  EXPECT_EQ(Sheet.GetCellSize(1, sCols), 72);
  EXPECT_TRUE(Sheet.GetReadOnly());
  EXPECT_EQ(Sheet.GetStyler(), &Styler);
  EXPECT_TRUE(*Sheet.GetBackground() == *Source.GetBackground());
  EXPECT_EQ(Sheet.GetString(7, 29), "last");
  EXPECT_FALSE(Sheet.GetModified());
  TMemoryStream Again;
  Sheet.SaveToStream(Again);
  EXPECT_EQ(Again.Bytes(), Stream.Bytes());
  // Styler is a local and goes before the fixture's Sheet, so the link is cut while both exist.
  Sheet.SetStyler(nullptr);
  Source.SetStyler(nullptr);
}

// Counts of zero are published properties written before the block, so a block whose size lists are empty
// is read with the counts it was written with.
TEST_F(SheetStreamTest, ComponentStreamSetsTheCountsBeforeTheBlockIsRead) {
  TNvSheet Source;
  UseStringCells(Source);
  Source.SetColCount(0);
  Source.SetTitleCols(3);
  // Index -3 needs three title columns, while the loading sheet starts with one, so the text comes
  // back in place just when the count was set first.
  Source.SetString(-3, 2, "row title");
  TMemoryStream Stream;
  Source.SaveToStream(Stream);
  Stream.SetPosition(0);
  Sheet.LoadFromStream(Stream);
  EXPECT_EQ(Sheet.GetColCount(), 0);
  EXPECT_EQ(Sheet.GetTitleCols(), 3);
  EXPECT_EQ(Sheet.GetString(-3, 2), "row title");
}

TEST_F(SheetStreamTest, AStylerTheResolverDoesNotKnowLeavesTheLinkAlone) {
  TNvStyler Mine, Theirs;
  Mine.SetName("Mine");
  Theirs.SetName("Theirs");
  TNvSheet Source;
  Source.SetStyler(&Theirs);
  TMemoryStream Stream;
  Source.SaveToStream(Stream);
  Sheet.SetStyler(&Mine);
  Stream.SetPosition(0);
  // Loaded without a resolver, the stored name "Theirs" leads nowhere and the present link must
  // stay.
  Sheet.LoadFromStream(Stream);
  EXPECT_EQ(Sheet.GetStyler(), &Mine);
  TComponent NotAStyler(nullptr);
  Stream.SetPosition(0);
  // A resolver that answers with a component of another class is a read error, unlike one that
  // finds nothing.
  EXPECT_THROW(Sheet.LoadFromStream(Stream, [&](const std::string&) { return &NotAStyler; }), EReadError);
  EXPECT_EQ(Sheet.GetUpdateCount(), 0);
  Sheet.SetStyler(nullptr);
  Source.SetStyler(nullptr);
}

TEST_F(SheetStreamTest, DamagedComponentStreamsNameWhatAndWhere) {
  TNvSheet Plain;
  Plain.SetName("S");
  TMemoryStream Good;
  Plain.SaveToStream(Good);
  // A valid start up to the component's name, so that each fault below lies in the properties
  // after it.
  const TBytes Head = Cat({Text("TPF0"), Short("TNvSheet"), Short("S")});
  struct Case { const char* name; TBytes bytes; const char* fault; };
  const Case cases[] = {
      {"another class", Cat({Text("TPF0"), Short("TNvGrid"), Short("S"), {0, 0}}), "TNvGrid"},
      {"an unknown property", Cat({Head, Short("Colour"), {2, 1}, {0, 0}}), "Colour"},
      {"a count beyond the sheet", Cat({Head, Short("RowCount"), {4}, LE32(0x7FFFFFFF), {0, 0}}), "2147483647"},
      {"a string for a count", Cat({Head, Short("ColCount"), {6, 1, 'x'}, {0, 0}}), "ColCount"},
      {"a damaged block", Cat({Head, Short("NvData"), {10}, LE32(3), {1, 2, 3}, {0, 0}}), "NvData"},
      {"a damaged background", Cat({Head, Short("Background.Data"), {10}, LE32(6), Short("TGif"), {0, 0}, {0, 0}}),
       "TGif"},
      {"no end", Head, "offset"},
  };
  for (const Case& c : cases) {
    TBytesStream Stream(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_THAT([&] { Sheet.LoadFromStream(Stream); },
                ThrowsMessage<EReadError>(AllOf(HasSubstr(c.fault), HasSubstr("offset")))) << c.name;
    // The update lock and the loading state must be given back on the error path as well.
    EXPECT_EQ(Sheet.GetUpdateCount(), 0) << c.name;
    EXPECT_FALSE(Sheet.GetComponentState().Contains(csLoading)) << c.name;
  }
  // Event handlers have no names here: a stored one is passed over.
  const TBytes Saved = Good.Bytes();
  // The event goes between the header and the properties of a good stream. Type 7 is an
  // identifier, and reading on correctly afterwards shows that it was stepped over in full.
  TBytes WithEvent = Cat({Head, Short("OnModified"), {7}, Short("SheetModified"),
                          TBytes(Saved.begin() + static_cast<std::ptrdiff_t>(Head.size()), Saved.end())});
  TBytesStream Stream(WithEvent.data(), static_cast<int64_t>(WithEvent.size()));
  EXPECT_NO_THROW(Sheet.LoadFromStream(Stream));
}

TEST_F(SheetStreamTest, FilesRoundTripAndMissingFilesRaise) {
  TNvSheet Source;
  Fill(Source);
  std::string Path = ::testing::TempDir() + "sheet_stream_test.nvf";
  Source.SaveToFile(Path);
  Sheet.LoadFromFile(Path);
  EXPECT_EQ(SaveBlock(Sheet), SaveBlock(Source));
  // Deleting the file cleans up and also provides the missing file for the next check.
  std::remove(Path.c_str());
  EXPECT_THROW(Sheet.LoadFromFile(Path), EFOpenError);
  EXPECT_THROW(Source.SaveToFile(::testing::TempDir() + "no/such/folder/x.nvf"), EFCreateError);
}

}  // namespace
