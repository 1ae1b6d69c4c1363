/*
 * Pins down the behaviour of string lists: order, attached objects, sorting, text forms, change
 * events and loading from streams and files. Most tests fill a TStringList, often through SetText,
 * change it and compare the whole content with an expected vector, so a misplaced string shows as
 * well as a missing one. Small helpers count living objects and change events, which makes
 * ownership and the bundling of updates visible. The last test runs the shared TStrings protocol
 * on a class that supplies just the storage primitives, to show that the rest is built on top of
 * them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Strings.h"

using namespace nv;
using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// Reads through the base class by count and index, so that one comparison covers length, order and
// content.
std::vector<std::string> Items(const TStrings& L) {
  std::vector<std::string> R;
  for (int i = 0; i < L.GetCount(); ++i) R.push_back(L[i]);
  return R;
}

using TLines = std::vector<std::string>;

// Keeps a count of living instances in an integer owned by the test, which must outlive the
// objects. The tests read it to see when a list frees what it holds.
class TCounted : public TObject {
 public:
  int* Alive;
  explicit TCounted(int* A) : Alive(A) { ++*Alive; }
  ~TCounted() override { --*Alive; }
};

// Counts the change events of a list.
struct TEvents {
  int Changing = 0;
  int Change = 0;
  int ChangingAtFirstChange = -1;  // Changing count seen by the first OnChange
  explicit TEvents(TStringList& L) {
    L.SetOnChanging([this] { ++Changing; });
    L.SetOnChange([this] {
      // Keeps the count from the first OnChange alone; -1 marks that none has come yet. A value of
      // 1 proves that OnChanging ran before it.
      if (ChangingAtFirstChange < 0) ChangingAtFirstChange = Changing;
      ++Change;
    });
  }
  // The handlers capture this, so a copy would receive no events while the list went on counting
  // into the original.
  TEvents(const TEvents&) = delete;
  void Reset() {
    Changing = Change = 0;
    ChangingAtFirstChange = -1;
  }
};

}  // namespace

TEST(StringList, AddInsertDeleteAndClearKeepTheOrder) {
  TStringList L;
  EXPECT_EQ(L.Add("b"), 0);
  EXPECT_EQ(L.Add("d"), 1);
  L.Insert(0, "a");
  L.Insert(2, "c");
  L.Insert(4, "e");  // at the end
  EXPECT_EQ(Items(L), (TLines{"a", "b", "c", "d", "e"}));
  L.Delete(1);
  // Indexes refer to the list as it is now: after b is gone, 3 is e and no longer d.
  L.Delete(3);
  EXPECT_EQ(Items(L), (TLines{"a", "c", "d"}));
  L.SetStrings(1, "C");
  EXPECT_EQ(L.GetStrings(1), "C");
  EXPECT_EQ(L.Count(), 3);
  L.Clear();
  EXPECT_EQ(L.GetCount(), 0);
}

TEST(StringList, IndexOutOfBoundsRaisesNamingTheIndex) {
  TStringList L;
  // Two strings make 0 and 1 valid for most calls, but Insert also takes 2, the place after the
  // last, so its failing case has to use 3.
  L.SetText("a\r\nb\r\n");
  struct Case { const char* What; std::function<void()> Do; const char* Index; };
  const Case Cases[] = {
      {"get", [&] { L.GetStrings(2); }, "(2)"},
      {"get negative", [&] { L.GetStrings(-1); }, "(-1)"},
      {"put", [&] { L.SetStrings(5, "x"); }, "(5)"},
      {"insert past the end", [&] { L.Insert(3, "x"); }, "(3)"},
      {"delete", [&] { L.Delete(2); }, "(2)"},
      {"object", [&] { L.GetObjects(7); }, "(7)"},
      {"exchange", [&] { L.Exchange(0, 9); }, "(9)"},
      {"move", [&] { L.Move(4, 0); }, "(4)"},
  };
  for (const Case& C : Cases) {
    EXPECT_THAT([&] { C.Do(); }, ThrowsMessage<EListError>(HasSubstr(C.Index))) << C.What;
  }
  EXPECT_EQ(Items(L), (TLines{"a", "b"})) << "failed calls change nothing";
}

TEST(StringList, ObjectsTravelWithTheirStringsAndAreOwnedOnlyWhenAsked) {
  int Alive = 0;
  {
    TStringList L;
    auto* A = new TCounted(&Alive);
    auto* B = new TCounted(&Alive);
    L.AddObject("a", A);
    L.AddObject("b", B);
    // Attached after the two adds, so the insert below is the first change it sees.
    TEvents Events(L);
    L.InsertObject(2, "c", nullptr);
    EXPECT_EQ(Events.Change, 1) << "one change for a string with its object";
    // The list goes from a, b, c to c, b, a; moving 2 to 1 then gives c, a, b. The objects have to
    // follow in both steps.
    L.Exchange(0, 2);
    EXPECT_EQ(L.GetObjects(2), A);
    L.Move(2, 1);  // c, a, b
    EXPECT_EQ(Items(L), (TLines{"c", "a", "b"}));
    EXPECT_EQ(L.GetObjects(1), A);
    EXPECT_EQ(L.GetObjects(2), B);
    EXPECT_EQ(L.GetObjects(0), nullptr);
    EXPECT_EQ(L.IndexOfObject(B), 2);
    // Searching for null finds the first string without an object, here c.
    EXPECT_EQ(L.IndexOfObject(nullptr), 0);
    L.SetStrings(1, "A");
    EXPECT_EQ(L.GetObjects(1), A) << "replacing the string keeps the object";
    L.Clear();
    EXPECT_EQ(Alive, 2) << "not owned: the list leaves them alone";
    delete A;
    delete B;
  }
  {
    // The constructor argument makes the list own its objects.
    TStringList L(true);
    L.AddObject("a", new TCounted(&Alive));
    L.AddObject("b", new TCounted(&Alive));
    L.AddObject("c", new TCounted(&Alive));
    L.AddObject("d", new TCounted(&Alive));
    EXPECT_EQ(Alive, 4);
    L.Delete(0);
    EXPECT_EQ(Alive, 3);
    L.SetObjects(0, new TCounted(&Alive));
    EXPECT_EQ(Alive, 3) << "the replaced object is freed";
    // The setter has to notice that old and new are the same object; freeing the old one first
    // would leave the list holding a dead pointer.
    L.SetObjects(0, L.GetObjects(0));
    EXPECT_EQ(Alive, 3) << "setting the same object again frees nothing";
    // The list is now b, c, d, so this frees the object of d and leaves two for the destructor.
    L.Delete(2);
    EXPECT_EQ(Alive, 2);
  }
  EXPECT_EQ(Alive, 0) << "the owning list frees the rest when destroyed";
  {
    TStringList L(true);
    L.AddObject("x", new TCounted(&Alive));
    L.Clear();
    EXPECT_EQ(Alive, 0);
  }
}

TEST(StringList, IndexOfIgnoresLetterCase) {
  TStringList L;
  // The lines outside ASCII need folding by code point; folding single bytes would miss them.
  // Folding does not strip accents or trim, so Apfel and a trailing space find nothing.
  L.SetText("Arial\nÄpfel\nСлово\nΣοφία\nstraße\n");
  struct Case { const char* Key; int Index; };
  const Case Cases[] = {
      {"arial", 0}, {"ARIAL", 0}, {"äPFEL", 1}, {"слово", 2}, {"ΣΟΦΊΑ", 3}, {"STRAßE", 4},
      {"Arial ", -1}, {"", -1}, {"Apfel", -1},
  };
  for (const Case& C : Cases) EXPECT_EQ(L.IndexOf(C.Key), C.Index) << C.Key;
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOf("arial"), -1);
  EXPECT_EQ(L.IndexOf("Arial"), 0);
}

TEST(CompareText, OrdersByFoldedCodePoints) {
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  // When one text is the start of the other, the shorter sorts first.
  EXPECT_LT(CompareText("ab", "ABC"), 0);
  // The order is by code point and not by dictionary: z is U+007A and ä is U+00E4.
  EXPECT_LT(CompareText("z", "ä"), 0);
  EXPECT_TRUE(SameText("ÉCOLE", "école"));
  EXPECT_TRUE(SameText("ŁÓDŹ", "łódź"));
  // Read as code points, C3 and E3 would be Ã and ã and fold together. As stray bytes of broken
  // UTF-8 they must stay different.
  EXPECT_FALSE(SameText("\xC3", "\xE3")) << "a broken sequence compares as its byte";
}

TEST(StringList, TextEndsEveryLineWithCRLFAndReadsAnyLineEnd) {
  struct Case { const char* Name; std::string Text; TLines Lines; };
  // A line end closes a line and does not open another, so a final one adds no empty string. CR LF
  // counts once, while LF CR counts twice and leaves an empty line between.
  const Case Cases[] = {
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf", "a\nb\n", {"a", "b"}},
      {"cr", "a\rb\r", {"a", "b"}},
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"no final end", "a\r\nb", {"a", "b"}},
      {"empty lines", "\r\n\r\nx\n\n", {"", "", "x", ""}},
      {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
      {"empty", "", {}},
      {"one empty line", "\r\n", {""}},
  };
  for (const Case& C : Cases) {
    TStringList L;
    L.SetText(C.Text);
    EXPECT_EQ(Items(L), C.Lines) << C.Name;
  }
  TStringList L;
  L.SetText("a\nb\n\nc");
  // The last line gets an end even though the input had none, so text that is read and written
  // again can come back longer.
  EXPECT_EQ(L.GetText(), "a\r\nb\r\n\r\nc\r\n");
  L.Clear();
  EXPECT_EQ(L.GetText(), "");
}

TEST(StringList, CommaTextQuotesWhatNeedsQuotingAndReadsItBack) {
  struct Case { TLines Lines; const char* Text; };
  // Spaces, tabs, commas and quotes force quoting, and a quote inside is doubled. A single empty
  // string is written as two quotes, since bare empty text already means an empty list; with two
  // empty strings the comma is enough to tell.
  const Case Cases[] = {
      {{"a", "b", "c"}, "a,b,c"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"say \"hi\"", "x,y"}, "\"say \"\"hi\"\"\",\"x,y\""},
      {{"a", "", "b"}, "a,,b"},
      {{""}, "\"\""},
      {{}, ""},
      {{"", ""}, ","},
      {{"tab\there"}, "\"tab\there\""},
      {{"Äpfel", "Birnen"}, "Äpfel,Birnen"},
  };
  for (const Case& C : Cases) {
    TStringList L;
    for (const std::string& S : C.Lines) L.Add(S);
    EXPECT_EQ(L.GetCommaText(), C.Text);
    TStringList Back;
    // The same table is run backwards, so both directions must agree on it.
    Back.SetCommaText(C.Text);
    EXPECT_EQ(Items(Back), C.Lines) << C.Text;
  }
}

TEST(StringList, CommaTextReadingTakesSpacesAsSeparators) {
  struct Case { const char* Text; TLines Lines; };
  // Spaces around a comma belong to that one separator, and leading or trailing ones add no item.
  // A final comma does add an empty item. A closing quote ends its item even with text right
  // behind it, and a missing one is taken to be at the end.
  const Case Cases[] = {
      {"a b,c", {"a", "b", "c"}},
      {"  a ,  b  ", {"a", "b"}},
      {"a,", {"a", ""}},
      {"\"unterminated", {"unterminated"}},
      {"\"q\"x", {"q", "x"}},
  };
  for (const Case& C : Cases) {
    TStringList L;
    L.SetCommaText(C.Text);
    EXPECT_EQ(Items(L), C.Lines) << C.Text;
  }
}

TEST(StringList, NamesAndValuesReadNameValueLines) {
  TStringList L;
  L.SetText("Font=Arial\nSize=8\nplain line\nEmpty=\nExpr=a=b\n");
  EXPECT_EQ(L.GetNames(0), "Font");
  EXPECT_EQ(L.GetNames(2), "") << "a line without = has no name";
  EXPECT_EQ(L.GetValues("font"), "Arial");
  EXPECT_EQ(L.GetValues("Expr"), "a=b") << "the first = splits";
  // A missing name and an empty value both read as empty text; IndexOfName tells them apart, as it
  // does for EMPTY below.
  EXPECT_EQ(L.GetValues("Missing"), "");
  EXPECT_EQ(L.GetValueFromIndex(1), "8");
  EXPECT_EQ(L.IndexOfName("EMPTY"), 3);

  // The name is matched without regard to case, but the whole line is rewritten with the spelling
  // passed in.
  L.SetValues("size", "10");
  EXPECT_EQ(L.GetStrings(1), "size=10");
  L.SetValues("Color", "clRed");
  EXPECT_EQ(L.GetStrings(L.GetCount() - 1), "Color=clRed");
  // Setting an empty value deletes the line: five lines plus Color less Font leaves five. For an
  // unknown name there is nothing to delete, and no line is added either.
  L.SetValues("Font", "");
  EXPECT_EQ(L.IndexOfName("Font"), -1);
  EXPECT_EQ(L.GetCount(), 5);
  L.SetValues("NotThere", "");
  EXPECT_EQ(L.GetCount(), 5);
}

TEST(StringList, AssignCopiesStringsAndObjectsButNotOtherClasses) {
  TStringList Source;
  // An object on the stack is fine here because neither list owns its objects.
  TObject Marker;
  Source.AddObject("one", &Marker);
  Source.Add("two");
  TStringList Dest;
  Dest.Add("old");
  TEvents Events(Dest);
  Dest.Assign(Source);
  EXPECT_EQ(Items(Dest), (TLines{"one", "two"}));
  EXPECT_EQ(Dest.GetObjects(0), &Marker);
  // Clearing the old string and adding two new ones is bundled into a single event pair.
  EXPECT_EQ(Events.Change, 1);
  EXPECT_EQ(Events.Changing, 1);
  EXPECT_TRUE(Dest == Source);

  // Emptying the target before copying would lose the strings here, since source and target are
  // the same list.
  Dest.Assign(Dest);
  EXPECT_EQ(Items(Dest), (TLines{"one", "two"})) << "assigning itself keeps the strings";

  TStringList Copy(Source);
  EXPECT_TRUE(Copy == Source);
  Copy = Dest;
  EXPECT_TRUE(Copy == Dest);

  class TOther : public TPersistent {
   public:
    std::string ClassName() const override { return "TOther"; }
  } Other;
  // The cast selects the overload for any persistent object, which must refuse a source that is no
  // string list. The message is built from the ClassName of both sides.
  EXPECT_THAT([&] { Dest.Assign(static_cast<const TPersistent*>(&Other)); },
              ThrowsMessage<EAssignError>(StrEq("Cannot assign a TOther to a TStringList.")));
  EXPECT_THROW(Dest.Assign(static_cast<const TPersistent*>(nullptr)), EAssignError);
  EXPECT_EQ(Dest.GetCount(), 2);
}

TEST(StringList, EqualityComparesStringsWithLetterCase) {
  TStringList A, B;
  A.SetText("x\ny");
  B.SetText("x\ny");
  EXPECT_TRUE(A == B);
  B.SetStrings(1, "Y");
  EXPECT_FALSE(A == B);
  B.SetStrings(1, "y");
  // The first two strings match again, so just the differing count can make the lists unequal.
  B.Add("z");
  EXPECT_FALSE(A == B);
}

TEST(StringList, SortedListKeepsOrderAndHandlesDuplicates) {
  TStringList L;
  L.SetText("pear\nApple\nbanana\napple\n");
  L.SetSorted(true);
  EXPECT_EQ(Items(L), (TLines{"Apple", "apple", "banana", "pear"})) << "ignoring case, equal ones keep their order";
  // The list is Apple, apple, banana, pear, so Cherry goes to 3. Adding aardvark at 0 then shifts
  // banana to 3 and Cherry to 4.
  EXPECT_EQ(L.Add("Cherry"), 3);
  EXPECT_EQ(L.Add("aardvark"), 0);
  int Index = -1;
  EXPECT_TRUE(L.Find("BANANA", Index));
  EXPECT_EQ(Index, 3);
  // On a miss Index is still set, to the place where the string would have to go: after banana at
  // 3 and before Cherry.
  EXPECT_FALSE(L.Find("blueberry", Index));
  EXPECT_EQ(Index, 4) << "where it belongs";
  EXPECT_EQ(L.IndexOf("APPLE"), 1) << "the first of equal strings";
  EXPECT_EQ(L.IndexOf("kiwi"), -1);

  // Calls that put a string at a place chosen by the caller are refused, as they could break the
  // order.
  EXPECT_THROW(L.Insert(0, "zebra"), EListError);
  EXPECT_THROW(L.SetStrings(0, "zebra"), EListError);
  EXPECT_THROW(L.Exchange(0, 1), EListError);
  EXPECT_THROW(L.Move(0, 1), EListError);

  L.SetDuplicates(dupIgnore);
  int Count = L.GetCount();
  TObject First, Ignored;
  // Objects play no part in the order, so they may be set while the list is sorted.
  L.SetObjects(L.IndexOf("pear"), &First);
  // With dupIgnore the result is the index of the string already there, and the object passed in
  // is not stored.
  EXPECT_EQ(L.AddObject("PEAR", &Ignored), L.IndexOf("pear"));
  EXPECT_EQ(L.GetCount(), Count);
  EXPECT_EQ(L.GetObjects(L.IndexOf("pear")), &First) << "an ignored duplicate leaves the string there alone";
  L.SetDuplicates(dupError);
  EXPECT_THAT([&] { L.Add("Banana"); }, ThrowsMessage<EListError>(HasSubstr("Banana")));
  EXPECT_EQ(L.GetCount(), Count);
  L.SetDuplicates(dupAccept);
  L.Add("banana");
  EXPECT_EQ(L.GetCount(), Count + 1);

  // Turning sorting off allows free placement again; zebra at the front then breaks the order that
  // Find depends on.
  L.SetSorted(false);
  L.Insert(0, "zebra");
  EXPECT_EQ(L[0], "zebra");
  EXPECT_THROW(L.Find("zebra", Index), EListError) << "binary search needs the order";
}

TEST(StringList, CaseSensitiveSortOrdersByBytes) {
  TStringList L;
  L.SetText("b\nB\na\nA\n");
  L.SetCaseSensitive(true);
  L.Sort();
  // Capitals have lower byte values than small letters, so B comes before a.
  EXPECT_EQ(Items(L), (TLines{"A", "B", "a", "b"}));
  L.SetCaseSensitive(false);
  L.Sort();
  // A and a are equal once case is ignored, so their order is the one left by the sort before.
  EXPECT_EQ(Items(L), (TLines{"A", "a", "B", "b"}));
}

TEST(StringList, UpdatesBundleChangeEvents) {
  TStringList L;
  TEvents Events(L);
  L.Add("a");
  EXPECT_EQ(Events.Changing, 1);
  EXPECT_EQ(Events.Change, 1);
  EXPECT_EQ(Events.ChangingAtFirstChange, 1) << "OnChanging comes before OnChange";

  Events.Reset();
  L.BeginUpdate();
  L.Add("b");
  // Updates nest: the inner pair brings the count back to one, and events wait until it reaches
  // zero.
  L.BeginUpdate();
  L.Delete(0);
  L.Insert(0, "c");
  L.EndUpdate();
  EXPECT_EQ(Events.Change, 0) << "held back until the outermost EndUpdate";
  L.SetStrings(0, "d");
  L.EndUpdate();
  EXPECT_EQ(Events.Changing, 1);
  EXPECT_EQ(Events.Change, 1);

  Events.Reset();
  L.BeginUpdate();
  L.EndUpdate();
  // If the count dropped below zero here, a later BeginUpdate would no longer hold events back.
  L.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(L.GetUpdateCount(), 0);
  L.Clear();
  L.Clear();  // nothing left to clear
  L.Sort();   // nothing to sort
  // One pair in total, from the first Clear; the empty update and the calls that had nothing to do
  // report no change.
  EXPECT_EQ(Events.Changing, 1);
  EXPECT_EQ(Events.Change, 1);

  Events.Reset();
  L.SetText("x\ny\nz");
  EXPECT_EQ(Events.Change, 1) << "SetText is one change";
  L.SetCommaText("p,q");
  EXPECT_EQ(Events.Change, 2);
  L.Sort();  // already in order
  EXPECT_EQ(Events.Change, 2);
}

TEST(StringList, EventsStayBalancedWhenAnUpdateFails) {
  TStringList L;
  L.SetSorted(true);
  L.SetDuplicates(dupError);
  TEvents Events(L);
  TStringList Source;
  Source.SetText("a\na\n");
  // The first a is added and the second raises in the middle of the update. Assign must still
  // close its update on the way out.
  EXPECT_THROW(L.Assign(Source), EListError);
  EXPECT_EQ(L.GetUpdateCount(), 0);
  EXPECT_EQ(Events.Change, 1) << "the part that was done is reported";
  L.Add("b");
  // An update left open would hold this event back, so the second count proves that the list works
  // normally again.
  EXPECT_EQ(Events.Change, 2);
}

TEST(StringList, StreamsCarryTheText) {
  TStringList L;
  L.SetText("first\nzweite Zeile\n");
  TMemoryStream S;
  // Bytes ahead of the text show that saving starts at the current position and leaves what is
  // before it alone.
  S.WriteBuffer("head", 4);
  L.SaveToStream(S);
  std::vector<uint8_t> Bytes = S.Bytes();
  EXPECT_EQ(std::string(Bytes.begin() + 4, Bytes.end()), "first\r\nzweite Zeile\r\n");

  S.SetPosition(4);
  TStringList Back;
  Back.LoadFromStream(S);
  EXPECT_TRUE(Back == L) << "reads from the current position";

  const char Bom[] = "\xEF\xBB\xBFone\ntwo";
  // The size leaves out the terminating zero of the literal. The byte order mark must be dropped,
  // or it would stick to the first string.
  TBytesStream WithBom(Bom, sizeof Bom - 1);
  Back.LoadFromStream(WithBom);
  EXPECT_EQ(Items(Back), (TLines{"one", "two"}));
}

TEST(StringList, FilesRoundTrip) {
  std::string Name = testing::TempDir() + "nv_strings_test.txt";
  TStringList L;
  L.SetText("α\nβ\n\nγ");
  L.SaveToFile(Name);
  TStringList Back;
  Back.LoadFromFile(Name);
  // The saved text gains a final line end, which does not change the list that is read back.
  EXPECT_TRUE(Back == L);
  std::remove(Name.c_str());
  EXPECT_THROW(Back.LoadFromFile(Name), EFOpenError);
  // The file has to be opened before the old strings are cleared for this to hold.
  EXPECT_TRUE(Back == L) << "a file that cannot be opened changes nothing";
}

namespace {
// Storage with nothing but the primitives, as a control's item list would give.
class TBareStrings : public TStrings {
 public:
  // Left public so that the test can look at the storage itself instead of going through the
  // protocol.
  std::vector<std::string> V;
  int GetCount() const override { return static_cast<int>(V.size()); }
  std::string GetStrings(int Index) const override {
    CheckIndex(Index, GetCount());
    return V[static_cast<size_t>(Index)];
  }
  void Insert(int Index, const std::string& S) override {
    // One more than the count is allowed, because inserting after the last string is how a list
    // grows.
    CheckIndex(Index, GetCount() + 1);
    V.insert(V.begin() + Index, S);
  }
  void Delete(int Index) override {
    CheckIndex(Index, GetCount());
    V.erase(V.begin() + Index);
  }
  void Clear() override { V.clear(); }
};
}  // namespace

TEST(Strings, ProtocolWorksOnBareStorage) {
  TBareStrings B;
  B.SetText("one\ntwo\nthree");
  EXPECT_EQ(B.Add("four"), 3);
  // Not implemented by this class, like Exchange and Move below, so the base class has to compose
  // it from the primitives.
  B.SetStrings(0, "ONE");
  B.Exchange(1, 3);
  // After the exchange the list is ONE, four, three, two; moving the first to 2 gives four, three,
  // ONE, two.
  B.Move(0, 2);
  EXPECT_EQ(B.V, (TLines{"four", "three", "ONE", "two"}));
  EXPECT_EQ(B.IndexOf("one"), 2);
  B.SetValues("k", "v");
  EXPECT_EQ(B.GetValues("K"), "v");
  EXPECT_EQ(B.GetCommaText(), "four,three,ONE,two,k=v");

  TStringList L;
  L.Assign(B);
  // Equality goes by content, whatever class holds the strings.
  EXPECT_TRUE(L == B);
  L.Delete(0);
  B.Assign(L);
  EXPECT_EQ(B.V, (TLines{"three", "ONE", "two", "k=v"}));
  // Four strings are left, so 4 is the first index past the end.
  EXPECT_THROW(B.Exchange(0, 4), EListError);
  EXPECT_THROW(B.SetStrings(-1, "x"), EListError);
}
