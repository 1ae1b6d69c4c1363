// Writing a sheet as a workbook through libxlsxwriter.
//
// Sections: colors and sizes | cell formats | positions | values | the worksheet
// An export: NvExportXlsx -> NvWriteFileSafely -> TXlsxWriter::Run -> columns and rows (base styles) ->
// merged areas -> Positions (every place holding a cell, a color or a border) -> WritePosition (format and
// value) -> panes, print titles, margins -> workbook_close.
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCStrings.h"
#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "interchange/NvSafeFile.h"
#include "interchange/NvXlsx.h"
#include "interchange/NvXlsxFormat.h"
#include "model/NvSheet.h"
#include "model/NvUnion.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"

namespace nv {

namespace {

// A TColor as libxlsxwriter's RGB; black has its own code there (0 means no color).
lxw_color_t XlsxColor(TColor Color) {
  // Red sits in the low byte of a TColor and in the high byte of the library's RGB, so the outer
  // bytes trade places and green stays: 0x112233 becomes 0x332211.
  auto C = static_cast<uint32_t>(ColorToRGB(Color));
  lxw_color_t Rgb = ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
  return Rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : Rgb;
}

// Callers leave a white background out of the format key. The workbook cell then has no fill and
// its gridlines stay visible, which a solid white fill would cover.
bool IsWhite(TColor Color) { return (static_cast<uint32_t>(ColorToRGB(Color)) & 0xFFFFFFu) == 0xFFFFFFu; }

uint8_t XlsxLine(TNvSideLine Line) {
  switch (Line) {
    case slSingle: return LXW_BORDER_THIN;
    case slMedium: return LXW_BORDER_MEDIUM;
    case slDouble: return LXW_BORDER_DOUBLE;
    default: return LXW_BORDER_NONE;
  }
}

// Everything a cell format carries, as a value to look formats up by.
struct TFormatKey {
  // Left empty, the name makes Format skip the font settings altogether, size, style and color
  // included.
  std::string FontName;
  int32_t FontHeight = 0;
  uint32_t FontStyle = 0;
  TColor FontColor = clWindowText;
  TColor Fill = clNone;
  uint32_t Layout = 0;
  bool Locked = true, Hidden = false;
  uint32_t Borders[6] = {};  // left, top, right, bottom, bias 1, bias 2 as packed codes
  std::string NumFormat;
  // A field added to the key has to be added here too. Left out, two formats that differ in it
  // would compare equal, and the second cell would silently get the first one's format.
  auto Tie() const {
    return std::tie(FontName, FontHeight, FontStyle, FontColor, Fill, Layout, Locked, Hidden, Borders[0], Borders[1],
                    Borders[2], Borders[3], Borders[4], Borders[5], NumFormat);
  }
  bool operator<(const TFormatKey& O) const { return Tie() < O.Tie(); }
};

// Forbidden characters go first, because taking them out can bring an apostrophe to an end of the
// name: ['Plan'] becomes 'Plan' and then Plan. A zero byte is dropped as well, since strchr also
// matches the terminator of its list.
std::string SheetName(const std::string& Wanted) {
  std::string R;
  for (char C : Wanted)
    if (!std::strchr("[]:*?/\\", C)) R += C;
  while (!R.empty() && R.front() == '\'') R.erase(R.begin());
  while (!R.empty() && R.back() == '\'') R.pop_back();
  // 31 characters, cut at a character boundary of the UTF-8 text.
  size_t Bytes = 0, Chars = 0;
  // One round takes a lead byte and the continuation bytes behind it, so Bytes stops between
  // characters and may be well above 31 for non-Latin names.
  while (Bytes < R.size() && Chars < 31) {
    ++Bytes;
    while (Bytes < R.size() && (static_cast<unsigned char>(R[Bytes]) & 0xC0) == 0x80) ++Bytes;
    ++Chars;
  }
  R.resize(Bytes);
  // A name made up of forbidden characters ends empty here, and a worksheet needs a name.
  return R.empty() ? "Sheet1" : R;
}

// A workbook's date serial of a date-time, or false when the workbook's 1900 system has none (before
// 1900-01-01 but for pure times, after 9999-12-31). The system counts a 29 February 1900 that never was.
bool DateSerial(TDateTime V, double& Serial) {
  // Written as a negated comparison so that NaN is refused too. 2958465 is the serial of
  // 9999-12-31, and times within that day still pass.
  if (!(V >= 0) || V >= 2958466) return false;
  // Day 0 of a TDateTime is 1899-12-30. A value below 1 is a pure time and stays as it is, and day
  // 1 has no serial. 1900-01-01 is day 2 and becomes 1, 1900-02-28 is day 60 and becomes 59, and
  // 1900-03-01 is day 61 and stays 61, as the extra leap day has closed the gap.
  if (V < 1) Serial = V;
  else if (V < 2) return false;
  else Serial = V < 61 ? V - 1 : V;
  return true;
}

// A workbook cell or comment holds at most 32,767 characters: longer texts are cut at a character boundary.
bool CutText(std::string& Text) {
  constexpr size_t Max = 32767;
  size_t Chars = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    // Continuation bytes belong to the character already counted.
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80) continue;
    // True at the lead byte of character 32,768, so the cut at i keeps exactly 32,767 whole
    // characters. A text of just that length runs through the loop and stays untouched.
    if (Chars++ == Max) {
      Text.resize(i);
      return true;
    }
  }
  return false;
}

