// Writes the example sheet files of the repository: invoice.nvf (merged titles, borders, background colors,
// numbers, currency amounts, dates, Boolean check boxes, a picture, a pick list, a hint, a hidden and a
// protected cell) and timesheet.nvf (two title lines on each axis, merged column titles, times, totals,
// weekend colors, crossed-out holidays, a background picture, a read-only sheet with a tag).
//
//   nvfexamples [DIR]            writes the files into DIR (default: the current folder)
//   nvfexamples --help | --version
//   nvfexamples --blocks DIR     writes the bare sheet blocks of the examples and of a new sheet instead
//                                (invoice.block, timesheet.block, new.block: seeds for fuzzing the block)
//
// The output depends on nothing but this program, so the files can be rebuilt and compared byte for byte.
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "NvCommandLine.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCStrings.h"
#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "model/NvSheet.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "platform/Strings.h"

using namespace nv;

namespace {

// A 24-bit bottom-up BMP file whose pixel (x, y) is Color(x, y) (0x00RRGGBB).
template <class F>
std::vector<uint8_t> MakeBitmap(int32_t Width, int32_t Height, F&& Color) {
  // Rows of a BMP file are padded to a multiple of four bytes. A width of 5 needs 15 bytes and
  // gets 16; the logo's 48 pixels need 144 and get no padding.
  int32_t RowBytes = (Width * 3 + 3) / 4 * 4;
  int32_t PixelBytes = RowBytes * Height;
  std::vector<uint8_t> B;
  // The header fields are written byte by byte, lowest byte first, as the format demands, so the
  // result does not depend on the byte order of the machine.
  auto U16 = [&](uint32_t V) { B.push_back(static_cast<uint8_t>(V)); B.push_back(static_cast<uint8_t>(V >> 8)); };
  auto U32 = [&](uint32_t V) { U16(V & 0xFFFF); U16(V >> 16); };
  B.push_back('B');
  B.push_back('M');
  // The pixels start after 54 bytes: a file header of 14 and an info header of 40. For the 48 x 32
  // logo there are 144 * 32 = 4608 pixel bytes, which makes a file size of 4662.
  U32(static_cast<uint32_t>(54 + PixelBytes));
  U32(0);
  U32(54);
  U32(40);
  U32(static_cast<uint32_t>(Width));
  // A positive height tells a reader that the bottom row comes first, so it has to agree with the
  // loop below, which runs from the last row up.
  U32(static_cast<uint32_t>(Height));
  U16(1);
  U16(24);
  U32(0);
  U32(static_cast<uint32_t>(PixelBytes));
  U32(3780);
  U32(3780);
  U32(0);
  U32(0);
  for (int32_t y = Height - 1; y >= 0; --y) {
    size_t Start = B.size();
    for (int32_t x = 0; x < Width; ++x) {
      uint32_t C = Color(x, y);
      // The format stores blue, green, red. Taking C from its lowest byte upward gives just that
      // order: 0xF2C200 is written as 00 C2 F2.
      B.push_back(static_cast<uint8_t>(C));
      B.push_back(static_cast<uint8_t>(C >> 8));
      B.push_back(static_cast<uint8_t>(C >> 16));
    }
    while (B.size() - Start < static_cast<size_t>(RowBytes)) B.push_back(0);
  }
  return B;
}

// The invoice's logo: a navy square with a yellow diagonal band on white.
std::vector<uint8_t> Logo() {
  return MakeBitmap(48, 32, [](int32_t x, int32_t y) -> uint32_t {
    // Leaves a white margin of 4 pixels left and right and 2 above and below, so the colored part
    // is 40 x 28 pixels.
    if (x < 4 || x >= 44 || y < 2 || y >= 30) return 0xFFFFFF;
    // d is constant along a diagonal, so the test for 0 to 7 marks a band 8 pixels wide that moves
    // one pixel to the right with each row: in row 10 it covers x 16 to 23.
    int32_t d = x - y - 6;
    return d >= 0 && d < 8 ? 0xF2C200 : 0x1F3A68;
  });
}

// The timesheet's background: a light checker tile.
std::vector<uint8_t> Tile() {
  return MakeBitmap(16, 16, [](int32_t x, int32_t y) -> uint32_t {
    // The squares are 8 pixels wide, so the 16-pixel tile holds one full period in each direction
    // and joins up with its own copies. Pixel (8, 0) is tinted, pixel (8, 8) is white again.
    return ((x / 8) + (y / 8)) % 2 ? 0xF4F6FA : 0xFFFFFF;
  });
}

// Days since 1899-12-30 of a date of the Gregorian calendar.
TDateTime Date(int Year, int Month, int Day) {
  // Days from civil, shifted so that 1899-12-30 is day 0.
  Year -= Month <= 2;
  // The year is counted from March here, which puts the leap day at its end; January and February
  // were moved to the year before. For a negative year the division must round down and not toward
  // zero, hence the 399.
  int Era = (Year >= 0 ? Year : Year - 399) / 400;
  int Yoe = Year - Era * 400;
  // Turns the month, counted from March as 0, and the day into a day of that shifted year. Nothing
  // checks the input, so Month must be 1 to 12 and Day a real day of it.
  int Doy = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  int Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  // 719468 moves the count to 1970-01-01, and 25569 is the distance from 1899-12-30 to that day.
  // For 2027-01-01, Era is 5, Yoe 26, Doy 306 and Doe 9802: 730485 + 9802 - 719468 + 25569 =
  // 46388.
  return static_cast<TDateTime>(Era * 146097 + Doe - 719468 + 25569);
}

// Gets the cell at a sheet position as class T. Col and Row are sheet coordinates, in which title
// lines are negative; MapToSector finds the section and the position P inside it. The cast is
// unchecked and relies on GetClassCell being asked for T's own class. Callers use the pointer to
// set properties and do not delete it.
template <class T>
T* Make(TNvSheet& Sheet, int32_t Col, int32_t Row) {
  TPoint P;
  TNvSector Sector = Sheet.MapToSector(Col, Row, P);
  return static_cast<T*>(Sheet.GetSection(Sector)->GetClassCell(P, T::ClassType()));
}

// Returns the cell so that a caller can go on to align, color or merge it.
TNvCell* Text(TNvSheet& Sheet, int32_t Col, int32_t Row, const std::string& Value) {
  TNvCell* Cell = Make<TNvCString>(Sheet, Col, Row);
  Cell->SetString(Value);
  return Cell;
}

// Area is given in the coordinates of the section, not of the sheet, and its right and bottom
// edges lie outside it: Rect(0, 0, 6, 1) merges columns 0 to 5 of row 0.
void Merge(TNvSheet& Sheet, TNvSector Sector, const TRect& Area) { Sheet.GetSection(Sector)->MergeArea(Area); }

// SetStyle gets a set holding only bold, so other styles such as italic do not remain. Points 0
// leaves the font size alone, but the color is set on each call, to clWindowText unless another is
// passed.
void Bold(TNvCell* Cell, int32_t Points = 0, TColor Color = clWindowText) {
  TFont* Font = Cell->GetFont();
  Font->SetStyle(TFontStyles{fsBold});
  if (Points) Font->SetSize(Points);
  Font->SetColor(Color);
}

// Sets both directions: a call that names only the horizontal one also centers the text
// vertically.
void Align(TNvCell* Cell, THorzAlign Horz, TVertAlign Vert = vaCenter) {
  Cell->SetHorzAlign(Horz);
  Cell->SetVertAlign(Vert);
}

// Letters over the columns (up to 26) and numbers beside the rows, in the first title row and column.
void Labels(TNvSheet& S) {
  // The loops take their bounds from the sheet, so Labels has to run after the column and row
  // counts are set. Column 0 gets "A"; row 0 gets "1", stored as text and not as a number.
  for (int32_t c = 0; c < S.GetColCount(); ++c)
    Align(Text(S, c, -1, std::string(1, static_cast<char>('A' + c))), haCenter);
  for (int32_t r = 0; r < S.GetRowCount(); ++r) Align(Text(S, -1, r, std::to_string(r + 1)), haRight);
}

void BuildInvoice(TNvSheet& S) {
  const TColor Navy = RGB(0x1F, 0x3A, 0x68), Band = RGB(0xD9, 0xE1, 0xF2), Pale = RGB(0xFF, 0xF2, 0xCC);
  const TNvSideBorder Thin = NvSideBorder(clBlack, slSingle), Double = NvSideBorder(clBlack, slDouble);
  const TNvSideBorder Grid = NvSideBorder(RGB(0xA6, 0xA6, 0xA6), slSingle);
  S.SetName("Invoice");
  S.SetTitle("Invoice 2026-0142");
  S.SetPrintLeftMargin(48);
  S.SetPrintTopMargin(48);
  S.SetPrintRightMargin(48);
  S.SetPrintBottomMargin(64);
  S.SetColMaxWidth(300);
  S.SetRowMaxHeight(60);
  // The counts come before the sizes, labels and cells, which address lines by their index.
  S.SetColCount(6);
  S.SetRowCount(18);
  const int32_t Widths[] = {40, 220, 60, 80, 90, 50};
  for (int32_t c = 0; c < 6; ++c) S.SetCellSize(c, sCols, Widths[c]);
  S.SetCellSize(-1, sCols, 28);
  S.SetCellSize(0, sRows, 36);
  // The logo is merged over rows 2 and 3 and columns 4 and 5 further down. Two heights of 18 make
  // 36, which leaves room for its 32 pixel rows.
  S.SetCellSize(2, sRows, 18);
  S.SetCellSize(3, sRows, 18);

  Labels(S);

  TNvCell* Heading = Text(S, 0, 0, "INVOICE");
  Merge(S, sClient, Rect(0, 0, 6, 1));
  Bold(Heading, 16, clWhite);
  Align(Heading, haCenter);
  S.GetSection(sClient)->SetColor(Point(0, 0), Navy);
  // \xC2\xB7 is the UTF-8 form of a middle dot. The space after it is needed: a hex escape takes
  // in all hex digits that follow, so "\xB712" would be read as one oversized character.
  TNvCell* From = Text(S, 0, 1, "Nordwind Trading Ltd. \xC2\xB7 12 Harbour Road \xC2\xB7 Kiel");
  Merge(S, sClient, Rect(0, 1, 6, 2));
  From->GetFont()->SetStyle(TFontStyles{fsItalic});
  Align(From, haCenter);

  Text(S, 0, 2, "No.");
  auto* Number = Make<TNvCInteger>(S, 1, 2);
  Number->SetInteger(20260142);
  Number->SetFormat("0");
  Align(Number, haLeft);
  Align(Text(S, 2, 2, "Date"), haRight);
  auto* Issued = Make<TNvCDateTime>(S, 3, 2);
  // The 18th of December is day 46374 and the due date below day 46388, which makes 14 days
  // between the two.
  Issued->SetDateTime(Date(2026, 12, 18));
  Issued->SetFormat("DD.MM.YY");
  Align(Text(S, 2, 3, "Due"), haRight);
  auto* Due = Make<TNvCDateTime>(S, 3, 3);
  Due->SetDateTime(Date(2027, 1, 1));
  Due->SetFormat("dd mmm yyyy");
  auto* Picture = Make<TNvCPicture>(S, 4, 2);
  TBitmap Bitmap;
  Bitmap.SetData(Logo());
  Picture->SetObject(&Bitmap);
  Picture->SetWrap(wmEllipsis);  // fitted, keeping its proportions
  Align(Picture, haCenter);
  Merge(S, sClient, Rect(4, 2, 6, 4));

  const char* Heads[] = {"Pos", "Description", "Qty", "Unit price", "Amount", "Taxed"};
  for (int32_t c = 0; c < 6; ++c) {
    TNvCell* Head = Text(S, c, 5, Heads[c]);
    Bold(Head);
    // The headings of columns 2 to 4 stand on the right, like the numbers below them, and the
    // heading of column 5 is centered like its check boxes.
    Align(Head, c >= 2 && c <= 4 ? haRight : c == 5 ? haCenter : haLeft);
    Head->SetBorder(sTop, Thin);
    Head->SetBorder(sBottom, Double);
    S.GetSection(sClient)->SetColor(Point(c, 5), Band);
  }
  // Price is in the raw unit of TCurrency, 1/10000, so 125000 is 12.50. Prices and sums stay
  // integers and no binary fraction can creep in.
  struct Item { const char* Text; int32_t Qty; int64_t Price; bool Taxed; };
  const Item Items[] = {{"Ship's chandlery, assorted", 3, 125000, true},
                        {"Rope, 12 mm, per 10 m", 8, 78000, true},
                        {"Harbour fee (exempt)", 1, 450000, false},
                        {"Paint, marine grade, 2.5 l", 4, 359900, true},
                        {"Delivery", 1, 150000, true}};
  // Both sums rely on a new TCurrency being zero. The untaxed line of 45.00 enters only the first,
  // so they end at raw 3038600 (303.86) and 2588600 (258.86).
  TCurrency Subtotal, Taxable;
  for (int32_t i = 0; i < 5; ++i) {
    int32_t Row = 6 + i;
    auto* Pos = Make<TNvCInteger>(S, 0, Row);
    Pos->SetInteger(i + 1);
    Align(Pos, haCenter);
    Text(S, 1, Row, Items[i].Text);
    auto* Qty = Make<TNvCInteger>(S, 2, Row);
    Qty->SetInteger(Items[i].Qty);
    Qty->SetFormat("0");
    Align(Qty, haRight);
    auto* Price = Make<TNvCCurrency>(S, 3, Row);
    Price->SetCurrency(TCurrency::FromRaw(Items[i].Price));
    Price->SetFormat("0.00");
    Align(Price, haRight);
    // A raw price times a plain count is again a raw amount, with no scaling needed: 359900 * 4 =
    // 1439600, that is 143.96.
    TCurrency Line = TCurrency::FromRaw(Items[i].Price * Items[i].Qty);
    auto* Amount = Make<TNvCCurrency>(S, 4, Row);
    Amount->SetCurrency(Line);
    Amount->SetFormat("#,##0.00");
    Align(Amount, haRight);
    auto* Taxed = Make<TNvCBoolean>(S, 5, Row);
    Taxed->SetBoolean(Items[i].Taxed);
    Align(Taxed, haCenter);
    Subtotal = Subtotal + Line;
    if (Items[i].Taxed) Taxable = Taxable + Line;
    // Runs after all six cells of the row have been made with their classes, and only adds the
    // grid line to them.
    for (int32_t c = 0; c < 6; ++c) S.GetCell(c, Row)->SetBorder(sRight, Grid);
  }
  // 19 % rounded to the cent (100 units of the currency's 1/10000).
  TCurrency Tax = TCurrency::FromRaw((Taxable.Raw() * 19 + 5000) / 10000 * 100);
  struct Sum { const char* Label; TCurrency Value; };
  // The tax follows from 2588600 * 19 + 5000 = 49188400; the division by 10000 leaves 4918 cents,
  // and times 100 this is raw 491800, or 49.18. Adding 5000 rounds half up, which holds for
  // amounts that are not negative. The total is then 3038600 + 491800 = 3530400, shown as 353.04.
  const Sum Sums[] = {{"Subtotal", Subtotal}, {"Tax 19 % on taxed items", Tax}, {"Total", Subtotal + Tax}};
  for (int32_t i = 0; i < 3; ++i) {
    // The sums take rows 12 to 14. The items end in row 10, so row 11 stays empty between them.
    int32_t Row = 12 + i;
    TNvCell* Label = Text(S, 0, Row, Sums[i].Label);
    // The label covers columns 0 to 3 and so ends right beside the amount in column 4.
    Merge(S, sClient, Rect(0, Row, 4, Row + 1));
    Align(Label, haRight);
    auto* Value = Make<TNvCCurrency>(S, 4, Row);
    Value->SetCurrency(Sums[i].Value);
    Value->SetFormat("#,##0.00");
    Align(Value, haRight);
    // The taxed column has nothing to say about sums: it is crossed out.
    S.GetCell(5, Row)->SetBorder(sBias1, Grid);
    if (i == 2) {
      Bold(Label);
      Bold(Value);
      Value->SetBorder(sTop, Thin);
      Value->SetBorder(sBottom, Double);
      Value->SetProtect(true);
      // Stops before column 5, which keeps its background. The color is set for each position,
      // also for those under the merged label.
      for (int32_t c = 0; c < 5; ++c) S.GetSection(sClient)->SetColor(Point(c, Row), Pale);
    }
  }

  TNvCell* Terms = Text(S, 0, 16, "Payment terms");
  Merge(S, sClient, Rect(0, 16, 2, 17));
  Bold(Terms);
  auto* Choice = Make<TNvCStrings>(S, 2, 16);
  TStringList Options;
  Options.Add("14 days net");
  Options.Add("7 days, 2 % discount");
  Options.Add("cash on delivery");
  Choice->SetObject(&Options);
  Choice->SetInteger(1);
  Choice->SetHint("Choose the terms agreed with the customer");
  Choice->SetCellEditor(1);  // the pick editor: a drop-down of the terms
  // Begins at column 2, where the merged label ends, so the two areas of row 16 touch but do not
  // overlap.
  Merge(S, sClient, Rect(2, 16, 6, 17));
  TNvCell* Note = Text(S, 0, 17, "internal: customer asked for a paper copy");
  // The note is hidden but remains a cell with its text, so it is written to the file like the
  // others. Row 17 is the last of the 18.
  Note->SetVisible(false);
  Merge(S, sClient, Rect(0, 17, 6, 18));
}

void BuildTimesheet(TNvSheet& S) {
  const TColor Weekend = RGB(0xEE, 0xEE, 0xEE), Header = RGB(0xE6, 0xEC, 0xF5);
  const TNvSideBorder Thin = NvSideBorder(clBlack, slSingle), Medium = NvSideBorder(clBlack, slMedium);
  const TNvSideBorder Cross = NvSideBorder(clRed, slSingle);
  S.SetName("Timesheet");
  S.SetTitle("Timesheet, week 51");
  S.SetTag(51);
  S.SetPrintLeftMargin(32);
  S.SetPrintTopMargin(32);
  S.SetPrintRightMargin(32);
  S.SetPrintBottomMargin(32);
  // Two title lines on each axis: the cells below use sheet rows and columns -2 and -1 to reach
  // them.
  S.SetTitleCols(2);
  S.SetTitleRows(2);
  S.SetColCount(8);
  S.SetRowCount(6);
  // Columns without a size of their own use this width. That is the seven days, since column 7
  // gets 40.
  S.SetColDefWidth(52);
  S.SetRowDefHeight(18);
  S.SetRowMaxHeight(30);
  S.SetCellSize(-1, sCols, 90);  // title column 0: names
  S.SetCellSize(-2, sCols, 70);  // title column 1: roles
  S.SetCellSize(7, sCols, 40);
  S.SetCellSize(-1, sRows, 24);  // title row 0: the week
  // The look that the title cells share is set once in the base style. The cells then change only
  // what differs, such as the left alignment of the names and roles.
  TNvBaseStyle* Titles = S.GetBaseTitleStyle();
  Titles->SetColor(Header);
  Titles->GetFont()->SetStyle(TFontStyles{fsBold});
  Titles->SetHorzAlign(haCenter);
  Titles->SetVertAlign(vaCenter);
  TNvBaseStyle* Client = S.GetBaseClientStyle();
  // Hours are the normal case of the client area, so the base style names the number class, format
  // and alignment. Other cells depart from it on their own: the check boxes by class and
  // alignment, the totals by format and font.
  Client->SetCellClass(TNvCDouble::ClassType());
  Client->SetFormat("0.00");
  Client->SetHorzAlign(haRight);
  Client->SetErrorColor(RGB(0xC0, 0x00, 0x00));
  Client->SetLinesColor(RGB(0xD0, 0xD0, 0xD0));
  TBitmap Background;
  Background.SetData(Tile());
  S.GetBackground()->SetGraphic(&Background);

  TNvCell* Week = Text(S, 0, -2, "Week 51: 14.12.2026 - 20.12.2026");
  // Text reaches this cell by sheet row -2, whereas the merge names the same title row as row 0 of
  // the section sCols.
  Merge(S, sCols, Rect(0, 0, 8, 1));
  Week->GetFont()->SetSize(11);
  // Eight headings for eight columns: the seven days, which match Hours, and "OK" for the approval
  // check boxes in column 7.
  const char* Days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "OK"};
  for (int32_t c = 0; c < 8; ++c) Text(S, c, -1, Days[c]);
  TNvCell* Team = Text(S, -2, -2, "Team");
  Merge(S, sTitle, Rect(0, 0, 2, 1));
  Team->SetHorzAlign(haLeft);
  Text(S, -2, -1, "Name");
  Text(S, -1, -1, "Role");

