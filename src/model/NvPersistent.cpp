// Sections: construction | setters | colors and borders | control group | inheritance | state | records
// An inherited group: FindProperty -> ReloadProperty (csAssign) -> AssignProperty -> setter -> ChangeProperty
#include "model/NvPersistent.h"

#include "model/NvLimits.h"

#include <new>
#include <stdexcept>

#include "lists/NvStream.h"
#include "model/NvManager.h"
#include "model/NvStyle.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Strings.h"

namespace nv {

// Keeps a holder's formatting and moves it between holders and streams. Layout, protection,
// visibility, editor and format sit in fields here, while colors, borders and frame go through the
// virtual color code slots of the derived class. Setters that store here report to ChangeProperty,
// which marks the group as the holder's own, so the copying code reuses them and relies on
// csAssign or a cleared FProps to steer the marking. Stream records open with that same set of
// groups, and it decides which fields follow. Loading therefore needs the group word first and the
// cell class before the editor and format that depend on it.
TNvPersistent::TNvPersistent(TObject* Owner) : FOwner(Owner) {}

TNvPersistent::~TNvPersistent() {
  // TExtras holds plain pointers and frees nothing itself, so the owned font goes first. BasedOn
  // belongs to someone else and is left alone.
  if (FExtras) delete FExtras->Font;
  delete FExtras;
}

void TNvShortText::Release() noexcept {
  // A zero tag byte means either a heap pointer or the empty text, whose null pointer leaves
  // nothing to free. Clearing the word afterwards makes a second Release harmless.
  if (FBytes[7] == 0)
    if (const char* B = Block()) ::operator delete(const_cast<char*>(B));
  std::memset(FBytes, 0, sizeof FBytes);
}

void TNvShortText::Set(std::string_view S) {
  unsigned char Bytes[8] = {};
  size_t N = S.size();
  // "abc" has N = 3, so its tag byte becomes 0xF8 + 3 = 0xFB. An eight-byte text has no room for a
  // tag and fits inline only if its last byte cannot be mistaken for one.
  if (N < 8 || (N == 8 && static_cast<unsigned char>(S[7]) != 0 && static_cast<unsigned char>(S[7]) < ShortTag)) {
    if (N > 0) std::memcpy(Bytes, S.data(), N);
    if (N > 0 && N < 8) Bytes[7] = static_cast<unsigned char>(ShortTag + N);
  } else {
    if (N > UINT32_MAX) throw std::length_error("A cell text is limited to 4 GiB.");
    auto* B = static_cast<char*>(::operator new(sizeof(uint32_t) + N));
    auto Word = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(B));
    // The top byte of the address lands in the tag byte, where anything but 0 would make View read
    // the pointer as inline text.
    if (Word >> 56) {
      // Not a user-space address of the platforms this runs on: the word could not tell it from a text.
      ::operator delete(B);
      throw std::bad_alloc();
    }
    auto Size = static_cast<uint32_t>(N);
    std::memcpy(B, &Size, sizeof Size);
    std::memcpy(B + sizeof Size, S.data(), N);
    for (int i = 0; i < 8; ++i, Word >>= 8) Bytes[i] = static_cast<unsigned char>(Word & 0xFF);
  }
  // S may lie in the block being released, so the new form is complete before the old one goes.
  Release();
  std::memcpy(FBytes, Bytes, sizeof FBytes);
}

void TNvPersistent::SetLayout(const TNvLayout& Layout) {
  uint32_t Word = PackLayout(Layout);
  // An equal value normally ends here, so the group does not become the holder's own. With
  // csNotify set, even an equal value is reported.
  if (Word == FLayout && !HasState(csNotify)) return;
  FLayout = Word;
  ChangeProperty(prLayout);
}

void TNvPersistent::SetHorzAlign(THorzAlign Value) {
  TNvLayout L = GetLayout();
  L.HorzAlign = Value;
  SetLayout(L);
}

void TNvPersistent::SetVertAlign(TVertAlign Value) {
  TNvLayout L = GetLayout();
  L.VertAlign = Value;
  SetLayout(L);
}

