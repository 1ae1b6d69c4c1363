// The style classes: defaults, change reporting, propagation of named-style and base-style changes to the
// cells, name paths and the style records.
#include <gtest/gtest.h>

#include <vector>

#include "model/ModelTestSupport.h"
#include "model/NvManager.h"
#include "platform/Font.h"
#include "platform/Streams.h"
#include "platform/Strings.h"

using namespace nv;
using namespace nv::test;

namespace {

// Gives the four bytes of a 32-bit value, lowest first, so 664 becomes 98 02 00 00. Going through
// unsigned keeps the shifts well defined for negative input; -1 gives four FF bytes.
std::vector<uint8_t> Int(int32_t V) {
  auto U = static_cast<uint32_t>(V);
  return {static_cast<uint8_t>(U), static_cast<uint8_t>(U >> 8), static_cast<uint8_t>(U >> 16),
          static_cast<uint8_t>(U >> 24)};
}

// Joins the parts in order without separators, so an expected record can be written field by
// field.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> Parts) {
  std::vector<uint8_t> R;
  for (const auto& P : Parts) R.insert(R.end(), P.begin(), P.end());
  return R;
}

// A string is its 32-bit length followed by its bytes with no terminator: "Ab" is 02 00 00 00 41
// 62.
std::vector<uint8_t> Str(const std::string& S) {
  return Cat({Int(static_cast<int32_t>(S.size())), std::vector<uint8_t>(S.begin(), S.end())});
}

TEST(Style, ANewStyleTakesTheFirstRegisteredClassAndItsFirstFormat) {
  TStringList Formats;
  Formats.Add("first");
  Formats.Add("second");
  // The formats go to the shared manager, not to the styler, and so would outlast this test
  // without the shutdown at its end.
  NvManager()->SetFormats(TTestStringCell::ClassType(), Formats);
  {
    // The inner block ends the life of the styler and its style before the manager is shut down.
    TNvStyler Styler;
    TNvStyle* Style = Styler.Add("A");
    EXPECT_EQ(Style->GetCellClass(), TTestStringCell::ClassType());
    EXPECT_EQ(Style->GetFormat(), "first");
    EXPECT_EQ(Style->GetProps(), TNvProps());  // cells based on it show their base style until it is set
    EXPECT_TRUE(Style->GetState().Contains(csNotify));
    for (int S = sLeft; S <= sFrame; ++S) {
      // Starts as false so that the call itself has to report the slot as defined, even though its
      // code is 0.
      bool Defined = false;
      EXPECT_EQ(Style->GetColorCode(static_cast<TNvSideEx>(S), Defined), 0u) << S;
      EXPECT_TRUE(Defined) << S;
    }
  }
  // Drops the registration made above. The record test further down counts on no model cell class
  // being registered.
  NvManagerShutdown();
}

TEST(Style, EveryColorSlotReportsItsGroupEvenForAnEqualValue) {
  // Pairs a color slot with the property group it belongs to. The sides, the bias and the inside
  // lines share prBorder, while the background and the frame have groups of their own.
  struct Case { TNvSideEx side; TNvProp group; };
  const Case cases[] = {{sLeft, prBorder}, {sBottom, prBorder}, {sBias2, prBorder}, {sVInside, prBorder},
                        {sColor, prColor}, {sFrame, prFrame}};
  for (const Case& c : cases) {
    // A new styler for each case starts the style with an empty set, so the comparison below
    // proves that exactly one group was added.
    TNvStyler Styler;
    TNvStyle* Style = Styler.Add("A");
    int Changes = 0;
    Styler.SetOnChange([&](TObject*) { ++Changes; });
    // Setting a style property says that the style defines it, so an equal value still adds the
    // group and is reported.
    Style->SetColorCode(c.side, 0);  // the value it has
    EXPECT_EQ(Style->GetProps(), TNvProps{c.group}) << c.side;
    EXPECT_EQ(Changes, 1) << c.side;
  }
}

