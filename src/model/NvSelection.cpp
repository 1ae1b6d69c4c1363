/*
 * Runs each range operation in the base class first, then tells the pane that owns the selection,
 * so the pane reads the state after the change.
 */
#include "model/NvSelection.h"

#include <cassert>

namespace nv {

TNvSelection::TNvSelection(INvSelectionOwner* View) : TNvProRange(nullptr), FView(View) {
  assert(View && "a selection belongs to a pane");
}

void TNvSelection::ChangeProperty(TNvProp Prop) {
  TNvProRange::ChangeProperty(Prop);
  if (!HasState(csAssign)) FView->SelectionChanged();
}

bool TNvSelection::Merge() {
  bool Done = TNvProRange::Merge();
  if (Done) FView->SelectionChanged();
  return Done;
}

bool TNvSelection::MergeLines() {
  bool Done = TNvProRange::MergeLines();
  if (Done) FView->SelectionChanged();
  return Done;
}

bool TNvSelection::Clear() {
  bool Done = TNvProRange::Clear();
  // Only the base result decides here; csAssign, which silences ChangeProperty, does not hold this
  // call back.
  if (Done) FView->SelectionChanged();
  return Done;
}

}  // namespace nv