void TNvPersistent::SetIndent(int32_t Value) {
  TNvLayout L = GetLayout();
  // The cast wraps: 65540 is stored as 4, and -1 reads back as 65535.
  L.Indent = static_cast<uint16_t>(Value);
  SetLayout(L);
}

void TNvPersistent::SetWrap(TWrapMode Value) {
  TNvLayout L = GetLayout();
  L.WrapMode = Value;
  SetLayout(L);
}

void TNvPersistent::SetProtect(bool Value) {
  if (Value == GetProtect() && !HasState(csNotify)) return;
  if (Value) IncludeState(csProtect); else ExcludeState(csProtect);
  ChangeProperty(prProtect);
}

void TNvPersistent::SetVisible(bool Value) {
  if (Value == GetVisible() && !HasState(csNotify)) return;
  // Visibility is stored inverted, so a new holder with all state bits clear is visible.
  if (Value) ExcludeState(csHidden); else IncludeState(csHidden);
  ChangeProperty(prShowing);
}

TFont* TNvPersistent::GetFont() {
  if (!HasFont()) {
    // The font must be in the extras block before ReloadProperty runs: that call comes back
    // through SetFont to GetFont, which would otherwise create fonts without end. If this holder
    // defines prFont itself or nobody in the chain does, the bare Arial font stays.
    TFont* Font = Extras().Font = new TFont;
    Font->SetName("Arial");
    ReloadProperty(prFont);
    // Attached only now, so that the inherited copy above is not reported as a change of the holder's own.
    Font->SetOnChange([this] { FontChange(); });
  }
  return FExtras->Font;
}

void TNvPersistent::SetFont(const TFont& Value) {
  TFont* Font = GetFont();
  if (&Value != Font) *Font = Value;
  // Under csNotify the group is reported here whether or not the assignment fired the font's own
  // change callback.
  if (HasState(csNotify)) ChangeProperty(prFont);
}

void TNvPersistent::FontChange() { ChangeProperty(prFont); }

TColor TNvPersistent::GetColor() {
  bool Defined = false;
  return static_cast<TColor>(GetColorCode(sColor, Defined));
}

void TNvPersistent::SetColor(TColor Value) { SetColorCode(sColor, static_cast<uint32_t>(Value)); }

TNvFrame TNvPersistent::GetFrame() {
  bool Defined = false;
  const uint32_t Code = GetColorCode(sFrame, Defined) & 0x7Fu;
  // The mask keeps the low seven bits, and a code beyond the last known frame reads as no frame
  // instead of an invalid enum value.
  return Code <= frBevelDown ? static_cast<TNvFrame>(Code) : frNone;
}

void TNvPersistent::SetFrame(TNvFrame Value) { SetColorCode(sFrame, static_cast<uint32_t>(Value)); }

void TNvPersistent::GetBorder(TNvSide Side, TNvSideBorder& Border) {
  bool Defined = false;
  UnpackColorPointer(GetColorCode(Side, Defined), Border);
}

void TNvPersistent::SetBorder(TNvSide Side, const TNvSideBorder& Border) {
  SetColorCode(Side, PackColorPointer(Border));
}

void TNvPersistent::SetBorders(TNvSides Sides, const TNvSideBorder& Border) {
  for (int S = sLeft; S <= sVInside; ++S)
    if (Sides.Contains(static_cast<TNvSide>(S))) SetBorder(static_cast<TNvSide>(S), Border);
}

TNvSides TNvPersistent::GetSides() {
  TNvSides Result;
  for (int S = sLeft; S <= sVInside; ++S) {
    bool Defined = false;
    uint32_t Code = GetColorCode(static_cast<TNvSide>(S), Defined);
    if (Code != 0 && Defined) Result.Include(static_cast<TNvSide>(S));
  }
  return Result;
}

