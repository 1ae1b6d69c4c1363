// Pictures without decoding: each graphic class keeps the encoded bytes of its file and the width and height
// read from the file's header. The model loads, saves and measures pictures through these classes; a canvas
// decodes the bytes when it draws (and may cache the decoded image under GetDataId()).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace nv {

class TStream;

// A graphic's bytes are set whole (SetData, LoadFromStream, LoadFromFile, Assign): the header is read first,
// and a graphic whose new header is damaged keeps its old bytes.
class TGraphic : public TPersistent {
  std::function<void()> FOnChange;

 protected:
  std::vector<uint8_t> FData;  // the encoded file bytes, empty for an empty graphic
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  uint64_t FDataId = 0;  // changes whenever FData changes, equal ids mean equal bytes; 0 while empty
  // Reads width and height from FData's header (FData is not empty); raises EReadError naming the format and
  // the fault on a bad header, never reading beyond FData.
  virtual void ReadDimensions() = 0;
  // Gives FData a new id and tells OnChange.
  void DataChanged();

 public:
  TGraphic() = default;
  // Copies take the bytes, not the change handler, which belongs to whoever holds this graphic.
  TGraphic(const TGraphic& Other);
  TGraphic& operator=(const TGraphic& Other);
  std::string ClassName() const override = 0;
  bool Empty() const { return FData.empty(); }
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  const std::vector<uint8_t>& GetData() const { return FData; }
  uint64_t GetDataId() const { return FDataId; }
  // Takes the bytes of a whole file of this class's format; empty bytes make the graphic empty.
  void SetData(std::vector<uint8_t> Bytes);
  // Reads Size bytes of file data from the stream (all that is left when Size < 0); EReadError, before
  // anything is allocated, when the stream holds fewer.
  void LoadFromStream(TStream& Stream, int64_t Size = -1);
  void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  // Copies a graphic of the same class; another class raises EAssignError.
  void Assign(const TPersistent* Source) override;
  // A new empty graphic of the same class.
  virtual std::unique_ptr<TGraphic> NewEmpty() const = 0;

  // Called after the bytes changed.
  const std::function<void()>& GetOnChange() const { return FOnChange; }
  void SetOnChange(std::function<void()> Handler) { FOnChange = std::move(Handler); }
};

class TBitmap : public TGraphic {
 protected:
  void ReadDimensions() override;
 public:
  std::string ClassName() const override { return "TBitmap"; }
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TBitmap>(); }
};
class TJPEGImage : public TGraphic {
 protected:
  void ReadDimensions() override;
 public:
  std::string ClassName() const override { return "TJPEGImage"; }
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TJPEGImage>(); }
};
class TPngImage : public TGraphic {
 protected:
  void ReadDimensions() override;
 public:
  std::string ClassName() const override { return "TPngImage"; }
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TPngImage>(); }
};
// The size is the first image's of the icon directory (what a reader shows by default); an entry of width or
// height 0 means 256, and an entry holding a PNG image takes the PNG's own size.
class TIcon : public TGraphic {
 protected:
  void ReadDimensions() override;
 public:
  std::string ClassName() const override { return "TIcon"; }
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TIcon>(); }
};
// Enhanced (EMF) and Windows (WMF) metafiles. An enhanced metafile measures its frame rectangle (the picture's
// intended size, in 0.01 mm) at 96 pixels per inch, falling back to its bounds rectangle (device pixels) when
// the frame is empty. A placeable WMF measures its bounding box in its own units per inch; a WMF without the
// placeable header carries no size and measures 0 x 0.
class TMetafile : public TGraphic {
 protected:
  void ReadDimensions() override;
 public:
  std::string ClassName() const override { return "TMetafile"; }
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TMetafile>(); }
};

// A new empty graphic of the named class, or null when the name is unknown.
std::unique_ptr<TGraphic> CreateGraphic(const std::string& ClassName);
// The graphic class for a file extension ("bmp", ".PNG", "jpg", "jpeg", "ico", "emf", "wmf"), null when unknown.
std::unique_ptr<TGraphic> CreateGraphicForExtension(const std::string& Extension);

// Holds at most one graphic, owned. OnChange fires whenever the picture takes another graphic or its graphic's
// bytes change.
class TPicture : public TPersistent {
  std::unique_ptr<TGraphic> FGraphic;
  std::function<void()> FOnChange;
  void Changed();
  void Take(std::unique_ptr<TGraphic> Value);

 public:
  TPicture() = default;
  // The graphic's change callback points at this picture, so a picture stays where it is.
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;
  std::string ClassName() const override { return "TPicture"; }
  TGraphic* GetGraphic() const { return FGraphic.get(); }
  // Takes a copy of Value (null empties the picture).
  void SetGraphic(const TGraphic* Value);
  void SetGraphic(std::unique_ptr<TGraphic> Value);
  int32_t GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
  int32_t GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }
  bool Empty() const { return !FGraphic || FGraphic->Empty(); }
  // Chooses the graphic class by the file's extension; EReadError naming an unknown extension. A file that
  // fails to load leaves the picture as it was.
  void LoadFromFile(const std::string& FileName);
  // Writes the graphic's file; EWriteError when the picture holds no graphic.
  void SaveToFile(const std::string& FileName) const;
  // From a picture: a copy of its graphic; from a graphic: a copy of it; from null: empty.
  void Assign(const TPersistent* Source) override;
  // Both without a graphic, or graphics of one class with the same bytes.
  bool operator==(const TPicture& O) const;

  // The picture data: the graphic's class name as a short string, a signed 32-bit byte count, the bytes.
  // An empty picture writes an empty class name and nothing else.
  void WriteData(TStream& Stream) const;
  // Raises EReadError naming an unknown graphic class, a negative count or a count beyond the stream, or the
  // fault of a damaged header; the picture is then unchanged.
  void ReadData(TStream& Stream);
  // Defines the binary property "Data" (ReadData/WriteData), which has data when the picture holds a graphic.
  void DefineProperties(TFiler& Filer) override;

  const std::function<void()>& GetOnChange() const { return FOnChange; }
  void SetOnChange(std::function<void()> Handler) { FOnChange = std::move(Handler); }
};

}  // namespace nv
