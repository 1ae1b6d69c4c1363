// Sections: letter case | TStrings (protocol, text forms, name=value, streams) | TStringList (storage, events,
// sorting)
#include "platform/Strings.h"

#include <algorithm>
#include <cstdint>

#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace nv {

namespace {

// The next code point of S at I, advancing I. A byte that does not start a well-formed sequence stands for
// itself above the Unicode range, so that damaged text still compares consistently.
uint32_t NextCodePoint(const std::string& S, size_t& I) {
  auto C = static_cast<unsigned char>(S[I]);
  if (C < 0x80) {
    ++I;
    return C;
  }
  int More;
  uint32_t Code;
  // The high bits of the lead byte tell how many continuation bytes follow, and its low bits start
  // the code.
  if ((C & 0xE0) == 0xC0) {
    More = 1;
    Code = C & 0x1F;
  } else if ((C & 0xF0) == 0xE0) {
    More = 2;
    Code = C & 0x0F;
  } else if ((C & 0xF8) == 0xF0) {
    More = 3;
    Code = C & 0x07;
  } else {
    // Only this one byte is consumed, so decoding resumes right behind it and each call makes
    // progress. A stray 0xA9 gives 0x1100A9.
    ++I;
    return 0x110000 + C;
  }
  // I + More is the index of the last byte the sequence needs. A sequence cut off by the end of
  // the string yields its lead byte alone.
  if (I + More >= S.size()) {
    ++I;
    return 0x110000 + C;
  }
  for (int k = 1; k <= More; ++k) {
    auto Next = static_cast<unsigned char>(S[I + k]);
    if ((Next & 0xC0) != 0x80) {
      ++I;
      return 0x110000 + C;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    Code = (Code << 6) | (Next & 0x3F);
  }
  I += static_cast<size_t>(More) + 1;
  return Code;
}

uint32_t FoldCase(uint32_t C) {
  if (C < 0x80) return C >= 'A' && C <= 'Z' ? C + 32 : C;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return C + 32;
  if (C >= 0x100 && C <= 0x17F) {
    // These two have their lower case outside the block, so they are handled before the pairing
    // rule: 0x130 would otherwise become 0x131, the dotless i.
    if (C == 0x130) return 'i';
    if (C == 0x178) return 0xFF;
    // Capital and small letters are neighbours here, but the parity of the capital changes: 0x100
    // pairs with 0x101, while 0x139 pairs with 0x13A.
    bool EvenUpper = (C <= 0x137) || (C >= 0x14A && C <= 0x177);
    if (C == 0x138 || C == 0x149 || C == 0x17F) return C;
    if (EvenUpper) return (C & 1) == 0 ? C + 1 : C;
    return (C & 1) == 1 ? C + 1 : C;
  }
  if (C >= 0x386 && C <= 0x3C2) {
    // 0x3A2 is an unassigned gap between the capitals. The accented capitals lie at other
    // distances from their small letters and follow one by one.
    if (C >= 0x391 && C <= 0x3A9 && C != 0x3A2) return C + 32;
    if (C == 0x386) return 0x3AC;
    if (C >= 0x388 && C <= 0x38A) return C + 37;
    if (C == 0x38C) return 0x3CC;
    if (C == 0x38E || C == 0x38F) return C + 63;
    // Capital sigma 0x3A3 folds to 0x3C3 too, so all three forms compare equal.
    if (C == 0x3C2) return 0x3C3;  // final sigma
    return C;
  }
  if (C >= 0x400 && C <= 0x40F) return C + 80;
  if (C >= 0x410 && C <= 0x42F) return C + 32;
  return C;
}

// Covers what SetCommaText would take as a separator or an opening quote; left bare, "a b" would
// be read back as two strings. An empty string needs no quotes by this test, and GetCommaText
// handles the one case where it does.
bool NeedsQuotes(const std::string& S) {
  for (char Ch : S) {
    // As a signed char, the bytes of non-ASCII letters would be negative and count as control
    // characters.
    auto C = static_cast<unsigned char>(Ch);
    if (C <= ' ' || C == ',' || C == '"') return true;
  }
  return false;
}

// Runs Body inside BeginUpdate/EndUpdate, ending the update also when Body throws.
template <typename F>
void Updating(TStrings& Strings, F Body) {
  Strings.BeginUpdate();
  try {
    Body();
  } catch (...) {
    // Without this the update count would stay above zero and later changes would never be
    // announced.
    Strings.EndUpdate();
    throw;
  }
  Strings.EndUpdate();
}

bool IsCommaSpace(char Ch) {
  auto C = static_cast<unsigned char>(Ch);
  return C >= 1 && C <= ' ';
}

}  // namespace

int CompareText(const std::string& A, const std::string& B) {
  size_t I = 0, J = 0;
  while (I < A.size() && J < B.size()) {
    uint32_t X = FoldCase(NextCodePoint(A, I));
    uint32_t Y = FoldCase(NextCodePoint(B, J));
    if (X != Y) return X < Y ? -1 : 1;
  }
  // One string is a prefix of the other here, and the shorter sorts first: "ab" before "abc".
  if (I < A.size()) return 1;
  if (J < B.size()) return -1;
  return 0;
}

bool SameText(const std::string& A, const std::string& B) { return CompareText(A, B) == 0; }

// Limit is excluded and chosen by the caller: GetCount() for an existing string, GetCount() + 1
// where inserting at the end is allowed.
void TStrings::CheckIndex(int Index, int Limit) const {
  if (Index < 0 || Index >= Limit)
    throw EListError("List index out of bounds (" + std::to_string(Index) + "): the list holds " +
                     std::to_string(GetCount()) + " strings.");
}

void TStrings::SetStrings(int Index, const std::string& S) {
  // Fetched first, because Delete takes the object's slot away together with the string.
  TObject* Obj = GetObjects(Index);
  Updating(*this, [&] {
    Delete(Index);
    InsertObject(Index, S, Obj);
  });
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  int Index = GetCount();
  Insert(Index, S);
  SetObjects(Index, AObject);
  return Index;
}

void TStrings::AddStrings(const TStrings& Strings) {
  Updating(*this, [&] {
    // Adding through the virtual AddObject lets a sorted TStringList place each string and apply
    // its duplicates rule.
    for (int i = 0; i < Strings.GetCount(); ++i) AddObject(Strings.GetStrings(i), Strings.GetObjects(i));
  });
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  SetObjects(Index, AObject);
}

void TStrings::Exchange(int Index1, int Index2) {
  CheckIndex(Index1, GetCount());
  CheckIndex(Index2, GetCount());
  if (Index1 == Index2) return;
  // Copies are needed because Index1 is overwritten first: from "a", "b" the list passes through
  // "b", "b" before the saved "a" reaches Index2.
  std::string S1 = GetStrings(Index1);
  TObject* O1 = GetObjects(Index1);
  Updating(*this, [&] {
    SetStrings(Index1, GetStrings(Index2));
    SetObjects(Index1, GetObjects(Index2));
    SetStrings(Index2, S1);
    SetObjects(Index2, O1);
  });
}

void TStrings::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex, GetCount());
  CheckIndex(NewIndex, GetCount());
  if (CurIndex == NewIndex) return;
  std::string S = GetStrings(CurIndex);
  TObject* Obj = GetObjects(CurIndex);
  Updating(*this, [&] {
    Delete(CurIndex);
    // NewIndex counts positions after the removal: moving 0 to 2 in A B C D leaves B C D, then
    // gives B C A D. The last old index is then the end of the shortened list, so Insert must
    // accept it.
    InsertObject(NewIndex, S, Obj);
  });
}