  struct Person { const char* Name; const char* Role; double Hours[7]; bool Approved; };
  const Person People[] = {{"Ada Brenner", "Skipper", {8, 8, 7.5, 8, 6, 0, 0}, true},
                           {"Jon Ulfsson", "Deckhand", {8, 8, 8, 8, 8, 4, 0}, true},
                           {"Mira Sol", "Cook", {6, 6, 6, 0, 6, 6, 6}, false},
                           {"Tomas Rye", "Engineer", {9, 9, 0, 9, 9, 0, 0}, true},
                           {"Lena Hart", "Apprentice", {4, 4, 4, 4, 4, 0, 0}, false}};
  // The empty braces set all seven sums to zero; without them the additions below would start from
  // undefined values.
  double Totals[7] = {};
  for (int32_t r = 0; r < 5; ++r) {
    Text(S, -2, r, People[r].Name)->SetHorzAlign(haLeft);
    Text(S, -1, r, People[r].Role)->SetHorzAlign(haLeft);
    for (int32_t c = 0; c < 7; ++c) {
      // Each figure goes into the cell and into its day's sum in the same pass, so the totals row
      // holds plain numbers computed here and no formulas. Monday gives 8 + 8 + 6 + 9 + 4 = 35.
      S.SetFloat(c, r, People[r].Hours[c]);
      Totals[c] += People[r].Hours[c];
    }
    auto* Ok = Make<TNvCBoolean>(S, 7, r);
    Ok->SetBoolean(People[r].Approved);
    Ok->SetHorzAlign(haCenter);
  }
  S.GetCell(2, 2)->SetHint("Off sick, certificate received");
  // Thursday is a holiday for the engineer: the cell is crossed out.
  S.GetCell(3, 3)->SetBorder(sBias1, Cross);
  S.GetCell(3, 3)->SetBorder(sBias2, Cross);
  // Row 5 follows the five people in rows 0 to 4. The loop must come after theirs, when Totals is
  // complete, and it stops before the check box column, which has nothing to add up.
  for (int32_t c = 0; c < 7; ++c) {
    S.SetFloat(c, 5, Totals[c]);
    TNvCell* Total = S.GetCell(c, 5);
    Total->SetFormat("#,##0.00");
    Total->GetFont()->SetStyle(TFontStyles{fsBold});
    Total->SetBorder(sTop, Medium);
    Total->SetProtect(true);
  }
  TNvCell* Sum = Text(S, -2, 5, "Total");
  Merge(S, sRows, Rect(0, 5, 2, 6));
  Sum->SetHorzAlign(haLeft);
  // Colors Saturday and Sunday, columns 5 and 6, through all six rows, so the totals row is
  // included.
  for (int32_t r = 0; r < 6; ++r)
    for (int32_t c = 5; c < 7; ++c) S.GetSection(sClient)->SetColor(Point(c, r), Weekend);
  // The right edge of Sunday separates the days from the check boxes. The line covers the rows of
  // the people and leaves out the totals.
  for (int32_t r = 0; r < 5; ++r) S.GetCell(6, r)->SetBorder(sRight, Thin);
  // Comes last, so that the whole sheet is filled in before it becomes read-only.
  S.SetReadOnly(true);
}

