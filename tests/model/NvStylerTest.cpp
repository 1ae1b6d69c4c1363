// The styler: aliases and their errors, deleting styles, the link between sheets and stylers (attaching,
// switching by alias, detaching, destruction in either order) and the styles block.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "lists/NvStream.h"
#include "model/ModelTestSupport.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Font.h"
#include "platform/Streams.h"

using namespace nv;
using namespace nv::test;

namespace {

// Turns an expected failure into text that EXPECT_EQ can compare. When Proc throws nothing, the
// fixed text comes back and the comparison fails with a readable message; an exception of another
// type is not caught here and goes on to the test runner.
std::string ErrorOf(const std::function<void()>& Proc) {
  try {
    Proc();
  } catch (const ENvGridError& E) {
    return E.what();
  }
  return "no ENvGridError";
}

TEST(Styler, AddReturnsTheStyleOfAnExistingAliasAndChangesOnlyWhenItMakesOne) {
  TNvStyler Styler;
  int Changes = 0;
  Styler.SetOnChange([&](TObject*) { ++Changes; });
  TNvStyle* A = Styler.Add("A");
  // The handler was attached before the first Add, so the count of 1 covers both calls: the first
  // made the style, the second found it and returned the same pointer without firing.
  EXPECT_EQ(Styler.Add("A"), A);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Styler.GetModified());
  TNvStyle* Lower = Styler.Add("a");  // aliases are case-sensitive
  EXPECT_NE(Lower, A);
  EXPECT_EQ(Styler.GetStyleCount(), 2);
  EXPECT_EQ(Styler.GetStyleByIndex(1), Lower);
  EXPECT_EQ(Styler.FindStyle("a"), Lower);
  EXPECT_EQ(Styler.FindStyle("B"), nullptr);
  EXPECT_EQ(Styler.GetStyleByAlias("A"), A);
  // The two lookups treat an unknown alias differently: FindStyle answers with nullptr,
  // GetStyleByAlias throws and puts the alias in the message.
  EXPECT_EQ(ErrorOf([&] { Styler.GetStyleByAlias("Missing"); }), "Unknown style named Missing");
  // With two styles the valid indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_THROW(Styler.GetStyleByIndex(2), EListError);
  EXPECT_THROW(Styler.GetStyleByIndex(-1), EListError);
}

TEST(Styler, SetAliasRefusesATakenAliasAndIgnoresItsOwn) {
  TNvStyler Styler;
  TNvStyle* A = Styler.Add("A");
  TNvStyle* B = Styler.Add("B");
  int Changes = 0;
  // Attached after both Adds, so the counter starts at 0 and reflects the SetAlias calls alone.
  Styler.SetOnChange([&](TObject*) { ++Changes; });
  B->SetAlias("B");
  EXPECT_EQ(Changes, 0);
  // A refused rename has to leave things as they were: the two checks that follow show the old
  // alias still in place and no change reported.
  EXPECT_EQ(ErrorOf([&] { B->SetAlias("A"); }), "Style named A already exists!");
  EXPECT_EQ(B->GetAlias(), "B");
  EXPECT_EQ(Changes, 0);
  B->SetAlias("C");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Styler.FindStyle("C"), B);

  // Empty aliases are never compared with each other.
  A->SetAlias("");
  B->SetAlias("");
  // Constructing a style with the styler as its argument is enough to enter it in the list; the
  // count goes from 2 to 3 without a call to Add.
  TNvStyle* Fresh = new TNvStyle(&Styler);
  EXPECT_EQ(Fresh->GetAlias(), "");
  EXPECT_EQ(Styler.GetStyleCount(), 3);
  EXPECT_EQ(Styler.FindStyle(""), A);
}