TEST(Style, SettingTheCellClassResetsTheEditor) {
  TNvStyler Styler;
  TNvStyle* Style = Styler.Add("A");
  // Done before the handler is installed, so it is not in the count. The class change and the
  // editor reset that comes with it are reported as one change.
  Style->SetFormat("f");
  int Changes = 0;
  Styler.SetOnChange([&](TObject*) { ++Changes; });
  Style->SetCellClass(TTestStringCell::ClassType());
  EXPECT_EQ(Style->GetCellClass(), TTestStringCell::ClassType());
  EXPECT_EQ(Style->GetCellEditor(), 0);
  EXPECT_TRUE(Style->GetProps().Contains(prControl));
  EXPECT_EQ(Changes, 1);
}

// Two sheets share a styler; each has cells based on style A, one on B and one without a style.
class PropagationTest : public ::testing::Test {
 protected:
  // The user and the styler are declared ahead of the sheets, so both are still alive while the
  // sheets are destroyed.
  TRecordingUser User;
  TNvStyler Styler;
  TNvSheet First, Second;
  TNvStyle* A = nullptr;
  TNvStyle* B = nullptr;
  void SetUp() override {
    UseStringCells(First);
    UseStringCells(Second);
    First.SetStyler(&Styler);
    Second.SetStyler(&Styler);
    A = Styler.Add("A");
    B = Styler.Add("B");
  }
  // Fetches the cell, creating it if needed, and bases it on the style. The cell belongs to the
  // sheet; callers just keep the pointer for later checks.
  TNvCell* Based(TNvSheet& Sheet, int Col, int Row, TNvStyle* Style) {
    TNvCell* Cell = Sheet.GetCell(Col, Row);
    Cell->SetBasedOn(Style);
    return Cell;
  }
};

TEST_F(PropagationTest, AStyleChangeReachesEveryCellBasedOnItInEverySheetAndSection) {
  TNvCell* Client = Based(First, 1, 1, A);
  TNvCell* Title = Based(First, -1, -1, A);
  TNvCell* RowTitle = Based(First, -1, 3, A);
  TNvCell* Other = Based(Second, 2, 0, A);
  TNvCell* OnB = Based(First, 2, 2, B);
  TNvCell* Plain = First.GetCell(3, 3);
  TNvCell* Own = Based(First, 4, 4, A);
  // Set after the cell was based on A, so the cell now defines the layout group itself and no
  // longer takes it from the style.
  Own->SetHorzAlign(haRight);

  A->SetHorzAlign(haCenter);
  for (TNvCell* Cell : {Client, Title, RowTitle, Other}) {
    EXPECT_EQ(Cell->GetHorzAlign(), haCenter);
    EXPECT_FALSE(Cell->GetProps().Contains(prLayout));  // still inherited
  }
  EXPECT_EQ(OnB->GetHorzAlign(), haLeft);
  EXPECT_EQ(Plain->GetHorzAlign(), haLeft);
  EXPECT_EQ(Own->GetHorzAlign(), haRight);  // a cell that defines the group keeps it

  // What the style does not define still follows the base style; what it defines does not.
  First.GetBaseClientStyle()->SetProtect(true);
  // A value is looked up in the cell, then in its named style, then in the base style of the
  // section. A defines the alignment, so this reaches Plain but not Client; protection is not
  // defined by A, so the change above reached Client as well.
  First.GetBaseClientStyle()->SetHorzAlign(haRight);
  EXPECT_TRUE(Client->GetProtect());
  EXPECT_EQ(Client->GetHorzAlign(), haCenter);
  EXPECT_EQ(Plain->GetHorzAlign(), haRight);

  // The font is changed through its own object and not through a setter of the style, and the
  // change must still reach the cells in both sheets.
  A->GetFont()->SetName("Style Face");
  EXPECT_EQ(Client->GetFont()->GetName(), "Style Face");
  EXPECT_EQ(Other->GetFont()->GetName(), "Style Face");
  EXPECT_EQ(Plain->GetFont()->GetName(), "Arial");
}