int TStrings::IndexOf(const std::string& S) const {
  for (int i = 0; i < GetCount(); ++i)
    if (CompareStrings(GetStrings(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetObjects(i) == AObject) return i;
  return -1;
}

std::string TStrings::GetText() const {
  std::string Result;
  for (int i = 0; i < GetCount(); ++i) {
    // Ending the last string as well keeps trailing empty strings: "a", "" becomes a CR LF CR LF,
    // which SetText reads back as two strings.
    Result += GetStrings(i);
    Result += "\r\n";
  }
  return Result;
}

void TStrings::SetText(const std::string& Text) {
  Updating(*this, [&] {
    Clear();
    size_t Start = 0;
    while (Start < Text.size()) {
      size_t End = Text.find_first_of("\r\n", Start);
      // The last line has no line end, so the rest of the text is its string. Empty text never
      // enters the loop and leaves the list empty.
      if (End == std::string::npos) {
        Add(Text.substr(Start));
        break;
      }
      Add(Text.substr(Start, End - Start));
      Start = End + 1;
      // CR LF counts as one line end, while LF LF or CR CR encloses an empty string.
      if (Text[End] == '\r' && Start < Text.size() && Text[Start] == '\n') ++Start;
    }
  });
}

std::string TStrings::GetCommaText() const {
  int N = GetCount();
  // Unquoted, a single empty string would give empty text, which reads back as no strings. Two
  // empty strings need no quotes, as the comma between them tells.
  if (N == 1 && GetStrings(0).empty()) return "\"\"";
  std::string Result;
  for (int i = 0; i < N; ++i) {
    if (i > 0) Result += ',';
    std::string S = GetStrings(i);
    if (!NeedsQuotes(S)) {
      Result += S;
      continue;
    }
    Result += '"';
    for (char Ch : S) {
      if (Ch == '"') Result += '"';
      Result += Ch;
    }
    Result += '"';
  }
  return Result;
}

// Each pass of the loop reads one string, quoted or bare, then the spaces and at most one comma
// behind it. So "a b,c" gives three strings, and "a,,b" gives an empty one in the middle.
void TStrings::SetCommaText(const std::string& Text) {
  Updating(*this, [&] {
    Clear();
    size_t P = 0, N = Text.size();
    auto SkipSpaces = [&] {
      while (P < N && IsCommaSpace(Text[P])) ++P;
    };
    SkipSpaces();
    while (P < N) {
      std::string S;
      if (Text[P] == '"') {
        ++P;
        while (P < N) {
          if (Text[P] == '"') {
            // A doubled quote stands for one quote inside the string, and a single one closes it.
            // When no closing quote comes, the string runs to the end of the text.
            if (P + 1 < N && Text[P + 1] == '"') {
              S += '"';
              P += 2;
              continue;
            }
            ++P;
            break;
          }
          S += Text[P++];
        }
      } else {
        while (P < N && Text[P] != ',' && !IsCommaSpace(Text[P])) S += Text[P++];
      }
      Add(S);
      SkipSpaces();
      if (P < N && Text[P] == ',') {
        ++P;
        SkipSpaces();
        if (P >= N) Add("");  // a trailing comma ends with an empty string
      }
    }
  });
}

// Only the first "=" splits: "a=b=c" has the name "a" and the value "b=c". A line without "=" has
// neither, and both getters return "".
std::string TStrings::GetNames(int Index) const {
  std::string S = GetStrings(Index);
  size_t Eq = S.find('=');
  return Eq == std::string::npos ? std::string() : S.substr(0, Eq);
}

std::string TStrings::GetValueFromIndex(int Index) const {
  std::string S = GetStrings(Index);
  size_t Eq = S.find('=');
  return Eq == std::string::npos ? std::string() : S.substr(Eq + 1);
}

int TStrings::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < GetCount(); ++i) {
    std::string S = GetStrings(i);
    size_t Eq = S.find('=');
    // Lines without "=" are skipped, so an empty Name matches only a line that starts with "=".
    // Names compare through CompareStrings, hence a TStringList with CaseSensitive set tells them
    // apart by case.
    if (Eq != std::string::npos && CompareStrings(S.substr(0, Eq), Name) == 0) return i;
  }
  return -1;
}