TEST(Styler, ModifiedFiresOnceAndTellsTheDesignerOnlyWhileDesigningAndNotLoading) {
  struct TDesigner : IFormDesigner {
    int Count = 0;
    void Modified() override { ++Count; }
  } Designer;
  TComponent Form(nullptr);
  Form.SetDesigner(&Designer);
  // The form owns the styler and destroys it, so the test has no delete. Designer is declared
  // before Form and therefore outlives both.
  auto* Styler = new TNvStyler(&Form);
  int Fired = 0;
  Styler->SetOnModified([&](TObject*) { ++Fired; });
  Styler->SetModified(true);
  Styler->SetModified(true);
  EXPECT_EQ(Fired, 1);
  EXPECT_EQ(Designer.Count, 0);
  Form.SetDesigning(true);
  // The flag has been true since the first SetModified, yet the designer hears of this Add. Its
  // notice therefore depends on designing mode, not on the flag changing.
  Styler->Add("A");
  EXPECT_EQ(Designer.Count, 1);
  Styler->SetComponentState(csLoading, true);
  Styler->SetModified(true);
  EXPECT_EQ(Designer.Count, 1);
  Styler->SetModified(false);
  // Setting true while already true fired nothing, so the total of 2 stands for the two changes of
  // value: to true at the start and back to false here.
  EXPECT_EQ(Fired, 2);
}

// A sheet linked to a styler with styles A and B, and cells in the client and a title section.
class StylerLinkTest : public ::testing::Test {
 protected:
  // Declared before Sheet so that it is destroyed after it: members go in reverse order, and the
  // sheet takes itself off a styler that is still alive.
  TNvStyler Styler;
  TNvSheet Sheet;
  TNvStyle* A = nullptr;
  TNvStyle* B = nullptr;
  int StylerChanges = 0;
  void SetUp() override {
    UseStringCells(Sheet);
    // Attached before SetStyler, so the link made in SetUp already counts as 1. Tests that switch
    // or detach once therefore expect 2.
    Sheet.SetOnStylerChanged([this](TObject*) { ++StylerChanges; });
    Sheet.SetStyler(&Styler);
    A = Styler.Add("A");
    A->SetHorzAlign(haCenter);
    A->SetColor(clYellow);
    B = Styler.Add("B");
    B->SetVertAlign(vaBottom);
  }
  // Gives the cell a value first and bases it on Style afterwards. A null Style leaves the cell
  // without one, and a negative column or row addresses a title section.
  TNvCell* Cell(int Col, int Row, TNvStyle* Style, const std::string& Value = "v") {
    TNvCell* C = Sheet.GetCell(Col, Row);
    C->SetString(Value);
    if (Style) C->SetBasedOn(Style);
    return C;
  }
};

TEST_F(StylerLinkTest, AttachingListsTheSheetAndFiresTheEvent) {
  EXPECT_EQ(StylerChanges, 1);
  ASSERT_EQ(Styler.GetSheetCount(), 1);
  EXPECT_EQ(Styler.GetSheet(0), &Sheet);
  // Setting the styler that is already set must do nothing; otherwise the sheet would be listed
  // twice or the event would fire again.
  Sheet.SetStyler(&Styler);
  EXPECT_EQ(StylerChanges, 1);
  EXPECT_EQ(Styler.GetSheetCount(), 1);
}

TEST_F(StylerLinkTest, AStyleOfAnotherStylerIsRefused) {
  TNvStyler Other;
  // The foreign style carries the same alias as the fixture's A, so the refusal can come only from
  // the styler it belongs to. The cell then keeps its earlier style.
  TNvStyle* Foreign = Other.Add("A");
  TNvCell* C = Cell(1, 1, A);
  EXPECT_EQ(ErrorOf([&] { C->SetBasedOn(Foreign); }), "Cannot use Style from disconnected Styler!");
  EXPECT_EQ(C->GetBasedOn(), A);
}

