/*
 * Turns a rectangle of a sheet section into tab-separated text or an HTML table, and puts such
 * text, such a table or another rectangle into a section. Rectangles exclude their right and
 * bottom edges. Both paste functions fill a temporary sheet through the CSV reader and hand it to
 * NvCopyBlock. That function passes the block through a sheet of its own, wipes the destination
 * and writes it with CopyRegion, which relies on the wipe because it skips unset codes.
 */
#include "design/NvSheetClip.h"

#include <QColor>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <vector>

#include "interchange/NvCsv.h"
#include "model/NvCell.h"
#include "model/NvRange.h"
#include "model/NvSection.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/qt/QtColors.h"

namespace nv {

namespace {

// Includes the inside lines, so that Wipe also removes the borders between the cells of a larger
// rectangle.
const TNvSides AllSides{sLeft, sTop, sRight, sBottom, sBias1, sBias2, sHInside, sVInside};
// The codes that one position keeps in its section: four sides, two diagonals, the fill and the frame.
const TNvSideEx PositionCodes[] = {sLeft, sTop, sRight, sBottom, sBias1, sBias2, sColor, sFrame};

// Looks a cell up without creating one; null stands for an empty position, and ShownText and
// CopyRegion both accept it.
TNvCell* StoredCell(const TNvSection* Section, int32_t Col, int32_t Row) {
  TNvRow* R = Section->GetRowObject(Row);
  return R ? R->GetCell(Col) : nullptr;
}

std::string ShownText(TNvCell* Cell) {
  if (!Cell) return {};
  // The display text can be out of date or not made yet, so it is formatted on demand before it is
  // read.
  if (Cell->HasState(csReformat) || Cell->GetDisplayText().empty()) Cell->Reformat();
  return Cell->GetDisplayText();
}

// The merged area whose top-left is (Col, Row), or null.
const TNvUnion* UnionAt(const TNvSection* Section, int32_t Col, int32_t Row) {
  for (const TNvUnion* U : Section->GetUnions())
    if (U->GetBounds().Left == Col && U->GetBounds().Top == Row) return U;
  return nullptr;
}

// True for a position inside a merged area but not at its top-left. For an area with bounds {1, 1,
// 3, 2}, position (1, 1) gives false and (2, 1) gives true.
bool CoveredByOther(const TNvSection* Section, int32_t Col, int32_t Row) {
  const TNvUnion* U = Section->FindUnion({Col, Row}, false);
  return U && !(U->GetBounds().Left == Col && U->GetBounds().Top == Row);
}

void CheckSize(const TRect& R) {
  // Multiplied in 64 bits, since 50000 x 50000 cells would overflow 32.
  int64_t N = int64_t{R.Right - R.Left} * (R.Bottom - R.Top);
  if (N > NvMaxPasteCells)
    throw ENvGridError("Cannot paste " + std::to_string(N) + " cells at once; at most " +
                       std::to_string(NvMaxPasteCells) + " are pasted by one command.");
}

// Empties Rect: cells, merged areas inside or across it, colors, borders and frames.
void Wipe(TNvSection* Section, const TRect& Rect) {
  Section->SplitArea(Rect);
  TNvRange Range(Section, Rect);
  Range.Clear();
  // Borders, fill and frame are reset explicitly. CopyRegion does not write empty codes, so
  // anything left here would show through the pasted block.
  Range.SetBorders(AllSides, NvSideBorder(clNone, slNone));
  Range.SetColor(clNone);
  Range.SetFrame(TNvFrame{});
}

// Copies the positions of Source (already clamped) to the same-sized rectangle at At of Target, which the
// caller has wiped.
void CopyRegion(TNvSection* From, const TRect& Source, TNvSection* Target, TPoint At) {
  const int32_t DX = At.X - Source.Left, DY = At.Y - Source.Top;
  // Merged areas first, so that the cells below land in them.
  for (const TNvUnion* U : std::vector<TNvUnion*>(From->GetUnions())) {
    TRect B = U->GetBounds();
    // Only areas lying wholly inside Source are merged again. With Source {0, 0, 2, 2}, an area
    // {1, 0, 3, 1} sticks out, so its top-left cell arrives as a single cell.
    if (B.Left >= Source.Left && B.Top >= Source.Top && B.Right <= Source.Right && B.Bottom <= Source.Bottom)
      Target->MergeArea({B.Left + DX, B.Top + DY, B.Right + DX, B.Bottom + DY});
  }
  // The section's codes of every position.
  for (int32_t Row = Source.Top; Row < Source.Bottom; ++Row)
    for (int32_t Col = Source.Left; Col < Source.Right; ++Col) {
      TNvRange S(From, {Col, Row, Col + 1, Row + 1});
      TNvRange D(Target, {Col + DX, Row + DY, Col + DX + 1, Row + DY + 1});
      for (TNvSideEx Side : PositionCodes) {
        bool Defined = false;
        uint32_t Code = S.GetColorCode(Side, Defined);
        // The empty value is clNone for the fill and 0 for the other codes; empty ones are skipped
        // because the target is already wiped.
        if (Side == sColor ? Code != static_cast<uint32_t>(clNone) : Code != 0) D.SetColorCode(Side, Code);
      }
    }
  // The cells: class, the groups they define, value, hint.
  for (int32_t Row = Source.Top; Row < Source.Bottom; ++Row)
    for (int32_t Col = Source.Left; Col < Source.Right; ++Col) {
      TNvCell* Cell = StoredCell(From, Col, Row);
      if (!Cell || CoveredByOther(From, Col, Row)) continue;
      TNvCell* New = Target->GetClassCell({Col + DX, Row + DY}, Cell->GetCellClass());
      TNvProps Props = Cell->GetProps();
      // Only groups the cell defines itself are assigned, so whatever it takes from its styles is
      // not turned into a setting of its own.
      for (TNvProp P : {prControl, prLayout, prProtect, prShowing, prFont, prBasedOn})
        if (Props.Contains(P)) New->AssignProperty(Cell, P);
      New->AssignProperty(Cell, prValue);
      std::string Hint = Cell->GetHint();
      if (!Hint.empty()) New->SetHint(Hint);
    }
}

// Escaping comes first; done the other way round, the inserted <br> would be escaped as well.
QString HtmlEscape(const QString& Text) { return Text.toHtmlEscaped().replace("\n", "<br>"); }

QString CssColor(TColor Color) { return ToQColor(Color).name(QColor::HexRgb); }

QString CssBorder(const TNvSideBorder& B) {
  if (B.Line == slNone) return {};
  // A line without a color of its own is written in black, so a medium one becomes "2px solid"
  // followed by black.
  QString Color = CssColor(B.Color == clNone ? clBlack : B.Color);
  switch (B.Line) {
    case slSingle: return "1px solid " + Color;
    case slMedium: return "2px solid " + Color;
    case slDouble: return "3px double " + Color;
    default: return {};
  }
}

// Quotes a field only if it holds a tab, a line break or a quote, and doubles inner quotes: a"b
// becomes "a""b". Commas need no quoting because the fields are joined with tabs.
QString QuoteField(const QString& Text) {
  if (!Text.contains('\t') && !Text.contains('\n') && !Text.contains('\r') && !Text.contains('"')) return Text;
  QString Q = Text;
  Q.replace("\"", "\"\"");
  return "\"" + Q + "\"";
}

}  // namespace

// Writes one line per row. A covered position still gets its tab and an empty field, so later
// columns stay aligned: "A" merged over two columns, followed by "B", gives A, two tabs, B.
QString NvClipToText(TNvSection* Section, const TRect& Rect) {
  QString Out;
  for (int32_t Row = Rect.Top; Row < Rect.Bottom; ++Row) {
    for (int32_t Col = Rect.Left; Col < Rect.Right; ++Col) {
      if (Col > Rect.Left) Out += '\t';
      if (!CoveredByOther(Section, Col, Row))
        Out += QuoteField(QString::fromStdString(ShownText(StoredCell(Section, Col, Row))));
    }
    Out += "\r\n";
  }
  return Out;
}

QString NvClipToHtml(TNvSection* Section, const TRect& Rect) {
  QString Out = "<html><body><table style=\"border-collapse:collapse\">\n";
  for (int32_t Row = Rect.Top; Row < Rect.Bottom; ++Row) {
    Out += "<tr>";
    for (int32_t Col = Rect.Left; Col < Rect.Right; ++Col) {
      // The spanning cell already occupies this place in the HTML table; another td here would
      // push the rest of the row to the right.
      if (CoveredByOther(Section, Col, Row)) continue;
      TRect Cell{Col, Row, Col + 1, Row + 1};
      QString Span;
      if (const TNvUnion* U = UnionAt(Section, Col, Row)) {
        TRect B = U->GetBounds();
        // The span is cut to the copied rectangle: an area four columns wide with only two of them
        // in Rect gets colspan 2.
        IntersectRect(Cell, B, Rect);
        if (Cell.Right - Cell.Left > 1) Span += QString(" colspan=\"%1\"").arg(Cell.Right - Cell.Left);
        if (Cell.Bottom - Cell.Top > 1) Span += QString(" rowspan=\"%1\"").arg(Cell.Bottom - Cell.Top);
      }
      // The range covers the whole visible part of a merged area, not just its first cell, so
      // borders are asked for the area as one block.
      TNvRange Holder(Section, Cell);
      QStringList Css;
      TFont* Font = Holder.GetFont();
      // An apostrophe would end the quoted family name early, so it becomes a space.
      Css << QString("font-family:'%1'").arg(QString::fromStdString(Font->GetName()).replace('\'', ' '));
      Css << QString("font-size:%1pt").arg(Font->GetSize());
      if (Font->GetStyle().Contains(fsBold)) Css << "font-weight:bold";
      if (Font->GetStyle().Contains(fsItalic)) Css << "font-style:italic";
      if (Font->GetStyle().Contains(fsUnderline)) Css << "text-decoration:underline";
      Css << "color:" + CssColor(Font->GetColor());
      bool Defined = false;
      uint32_t Fill = Holder.GetColorCode(sColor, Defined);
      if (static_cast<TColor>(Fill) != clNone) Css << "background-color:" + CssColor(static_cast<TColor>(Fill));
      THorzAlign H = Holder.GetHorzAlign();
      Css << QString("text-align:%1").arg(H == haRight ? "right" : H == haCenter ? "center" : "left");
      TVertAlign V = Holder.GetVertAlign();
      Css << QString("vertical-align:%1").arg(V == vaTop ? "top" : V == vaCenter ? "middle" : "bottom");
      const std::pair<TNvSide, const char*> Sides[] = {
          {sLeft, "left"}, {sTop, "top"}, {sRight, "right"}, {sBottom, "bottom"}};
      for (auto [Side, Name] : Sides) {
        QString B = CssBorder(Holder.GetBorder(Side));
        if (!B.isEmpty()) Css << QString("border-%1:%2").arg(Name, B);
      }
      // One arg call with three values replaces all the markers in a single pass, so a "%1" inside
      // the cell's text is left as it is.
      Out += QString("<td%1 style=\"%2\">%3</td>")
                 .arg(Span, Css.join(';'), HtmlEscape(QString::fromStdString(ShownText(StoredCell(Section, Col, Row)))));
    }
    Out += "</tr>\n";
  }
  Out += "</table></body></html>\n";
  return Out;
}

// Copies or moves a block and returns the rectangle written, which is empty if nothing was done.
// The source is cut to its section's extent and the result to the target's; the target does not
// grow.
TRect NvCopyBlock(TNvSection* From, const TRect& Source, TNvSection* Target, TPoint At, bool Cut) {
  if (!From || !Target) return {};
  TRect Src;
  TPoint FromExtent = From->GetExtent();
  if (!IntersectRect(Src, Source, {0, 0, FromExtent.X, FromExtent.Y})) return {};
  TPoint Extent = Target->GetExtent();
  // A block of three columns pasted at column 9 of a ten-column target ends at min(10, 12) = 10,
  // so one column is written. Moved is the matching part of the source.
  TRect Dst{At.X, At.Y, std::min<int32_t>(Extent.X, At.X + (Src.Right - Src.Left)),
            std::min<int32_t>(Extent.Y, At.Y + (Src.Bottom - Src.Top))};
  if (At.X < 0 || At.Y < 0 || IsRectEmpty(Dst)) return {};
  TRect Moved{Src.Left, Src.Top, Src.Left + (Dst.Right - Dst.Left), Src.Top + (Dst.Bottom - Dst.Top)};
  // Checked before BeginUpdate, so a block that is too large throws with both sections untouched.
  CheckSize(Moved);
  TNvSheet* Sheet = Target->GetSheet();
  // The rectangle goes through a sheet of its own first, so that source and target may overlap.
  TNvSheet Clip;
  Clip.SetColCount(Moved.Right - Moved.Left);
  Clip.SetRowCount(Moved.Bottom - Moved.Top);
  // The holding sheet borrows the source's styler for the copy and gives it up again before it is
  // destroyed, on the normal path and on the exception path alike.
  Clip.SetStyler(From->GetSheet()->GetStyler());
  TNvSection* Hold = Clip.GetSection(sClient);
  Sheet->BeginUpdate();
  try {
    CopyRegion(From, Moved, Hold, {0, 0});
    // The source is emptied after its contents are held and before the target is written. Emptied
    // later, it would erase the part of the pasted block that overlaps it.
    if (Cut) {
      TRect Whole;
      IntersectRect(Whole, Source, {0, 0, FromExtent.X, FromExtent.Y});
      Wipe(From, Whole);
    }
    Wipe(Target, Dst);
    CopyRegion(Hold, {0, 0, Dst.Right - Dst.Left, Dst.Bottom - Dst.Top}, Target, At);
  } catch (...) {
    Clip.SetStyler(nullptr);
    // Every BeginUpdate needs its EndUpdate, so it is called here too before the exception goes
    // on.
    Sheet->EndUpdate();
    throw;
  }
  Clip.SetStyler(nullptr);
  Sheet->EndUpdate();
  return Dst;
}

TRect NvPasteText(const QString& Text, TNvSection* Target, TPoint At) {
  if (!Target || Text.isEmpty()) return {};
  QString Bounded = Text.left(NvMaxPasteChars);
  // A copied row ends with a line break; the last one makes no empty row.
  while (Bounded.endsWith('\n') || Bounded.endsWith('\r')) Bounded.chop(1);
  if (Bounded.isEmpty()) return {};
  TNvSheet Temp;
  TNvCsvReadOptions Options;
  // A tab anywhere wins over commas: "a,b", a tab and "c" make two fields, the first being "a,b".
  // Commas separate only when there is no tab, and text with neither forms a single column.
  Options.Separator = Bounded.contains('\t') ? '\t' : ',';
  if (!Bounded.contains('\t') && !Bounded.contains(',')) Options.Separator = '\t';
  // The string_view points into this array, which therefore has to live until the import is done.
  QByteArray Utf8 = Bounded.toUtf8();
  NvImportCsv(Temp, std::string_view(Utf8.constData(), static_cast<size_t>(Utf8.size())), Options);
  return NvCopyBlock(Temp.GetSection(sClient), {0, 0, Temp.GetColCount(), Temp.GetRowCount()}, Target, At, false);
}

namespace {

// One td or th, with the grid position it gets once the spans before it are counted.
struct THtmlCell {
  QString Text;
  int Col = 0, Row = 0, ColSpan = 1, RowSpan = 1;
  QString Style;
  bool Bold = false, Italic = false, Underline = false;
};

// Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and not "<". A non-breaking space becomes
// a plain one, and unknown names are copied unchanged.
QString DecodeEntities(const QString& In) {
  QString Out;
  Out.reserve(In.size());
  for (qsizetype I = 0; I < In.size(); ++I) {
    QChar C = In[I];
    if (C != '&') {
      Out += C;
      continue;
    }
    qsizetype End = In.indexOf(';', I);
    // An ampersand with no semicolon within the next ten characters is ordinary text.
    if (End < 0 || End - I > 10) {
      Out += C;
      continue;
    }
    QString Name = In.mid(I + 1, End - I - 1);
    static const std::map<QString, QString> Named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", QString(QChar(0xA0))}};
    if (auto It = Named.find(Name); It != Named.end()) Out += It->second == QString(QChar(0xA0)) ? " " : It->second;
    else if (Name.startsWith('#')) {
      bool Ok = false;
      uint Code = Name.startsWith("#x", Qt::CaseInsensitive) ? Name.mid(2).toUInt(&Ok, 16) : Name.mid(1).toUInt(&Ok);
      // "&#x41;" leaves "41", read as hexadecimal, which gives "A". Zero, surrogates and values
      // above 0x10FFFF are not characters and become "?".
      if (Ok && Code > 0 && Code <= 0x10FFFF && (Code < 0xD800 || Code > 0xDFFF)) Out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&Code), 1);
      else Out += '?';
    } else {
      Out += In.mid(I, End - I + 1);
    }
    I = End;
  }
  return Out;
}