// A ship's log whose cells open every kind of in-place editor: the masked, numeric, spin, pick, memo,
// rich-text, list-box, date and time editors (the column "Editor" names the one each row opens).
void BuildLogbook(TNvSheet& S) {
  const TColor Band = RGB(0xD9, 0xE1, 0xF2), Navy = RGB(0x1F, 0x3A, 0x68);
  const TNvSideBorder Thin = NvSideBorder(clBlack, slSingle);
  S.SetName("Logbook");
  S.SetTitle("Log of the Nordwind, 18 December 2026");
  S.SetColCount(3);
  S.SetRowCount(11);
  // The limits leave room for what follows: the widest column is 240 and the tallest row 64.
  S.SetColMaxWidth(400);
  S.SetRowMaxHeight(80);
  const int32_t Widths[] = {110, 240, 110};
  for (int32_t c = 0; c < 3; ++c) S.SetCellSize(c, sCols, Widths[c]);
  S.SetCellSize(-1, sCols, 28);
  S.SetRowDefHeight(20);
  Labels(S);

  TNvCell* Heading = Text(S, 0, 0, "SHIP'S LOG");
  Merge(S, sClient, Rect(0, 0, 3, 1));
  Bold(Heading, 12, clWhite);
  Align(Heading, haCenter);
  S.GetSection(sClient)->SetColor(Point(0, 0), Navy);
  const char* Heads[] = {"Entry", "Value", "Editor"};
  for (int32_t c = 0; c < 3; ++c) {
    TNvCell* Head = Text(S, c, 1, Heads[c]);
    Bold(Head);
    Head->SetBorder(sBottom, Thin);
    S.GetSection(sClient)->SetColor(Point(c, 1), Band);
  }
  // Fills the outer two columns of a row; the caller then makes the cell in column 1 with the
  // class that the row needs. Editor is only a label and opens nothing, so it has to be kept in
  // step by hand with the class and editor number set below.
  auto Row = [&S](int32_t R, const char* Entry, const char* Editor) {
    Text(S, 0, R, Entry);
    Text(S, 2, R, Editor)->GetFont()->SetStyle(TFontStyles{fsItalic});
  };

  Row(2, "Call sign", "masked");
  TNvCell* Call = Text(S, 1, 2, "DK4711");
  // In this mask ">" turns letters to upper case, each L requires a letter and each 0 a digit. The
  // 0 in the second field says that the hyphen is not part of the stored text, which is why the
  // value is "DK4711" without it. The last field is the character for places still blank.
  Call->SetFormat(">LL-0000;0;_");

  Row(3, "Date", "date");
  auto* Day = Make<TNvCDateTime>(S, 1, 3);
  Day->SetDateTime(Date(2026, 12, 18));
  Day->SetFormat("dd mmm yyyy");

  Row(4, "Watch begins", "time");
  auto* Watch = Make<TNvCDateTime>(S, 1, 4);
  // The time of day is the fraction of a TDateTime, so 20 of 24 hours is 20:00. The constant must
  // be 20.0, as 20 / 24 in integers would be 0 and give midnight.
  Watch->SetDateTime(Date(2026, 12, 18) + 20.0 / 24);
  // Minutes are "nn" in this format language, because "mm" means the month.
  Watch->SetFormat("hh:nn");
  // The editor number has a meaning only together with the cell's class: by the labels in column
  // 2, number 1 stands for the time editor here, the spin editor on a double, the pick list on
  // strings and the memo on a text cell.
  Watch->SetCellEditor(1);

  Row(5, "Crew aboard", "numeric");
  auto* Crew = Make<TNvCInteger>(S, 1, 5);
  Crew->SetInteger(7);
  Align(Crew, haRight);

  Row(6, "Speed (knots)", "spin");
  auto* Speed = Make<TNvCDouble>(S, 1, 6);
  Speed->SetDouble(11.5);
  Speed->SetFormat("0.0");
  Speed->SetCellEditor(1);
  Align(Speed, haRight);

  Row(7, "Wind", "pick list");
  auto* Wind = Make<TNvCStrings>(S, 1, 7);
  TStringList Winds;
  for (const char* W : {"calm", "light breeze", "moderate breeze", "fresh breeze", "strong breeze", "gale"})
    Winds.Add(W);
  // The cell gets its list first and then the number that chooses from it; Sea below is filled in
  // the same order.
  Wind->SetObject(&Winds);
  Wind->SetInteger(3);
  Wind->SetCellEditor(1);

  Row(8, "Sea state", "list box");
  auto* Sea = Make<TNvCStrings>(S, 1, 8);
  TStringList States;
  for (const char* W : {"smooth", "slight", "moderate", "rough"}) States.Add(W);
  Sea->SetObject(&States);
  Sea->SetInteger(2);
  Sea->SetCellEditor(3);
  Sea->SetVertAlign(vaTop);
  S.SetCellSize(8, sRows, 64);  // room for the list box to show its items

  Row(9, "Remarks", "memo");
  // The line break inside the string makes two lines, so the cell is set to wrap, starts at the
  // top and gets a row of 40, twice the default height.
  TNvCell* Remarks = Text(S, 1, 9, "Passed Kiel lighthouse 20:40.\r\nLight rain, visibility good.");
  Remarks->SetCellEditor(1);
  Remarks->SetWrap(wmWrapWords);
  Align(Remarks, haLeft, vaTop);
  S.SetCellSize(9, sRows, 40);

  Row(10, "Signed", "rich text");
  TNvCell* Signed = Text(S, 1, 10, "A. Brenner, master");
  Signed->SetCellEditor(3);
}