TEST_F(StylerLinkTest, DeletingAStyleResetsExactlyTheCellsBasedOnIt) {
  TNvCell* OnA = Cell(1, 1, A, "kept");
  OnA->SetHint("hint");
  OnA->SetWrap(wmEllipsis);  // its own layout, lost with the style
  TNvCell* TitleOnA = Cell(-1, 2, A);
  TNvCell* OnB = Cell(2, 2, B);
  OnB->SetProtect(true);
  TNvCell* Plain = Cell(3, 3, nullptr);
  Plain->SetHorzAlign(haRight);
  int Changes = 0;
  Styler.SetOnChange([&](TObject*) { ++Changes; });

  // The style's destructor does the whole job: it leaves the styler's list, resets the cells based
  // on it and reports one change. The fixture's A dangles from here on, so nothing below may
  // dereference it.
  delete A;
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Styler.GetStyleCount(), 1);
  EXPECT_EQ(Styler.FindStyle("A"), nullptr);
  for (TNvCell* C : {OnA, TitleOnA}) {
    EXPECT_EQ(C->GetBasedOn(), nullptr);
    // Value and hint survive the reset, style-derived and own formatting do not. OnA is left with
    // prValue and prHint, TitleOnA with prValue alone because it was given no hint.
    EXPECT_EQ(C->GetProps(), (TNvProps{prValue} + (C == OnA ? TNvProps{prHint} : TNvProps())));
    EXPECT_EQ(C->GetHorzAlign(), haLeft);
  }
  EXPECT_EQ(OnA->GetWrap(), wmClip);
  EXPECT_EQ(OnA->GetColor(), clWindow);
  EXPECT_EQ(OnA->GetString(), "kept");
  EXPECT_EQ(OnA->GetHint(), "hint");
  // Cells outside the deleted style keep their formatting, whether it comes from another style, as
  // OnB's alignment from B, or is their own, as its protection and Plain's alignment.
  EXPECT_EQ(OnB->GetBasedOn(), B);
  EXPECT_EQ(OnB->GetVertAlign(), vaBottom);
  EXPECT_TRUE(OnB->GetProtect());
  EXPECT_EQ(Plain->GetHorzAlign(), haRight);
}

TEST_F(StylerLinkTest, DetachingResetsTheFormattingOfEveryCellAndKeepsValuesAndHints) {
  TNvCell* OnA = Cell(1, 1, A, "a");
  TNvCell* Plain = Cell(2, 2, nullptr, "p");
  Plain->SetHorzAlign(haRight);
  Plain->SetHint("h");
  TNvCell* Title = Cell(1, -1, nullptr);
  Title->GetFont()->SetName("Own Face");

  // Detaching reaches further than deleting a style: formatting goes from cells that had no style
  // as well, and from title cells, while values and hints stay. The event count becomes 2, one for
  // SetUp and one for this call.
  Sheet.SetStyler(nullptr);
  EXPECT_EQ(StylerChanges, 2);
  EXPECT_EQ(Styler.GetSheetCount(), 0);
  EXPECT_EQ(Sheet.GetStyler(), nullptr);
  EXPECT_EQ(OnA->GetBasedOn(), nullptr);
  EXPECT_EQ(OnA->GetHorzAlign(), haLeft);
  EXPECT_EQ(OnA->GetColor(), clWindow);
  EXPECT_EQ(Plain->GetHorzAlign(), haLeft);  // a cell without a style is reset too
  EXPECT_EQ(Plain->GetString(), "p");
  EXPECT_EQ(Plain->GetHint(), "h");
  EXPECT_EQ(Title->GetFont()->GetName(), "Arial");

  A->SetHorzAlign(haRight);  // no longer reaches the sheet
  EXPECT_EQ(OnA->GetHorzAlign(), haLeft);
}

