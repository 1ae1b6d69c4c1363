// String lists: the abstract TStrings (an indexed list of strings with an object beside each) and TStringList,
// the list kept in memory. Strings are UTF-8. Comparisons ignore letter case unless CaseSensitive is set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace nv {

class TStream;

// Compares two UTF-8 strings ignoring letter case: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters
// are folded to lower case; other characters compare by code point. Returns <0, 0 or >0.
int CompareText(const std::string& A, const std::string& B);
bool SameText(const std::string& A, const std::string& B);

// The list protocol. A descendant provides the storage through the primitives (GetCount, GetStrings, Insert,
// Delete, Clear and, when it keeps objects, GetObjects/SetObjects); everything else is built on them.
class TStrings : public TPersistent {
  int FUpdateCount = 0;

 protected:
  // Called with true when the outermost BeginUpdate starts and with false when the last EndUpdate ends.
  virtual void SetUpdateState(bool Updating) {}
  // Order and equality of strings for IndexOf, Find and sorting: ignoring letter case.
  virtual int CompareStrings(const std::string& A, const std::string& B) const { return CompareText(A, B); }
  // Raises EListError naming Index when it is not below Limit.
  void CheckIndex(int Index, int Limit) const;

 public:
  std::string ClassName() const override { return "TStrings"; }

  virtual int GetCount() const = 0;
  int Count() const { return GetCount(); }
  virtual std::string GetStrings(int Index) const = 0;
  // Replaces the string at Index, keeping its object.
  virtual void SetStrings(int Index, const std::string& S);
  std::string operator[](int Index) const { return GetStrings(Index); }
  virtual TObject* GetObjects(int Index) const { return nullptr; }
  virtual void SetObjects(int Index, TObject* AObject) {}

  // Returns the index the string got.
  int Add(const std::string& S) { return AddObject(S, nullptr); }
  virtual int AddObject(const std::string& S, TObject* AObject);
  void AddStrings(const TStrings& Strings);
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int Index1, int Index2);
  // Takes the string (and its object) at CurIndex out and puts it at NewIndex.
  virtual void Move(int CurIndex, int NewIndex);

  // The first index whose string equals S ignoring letter case, -1 when none.
  virtual int IndexOf(const std::string& S) const;
  int IndexOfObject(const TObject* AObject) const;

  // Every string followed by CR LF. Setting accepts CR LF, LF and CR line ends; a final line end adds no
  // empty string.
  std::string GetText() const;
  virtual void SetText(const std::string& Text);
  // The strings separated by commas; a string holding a space, control character, comma or double quote
  // (or a lone empty string) is written in double quotes with inner quotes doubled. Reading also takes
  // spaces between unquoted strings as separators.
  std::string GetCommaText() const;
  void SetCommaText(const std::string& Text);

  // "name=value" lines: the name is the text before the first "=", names compare ignoring letter case.
  std::string GetNames(int Index) const;
  std::string GetValueFromIndex(int Index) const;
  int IndexOfName(const std::string& Name) const;
  // The value of the first line of that name, "" when there is none.
  std::string GetValues(const std::string& Name) const;
  // Replaces the value of the first line of that name, adds a line when there is none; an empty value
  // deletes the line.
  void SetValues(const std::string& Name, const std::string& Value);

  // Copies the strings and objects of a TStrings (the objects are shared, not copied); anything else is
  // left to TPersistent (EAssignError). Null raises EAssignError.
  void Assign(const TPersistent* Source) override;
  void Assign(const TStrings& Source) { Assign(static_cast<const TPersistent*>(&Source)); }

  // Holds change notifications back until the matching EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }

  // Reads the rest of the stream as text (a leading UTF-8 byte order mark is dropped); writes GetText().
  virtual void LoadFromStream(TStream& Stream);
  virtual void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

  // Same count and the same strings, letter case counting; objects are not compared.
  bool operator==(const TStrings& O) const;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The strings in memory, optionally sorted, with change events.
//
// Events: OnChanging before and OnChange after each change. Inside BeginUpdate/EndUpdate the first change
// sends OnChanging and the last EndUpdate sends one OnChange, and only when something changed meanwhile.
// Objects beside the strings are not owned unless OwnsObjects is set; an owning list deletes an object when
// its string is deleted, the list cleared or destroyed, or the object replaced, so an owning list must not
// be given objects that something else owns (Assign shares objects).
class TStringList : public TStrings {
  struct TItem {
    std::string S;
    TObject* O = nullptr;
  };
  std::vector<TItem> FItems;
  bool FSorted = false;          // FItems ascending by CompareStrings while set
  TDuplicates FDuplicates = dupAccept;  // applies to sorted lists only
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  bool FChangedInUpdate = false;  // a change happened inside the current update
  std::function<void()> FOnChange;
  std::function<void()> FOnChanging;

  void CheckNotSorted(const char* Operation) const;
  void InsertItem(int Index, const std::string& S, TObject* AObject);
  void FreeObject(TObject* AObject) const;

 protected:
  void Changing();
  void Changed();
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const std::string& A, const std::string& B) const override;

 public:
  TStringList() = default;
  explicit TStringList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
  // A copy shares the objects, so it never owns them; it takes Sorted, Duplicates and CaseSensitive, not
  // the events.
  TStringList(const TStringList& Other);
  // Assign: the strings and objects; this list's settings and events stay.
  TStringList& operator=(const TStringList& Other);
  ~TStringList() override;
  std::string ClassName() const override { return "TStringList"; }

  int GetCount() const override { return static_cast<int>(FItems.size()); }
  std::string GetStrings(int Index) const override;
  void SetStrings(int Index, const std::string& S) override;
  TObject* GetObjects(int Index) const override;
  void SetObjects(int Index, TObject* AObject) override;

  // A sorted list puts the string where it belongs. A duplicate there is added (dupAccept), raises EListError
  // (dupError) or is dropped with its object, which stays the caller's (dupIgnore): the index of the string
  // already there is returned.
  int AddObject(const std::string& S, TObject* AObject) override;
  void Insert(int Index, const std::string& S) override { InsertObject(Index, S, nullptr); }
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(const std::string& S) const override;

  // Binary search of a sorted list: true with the first matching index, or false with the index where S
  // belongs. Raises EListError on an unsorted list.
  bool Find(const std::string& S, int& Index) const;
  // Sorts ascending; strings that compare equal keep their order.
  void Sort();

  bool GetSorted() const { return FSorted; }
  // Sorting a list makes Insert, Move, Exchange and SetStrings raise EListError: they would break the order.
  void SetSorted(bool Value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool GetOwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  const std::function<void()>& GetOnChange() const { return FOnChange; }
  void SetOnChange(std::function<void()> Handler) { FOnChange = std::move(Handler); }
  const std::function<void()>& GetOnChanging() const { return FOnChanging; }
  void SetOnChanging(std::function<void()> Handler) { FOnChanging = std::move(Handler); }
};

}  // namespace nv