TEST_F(PropagationTest, AStyleChangeMarksTheStylerChangedOncePerProperty) {
  Based(First, 1, 1, A);
  // The flag has to be lowered first, because OnModified runs when the flag changes. The two
  // settings below then give two OnChange calls but one OnModified, as the second finds the flag
  // already raised.
  Styler.SetModified(false);
  int Changes = 0, Modified = 0;
  Styler.SetOnChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, &Styler);
    ++Changes;
  });
  Styler.SetOnModified([&](TObject*) { ++Modified; });
  A->SetProtect(false);  // equal, and still a change for a style
  A->SetHorzAlign(haCenter);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Modified, 1);
  EXPECT_TRUE(Styler.GetModified());
  EXPECT_TRUE(A->GetProps().Contains(prProtect));
}

TEST_F(PropagationTest, StyleChangesRepaintTheCellsThatFollow) {
  TNvCell* Cell = Based(First, 1, 1, A);
  // Added after the cell was set up, so the log holds nothing from that step.
  First.AddUser(&User);
  // A cell with csInvalidate set already has a repaint pending; the state is cleared so that the
  // style change has to ask for a new one.
  Cell->ExcludeState(csInvalidate);  // painted
  A->SetIndent(4);
  // Section 3 is the client, and the rectangle's right and bottom lie one past the cell, so
  // 1,1,2,2 is the single cell (1, 1).
  EXPECT_EQ(User.CountOf("InvalidateArea 3 1,1,2,2"), 1);
}

class BaseStyleTest : public ::testing::Test {
 protected:
  TRecordingUser User;
  TNvSheet Sheet;
  void SetUp() override {
    UseStringCells(Sheet);
    Sheet.AddUser(&User);
  }
};

TEST(BaseStyle, ClientAndTitleDefaults) {
  TNvSheet Sheet;
  struct Case { TNvBaseStyle* style; bool client; TColor color; TColor lines; TNvFrame frame; };
  const Case cases[] = {{Sheet.GetBaseClientStyle(), true, clWindow, clBtnFace, frNone},
                        {Sheet.GetBaseTitleStyle(), false, clBtnFace, clBlack, frFlatUp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client ? "client" : "title");
    EXPECT_EQ(c.style->GetIsClient(), c.client);
    EXPECT_EQ(c.style->GetSheet(), &Sheet);
    EXPECT_EQ(c.style->GetErrorColor(), clRed);
    EXPECT_EQ(c.style->GetColor(), c.color);
    EXPECT_EQ(c.style->GetLinesColor(), c.lines);
    EXPECT_EQ(c.style->GetFrame(), c.frame);
    // A base style defines the groups from prControl to prHint except the frame, which stays out
    // of the set even where the style has a frame value, as the title style does.
    EXPECT_TRUE(c.style->GetProps() == TNvProps::Range(prControl, prHint) - prFrame);
    EXPECT_TRUE(c.style->GetState().Contains(csAssign));
    EXPECT_TRUE(c.style->GetState().Contains(csNotify));
  }
}

TEST_F(BaseStyleTest, ClientColorChangesTheClientDefaultBackgroundAndRepaintsOnlyTheClient) {
  TNvCell* Title = Sheet.GetCell(-1, -1);
  TNvCell* Client = Sheet.GetCell(1, 1);
  // Creating the cells may already have marked the sheet, so the flag is lowered to show that the
  // color change raises it.
  Sheet.SetModified(false);
  User.Log.clear();
  Sheet.GetBaseClientStyle()->SetColor(clYellow);
  EXPECT_EQ(Client->GetColor(), clYellow);
  EXPECT_EQ(Title->GetColor(), clBtnFace);
  // The color message comes before the repaint. It names section 3 and has null where an area
  // would stand, as the change is to the default of the whole section.
  EXPECT_EQ(User.Log, (std::vector<std::string>{"AreaColorChanged 3 null " + std::to_string(clYellow),
                                                 "InvalidateSector 3"}));
  EXPECT_TRUE(Sheet.GetModified());
}