TEST_F(StylerLinkTest, SwitchingCarriesStylesOverByAlias) {
  // A local, so it is destroyed before the fixture's Sheet that is linked to it by then; the end
  // of the test also runs the path where the styler goes first.
  TNvStyler Next;
  // B is added first and so gets index 0, which belongs to A in the old styler. Matching by index
  // instead of alias would base OnA on NextB and be caught below.
  TNvStyle* NextB = Next.Add("B");
  NextB->SetHorzAlign(haRight);
  TNvStyle* NextA = Next.Add("A");  // another index than in the old styler
  NextA->GetFont()->SetName("Next Face");
  TNvCell* OnA = Cell(1, 1, A);
  OnA->SetWrap(wmWrapWords);  // own override: gone after the switch
  TNvCell* TitleOnB = Cell(-1, -1, B);
  // This alias has no counterpart in Next, so the cell comes out of the switch with no style at
  // all.
  TNvCell* OnMissing = Cell(3, 4, Styler.Add("Only here"));
  TNvCell* Plain = Cell(4, 4, nullptr);
  Plain->SetIndent(9);  // switching resets only the cells it carries over

  Sheet.SetStyler(&Next);
  EXPECT_EQ(StylerChanges, 2);
  EXPECT_EQ(Styler.GetSheetCount(), 0);
  ASSERT_EQ(Next.GetSheetCount(), 1);
  EXPECT_EQ(OnA->GetBasedOn(), NextA);
  EXPECT_FALSE(OnA->GetProps().Contains(prLayout));
  EXPECT_EQ(OnA->GetHorzAlign(), haLeft);  // NextA defines no layout: the base style's
  EXPECT_EQ(OnA->GetWrap(), wmClip);
  EXPECT_EQ(OnA->GetColor(), clWindow);
  EXPECT_EQ(OnA->GetFont()->GetName(), "Next Face");
  EXPECT_EQ(TitleOnB->GetBasedOn(), NextB);
  EXPECT_EQ(TitleOnB->GetHorzAlign(), haRight);
  // NextB sets the horizontal alignment and nothing vertical, so vaTop proves that vaBottom of the
  // old B was not carried along with the link.
  EXPECT_EQ(TitleOnB->GetVertAlign(), vaTop);
  EXPECT_EQ(OnMissing->GetBasedOn(), nullptr);
  EXPECT_EQ(Plain->GetIndent(), 9);

  A->SetColor(clRed);  // the old styler's styles no longer reach the sheet
  EXPECT_EQ(OnA->GetColor(), clWindow);
  NextA->SetColor(clLime);
  EXPECT_EQ(OnA->GetColor(), clLime);
}

TEST_F(StylerLinkTest, TheSwitchRecordHoldsACountPerRowAndColumnAndAliasPerBasedCell) {
  Cell(0, 0, A);
  // A cell without a style between based ones: it must not raise the count of row 0, which stays
  // 1.
  Cell(2, 0, nullptr);
  Cell(1, 3, Styler.Add("BB"));
  Cell(4, 5, nullptr);
  TMemoryStream Record;
  TNvSection* Client = Sheet.GetSection(sClient);
  // Writing also takes the cells off their styles, as the check on cell (0,0) below shows. The
  // record is thus the sole holder of the links until it is read back.
  Client->SerializeStyles(Record, true);
  // Lays out an integer as four bytes, lowest first: Int(2) gives 2, 0, 0, 0.
  auto Int = [](int32_t V) {
    auto U = static_cast<uint32_t>(V);
    return std::vector<uint8_t>{static_cast<uint8_t>(U), static_cast<uint8_t>(U >> 8), static_cast<uint8_t>(U >> 16),
                                static_cast<uint8_t>(U >> 24)};
  };
  // Row 0 takes 13 bytes, row 3 takes 14 and row 5 takes 4. Rows 1, 2 and 4 have no cells and
  // leave no trace, and row numbers are not stored, so reading relies on the sheet still having
  // the same rows in the same order.
  std::vector<uint8_t> Expected;
  for (auto Part : {Int(1), Int(0), Int(1), std::vector<uint8_t>{'A'},   // row 0: column 0, "A"
                    Int(1), Int(1), Int(2), std::vector<uint8_t>{'B', 'B'},  // row 3: column 1, "BB"
                    Int(0)})                                            // row 5: nothing based
    Expected.insert(Expected.end(), Part.begin(), Part.end());
  EXPECT_EQ(Record.Bytes(), Expected);
  EXPECT_EQ(Sheet.GetCell(0, 0)->GetBasedOn(), nullptr);

  // Writing left the position at the end; reading has to start from the first count.
  Record.SetPosition(0);
  Client->SerializeStyles(Record, false);
  EXPECT_EQ(Sheet.GetCell(0, 0)->GetBasedOn(), A);
  EXPECT_EQ(Sheet.GetCell(1, 3)->GetBasedOn(), Styler.FindStyle("BB"));
  EXPECT_EQ(Sheet.GetCell(2, 0)->GetBasedOn(), nullptr);
}

