// The value holders: TNvValue (typed access through a variant, the cached display text), TNvProCell (a
// rectangle of a section, with colors and borders routed to the section's line lists; the base of cells and
// ranges) and TNvCell (one stored cell, owned by its row).
//
// A cell is made by its class's factory (TNvCell::Create<T>), never by a bare new: the virtual Init must run
// after the whole object exists, which a C++ constructor cannot do. For the same reason a cell is destroyed
// through Free, which runs the virtual Done and the sheet notifications before the destructors. Its memory
// comes from its section's cell pool; the class forbids new of its own and gives the memory back to the pool
// in its delete.
#pragma once

#include <new>

#include "model/NvCellPool.h"
#include "model/NvPersistent.h"
#include "platform/Variant.h"

namespace nv {

class TNvSection;
class TNvSheet;
class TNvRow;
struct TNvDraw;

// The text a value shows is cached in the holder's extras (made when a value is first painted), rebuilt from
// FormatValue while csReformat is set.
class NV_EXPORT TNvValue : public TNvPersistent {
 public:
  using TNvPersistent::TNvPersistent;
  std::string ClassName() const override { return "TNvValue"; }

  // Draws the display text into Rect with the layout and font of Draw (model/NvPaint.cpp, with the painter).
  virtual void Draw(TNvDraw& Draw, const TRect& Rect);
  virtual double GetDouble() { return GetValue().AsDouble(); }
  virtual TDateTime GetDateTime() { return GetValue().AsDouble(); }
  virtual int32_t GetInteger() { return GetValue().AsInteger(); }
  virtual std::string GetString() { return GetValue().AsString(); }
  virtual bool GetBoolean() { return GetValue().AsBoolean(); }
  virtual TObject* GetObject() { return nullptr; }
  virtual TCurrency GetCurrency() { return GetValue().AsCurrency(); }
  virtual TVariant GetValue() { return TVariant(); }
  virtual void SetDouble(double Value) { SetValue(TVariant(Value)); }
  virtual void SetDateTime(TDateTime Value) { SetValue(TVariant::FromDate(Value)); }
  virtual void SetInteger(int32_t Value) { SetValue(TVariant(Value)); }
  virtual void SetString(const std::string& Value) { SetValue(TVariant(Value)); }
  virtual void SetBoolean(bool Value) { SetValue(TVariant(Value)); }
  virtual void SetObject(TObject* Value) {}
  virtual void SetCurrency(TCurrency Value) { SetValue(TVariant(Value)); }
  virtual void SetValue(const TVariant& Value) { Changed(); }

  void AssignProperty(TNvPersistent* Source, TNvProp Prop) override;
  // Marks the display text for rebuilding and reports prValue; every value setter ends with it.
  void Changed();
  void Reformat();
  std::string GetDisplayText() const { return FExtras ? FExtras->DisplayText.Str() : std::string(); }
};

class NV_EXPORT TNvProCell : public TNvValue {
 public:
  using TNvValue::TNvValue;
  std::string ClassName() const override { return "TNvProCell"; }

  virtual TNvSection* GetSection() const = 0;
  virtual TRect GetBounds() const = 0;
  virtual void SetBounds(const TRect& Rect) = 0;

  // A range source gives its bounds first.
  void Assign(const TPersistent* Source) override;
  uint32_t GetColorCode(TNvSideEx Side, bool& Defined) override;
  void SetColorCode(TNvSideEx Side, uint32_t Code) override;
  // "Cell [x, y]" for a single holder, "Cells [l, t : r, b]" (inclusive) otherwise.
  std::string GetNamePath() const override;

