// TNvPersistent: the property holder shared by cells, ranges and styles. Formatting is kept by property
// group; a holder records in Props the groups it defines itself and copies every other group from the first
// holder up its inheritance chain that defines it (ReloadProperty). Setting a property makes its group the
// holder's own, except while csAssign is set (an inherited value is being copied in).
//
// Holders are many (every cell is one), so the layout is a packed word, the state and property sets are
// 16 bits each, the format is a shared immutable text, and the font, a cell's style and a value's display
// text live in an extras block made only for the holders that have one of them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/NvTypes.h"
#include "platform/Component.h"

namespace nv {

class TFont;
class TStream;
class TNvProStyle;

// An immutable text that copies share: one pointer, null for the empty text. Formats are mostly copied from
// a style into every cell, so a format costs a pointer rather than a string object per cell. Not
// thread-safe, like the rest of the model.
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
  bool operator==(const TNvText& O) const { return FRep == O.FRep || (FRep && O.FRep && FRep->Text == O.FRep->Text); }
};

// A text in one 8-byte word, for the texts that cells hold by the million: up to eight bytes inline, a
// longer text in a heap block (its 32-bit length, then its bytes) that the word points to. A std::string
// costs 32 bytes in the cell, and most cell texts are short.
//
// The last byte of the word tells the forms apart: 0 for the heap form (the pointer, stored little-endian
// whatever the machine, has its top byte clear on the 64-bit platforms this runs on; all zero is the empty
// text), ShortTag + n for an inline text of n < 8 bytes, any other value for an inline text of exactly eight
// bytes, of which it is the last. Eight-byte texts ending in 0 or in ShortTag..0xFF go to the heap.
class TNvShortText {
  static constexpr unsigned char ShortTag = 0xF8;
  unsigned char FBytes[8] = {};

  const char* Block() const {
    uint64_t Word = 0;
    for (int i = 7; i >= 0; --i) Word = (Word << 8) | FBytes[i];
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(Word));
  }
  void Release() noexcept;
  void Set(std::string_view S);

 public:
  TNvShortText() = default;
  explicit TNvShortText(std::string_view S) { Set(S); }
  TNvShortText(const TNvShortText& O) { Set(O.View()); }
  TNvShortText(TNvShortText&& O) noexcept {
    for (int i = 0; i < 8; ++i) FBytes[i] = O.FBytes[i], O.FBytes[i] = 0;
  }
  TNvShortText& operator=(const TNvShortText& O) {
    if (this != &O) Set(O.View());
    return *this;
  }
  TNvShortText& operator=(TNvShortText&& O) noexcept {
    if (this != &O) {
      Release();
      for (int i = 0; i < 8; ++i) FBytes[i] = O.FBytes[i], O.FBytes[i] = 0;
    }
    return *this;
  }
  TNvShortText& operator=(std::string_view S) {
    Set(S);
    return *this;
  }
  ~TNvShortText() { Release(); }

  std::string_view View() const {
    unsigned char Tag = FBytes[7];
    if (Tag >= ShortTag) return {reinterpret_cast<const char*>(FBytes), static_cast<size_t>(Tag - ShortTag)};
    if (Tag != 0) return {reinterpret_cast<const char*>(FBytes), 8};
    const char* B = Block();
    if (!B) return {};
    uint32_t Size;
    std::memcpy(&Size, B, sizeof Size);
    return {B + sizeof Size, Size};
  }
  std::string Str() const { return std::string(View()); }
  operator std::string() const { return Str(); }
  operator std::string_view() const { return View(); }
  bool Empty() const { return View().empty(); }
  size_t Size() const { return View().size(); }
  friend bool operator==(const TNvShortText& A, std::string_view B) { return A.View() == B; }
  friend bool operator==(const TNvShortText& A, const TNvShortText& B) { return A.View() == B.View(); }
};

class NV_EXPORT TNvPersistent : public TPersistent {
 protected:
  // The parts that few holders use, out of line so that a holder without them pays one pointer: the font
  // (created on first use by GetFont), a cell's style, and a value's display text (made only when the value
  // is painted or printed).
  struct TExtras {
    TFont* Font = nullptr;          // owned
    TNvProStyle* BasedOn = nullptr;  // not owned
    TNvShortText DisplayText;
  };

  TObject* FOwner;       // not owned: for a cell its row, for a style its styler or sheet
  TExtras* FExtras = nullptr;  // owned, made when one of its parts is first set
  TNvText FFormat;
  int32_t FEditor = 0;   // index among the editor classes registered for the holder's cell class
  uint16_t FState = 0;   // TNvStates bits
  uint16_t FProps = 0;   // TNvProps bits: the groups this holder defines itself
  uint32_t FLayout = 0;  // packed layout word

  void FontChange();
  TExtras& Extras() { return FExtras ? *FExtras : *(FExtras = new TExtras); }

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
  // Prop becomes the holder's own unless an inherited value is being copied in (csAssign).
  virtual void ChangeProperty(TNvProp Prop) {
    if (!HasState(csAssign)) FProps = static_cast<uint16_t>(FProps | (1u << Prop));
  }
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
  bool HasFont() const { return FExtras && FExtras->Font; }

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
  const TNvText& GetFormatText() const { return FFormat; }
  void SetFormat(const std::string& Value);
  TNvControl GetControl() const;
  void SetControl(const TNvControl& Control);

  // Groups whose membership changes are reloaded: a group that becomes inherited takes the inherited value.
  void SetProps(TNvProps Value);
  void ReloadProperty(TNvProp Prop);

  // Sets State and returns whether it was set before; RestoreState clears it again unless it was.
  bool SaveState(TNvState State) {
    bool Was = HasState(State);
    IncludeState(State);
    return Was;
  }
  void RestoreState(TNvState State, bool Was) {
    if (!Was) ExcludeState(State);
  }

  // The record in its envelope: a 32-bit length counting itself and the record. LoadFromStream never
  // raises for a damaged record: it reports false and continues after the record's length.
  bool LoadFromStream(TStream& Stream);
  // The record in its envelope, for a stream that must load whole: a record whose body is damaged or runs
  // past its length raises EReadError naming its offset. Returns the bytes at the end of the record that
  // the body left unread (a newer writer's additions), which the record is passed over.
  int64_t LoadRecord(TStream& Stream);
  void SaveToStream(TStream& Stream);
};

}  // namespace nv
