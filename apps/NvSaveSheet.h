// The save step of the viewer: writes a grid's sheet to a file, the text in an open editor included.
#pragma once

#include <exception>
#include <string>

#include "model/NvSheet.h"
#include "view/NvGrid.h"

namespace nv {

// Closes Grid's editor (its text goes into the cell), writes Sheet to FileName and clears the sheet's modified
// mark; the editor opens again in the mode it had. A failure returns false with the reason in Error and
// leaves the sheet marked modified; the sheet's writer leaves a file already at FileName as it was.
inline bool NvSaveSheet(TNvSheet& Sheet, TNvGrid* Grid, const std::string& FileName, std::string& Error) {
  const TNvEditMode Mode = Grid ? Grid->GetEditMode() : emNone;
  if (Grid) Grid->SetEditingMode(false);
  bool Saved = true;
  try {
    Sheet.SaveToFile(FileName);
    Sheet.SetModified(false);
  } catch (const std::exception& E) {
    Saved = false;
    Error = E.what();
    Sheet.SetModified(true);
  }
  if (Grid && Mode != emNone) Grid->SetEditMode(Mode);
  return Saved;
}

}  // namespace nv