// A new sheet as it comes: the smallest block.
void BuildNew(TNvSheet&) {}

constexpr const char* Usage =
    "Usage: nvfexamples [--blocks] [DIR]\n"
    "Writes the example sheet files invoice.nvf and timesheet.nvf into DIR (default: the current folder).\n"
    "\n"
    "  --blocks       write the bare sheet blocks instead (invoice.block, timesheet.block, new.block)\n"
    "  -h, --help     this text\n"
    "  --version      the program's version\n"
    "Exit codes: 0 done, 1 a file could not be written, 2 wrong options.\n";

}  // namespace

int main(int argc, char** argv) {
  cli::TCommandLine Line("nvfexamples", Usage, argc, argv);
  bool Blocks = false;
  std::string Dir;
  bool HaveDir = false;
  std::string A;
  // The options may stand before or after the folder. As in nvfdump, a single "-" is too short for
  // an option and is taken as a name.
  while (Line.Next(A)) {
    if (A == "--blocks") {
      Blocks = true;
    } else if (A.size() > 1 && A[0] == '-') {
      Line.UnknownOption(A);
    } else if (HaveDir) {
      Line.UsageError("only one folder can be given; \"" + A + "\" is a second.");
    } else {
      // The separator is added here so that the file name can simply be appended. Without a folder
      // Dir stays empty, and the names are then relative to the current folder.
      Dir = A + "/";
      HaveDir = true;
    }
  }
  NvCellsInitialize();
  try {
    // Pairs the stem of a file name with the function that fills the sheet, so one loop can build
    // and write all of them.
    struct Example { const char* Name; void (*Build)(TNvSheet&); };
    const Example Examples[] = {{"invoice", BuildInvoice}, {"timesheet", BuildTimesheet}, {"logbook", BuildLogbook}, {"new", BuildNew}};
    for (const Example& E : Examples) {
      // The untouched sheet is written only as a bare block and skipped in the normal run.
      if (!Blocks && E.Build == BuildNew) continue;
      // Each example gets a sheet of its own, so no setting of one can turn up in the next file.
      TNvSheet Sheet;
      E.Build(Sheet);
      std::string File = Dir + E.Name + (Blocks ? ".block" : ".nvf");
      // Save writes the bare block, which goes through memory into the file; SaveToFile in the
      // other branch writes the .nvf file.
      if (Blocks) {
        TFileStream Stream(File, fmCreate);
        TMemoryStream Block;
        Sheet.Save(Block);
        Block.SaveToStream(Stream);
      } else {
        Sheet.SaveToFile(File);
      }
      // The name is printed after the write, so the output lists only files for which no error was
      // raised.
      std::cout << File << "\n";
    }
  } catch (const std::exception& E) {
    // An exception ends the loop: files already written stay, and the remaining examples are not
    // tried.
    Line.Failure(E.what());
  }
  return 0;
}