std::string TStrings::GetValues(const std::string& Name) const {
  int Index = IndexOfName(Name);
  return Index < 0 ? std::string() : GetValueFromIndex(Index);
}

// Replacing rewrites the whole line, so the name takes the spelling passed here, while the object
// beside it stays. On a sorted TStringList the replacement raises EListError; adding and deleting
// work.
void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  int Index = IndexOfName(Name);
  if (Value.empty()) {
    if (Index >= 0) Delete(Index);
    return;
  }
  if (Index < 0)
    Add(Name + "=" + Value);
  else
    SetStrings(Index, Name + "=" + Value);
}

void TStrings::Assign(const TPersistent* Source) {
  auto* Src = dynamic_cast<const TStrings*>(Source);
  if (!Src) {
    TPersistent::Assign(Source);
    return;
  }
  // Must come before Clear, which would empty the source as well when a list is assigned to
  // itself.
  if (Src == this) return;
  Updating(*this, [&] {
    Clear();
    AddStrings(*Src);
  });
}

// Updates nest by counting, and only the outermost pair reaches SetUpdateState.
void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // An unmatched EndUpdate is ignored; a negative count would keep the next BeginUpdate from being
  // seen as the outermost.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream& Stream) {
  int64_t Size = Stream.Remaining();
  std::string Text;
  if (Size > 0) {
    Text.resize(static_cast<size_t>(Size));
    Stream.ReadBuffer(Text.data(), Size);
  }
  // Left in place, the mark would become part of the first string and spoil comparisons with it.
  if (Text.size() >= 3 && Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Text.erase(0, 3);
  SetText(Text);
}