// One object writes one workbook: the constructor fixes the line counts, Run does the rest once.
// The worksheet and the formats belong to the workbook and are freed with it, so no pointer to
// them may be used after workbook_close.
class TXlsxWriter {
  TNvSheet& FSheet;
  const TNvXlsxWriteOptions& FOptions;
  TNvInterchangeReport& FReport;
  // Non-null from workbook_new until Run hands the workbook to its closing call; the destructor
  // takes a non-null value as a sign of failure.
  lxw_workbook* FBook = nullptr;
  lxw_worksheet* FWs = nullptr;
  // One library format per distinct key. workbook_add_format makes a new format at each call, so
  // without this map every written cell would add its own.
  std::map<TFormatKey, lxw_format*> FFormats;
  // Has to be settled before the first HolderKey call, because the Locked part of the keys depends
  // on it.
  bool FProtected = false;
  int32_t FTC, FTR, FCC, FRC;      // title and sheet line counts
  int32_t FCols, FRows;            // worksheet lines written (clipped to the workbook's limits)

  // Turns the library's error codes into exceptions. They leave through Run, and the destructor
  // then closes the half-written workbook.
  void Check(lxw_error Error, const char* What) {
    if (Error != LXW_NO_ERROR)
      throw EWriteError(std::string("Cannot write the workbook (") + What + "): " + lxw_strerror(Error) + ".");
  }