void TNvPersistent::SetSides(TNvSides Value) {
  // With left and top set and a new value of top and right, right gets the black line, left is
  // cleared and top is not touched. An edge of mixed codes is missing from Old, so leaving it out
  // of Value keeps it as it is, while including it overwrites the whole edge.
  TNvSides Old = GetSides();
  TNvSides Added = Value - Old;
  TNvSides Removed = Old - Value;
  for (int S = sLeft; S <= sVInside; ++S)
    if (Added.Contains(static_cast<TNvSide>(S))) SetBorder(static_cast<TNvSide>(S), NvSideBorder(clBlack, slSingle));
  for (int S = sLeft; S <= sVInside; ++S)
    if (Removed.Contains(static_cast<TNvSide>(S))) SetColorCode(static_cast<TNvSide>(S), 0);
}

int32_t TNvPersistent::GetCellEditorCount() const { return NvManager()->GetEditClassCount(GetCellClass()); }

void TNvPersistent::SetCellEditor(int32_t Index) {
  // Index 0 is accepted without asking the manager, so it also works for a class with no
  // registered editors.
  if (Index != 0 && (Index < 0 || Index >= GetCellEditorCount())) Index = 0;
  if (Index == FEditor && !HasState(csNotify)) return;
  FEditor = Index;
  ChangeProperty(prControl);
}

void TNvPersistent::SetFormat(const std::string& Value) {
  if (FFormat == Value && !HasState(csNotify)) return;
  FFormat = Value;
  // Set before the report, so that an override of ChangeProperty already sees it.
  IncludeState(csReformat);
  ChangeProperty(prControl);
}

TNvControl TNvPersistent::GetControl() const { return TNvControl{GetCellClass(), FEditor, FFormat.Str()}; }

void TNvPersistent::SetControl(const TNvControl& Control) {
  // The class comes first because SetCellEditor checks its index against the current class. If the
  // class was not taken, the editor and format belong to a different one and are dropped.
  SetCellClass(Control.CellClass);
  if (GetCellClass() != Control.CellClass) return;
  SetCellEditor(Control.Editor);
  SetFormat(Control.Format);
}

void TNvPersistent::AssignProperty(TNvPersistent* Source, TNvProp Prop) {
  switch (Prop) {
    case prControl: SetControl(Source->GetControl()); break;
    case prLayout: SetLayout(Source->GetLayout()); break;
    case prProtect: SetProtect(Source->GetProtect()); break;
    case prShowing: SetVisible(Source->GetVisible()); break;
    case prColor: SetColor(Source->GetColor()); break;
    case prFont: SetFont(*Source->GetFont()); break;
    case prBorder: {
      // Only sides with one code along the whole edge are copied, each through SetBorder.
      TNvSides Sides = Source->GetSides();
      for (int S = sLeft; S <= sVInside; ++S)
        if (Sides.Contains(static_cast<TNvSide>(S))) {
          TNvSideBorder Border;
          Source->GetBorder(static_cast<TNvSide>(S), Border);
          SetBorder(static_cast<TNvSide>(S), Border);
        }
      break;
    }
    case prFrame: SetFrame(Source->GetFrame()); break;
    case prBasedOn: SetBasedOn(Source->GetBasedOn()); break;
    case prValue:
    case prHint: break;
  }
}

TNvPersistent* TNvPersistent::FindProperty(TNvProp Prop) {
  // The walk ends at a null GetBasedOn, so the chain of styles must not loop back on itself.
  for (TNvPersistent* H = this; H; H = H->GetBasedOn()) {
    if (H->HasProp(Prop)) return H;
  }
  return nullptr;
}

void TNvPersistent::ReloadProperty(TNvProp Prop) {
  TNvPersistent* Source = FindProperty(Prop);
  // With no definer in the chain, or with this holder as the definer, the current value stands.
  if (!Source || Source == this) return;
  // The earlier state is kept because a caller may already be copying under csAssign. It is
  // restored on an exception too, or later setters would no longer mark their groups as the
  // holder's own.
  bool Was = SaveState(csAssign);
  try {
    AssignProperty(Source, Prop);
  } catch (...) {
    RestoreState(csAssign, Was);
    throw;
  }
  RestoreState(csAssign, Was);
}