void TStrings::SaveToStream(TStream& Stream) const {
  std::string Text = GetText();
  Stream.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
}

void TStrings::LoadFromFile(const std::string& FileName) {
  TFileStream F(FileName, fmOpenRead);
  LoadFromStream(F);
}

void TStrings::SaveToFile(const std::string& FileName) const {
  TFileStream F(FileName, fmCreate);
  SaveToStream(F);
}

bool TStrings::operator==(const TStrings& O) const {
  if (GetCount() != O.GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (GetStrings(i) != O.GetStrings(i)) return false;
  return true;
}

// The base is built fresh, so a copy made during an update starts with no update open.
// FOwnsObjects keeps its default of false, which keeps two destructors from deleting the same
// objects.
TStringList::TStringList(const TStringList& Other)
    : TStrings(), FItems(Other.FItems), FSorted(Other.FSorted), FDuplicates(Other.FDuplicates),
      FCaseSensitive(Other.FCaseSensitive) {}

TStringList& TStringList::operator=(const TStringList& Other) {
  // The strings pass through AddObject, so a sorted target sorts them its own way and applies its
  // own duplicates rule.
  Assign(Other);
  return *this;
}

TStringList::~TStringList() {
  if (FOwnsObjects)
    for (TItem& Item : FItems) FreeObject(Item.O);
}

void TStringList::FreeObject(TObject* AObject) const { delete AObject; }

// Called before each modification, with Changed after it. Inside an update the flag lets only the
// first change through to the handler and tells SetUpdateState that an OnChange is due.
void TStringList::Changing() {
  if (GetUpdateCount() > 0) {
    if (FChangedInUpdate) return;
    FChangedInUpdate = true;
  }
  if (FOnChanging) FOnChanging();
}

void TStringList::Changed() {
  if (GetUpdateCount() == 0 && FOnChange) FOnChange();
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating || !FChangedInUpdate) return;
  // Cleared before the handler runs, so an update opened by the handler starts with a clean flag.
  FChangedInUpdate = false;
  if (FOnChange) FOnChange();
}

int TStringList::CompareStrings(const std::string& A, const std::string& B) const {
  if (FCaseSensitive) return A.compare(B) < 0 ? -1 : A == B ? 0 : 1;
  return CompareText(A, B);
}

void TStringList::CheckNotSorted(const char* Operation) const {
  if (FSorted) throw EListError(std::string("Cannot ") + Operation + " in a sorted list: it would break the order.");
}

std::string TStringList::GetStrings(int Index) const {
  CheckIndex(Index, GetCount());
  return FItems[static_cast<size_t>(Index)].S;
}

void TStringList::SetStrings(int Index, const std::string& S) {
  CheckNotSorted("replace a string");
  CheckIndex(Index, GetCount());
  // The checks come before Changing, so a refused call sends no event.
  Changing();
  FItems[static_cast<size_t>(Index)].S = S;
  Changed();
}

TObject* TStringList::GetObjects(int Index) const {
  CheckIndex(Index, GetCount());
  return FItems[static_cast<size_t>(Index)].O;
}