TEST_F(StylerLinkTest, AFailingRepaintDuringASwitchStillLeavesEveryLinkConsistent) {
  struct TFailingUser : TRecordingUser {
    void InvalidateArea(TNvSector, const TRect&, TNvInvalidate) override { throw std::runtime_error("paint failed"); }
  } User;
  // Three based cells in two sections: if the first failed repaint stopped the switch, at least
  // one of the others would keep its old style or none.
  TNvCell* First = Cell(1, 1, A);
  TNvCell* Second = Cell(2, 3, B);
  TNvCell* Title = Cell(-1, 0, A);
  // Added after the cells are set up, because from now on a repaint request throws.
  Sheet.AddUser(&User);
  TNvStyler Next;
  TNvStyle* NextA = Next.Add("A");
  TNvStyle* NextB = Next.Add("B");
  // The exception does reach the caller, but only once the links are finished: the styler, both
  // sheet lists, the three cells and the event are all checked as after a successful switch.
  EXPECT_THROW(Sheet.SetStyler(&Next), std::runtime_error);
  EXPECT_EQ(Sheet.GetStyler(), &Next);
  EXPECT_EQ(Styler.GetSheetCount(), 0);
  EXPECT_EQ(Next.GetSheetCount(), 1);
  EXPECT_EQ(First->GetBasedOn(), NextA);
  EXPECT_EQ(Second->GetBasedOn(), NextB);
  EXPECT_EQ(Title->GetBasedOn(), NextA);
  EXPECT_EQ(StylerChanges, 2);
  // User and Next are locals that die before Sheet. The sheet has to let go of User first, also
  // because destroying Next detaches the sheet, and a repaint then would throw again.
  Sheet.RemoveUser(&User);
}

TEST(StylerLifetime, DestroyingTheStylerFirstDetachesItsSheets) {
  TNvSheet Sheet;
  UseStringCells(Sheet);
  int StylerChanges = 0;
  Sheet.SetOnStylerChanged([&](TObject*) { ++StylerChanges; });
  auto* Styler = new TNvStyler;
  Sheet.SetStyler(Styler);
  TNvStyle* Style = Styler->Add("A");
  Style->SetHorzAlign(haCenter);
  TNvCell* C = Sheet.GetCell(1, 1);
  C->SetBasedOn(Style);
  TNvCell* Plain = Sheet.GetCell(2, 2);
  Plain->SetIndent(3);
  int StylerEvents = 0;
  Styler->SetOnChange([&](TObject*) { ++StylerEvents; });
  delete Styler;
  EXPECT_EQ(Sheet.GetStyler(), nullptr);
  // One event for attaching and one for the detaching done by the styler's destructor.
  EXPECT_EQ(StylerChanges, 2);
  EXPECT_EQ(StylerEvents, 0);  // a styler being destroyed fires nothing
  EXPECT_EQ(C->GetBasedOn(), nullptr);
  EXPECT_EQ(C->GetHorzAlign(), haLeft);
  // Plain never had a style, but its indent of 3 is gone: destroying the styler resets the sheet
  // just as SetStyler(nullptr) does.
  EXPECT_EQ(Plain->GetIndent(), 0);
}