// Finds an attribute's value in double quotes, single quotes or none, which are capture groups 3,
// 4 and 5. The first attribute of that name decides, and a missing or empty one gives a null
// string.
QString Attribute(const QString& Tag, const QString& Name) {
  static const QRegularExpression Re("\\b([a-z-]+)\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))",
                                     QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatchIterator It = Re.globalMatch(Tag);
  while (It.hasNext()) {
    QRegularExpressionMatch M = It.next();
    if (M.captured(1).compare(Name, Qt::CaseInsensitive) != 0) continue;
    for (int G : {3, 4, 5})
      if (M.capturedLength(G) > 0) return M.captured(G);
    return {};
  }
  return {};
}

// The declarations of a style attribute, property names in lower case.
std::map<QString, QString> CssDeclarations(const QString& Style) {
  std::map<QString, QString> Out;
  for (const QString& Part : Style.split(';', Qt::SkipEmptyParts)) {
    qsizetype Colon = Part.indexOf(':');
    // Split at the first colon, so a value may contain more of them; a property given twice keeps
    // its last value.
    if (Colon > 0) Out[Part.left(Colon).trimmed().toLower()] = Part.mid(Colon + 1).trimmed();
  }
  return Out;
}

QString CssValue(const std::map<QString, QString>& Css, const char* Property) {
  auto It = Css.find(Property);
  return It == Css.end() ? QString() : It->second;
}

}  // namespace

