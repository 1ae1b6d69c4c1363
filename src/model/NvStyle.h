// Styles and the styler. A style is a property holder that is not a cell: TNvProStyle keeps its colors,
// borders and frame in its own array and always reports a change (csNotify). TNvBaseStyle is one of a
// sheet's two base styles, which end every inheritance chain and define every group but the frame. TNvStyle
// is a named style of a styler (TNvStyler), which several sheets share; cells of those sheets may be based
// on it and take from it every group they do not define themselves.
//
// The links: a cell points at its style (not owned); a sheet points at its styler and the styler lists its
// sheets; the styler owns its styles. A style change walks every cell of every sheet of the styler (there is
// no list of the cells of a style: cells are many, and a style change is a designer's action).
// A change: TNvStyle setter -> ChangeProperty -> each sheet -> each section -> TNvSection::Change ->
//           each cell based on the style -> ReloadProperty -> the styler's Changed (OnChange, OnModified)
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/NvPersistent.h"
#include "platform/Component.h"

namespace nv {

class TNvSheet;
class NV_EXPORT TNvStyler;
class NV_EXPORT TNvStyle;

using TNotifyEvent = std::function<void(TObject* Sender)>;

class NV_EXPORT TNvProStyle : public TNvPersistent {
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

class NV_EXPORT TNvBaseStyle : public TNvProStyle {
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

// A named style. new TNvStyle(Styler) appends it to the styler's list; delete takes it off the list and off
// every cell based on it (those cells return to their base style, keeping value and hint).
class TNvStyle : public TNvProStyle {
  friend class TNvStyler;
  std::string FAlias;

 public:
  explicit TNvStyle(TNvStyler* Styler);
  ~TNvStyle() override;
  std::string ClassName() const override { return "TNvStyle"; }

  bool IsNamedStyle() const override { return true; }
  TNvStyler* GetStyler() const override;
  // The position in the styler's list, -1 without a styler.
  int GetIndex() const;
  const std::string& GetAlias() const { return FAlias; }
  // Raises ENvGridError when another style of the styler has the alias already; the comparison is exact.
  void SetAlias(const std::string& Value);
  // "<styler>.Styles[<index>]".
  std::string GetNamePath() const override;

  // The group becomes the style's own, every cell based on the style reloads it, the styler is changed.
  void ChangeProperty(TNvProp Prop) override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;
};

// The collection of named styles that sheets share. A sheet joins through its Styler property
// (TNvSheet::SetStyler); the styler only keeps the list. Destroying the styler detaches its sheets first,
// which returns their cells to the base styles, then destroys the styles.
class TNvStyler : public TComponent {
  friend class TNvSheet;
  friend class TNvStyle;

  std::vector<TNvSheet*> FSheets;  // not owned; exactly the sheets whose Styler is this one, in attach order
  std::vector<TNvStyle*> FStyles;  // owned; a style's position is its index
  bool FModified = false;
  TNotifyEvent FOnModified;
  TNotifyEvent FOnChange;

 public:
  explicit TNvStyler(TComponent* AOwner = nullptr);
  ~TNvStyler() override;
  std::string ClassName() const override { return "TNvStyler"; }

  int GetStyleCount() const { return static_cast<int>(FStyles.size()); }
  // Raises EListError outside 0..count-1.
  TNvStyle* GetStyleByIndex(int Index) const;
  // The first style in index order whose alias equals Alias exactly; null when none does.
  TNvStyle* FindStyle(const std::string& Alias) const;
  // FindStyle, or ENvGridError "Unknown style named <alias>".
  TNvStyle* GetStyleByAlias(const std::string& Alias) const;
  // The style of that alias, made and appended when there is none.
  TNvStyle* Add(const std::string& Alias);

  int GetSheetCount() const { return static_cast<int>(FSheets.size()); }
  TNvSheet* GetSheet(int Index) const;

  // OnChange, then the styler is modified. While the styler is being destroyed its events stay silent.
  void Changed();
  bool GetModified() const { return FModified; }
  void SetModified(bool Value);

  // The binary property "Styles", written only when there is a style.
  void DefineProperties(TFiler& Filer) override;
  // The styles block: the style count, then each style's record. Both leave the styler unmodified;
  // ReadStyles appends to the styles there are.
  void SaveStyles(TStream& Stream);
  void ReadStyles(TStream& Stream);

  const TNotifyEvent& GetOnModified() const { return FOnModified; }
  void SetOnModified(TNotifyEvent Handler) { FOnModified = std::move(Handler); }
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
};

}  // namespace nv