  // One cell, or exactly one merged area.
  bool GetSingle() const;
  // Some merged area intersects the rectangle.
  bool GetMerged() const;
  void Split();
  TPoint GetPosition() const { return GetBounds().TopLeft(); }
  void SetPosition(TPoint Point) { SetBounds(Bounds(Point.X, Point.Y, 1, 1)); }
  uint16_t GetWidth() const { TRect R = GetBounds(); return static_cast<uint16_t>(R.Right - R.Left); }
  void SetWidth(uint16_t W);
  uint16_t GetHeight() const { TRect R = GetBounds(); return static_cast<uint16_t>(R.Bottom - R.Top); }
  void SetHeight(uint16_t H);
  TNvSheet* GetSheet() const;
  TNvSector GetSector() const;
};

class NV_EXPORT TNvCell : public TNvProCell {
  friend class TNvRow;
  friend class TNvSection;
  friend class TNvUnion;

 protected:
  // The style (not owned) is FExtras->BasedOn, null without extras.
  int32_t FCol;  // column in the section; the row number is the row's

  // Construction steps 1-2: takes the merged area's top-left when Point lies in one, enters the row.
  TNvCell(TNvSection* Section, TPoint Point);
  // Construction steps 3-5: Init, the inherited control, layout, protection and visibility, a repaint.
  void AfterConstruction();
  // Copying Prop from Source would leave the cell as it is.
  bool HoldsAlready(TNvPersistent* Source, TNvProp Prop) const;
  TNvProStyle* BasedOn() const { return FExtras ? FExtras->BasedOn : nullptr; }
  void ForgetBasedOn() {
    if (FExtras) FExtras->BasedOn = nullptr;
  }
  static TNvCellPool& PoolOf(TNvSection* Section);

 public:
  ~TNvCell() override;
  std::string ClassName() const override { return "TNvCell"; }
  static TNvCellClass ClassType();
  virtual TNvCellClass GetClassType() const { return ClassType(); }

  // Makes a cell of class T at Point of Section; T's constructor takes (Section, Point).
  template <class T>
  static T* Create(TNvSection* Section, TPoint Point) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "cell pools align to the default of new");
    TNvCellPool& Pool = PoolOf(Section);
    void* Memory = Pool.Allocate(sizeof(T));
    T* Cell;
    try {
      Cell = ::new (Memory) T(Section, Point);
    } catch (...) {
      Pool.Release(Memory, sizeof(T));
      throw;
    }
    try {
      Cell->AfterConstruction();
    } catch (...) {
      Cell->Free();
      throw;
    }
    return Cell;
  }
  // Closes an open editor, runs Done, leaves the row (with a repaint) and the merged area, and deletes.
  void Free();
  static void* operator new(std::size_t) = delete;
  // Destroys the cell and gives Size bytes (its dynamic size) back to its section's pool.
  static void operator delete(TNvCell* Cell, std::destroying_delete_t, std::size_t Size);

  TNvProStyle* GetBasedOn() const override { return BasedOn(); }
  // Raises ENvGridError for a named style of a styler the sheet is not linked to.
  void SetBasedOn(TNvProStyle* Style) override;
  TNvCellClass GetCellClass() const override { return GetClassType(); }
  void SetCellClass(TNvCellClass) override {}
  void ChangeProperty(TNvProp Prop) override;
  void AssignProperty(TNvPersistent* Source, TNvProp Prop) override;
  // Copies the source's style first and then every other group, so that a copied cell keeps the
  // formatting it was given.
  void Assign(const TPersistent* Source) override;
  // The cell, its style, then its section's base style.
  TNvPersistent* FindProperty(TNvProp Prop) override;
  void Load(TStream& Stream) override;
  void Save(TStream& Stream) override;

  TNvSection* GetSection() const override;
  TRect GetBounds() const override;
  void SetBounds(const TRect& Rect) override;

  virtual std::string GetHint();
  virtual void Init() {}
  virtual void Done() {}
  virtual void Click() {}
  virtual void DblClick() {}
  virtual void KeyPress(char& Key) {}

  TNvRow* GetRowObject() const;
  int32_t GetCol() const { return FCol; }
  int32_t GetRow() const;
  // Asks for one repaint until the cell is painted (csInvalidate).
  void Invalidate();
  void SetHint(const std::string& Text);
  bool GetEditing() const { return HasState(csEditing); }
};

}  // namespace nv
