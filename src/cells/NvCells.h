// The text cells: a string, and a list of strings showing its chosen item.
#pragma once

#include <cstdint>
#include <string>

#include "model/NvCell.h"
#include "platform/Strings.h"

namespace nv {

// A cell holding text. Its display text is the text laid into the Format edit mask, or the text itself
// when Format is empty. Payload: the text as a stream string.
class NV_EXPORT TNvCString : public TNvCell {
  friend class TNvCell;

 protected:
  TNvShortText FText;  // one word in the cell: most cell texts are short
  using TNvCell::TNvCell;

 public:
  std::string ClassName() const override { return "TNvCString"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }

  std::string GetString() override { return FText; }
  // Changed only when the text differs (case-sensitive).
  void SetString(const std::string& Value) override;
  TVariant GetValue() override { return TVariant(FText); }
  void SetValue(const TVariant& Value) override { SetString(Value.AsString()); }
  std::string FormatValue() override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;
};

// A cell holding a list of strings and the index of the chosen one, which it shows (nothing when the index
// is outside the list; Format is not used). As text the cell is the whole list, every item followed by
// CR LF; as an integer it is the index, which is not range-checked. The text inherited from the string cell
// stays empty but keeps its place in the payload: that text, the index as a signed 32-bit integer, then the
// list as text.
class NV_EXPORT TNvCStrings : public TNvCString {
  friend class TNvCell;

 protected:
  int32_t FItemIndex = 0;
  TStringList FItems;
  using TNvCString::TNvCString;

 public:
  std::string ClassName() const override { return "TNvCStrings"; }
  static TNvCellClass ClassType();
  TNvCellClass GetClassType() const override { return ClassType(); }

  void Init() override;
  void Done() override;
  int32_t GetInteger() override { return FItemIndex; }
  void SetInteger(int32_t Value) override;
  std::string GetString() override { return FItems.GetText(); }
  // Changed only when S differs from the list's text; the list then takes the lines of S.
  void SetString(const std::string& S) override;
  // The live list.
  TObject* GetObject() override { return &FItems; }
  // Copies a string list into the list and always reports a change. Null or an object that is not a string
  // list raises EAssignError.
  void SetObject(TObject* Value) override;
  TVariant GetValue() override { return TVariant(FItems.GetText()); }
  void SetValue(const TVariant& Value) override { SetString(Value.AsString()); }
  std::string FormatValue() override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;

  TStringList& GetItems() { return FItems; }
  int32_t GetItemIndex() const { return FItemIndex; }
};

}  // namespace nv