  // Finds the format of a key or builds it from the library's defaults, setting just what differs
  // from them or is chosen by the key. The returned format is shared, so callers must not change
  // it; a variation needs a key of its own.
  lxw_format* Format(const TFormatKey& K) {
    auto It = FFormats.find(K);
    if (It != FFormats.end()) return It->second;
    lxw_format* F = workbook_add_format(FBook);
    if (!F) throw EWriteError("Cannot write the workbook: out of memory for cell formats.");
    if (!K.FontName.empty()) {
      format_set_font_name(F, K.FontName.c_str());
      // Heights are pixels at 96 to the inch, points are 72 to the inch, hence 0.75. The sign is
      // dropped: -16 and 16 both give 12 points.
      format_set_font_size(F, K.FontHeight < 0 ? -K.FontHeight * 0.75 : K.FontHeight * 0.75);
      if (K.FontStyle & (1u << fsBold)) format_set_bold(F);
      if (K.FontStyle & (1u << fsItalic)) format_set_italic(F);
      if (K.FontStyle & (1u << fsUnderline)) format_set_underline(F, LXW_UNDERLINE_SINGLE);
      if (K.FontStyle & (1u << fsStrikeOut)) format_set_font_strikeout(F);
      // The standard window text color is left unset, so that such text keeps the workbook's
      // default color.
      if (K.FontColor != clWindowText) format_set_font_color(F, XlsxColor(K.FontColor));
    }
    if (K.Fill != clNone) {
      format_set_pattern(F, LXW_PATTERN_SOLID);
      format_set_bg_color(F, XlsxColor(K.Fill));
    }
    // Alignment, wrapping and indent below all come from this unpacked word. For the indent, 32
    // gives (32 + 10) / 21 = 2 steps, while a small one such as 5 gives 0 and is raised to 1 by
    // the clamp, so that it does not vanish.
    TNvLayout L = UnpackLayout(K.Layout);
    format_set_align(F, L.HorzAlign == haRight ? LXW_ALIGN_RIGHT : L.HorzAlign == haCenter ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT);
    format_set_align(F, L.VertAlign == vaBottom   ? LXW_ALIGN_VERTICAL_BOTTOM
                        : L.VertAlign == vaCenter ? LXW_ALIGN_VERTICAL_CENTER
                                                  : LXW_ALIGN_VERTICAL_TOP);
    // Other wrap modes set nothing and so come out as clipped text; WritePosition reports the
    // ellipsis mode among them.
    if (L.WrapMode == wmWrapWords) format_set_text_wrap(F);
    // Workbook indents count steps of about three characters, at most 250 of them.
    if (L.Indent > 0) format_set_indent(F, static_cast<uint8_t>(std::clamp((L.Indent + 10) / 21, 1, 250)));
    // Cells are locked by default in a workbook, so the unlocked state is the one that needs a
    // call.
    if (!K.Locked) format_set_unlocked(F);
    if (K.Hidden) format_set_hidden(F);
    TNvSideBorder B;
    // Both tables follow the order of Borders[0] to Borders[3]: left, top, right, bottom. The loop
    // uses one index for all three, so they can only be reordered together.
    void (*const Style[4])(lxw_format*, uint8_t) = {format_set_left, format_set_top, format_set_right, format_set_bottom};
    void (*const Color[4])(lxw_format*, lxw_color_t) = {format_set_left_color, format_set_top_color,
                                                         format_set_right_color, format_set_bottom_color};
    for (int S = 0; S < 4; ++S) {
      // A packed code of 0 stands for no line on that side.
      if (!K.Borders[S]) continue;
      UnpackColorPointer(K.Borders[S], B);
      Style[S](F, XlsxLine(B.Line));
      Color[S](F, XlsxColor(B.Color));
    }
    // A workbook cell has one diagonal line style for both directions; the first diagonal's wins.
    uint32_t Diag = K.Borders[4] ? K.Borders[4] : K.Borders[5];
    if (Diag) {
      UnpackColorPointer(Diag, B);
      // The type tells which directions are drawn: bias 1 alone gives DOWN, bias 2 alone gives UP,
      // both give UP_DOWN.
      format_set_diag_type(F, K.Borders[4] && K.Borders[5] ? LXW_DIAGONAL_BORDER_UP_DOWN
                              : K.Borders[4]               ? LXW_DIAGONAL_BORDER_DOWN
                                                           : LXW_DIAGONAL_BORDER_UP);
      format_set_diag_border(F, XlsxLine(B.Line));
      format_set_diag_color(F, XlsxColor(B.Color));
    }
    if (!K.NumFormat.empty()) format_set_num_format(F, K.NumFormat.c_str());
    FFormats.emplace(K, F);
    return F;
  }

  // The formatting of a holder (a cell or a base style) into a key.
  void HolderKey(TNvPersistent& H, TFormatKey& K) {
    TFont* Font = H.GetFont();
    K.FontName = Font->GetName();
    K.FontHeight = Font->GetHeight();
    K.FontStyle = static_cast<uint32_t>(Font->GetStyle().Bits());
    K.FontColor = Font->GetColor();
    // Bits outside the mask are dropped, so that holders differing only there still share a
    // format.
    K.Layout = H.GetLayoutWord() & PackedLayoutMask;
    // On an unprotected sheet the locked flag has no effect, so it is held at true there and does
    // not split otherwise equal formats in two.
    K.Locked = !FProtected || H.GetProtect();
    K.Hidden = !H.GetVisible();
  }

  // The format of a style without borders or number format, which Columns gives to whole columns
  // and to the title rows.
  lxw_format* BaseFormat(TNvBaseStyle* Style) {
    TFormatKey K;
    HolderKey(*Style, K);
    TColor C = Style->GetColor();
    if (!IsWhite(C)) K.Fill = C;
    return Format(K);
  }

