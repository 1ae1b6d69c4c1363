// TNvPersistent: the property holder shared by cells, ranges and styles. Formatting is kept by property
// group; a holder records in Props the groups it defines itself and copies every other group from the first
// holder up its inheritance chain that defines it (ReloadProperty). Setting a property makes its group the
// holder's own, except while csAssign is set (an inherited value is being copied in).
//
// Holders are many (every cell is one), so the layout is a packed word, the state and property sets are
// 16 bits each, the font exists only once it is used, and the format is a shared immutable text.
#pragma once

#include <cstdint>
#include <string>

#include "model/NvTypes.h"
#include "platform/Component.h"

namespace nv {

class TFont;
class TStream;
class TNvProStyle;

// An immutable text that copies share: one pointer, null for the empty text. Formats are mostly copied from
// a style into every cell, and display texts are rebuilt rarely, so both cost a pointer rather than a
// string object per cell. Not thread-safe, like the rest of the model.
class TNvText {
  struct TRep {
    uint32_t Refs;
    std::string Text;
  };
  TRep* FRep = nullptr;
  void Release() {
    if (FRep && --FRep->Refs == 0) delete FRep;
    FRep = nullptr;
  }

 public:
  TNvText() = default;
  TNvText(const std::string& S) { if (!S.empty()) FRep = new TRep{1, S}; }
  TNvText(const TNvText& O) : FRep(O.FRep) { if (FRep) ++FRep->Refs; }
  TNvText(TNvText&& O) noexcept : FRep(O.FRep) { O.FRep = nullptr; }
  TNvText& operator=(const TNvText& O) {
    if (O.FRep) ++O.FRep->Refs;
    Release();
    FRep = O.FRep;
    return *this;
  }
  TNvText& operator=(TNvText&& O) noexcept {
    if (this != &O) { Release(); FRep = O.FRep; O.FRep = nullptr; }
    return *this;
  }
  TNvText& operator=(const std::string& S) { return *this = TNvText(S); }
  ~TNvText() { Release(); }
  const std::string& Str() const {
    static const std::string Empty;
    return FRep ? FRep->Text : Empty;
  }
  bool Empty() const { return FRep == nullptr; }
  bool operator==(const std::string& S) const { return Str() == S; }
};

class TNvPersistent : public TPersistent {
 protected:
  TObject* FOwner;       // not owned: for a cell its row, for a style its styler or sheet
  TFont* FFont = nullptr;  // owned, created on first use by GetFont
  TNvText FFormat;
  int32_t FEditor = 0;   // index among the editor classes registered for the holder's cell class
  uint16_t FState = 0;   // TNvStates bits
  uint16_t FProps = 0;   // TNvProps bits: the groups this holder defines itself
  uint32_t FLayout = 0;  // packed layout word

  void FontChange();

 public:
  explicit TNvPersistent(TObject* Owner);
  ~TNvPersistent() override;
  TNvPersistent(const TNvPersistent&) = delete;
  TNvPersistent& operator=(const TNvPersistent&) = delete;
  std::string ClassName() const override { return "TNvPersistent"; }
  TPersistent* GetOwner() const override { return dynamic_cast<TPersistent*>(FOwner); }
  TObject* GetOwnerObject() const { return FOwner; }

  // Copies every group of a holder (Props becomes the groups whose value differed); any other source raises
  // EAssignError.
  void Assign(const TPersistent* Source) override;

  virtual TNvProStyle* GetBasedOn() const = 0;
  virtual void SetBasedOn(TNvProStyle* Style) = 0;
  virtual TNvCellClass GetCellClass() const = 0;
  virtual void SetCellClass(TNvCellClass Class) = 0;
  // Colors, borders and the frame by slot. Defined: a style always defines its codes; a cell or range
  // only when the whole edge or area carries one code.
  virtual uint32_t GetColorCode(TNvSideEx Side, bool& Defined) = 0;
  virtual void SetColorCode(TNvSideEx Side, uint32_t Code) = 0;
  virtual void ChangeProperty(TNvProp Prop);
  virtual void AssignProperty(TNvPersistent* Source, TNvProp Prop);
  // The first holder of the inheritance chain, from this one, that defines Prop; null when none does.
  virtual TNvPersistent* FindProperty(TNvProp Prop);
  // The holder's stream record: Props, then the fields of the groups it holds.
  virtual void Load(TStream& Stream);
  virtual void Save(TStream& Stream);
  virtual std::string FormatValue() { return std::string(); }

  TNvStates GetState() const { return TNvStates::FromBits(FState); }
  bool HasState(TNvState S) const { return (FState >> S) & 1u; }
  void IncludeState(TNvState S) { FState = static_cast<uint16_t>(FState | (1u << S)); }
  void ExcludeState(TNvState S) { FState = static_cast<uint16_t>(FState & ~(1u << S)); }
  TNvProps GetProps() const { return TNvProps::FromBits(FProps); }
  bool HasProp(TNvProp P) const { return (FProps >> P) & 1u; }
  uint32_t GetLayoutWord() const { return FLayout; }

  TNvLayout GetLayout() const { return UnpackLayout(FLayout); }
  void SetLayout(const TNvLayout& Layout);
  THorzAlign GetHorzAlign() const { return GetLayout().HorzAlign; }
  void SetHorzAlign(THorzAlign Value);
  TVertAlign GetVertAlign() const { return GetLayout().VertAlign; }
  void SetVertAlign(TVertAlign Value);
  // Stored modulo 65536.
  int32_t GetIndent() const { return GetLayout().Indent; }
  void SetIndent(int32_t Value);
  TWrapMode GetWrap() const { return GetLayout().WrapMode; }
  void SetWrap(TWrapMode Value);

  bool GetProtect() const { return HasState(csProtect); }
  void SetProtect(bool Value);
  bool GetVisible() const { return !HasState(csHidden); }
  void SetVisible(bool Value);

  // Created on first use, named "Arial", filled from the inheritance chain.
  TFont* GetFont();
  void SetFont(const TFont& Value);
  bool HasFont() const { return FFont != nullptr; }

  TColor GetColor();
  void SetColor(TColor Value);
  TNvFrame GetFrame();
  void SetFrame(TNvFrame Value);
  void GetBorder(TNvSide Side, TNvSideBorder& Border);
  TNvSideBorder GetBorder(TNvSide Side) { TNvSideBorder B; GetBorder(Side, B); return B; }
  void SetBorder(TNvSide Side, const TNvSideBorder& Border);
  void SetBorders(TNvSides Sides, const TNvSideBorder& Border);
  // The sides with a border of one code along the whole edge.
  TNvSides GetSides();
  // New sides get a black single line, dropped sides lose their border, the others keep theirs.
  void SetSides(TNvSides Value);

  int32_t GetCellEditor() const { return FEditor; }
  // An index outside the registered editors of the cell class becomes 0.
  void SetCellEditor(int32_t Index);
  int32_t GetCellEditorCount() const;
  const std::string& GetFormat() const { return FFormat.Str(); }
  void SetFormat(const std::string& Value);
  TNvControl GetControl() const;
  void SetControl(const TNvControl& Control);

  // Groups whose membership changes are reloaded: a group that becomes inherited takes the inherited value.
  void SetProps(TNvProps Value);
  void ReloadProperty(TNvProp Prop);

  // Sets State and returns whether it was set before; RestoreState clears it again unless it was.
  bool SaveState(TNvState State);
  void RestoreState(TNvState State, bool Was);

  // The record in its envelope: a 32-bit length counting itself and the record. LoadFromStream never
  // raises for a damaged record: it reports false and continues after the record's length.
  bool LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);
};

}  // namespace nv