void TStringList::SetObjects(int Index, TObject* AObject) {
  CheckIndex(Index, GetCount());
  TObject*& Slot = FItems[static_cast<size_t>(Index)].O;
  // Storing the same object again must stop here: an owning list would otherwise delete the object
  // it keeps.
  if (Slot == AObject) return;
  Changing();
  TObject* Old = Slot;
  Slot = AObject;
  if (FOwnsObjects) FreeObject(Old);
  Changed();
}

// Checks neither the index nor the order; callers pass an index from 0 to the count, and on a
// sorted list the one found by Find.
void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  FItems.insert(FItems.begin() + Index, TItem{S, AObject});
  Changed();
}

int TStringList::AddObject(const std::string& S, TObject* AObject) {
  if (!FSorted) {
    InsertItem(GetCount(), S, AObject);
    return GetCount() - 1;
  }
  int Index;
  // Find sets Index in both cases. With dupAccept the new string goes in front of those equal to
  // it, since Index is the first match.
  if (Find(S, Index)) {
    if (FDuplicates == dupIgnore) return Index;
    if (FDuplicates == dupError)
      throw EListError("The string list does not accept duplicates: \"" + S + "\" is already in it.");
  }
  InsertItem(Index, S, AObject);
  return Index;
}

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  CheckNotSorted("insert a string at a given index");
  CheckIndex(Index, GetCount() + 1);
  InsertItem(Index, S, AObject);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index, GetCount());
  Changing();
  TObject* Obj = FItems[static_cast<size_t>(Index)].O;
  FItems.erase(FItems.begin() + Index);
  // The object is deleted once its item is gone, so its destructor finds no entry for it in the
  // list.
  if (FOwnsObjects) FreeObject(Obj);
  Changed();
}

void TStringList::Clear() {
  if (FItems.empty()) return;
  Changing();
  std::vector<TItem> Old;
  // Swapping empties the list before any object is deleted, for the same reason as in Delete.
  Old.swap(FItems);
  if (FOwnsObjects)
    for (TItem& Item : Old) FreeObject(Item.O);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckNotSorted("exchange strings");
  CheckIndex(Index1, GetCount());
  CheckIndex(Index2, GetCount());
  if (Index1 == Index2) return;
  Changing();
  // Whole items are swapped, so no object is released. The inherited version goes through
  // SetObjects, which in an owning list would delete the object at Index1 while it is still
  // needed.
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  CheckNotSorted("move a string");
  CheckIndex(CurIndex, GetCount());
  CheckIndex(NewIndex, GetCount());
  if (CurIndex == NewIndex) return;
  Changing();
  // The item is lifted out and put back without Delete, which would free the object of an owning
  // list.
  TItem Item = std::move(FItems[static_cast<size_t>(CurIndex)]);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, std::move(Item));
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int Index;
  return Find(S, Index) ? Index : -1;
}

bool TStringList::Find(const std::string& S, int& Index) const {
  if (!FSorted) throw EListError("Find needs a sorted string list; use IndexOf on an unsorted one.");
  // The first item not less than S is either the first match or the place to insert: in "b", "d"
  // the key "c" gives index 1 and false.
  auto It = std::lower_bound(FItems.begin(), FItems.end(), S,
                             [this](const TItem& Item, const std::string& Key) { return CompareStrings(Item.S, Key) < 0; });
  Index = static_cast<int>(It - FItems.begin());
  return It != FItems.end() && CompareStrings(It->S, S) == 0;
}

void TStringList::Sort() {
  if (FItems.size() < 2) return;
  // A list already in order is left alone and sends no events.
  bool InOrder = std::is_sorted(FItems.begin(), FItems.end(), [this](const TItem& A, const TItem& B) {
    return CompareStrings(A.S, B.S) < 0;
  });
  if (InOrder) return;
  Changing();
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& A, const TItem& B) { return CompareStrings(A.S, B.S) < 0; });
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  // The order is made before the flag is set, because Find relies on the flag. Clearing it later
  // leaves the strings where they are.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  // The flag changes what CompareStrings returns, and so the order Find needs: "a", "B" ignoring
  // case becomes "B", "a" with case. Strings that become equal this way all stay, whatever the
  // duplicates rule.
  if (FSorted) Sort();
}

}  // namespace nv