  // Worksheet row and column of a section position.
  int64_t SheetRow(TNvSector S, int32_t Y) const { return (S == sCols || S == sTitle) ? Y : int64_t{FTR} + Y; }
  // The title lines come first on the worksheet: with 2 title columns, client column 0 lands in
  // worksheet column 2, while title and row sections start at 0. The sum is 64-bit because it is
  // compared with the workbook's limits only afterwards.
  int64_t SheetCol(TNvSector S, int32_t X) const { return (S == sRows || S == sTitle) ? X : int64_t{FTC} + X; }
  int32_t SectionCols(TNvSector S) const { return (S == sRows || S == sTitle) ? FTC : FCC; }
  int32_t SectionRows(TNvSector S) const { return (S == sCols || S == sTitle) ? FTR : FRC; }

  // Every position of the section (within its line counts) holding a cell, a background of its own or a
  // border, as (row << 32 | column), sorted.
  std::vector<uint64_t> Positions(TNvSection* Section, int32_t Cols, int32_t Rows) {
    std::vector<uint64_t> P;
    auto Add = [&](int64_t X, int64_t Y) {
      // The bounds check here lets the walks below pass neighbours outside the section, such as
      // column -1. With the row in the upper half, sorting the numbers orders the positions row by
      // row: row 2, column 5 is 0x200000005.
      if (X >= 0 && Y >= 0 && X < Cols && Y < Rows) P.push_back((static_cast<uint64_t>(Y) << 32) | static_cast<uint64_t>(X));
    };
    Section->ForAll([&](int32_t Y, void* Item) -> int32_t {
      static_cast<TNvRow*>(Item)->ForAll([&](int32_t X, void*) -> int32_t {
        Add(X, Y);
        return 0;
      });
      return 0;
    });
    // Visits the stored entries of one kind of line. What the two indexes mean depends on the
    // kind: for column lines the outer one is a column line and the inner one a row, for the other
    // three the outer one is a row or row line and the inner one a column.
    auto Walk = [&](TNvColorInfo Info, auto&& Each) {
      Section->GetAreaList(Info)->ForAll([&](int32_t Line, void* Item) -> int32_t {
        static_cast<TSList*>(Item)->ForAll([&](int32_t Pos, void*) -> int32_t {
          Each(Line, Pos);
          return 0;
        });
        return 0;
      });
    };
    Walk(ciColLines, [&](int64_t Line, int64_t Row) { Add(Line, Row), Add(Line - 1, Row); });
    Walk(ciRowLines, [&](int64_t Line, int64_t Col) { Add(Col, Line), Add(Col, Line - 1); });
    // A diagonal lies within a single cell, so it adds one position.
    Walk(ciBias1, [&](int64_t Row, int64_t Col) { Add(Col, Row); });
    Walk(ciBias2, [&](int64_t Row, int64_t Col) { Add(Col, Row); });
    TColor Default = Section->GetDefaultColor();
    Section->GetAreaList(ciColor)->ForAll([&](int32_t Row, void* Item) -> int32_t {
      auto* L = static_cast<TDefSList*>(Item);
      if (L->GetZero() != Default) {
        // A row whose default differs from the section's: every position of it has that background.
        for (int32_t X = 0; X < Cols; ++X) Add(X, Row);
      } else {
        L->ForAll([&](int32_t Col, void*) -> int32_t {
          Add(Col, Row);
          return 0;
        });
      }
      return 0;
    });
    // A cell with a color and borders has been added several times. Without removing the repeats
    // it would be written, and its losses reported, more than once.
    std::sort(P.begin(), P.end());
    P.erase(std::unique(P.begin(), P.end()), P.end());
    return P;
  }

  // Asks for a range of one line and one position, where Uniform has nothing to tell and is
  // ignored.
  uint32_t Code(TNvSection* S, TNvColorInfo Info, int32_t Line, int32_t Pos) {
    bool Uniform;
    return S->GetColorData(Info, Line, Line, Pos, Pos, Uniform);
  }

