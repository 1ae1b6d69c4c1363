/*
 * Streams, paints and replaces the picture held by a cell. Init links the picture's change event
 * to the cell, so SetObject needs no Changed call of its own, and Done cuts that link before
 * emptying the picture. Save and Load both go through TNvPicture::Serialize, where a TNvFiler
 * works in either direction by its reading flag.
 */
#include "cells/NvCPicture.h"

#include <algorithm>
#include <limits>

#include "cells/NvCellIO.h"
#include "cells/NvPlaceObject.h"
#include "model/NvPaint.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

namespace nv {

void TNvFiler::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                    const TStreamProc& WriteData, bool HasData) {
  if (FReading) {
    // The presence byte is kept so that Serialize can tell an absent picture from a loaded one.
    FDataRead = LoadByte(FStream) != 0;
    if (FDataRead) ReadData(FStream);
  } else {
    SaveByte(FStream, HasData ? 1 : 0);
    if (HasData) WriteData(FStream);
  }
}

void TNvPicture::Serialize(TStream& Stream, bool Reading) {
  TNvFiler Filer(Stream, Reading);
  DefineProperties(Filer);
  // The record says there is no picture: a picture loaded over keeps nothing of its old one.
  if (Reading && !Filer.GetDataRead() && GetGraphic()) SetGraphic(static_cast<const TGraphic*>(nullptr));
}

void TNvCPicture::Init() { FPicture.SetOnChange([this] { ImageChanged(); }); }

void TNvCPicture::Done() {
  // The cell is going: emptying its picture is no change of its value.
  FPicture.SetOnChange(nullptr);
  FPicture.SetGraphic(static_cast<const TGraphic*>(nullptr));
}

bool TNvCPicture::HasImage() const { return FPicture.GetGraphic() && !FPicture.GetGraphic()->Empty(); }

void TNvCPicture::SetObject(TObject* Value) {
  auto* Source = dynamic_cast<TPersistent*>(Value);
  // A null Value passes this test and reaches Assign as null.
  if (Value && !Source)
    throw EAssignError("Cannot assign a " + Value->ClassName() + " to the picture of a picture cell.");
  FPicture.Assign(Source);
}

void TNvCPicture::Draw(TNvDraw& Draw, const TRect& Rect) {
  if (!HasImage() || !Draw.Canvas) return;
  auto Scaled = [&Draw](int32_t Size) {
    // The product is taken in 64 bits and capped, since a large picture at a high scale can exceed
    // 32 bits; 200 pixels at 150 % give 300.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{Size} * Draw.Scale / 100, std::numeric_limits<int32_t>::max()));
  };
  TRect Target = PlaceObjectRect(Rect, Scaled(FPicture.GetWidth()), Scaled(FPicture.GetHeight()), Draw.Layout);
  if (IsRectEmpty(Target)) return;
  Draw.Canvas->StretchDraw(Target, *FPicture.GetGraphic());
}

void TNvCPicture::Save(TStream& Stream) {
  TNvCell::Save(Stream);
  FPicture.Serialize(Stream, false);
}

void TNvCPicture::Load(TStream& Stream) {
  TNvCell::Load(Stream);
  FPicture.Serialize(Stream, true);
}

}  // namespace nv
