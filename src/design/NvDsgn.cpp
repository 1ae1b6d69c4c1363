/*
 * Connects a design host with the editors: the Register procedures hand over component and editor
 * names, and the factory functions turn an editor name back into an object. An editor holds one
 * plain pointer and, on Edit, opens a dialog or window for it. The sheet and grid editors both go
 * through ShowSheetDesigner, which makes one window when Shared is empty and rebinds it to
 * whichever sheet was asked for last.
 */
#include "design/NvDsgn.h"

#include <QCoreApplication>

#include "design/NvCellDesigner.h"
#include "design/NvSheetDesigner.h"
#include "design/NvStylerDesigner.h"
#include "model/NvPersistent.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "view/NvGrid.h"

namespace nv {

namespace {
// One window per loaded design library, made on first need.
std::unique_ptr<TNvSheetDesigner> Shared;
}  // namespace

void NvFonts::Register(IDesignHost& Host) {
  Host.RegisterComponents("NvGrids", {"TPickBox", "TFontBox", "TFontOutlineBox", "TFontSizeBox"});
}

void NvColors::Register(IDesignHost& Host) {
  Host.RegisterComponents("NvGrids", {"TColorToolButton", "TColorBox", "TPopupPanel"});
}

std::string TNvProProperty::GetValue() const { return FValue ? "(" + FValue->ClassName() + ")" : std::string(); }

void TNvProProperty::Edit() {
  if (FValue) OpenNvCellDesigner(FValue);
}

void TNvStylerEditor::Edit() {
  if (FStyler) OpenNvStylerDesigner(FStyler);
}

void TNvSheetEditor::Edit() {
  if (FSheet) ShowSheetDesigner(FSheet);
}

void TNvGridEditor::Edit() {
  if (FGrid && FGrid->GetSheet()) ShowSheetDesigner(FGrid->GetSheet());
}

void NvDsgn::Register(IDesignHost& Host) {
  Host.RegisterPropertyEditor("TNvPersistent", "", "", "TNvProProperty");
  Host.RegisterComponentEditor("TNvStyler", "TNvStylerEditor");
  Host.RegisterComponentEditor("TNvSheet", "TNvSheetEditor");
  Host.RegisterComponentEditor("TNvGrid", "TNvGridEditor");
}

void NvDsgn::Shutdown() { Shared.reset(); }

void ShowSheetDesigner(TNvSheet* Sheet) {
  // After a Shutdown the next call makes a new window and adds the routine once more; a repeated
  // run only resets an empty pointer.
  if (!Shared) {
    Shared = std::make_unique<TNvSheetDesigner>();
    // The window goes before the application does, as it goes when the library unloads.
    qAddPostRoutine([] { NvDsgn::Shutdown(); });
  }
  Shared->SetSheet(Sheet);
  Shared->show();
  Shared->raise();
  Shared->activateWindow();
}

TNvSheetDesigner* SharedSheetDesigner() { return Shared.get(); }

std::unique_ptr<TNvProProperty> NvCreatePropertyEditor(const std::string& EditorName, TNvPersistent* Value) {
  if (EditorName != "TNvProProperty" || !Value) return nullptr;
  return std::make_unique<TNvProProperty>(Value);
}

std::unique_ptr<TNvComponentEditor> NvCreateComponentEditor(const std::string& EditorName, TComponent* Component) {
  // Name and class must both agree: the cast gives null for a null component or one of another
  // class, and control then falls through to the final return.
  if (EditorName == "TNvStylerEditor")
    if (auto* S = dynamic_cast<TNvStyler*>(Component)) return std::make_unique<TNvStylerEditor>(S);
  if (EditorName == "TNvSheetEditor")
    if (auto* S = dynamic_cast<TNvSheet*>(Component)) return std::make_unique<TNvSheetEditor>(S);
  return nullptr;
}

std::unique_ptr<TNvComponentEditor> NvCreateComponentEditor(const std::string& EditorName, TNvGrid* Grid) {
  if (EditorName != "TNvGridEditor" || !Grid) return nullptr;
  return std::make_unique<TNvGridEditor>(Grid);
}

}  // namespace nv
