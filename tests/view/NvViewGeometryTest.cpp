// Geometry and hit testing of the panes: zoomed size lists, pane layout, conversions between pixels and
// cells, border hits, scrolling areas into view.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "model/NvSection.h"

using namespace nv;
using namespace nv::test;

namespace {

// A shown grid over a sheet of 10 x 20 client cells of 64 x 20 pixels, one title column and one title row
// of the same size, no scroll bars, and a client pane of exactly 300 x 200 pixels.
struct GeometryTest : ::testing::Test {
  TNvSheet Sheet;
  TNvGrid Grid;

  void SetUp() override {
    Sheet.SetColCount(10);
    Sheet.SetRowCount(20);
    Sheet.SetColDefWidth(64);
    Sheet.SetRowDefHeight(20);
    Sheet.SetTitleCols(1);
    Sheet.SetTitleRows(1);
    Grid.SetScrolls({});
    Grid.SetSheet(&Sheet);
    Grid.show();
    SizeClient(Grid, 300, 200);
  }
  TNvView* Pane(TNvSector S) const { return Grid.GetView(S); }
};

TEST(GridScale, ToScaledAndToOriginalTruncateTowardZero) {
  struct Case { TNvScale Scale; int32_t Value, Scaled, Original; };
  const Case Cases[] = {
      {100, 7, 7, 7}, {100, -3, -3, -3}, {150, 7, 10, 4}, {150, 10, 15, 6}, {50, -3, -1, -6}, {25, 3, 0, 12},
      {500, 3, 15, 0},
  };
  TNvGrid Grid;
  for (const Case& C : Cases) {
    Grid.SetScale(C.Scale);
    EXPECT_EQ(Grid.ToScaled(C.Value), C.Scaled) << "scale " << C.Scale << " value " << C.Value;
    EXPECT_EQ(Grid.ToOriginal(C.Value), C.Original) << "scale " << C.Scale << " value " << C.Value;
  }
}

TEST_F(GeometryTest, PanesShareTheGridsListsInPairs) {
  EXPECT_EQ(Grid.GetList(sClient, sCols), Grid.GetList(sCols, sCols));
  EXPECT_EQ(Grid.GetList(sTitle, sCols), Grid.GetList(sRows, sCols));
  EXPECT_EQ(Grid.GetList(sClient, sRows), Grid.GetList(sRows, sRows));
  EXPECT_EQ(Grid.GetList(sTitle, sRows), Grid.GetList(sCols, sRows));
  EXPECT_NE(Grid.GetList(sClient, sCols), Grid.GetList(sTitle, sCols));
  struct Case { TNvAxis Axis; bool Part; TNvSector First, Second; };
  const Case Cases[] = {{sCols, true, sClient, sCols}, {sCols, false, sTitle, sRows},
                        {sRows, true, sClient, sRows}, {sRows, false, sTitle, sCols}};
  for (const Case& C : Cases) {
    TNvSector First, Second;
    Grid.GetPair(C.Axis, C.Part, First, Second);
    EXPECT_EQ(First, C.First) << C.Axis << C.Part;
    EXPECT_EQ(Second, C.Second) << C.Axis << C.Part;
    EXPECT_EQ(Grid.GetList(First, C.Axis), Grid.GetSizeList(C.Axis, C.Part));
    EXPECT_EQ(Grid.GetList(Second, C.Axis), Grid.GetSizeList(C.Axis, C.Part));
  }
}

TEST_F(GeometryTest, ZoomedListsRoundEachEntryOnItsOwn) {
  Sheet.SetCellSize(2, sCols, 33);
  Sheet.SetCellSize(3, sRows, 17);
  Sheet.SetCellSize(-1, sCols, 41);
  Grid.SetScale(150);
  const TNvSizeList* Cols = Grid.GetSizeList(sCols, true);
  EXPECT_EQ(Cols->GetCount(), 10);
  EXPECT_EQ(Cols->GetInt(0), 96);
  EXPECT_EQ(Cols->GetInt(2), 49);  // 33 * 1.5 = 49.5, truncated
  EXPECT_EQ(Grid.GetSizeList(sRows, true)->GetInt(3), 25);
  EXPECT_EQ(Grid.GetSizeList(sCols, false)->GetInt(0), 61);
  // Sizes are sums of the zoomed entries, which differ from the zoomed sums.
  EXPECT_EQ(Pane(sClient)->GetSize().X, 9 * 96 + 49);
  EXPECT_EQ(Pane(sClient)->GetSize().Y, 19 * 30 + 25);
  EXPECT_EQ(Pane(sCols)->GetSize(), (TPoint{9 * 96 + 49, 30}));
  EXPECT_EQ(Pane(sRows)->GetSize(), (TPoint{61, 19 * 30 + 25}));
  EXPECT_EQ(Pane(sTitle)->GetSize(), (TPoint{61, 30}));
  Grid.SetSheet(nullptr);
  for (TNvSector S : {sCols, sRows, sTitle, sClient}) EXPECT_EQ(Pane(S)->GetSize(), (TPoint{0, 0})) << S;
  EXPECT_EQ(Grid.GetSizeList(sRows, true)->GetCount(), 0);
}

TEST_F(GeometryTest, PaneLayoutFollowsTheTitleOptions) {
  QRect A = Grid.contentsRect();
  struct Case { bool TitleCols, TitleRows; };
  for (Case C : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    TNvOptions O = Grid.GetOptions();
    C.TitleCols ? O.Include(oTitleCols) : O.Exclude(oTitleCols);
    C.TitleRows ? O.Include(oTitleRows) : O.Exclude(oTitleRows);
    Grid.SetOptions(O);
    int TX = C.TitleRows ? 64 : 0, TY = C.TitleCols ? 20 : 0;
    QRect Client(A.left() + TX, A.top() + TY, A.width() - TX, A.height() - TY);
    EXPECT_EQ(Pane(sClient)->geometry(), Client) << C.TitleCols << C.TitleRows;
    EXPECT_EQ(Pane(sCols)->geometry(), QRect(Client.left(), A.top(), Client.width(), TY)) << C.TitleCols << C.TitleRows;
    EXPECT_EQ(Pane(sRows)->geometry(), QRect(A.left(), Client.top(), TX, Client.height())) << C.TitleCols << C.TitleRows;
    EXPECT_EQ(Pane(sTitle)->geometry(), QRect(A.left(), A.top(), TX, TY)) << C.TitleCols << C.TitleRows;
  }
}

TEST_F(GeometryTest, ClientToCellCropsBeyondTheContent) {
  TPoint Cell;
  EXPECT_TRUE(Pane(sClient)->ClientToCell({64 + 10, 20 + 5}, false, Cell));
  EXPECT_EQ(Cell, (TPoint{1, 1}));
  // Beyond the last column (content 640 pixels wide).
  EXPECT_FALSE(Pane(sClient)->ClientToCell({700, 5}, false, Cell));
  EXPECT_EQ(Cell, (TPoint{9, 0}));
  EXPECT_TRUE(Pane(sClient)->ClientToCell({700, 5}, true, Cell));
  EXPECT_EQ(Cell, (TPoint{9, 0}));
  EXPECT_FALSE(Pane(sClient)->ClientToCell({-1, 5}, false, Cell));
  // A point inside a merged area yields its top-left cell.
  Sheet.GetSection(sClient)->MergeArea({2, 2, 4, 4});
  EXPECT_TRUE(Pane(sClient)->ClientToCell({3 * 64 + 5, 3 * 20 + 5}, false, Cell));
  EXPECT_EQ(Cell, (TPoint{2, 2}));
  // The offset is added first.
  Pane(sClient)->SetOffset({64, 40});
  EXPECT_TRUE(Pane(sClient)->ClientToCell({0, 0}, false, Cell));
  EXPECT_EQ(Cell, (TPoint{1, 2}));
}

TEST_F(GeometryTest, CalcViewCoversTouchedCells) {
  TRect Area;
  ASSERT_TRUE(Pane(sClient)->CalcView({0, 0, 100, 30}, Area));
  EXPECT_EQ(Area, (TRect{0, 0, 2, 2}));
  ASSERT_TRUE(Pane(sClient)->CalcView({64, 20, 128, 40}, Area));
  EXPECT_EQ(Area, (TRect{1, 1, 2, 2}));  // a right edge on a column start takes no more
  ASSERT_TRUE(Pane(sClient)->CalcView({600, 0, 900, 10}, Area));
  EXPECT_EQ(Area, (TRect{9, 0, 10, 1}));  // cropped to the section
  EXPECT_FALSE(Pane(sClient)->CalcView({640, 0, 700, 10}, Area));
  EXPECT_FALSE(Pane(sClient)->CalcView({0, 400, 10, 410}, Area));
  Pane(sClient)->SetOffset({32, 10});
  ASSERT_TRUE(Pane(sClient)->CalcView({0, 0, 32, 10}, Area));
  EXPECT_EQ(Area, (TRect{0, 0, 1, 1}));
}

TEST_F(GeometryTest, CalcRectModesAndVisibility) {
  struct Case { TRect Area; TNvCalcMode Mode; bool Visible; TRect R; };
  const Case Cases[] = {
      {{0, 0, 1, 1}, cmFull, true, {0, 0, 64, 20}},
      {{0, 0, 1, 1}, cmSkipFrame, true, {1, 1, 62, 18}},
      {{0, 0, 1, 1}, cmInterior, true, {2, 2, 61, 17}},
      {{1, 2, 3, 4}, cmFull, true, {64, 40, 192, 80}},
      {{0, 0, 10, 20}, cmFull, true, {0, 0, 640, 400}},
      {{9, 0, 11, 1}, cmFull, false, {576, 0, 704, 0}},  // ends beyond the last column although it starts inside
      {{0, 19, 1, 21}, cmFull, false, {0, 380, 64, 420}},
      {{3, 3, 3, 5}, cmFull, false, {192, 60, 192, 100}},  // empty
  };
  for (const Case& C : Cases) {
    TRect R;
    EXPECT_EQ(Pane(sClient)->CalcRect(C.Area, C.Mode, R), C.Visible) << C.Area.Left << "," << C.Area.Top;
    EXPECT_EQ(R, C.R) << C.Area.Left << "," << C.Area.Top << " mode " << C.Mode;
  }
  Pane(sClient)->SetOffset({100, 30});
  TRect R;
  EXPECT_TRUE(Pane(sClient)->CalcRect({1, 1, 2, 2}, cmFull, R));
  EXPECT_EQ(R, (TRect{-36, -10, 28, 10}));
}

TEST_F(GeometryTest, MapToClientGivesGridCoordinates) {
  Sheet.SetTitleCols(3);
  Sheet.SetTitleRows(2);
  EXPECT_EQ(Pane(sTitle)->MapToClient({2, 1}), (TPoint{-1, -1}));
  EXPECT_EQ(Pane(sTitle)->MapToClient({0, 0}), (TPoint{-3, -2}));
  EXPECT_EQ(Pane(sCols)->MapToClient({5, 1}), (TPoint{5, -1}));
  EXPECT_EQ(Pane(sRows)->MapToClient({2, 7}), (TPoint{-1, 7}));
  EXPECT_EQ(Pane(sClient)->MapToClient({4, 6}), (TPoint{4, 6}));
}

TEST_F(GeometryTest, CropAndRedirect) {
  TPoint P{-3, 25};
  Pane(sClient)->CropPoint(P);
  EXPECT_EQ(P, (TPoint{0, 19}));
  TRect A{8, -2, 14, 3};
  EXPECT_TRUE(Pane(sClient)->CropArea(A));
  EXPECT_EQ(A, (TRect{8, 0, 10, 3}));
  TRect Outside{10, 0, 12, 3};
  EXPECT_FALSE(Pane(sClient)->CropArea(Outside));
  EXPECT_EQ(Area({4, 1}, {2, 3}), (TRect{2, 1, 5, 4}));
  Sheet.GetSection(sClient)->MergeArea({2, 2, 4, 4});
  EXPECT_EQ(Pane(sClient)->Redirect({3, 3}), (TPoint{2, 2}));
  EXPECT_EQ(Pane(sClient)->Redirect({30, 3}), (TPoint{9, 3}));
  EXPECT_EQ(Pane(sClient)->ExpandArea({3, 1, 4, 3}), (TRect{2, 1, 4, 4}));
  // Without a sheet nothing is expanded and everything crops to nothing.
  Grid.SetSheet(nullptr);
  EXPECT_EQ(Pane(sClient)->ExpandArea({3, 1, 4, 3}), (TRect{3, 1, 4, 3}));
  EXPECT_EQ(Pane(sClient)->Redirect({3, 3}), (TPoint{0, 0}));
}

TEST_F(GeometryTest, BordersHaveAThreePixelBandInTitlePanes) {
  // The column titles show client columns of 64 pixels and one title row of 20; y = 10 is away from rows.
  struct Case { int32_t X; TNvHitResult Result; int32_t Col; };
  const Case Cases[] = {
      {0, hrNowhere, -1}, {1, hrNowhere, -1}, {2, hrCell, 0}, {62, hrCell, 0}, {63, hrColBorder, 0},
      {64, hrColBorder, 0}, {65, hrColBorder, 0}, {66, hrCell, 1}, {127, hrColBorder, 1}, {128, hrColBorder, 1},
      {639, hrColBorder, 9}, {640, hrNowhere, 0},
  };
  for (const Case& C : Cases) {
    TPoint Cell;
    EXPECT_EQ(Pane(sCols)->HitResult({C.X, 10}, Cell), C.Result) << "x " << C.X;
    if (C.Result != hrNowhere) {
      EXPECT_EQ(Cell.X, C.Col) << "x " << C.X;
    }
  }
  // Row borders in the row titles, the band likewise; the offset is added first.
  TPoint Cell;
  EXPECT_EQ(Pane(sRows)->HitResult({30, 19}, Cell), hrRowBorder);
  EXPECT_EQ(Cell.Y, 0);
  EXPECT_EQ(Pane(sRows)->HitResult({30, 22}, Cell), hrCell);
  Pane(sClient)->SetOffset({0, 40});
  EXPECT_EQ(Pane(sRows)->GetOffset().Y, 40);
  EXPECT_EQ(Pane(sRows)->HitResult({30, 0}, Cell), hrRowBorder);
  EXPECT_EQ(Cell.Y, 1);
  // The corner has both kinds.
  EXPECT_EQ(Pane(sTitle)->HitResult({63, 10}, Cell), hrColBorder);
  EXPECT_EQ(Pane(sTitle)->HitResult({30, 19}, Cell), hrRowBorder);
}

TEST_F(GeometryTest, ClientPaneAndMergedTitlesHaveNoBorders) {
  TPoint Cell;
  for (int32_t X : {0, 1, 63, 64, 65, 127})
    for (int32_t Y : {0, 1, 19, 20, 21}) {
      EXPECT_EQ(Pane(sClient)->HitResult({X, Y}, Cell), hrCell) << X << "," << Y;
    }
  // A boundary inside a merged title is a cell hit; the area's own edges stay borders.
  Sheet.GetSection(sCols)->MergeArea({1, 0, 3, 1});
  for (int32_t X : {127, 128, 129}) EXPECT_EQ(Pane(sCols)->HitResult({X, 10}, Cell), hrCell) << X;
  EXPECT_EQ(Pane(sCols)->HitResult({191, 10}, Cell), hrColBorder);
  EXPECT_EQ(Cell.X, 2);
  EXPECT_EQ(Pane(sCols)->HitResult({64, 10}, Cell), hrColBorder);
  EXPECT_EQ(Cell.X, 0);
  // Areas over two title rows hide the row boundary inside them only.
  Sheet.SetTitleRows(2);
  Sheet.GetSection(sTitle)->MergeArea({0, 0, 1, 2});
  EXPECT_EQ(Pane(sTitle)->HitResult({30, 20}, Cell), hrCell);
  EXPECT_EQ(Pane(sTitle)->HitResult({30, 39}, Cell), hrRowBorder);
  EXPECT_EQ(Cell.Y, 1);
  // Beyond the content nothing is hit.
  EXPECT_EQ(Pane(sCols)->HitResult({10, 40}, Cell), hrNowhere);
}

TEST_F(GeometryTest, MakeVisibleScrollsByWholeCells) {
  TNvView* C = Pane(sClient);
  ASSERT_EQ(C->GetClientSize(), (TPoint{300, 200}));
  C->MakeVisible({1, 1, 2, 2});  // fully visible
  EXPECT_EQ(C->GetOffset(), (TPoint{0, 0}));
  // Right of the view: its last pixel would be the pane's last (offset 148), but column 2 would stay partly
  // visible in front of it, so the offset moves on to column 3's start.
  C->MakeVisible({6, 0, 7, 1});
  EXPECT_EQ(C->GetOffset(), (TPoint{192, 0}));
  // Left of the view: the cell starts at pixel 0.
  C->MakeVisible({1, 0, 2, 1});
  EXPECT_EQ(C->GetOffset(), (TPoint{64, 0}));
  // Below: rows snap the same way.
  C->MakeVisible({1, 12, 2, 13});
  EXPECT_EQ(C->GetOffset(), (TPoint{64, 60}));
  // Wider than the pane and starting inside it: its last pixel ends at the pane's far edge.
  C->SetOffset({0, 0});
  C->MakeVisible({2, 0, 10, 1});
  EXPECT_EQ(C->GetOffset(), (TPoint{340, 0}));
  // An area reaching beyond the content does nothing.
  C->MakeVisible({0, 19, 1, 21});
  EXPECT_EQ(C->GetOffset(), (TPoint{340, 0}));
}

TEST_F(GeometryTest, AdjustOffsetKeepsTheOffsetInsideTheContent) {
  TNvView* C = Pane(sClient);
  EXPECT_TRUE(C->AdjustOffset({500, -7}));
  EXPECT_EQ(C->GetOffset(), (TPoint{340, 0}));
  EXPECT_FALSE(C->AdjustOffset({340, 0}));
  EXPECT_TRUE(C->AdjustOffset({10, 300}));
  EXPECT_EQ(C->GetOffset(), (TPoint{10, 200}));
  // Content smaller than the pane: offset 0.
  Sheet.SetColCount(2);
  Sheet.SetRowCount(3);
  C->AdjustOffset({50, 50});
  EXPECT_EQ(C->GetOffset(), (TPoint{0, 0}));
}

TEST_F(GeometryTest, OffsetsReachThePartnerPanes) {
  TNvView* C = Pane(sClient);
  EXPECT_TRUE(C->SetOffset({70, 30}));
  EXPECT_EQ(Pane(sCols)->GetOffset(), (TPoint{70, 0}));
  EXPECT_EQ(Pane(sRows)->GetOffset(), (TPoint{0, 30}));
  EXPECT_EQ(Pane(sTitle)->GetOffset(), (TPoint{0, 0}));
  EXPECT_FALSE(C->SetOffset({70, 30}));
  // And back from a title pane.
  Pane(sCols)->SetOffset({128, 0});
  EXPECT_EQ(C->GetOffset(), (TPoint{128, 30}));
  EXPECT_EQ(Pane(sRows)->GetOffset(), (TPoint{0, 30}));
}

TEST_F(GeometryTest, HitTestChoosesThePaneByTheBands) {
  QRect A = Grid.contentsRect();
  struct Case { QPoint P; TNvSector Sector; bool Inside; TPoint Cell; };
  const Case Cases[] = {
      {{A.left() + 5, A.top() + 5}, sTitle, true, {0, 0}},
      {{A.left() + 64 + 70, A.top() + 5}, sCols, true, {1, 0}},
      {{A.left() + 5, A.top() + 20 + 45}, sRows, true, {0, 2}},
      {{A.left() + 64 + 130, A.top() + 20 + 21}, sClient, true, {2, 1}},
      {{A.left() + 63, A.top() + 19}, sTitle, true, {0, 0}},
      {{A.left() + 64, A.top() + 20}, sClient, true, {0, 0}},
  };
  for (const Case& C : Cases) {
    TNvSector S;
    TPoint Cell;
    EXPECT_EQ(Grid.HitTest({C.P.x(), C.P.y()}, S, Cell), C.Inside) << C.P.x() << "," << C.P.y();
    EXPECT_EQ(S, C.Sector) << C.P.x() << "," << C.P.y();
    EXPECT_EQ(Cell, C.Cell) << C.P.x() << "," << C.P.y();
  }
  // Without the row titles the left band belongs to the client pane.
  Grid.SetOptions(Grid.GetOptions() - oTitleRows);
  TNvSector S;
  TPoint Cell;
  EXPECT_TRUE(Grid.HitTest({A.left() + 5, A.top() + 25}, S, Cell));
  EXPECT_EQ(S, sClient);
  EXPECT_EQ(Cell, (TPoint{0, 0}));
}

}  // namespace