TEST_F(BaseStyleTest, TitleFontReachesTitleCellsWhoseFontComesFromNeitherThemNorTheirStyle) {
  // This styler is destroyed before the fixture's sheet, the reverse of the order in
  // PropagationTest, so it goes while the sheet is still connected to it.
  TNvStyler Styler;
  Sheet.SetStyler(&Styler);
  TNvStyle* Style = Styler.Add("S");
  Style->GetFont()->SetName("Style Face");
  // This cell and the corner cell have neither a font of their own nor a named style, so they must
  // follow the title style. The next two each have a nearer source for the font, and the client
  // cell belongs to the other base style.
  TNvCell* Inherits = Sheet.GetCell(-1, 1);
  TNvCell* Corner = Sheet.GetCell(-1, -1);
  TNvCell* OwnFont = Sheet.GetCell(1, -1);
  OwnFont->GetFont()->SetName("Own Face");
  TNvCell* StyleFont = Sheet.GetCell(2, -1);
  StyleFont->SetBasedOn(Style);
  TNvCell* Client = Sheet.GetCell(1, 1);
  EXPECT_EQ(Client->GetFont()->GetName(), "Arial");

  Sheet.GetBaseTitleStyle()->GetFont()->SetName("Title Face");
  EXPECT_EQ(Inherits->GetFont()->GetName(), "Title Face");
  EXPECT_EQ(Corner->GetFont()->GetName(), "Title Face");
  EXPECT_EQ(OwnFont->GetFont()->GetName(), "Own Face");
  EXPECT_EQ(StyleFont->GetFont()->GetName(), "Style Face");
  EXPECT_EQ(Client->GetFont()->GetName(), "Arial");
  EXPECT_TRUE(Sheet.GetBaseTitleStyle()->GetProps() ==
              TNvProps::Range(prControl, prHint) - prFrame);  // the own set never changes
}

TEST_F(BaseStyleTest, ErrorAndLinesColorsRepaintTheServedSectorsOnlyWhenTheyChange) {
  TNvBaseStyle* Title = Sheet.GetBaseTitleStyle();
  User.Log.clear();
  // An equal color is no change for these two, in contrast to the properties of a named style,
  // which report equal values too.
  Title->SetErrorColor(Title->GetErrorColor());
  Title->SetLinesColor(Title->GetLinesColor());
  EXPECT_TRUE(User.Log.empty());
  Title->SetLinesColor(clGray);
  // The title style serves sections 0, 1 and 2, and each gets its own repaint; the client style
  // below serves just section 3.
  EXPECT_EQ(User.Log, (std::vector<std::string>{"InvalidateSector 0", "InvalidateSector 1", "InvalidateSector 2"}));
  User.Log.clear();
  Sheet.GetBaseClientStyle()->SetErrorColor(clBlue);
  EXPECT_EQ(User.Log, (std::vector<std::string>{"InvalidateSector 3"}));
}

TEST_F(BaseStyleTest, AssigningANamedStyleCopiesItsValuesAndKeepsTheOwnSet) {
  TNvStyler Styler;
  TNvStyle* Style = Styler.Add("S");
  Style->SetHorzAlign(haCenter);
  Style->SetColor(clAqua);
  TNvCell* Cell = Sheet.GetCell(0, 0);
  // The cell already exists here and must show the new alignment without being touched. The style
  // defines only layout and color, but the base style keeps its full set.
  Sheet.SetBaseStyle(0, Style);
  TNvBaseStyle* Base = Sheet.GetBaseClientStyle();
  EXPECT_EQ(Base->GetHorzAlign(), haCenter);
  EXPECT_EQ(Base->GetColor(), clAqua);
  EXPECT_EQ(Cell->GetHorzAlign(), haCenter);
  EXPECT_TRUE(Base->GetProps() == TNvProps::Range(prControl, prHint) - prFrame);
}