TEST(StylerLifetime, DestroyingTheSheetFirstTakesItOffTheStyler) {
  TNvStyler Styler;
  TNvStyle* Style = Styler.Add("A");
  auto* Kept = new TNvSheet;
  auto* Gone = new TNvSheet;
  Kept->SetStyler(&Styler);
  Gone->SetStyler(&Styler);
  Gone->GetCell(1, 1)->SetBasedOn(Style);
  // Attached after the link was made, so the counter sees nothing but the destruction.
  int StylerChanges = 0;
  Gone->SetOnStylerChanged([&](TObject*) { ++StylerChanges; });
  delete Gone;
  EXPECT_EQ(StylerChanges, 0);  // a sheet being destroyed fires nothing
  ASSERT_EQ(Styler.GetSheetCount(), 1);
  EXPECT_EQ(Styler.GetSheet(0), Kept);
  Style->SetHorzAlign(haCenter);  // walks the remaining sheets only
  delete Kept;
  EXPECT_EQ(Styler.GetSheetCount(), 0);
}

TEST(StylerLifetime, AnOwnerDestroyingTheStylerBeforeTheSheetLeavesNoCellOnADeadStyle) {
  // Owned components go last to first: the styler, made after the sheet, goes first. While the owner
  // destroys them both are marked as being destroyed, so the sheet does not reset its cells; they must
  // still let go of the styles, which die before the cells do.
  auto* Owner = new TComponent(nullptr);
  auto* Sheet = new TNvSheet(Owner);
  auto* Styler = new TNvStyler(Owner);
  Sheet->SetStyler(Styler);
  TNvCell* C = Sheet->GetCell(1, 1);
  C->SetBasedOn(Styler->Add("A"));
  Owner->Destroying();
  // Deleted by hand after marking the owner, so that the sheet and its cell can be inspected
  // between the two destructions; deleting the owner would remove both at once.
  delete Styler;
  EXPECT_EQ(Sheet->GetStyler(), nullptr);
  EXPECT_EQ(C->GetBasedOn(), nullptr);
  delete Owner;

  // The other order, through the owner alone.
  auto* Owner2 = new TComponent(nullptr);
  auto* Styler2 = new TNvStyler(Owner2);
  auto* Sheet2 = new TNvSheet(Owner2);
  Sheet2->SetStyler(Styler2);
  Sheet2->GetCell(0, 0)->SetBasedOn(Styler2->Add("A"));
  // Nothing is left to inspect afterwards; this half passes by getting through the destructors,
  // sheet first, without touching freed memory.
  delete Owner2;
}

class StylesBlockTest : public ::testing::Test {
 protected:
  TNvStyler Styler;
  void SetUp() override {
    Styler.SetName("Styler1");
    Styler.Add("One")->SetHorzAlign(haCenter);
    TNvStyle* Two = Styler.Add("Two");
    Two->SetColor(clYellow);
    Two->GetFont()->SetStyle({fsBold});
  }
};

TEST_F(StylesBlockTest, TheBlockIsTheCountAndTheRecordsAndReadsBackAppended) {
  TMemoryStream Block;
  Styler.SaveStyles(Block);
  // The Adds in SetUp set the flag; saving clears it.
  EXPECT_FALSE(Styler.GetModified());
  TMemoryStream Records;
  TNvStream(Records).SaveInteger(2);
  Styler.GetStyleByIndex(0)->Save(Records);
  Styler.GetStyleByIndex(1)->Save(Records);
  EXPECT_EQ(Block.Bytes(), Records.Bytes());

  TNvStyler Copy;
  // A style already present shows that reading appends: the two from the block land at indexes 1
  // and 2.
  Copy.Add("Existing");
  Block.SetPosition(0);
  Copy.ReadStyles(Block);
  EXPECT_FALSE(Copy.GetModified());
  ASSERT_EQ(Copy.GetStyleCount(), 3);
  EXPECT_EQ(Copy.GetStyleByIndex(1)->GetAlias(), "One");
  EXPECT_EQ(Copy.GetStyleByIndex(1)->GetHorzAlign(), haCenter);
  EXPECT_EQ(Copy.GetStyleByIndex(2)->GetColor(), clYellow);
  EXPECT_TRUE(Copy.GetStyleByIndex(2)->GetFont()->GetStyle().Contains(fsBold));
  // With the extra style gone, Copy holds just what it read, so saving it must give the same bytes
  // as the original block.
  delete Copy.GetStyleByIndex(0);
  TMemoryStream Again;
  Copy.SaveStyles(Again);
  EXPECT_EQ(Again.Bytes(), Block.Bytes());
}