  // The number format a value cell's display format becomes, or false for the shown text.
  bool NumberFormat(TNvCell* Cell, std::string& Num) {
    if (auto* D = dynamic_cast<TNvCDateTime*>(Cell)) {
      // A fractional part means the value has a time of day, which the converter is told along
      // with the cell's format.
      double V = D->GetDateTime();
      return NvDateFormatToXlsx(Cell->GetFormat(), V != std::floor(V), Num);
    }
    if (!NvNumberFormatToXlsx(Cell->GetFormat(), Num)) return false;
    // General is what a cell without a number format has anyway. Cleared, it shares the format of
    // such cells.
    if (Num == "General") Num.clear();
    return true;
  }

  // Writes one position in full: the key is put together from the holder, the section's color and
  // the surrounding lines, and the cell's class then decides how the value is written. Merges must
  // have run before, because it fills its areas with blanks that would replace what is written
  // here.
  void WritePosition(TNvSection* Section, TNvSector Sector, int32_t X, int32_t Y) {
    int64_t Row = SheetRow(Sector, Y), Col = SheetCol(Sector, X);
    // Positions keeps to the section's own counts, which may exceed the workbook's limits. This
    // check also makes the narrowing casts below fit.
    if (Row >= FRows || Col >= FCols) return;
    TNvRow* RowObject = Section->GetRowObject(Y);
    TNvCell* Cell = RowObject ? RowObject->GetCell(X) : nullptr;
    TFormatKey K;
    // A position without a cell, there for its color or borders, takes its font and layout from
    // the section's base style.
    HolderKey(Cell ? static_cast<TNvPersistent&>(*Cell) : *Section->GetBaseStyle(), K);
    TColor Fill = Section->GetColor(Point(X, Y));
    if (!IsWhite(Fill)) K.Fill = Fill;
    K.Borders[0] = Code(Section, ciColLines, X, Y);
    K.Borders[1] = Code(Section, ciRowLines, Y, X);
    K.Borders[2] = Code(Section, ciColLines, X + 1, Y);
    K.Borders[3] = Code(Section, ciRowLines, Y + 1, X);
    K.Borders[4] = Code(Section, ciBias1, Y, X);
    K.Borders[5] = Code(Section, ciBias2, Y, X);
    // Format draws both diagonals with the line and color of the first, so a second one that
    // differs is lost and has to be reported.
    if (K.Borders[4] && K.Borders[5] && K.Borders[4] != K.Borders[5]) FReport.Skip("second diagonals of another line style");
    auto R = static_cast<lxw_row_t>(Row);
    auto C = static_cast<lxw_col_t>(Col);
    if (!Cell) {
      Check(worksheet_write_blank(FWs, R, C, Format(K)), "a blank cell");
      return;
    }
    if (Cell->GetWrap() == wmEllipsis) FReport.Skip("ellipsis wrap modes (written as clipped)");
    std::string Num;
    lxw_error E = LXW_NO_ERROR;
    // The text as the sheet displays it, for values the workbook cannot hold as such. Reformat
    // runs first so that the display text is built from the current value and format.
    auto Shown = [&] {
      Cell->Reformat();
      std::string Text = Cell->GetDisplayText();
      if (CutText(Text)) FReport.Skip("texts cut to 32,767 characters");
      return Text;
    };
    if (auto* B = dynamic_cast<TNvCBoolean*>(Cell)) {
      E = worksheet_write_boolean(FWs, R, C, B->GetBoolean(), Format(K));
    } else if (dynamic_cast<TNvCNumber*>(Cell)) {
      if (NumberFormat(Cell, Num)) {
        // The number format has to be in the key before Format is called with it.
        K.NumFormat = Num;
        double V = Cell->GetDouble();
        // A currency cell's value is taken from its currency, replacing what GetDouble gave.
        if (auto* Cur = dynamic_cast<TNvCCurrency*>(Cell)) V = Cur->GetCurrency().ToDouble();
        // A workbook number cannot be infinite or NaN; such values are written as their shown
        // text.
        E = std::isfinite(V) ? worksheet_write_number(FWs, R, C, V, Format(K))
                             : worksheet_write_string(FWs, R, C, Shown().c_str(), Format(K));
      } else {
        FReport.Skip("number formats written as shown text");
        E = worksheet_write_string(FWs, R, C, Shown().c_str(), Format(K));
      }
    } else if (auto* D = dynamic_cast<TNvCDateTime*>(Cell)) {
      double Serial;
      // Either failure, a date without a serial or a format without a workbook counterpart, leads
      // to the shown text.
      if (DateSerial(D->GetDateTime(), Serial) && NumberFormat(Cell, Num)) {
        K.NumFormat = Num;
        E = worksheet_write_number(FWs, R, C, Serial, Format(K));
      } else {
        FReport.Skip("dates written as shown text");
        E = worksheet_write_string(FWs, R, C, Shown().c_str(), Format(K));
      }
    } else if (dynamic_cast<TNvCPicture*>(Cell)) {
      FReport.Skip("pictures");
      E = worksheet_write_blank(FWs, R, C, Format(K));
    } else if (auto* S = dynamic_cast<TNvCString*>(Cell)) {
      // A mask shapes the text only on the screen; the workbook gets what is shown. String lists show an item.
      std::string Text = dynamic_cast<TNvCStrings*>(Cell) || !Cell->GetFormat().empty() ? Shown() : S->GetString();
      // Text from Shown is already within the limit, so this cut acts on the text of GetString and
      // does not report the same loss twice.
      if (CutText(Text)) FReport.Skip("texts cut to 32,767 characters");
      if (Text.empty()) E = worksheet_write_blank(FWs, R, C, Format(K));
      else E = worksheet_write_string(FWs, R, C, Text.c_str(), Format(K));
    } else {
      E = worksheet_write_blank(FWs, R, C, Format(K));
    }
    Check(E, "a cell");
    // The hint becomes the cell's comment, under the same length limit as its text.
    std::string Hint = Cell->GetHint();
    if (CutText(Hint)) FReport.Skip("texts cut to 32,767 characters");
    if (!Hint.empty()) Check(worksheet_write_comment(FWs, R, C, Hint.c_str()), "a comment");
  }