void TNvPersistent::SetProps(TNvProps Value) {
  uint16_t New = static_cast<uint16_t>(Value.Bits() & 0xFFFFu);
  if (New == FProps) return;
  // From 0110 to 0011 the changed bits are 0101: one group gained, one given up.
  uint16_t Changed = static_cast<uint16_t>(New ^ FProps);
  // A font that becomes the holder's own keeps what it showed: an inherited font not made yet is made now,
  // while it still comes from the chain, rather than later as a bare default.
  if (((Changed & New) >> prFont) & 1u) GetFont();
  // Stored before the loop, since FindProperty reads it. A gained group then finds this holder and
  // stays as it is, while one given up finds its value further up the chain.
  FProps = New;
  for (int P = prControl; P <= prHint; ++P)
    if ((Changed >> P) & 1u) ReloadProperty(static_cast<TNvProp>(P));
}

void TNvPersistent::Assign(const TPersistent* Source) {
  // The source's font is created on first use, a cache fill rather than a change of the source.
  auto* Holder = const_cast<TNvPersistent*>(dynamic_cast<const TNvPersistent*>(Source));
  if (!Holder) {
    TPersistent::Assign(Source);
    return;
  }
  // Cleared first, so that the setters below rebuild the set through ChangeProperty.
  FProps = 0;
  for (int P = prControl; P <= prHint; ++P) AssignProperty(Holder, static_cast<TNvProp>(P));
}

namespace {

void SaveWord(TStream& Stream, uint16_t Value) {
  // The low byte goes first whatever the machine: 0x1234 is written as 34 12, and LoadWord puts it
  // together the same way.
  uint8_t Bytes[2] = {static_cast<uint8_t>(Value & 0xFF), static_cast<uint8_t>(Value >> 8)};
  Stream.WriteBuffer(Bytes, 2);
}

uint16_t LoadWord(TStream& Stream) {
  uint8_t Bytes[2];
  Stream.ReadBuffer(Bytes, 2);
  return static_cast<uint16_t>(Bytes[0] | (Bytes[1] << 8));
}

// Reads the length that opens the record at Start. A length that cannot frame a record leaves no place to
// continue from: that is a framing error.
int32_t LoadRecordLength(TStream& Stream, int64_t Start) {
  const int32_t Length = TNvStream(Stream).LoadInteger();
  // The length counts its own four bytes, so 4 is an empty record. At Start 100 in a stream of 150
  // bytes, the largest length accepted is 50.
  if (Length < 4 || Length > Stream.GetSize() - Start)
    throw EReadError("Record length " + std::to_string(Length) + " at offset " + std::to_string(Start) +
                     " does not fit the stream.");
  return Length;
}

}  // namespace

void TNvPersistent::Save(TStream& Stream) {
  TNvStream S(Stream);
  // Load reads the fields in exactly this order. Groups other than layout, font, protection and
  // control contribute only their bit here.
  SaveWord(Stream, FProps);
  if (HasProp(prLayout)) S.SaveInteger(static_cast<int32_t>(FLayout));
  if (HasProp(prFont)) {
    TFont* Font = GetFont();
    S.SaveString(Font->GetName());
    S.SaveInteger(Font->GetCharset());
    S.SaveInteger(static_cast<int32_t>(Font->GetStyle().Bits() & 0xFF));
    S.SaveInteger(Font->GetHeight());
    S.SaveInteger(Font->GetColor());
  }
  if (HasProp(prProtect)) {
    uint8_t B = GetProtect() ? 1 : 0;
    Stream.WriteBuffer(&B, 1);
  }
  if (HasProp(prControl)) {
    // The class code is written only under csNotify, and Load expects it under the same state. The
    // two sides must agree, or every later field is read from the wrong place.
    if (HasState(csNotify)) S.SaveInteger(TNvManager::HashCodeOf(GetCellClass()));
    S.SaveInteger(FEditor);
    TStrings* Formats = NvManager()->GetFormats(GetCellClass());
    // A format from the class's list is saved as its index alone; any other is saved as -1
    // followed by its text.
    int32_t Index = Formats ? Formats->IndexOf(GetFormat()) : -1;
    S.SaveInteger(Index < 0 ? -1 : Index);
    if (Index < 0) S.SaveString(GetFormat());
  }
}

