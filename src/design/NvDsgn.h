// Design-time registration: what the design-time library announces to a design host (IDesignHost), the
// property editor of property-holder properties, the component editors of the sheet, the styler and the
// grid, and the one sheet designer window that the component editors share.
//
// A host learns the names through the Register procedures and makes the editors by those names
// (NvCreatePropertyEditor, NvCreateComponentEditor).
#pragma once

#include <memory>
#include <string>

#include "platform/DesignHost.h"
#include "platform/Types.h"

namespace nv {

class TComponent;
class TNvPersistent;
class TNvSheet;
class TNvStyler;
class TNvGrid;
class TNvSheetDesigner;

// The pickers of the font unit on the palette page "NvGrids".
namespace NvFonts {
void Register(IDesignHost& Host);
}
// The pickers of the color unit on the palette page "NvGrids".
namespace NvColors {
void Register(IDesignHost& Host);
}

// The attributes a property editor gives the host's property list, as bits of a set.
enum TPropertyAttribute {
  paValueList, paSubProperties, paDialog, paMultiSelect, paAutoUpdate, paSortList, paReadOnly, paRevertable
};
using TPropertyAttributes = TSet<TPropertyAttribute>;

// The editor of every property whose value is a property holder (a base style, a named style, a range): a
// read-only text with an ellipsis button that opens the format-cells dialog on the value.
class TNvProProperty {
  TNvPersistent* FValue;  // not owned

 public:
  explicit TNvProProperty(TNvPersistent* Value) : FValue(Value) {}
  TNvPersistent* GetOrdValue() const { return FValue; }
  // paDialog and paReadOnly (0x44): no sub-properties, not offered when several components are selected.
  TPropertyAttributes GetAttributes() const { return {paDialog, paReadOnly}; }
  // The class name in parentheses, "(TNvBaseStyle)".
  std::string GetValue() const;
  // Opens the format-cells dialog on the value; its result is not used.
  void Edit();
};

// A component editor: what the host's double click on a component does. These have no verbs of their own.
class TNvComponentEditor {
 public:
  virtual ~TNvComponentEditor() = default;
  virtual void Edit() = 0;
  int GetVerbCount() const { return 0; }
};

class TNvStylerEditor : public TNvComponentEditor {
  TNvStyler* FStyler;

 public:
  explicit TNvStylerEditor(TNvStyler* Styler) : FStyler(Styler) {}
  // The styles dialog on the styler; its result is not used.
  void Edit() override;
};

class TNvSheetEditor : public TNvComponentEditor {
  TNvSheet* FSheet;

 public:
  explicit TNvSheetEditor(TNvSheet* Sheet) : FSheet(Sheet) {}
  // The shared sheet designer on the sheet.
  void Edit() override;
};

class TNvGridEditor : public TNvComponentEditor {
  TNvGrid* FGrid;

 public:
  explicit TNvGridEditor(TNvGrid* Grid) : FGrid(Grid) {}
  // The shared sheet designer on the grid's sheet; nothing when the grid has none.
  void Edit() override;
};

namespace NvDsgn {
// The property editor for every TNvPersistent property of every class, then the component editors of the
// styler, the sheet and the grid, in this order.
void Register(IDesignHost& Host);
// Frees the shared sheet designer, as unloading the design library does.
void Shutdown();
}  // namespace NvDsgn

// The shared sheet designer: created without an owner on first use, bound to Sheet, shown non-modally and
// brought to the front. Closing it hides it and unbinds the sheet; the next call binds it again.
void ShowSheetDesigner(TNvSheet* Sheet);
// The shared designer, null until ShowSheetDesigner first ran (and after NvDsgn::Shutdown).
TNvSheetDesigner* SharedSheetDesigner();

// The editors by their registered names, for a host: null for an unknown name or a component of another
// class.
std::unique_ptr<TNvProProperty> NvCreatePropertyEditor(const std::string& EditorName, TNvPersistent* Value);
std::unique_ptr<TNvComponentEditor> NvCreateComponentEditor(const std::string& EditorName, TComponent* Component);
// The grid is a widget rather than a component.
std::unique_ptr<TNvComponentEditor> NvCreateComponentEditor(const std::string& EditorName, TNvGrid* Grid);

}  // namespace nv