TEST(StyleNames, NamePathsFollowTheStylerAndTheSheet) {
  TNvStyler Styler;
  Styler.SetName("Styler1");
  TNvStyle* First = Styler.Add("A");
  TNvStyle* Second = Styler.Add("B");
  EXPECT_EQ(First->GetNamePath(), "Styler1.Styles[0]");
  EXPECT_EQ(Second->GetNamePath(), "Styler1.Styles[1]");
  // Deleting a style takes it out of its styler, so the second one moves from position 1 to 0 and
  // its path changes with it.
  delete First;
  EXPECT_EQ(Second->GetNamePath(), "Styler1.Styles[0]");  // the index is the position now

  TNvSheet Sheet;
  Sheet.SetName("Sheet1");
  EXPECT_EQ(Sheet.GetBaseClientStyle()->GetNamePath(), "Sheet1.BaseClientStyle");
  EXPECT_EQ(Sheet.GetBaseTitleStyle()->GetNamePath(), "Sheet1.BaseTitleStyle");
}

TEST(StyleRecord, NamedStyleRecordIsTheStyleRecordAndTheAlias) {
  TNvStyler Styler;
  TNvStyle* Style = Styler.Add("Ab");
  Style->SetHorzAlign(haCenter);
  Style->SetFormat("x");
  Style->SetColor(clYellow);
  Style->SetBorder(sTop, NvSideBorder(clRed, slSingle));
  TMemoryStream Stream;
  Style->Save(Stream);
  // Props: control, layout, color, border. No model cell class is registered, so the style's class is the
  // base cell class, whose name sums to 664, and its format is no list entry.
  const std::vector<uint8_t> Expected =
      Cat({{0x53, 0x00}, Int(0x00020000), Int(664), Int(0), Int(-1), Str("x"), Int(clYellow),
           Int(0), Int(0x200000FF), Int(0), Int(0), Int(0), Int(0), Int(0), Int(0), Int(clYellow), Int(0),
           Str("Ab")});
  // The first byte, 0x53, has bits 0, 1, 4 and 6 set, one for each of the four groups. Yellow
  // appears twice, once as the style's color and once in the list of slot codes, where the top
  // border is the second entry: the red value 0xFF with the line style in the high bits.
  EXPECT_EQ(Stream.Bytes(), Expected);

  TNvStyler Other;
  // Built directly on the other styler without Add, so the alias can only come from the record.
  TNvStyle* Copy = new TNvStyle(&Other);
  // Saving left the position at the end of the stream, so it has to go back to the start before
  // loading.
  Stream.SetPosition(0);
  Copy->Load(Stream);
  // Load must consume exactly one record; stopping short or reading on would put whatever follows
  // in a stream out of step.
  EXPECT_EQ(Stream.GetPosition(), Stream.GetSize());
  EXPECT_EQ(Copy->GetAlias(), "Ab");
  TMemoryStream Again;
  // Saving the copy again compares the whole record, including the fields that have no check of
  // their own.
  Copy->Save(Again);
  EXPECT_EQ(Again.Bytes(), Expected);
}

TEST(StyleRecord, BaseStyleRecordEndsWithErrorAndLinesColor) {
  TNvSheet Sheet;
  TNvBaseStyle* Title = Sheet.GetBaseTitleStyle();
  // Differs from the default red, so finding it in the other sheet later proves that it was
  // loaded.
  Title->SetErrorColor(clFuchsia);
  TMemoryStream Stream;
  Title->Save(Stream);
  std::vector<uint8_t> Bytes = Stream.Bytes();
  // Has to stop the test on failure, because stepping back 8 bytes from the end of a shorter
  // vector is undefined.
  ASSERT_GE(Bytes.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(Bytes.end() - 8, Bytes.end()), Cat({Int(clFuchsia), Int(clBlack)}));

  TNvSheet Other;
  Stream.SetPosition(0);
  Other.GetBaseTitleStyle()->Load(Stream);
  EXPECT_EQ(Other.GetBaseTitleStyle()->GetErrorColor(), clFuchsia);
  // The frame is outside the style's set, and loading must leave the title style with its flat
  // frame.
  EXPECT_EQ(Other.GetBaseTitleStyle()->GetFrame(), frFlatUp);
  TMemoryStream Again;
  Other.GetBaseTitleStyle()->Save(Again);
  EXPECT_EQ(Again.Bytes(), Bytes);
}

}  // namespace