void TNvPersistent::Load(TStream& Stream) {
  TNvStream S(Stream);
  // Bits beyond the known groups are dropped. The set has to be in place before the fields, as
  // HasProp decides which of them are read.
  FProps = static_cast<uint16_t>(LoadWord(Stream) & ((1u << NvPropCount) - 1));
  if (HasProp(prLayout)) FLayout = static_cast<uint32_t>(S.LoadInteger());
  if (HasProp(prFont)) {
    // prFont is already marked as the holder's own, so a font created here copies nothing from the
    // chain.
    TFont* Font = GetFont();
    Font->SetName(S.LoadString());
    Font->SetCharset(static_cast<TFontCharset>(S.LoadInteger()));
    Font->SetStyle(TFontStyles::FromBits(static_cast<uint32_t>(S.LoadInteger()) & 0x0Fu));
    int32_t Height = S.LoadInteger();
    // A font taller than any line could be is damage, and would make text layout overflow.
    if (Height < -NvMaxLineSize || Height > NvMaxLineSize)
      throw EReadError("The font height " + std::to_string(Height) + " lies outside -" + std::to_string(NvMaxLineSize) +
                       " to " + std::to_string(NvMaxLineSize) + ".");
    Font->SetHeight(Height);
    Font->SetColor(S.LoadInteger());
  }
  if (HasProp(prProtect)) {
    uint8_t B = 0;
    Stream.ReadBuffer(&B, 1);
    SetProtect(B != 0);
  }
  if (HasProp(prControl)) {
    if (HasState(csNotify)) {
      int32_t Code = S.LoadInteger();
      // An unknown code leaves the present class in place, and the editor and format that follow
      // are then read against that class.
      if (TNvCellClass Class = NvManager()->FindClassBy(Code)) SetCellClass(Class);
    }
    SetCellEditor(S.LoadInteger());
    int32_t Index = S.LoadInteger();
    if (Index < 0) {
      SetFormat(S.LoadString());
    } else {
      TStrings* Formats = NvManager()->GetFormats(GetCellClass());
      if (!Formats || Index >= Formats->Count())
        throw EReadError("Unknown format index " + std::to_string(Index) + " in a cell record.");
      SetFormat(Formats->GetStrings(Index));
    }
  }
}

void TNvPersistent::SaveToStream(TStream& Stream) {
  // The length is known only after the body is written, so a zero holds its place and is
  // overwritten. With Start 100 and a 20-byte body, End is 124 and the length 24. The stream must
  // allow seeking back.
  int64_t Start = Stream.GetPosition();
  TNvStream(Stream).SaveInteger(0);
  Save(Stream);
  int64_t End = Stream.GetPosition();
  Stream.SetPosition(Start);
  TNvStream(Stream).SaveInteger(static_cast<int32_t>(End - Start));
  Stream.SetPosition(End);
}

bool TNvPersistent::LoadFromStream(TStream& Stream) {
  int64_t Start = Stream.GetPosition();
  // Read outside the try block: a length that frames no record still raises, because there is no
  // next record to move on to.
  const int32_t Length = LoadRecordLength(Stream, Start);
  bool Ok = true;
  try {
    Load(Stream);
  } catch (const Exception&) {
    // Fields read before the failure stay in the holder. The position is then set from the length,
    // however far the body got.
    Ok = false;
  }
  Stream.SetPosition(Start + Length);
  return Ok;
}

int64_t TNvPersistent::LoadRecord(TStream& Stream) {
  int64_t Start = Stream.GetPosition();
  const int32_t Length = LoadRecordLength(Stream, Start);
  try {
    Load(Stream);
  } catch (const Exception& E) {
    throw EReadError("The record at offset " + std::to_string(Start) + " is damaged: " + E.Message());
  }
  // For a record at 100 of length 24, a body that stops at 120 returns 4 and leaves the stream at
  // 124, while one that stops at 130 raises.
  int64_t End = Start + Length, At = Stream.GetPosition();
  if (At > End)
    throw EReadError("The record at offset " + std::to_string(Start) + " of " + std::to_string(Length) +
                     " bytes runs on to offset " + std::to_string(At) + ".");
  Stream.SetPosition(End);
  return End - At;
}

}  // namespace nv
