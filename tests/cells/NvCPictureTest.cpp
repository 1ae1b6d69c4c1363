/*
 * Checks the picture cell: taking pictures and graphics as objects, placing them when drawn, and
 * storing them in a stream. Drawing goes to a recording canvas, so placement is compared as the
 * text of the recorded calls. The stream tests build records by hand from a presence byte, a class
 * name, a byte count and the file's bytes, then damage them piece by piece. The cell's picture
 * reports its own changes to the cell, which is why loading one marks the sheet as modified while
 * destroying the cell must not.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "CellTestSupport.h"
#include "cells/NvCPicture.h"
#include "model/NvPaint.h"
#include "platform/Exceptions.h"
#include "platform/RecordingCanvas.h"
#include "platform/Strings.h"

using namespace nv;
using namespace nv::test;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

class PictureCellTest : public CellFixture {
 protected:
  TNvCPicture* Cell = nullptr;
  std::vector<uint8_t> Bmp = MakeBmp(100, 50);
  TBitmap Bitmap;

  void SetUp() override {
    Cell = Make<TNvCPicture>();
    Bitmap.SetData(Bmp);
  }
  // Draws the cell into R on a fresh canvas and returns the recorded calls, so an empty result
  // means that nothing was drawn. Scale is a percentage: at 50 the 100 x 50 bitmap counts as 50 x
  // 25.
  std::vector<std::string> DrawIn(const TRect& R, TWrapMode Wrap, THorzAlign Horz, TVertAlign Vert,
                                  uint16_t Scale = 100) {
    TRecordingCanvas Canvas;
    TNvDraw D;
    D.Canvas = &Canvas;
    D.Scale = Scale;
    D.Layout.WrapMode = Wrap;
    D.Layout.HorzAlign = Horz;
    D.Layout.VertAlign = Vert;
    Cell->Draw(D, R);
    return Canvas.Drawing();
  }
};

// The bytes the picture of a 100 x 50 bitmap writes: presence, class name, byte count, the file.
std::vector<uint8_t> BitmapPayload(const std::vector<uint8_t>& Bmp) {
  // The 1 says that data follows, and the 7 is the length of the name TBitmap. An empty picture
  // writes a single 0 instead.
  return Concat({{1, 7, 'T', 'B', 'i', 't', 'm', 'a', 'p'}, LE32(static_cast<int32_t>(Bmp.size())), Bmp});
}

TEST_F(PictureCellTest, StartsEmptyAndTakesPicturesAsChanges) {
  // The picture object exists from the start and is never null for the caller; having no image is
  // a state of that object.
  ASSERT_NE(Cell->GetPicture(), nullptr);
  EXPECT_EQ(Cell->GetObject(), Cell->GetPicture());
  EXPECT_FALSE(Cell->HasImage());
  EXPECT_TRUE(DrawIn(Rect(0, 0, 40, 40), wmClip, haLeft, vaTop).empty());

  TPicture Source;
  Source.SetGraphic(&Bitmap);
  EXPECT_TRUE(ReportsChange(Cell, [&] { Cell->SetObject(&Source); }));
  EXPECT_TRUE(Cell->HasImage());
  EXPECT_TRUE(*Cell->GetPicture() == Source);
  EXPECT_TRUE(ReportsChange(Cell, [&] { Cell->SetObject(nullptr); }));
  EXPECT_FALSE(Cell->HasImage());
  EXPECT_TRUE(ReportsChange(Cell, [&] { Cell->SetObject(&Bitmap); }));  // a graphic will do too
  EXPECT_EQ(Cell->GetPicture()->GetWidth(), 100);

  TStringList NotAPicture;
  // An object that is neither a picture nor a graphic is refused before the current image is
  // touched.
  EXPECT_THROW(Cell->SetObject(&NotAPicture), EAssignError);
  EXPECT_TRUE(Cell->HasImage());
  // Its value as a variant is the base class's: empty.
  EXPECT_TRUE(Cell->GetValue().IsEmpty());
}

TEST_F(PictureCellTest, AnEmptyGraphicIsNoImage) {
  // A graphic is present here but holds no data, so HasImage has to look past the pointer. Even
  // the stretching mode, which needs no picture size, draws nothing.
  Cell->GetPicture()->SetGraphic(std::make_unique<TBitmap>());
  EXPECT_FALSE(Cell->HasImage());
  EXPECT_TRUE(DrawIn(Rect(0, 0, 40, 40), wmWrapWords, haLeft, vaTop).empty());
}

TEST_F(PictureCellTest, PlacementInTheThreeWrapModes) {
  Cell->SetObject(&Bitmap);
  const TRect R = Rect(0, 0, 40, 40);
  struct Case {
    const char* Name;
    TWrapMode Wrap;
    THorzAlign Horz;
    TVertAlign Vert;
    uint16_t Scale;
    const char* Drawn;
  };
  // Fitting a 100 x 50 picture into 40 x 40 gives 40 x 20, and centring it leaves (40 - 20) / 2 =
  // 10 above. At natural size the picture may stick out of the cell: aligned right and bottom it
  // starts at 40 - 100 = -60 and 40 - 50 = -10.
  const Case Cases[] = {
      {"fit, top", wmEllipsis, haLeft, vaTop, 100, "StretchDraw(0,0,40,20 TBitmap 100x50)"},
      {"fit, centred", wmEllipsis, haCenter, vaCenter, 100, "StretchDraw(0,10,40,30 TBitmap 100x50)"},
      {"fit, bottom", wmEllipsis, haRight, vaBottom, 100, "StretchDraw(0,20,40,40 TBitmap 100x50)"},
      {"stretch", wmWrapWords, haRight, vaBottom, 100, "StretchDraw(0,0,40,40 TBitmap 100x50)"},
      {"natural, top left", wmClip, haLeft, vaTop, 100, "StretchDraw(0,0,100,50 TBitmap 100x50)"},
      {"natural, bottom right", wmClip, haRight, vaBottom, 100, "StretchDraw(-60,-10,40,40 TBitmap 100x50)"},
      {"natural, centred", wmClip, haCenter, vaCenter, 100, "StretchDraw(-30,-5,70,45 TBitmap 100x50)"},
      {"natural at 50 %", wmClip, haLeft, vaTop, 50, "StretchDraw(0,0,50,25 TBitmap 100x50)"},
      // 25 x 12 after scaling: 12 * 40 / 25 = 19.2.
      {"fit at 25 %", wmEllipsis, haLeft, vaTop, 25, "StretchDraw(0,0,40,19 TBitmap 100x50)"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(DrawIn(R, C.Wrap, C.Horz, C.Vert, C.Scale), std::vector<std::string>{C.Drawn});
  }
}

TEST_F(PictureCellTest, PictureScaledBelowOnePixelIsNotDrawn) {
  // At 25 % a width of 3 becomes 0.75, which is less than one pixel, although the height of 10
  // would still be visible.
  Bitmap.SetData(MakeBmp(3, 40));
  Cell->SetObject(&Bitmap);
  for (TWrapMode Wrap : {wmClip, wmEllipsis}) {
    SCOPED_TRACE(Wrap);
    EXPECT_TRUE(DrawIn(Rect(0, 0, 40, 40), Wrap, haCenter, vaCenter, 25).empty());
  }
  // Stretching does not depend on the picture's size.
  EXPECT_EQ(DrawIn(Rect(0, 0, 40, 40), wmWrapWords, haCenter, vaCenter, 25).size(), 1u);
}

TEST_F(PictureCellTest, PayloadIsThePresenceByteAndThePictureData) {
  EXPECT_EQ(Payload(*Cell), std::vector<uint8_t>{0});
  Cell->SetObject(&Bitmap);
  EXPECT_EQ(Payload(*Cell), BitmapPayload(Bmp));

  auto* Copy = Make<TNvCPicture>(1, 1);
  Copy->Reformat();
  // With the copy reformatted and the sheet unmodified, the marks checked after the load can only
  // come from the load itself.
  Sheet.SetModified(false);
  LoadBytes(*Copy, SaveBytes(*Cell));
  EXPECT_TRUE(*Copy->GetPicture() == *Cell->GetPicture());
  EXPECT_EQ(Copy->GetPicture()->GetHeight(), 50);
  EXPECT_EQ(SaveBytes(*Copy), SaveBytes(*Cell));
  // The picture's change event reports the loaded picture.
  EXPECT_TRUE(Copy->HasState(csReformat));
  // This differs from the text cells, whose loading leaves the sheet unmodified.
  EXPECT_TRUE(Sheet.GetModified());
}

TEST_F(PictureCellTest, AbsentPictureLoadedOverAPictureEmptiesIt) {
  Cell->SetObject(&Bitmap);
  // A record without a picture must clear the old one; skipping the property would leave the
  // bitmap in place.
  LoadBytes(*Cell, RecordWith(*Cell, {0}));
  EXPECT_FALSE(Cell->HasImage());
  EXPECT_EQ(Cell->GetPicture()->GetGraphic(), nullptr);
}

TEST_F(PictureCellTest, DamagedPictureDataFailsNamingTheFaultAndKeepsThePicture) {
  Cell->SetObject(&Bitmap);
  struct Case {
    const char* Name;
    std::vector<uint8_t> Payload;
    const char* Message;
  };
  // Each message has to contain the value at fault, such as 1 << 30 = 1073741824 for the count.
  // The name that is cut short promises seven letters and supplies two, and the four bytes of the
  // bitmap that is none are complete but do not start like a bitmap file.
  const Case Cases[] = {
      {"unknown class", Concat({{1, 9, 'T', 'F', 'o', 'o', 'I', 'm', 'a', 'g', 'e'}, LE32(0)}), "TFooImage"},
      {"count beyond the stream", Concat({{1, 7, 'T', 'B', 'i', 't', 'm', 'a', 'p'}, LE32(1 << 30)}), "1073741824"},
      {"negative count", Concat({{1, 7, 'T', 'B', 'i', 't', 'm', 'a', 'p'}, LE32(-5)}), "-5"},
      {"not a bitmap", Concat({{1, 7, 'T', 'B', 'i', 't', 'm', 'a', 'p'}, LE32(4), {'G', 'I', 'F', '8'}}), "bitmap"},
      {"cut in the name", {1, 7, 'T', 'B'}, "Stream read error"},
      {"no presence byte", {}, "Stream read error"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<uint8_t> Bytes = RecordWith(*Cell, C.Payload);
    TBytesStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    EXPECT_THAT([&] { Cell->Load(Stream); }, ThrowsMessage<EReadError>(HasSubstr(C.Message)));
    ASSERT_NE(Cell->GetPicture()->GetGraphic(), nullptr);
    // The old file is still there byte for byte, so a load may replace the picture only once the
    // new data has been read and accepted.
    EXPECT_EQ(Cell->GetPicture()->GetGraphic()->GetData(), Bmp);
  }
}

TEST_F(PictureCellTest, FilerWritesAPresenceByteAndNoName) {
  TMemoryStream Stream;
  // The second argument selects the direction: false writes, true reads.
  TNvFiler Writer(Stream, false);
  bool Called = false;
  Writer.DefineBinaryProperty("Data", nullptr, [&](TStream& S) { Called = true; S.WriteBuffer("xy", 2); }, true);
  // Without data the filer writes a 0 and leaves the callback alone. Since no names are written,
  // properties must be read in the order in which they were written.
  Writer.DefineBinaryProperty("Other", nullptr, [&](TStream&) { ADD_FAILURE() << "written without data"; }, false);
  EXPECT_TRUE(Called);
  EXPECT_EQ(Stream.Bytes(), (std::vector<uint8_t>{1, 'x', 'y', 0}));

  Stream.SetPosition(0);
  TNvFiler Reader(Stream, true);
  std::string Read;
  // When reading, the presence byte in the stream decides and not the last argument: this call
  // passes false and still reads, while the next one passes true and does not.
  Reader.DefineBinaryProperty("Data", [&](TStream& S) { Read.resize(2); S.ReadBuffer(Read.data(), 2); }, nullptr,
                              false);
  EXPECT_EQ(Read, "xy");
  EXPECT_TRUE(Reader.GetDataRead());
  Reader.DefineBinaryProperty("Other", [&](TStream&) { ADD_FAILURE() << "read without data"; }, nullptr, true);
  EXPECT_FALSE(Reader.GetDataRead());
}

TEST_F(PictureCellTest, DestroyingTheCellIsNoChange) {
  Cell->SetObject(&Bitmap);
  Sheet.SetModified(false);
  // Tearing down the cell also destroys its picture, and that must not reach the sheet as a change
  // of the picture.
  Sheet.SetCell(0, 0, nullptr);
  EXPECT_EQ(Sheet.GetPeekCell(0, 0), nullptr);
  EXPECT_FALSE(Sheet.GetModified());
}

}  // namespace
