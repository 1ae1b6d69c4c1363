/*
 * Implements a cell that holds a list of strings and shows the item at its index. Replacing the
 * list by text or by object leaves the index alone, so the index may fall outside the list and
 * FormatValue has to check it.
 */
#include "cells/NvCStrings.h"

#include "lists/NvStream.h"
#include "platform/Exceptions.h"

namespace nv {

TNvCellClass TNvCStrings::ClassType() {
  // The record is built once, on the first call, and keeps its address from then on.
  static const TNvClassInfo Info{"TNvCStrings", TNvCString::ClassType(),
                                 [](TNvSection* S, TPoint P) -> TNvCell* { return Create<TNvCStrings>(S, P); }};
  return &Info;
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
  if (S == FItems.GetText()) return;
  FItems.SetText(S);
  Changed();
}

void TNvCStrings::SetObject(TObject* Value) {
  auto* Source = dynamic_cast<TStrings*>(Value);
  if (!Source)
    throw EAssignError(std::string("Cannot assign ") + (Value ? "a " + Value->ClassName() : std::string("nil")) +
                       " to the items of a string list cell.");
  FItems.Assign(*Source);
  Changed();
}

std::string TNvCStrings::FormatValue() {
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
  // Both values are read before either is stored, so a read that throws leaves the old index and
  // list in place.
  int32_t Index = S.LoadInteger();
  std::string Text = S.LoadString();
  FItemIndex = Index;
  FItems.SetText(Text);
  IncludeState(csReformat);
}

}  // namespace nv
