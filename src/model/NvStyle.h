// Styles: property holders that are not cells. TNvProStyle keeps its colors, borders and frame in its own
// array and always reports a change (csNotify); TNvBaseStyle is one of a sheet's two base styles, which end
// every inheritance chain and define every group but the frame.
#pragma once

#include <array>

#include "model/NvPersistent.h"

namespace nv {

class TNvSheet;
class TNvStyler;

class TNvProStyle : public TNvPersistent {
 protected:
  std::array<uint32_t, NvSideExCount> FColors{};  // packed codes by TNvSideEx, 0 = undefined
  TNvCellClass FCellClass;

 public:
  // Cell class: the registry's first class, or TNvCell while no class is registered; format: the first of
  // that class's formats.
  explicit TNvProStyle(TObject* Owner);
  std::string ClassName() const override { return "TNvProStyle"; }

  TNvProStyle* GetBasedOn() const override { return nullptr; }
  void SetBasedOn(TNvProStyle*) override {}
  TNvCellClass GetCellClass() const override { return FCellClass; }
  void SetCellClass(TNvCellClass Class) override;
  uint32_t GetColorCode(TNvSideEx Side, bool& Defined) override;
  void SetColorCode(TNvSideEx Side, uint32_t Code) override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;

  // A named style answers true with its styler; cells may be based only on named styles of their sheet's
  // styler.
  virtual bool IsNamedStyle() const { return false; }
  virtual TNvStyler* GetStyler() const { return nullptr; }
  uint32_t GetColorCodeRaw(TNvSideEx Side) const { return FColors[Side]; }
};

class TNvBaseStyle : public TNvProStyle {
  TColor FErrorColor = clRed;
  TColor FLinesColor;
  bool FIsClient;

 public:
  TNvBaseStyle(TNvSheet* Sheet, bool IsClient);
  std::string ClassName() const override { return "TNvBaseStyle"; }
  TNvSheet* GetSheet() const;
  bool GetIsClient() const { return FIsClient; }
  std::string GetNamePath() const override;

  // Assignment copies the values and keeps the own-property set (every group but the frame).
  void Assign(const TPersistent* Source) override;
  void ChangeProperty(TNvProp Prop) override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;

  TColor GetErrorColor() const { return FErrorColor; }
  void SetErrorColor(TColor Value);
  TColor GetLinesColor() const { return FLinesColor; }
  void SetLinesColor(TColor Value);
  // Repaints the sectors this style serves.
  void InvalidateViews();
};

}  // namespace nv
