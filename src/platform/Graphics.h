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

class TGraphic : public TPersistent {
 protected:
  std::vector<uint8_t> FData;  // the encoded file bytes, empty for an empty graphic
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  uint64_t FDataId = 0;  // changes whenever FData changes; 0 while empty
  // Reads width and height from FData's header; raises EInvalidGraphic-style EReadError on a bad header.
  virtual void ReadDimensions() = 0;
  void DataChanged();

 public:
  std::string ClassName() const override = 0;
  bool Empty() const { return FData.empty(); }
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  const std::vector<uint8_t>& GetData() const { return FData; }
  uint64_t GetDataId() const { return FDataId; }
  // Takes the bytes of a whole file of this class's format.
  void SetData(std::vector<uint8_t> Bytes);
  // Reads Size bytes of file data from the stream (all that is left when Size < 0).
  void LoadFromStream(TStream& Stream, int64_t Size = -1);
  void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  void Assign(const TPersistent* Source) override;
  // A new empty graphic of the same class.
  virtual std::unique_ptr<TGraphic> NewEmpty() const = 0;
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
class TIcon : public TGraphic {
 protected:
  void ReadDimensions() override;
 public:
  std::string ClassName() const override { return "TIcon"; }
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TIcon>(); }
};
// Enhanced (EMF) and placeable Windows (WMF) metafiles.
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

// Holds at most one graphic, owned.
class TPicture : public TPersistent {
  std::unique_ptr<TGraphic> FGraphic;
  std::function<void()> FOnChange;
  void Changed();

 public:
  std::string ClassName() const override { return "TPicture"; }
  TGraphic* GetGraphic() const { return FGraphic.get(); }
  // Takes a copy of Value (null empties the picture).
  void SetGraphic(const TGraphic* Value);
  void SetGraphic(std::unique_ptr<TGraphic> Value);
  int32_t GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
  int32_t GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }
  bool Empty() const { return !FGraphic || FGraphic->Empty(); }
  // Chooses the graphic class by the file's extension; EInvalidGraphic-style EReadError when unknown.
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  void Assign(const TPersistent* Source) override;
  bool operator==(const TPicture& O) const;

  // The picture data: the graphic's class name as a short string, a signed 32-bit byte count, the bytes.
  // An empty picture writes an empty class name and nothing else.
  void WriteData(TStream& Stream) const;
  // Raises EReadError naming an unknown graphic class or a count beyond the stream.
  void ReadData(TStream& Stream);

  const std::function<void()>& GetOnChange() const { return FOnChange; }
  void SetOnChange(std::function<void()> Handler) { FOnChange = std::move(Handler); }
};

}  // namespace nv
