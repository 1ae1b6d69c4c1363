// The block index over a size list answers exactly as the list does, after every kind of change.
#include <gtest/gtest.h>

#include <random>

#include "model/NvSheet.h"
#include "view/NvSizeIndex.h"

using namespace nv;

namespace {

void ExpectSameAnswers(const TNvSizeList& List, const TNvSizeIndex& Index, std::mt19937& Random, const char* Step) {
  int32_t Total = List.SummTo(List.GetCount() + 600);
  std::uniform_int_distribution<int32_t> Pick(-5, Total + 2000);
  for (int I = 0; I < 300; ++I) {
    int32_t Line = I < 100 ? I * (List.GetCount() + 600) / 100 : Pick(Random) % (List.GetCount() + 700);
    EXPECT_EQ(Index.SummTo(Line), List.SummTo(Line)) << Step << ": SummTo(" << Line << ")";
    int32_t P1 = Pick(Random), P2 = P1;
    int32_t I1 = List.ScanIndex(P1), I2 = Index.ScanIndex(P2);
    EXPECT_EQ(I2, I1) << Step << ": ScanIndex(" << P1 << ")";
    EXPECT_EQ(P2, P1) << Step << ": ScanIndex(" << P1 << ") position";
  }
}

TEST(SizeIndex, AnswersAsTheListDoes) {
  std::mt19937 Random(7);
  for (bool Large : {false, true}) {
    TNvSizeList List;
    if (Large) List.SetLargeBlocks();
    TNvSizeIndex Index(&List);
    List.SetCount(3000);
    List.SetZero(20);
    Index.Reset();
    ExpectSameAnswers(List, Index, Random, "defaults only");
    // Entries of their own, zero-width ones among them, spread over many blocks.
    std::uniform_int_distribution<int32_t> Line(0, 2999), Size(0, 60);
    for (int I = 0; I < 400; ++I) {
      int32_t L = Line(Random);
      List.SetInt(L, Size(Random));
      Index.Changed(L);
      if (I % 100 == 0) ExpectSameAnswers(List, Index, Random, "while changing");
    }
    ExpectSameAnswers(List, Index, Random, "after changes");
    // A change far down, then one near the top: the starts after each are found again.
    List.SetInt(2990, 333);
    Index.Changed(2990);
    ExpectSameAnswers(List, Index, Random, "late change");
    List.SetInt(3, 1);
    Index.Changed(3);
    ExpectSameAnswers(List, Index, Random, "early change");
    // Beyond the directory, which a store there extends.
    List.SetInt(5000, 7);
    Index.Changed(5000);
    ExpectSameAnswers(List, Index, Random, "grown directory");
    // Entries below zero: positions no longer grow with the index.
    List.SetInt(100, -50);
    Index.Changed(100);
    ExpectSameAnswers(List, Index, Random, "negative entry");
    List.SetZero(0);
    Index.Reset();
    ExpectSameAnswers(List, Index, Random, "zero default");
  }
}

TEST(SizeIndex, SumsWrapAroundAsTheListDoes) {
  TNvSizeList List;
  List.SetLargeBlocks();
  TNvSizeIndex Index(&List);
  List.SetCount(10);
  List.SetZero(0x40000000);
  Index.Reset();
  for (int32_t Line : {1, 2, 3, 4, 9, 100000}) EXPECT_EQ(Index.SummTo(Line), List.SummTo(Line)) << Line;
}

}  // namespace