  // Column widths and formats: runs of equal width share one call.
  void Columns() {
    lxw_format* TitleFormat = BaseFormat(FSheet.GetBaseTitleStyle());
    lxw_format* ClientFormat = BaseFormat(FSheet.GetBaseClientStyle());
    int32_t First = 0;
    // Title lines have negative indexes in the sheet's sizes: worksheet column 0 is title column
    // -1, column 1 is -2. Client columns count up from 0.
    auto Width = [&](int32_t Col) { return Col < FTC ? FSheet.GetCellSize(-1 - Col, sCols) : FSheet.GetCellSize(Col - FTC, sCols); };
    // Runs one step past the last column so that the final run is written too. Widths 64, 64, 80
    // without title columns: Col 1 goes on, Col 2 writes columns 0 to 1, Col 3 writes column 2.
    for (int32_t Col = 1; Col <= FCols; ++Col) {
      // A run also ends where the title columns do, even at equal widths, because the two parts
      // have different formats.
      if (Col < FCols && Width(Col) == Width(First) && (Col < FTC) == (First < FTC)) continue;
      // A negative width is raised to 0, as the cast to unsigned would make it huge.
      Check(worksheet_set_column_pixels(FWs, static_cast<lxw_col_t>(First), static_cast<lxw_col_t>(Col - 1),
                                        static_cast<uint32_t>(std::max(0, Width(First))), First < FTC ? TitleFormat : ClientFormat),
            "column widths");
      First = Col;
    }
    // Takes points, unlike the pixel calls around it: 20 pixels are 15 points. Rows without a size
    // of their own rely on this height.
    worksheet_set_default_row(FWs, FSheet.GetRowDefHeight() * 0.75, LXW_FALSE);
    for (int32_t Row = 0; Row < FTR && Row < FRows; ++Row)
      Check(worksheet_set_row_pixels(FWs, static_cast<lxw_row_t>(Row),
                                     static_cast<uint32_t>(std::max(0, FSheet.GetCellSize(-1 - Row, sRows))), TitleFormat),
            "row heights");
    const TNvSizeList& Rows = FSheet.GetSizeList(sRows, true);
    Rows.ForAll([&](int32_t Row, void*) -> int32_t {
      // Such a row is not written to the worksheet, so it gets no height either.
      if (Row >= FRC || int64_t{FTR} + Row >= FRows) return 1;
      // No row format is given, so that empty cells keep the format of their column; a row format
      // would take precedence over it.
      Check(worksheet_set_row_pixels(FWs, static_cast<lxw_row_t>(FTR + Row),
                                     static_cast<uint32_t>(std::max(0, Rows.GetInt(Row))), nullptr),
            "row heights");
      return 0;
    });
  }

