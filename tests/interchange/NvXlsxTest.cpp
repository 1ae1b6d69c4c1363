// The workbook reader and writer: a sheet with every exported feature through a workbook and back; the
// exported file as openpyxl reads it; workbooks written by openpyxl and xlsxwriter imported feature by
// feature; damaged and hostile workbooks.
#include "interchange/NvXlsx.h"

#include <gtest/gtest.h>

#include <map>

#include "InterchangeTestSupport.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCStrings.h"
#include "cells/NvCells.h"
#include "model/NvSheet.h"
#include "model/NvUnion.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Format.h"

namespace nv::test {
namespace {

// Turns sheet coordinates into a section and a position within it, then gets a cell of class T
// there. Negative coordinates address the title lines. The cast holds because the same T is
// requested from GetClassCell.
template <class T>
T* Make(TNvSheet& Sheet, int32_t Col, int32_t Row) {
  TPoint P;
  TNvSector S = Sheet.MapToSector(Col, Row, P);
  return static_cast<T*>(Sheet.GetSection(S)->GetClassCell(P, T::ClassType()));
}

// Reads one side of a position whether or not a cell exists there, since imported borders may lie
// on empty positions. With a cell the cell answers; without one the value comes from the section's
// lists.
TNvSideBorder Border(TNvSheet& Sheet, int32_t Col, int32_t Row, TNvSide Side) {
  TNvCell* Cell = Sheet.GetPeekCell(Col, Row);
  if (Cell) return Cell->GetBorder(Side);
  // No cell: read the section's line lists the way a cell would.
  TPoint P;
  TNvSection* S = Sheet.GetSection(Sheet.MapToSector(Col, Row, P));
  // GetColorData requires this output, but it is not used: each query covers a single position.
  bool Uniform;
  uint32_t Code = 0;
  switch (Side) {
    case sLeft: Code = S->GetColorData(ciColLines, P.X, P.X, P.Y, P.Y, Uniform); break;
    case sTop: Code = S->GetColorData(ciRowLines, P.Y, P.Y, P.X, P.X, Uniform); break;
    // Neighbours share a line: the right side of column X is the line in front of column X + 1,
    // and the bottom of row Y is the line above row Y + 1. Column lines take the column range
    // first; row lines and diagonals take the row range first.
    case sRight: Code = S->GetColorData(ciColLines, P.X + 1, P.X + 1, P.Y, P.Y, Uniform); break;
    case sBottom: Code = S->GetColorData(ciRowLines, P.Y + 1, P.Y + 1, P.X, P.X, Uniform); break;
    case sBias1: Code = S->GetColorData(ciBias1, P.Y, P.Y, P.X, P.X, Uniform); break;
    case sBias2: Code = S->GetColorData(ciBias2, P.Y, P.Y, P.X, P.X, Uniform); break;
    default: break;
  }
  TNvSideBorder B;
  UnpackColorPointer(Code, B);
  return B;
}

// Keeps the low 24 bits, so that two colours compare by their red, green and blue parts alone.
TColor Rgb(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }

// The marker for a missing cell differs from the empty text that an existing cell may show.
std::string Shown(TNvSheet& Sheet, int32_t Col, int32_t Row) {
  TNvCell* Cell = Sheet.GetPeekCell(Col, Row);
  return Cell ? Cell->FormatValue() : std::string("<no cell>");
}

// A sheet holding one of each feature the writer carries over.
void FillFeatureSheet(TNvSheet& S) {
  S.SetName("Features");
  S.SetTitle("Quarterly report");
  S.SetColCount(6);
  S.SetRowCount(8);
  S.SetColMaxWidth(0);
  S.SetRowMaxHeight(0);
  // Labels the six columns A to F in the title row, which is row -1.
  for (int32_t Col = 0; Col < 6; ++Col) Make<TNvCString>(S, Col, -1)->SetString(std::string(1, static_cast<char>('A' + Col)));
  Make<TNvCString>(S, -1, 0)->SetString("first");
  auto* I = Make<TNvCInteger>(S, 0, 0);
  I->SetFormat("#,##0");
  I->SetInteger(1234567);
  auto* D = Make<TNvCDouble>(S, 1, 0);
  D->SetFormat("#,##0.00");
  D->SetDouble(-1234.5);
  auto* P = Make<TNvCDouble>(S, 2, 0);
  // The sheet treats the percent sign as plain text and shows 0.25 unscaled. A workbook would
  // multiply by 100 for a bare 0%, so the export has to write 0"%", which
  // OpenpyxlReadsTheExportedWorkbook checks.
  P->SetFormat("0%");
  P->SetDouble(0.25);
  auto* C = Make<TNvCCurrency>(S, 3, 0);
  C->SetFormat("0.00");
  // Raw currency counts ten-thousandths, so this is 12.345. It shows two decimals, but the full
  // value must survive the trip.
  C->SetCurrency(TCurrency::FromRaw(123450));
  auto* T = Make<TNvCDateTime>(S, 4, 0);
  T->SetFormat("yyyy-mm-dd hh:nn");
  T->SetDateTime(EncodeDate(2024, 3, 15) + EncodeTime(18, 30, 0, 0));
  auto* Old = Make<TNvCDateTime>(S, 5, 0);
  Old->SetFormat("DD.MM.YY");
  // Workbooks in the 1900 date system count a 29 February 1900 that never existed, so serial
  // numbers before March 1900 are offset by one day against later ones. This date fails if that
  // shift is missed in one direction.
  Old->SetDateTime(EncodeDate(1900, 2, 28));
  Make<TNvCBoolean>(S, 0, 1)->SetBoolean(true);
  auto* Text = Make<TNvCString>(S, 1, 1);
  Text->SetString("styled text");
  TFont F;
  F.SetName("Courier New");
  // A negative height is the character height in pixels: 16 pixels at 96 per inch are 16 * 72 / 96
  // = 12 points, the size openpyxl reports.
  F.SetHeight(-16);
  F.SetStyle(TFontStyles{fsBold, fsItalic, fsUnderline});
  // Red is the low byte, so 0x0000C0 is a dark red that a workbook stores as FFC00000, and
  // 0xFF0000 further down is blue.
  F.SetColor(static_cast<TColor>(0x0000C0));
  Text->SetFont(F);
  Text->SetColor(static_cast<TColor>(0x00FFFF));  // yellow
  TNvLayout L;
  L.HorzAlign = haCenter;
  L.VertAlign = vaCenter;
  L.WrapMode = wmWrapWords;
  Text->SetLayout(L);
  auto* Right = Make<TNvCString>(S, 2, 1);
  Right->SetString("indented");
  L = TNvLayout{};
  L.HorzAlign = haRight;
  L.VertAlign = vaBottom;
  L.Indent = 42;
  Right->SetLayout(L);
  auto* Framed = Make<TNvCString>(S, 3, 2);
  Framed->SetString("framed");
  Framed->SetBorder(sLeft, NvSideBorder(static_cast<TColor>(0xFF0000), slSingle));
  Framed->SetBorder(sTop, NvSideBorder(static_cast<TColor>(0x00FF00), slMedium));
  Framed->SetBorder(sRight, NvSideBorder(0, slDouble));
  Framed->SetBorder(sBottom, NvSideBorder(static_cast<TColor>(0x808080), slSingle));
  // Both diagonals get the same line and colour because a workbook cell stores one diagonal style
  // with separate flags for up and down; two different styles could not survive the round trip.
  Framed->SetBorder(sBias1, NvSideBorder(static_cast<TColor>(0x0000FF), slMedium));
  Framed->SetBorder(sBias2, NvSideBorder(static_cast<TColor>(0x0000FF), slMedium));
  auto* Merged = Make<TNvCString>(S, 1, 3);
  Merged->SetString("merged");
  // Right and bottom are exclusive, so columns 1 to 3 and rows 3 to 4 are merged. With one title
  // row and column in front, that is C5:E6 in the workbook.
  S.GetSection(sClient)->MergeArea(Rect(1, 3, 4, 5));
  auto* Hidden = Make<TNvCInteger>(S, 0, 5);
  Hidden->SetInteger(7);
  Hidden->SetVisible(false);
  auto* Locked = Make<TNvCString>(S, 1, 5);
  Locked->SetString("locked");
  Locked->SetProtect(true);
  auto* Hinted = Make<TNvCString>(S, 2, 5);
  Hinted->SetString("hinted");
  Hinted->SetHint("A hint\nin two lines");
  // Sits in the last column and row of the 6 by 8 sheet.
  Make<TNvCString>(S, 5, 7)->SetString("corner");
  S.GetSection(sClient)->SetColor(Point(4, 6), static_cast<TColor>(0xFFCC99));  // a background without a cell
  // 120 pixels at 7 pixels a digit are 17.1429 characters; cut to steps of 1/256 that is 4388/256
  // = 17.1406, the width openpyxl is expected to report.
  S.SetCellSize(1, sCols, 120);
  S.SetCellSize(-1, sCols, 30);
  S.SetCellSize(2, sRows, 31);
  // Margins are in pixels at 96 per inch: 48, 24, 72 and 96 become 0.5, 0.25, 0.75 and 1 inch.
  S.SetPrintLeftMargin(48);
  S.SetPrintTopMargin(24);
  S.SetPrintRightMargin(72);
  S.SetPrintBottomMargin(96);
}

class Xlsx : public ScratchFixture {};

TEST_F(Xlsx, FeaturesSurviveARoundTrip) {
  TNvSheet S;
  FillFeatureSheet(S);
  std::string File = PathOf("features.xlsx");
  TNvInterchangeReport Out = NvExportXlsx(S, File);
  // GoogleTest evaluates the streamed message only on failure, so front() is called only when the
  // report has entries.
  EXPECT_TRUE(Out.Empty()) << Out.Lines().front();
  TNvSheet B;
  TNvInterchangeReport In = NvImportXlsx(B, ReadFile(File));
  // The columns carry the base styles for their empty cells, which a sheet keeps elsewhere.
  for (const auto& [What, N] : In.Items()) EXPECT_EQ(What, "column formats (of the empty cells)");
  for (int Sec = 0; Sec < 4; ++Sec) B.GetSection(static_cast<TNvSector>(Sec))->CheckConsistency();

  EXPECT_EQ(B.GetTitleCols(), 1);
  EXPECT_EQ(B.GetTitleRows(), 1);
  EXPECT_EQ(B.GetColCount(), 6);
  EXPECT_EQ(B.GetRowCount(), 8);
  EXPECT_EQ(B.GetTitle(), "Quarterly report");
  // Values, types and what they show.
  for (int32_t Row = -1; Row < 8; ++Row)
    for (int32_t Col = -1; Col < 6; ++Col) {
      TNvCell* A = S.GetPeekCell(Col, Row);
      if (!A || (A->GetPosition() != B.GetPeekCell(Col, Row)->GetPosition() && false)) continue;
      SCOPED_TRACE(::testing::Message() << "cell " << Col << "," << Row);
      TNvCell* C = B.GetPeekCell(Col, Row);
      ASSERT_NE(C, nullptr);
      // A workbook has one kind of number and no currency type, so a currency cell is expected
      // back as a double.
      std::string Class = A->ClassName() == std::string("TNvCCurrency") ? "TNvCDouble" : A->ClassName();
      EXPECT_EQ(C->ClassName(), Class);
      // For hidden cells only the class is compared here; the value and the hidden state are
      // checked further down.
      if (A->HasState(csHidden)) continue;
      EXPECT_EQ(C->FormatValue(), A->FormatValue());
      EXPECT_EQ(C->GetHint(), A->GetHint());
    }
  EXPECT_TRUE(B.GetBoolean(0, 1));
  EXPECT_EQ(B.GetDateTime(5, 0), EncodeDate(1900, 2, 28));
  EXPECT_EQ(B.GetFloat(3, 0), 12.345);
  // Fonts, fill, layout.
  TNvCell* Text = B.GetPeekCell(1, 1);
  TFont* F = Text->GetFont();
  EXPECT_EQ(F->GetName(), "Courier New");
  EXPECT_EQ(F->GetHeight(), -16);
  EXPECT_TRUE(F->GetStyle() == (TFontStyles{fsBold, fsItalic, fsUnderline}));
  EXPECT_EQ(Rgb(F->GetColor()), 0x0000C0);
  EXPECT_EQ(Rgb(Text->GetColor()), 0x00FFFF);
  EXPECT_EQ(Text->GetLayout(), S.GetPeekCell(1, 1)->GetLayout());
  EXPECT_EQ(B.GetPeekCell(2, 1)->GetLayout(), S.GetPeekCell(2, 1)->GetLayout());
  EXPECT_EQ(Rgb(B.GetSection(sClient)->GetColor(Point(4, 6))), 0xFFCC99);
  // The position above the coloured one must keep its own background, so the fill may not spread.
  EXPECT_EQ(Rgb(B.GetSection(sClient)->GetColor(Point(4, 5))), Rgb(S.GetSection(sClient)->GetColor(Point(4, 5))));
  // Borders of every kind.
  for (TNvSide Side : {sLeft, sTop, sRight, sBottom, sBias1, sBias2}) {
    // Each side is compared in both sheets through the same helper, so it does not matter whether
    // a cell or only the section's lists hold the border after import.
    TNvSideBorder Want = Border(S, 3, 2, Side), Got = Border(B, 3, 2, Side);
    EXPECT_EQ(Got.Line, Want.Line) << "side " << Side;
    EXPECT_EQ(Rgb(Got.Color), Rgb(Want.Color)) << "side " << Side;
  }
  // Merged area, protection, visibility, sizes, margins.
  ASSERT_EQ(B.GetSection(sClient)->GetUnions().size(), 1u);
  EXPECT_EQ(B.GetSection(sClient)->GetUnions()[0]->GetBounds(), Rect(1, 3, 4, 5));
  // A position inside the merged area, away from its top left corner, answers with the area's
  // text.
  EXPECT_EQ(B.GetString(2, 4), "merged");
  EXPECT_FALSE(B.GetPeekCell(0, 5)->GetVisible());
  EXPECT_EQ(B.GetInteger(0, 5), 7);
  EXPECT_TRUE(B.GetPeekCell(1, 5)->GetProtect());
  // Workbook cells count as locked unless their style says otherwise, so the writer has to unlock
  // ordinary cells explicitly. This neighbour of the protected cell shows that it does.
  EXPECT_FALSE(B.GetPeekCell(2, 5)->GetProtect());
  EXPECT_EQ(B.GetCellSize(1, sCols), 120);
  // Sizes that were never set must come back unchanged too, so both sheets are compared instead of
  // a fixed number.
  EXPECT_EQ(B.GetCellSize(0, sCols), S.GetCellSize(0, sCols));
  EXPECT_EQ(B.GetCellSize(-1, sCols), 30);
  EXPECT_EQ(B.GetCellSize(2, sRows), 31);
  EXPECT_EQ(B.GetCellSize(3, sRows), S.GetCellSize(3, sRows));
  EXPECT_EQ(B.GetPrintLeftMargin(), 48);
  EXPECT_EQ(B.GetPrintTopMargin(), 24);
  EXPECT_EQ(B.GetPrintRightMargin(), 72);
  EXPECT_EQ(B.GetPrintBottomMargin(), 96);
}

TEST_F(Xlsx, AHiddenCellStaysHiddenWithoutProtectedCells) {
  TNvSheet S;
  S.SetInteger(0, 0, 5);
  // Nothing in this sheet is protected, so the hidden state has to be written on account of this
  // cell alone, and the visible neighbour must come back neither hidden nor protected.
  S.GetCell(0, 0)->SetVisible(false);
  S.SetInteger(1, 0, 6);
  std::string File = PathOf("hidden.xlsx");
  NvExportXlsx(S, File);
  TNvSheet B;
  NvImportXlsxFile(B, File);
  EXPECT_FALSE(B.GetPeekCell(0, 0)->GetVisible());
  EXPECT_TRUE(B.GetPeekCell(1, 0)->GetVisible());
  EXPECT_FALSE(B.GetPeekCell(1, 0)->GetProtect());
  EXPECT_EQ(B.GetInteger(0, 0), 5);
}

TEST_F(Xlsx, WhatCannotBeWrittenIsShownTextAndCounted) {
  TNvSheet S;
  auto* Mask = Make<TNvCString>(S, 0, 0);
  // The mask adds brackets and a dash for display only. The export writes the shown text, so
  // (555)123-4567 comes back instead of the bare digits.
  Mask->SetFormat("!(999)000-0000;0;_");
  Mask->SetString("5551234567");
  auto* Odd = Make<TNvCDateTime>(S, 1, 0);
  Odd->SetFormat("mm:ss");  // a month here, minutes in a workbook
  Odd->SetDateTime(EncodeDate(2024, 5, 1) + EncodeTime(0, 0, 42, 0));
  auto* Early = Make<TNvCDateTime>(S, 2, 0);
  // Lies before 1900, where a workbook's date serials begin, so it can only be written as text.
  Early->SetDateTime(EncodeDate(1850, 1, 1));
  auto* List = Make<TNvCStrings>(S, 3, 0);
  List->SetString("one\r\ntwo\r\n");
  // Selects the second of the two lines, counted from zero, which is why "two" is read back.
  List->SetInteger(1);
  Make<TNvCPicture>(S, 4, 0);
  Make<TNvCString>(S, 0, 1)->SetWrap(wmEllipsis);
  std::string File = PathOf("odd.xlsx");
  TNvInterchangeReport Out = NvExportXlsx(S, File);
  // The two are the date with the untranslatable format and the one from 1850.
  EXPECT_EQ(Out.Count("dates written as shown text"), 2);
  EXPECT_EQ(Out.Count("pictures"), 1);
  EXPECT_EQ(Out.Count("ellipsis wrap modes (written as clipped)"), 1);
  TNvSheet B;
  NvImportXlsx(B, ReadFile(File));
  EXPECT_EQ(B.GetString(0, 0), "(555)123-4567");
  // Month 5 and second 42, as the sheet shows them; a workbook applying mm:ss itself would have
  // shown minutes.
  EXPECT_EQ(B.GetString(1, 0), "05:42");
  EXPECT_EQ(B.GetString(2, 0), Early->FormatValue());
  EXPECT_EQ(B.GetString(3, 0), "two");
}

// The exported workbook as another program reads it.
TEST_F(Xlsx, OpenpyxlReadsTheExportedWorkbook) {
  TNvSheet S;
  FillFeatureSheet(S);
  std::string File = PathOf("features.xlsx");
  NvExportXlsx(S, File);
  std::string Facts = RunCommand(Python() + " " + ScriptPath("read_openpyxl.py") + " " + File);
  // Looks for a line that begins with the given text, so an expectation may leave out the end of a
  // line. Facts is captured by reference, so the line break put in front of it below also lets the
  // first line match.
  auto Has = [&](const std::string& Line) {
    EXPECT_NE(Facts.find("\n" + Line), std::string::npos) << "missing: " << Line << "\nin:\n" << Facts;
  };
  Facts = "\n" + Facts;
  Has("title Features");
  Has("freeze B2");
  Has("print_rows $1:$1");
  Has("print_cols $A:$A");
  Has("margins 0.500 0.250 0.750 1.000");
  // Protection is a switch for the whole worksheet; the locked flag of each cell then says which
  // ones it covers.
  Has("protected 1");
  Has("merge C5:E6");
  // The title row and column take row 1 and column A, so the sheet's cell (0, 0) is B2. The font
  // size of 8.25 points equals 11 pixels at 96 per inch.
  Has("cell B2 int 1234567 fmt='#,##0' font=Arial/8.25/0/0 color=None fill=None h=left v=top wrap=0 locked=0 hidden=0");
  Has("cell C2 float -1234.5 fmt='#,##0.00'");
  Has("cell D2 float 0.25 fmt='0\"%\"'");
  Has("cell E2 float 12.345 fmt='0.00'");
  Has("cell F2 datetime datetime.datetime(2024, 3, 15, 18, 30) fmt='yyyy-mm-dd hh:mm'");
  Has("cell G2 datetime datetime.datetime(1900, 2, 28, 0, 0) fmt='dd.mm.yy'");
  Has("cell B3 bool True");
  Has("cell C3 str 'styled text' fmt='General' font=Courier New/12.0/1/1 color=FFC00000 fill=FFFFFF00 h=center v=center wrap=1");
  Has("border E4 left thin FF0000FF");
  Has("border E4 top medium FF00FF00");
  Has("border E4 right double FF000000");
  Has("border E4 diagonal medium FFFF0000");
  Has("diagonal E4 up=1 down=1");
  Has("cell C7 str 'locked' fmt='General' font=Arial/8.25/0/0 color=None fill=None h=left v=top wrap=0 locked=1 hidden=0");
  // The backslash is doubled because the script's output shows the line break in escaped form, as
  // a backslash and an n.
  Has("comment D7 'A hint\\nin two lines'");
  Has("cell B7 int 7");
  EXPECT_NE(Facts.find("hidden=1"), std::string::npos);
  // Widths in characters of the default font's digits (7 pixels), padding included.
  Has("width C 17.1406");
}

TEST_F(Xlsx, ImportsAWorkbookWrittenByOpenpyxl) {
  std::string File = PathOf("openpyxl.xlsx");
  RunCommand(Python() + " " + ScriptPath("make_openpyxl.py") + " " + File);
  TNvSheet B;
  TNvInterchangeReport R = NvImportXlsxFile(B, File);
  // Only one worksheet is imported; others are counted in the report.
  EXPECT_EQ(R.Count("further worksheets"), 1);
  EXPECT_EQ(R.Count("formulas (cached values imported)"), 1);
  EXPECT_EQ(R.Count("number formats not translated"), 1);  // 0% scales in a workbook
  // Frozen at B2: one title row, one title column.
  ASSERT_EQ(B.GetTitleRows(), 1);
  ASSERT_EQ(B.GetTitleCols(), 1);
  // With one title row and column, the workbook's A1 is (-1, -1) and B2 is (0, 0); the coordinates
  // below follow from that.
  EXPECT_EQ(B.GetString(-1, -1), "Name");
  EXPECT_EQ(B.GetString(0, -1), "Amount");
  TFont* F = B.GetPeekCell(-1, -1)->GetFont();
  EXPECT_EQ(F->GetName(), "Arial");
  EXPECT_EQ(F->GetHeight(), -19);
  EXPECT_TRUE(F->GetStyle() == (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(Rgb(F->GetColor()), 0x0000FF);
  TNvCell* Amount = B.GetPeekCell(0, -1);
  EXPECT_EQ(Rgb(Amount->GetColor()), 0x00FFFF);
  EXPECT_EQ(Amount->GetHorzAlign(), haCenter);
  EXPECT_EQ(Amount->GetVertAlign(), vaTop);
  EXPECT_EQ(Amount->GetWrap(), wmWrapWords);
  EXPECT_EQ(Border(B, 1, -1, sLeft).Line, slSingle);
  EXPECT_EQ(Rgb(Border(B, 1, -1, sLeft).Color), 0xFF0000);
  EXPECT_EQ(Border(B, 1, -1, sTop).Line, slMedium);
  EXPECT_EQ(Border(B, 1, -1, sRight).Line, slDouble);
  EXPECT_EQ(Border(B, 1, -1, sBottom).Line, slSingle);
  // Values by type and format.
  EXPECT_EQ(B.GetPeekCell(0, 0)->ClassName(), std::string("TNvCDouble"));
  EXPECT_EQ(Shown(B, 0, 0), "1,234.50");
  EXPECT_EQ(B.GetPeekCell(1, 0)->ClassName(), std::string("TNvCDateTime"));
  // 18:30 is 0.75 of a day plus half an hour, 1/48. The tolerance allows for rounding in the
  // stored serial number.
  EXPECT_NEAR(B.GetDateTime(1, 0), EncodeDate(2024, 3, 15) + 0.75 + 1.0 / 48, 1e-9);
  EXPECT_EQ(Shown(B, 1, 0), "2024-03-15 18:30");
  EXPECT_EQ(Shown(B, 2, 0), "31.01.2023");
  EXPECT_EQ(B.GetPeekCell(0, 1)->ClassName(), std::string("TNvCInteger"));
  EXPECT_EQ(B.GetInteger(0, 1), 42);
  EXPECT_EQ(B.GetPeekCell(0, 1)->GetHorzAlign(), haRight);  // numbers align right by default
  EXPECT_EQ(B.GetPeekCell(3, 1)->ClassName(), std::string("TNvCBoolean"));
  EXPECT_EQ(B.GetPeekCell(4, 1), nullptr);  // a formula without a cached value
  EXPECT_DOUBLE_EQ(B.GetFloat(5, -1), 0.25);
  // Merged cells, comments, sizes, margins.
  ASSERT_EQ(B.GetSection(sClient)->GetUnions().size(), 1u);
  EXPECT_EQ(B.GetSection(sClient)->GetUnions()[0]->GetBounds(), Rect(0, 3, 3, 5));
  EXPECT_EQ(B.GetString(0, 3), "merged");
  EXPECT_EQ(B.GetPeekCell(-1, 0)->GetHint(), "A hint");
  // 20 characters at 7 pixels each are 140 pixels; on the next line, 30 points * 96 / 72 are 40
  // pixels.
  EXPECT_EQ(B.GetCellSize(-1, sCols), 140);  // width 20
  EXPECT_EQ(B.GetCellSize(1, sRows), 40);    // 30 points
  EXPECT_EQ(B.GetPrintLeftMargin(), 48);
  EXPECT_EQ(B.GetPrintTopMargin(), 96);
}

TEST_F(Xlsx, ImportsAWorkbookWrittenByXlsxwriter) {
  std::string File = PathOf("xlsxwriter.xlsx");
  RunCommand(Python() + " " + ScriptPath("make_xlsxwriter.py") + " " + File);
  TNvSheet B;
  TNvInterchangeReport R = NvImportXlsxFile(B, File);
  EXPECT_EQ(R.Count("worksheet elements \"conditionalFormatting\""), 1);
  EXPECT_EQ(R.Count("formulas (cached values imported)"), 1);
  // Frozen at (2, 1): two title rows, one title column.
  ASSERT_EQ(B.GetTitleRows(), 2);
  ASSERT_EQ(B.GetTitleCols(), 1);
  // Two frozen rows make the workbook's first row -2 and its third row 0.
  EXPECT_EQ(B.GetString(-1, -2), "Title");
  EXPECT_EQ(B.GetString(0, -2), "Title");  // the same shared string
  EXPECT_EQ(B.GetPeekCell(-1, -2)->GetFont()->GetName(), "Courier New");
  EXPECT_TRUE(B.GetPeekCell(-1, -2)->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(Shown(B, -1, -1), "3.142");
  // The format rounds only what is shown; the cell keeps all the digits.
  EXPECT_DOUBLE_EQ(B.GetFloat(-1, -1), 3.14159);
  EXPECT_EQ(Shown(B, 0, -1), "31 Dec 1999");
  // A time without a date is a bare fraction of a day: 06:00 is 6/24 = 0.25.
  EXPECT_NEAR(B.GetDateTime(1, -1), 0.25, 1e-9);
  EXPECT_EQ(Shown(B, 1, -1), "06:00:00");
  EXPECT_FALSE(B.GetBoolean(2, -1));
  EXPECT_EQ(B.GetPeekCell(2, -1)->ClassName(), std::string("TNvCBoolean"));
  EXPECT_EQ(B.GetInteger(-1, 0), -7);
  EXPECT_EQ(B.GetPeekCell(-1, 0)->GetHint(), "negative");
  EXPECT_EQ(B.GetInteger(-1, 3), 2);  // the formula's cached value
  // The file has one diagonal style, which must reach both diagonals of the cell.
  for (TNvSide Side : {sBias1, sBias2}) {
    EXPECT_EQ(Border(B, 0, 0, Side).Line, slMedium);
    EXPECT_EQ(Rgb(Border(B, 0, 0, Side).Color), 0x0000FF);
  }
  ASSERT_EQ(B.GetSection(sClient)->GetUnions().size(), 1u);
  EXPECT_EQ(B.GetSection(sClient)->GetUnions()[0]->GetBounds(), Rect(0, 1, 3, 2));
  TNvCell* Across = B.GetPeekCell(0, 1);
  EXPECT_EQ(Across->GetString(), "Across");
  EXPECT_EQ(Across->GetHorzAlign(), haCenter);
  EXPECT_EQ(Across->GetVertAlign(), vaCenter);
  EXPECT_EQ(Rgb(B.GetSection(sClient)->GetColor(Point(2, 1))), 0xC0C0C0);  // the fill spreads over the area
  EXPECT_EQ(B.GetCellSize(0, sCols), 100);
  EXPECT_EQ(B.GetCellSize(-2, sRows), 40);
}

class XlsxHostile : public ScratchFixture {
 protected:
  void SetUp() override {
    // The base SetUp must run first: it chooses and creates Dir, into which the script then writes
    // its files.
    ScratchFixture::SetUp();
    RunCommand(Python() + " " + ScriptPath("make_hostile.py") + " " + Dir.string());
  }
  // Reads a file into a sheet that holds something, and tells what came of it.
  std::string Import(const std::string& Name, TNvSheet& Sheet, TNvInterchangeReport& Report) {
    // Serves as a witness: when the read fails, this text must still be there. Success returns an
    // empty string after checking the sections, failure returns the message, and Report is
    // assigned only on success. Exceptions other than EReadError are not caught and fail the test.
    Sheet.SetString(0, 0, "before");
    try {
      Report = NvImportXlsxFile(Sheet, PathOf(Name));
    } catch (const EReadError& E) {
      EXPECT_EQ(Sheet.GetString(0, 0), "before") << "a failed read changed the sheet";
      return E.what();
    }
    for (int S = 0; S < 4; ++S) Sheet.GetSection(static_cast<TNvSector>(S))->CheckConsistency();
    return "";
  }
};

TEST_F(XlsxHostile, DamagedFilesFailWithAClearMessage) {
  struct Case {
    const char* File;
    const char* Message;
  };
  const Case Cases[] = {
      {"bomb.xlsx", "unpacks to more data than its size allows"},
      {"malformed.xlsx", "\"xl/worksheets/sheet1.xml\" is damaged: Premature end of document"},
      {"entities.xlsx", "document type declaration"},
      {"notazip.xlsx", "no workbook"},
      {"noworkbook.xlsx", "has no part \"xl/workbook.xml\""},
  };
  for (const Case& C : Cases) {
    TNvSheet Sheet;
    TNvInterchangeReport R;
    std::string Error = Import(C.File, Sheet, R);
    // An import that unexpectedly succeeds returns an empty string, which contains none of the
    // messages, so it fails here as well.
    EXPECT_NE(Error.find(C.Message), std::string::npos) << C.File << ": " << Error;
  }
}

TEST_F(XlsxHostile, OversizedContentImportsWhatIsSound) {
  TNvSheet Huge;
  TNvInterchangeReport R;
  // Asserted rather than expected, since the checks that follow mean nothing without an imported
  // sheet.
  ASSERT_EQ(Import("dimension.xlsx", Huge, R), "");
  EXPECT_EQ(Huge.GetRowCount(), NvMaxRows);
  EXPECT_EQ(Huge.GetColCount(), NvMaxCols);
  // The value sits in the very last position of the grid, so the sheet must reach its full limits
  // in both directions to hold it.
  EXPECT_EQ(Huge.GetInteger(NvMaxCols - 1, NvMaxRows - 1), 7);

  TNvSheet Merges;
  ASSERT_EQ(Import("merges.xlsx", Merges, R), "");
  EXPECT_EQ(Merges.GetSection(sClient)->GetUnions().size(), static_cast<size_t>(NvXlsxMaxMerges));
  // The file lists 1,000,000 areas; those beyond the limit are dropped and each one is counted.
  EXPECT_EQ(R.Count("merged areas beyond the 10,000 a sheet takes"), 1000000 - NvXlsxMaxMerges);

  TNvSheet Wide;
  ASSERT_EQ(Import("widemerge.xlsx", Wide, R), "");
  EXPECT_EQ(R.Count("merged areas beyond the 4,194,304 cells they may cover"), 1);
  // The area that is too large is dropped as a whole, while the cell values of the same worksheet
  // are still imported.
  EXPECT_TRUE(Wide.GetSection(sClient)->GetUnions().empty());
  EXPECT_EQ(Wide.GetInteger(0, 0), 1);
  EXPECT_EQ(Wide.GetInteger(17, 0), 2);

  TNvSheet Beyond;
  ASSERT_EQ(Import("beyond.xlsx", Beyond, R), "");
  EXPECT_EQ(R.Count("cells at references beyond the workbook's grid"), 2);
  EXPECT_EQ(R.Count("rows beyond the workbook's grid"), 1);
  EXPECT_EQ(R.Count("merged areas beyond the workbook's grid"), 1);
  EXPECT_EQ(Beyond.GetInteger(1, 0), 2);
  EXPECT_EQ(Beyond.GetInteger(2, 2), 5);
  // Skipped cells and rows must not stretch the sheet: its size follows from the last accepted
  // cell, (2, 2), which gives 3 by 3.
  EXPECT_EQ(Beyond.GetColCount(), 3);
  EXPECT_EQ(Beyond.GetRowCount(), 3);
}

TEST_F(Xlsx, SavingNeverDestroysTheTarget) {
  TNvSheet S;
  S.SetString(0, 0, "new");
  // A folder in the way of the target: the workbook is written, the rename fails, nothing is lost.
  std::string Target = PathOf("keep.xlsx");
  // A folder that is not empty can't be replaced by renaming a file over it, so the save fails in
  // its last step.
  std::filesystem::create_directory(Target);
  WriteFile(Target + "/inside", "x");
  EXPECT_THROW(NvExportXlsx(S, Target), EFCreateError);
  EXPECT_EQ(ReadFile(Target + "/inside"), "x");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "a temporary file is left behind";
  std::string File = PathOf("new.xlsx");
  // Not a valid workbook, which is no obstacle, since saving replaces the old file whatever it
  // holds.
  WriteFile(File, "the previous workbook");
  NvExportXlsx(S, File);
  TNvSheet B;
  NvImportXlsxFile(B, File);
  EXPECT_EQ(B.GetString(0, 0), "new");
}

TEST_F(Xlsx, TextsBeyondTheWorkbookLimitAreCut) {
  TNvSheet S;
  // With the accented letter this makes 40,001 characters in 40,002 bytes, well above the limit of
  // 32,767.
  std::string Long(40000, 'x');
  Long += "\xC3\xA9";
  S.SetString(0, 0, Long);
  S.GetCell(0, 0)->SetHint(Long);
  std::string File = PathOf("long.xlsx");
  TNvInterchangeReport R = NvExportXlsx(S, File);
  // Two cuts, because the cell's text and its hint are limited separately.
  EXPECT_EQ(R.Count("texts cut to 32,767 characters"), 2);
  TNvSheet B;
  NvImportXlsxFile(B, File);
  EXPECT_EQ(B.GetString(0, 0), std::string(32767, 'x'));
  EXPECT_EQ(B.GetPeekCell(0, 0)->GetHint(), std::string(32767, 'x'));
}

}  // namespace
}  // namespace nv::test
