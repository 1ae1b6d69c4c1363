/*
 * Implements the text cell and the string list cell built on it. The list cell runs the string
 * cell's Save and Load first, so the inherited text leads its payload, and that inherited Load
 * sets csReformat for both.
 */
#include "cells/NvCells.h"

#include "lists/NvStream.h"
#include "platform/EditMask.h"
#include "platform/Exceptions.h"

namespace nv {

void TNvCString::SetString(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  Changed();
}

std::string TNvCString::FormatValue() {
  if (GetFormat().empty()) return FText;
  return FormatMaskText(GetFormat(), FText);
}

void TNvCString::Save(TStream& Stream) {
  TNvCell::Save(Stream);
  TNvStream(Stream).SaveString(FText);
}

// A loaded value is stored, not set: loading is no change of the sheet.
void TNvCString::Load(TStream& Stream) {
  TNvCell::Load(Stream);
  FText = TNvStream(Stream).LoadString();
  IncludeState(csReformat);
}

void TNvCStrings::Init() {
  FItems.Clear();
  FItemIndex = 0;
}

void TNvCStrings::Done() { FItems.Clear(); }

void TNvCStrings::SetInteger(int32_t Value) {
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  Changed();
}

void TNvCStrings::SetString(const std::string& S) {
  // The comparison uses the joined text: a list holding only "a" reads as "a" plus CR LF, so
  // setting "a" without a line end counts as a change.
  if (S == FItems.GetText()) return;
  FItems.SetText(S);
  Changed();
}

void TNvCStrings::SetObject(TObject* Value) {
  auto* Source = dynamic_cast<TStrings*>(Value);
  // The cast gives null for a null Value too, so a null object cannot be used to clear the list.
  if (!Source)
    throw EAssignError(std::string("Cannot assign ") + (Value ? "a " + Value->ClassName() : std::string("nil")) +
                       " to the items of a string list cell.");
  FItems.Assign(*Source);
  Changed();
}

std::string TNvCStrings::FormatValue() {
  // In a list of two items, the indexes -1 and 2 both show nothing.
  if (FItemIndex < 0 || FItemIndex >= FItems.GetCount()) return std::string();
  return FItems.GetStrings(FItemIndex);
}

void TNvCStrings::Save(TStream& Stream) {
  TNvCString::Save(Stream);
  TNvStream S(Stream);
  S.SaveInteger(FItemIndex);
  S.SaveString(FItems.GetText());
}

void TNvCStrings::Load(TStream& Stream) {
  TNvCString::Load(Stream);
  TNvStream S(Stream);
  int32_t Index = S.LoadInteger();
  std::string Text = S.LoadString();
  FItemIndex = Index;
  FItems.SetText(Text);
}

}  // namespace nv