  void Merges(TNvSection* Section, TNvSector Sector) {
    // Counts the merged cells of one call, so the limit holds for a section and not for the sheet
    // as a whole.
    int64_t Cells = 0;
    for (TNvUnion* U : Section->GetUnions()) {
      TRect B = U->GetBounds();
      int64_t R1 = SheetRow(Sector, B.Top), C1 = SheetCol(Sector, B.Left);
      // Bounds exclude their bottom row and right column, hence the -1. An area reaching past its
      // section is cut there so that it does not spill into the lines of the next: with Right 6 in
      // a section of 4 columns, the last merged column is 3.
      int64_t R2 = SheetRow(Sector, std::min(B.Bottom, SectionRows(Sector)) - 1);
      int64_t C2 = SheetCol(Sector, std::min(B.Right, SectionCols(Sector)) - 1);
      R2 = std::min<int64_t>(R2, FRows - 1);
      C2 = std::min<int64_t>(C2, FCols - 1);
      // Clipping can leave nothing of the area, or a single cell, which the library refuses to
      // merge.
      if (R2 < R1 || C2 < C1 || (R1 == R2 && C1 == C2)) continue;
      // The writer makes a blank for every covered cell: very large areas would take the memory of a full
      // sheet.
      int64_t Area = (R2 - R1 + 1) * (C2 - C1 + 1);
      // An area that does not fit is passed over without being counted, so smaller ones after it
      // can still be merged.
      if (Cells + Area > NvXlsxMaxMergedCells) {
        FReport.Skip("merged areas too large to write");
        continue;
      }
      Cells += Area;
      // The covered cells take the area's font and fill; each position writes its own borders afterwards.
      TFormatKey K;
      TNvCell* Cell = U->GetCell();
      HolderKey(Cell ? static_cast<TNvPersistent&>(*Cell) : *Section->GetBaseStyle(), K);
      // The color at the area's top left stands for the whole area.
      TColor Fill = Section->GetColor(B.TopLeft());
      if (!IsWhite(Fill)) K.Fill = Fill;
      Check(worksheet_merge_range(FWs, static_cast<lxw_row_t>(R1), static_cast<lxw_col_t>(C1), static_cast<lxw_row_t>(R2),
                                  static_cast<lxw_col_t>(C2), "", Format(K)),
            "a merged area");
    }
  }

 public:
  TXlsxWriter(TNvSheet& Sheet, const TNvXlsxWriteOptions& Options, TNvInterchangeReport& Report)
      : FSheet(Sheet), FOptions(Options), FReport(Report) {
    FTC = Sheet.GetTitleCols();
    FTR = Sheet.GetTitleRows();
    FCC = Sheet.GetColCount();
    FRC = Sheet.GetRowCount();
    FCols = static_cast<int32_t>(std::min<int64_t>(int64_t{FTC} + FCC, NvMaxCols));
    FRows = static_cast<int32_t>(std::min<int64_t>(int64_t{FTR} + FRC, NvMaxRows));
    // Reports how many columns are lost: 2 title and 16,383 other columns make 16,385, one too
    // many. The sums here are 64-bit so that large counts cannot overflow before they are clipped.
    if (int64_t{FTC} + FCC > NvMaxCols) Report.Skip("columns beyond column 16,384", int64_t{FTC} + FCC - NvMaxCols);
    if (int64_t{FTR} + FRC > NvMaxRows) Report.Skip("rows beyond row 1,048,576", int64_t{FTR} + FRC - NvMaxRows);
  }
  ~TXlsxWriter() {
    if (FBook) workbook_close(FBook);  // only after a failure: frees the workbook, writes a file that goes
  }

