/*
 * Pins down the registry of cell classes: their order, the editors and formats listed for each,
 * their hash codes and their inheritance. Positions in these lists are stored in files, so a
 * changed order would give existing files another meaning. Most checks compare a manager with one
 * expected table, row by row. The tests use both the shared manager and local ones; those that
 * unregister classes work on a local one, so that the shared registry stays complete for the
 * others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "cells/NvEditClasses.h"
#include "model/NvManager.h"
#include "model/NvSheet.h"
#include "platform/Strings.h"

using namespace nv;

namespace {

struct Row {
  const char* Class;
  std::vector<std::string> Editors;
  std::vector<std::string> Formats;
};

// The registry as the library starts it; the positions of editors and formats are stored in files.
const Row StartUpTable[] = {
    {"TNvCString", {"TNvMaskEdit", "TNvMemo", "TNvPickEdit", "TNvRichEdit"}, {""}},
    {"TNvCStrings", {"TNvMemo", "TNvPickEdit", "TNvRichEdit", "TNvListBox"}, {}},
    {"TNvCInteger", {"TNvNumEdit", "TNvSpinNumEdit"}, {"0"}},
    {"TNvCDouble", {"TNvNumEdit", "TNvSpinNumEdit"}, {"0.00", "#,##0", "#,##0.00", "0%", "0.00%"}},
    {"TNvCCurrency", {"TNvNumEdit", "TNvSpinNumEdit"}, {"0.00"}},
    {"TNvCDateTime", {"TNvDateEdit", "TNvTimeEdit"}, {"DD.MM.YY"}},
    {"TNvCBoolean", {}, {}},
    {"TNvCPicture", {}, {}},
};

// Compares the manager with the first Count rows, in order. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void ExpectTable(const TNvManager& M, const Row* Rows, int Count) {
  ASSERT_EQ(M.GetCellClassCount(), Count);
  for (int I = 0; I < Count; ++I) {
    const Row& R = Rows[I];
    SCOPED_TRACE(std::to_string(I) + " " + R.Class);
    TNvCellClass C = M.GetCellClass(I);
    EXPECT_EQ(C->Name, R.Class);
    std::vector<std::string> Editors;
    for (int E = 0; E < M.GetEditClassCount(C); ++E) Editors.push_back(M.GetEditClass(C, E)->Name);
    EXPECT_EQ(Editors, R.Editors);
    // An index one past the last editor yields null instead of failing.
    EXPECT_EQ(M.GetEditClass(C, M.GetEditClassCount(C)), nullptr);
    TStrings* Formats = M.GetFormats(C);
    ASSERT_NE(Formats, nullptr) << "a registered class always has a format list";
    std::vector<std::string> F;
    for (int J = 0; J < Formats->Count(); ++J) F.push_back((*Formats)[J]);
    EXPECT_EQ(F, R.Formats);
  }
}

TEST(CellRegistry, StartUpGivesTheTableRowByRow) {
  ExpectTable(*NvManager(), StartUpTable, 8);
  // A manager built by hand and filled by NvRegisterBuiltIns must match the shared one, so the
  // table does not depend on how the registry came about.
  TNvManager Fresh;
  NvRegisterBuiltIns(Fresh);
  ExpectTable(Fresh, StartUpTable, 8);
}

TEST(CellRegistry, ANewRegistryStartsWithTheBuiltIns) {
  // Drops the shared manager; the next call to NvManager must build a new one that is already
  // filled.
  NvManagerShutdown();
  ExpectTable(*NvManager(), StartUpTable, 8);
  // A new style, and so a sheet's base styles, take the first class and its first format.
  TNvSheet Sheet;
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetCellClass(), TNvCString::ClassType());
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetFormat(), "");
  Sheet.SetString(0, 0, "x");
  // The cell was created by SetString, and it takes its class from the base style and not from the
  // type of the value.
  EXPECT_EQ(Sheet.GetCellClass(0, 0), TNvCString::ClassType());
}

TEST(CellRegistry, BuiltInHashCodesAreTheSumsOfTheirNames) {
  struct Code {
    TNvCellClass Class;
    int32_t Hash;
  };
  // The code is the sum of the character codes: T, N, v and C give 347, the letters of "String"
  // 631, together 978. A sum ignores the order of letters, so a new class whose name adds up to a
  // code in use could not be told apart by FindClassBy.
  const Code Codes[] = {
      {TNvCString::ClassType(), 978},    {TNvCStrings::ClassType(), 1093}, {TNvCInteger::ClassType(), 1065},
      {TNvCDouble::ClassType(), 950},    {TNvCCurrency::ClassType(), 1190}, {TNvCDateTime::ClassType(), 1128},
      {TNvCBoolean::ClassType(), 1051},  {TNvCPicture::ClassType(), 1079},
  };
  for (const Code& C : Codes) {
    SCOPED_TRACE(C.Class->Name);
    EXPECT_EQ(TNvManager::HashCodeOf(C.Class), C.Hash);
    EXPECT_EQ(NvManager()->FindClassBy(C.Hash), C.Class);
  }
}

TEST(CellRegistry, EveryClassMakesCellsThatReportIt) {
  TNvSheet Sheet;
  // TNvCNumber is in this list although it is not registered: a section can make cells of a class
  // that the registry does not know.
  TNvCellClass Classes[] = {TNvCString::ClassType(),  TNvCStrings::ClassType(), TNvCNumber::ClassType(),
                            TNvCInteger::ClassType(), TNvCDouble::ClassType(),  TNvCCurrency::ClassType(),
                            TNvCDateTime::ClassType(), TNvCBoolean::ClassType(), TNvCPicture::ClassType()};
  for (TNvCellClass Class : Classes) {
    SCOPED_TRACE(Class->Name);
    // Every pass asks for the same position, so the cell of the previous class has to give way to
    // one of the new class.
    TNvCell* Cell = Sheet.GetSection(sClient)->GetClassCell(Point(1, 1), Class);
    EXPECT_EQ(Cell->GetCellClass(), Class);
    // The name the stream hashes is the one the object reports.
    EXPECT_EQ(Cell->ClassName(), Class->Name);
    EXPECT_TRUE(Class->InheritsFrom(TNvCell::ClassType()));
  }
  EXPECT_TRUE(TNvCCurrency::ClassType()->InheritsFrom(TNvCNumber::ClassType()));
  EXPECT_TRUE(TNvCStrings::ClassType()->InheritsFrom(TNvCString::ClassType()));
  EXPECT_FALSE(TNvCDateTime::ClassType()->InheritsFrom(TNvCNumber::ClassType()));
  EXPECT_LT(NvManager()->GetCellClassIndex(TNvCNumber::ClassType()), 0) << "the numeric base is not registered";
}

TEST(CellRegistry, EditorRecordsHoldPlacesWithoutFactories) {
  TNvClassInfo* Editors[] = {NvMaskEditClass(), NvMemoClass(),     NvPickEditClass(),
                             NvNumEditClass(),  NvSpinNumEditClass(), NvRichEditClass(),
                             NvDateEditClass(), NvTimeEditClass(), NvListBoxClass()};
  for (TNvClassInfo* E : Editors) {
    SCOPED_TRACE(E->Name);
    // The editor records serve as names and positions in the lists; with both factories null,
    // nothing can be created from them.
    EXPECT_EQ(E->CreateEditor, nullptr);
    EXPECT_EQ(E->CreateCell, nullptr);
  }
  EXPECT_TRUE(NvSpinNumEditClass()->InheritsFrom(NvMaskEditClass()));
  EXPECT_TRUE(NvPickEditClass()->InheritsFrom(NvMaskEditClass()));
  EXPECT_FALSE(NvMemoClass()->InheritsFrom(NvMaskEditClass()));
}

TEST(CellRegistry, UnregisteringAClassMovesTheLaterOnesWithTheirLists) {
  TNvManager M;
  NvRegisterBuiltIns(M);
  M.UnregisterCellClasses({TNvCStrings::ClassType()});
  std::vector<Row> Rows(std::begin(StartUpTable), std::end(StartUpTable));
  // Row 1 is TNvCStrings. With it gone, the later classes move up by one and must bring their own
  // editors and formats along.
  Rows.erase(Rows.begin() + 1);
  ExpectTable(M, Rows.data(), static_cast<int>(Rows.size()));
  EXPECT_EQ(M.GetCellClass(1), TNvCInteger::ClassType());
  // Null marks a class that is not registered, whereas a registered class without formats has an
  // empty list.
  EXPECT_EQ(M.GetFormats(TNvCStrings::ClassType()), nullptr);
  EXPECT_EQ(M.GetEditClassCount(TNvCStrings::ClassType()), 0);

  // An editor disappears from the lists of all classes that had it: TNvCString loses TNvRichEdit
  // and keeps three, and in TNvCDouble the spin editor moves to place 0.
  M.UnregisterEditClasses({NvRichEditClass(), NvNumEditClass()});
  EXPECT_EQ(M.GetEditClassCount(TNvCString::ClassType()), 3);
  EXPECT_EQ(M.GetEditClass(TNvCDouble::ClassType(), 0), NvSpinNumEditClass());
}

}  // namespace
