/*
 * Checks how TNvManager keeps cell classes in index order, each with its own editor list and
 * formats, and finds a class again from a hash code. Each test that registers classes builds its
 * own manager, so nothing carries over to the next. Results are compared by the address of the
 * class record, so a record needs no real cell or editor behind it.
 */
#include <gtest/gtest.h>

#include "model/NvManager.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"

using namespace nv;

namespace {

// Class records of the test's own; nothing here is instantiated.
const TNvClassInfo CellA{"TCellA"};
const TNvClassInfo CellB{"TCellB"};
const TNvClassInfo CellBA{"TCellBA"};  // same bytes as "TCellAB": same hash code
const TNvClassInfo CellAB{"TCellAB"};
const TNvClassInfo Edit1{"TEdit1"}, Edit2{"TEdit2"}, Edit3{"TEdit3"};

// Bytes count as unsigned: "\xFF" gives 255, not -1. The final "s" of TNvCStrings adds 115 to the
// 978 of TNvCString, which makes 1093.
TEST(NvManager, HashCodeIsTheByteSumOfTheName) {
  struct Case { const char* name; int32_t code; };
  const Case cases[] = {{"TNvCString", 978},  {"TNvCStrings", 1093}, {"TNvCInteger", 1065}, {"TNvCDouble", 950},
                        {"TNvCCurrency", 1190}, {"TNvCDateTime", 1128}, {"TNvCBoolean", 1051}, {"TNvCPicture", 1079},
                        {"", 0},              {"\xFF", 255}};
  for (const Case& c : cases) {
    TNvClassInfo Info{c.name};
    EXPECT_EQ(TNvManager::HashCodeOf(&Info), c.code) << c.name;
  }
  EXPECT_EQ(TNvManager::HashCodeOf(nullptr), 0);
}

// TCellBA and TCellAB both sum to 599, so a lookup with the code of CellAB returns CellBA, which
// was registered first.
TEST(NvManager, FindClassByPrefersTheLowerIndexOnCollision) {
  TNvManager M;
  M.RegisterCellClasses({&CellA, &CellBA, &CellAB});
  EXPECT_EQ(M.FindClassBy(TNvManager::HashCodeOf(&CellAB)), &CellBA);
  EXPECT_EQ(M.FindClassBy(TNvManager::HashCodeOf(&CellA)), &CellA);
  EXPECT_EQ(M.FindClassBy(0), nullptr);
  EXPECT_EQ(M.FindClassBy(12345), nullptr);
}

TEST(NvManager, EditorListsMergeWithoutDuplicates) {
  TNvManager M;
  M.RegisterClasses({&CellA}, {&Edit1, &Edit2});
  M.RegisterClasses({&CellA}, {&Edit2, &Edit3});
  ASSERT_EQ(M.GetEditClassCount(&CellA), 3);
  EXPECT_EQ(M.GetEditClass(&CellA, 0), &Edit1);
  EXPECT_EQ(M.GetEditClass(&CellA, 1), &Edit2);
  EXPECT_EQ(M.GetEditClass(&CellA, 2), &Edit3);
  EXPECT_EQ(M.GetEditClass(&CellA, 3), nullptr);
  EXPECT_EQ(M.GetEditClass(&CellA, -1), nullptr);
  EXPECT_EQ(M.GetEditClass(&CellB, 0), nullptr);
  EXPECT_EQ(M.GetEditClassCount(&CellB), 0);
  EXPECT_EQ(M.EnsureCellClass(&CellA), 0);  // registering twice is harmless
  // The order given here does not matter; Edit3 closes up from index 2 to 0.
  M.UnregisterEditClasses({&Edit2, &Edit1});
  ASSERT_EQ(M.GetEditClassCount(&CellA), 1);
  EXPECT_EQ(M.GetEditClass(&CellA, 0), &Edit3);
}

TEST(NvManager, UnregisteringMovesLaterClassesWithTheirLists) {
  TNvManager M;
  M.RegisterClasses({&CellA}, {&Edit1});
  M.RegisterClasses({&CellB}, {&Edit2, &Edit3});
  M.GetFormats(&CellB)->Add("0.00");
  // CellB moves from index 1 to 0 and must bring its two editors and one format along. CellAB was
  // never registered and is passed over.
  M.UnregisterCellClasses({&CellA, &CellAB});
  ASSERT_EQ(M.GetCellClassCount(), 1);
  EXPECT_EQ(M.GetCellClass(0), &CellB);
  EXPECT_EQ(M.GetEditClassCount(&CellB), 2);
  EXPECT_EQ(M.GetEditClass(&CellB, 1), &Edit3);
  ASSERT_NE(M.GetFormats(&CellB), nullptr);
  EXPECT_EQ(M.GetFormats(&CellB)->GetCount(), 1);
  EXPECT_EQ(M.GetFormats(&CellA), nullptr);
  EXPECT_THROW(M.GetCellClass(1), EListError);
  EXPECT_THROW(M.GetCellClass(-1), EListError);
}

TEST(NvManager, SetFormatsCopiesAndRegisters) {
  TNvManager M;
  TStringList Formats;
  Formats.Add("0");
  Formats.Add("#,##0");
  M.SetFormats(&CellA, Formats);
  // Emptying the caller's list shows that the manager holds a copy.
  Formats.Clear();
  ASSERT_NE(M.GetFormats(&CellA), nullptr);
  EXPECT_EQ(M.GetFormats(&CellA)->GetCount(), 2);
  EXPECT_EQ(M.GetCellClassCount(), 1);
}

}  // namespace