// Pastes the first table of the document. One pass over the tr, td and th tags gives each cell its
// grid position, then the texts go through the CSV reader into a temporary sheet, and spans and
// styles are applied there before NvCopyBlock writes the result. Without a table or cells nothing
// is pasted.
TRect NvPasteHtml(const QString& Html, TNvSection* Target, TPoint At) {
  if (!Target) return {};
  const QString Doc = Html.left(NvMaxPasteChars);
  qsizetype TableStart = Doc.indexOf(QRegularExpression("<table\\b", QRegularExpression::CaseInsensitiveOption));
  if (TableStart < 0) return {};
  qsizetype TableEnd = Doc.indexOf(QRegularExpression("</table\\s*>", QRegularExpression::CaseInsensitiveOption), TableStart);
  QString Table = Doc.mid(TableStart, TableEnd < 0 ? -1 : TableEnd - TableStart);
  // The cells, with an occupancy map for the spans of the rows above.
  std::vector<THtmlCell> Cells;
  std::map<std::pair<int, int>, bool> Taken;
  int Row = -1, Col = 0, Cols = 0;
  static const QRegularExpression TagRe("<(/?)(tr|td|th)\\b([^>]*)>", QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatchIterator It = TagRe.globalMatch(Table);
  THtmlCell* Open = nullptr;
  qsizetype ContentStart = 0;
  static const QRegularExpression BoldRe("<(b|strong)\\b", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression ItalicRe("<(i|em)\\b", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression UnderlineRe("<u\\b", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression BreakRe("<br\\s*/?>", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression AnyTagRe("<[^>]*>");
  static const QRegularExpression SpaceRe("[\\r\\n\\t ]+");
  // Ends the open cell at the given offset. Any tr, td or th tag does this, so a missing closing
  // tag does no harm. Bold, italic or underline on part of the content applies to the whole cell.
  auto CloseCell = [&](qsizetype End) {
    if (!Open) return;
    QString Inner = Table.mid(ContentStart, End - ContentStart);
    if (Inner.contains('<')) {
      if (Inner.contains(BoldRe)) Open->Bold = true;
      if (Inner.contains(ItalicRe)) Open->Italic = true;
      if (Inner.contains(UnderlineRe)) Open->Underline = true;
      // Line breaks are parked as character 1, so that they outlast the removal of tags and the
      // collapsing of white space. Entities are decoded last; earlier, "&lt;b&gt;" would be taken
      // for a tag.
      Inner.replace(BreakRe, "\x01");
      Inner.replace(AnyTagRe, "");
    }
    Inner.replace(SpaceRe, " ");
    Inner.replace(QChar(1), "\n");
    Open->Text = DecodeEntities(Inner).trimmed();
    Open = nullptr;
  };
  while (It.hasNext()) {
    QRegularExpressionMatch M = It.next();
    bool Closing = !M.captured(1).isEmpty();
    QString Name = M.captured(2).toLower();
    if (Name == "tr") {
      CloseCell(M.capturedStart());
      if (!Closing) {
        ++Row;
        Col = 0;
      }
      continue;
    }
    // Also clears Open before the push_back below, which may move the cells and leave the pointer
    // dangling.
    CloseCell(M.capturedStart());
    if (Closing) continue;
    // A cell that comes before any tr goes into the first row.
    if (Row < 0) Row = 0;
    if (static_cast<int64_t>(Cells.size()) >= NvMaxPasteCells) break;
    while (Taken.count({Col, Row})) ++Col;
    THtmlCell Cell;
    Cell.Col = Col;
    Cell.Row = Row;
    QString Attrs = M.captured(3);
    // A missing or unreadable span converts to 0 and is raised to 1.
    Cell.ColSpan = std::clamp(Attribute(Attrs, "colspan").toInt(), 1, 1000);
    Cell.RowSpan = std::clamp(Attribute(Attrs, "rowspan").toInt(), 1, 1000);
    Cell.Style = Attribute(Attrs, "style");
    if (Name == "th") Cell.Bold = true;
    // Only spanning cells are recorded, since Col already steps past single ones. A first cell
    // with rowspan 2 takes (0, 0) and (0, 1), so the first cell of the next row moves on to column
    // 1.
    if (int64_t{Cell.ColSpan} * Cell.RowSpan > 1)
      for (int R = 0; R < Cell.RowSpan; ++R)
        for (int C = 0; C < Cell.ColSpan; ++C)
          if (Taken.size() < static_cast<size_t>(NvMaxPasteCells)) Taken[{Col + C, Row + R}] = true;
    Col += Cell.ColSpan;
    Cols = std::max(Cols, Col);
    Cells.push_back(Cell);
    Open = &Cells.back();
    ContentStart = M.capturedEnd();
  }
  // Closes a last cell that no later tag ended.
  CloseCell(Table.size());
  if (Cells.empty()) return {};
  int Rows = 0;
  for (const THtmlCell& C : Cells) Rows = std::max(Rows, C.Row + C.RowSpan);
  // Wide spans can make the grid much larger than the number of cells, so rows are dropped until
  // it fits the limit.
  if (int64_t{Rows} * Cols > NvMaxPasteCells) Rows = static_cast<int>(NvMaxPasteCells / std::max(Cols, 1));
  // The values go through the CSV reader, so that they are typed as typed text is.
  std::vector<std::vector<QString>> Grid(static_cast<size_t>(Rows), std::vector<QString>(static_cast<size_t>(Cols)));
  for (const THtmlCell& C : Cells)
    if (C.Row < Rows) Grid[C.Row][C.Col] = C.Text;
  QString Text;
  for (const auto& Line : Grid) {
    QStringList Fields;
    // Quoting keeps a tab, a line break or a quote in a cell's text from being read as a field
    // boundary.
    for (const QString& F : Line) Fields << QuoteField(F);
    Text += Fields.join('\t') + "\r\n";
  }
  TNvSheet Temp;
  TNvCsvReadOptions Options;
  Options.Separator = '\t';
  QByteArray Utf8 = Text.toUtf8();
  NvImportCsv(Temp, std::string_view(Utf8.constData(), static_cast<size_t>(Utf8.size())), Options);
  // The sheet is brought to at least the size of the grid, so that the merged areas and ranges
  // below lie inside it.
  Temp.SetColCount(std::max(Temp.GetColCount(), Cols));
  Temp.SetRowCount(std::max(Temp.GetRowCount(), Rows));
  TNvSection* Hold = Temp.GetSection(sClient);
  for (const THtmlCell& C : Cells) {
    if (C.Row >= Rows) continue;
    // A span running past the last column or a dropped row is cut at the edge of the grid.
    TRect R{C.Col, C.Row, std::min(C.Col + C.ColSpan, Cols), std::min(C.Row + C.RowSpan, Rows)};
    if (R.Right - R.Left > 1 || R.Bottom - R.Top > 1) Hold->MergeArea(R);
    const std::map<QString, QString> Css = CssDeclarations(C.Style);
    bool Plain = Css.empty() && !C.Bold && !C.Italic && !C.Underline;
    if (Plain) continue;
    TNvRange Range(Hold, {C.Col, C.Row, C.Col + 1, C.Row + 1});
    QString Weight = CssValue(Css, "font-weight");
    // Numeric weights count from 600 up, so "700" is bold and "500" is not; a word converts to 0
    // and has to be "bold" itself.
    bool Bold = C.Bold || Weight == "bold" || Weight.toInt() >= 600;
    bool Italic = C.Italic || CssValue(Css, "font-style") == "italic";
    bool Underline = C.Underline || CssValue(Css, "text-decoration").contains("underline");
    if (Bold || Italic || Underline) {
      // Starts from the style already there, so the new flags are added to it rather than
      // replacing it.
      TFontStyles S = Range.GetFont()->GetStyle();
      if (Bold) S += fsBold;
      if (Italic) S += fsItalic;
      if (Underline) S += fsUnderline;
      Range.GetFont()->SetStyle(S);
    }
    // A missing color, or one that QColor cannot parse, is invalid and leaves the font's color
    // alone; the fill below works the same way.
    QColor Ink(CssValue(Css, "color"));
    if (Ink.isValid()) Range.GetFont()->SetColor(FromQColor(Ink));
    QString Back = CssValue(Css, "background-color");
    // The shorthand property helps only if its value is a color and nothing else.
    if (Back.isEmpty()) Back = CssValue(Css, "background");
    QColor Fill(Back);
    if (Fill.isValid()) Range.SetColor(FromQColor(Fill));
    QString Align = CssValue(Css, "text-align").toLower();
    if (Align == "right") Range.SetHorzAlign(haRight);
    else if (Align == "center") Range.SetHorzAlign(haCenter);
    else if (Align == "left") Range.SetHorzAlign(haLeft);
  }
  return NvCopyBlock(Hold, {0, 0, Cols, Rows}, Target, At, false);
}

}  // namespace nv