  // The order of the steps matters: protection is settled before the first format is made, and
  // merged areas are laid down before the positions that overwrite their blanks.
  void Run(const std::string& FileName) {
    FBook = workbook_new(FileName.c_str());
    if (!FBook) throw EFCreateError("Cannot create the workbook \"" + FileName + "\".");
    std::string Name = FOptions.SheetName.empty() ? FSheet.GetName() : FOptions.SheetName;
    FWs = workbook_add_worksheet(FBook, SheetName(Name).c_str());
    if (!FWs) throw EWriteError("Cannot add a worksheet named \"" + SheetName(Name) + "\".");

    // Stops after the first section that needs protection, as one such cell is enough.
    for (int S = 0; S < 4 && !FProtected; ++S) {
      FSheet.GetSection(static_cast<TNvSector>(S))->ForAllCells([&](TNvCell* Cell) {
        // A workbook hides a cell's content only on a protected sheet.
        if (Cell->GetProtect() || !Cell->GetVisible()) FProtected = true;
      });
    }
    // The base styles count as well, since they format the positions without a cell.
    FProtected = FProtected || FSheet.GetBaseClientStyle()->GetProtect() || FSheet.GetBaseTitleStyle()->GetProtect();
    // No password and the default permissions.
    if (FProtected) worksheet_protect(FWs, nullptr, nullptr);

    Columns();
    for (TNvSector Sector : {sTitle, sCols, sRows, sClient}) Merges(FSheet.GetSection(Sector), Sector);
    // Same section order as the merges, but in a second loop, so that every area is down before
    // the first cell is written.
    for (TNvSector Sector : {sTitle, sCols, sRows, sClient}) {
      TNvSection* Section = FSheet.GetSection(Sector);
      int32_t Cols = SectionCols(Sector), Rows = SectionRows(Sector);
      for (uint64_t P : Positions(Section, Cols, Rows))
        WritePosition(Section, Sector, static_cast<int32_t>(P & 0xFFFFFFFFu), static_cast<int32_t>(P >> 32));
      // Cells beyond the line counts are not shown, and so not written.
    }
    // The split lies right after the title lines, which therefore stay in view while the client
    // part scrolls.
    if (FTR > 0 || FTC > 0) worksheet_freeze_panes(FWs, static_cast<lxw_row_t>(std::min(FTR, FRows)),
                                                   static_cast<lxw_col_t>(std::min(FTC, FCols)));
    // The last row is included in the range, hence the -1; without title rows it would fall below
    // 0, so the call is skipped.
    if (FTR > 0) Check(worksheet_repeat_rows(FWs, 0, static_cast<lxw_row_t>(std::min(FTR, FRows) - 1)), "print titles");
    if (FTC > 0) Check(worksheet_repeat_columns(FWs, 0, static_cast<lxw_col_t>(std::min(FTC, FCols) - 1)), "print titles");
    // Margins are pixels at 96 to the inch and the library takes inches: 48 becomes 0.5.
    worksheet_set_margins(FWs, FSheet.GetPrintLeftMargin() / 96.0, FSheet.GetPrintRightMargin() / 96.0,
                          FSheet.GetPrintTopMargin() / 96.0, FSheet.GetPrintBottomMargin() / 96.0);
    lxw_doc_properties Props{};
    std::string Title = FSheet.GetTitle();
    if (!Title.empty()) {
      // The library gets a pointer into Title, which therefore has to live until the properties
      // are set.
      Props.title = Title.data();
      Check(workbook_set_properties(FBook, &Props), "the title");
    }
    // workbook_close frees the workbook even when it fails. FBook is cleared first, so that the
    // exception Check then raises does not make the destructor close it a second time.
    lxw_workbook* Book = FBook;
    FBook = nullptr;
    Check(workbook_close(Book), "closing");
  }
};

}  // namespace

// The writer lives inside the callback, so its file is closed by the time NvWriteFileSafely gets
// control back, after an exception as well. The report is filled by reference and returned when
// the export succeeds.
TNvInterchangeReport NvExportXlsx(TNvSheet& Sheet, const std::string& FileName, const TNvXlsxWriteOptions& Options) {
  NvCellsInitialize();
  TNvInterchangeReport Report;
  NvWriteFileSafely(FileName, [&](const std::string& TempName) {
    TXlsxWriter Writer(Sheet, Options, Report);
    Writer.Run(TempName);
  });
  return Report;
}

}  // namespace nv
