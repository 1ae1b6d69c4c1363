// The picture cell, with the picture class and the filer that give its payload its own layout.
#pragma once

#include "model/NvCell.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"

namespace nv {

// A filer for a picture's own serialization: a binary property is one presence byte (1 when it has data),
// then, when present, the bytes of the property's own writer. The property name is not written, and values
// defined through the reader and writer (DefineProperty) are not part of this layout.
class TNvFiler : public TFiler {
  bool FReading;
  bool FDataRead = false;  // a binary property was present on reading

 public:
  TNvFiler(TStream& Stream, bool Reading) : TFiler(Stream), FReading(Reading) {}
  bool GetReading() const { return FReading; }
  bool GetDataRead() const { return FDataRead; }

  void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override {}
  void DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                            bool HasData) override;
  void FlushBuffer() override {}
};

// The picture of a picture cell. Serialize writes or reads its data property through a TNvFiler: a presence
// byte, then the picture data (the graphic's class name as a short string, a signed 32-bit byte count and the
// file bytes). Reading an absent picture empties this one; an unknown graphic class name raises EReadError
// naming it and leaves the picture as it was.
class TNvPicture : public TPicture {
 public:
  std::string ClassName() const override { return "TNvPicture"; }
  void Serialize(TStream& Stream, bool Reading);
};

// Shows no text: it draws its picture scaled with the view and placed in the text rectangle by the cell's
// layout (natural size, fitted keeping proportions, or stretched, by the wrap mode). Never edited in place.
// Payload: the picture serialization of TNvPicture.
class NV_EXPORT TNvCPicture : public TNvCell {
  friend class TNvCell;

 protected:
  TNvPicture FPicture;
  using TNvCell::TNvCell;
  // The picture's change event.
  void ImageChanged() { Changed(); }

 public:
  std::string ClassName() const override { return "TNvCPicture"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }

  void Init() override;
  void Done() override;
  // The picture holds a graphic that is not empty.
  bool HasImage() const;
  TNvPicture* GetPicture() { return &FPicture; }
  TObject* GetObject() override { return &FPicture; }
  // Copies a picture or a graphic into the picture (null empties it); the picture's change event reports
  // the change. Any other object raises EAssignError.
  void SetObject(TObject* Value) override;
  void Draw(TNvDraw& Draw, const TRect& Rect) override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;
};

}  // namespace nv
