/*
 * Checks a font's defaults, the conversion between point size and pixel height, change
 * notification and assignment. The tests share no state; each builds its own fonts and, where it
 * matters, counts handler calls in local variables captured by reference. Setters are expected to
 * notify only when a value really changes, and assignment to notify once however many fields
 * differ.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/Exceptions.h"
#include "platform/Font.h"

using namespace nv;
using testing::StrEq;
using testing::ThrowsMessage;

// 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The default name is only required to be
// non-empty.
TEST(Font, FreshFontIsEightPointWindowText) {
  TFont F;
  EXPECT_EQ(F.GetSize(), 8);
  EXPECT_EQ(F.GetHeight(), -11);
  EXPECT_EQ(F.GetCharset(), 1);
  EXPECT_EQ(F.GetColor(), clWindowText);
  EXPECT_EQ(static_cast<uint32_t>(F.GetColor()), 0x80000008u);
  EXPECT_TRUE(F.GetStyle().Empty());
  EXPECT_EQ(F.GetPitch(), fpDefault);
  EXPECT_FALSE(F.GetName().empty());
}

TEST(Font, SizeAndHeightConvertAt96PixelsPerInch) {
  // Height = -round(Size * 96 / 72), and back Size = round(-Height * 72 / 96).
  struct Case { int32_t Size, Height; };
  const Case Sizes[] = {{8, -11}, {9, -12}, {10, -13}, {11, -15}, {12, -16}, {14, -19}, {1, -1}, {72, -96}};
  for (const Case& C : Sizes) {
    TFont F;
    F.SetSize(C.Size);
    EXPECT_EQ(F.GetHeight(), C.Height) << "size " << C.Size;
    EXPECT_EQ(F.GetSize(), C.Size) << "size " << C.Size;
  }
  // Several heights share a size: 10 pixels are 7.5 points and round to 8, as 11 pixels do, so a
  // height cannot be recovered from the size alone.
  const Case Heights[] = {{8, -11}, {2, -2}, {1, -1}, {8, -10}, {9, -12}, {0, 0}};
  for (const Case& C : Heights) {
    TFont F;
    F.SetHeight(C.Height);
    EXPECT_EQ(F.GetSize(), C.Size) << "height " << C.Height;
  }
  TFont Cell;
  Cell.SetHeight(16);  // positive: cell height, the size comes out negative
  EXPECT_EQ(Cell.GetSize(), -12);
}

TEST(Font, OnChangeFiresOncePerEffectiveChange) {
  TFont F;
  int Changes = 0;
  F.SetOnChange([&] { ++Changes; });
  struct Step { const char* What; std::function<void()> Do; int Expected; };
  // The steps run in order on one font, so an expectation depends on the state the earlier ones
  // left; height -13 counts as no change only because size 10 was set before it.
  const Step Steps[] = {
      {"size 8 again", [&] { F.SetSize(8); }, 0},
      {"height -11 again", [&] { F.SetHeight(-11); }, 0},
      {"size 10", [&] { F.SetSize(10); }, 1},
      {"height -13 (still 10 points)", [&] { F.SetHeight(-13); }, 0},
      {"name", [&] { F.SetName("Courier New"); }, 1},
      {"same name", [&] { F.SetName("Courier New"); }, 0},
      {"empty name is ignored", [&] { F.SetName(""); }, 0},
      {"bold", [&] { F.SetStyle({fsBold}); }, 1},
      {"bold again", [&] { F.SetStyle({fsBold}); }, 0},
      {"color", [&] { F.SetColor(clRed); }, 1},
      {"same color", [&] { F.SetColor(clRed); }, 0},
      {"charset", [&] { F.SetCharset(0); }, 1},
      {"pitch", [&] { F.SetPitch(fpFixed); }, 1},
      {"same pitch", [&] { F.SetPitch(fpFixed); }, 0},
  };
  for (const Step& S : Steps) {
    Changes = 0;
    S.Do();
    EXPECT_EQ(Changes, S.Expected) << S.What;
  }
  EXPECT_EQ(F.GetName(), "Courier New");
}

TEST(Font, AssignCopiesTheDescriptionOnceAndKeepsTheHandler) {
  TFont Source;
  Source.SetName("Times New Roman");
  Source.SetSize(12);
  Source.SetStyle({fsItalic, fsUnderline});
  Source.SetColor(clBlue);
  int SourceChanges = 0;
  Source.SetOnChange([&] { ++SourceChanges; });

  TFont Dest;
  int Changes = 0;
  Dest.SetOnChange([&] { ++Changes; });
  Dest.Assign(Source);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Dest == Source);
  EXPECT_EQ(Dest.GetHeight(), -16);
  EXPECT_EQ(Dest.GetStyle(), (TFontStyles{fsItalic, fsUnderline}));

  // The cast selects the overload for the base class pointer, which must also stay silent for
  // equal fonts.
  Dest.Assign(static_cast<const TPersistent*>(&Source));  // equal already
  EXPECT_EQ(Changes, 1);
  Dest.SetColor(clGreen);
  EXPECT_EQ(Changes, 2) << "Dest kept its own handler";
  EXPECT_EQ(SourceChanges, 0);

  TFont Copy(Source);
  EXPECT_TRUE(Copy == Source);
  EXPECT_FALSE(Copy.GetOnChange()) << "a copy does not take the handler";
}

TEST(Font, AssignFromAnotherClassRaises) {
  class TNotAFont : public TPersistent {
   public:
    std::string ClassName() const override { return "TNotAFont"; }
  } Other;
  TFont F;
  EXPECT_THAT([&] { F.Assign(static_cast<const TPersistent*>(&Other)); },
              ThrowsMessage<EAssignError>(StrEq("Cannot assign a TNotAFont to a TFont.")));
  EXPECT_THROW(F.Assign(static_cast<const TPersistent*>(nullptr)), EAssignError);
  // Both failed calls must leave the font untouched, so it still equals a fresh one.
  EXPECT_TRUE(F == TFont());
}