TEST(StylesBlock, ADuplicateAliasOrARecordCutShortFailsAfterTheStylesReadSoFar) {
  // A record with no groups of its own is its Props word and its alias.
  auto Block = [](int32_t Count, std::initializer_list<const char*> Aliases) {
    auto* Stream = new TMemoryStream;
    TNvStream S(*Stream);
    S.SaveInteger(Count);
    for (const char* Alias : Aliases) {
      const uint8_t NoProps[2] = {0, 0};
      Stream->WriteBuffer(NoProps, 2);
      S.SaveString(Alias);
    }
    Stream->SetPosition(0);
    return std::unique_ptr<TMemoryStream>(Stream);
  };
  struct Case { int32_t count; std::initializer_list<const char*> aliases; int kept; };
  // Two records named X: the second collides, 1 style kept. A count of 3 over two records: the
  // third read hits the end, 2 kept. The largest count over one record must fail the same way, at
  // the second read, and not by reserving room for the count.
  const Case cases[] = {{2, {"X", "X"}, 1}, {3, {"X", "Y"}, 2}, {0x7FFFFFFF, {"X"}, 1}};
  for (const Case& c : cases) {
    TNvStyler Styler;
    auto Stream = Block(c.count, c.aliases);
    if (c.count == 2)
      EXPECT_EQ(ErrorOf([&] { Styler.ReadStyles(*Stream); }), "Style named X already exists!");
    else
      EXPECT_THROW(Styler.ReadStyles(*Stream), EReadError) << c.count;
    // Reading is not undone on failure; styles complete before the bad record stay in the styler.
    EXPECT_EQ(Styler.GetStyleCount(), c.kept) << c.count;
    EXPECT_EQ(Styler.GetStyleByIndex(0)->GetAlias(), "X");
  }
  TNvStyler Empty;
  auto Negative = Block(-5, {});
  // A negative count reads as an empty block: no exception and no styles.
  Empty.ReadStyles(*Negative);
  EXPECT_EQ(Empty.GetStyleCount(), 0);
}

TEST_F(StylesBlockTest, TheComponentStreamCarriesTheStylesOnlyWhenThereAreAny) {
  TNvStyler Empty;
  Empty.SetName("Empty1");
  TMemoryStream None;
  WriteComponent(None, Empty);
  std::vector<uint8_t> NoneBytes = None.Bytes();
  // The property name is searched for in the raw bytes. The class name and the component name
  // contain no "Styles", so a hit could come only from the property.
  EXPECT_EQ(std::string(NoneBytes.begin(), NoneBytes.end()).find("Styles"), std::string::npos);

  TMemoryStream Stream;
  WriteComponent(Stream, Styler);
  Stream.SetPosition(0);
  TNvStyler Copy;
  ReadComponent(Stream, Copy);
  EXPECT_EQ(Copy.GetName(), "Styler1");
  ASSERT_EQ(Copy.GetStyleCount(), 2);
  EXPECT_EQ(Copy.GetStyleByIndex(0)->GetAlias(), "One");
  EXPECT_EQ(Copy.GetStyleByIndex(1)->GetColor(), clYellow);
  // Loading from a stream must not leave the copy looking edited, although it added two styles.
  EXPECT_FALSE(Copy.GetModified());
}

}  // namespace
