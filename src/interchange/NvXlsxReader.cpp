// Reading the first worksheet of a workbook into a sheet.
//
// Sections: the zip container | XML helpers | colors | parts (relationships, workbook, styles, shared
// strings, comments, worksheet) | applying to the sheet
// An import: NvImportXlsx -> TZip (libzip over the bytes, every part unpacked against one budget) ->
// TWorkbookReader::Read (each part parsed whole into plain records; a damaged part raises here, before the
// sheet is touched) -> TWorkbookReader::Apply (the records into the sheet inside one update bracket).
#include <zip.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCStrings.h"
#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "interchange/NvSafeFile.h"
#include "interchange/NvXlsx.h"
#include "interchange/NvXlsxFormat.h"
#include "model/NvLimits.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Format.h"
#include "platform/Utf8.h"

namespace nv {

namespace {

// The zip container --------------------------------------------------------------------------------------

class TZip {
  // Open from the end of the constructor to the destructor. A constructor that throws never gets a
  // destructor call, so its failure paths release everything themselves.
  zip_t* FZip = nullptr;
  // Shared by all parts of one import. Read lowers it with each chunk, so many medium parts use it
  // up just as one huge part would.
  int64_t FBudget;  // bytes that may still be unpacked

 public:
  TZip(std::string_view Bytes, int64_t Budget) : FBudget(Budget) {
    zip_error_t Error;
    zip_error_init(&Error);
    // The 0 tells libzip not to free the buffer. It reads Bytes in place, so the caller's bytes
    // must stay alive and unchanged as long as this object exists.
    zip_source_t* Source = zip_source_buffer_create(Bytes.data(), Bytes.size(), 0, &Error);
    if (!Source) {
      // The message text belongs to Error, so it is copied into a string before zip_error_fini
      // releases it.
      std::string Message = zip_error_strerror(&Error);
      zip_error_fini(&Error);
      throw EReadError("Cannot read the workbook: " + Message + ".");
    }
    FZip = zip_open_from_source(Source, ZIP_RDONLY, &Error);
    if (!FZip) {
      std::string Message = zip_error_strerror(&Error);
      // Only a successful open hands the source over to the archive. After a failed one the source
      // is still ours and has to be freed here.
      zip_source_free(Source);
      zip_error_fini(&Error);
      throw EReadError("The file is no workbook: its zip container cannot be read (" + Message + ").");
    }
    // From here the archive owns the source, and zip_discard releases both.
    zip_error_fini(&Error);
  }
  ~TZip() {
    // Discard closes the archive without writing anything back, which is all that a read-only
    // archive over borrowed memory needs.
    if (FZip) zip_discard(FZip);
  }
  TZip(const TZip&) = delete;
  TZip& operator=(const TZip&) = delete;

  // Case is ignored here as in Read, so a part that Has reports is also found by Read under the
  // same spelling.
  bool Has(const std::string& Name) const { return zip_name_locate(FZip, Name.c_str(), ZIP_FL_NOCASE) >= 0; }

  // The unpacked part, or nullopt when the container has none of that name. Reads until the data ends,
  // whatever the header claims, and raises when the budget runs out or the data is damaged.
  std::optional<QByteArray> Read(const std::string& Name) {
    zip_int64_t Index = zip_name_locate(FZip, Name.c_str(), ZIP_FL_NOCASE);
    if (Index < 0) return std::nullopt;
    zip_file_t* File = zip_fopen_index(FZip, static_cast<zip_uint64_t>(Index), 0);
    if (!File)
      throw EReadError("Cannot unpack the workbook part \"" + Name + "\": " + zip_strerror(FZip) + ".");
    QByteArray Data;
    char Buffer[65536];
    for (;;) {
      // zip_fread returns the bytes read, 0 at the end and a negative number on damage. Chunks of
      // at most 64 KiB bound how much is unpacked before the budget is checked again.
      zip_int64_t N = zip_fread(File, Buffer, sizeof Buffer);
      if (N < 0) {
        // The error text hangs on the open file, so it has to be copied before zip_fclose.
        std::string Message = zip_file_strerror(File);
        zip_fclose(File);
        throw EReadError("Cannot unpack the workbook part \"" + Name + "\": " + Message + ".");
      }
      if (N == 0) break;
      // Checked before the append, so Data never grows past the budget. A part that uses up
      // exactly the remaining bytes still passes, and FBudget cannot become negative.
      if (N > FBudget) {
        zip_fclose(File);
        throw EReadError("The workbook unpacks to more data than its size allows (at part \"" + Name +
                         "\"): a damaged file or a zip bomb.");
      }
      FBudget -= N;
      Data.append(Buffer, static_cast<qsizetype>(N));
    }
    zip_fclose(File);
    return Data;
  }
};

// XML helpers ----------------------------------------------------------------------------------------------

class TXml {
 public:
  QXmlStreamReader R;
  // Only used to name the part in the messages of Fail.
  std::string FPart;

  TXml(const QByteArray& Data, std::string Part) : R(Data), FPart(std::move(Part)) {}

  // The next start element (true) or the end of the document (false); raises on malformed XML and on DTDs,
  // which a workbook never has and which could declare entities.
  bool NextStart() {
    // This walks the whole document regardless of nesting. It suits flat lists such as
    // relationships, while NextChild serves where the end of an element matters.
    while (!R.atEnd()) {
      QXmlStreamReader::TokenType T = R.readNext();
      if (T == QXmlStreamReader::StartElement) return true;
      if (T == QXmlStreamReader::DTD) Fail("a document type declaration");
    }
    // atEnd is also true after a parse error, so the end of the loop alone does not mean a
    // complete document. Without this check a truncated part would pass as a short one.
    if (R.hasError()) Fail(R.errorString().toStdString());
    return false;
  }
  // Steps to the next start element below the element at Depth, false at its end.
  bool NextChild(int64_t& Depth) {
    // Depth starts at 0 inside the parent, and children arrive at 1, grandchildren at 2. Each end
    // tag takes one off, so the parent's own end brings it to -1 and stops the walk. A caller that
    // consumes an element to its end itself (Text, Skip, StringItem or a nested NextChild loop)
    // hides that end tag from this count and must do --Depth, or the walk would run on past the
    // parent.
    while (!R.atEnd()) {
      QXmlStreamReader::TokenType T = R.readNext();
      if (T == QXmlStreamReader::StartElement) {
        ++Depth;
        return true;
      }
      if (T == QXmlStreamReader::EndElement && --Depth < 0) return false;
      if (T == QXmlStreamReader::DTD) Fail("a document type declaration");
    }
    if (R.hasError()) Fail(R.errorString().toStdString());
    return false;
  }
  [[noreturn]] void Fail(const std::string& What) {
    // The position comes from the reader's current place, so Fail has to be called before reading
    // on.
    throw EReadError("The workbook part \"" + FPart + "\" is damaged: " + What + " at line " +
                     std::to_string(R.lineNumber()) + ", column " + std::to_string(R.columnNumber()) + ".");
  }
  std::string Local() const { return R.name().toString().toStdString(); }
  // Compares the local name without its prefix, so "x:row" and "row" are the same to the callers.
  bool Is(const char* Name) const { return R.name() == QLatin1StringView(Name); }
  // A missing attribute gives an empty view, just like an attribute with an empty value. Callers
  // that must tell the two apart ask HasAttr.
  QStringView Attr(const char* Name) const {
    for (const QXmlStreamAttribute& A : R.attributes())
      if (A.name() == QLatin1StringView(Name)) return A.value();
    return {};
  }
  bool HasAttr(const char* Name) const {
    for (const QXmlStreamAttribute& A : R.attributes())
      if (A.name() == QLatin1StringView(Name)) return true;
    return false;
  }
  std::string AttrStr(const char* Name) const { return Attr(Name).toString().toStdString(); }
  // The relationship id: an attribute named id in a namespace (the prefix varies between producers).
  std::string RelId() const {
    for (const QXmlStreamAttribute& A : R.attributes())
      if (A.name() == QLatin1StringView("id") && !A.namespaceUri().isEmpty()) return A.value().toString().toStdString();
    return {};
  }
  // The default stands in for a missing, unreadable, infinite or NaN value, so callers can clamp
  // and round the result without testing it first.
  double AttrDouble(const char* Name, double Default) const {
    bool Ok;
    double V = Attr(Name).toDouble(&Ok);
    return Ok && std::isfinite(V) ? V : Default;
  }
  // Anything that is not a whole number in the 64-bit range gives the default. Callers narrowing
  // to 32 bits clamp the result first.
  int64_t AttrInt(const char* Name, int64_t Default) const {
    bool Ok;
    qlonglong V = Attr(Name).toLongLong(&Ok);
    return Ok ? V : Default;
  }
  // Default covers the missing or empty attribute. Elements such as <b/> pass true because their
  // mere presence switches the property on, while <b val="0"/> switches it off.
  bool AttrBool(const char* Name, bool Default) const {
    QStringView V = Attr(Name);
    if (V.isEmpty()) return Default;
    return V == QLatin1StringView("1") || V == QLatin1StringView("true");
  }
  // The text of the current element and its descendants' text; leaves the reader at its end.
  std::string Text() {
    // Child elements are included rather than treated as an error. The reader ends on the
    // element's end tag, so a caller counting with NextChild must take one off its depth.
    QString S = R.readElementText(QXmlStreamReader::IncludeChildElements);
    if (R.hasError()) Fail(R.errorString().toStdString());
    return S.toStdString();
  }
  // Moves to the end tag of the current element, with the same duty for callers that count depth.
  void Skip() { R.skipCurrentElement(); }
};

// The text of a string item (<si>, <is>, a comment's <text>): its <t> elements, directly or in runs;
// phonetic runs are left out. Rich formatting is counted once per item.
std::string StringItem(TXml& X, bool& Rich) {
  std::string S;
  int64_t Depth = 0;
  // Run elements <r> match no branch, so the walk simply descends into them and picks up their <t>
  // in document order. At the end the item's own end tag has been consumed.
  while (X.NextChild(Depth)) {
    if (X.Is("t")) {
      // Appended rather than assigned, because a formatted string is split over several runs: "Net
      // " and "total" become "Net total".
      S += X.Text();
      --Depth;
    } else if (X.Is("rPh") || X.Is("phoneticPr")) {
      // The phonetic run holds <t> elements of its own, so it has to be skipped whole or its
      // reading aid would end up in the text.
      X.Skip();
      --Depth;
    } else if (X.Is("rPr")) {
      Rich = true;
      X.Skip();
      --Depth;
    }
  }
  return S;
}

// Colors ---------------------------------------------------------------------------------------------------

const uint32_t IndexedColors[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF, 0xFF0000,
    0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
    0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080,
    0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99,
    0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699,
    0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The default theme's colors in the order of theme indexes (light 1, dark 1, light 2, dark 2, accents,
// hyperlinks).
std::array<uint32_t, 12> DefaultTheme() {
  // ReadTheme overwrites single entries, so a workbook without a theme, or with an incomplete one,
  // still resolves theme colors through these.
  return {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
          0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};
}

// Lightens or darkens a color by going to hue, saturation and lightness, moving only the
// lightness, and going back. A negative tint scales towards black and a positive one moves towards
// white. White with -0.25 has L = 1 * 0.75, which gives 0xBFBFBF; black with 0.4 has L = 0 * 0.6 +
// 0.4, which gives 0x666666.
uint32_t ApplyTint(uint32_t Rgb, double Tint) {
  if (Tint == 0) return Rgb;
  double R = ((Rgb >> 16) & 255) / 255.0, G = ((Rgb >> 8) & 255) / 255.0, B = (Rgb & 255) / 255.0;
  double Max = std::max({R, G, B}), Min = std::min({R, G, B});
  double L = (Max + Min) / 2, H = 0, S = 0;
  // Grays have no hue, and D would be 0 below, so they keep H = S = 0 and take the gray branch on
  // the way back.
  if (Max != Min) {
    double D = Max - Min;
    S = L > 0.5 ? D / (2 - Max - Min) : D / (Max + Min);
    // Hue in sixths of the circle, counted from the strongest channel. The 6 added when G < B
    // keeps it from going negative for reds that lean to blue.
    if (Max == R) H = (G - B) / D + (G < B ? 6 : 0);
    else if (Max == G) H = (B - R) / D + 2;
    else H = (R - G) / D + 4;
    H /= 6;
  }
  L = Tint < 0 ? L * (1 + Tint) : L * (1 - Tint) + Tint;
  // A tint outside -1 to 1 in the file would push the lightness out of range.
  L = std::clamp(L, 0.0, 1.0);
  auto Hue = [](double P, double Q, double T) {
    // The callers shift H by a third either way, so T can leave 0 to 1 by less than one turn and a
    // single correction is enough.
    if (T < 0) T += 1;
    if (T > 1) T -= 1;
    if (T < 1.0 / 6) return P + (Q - P) * 6 * T;
    if (T < 0.5) return Q;
    if (T < 2.0 / 3) return P + (Q - P) * (2.0 / 3 - T) * 6;
    return P;
  };
  if (S == 0) {
    R = G = B = L;
  } else {
    double Q = L < 0.5 ? L * (1 + S) : L + S - L * S, P = 2 * L - Q;
    R = Hue(P, Q, H + 1.0 / 3);
    G = Hue(P, Q, H);
    B = Hue(P, Q, H - 1.0 / 3);
  }
  auto Byte = [](double V) { return static_cast<uint32_t>(std::lround(std::clamp(V, 0.0, 1.0) * 255)); };
  return (Byte(R) << 16) | (Byte(G) << 8) | Byte(B);
}

// TColor keeps red in the low byte, the workbook in the high one, so red and blue change places:
// 0x4472C4 becomes 0xC47244.
TColor FromRgb(uint32_t Rgb) {
  return static_cast<TColor>(((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | ((Rgb >> 16) & 0xFF));
}

// Records of the parts ----------------------------------------------------------------------------------

struct TXFont {
  // These defaults also serve a cell format whose font index lies outside the font table, see
  // Applied.
  std::string Name = "Calibri";
  double Size = 11;
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  std::optional<uint32_t> Rgb;  // none: automatic
};

// slNone means that no line is drawn, whatever Rgb holds.
struct TXSide {
  TNvSideLine Line = slNone;
  uint32_t Rgb = 0;
};

struct TXBorder {
  // TApplied::Borders and the arrays in ApplyFormat use the same order for their first four
  // entries, so the three must change together.
  TXSide Side[4];  // left, top, right, bottom
  // Both diagonals share this one line; Up and Down say which of them are drawn.
  TXSide Diagonal;
  bool Up = false, Down = false;
};

// One entry of cellXfs, which cells name by position. The four numbers come from the file, clamped
// to zero or more but not checked against their tables; Applied does that check.
struct TXXf {
  int32_t NumFmt = 0, Font = 0, Fill = 0, Border = 0;
  char Horz = 'g', Vert = 'b';  // general / left / center / right; bottom / top / center
  bool Wrap = false;
  int32_t Indent = 0;
  // A format without a protection element is locked and not hidden, the default of workbooks.
  bool Locked = true, Hidden = false;
};

// xkNone is a cell without a usable value, kept only for its format.
enum TXKind : uint8_t { xkNone, xkNumber, xkString, xkBoolean, xkError, xkIsoDate };

// Number is used by xkNumber and, as 0 or 1, by xkBoolean. The string, error and date kinds use
// Text. Row and Col are 0-based in the worksheet, before title lines are split off.
struct TXCell {
  int32_t Row, Col;
  int32_t Style;
  TXKind Kind;
  double Number;
  std::string Text;
};

struct TXComment {
  int32_t Row, Col;
  std::string Text;
};

struct TXCol {
  int32_t Min, Max;  // 0-based, inclusive
  double Width;
  bool Hidden, HasWidth;
};

// Cell references: "B12" to column 1, row 11; false beyond the workbook's grid or when malformed.
bool ParseRef(std::string_view S, int32_t& Col, int32_t& Row) {
  // Letters count in base 26 without a zero: "AA1" gives C = 1 * 26 + 1 = 27, so column 26. Col
  // and Row are written only on success, so a caller's preset values survive a malformed
  // reference.
  size_t i = 0;
  int64_t C = 0, R = 0;
  if (i < S.size() && S[i] == '$') ++i;
  size_t Start = i;
  // The cap of four letters keeps C small. A fifth letter stops the digit loop at once and the
  // reference is refused there.
  while (i < S.size() && std::isalpha(static_cast<unsigned char>(S[i])) && i - Start < 4)
    C = C * 26 + (std::toupper(static_cast<unsigned char>(S[i])) - 'A' + 1), ++i;
  if (i == Start || C > NvMaxCols) return false;
  if (i < S.size() && S[i] == '$') ++i;
  size_t Digits = i;
  while (i < S.size() && S[i] >= '0' && S[i] <= '9' && i - Digits < 8) R = R * 10 + (S[i] - '0'), ++i;
  // Reaching the end of the string is required, so trailing characters or a ninth digit refuse the
  // reference instead of cutting it short.
  if (i == Digits || i != S.size() || R < 1 || R > NvMaxRows) return false;
  Col = static_cast<int32_t>(C - 1);
  Row = static_cast<int32_t>(R - 1);
  return true;
}

// Accepts a single cell or two corners in any order. The result is 0-based with right and bottom
// exclusive: "B2:D5" gives left 1, top 1, right 4, bottom 5.
bool ParseRange(std::string_view S, TRect& Rect) {
  size_t Colon = S.find(':');
  int32_t C1, R1, C2, R2;
  if (Colon == std::string_view::npos) {
    if (!ParseRef(S, C1, R1)) return false;
    C2 = C1, R2 = R1;
  } else if (!ParseRef(S.substr(0, Colon), C1, R1) || !ParseRef(S.substr(Colon + 1), C2, R2)) {
    return false;
  }
  Rect = {std::min(C1, C2), std::min(R1, R2), std::max(C1, C2) + 1, std::max(R1, R2) + 1};
  return true;
}

// Resolves a relationship target against the folder of the part that names it.
std::string ResolvePath(const std::string& Base, const std::string& Target) {
  // A target starting with "/" counts from the root of the container, others from Base, which ends
  // with a slash or is empty. "xl/worksheets/" with "../comments1.xml" gives "xl/comments1.xml",
  // without a leading slash, as the container names its entries.
  std::string Path = !Target.empty() && Target[0] == '/' ? Target.substr(1) : Base + Target;
  std::vector<std::string> Parts;
  size_t Start = 0;
  while (Start <= Path.size()) {
    size_t Slash = Path.find('/', Start);
    if (Slash == std::string::npos) Slash = Path.size();
    std::string P = Path.substr(Start, Slash - Start);
    if (P == "..") {
      // A ".." above the root is ignored, so the result always stays inside the container.
      if (!Parts.empty()) Parts.pop_back();
    } else if (!P.empty() && P != ".") {
      Parts.push_back(P);
    }
    // For the last piece Slash is Path.size(), so Start goes one past it and ends the loop.
    Start = Slash + 1;
  }
  std::string R;
  for (const std::string& P : Parts) R += (R.empty() ? "" : "/") + P;
  return R;
}

// Keeps the trailing slash so that a file name can be appended directly; a name at the root gives
// an empty folder.
std::string FolderOf(const std::string& Path) {
  size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

// Target is already resolved to a full name inside the container.
struct TRel {
  std::string Type, Target;
};

// The cells a workbook may bring: beyond this, the sheet would need more memory than any machine has.
constexpr int64_t MaxCells = 16'000'000;

// Works in two steps that must run in this order: Read parses the parts into the records below
// without touching a sheet, and Apply writes those records into one. The archive, options and
// report are held by reference and have to outlive the reader.
class TWorkbookReader {
  TZip& FZip;
  const TNvXlsxReadOptions& FOptions;
  TNvInterchangeReport& FReport;

  // Read from the workbook part and needed by FromSerial, which turns day numbers into dates.
  bool FDate1904 = false;
  std::array<uint32_t, 12> FTheme = DefaultTheme();
  // Holds the formats that the workbook defines itself. Applied looks here first and falls back to
  // the built-in ids.
  std::map<int32_t, std::string> FNumFmts;
  // The tables from here to FStrings are addressed by position from the file, so an entry must be
  // added for every element, including empty ones, or later indexes would shift.
  std::vector<TXFont> FFonts;
  std::vector<std::optional<uint32_t>> FFills;
  std::vector<bool> FPatterned;  // by fill: a pattern or gradient, imported as its solid color
  std::vector<TXBorder> FBorders;
  std::vector<TXXf> FXfs;
  std::vector<std::string> FStrings;
  std::vector<TXCell> FCells;
  std::vector<TXComment> FComments;
  std::vector<TRect> FMerges;
  std::vector<TXCol> FCols;
  std::map<int32_t, std::pair<double, bool>> FRows;  // row -> height in points (negative: none), hidden
  // A column width of -1 means that the sheet gave none, and Apply then takes 64 pixels.
  double FDefaultRowHeight = 15, FDefaultColWidth = -1;
  int32_t FFrozenRows = 0, FFrozenCols = 0;
  bool FProtected = false;
  std::optional<std::array<double, 4>> FMargins;  // left, top, right, bottom in inches
  std::string FTitle;

  QByteArray Part(const std::string& Name, bool Required) {
    std::optional<QByteArray> Data = FZip.Read(Name);
    // Optional parts come back as empty data instead, which their readers take as nothing to do.
    if (!Data && Required) throw EReadError("The workbook has no part \"" + Name + "\".");
    return Data ? *Data : QByteArray();
  }

  std::map<std::string, TRel> Rels(const std::string& Path) {
    std::map<std::string, TRel> R;
    // Relationships lie in a "_rels" folder beside the part: "xl/workbook.xml" has
    // "xl/_rels/workbook.xml.rels". The empty path gives "_rels/.rels", the relationships of the
    // whole container.
    std::string RelsPath = FolderOf(Path) + "_rels/" + Path.substr(FolderOf(Path).size()) + ".rels";
    // A part without relationships is normal, so this is an empty map and no error.
    if (!FZip.Has(RelsPath)) return R;
    TXml X(Part(RelsPath, true), RelsPath);
    while (X.NextStart())
      if (X.Is("Relationship"))
        R[X.AttrStr("Id")] = {X.AttrStr("Type"), ResolvePath(FolderOf(Path), X.AttrStr("Target"))};
    return R;
  }

  static bool TypeIs(const TRel& Rel, const char* Suffix) {
    // Only the end of the type is compared, because the transitional and strict variants of the
    // format use different prefixes before the same last word.
    size_t N = std::strlen(Suffix);
    return Rel.Type.size() >= N && Rel.Type.compare(Rel.Type.size() - N, N, Suffix) == 0;
  }

  // Tries the ways of naming a color in turn and falls through to the next when one is unreadable
  // or out of range. No result means automatic, and each caller decides what that is. Theme colors
  // are resolved here at once, so ReadTheme has to come first.
  std::optional<uint32_t> Color(TXml& X) {
    if (X.HasAttr("rgb")) {
      bool Ok;
      uint32_t V = X.Attr("rgb").toUInt(&Ok, 16);
      // The value is written as alpha, red, green and blue; the mask drops the alpha, so FF4472C4
      // becomes 0x4472C4.
      if (Ok) return ApplyTint(V & 0xFFFFFF, X.AttrDouble("tint", 0));
    }
    if (X.HasAttr("theme")) {
      int64_t I = X.AttrInt("theme", -1);
      if (I >= 0 && I < 12) return ApplyTint(FTheme[static_cast<size_t>(I)], X.AttrDouble("tint", 0));
    }
    if (X.HasAttr("indexed")) {
      int64_t I = X.AttrInt("indexed", -1);
      // The bound matches the 64 entries of the table.
      if (I >= 0 && I < 64) return IndexedColors[I];
      if (I == 64) return std::nullopt;  // the system foreground: automatic
      if (I == 65) return 0xFFFFFF;
    }
    return std::nullopt;
  }

  void ReadTheme(const std::string& Path) {
    QByteArray Data = Part(Path, false);
    if (Data.isEmpty()) return;
    TXml X(Data, Path);
    // The position in this list is the index that theme="..." uses, so light 1 comes before dark 1
    // even where the theme part lists them differently.
    static const char* const Order[12] = {"lt1", "dk1", "lt2", "dk2", "accent1", "accent2", "accent3",
                                          "accent4", "accent5", "accent6", "hlink", "folHlink"};
    // The slot that the next color element fills, or -1 outside a slot.
    int Current = -1;
    while (X.NextStart()) {
      for (int i = 0; i < 12; ++i)
        if (X.Is(Order[i])) Current = i;
      if (Current >= 0 && (X.Is("srgbClr") || X.Is("sysClr"))) {
        bool Ok;
        // A system color carries its last known value in lastClr, while its val is a name and not
        // a number.
        uint32_t V = (X.Is("srgbClr") ? X.Attr("val") : X.Attr("lastClr")).toUInt(&Ok, 16);
        if (Ok) FTheme[static_cast<size_t>(Current)] = V & 0xFFFFFF;
        // Only the first color after a slot name counts. Without the reset, colors further down in
        // the theme would overwrite the last slot.
        Current = -1;
      }
    }
  }

  static TNvSideLine Line(QStringView Style) {
    if (Style.isEmpty() || Style == QLatin1StringView("none")) return slNone;
    if (Style == QLatin1StringView("double")) return slDouble;
    // The prefix test also takes in the dashed kinds, such as mediumDashed and mediumDashDot.
    if (Style == QLatin1StringView("medium") || Style == QLatin1StringView("thick") ||
        Style.startsWith(QLatin1StringView("medium")))
      return slMedium;
    return slSingle;  // thin, hair, dotted, dashed and the other thin strokes
  }

  void ReadStyles(const std::string& Path) {
    QByteArray Data = Part(Path, false);
    if (Data.isEmpty()) return;
    TXml X(Data, Path);
    // Limits keep a hostile table from growing without bound; a workbook has at most 64,000 formats.
    constexpr size_t MaxEntries = 65536;
    while (X.NextStart()) {
      if (X.Is("numFmt")) {
        // A missing id is stored under -1, which no cell format can ask for because their ids are
        // clamped to zero or more.
        FNumFmts[static_cast<int32_t>(std::clamp<int64_t>(X.AttrInt("numFmtId", -1), -1, INT32_MAX))] =
            X.AttrStr("formatCode");
      } else if (X.Is("fonts") && FFonts.empty()) {
        int64_t Depth = 0;
        while (X.NextChild(Depth)) {
          // The continue does not skip the element; the walk descends into it and its end tag is
          // counted by NextChild, so the depth stays right.
          if (!X.Is("font") || FFonts.size() >= MaxEntries) continue;
          TXFont F;
          int64_t D = 0;
          while (X.NextChild(D)) {
            // Both loops share one reader. The inner one ends on the end tag of the font, which
            // the outer count therefore never sees; --Depth after the loop makes up for it. Fills,
            // borders and cell formats follow the same pattern.
            if (X.Is("name")) F.Name = X.AttrStr("val");
            else if (X.Is("sz")) F.Size = std::clamp(X.AttrDouble("val", 11), 1.0, 409.0);
            else if (X.Is("b")) F.Bold = X.AttrBool("val", true);
            else if (X.Is("i")) F.Italic = X.AttrBool("val", true);
            else if (X.Is("u")) F.Underline = X.Attr("val") != QLatin1StringView("none");
            else if (X.Is("strike")) F.Strike = X.AttrBool("val", true);
            else if (X.Is("color")) F.Rgb = Color(X);
          }
          --Depth;
          FFonts.push_back(F);
        }
      } else if (X.Is("fills") && FFills.empty()) {
        int64_t Depth = 0;
        while (X.NextChild(Depth)) {
          if (!X.Is("fill") || FFills.size() >= MaxEntries) continue;
          std::optional<uint32_t> Fill;
          int64_t D = 0;
          bool Solid = false, Other = false;
          while (X.NextChild(D)) {
            if (X.Is("patternFill")) {
              QStringView P = X.Attr("patternType");
              Solid = P == QLatin1StringView("solid");
              Other = !Solid && !P.isEmpty() && P != QLatin1StringView("none");
            } else if (X.Is("fgColor") && (Solid || Other)) {
              Fill = Color(X);
            } else if (X.Is("gradientFill")) {
              Other = true;
            }
          }
          --Depth;
          FFills.push_back(Solid || Other ? Fill : std::nullopt);
          // Pushed together with FFills, since Applied reads both with the same index.
          FPatterned.push_back(Other);
        }
      } else if (X.Is("borders") && FBorders.empty()) {
        int64_t Depth = 0;
        while (X.NextChild(Depth)) {
          if (!X.Is("border") || FBorders.size() >= MaxEntries) continue;
          TXBorder B;
          B.Up = X.AttrBool("diagonalUp", false);
          B.Down = X.AttrBool("diagonalDown", false);
          int64_t D = 0;
          TXSide* Side = nullptr;
          while (X.NextChild(D)) {
            // Depth 1 is a side itself and anything deeper belongs to it. Elements that are none
            // of the known sides reset Side to null, so their color is not credited to the side
            // before.
            if (D == 1) {
              Side = X.Is("left") || X.Is("start")   ? &B.Side[0]
                     : X.Is("top")                   ? &B.Side[1]
                     : X.Is("right") || X.Is("end") ? &B.Side[2]
                     : X.Is("bottom")                ? &B.Side[3]
                     : X.Is("diagonal")              ? &B.Diagonal
                                                     : nullptr;
              if (Side) Side->Line = Line(X.Attr("style"));
            } else if (Side && X.Is("color")) {
              // An automatic border color becomes black.
              Side->Rgb = Color(X).value_or(0);
            }
          }
          --Depth;
          FBorders.push_back(B);
        }
      } else if (X.Is("cellXfs") && FXfs.empty()) {
        int64_t Depth = 0;
        while (X.NextChild(Depth)) {
          if (!X.Is("xf") || FXfs.size() >= MaxEntries) continue;
          TXXf F;
          // Clamped before narrowing, so a huge or negative index in the file cannot wrap into a
          // valid one.
          auto Index = [&](const char* Name) {
            return static_cast<int32_t>(std::clamp<int64_t>(X.AttrInt(Name, 0), 0, INT32_MAX));
          };
          F.NumFmt = Index("numFmtId");
          F.Font = Index("fontId");
          F.Fill = Index("fillId");
          F.Border = Index("borderId");
          int64_t D = 0;
          while (X.NextChild(D)) {
            if (X.Is("alignment")) {
              QStringView H = X.Attr("horizontal"), V = X.Attr("vertical");
              if (H == QLatin1StringView("left")) F.Horz = 'l';
              else if (H == QLatin1StringView("right")) F.Horz = 'r';
              else if (H == QLatin1StringView("center") || H == QLatin1StringView("centerContinuous")) F.Horz = 'c';
              else if (!H.isEmpty() && H != QLatin1StringView("general")) F.Horz = 'l', FReport.Skip("fill and justify alignments");
              if (V == QLatin1StringView("top")) F.Vert = 't';
              else if (V == QLatin1StringView("center")) F.Vert = 'c';
              else if (!V.isEmpty() && V != QLatin1StringView("bottom")) F.Vert = 'c', FReport.Skip("justified vertical alignments");
              F.Wrap = X.AttrBool("wrapText", false);
              F.Indent = static_cast<int32_t>(std::clamp<int64_t>(X.AttrInt("indent", 0), 0, 250));
              if (X.HasAttr("textRotation") && X.AttrInt("textRotation", 0) != 0) FReport.Skip("rotated text");
              if (X.AttrBool("shrinkToFit", false)) FReport.Skip("shrink to fit");
            } else if (X.Is("protection")) {
              F.Locked = X.AttrBool("locked", true);
              F.Hidden = X.AttrBool("hidden", false);
            }
          }
          --Depth;
          FXfs.push_back(F);
        }
      } else if (X.Is("dxfs") || X.Is("cellStyleXfs") || X.Is("cellStyles") || X.Is("tableStyles")) {
        // These tables repeat element names used above, such as numFmt, font and fill. Skipping
        // them whole keeps their entries out of the cell formats' tables.
        X.Skip();
      }
    }
  }

  void ReadStrings(const std::string& Path) {
    QByteArray Data = Part(Path, false);
    if (Data.isEmpty()) return;
    TXml X(Data, Path);
    bool Rich = false;
    int64_t RichCount = 0;
    while (X.NextStart()) {
      if (!X.Is("si")) continue;
      Rich = false;
      // Pushed even when the text is empty, because cells name shared strings by position.
      FStrings.push_back(StringItem(X, Rich));
      RichCount += Rich;
    }
    FReport.Skip("rich text formatting in strings", RichCount);
  }

  void ReadComments(const std::string& Path) {
    QByteArray Data = Part(Path, false);
    if (Data.isEmpty()) return;
    TXml X(Data, Path);
    while (X.NextStart()) {
      if (!X.Is("comment")) continue;
      int32_t Col, Row;
      // An unusable reference is only noted at first. The text is still read, so that the reader
      // leaves the comment at its end, and the record is dropped afterwards.
      bool Valid = ParseRef(X.AttrStr("ref"), Col, Row);
      std::string Text;
      int64_t Depth = 0;
      bool Rich = false;
      while (X.NextChild(Depth))
        if (X.Is("text")) {
          Text = StringItem(X, Rich);
          --Depth;
        }
      if (Valid) FComments.push_back({Row, Col, Text});
      else FReport.Skip("comments at references beyond the workbook's grid");
    }
  }

  void ReadCell(TXml& X, int32_t Row, int32_t& NextCol) {
    // A cell without a reference follows the one before it. One with a reference sets its own
    // place, and ParseRef leaves Col alone unless it succeeds.
    int32_t Col = NextCol, RefRow = Row;
    std::string Ref = X.AttrStr("r");
    if (!Ref.empty() && !ParseRef(Ref, Col, RefRow)) {
      FReport.Skip("cells at references beyond the workbook's grid");
      // Every way out of this method leaves the reader at the end of the cell, because the caller
      // takes one off its depth after each call.
      X.Skip();
      return;
    }
    if (Ref.empty() && Col >= NvMaxCols) {
      FReport.Skip("cells at references beyond the workbook's grid");
      X.Skip();
      return;
    }
    // The next cell without a reference continues from here: after "C5" it lands in column 3,
    // counted from 0.
    NextCol = Col + 1;
    TXCell C{RefRow, Col, static_cast<int32_t>(std::clamp<int64_t>(X.AttrInt("s", 0), 0, INT32_MAX)), xkNone, 0, {}};
    QStringView T = X.Attr("t");
    std::string Value;
    bool HasValue = false, Formula = false, Inline = false;
    int64_t Depth = 0;
    while (X.NextChild(Depth)) {
      if (X.Is("v")) {
        Value = X.Text();
        HasValue = true;
        --Depth;
      } else if (X.Is("f")) {
        Formula = true;
        // Only the formula's presence matters; the value stored beside it is what gets imported.
        X.Skip();
        --Depth;
      } else if (X.Is("is")) {
        bool Rich = false;
        Value = StringItem(X, Rich);
        HasValue = Inline = true;
        --Depth;
        if (Rich) FReport.Skip("rich text formatting in strings");
      }
    }
    if (Formula) FReport.Skip("formulas (cached values imported)");
    // An empty value (a formula that was never calculated) is no value; an empty inline string is one.
    if (HasValue && !Inline && Value.empty()) HasValue = false;
    if (HasValue) {
      if (T == QLatin1StringView("s")) {
        char* End = nullptr;
        unsigned long long I = std::strtoull(Value.c_str(), &End, 10);
        // The whole text has to be a number inside the table. "-1" wraps to a huge unsigned value
        // in strtoull and so fails the bound.
        if (End && *End == 0 && !Value.empty() && I < FStrings.size()) C.Kind = xkString, C.Text = FStrings[I];
        else FReport.Skip("references to missing shared strings");
      } else if (T == QLatin1StringView("inlineStr") || T == QLatin1StringView("str") || Inline) {
        C.Kind = xkString, C.Text = std::move(Value);
      } else if (T == QLatin1StringView("b")) {
        C.Kind = xkBoolean, C.Number = Value == "1" || Value == "true";
      } else if (T == QLatin1StringView("e")) {
        C.Kind = xkError, C.Text = std::move(Value);
        FReport.Skip("error values (imported as text)");
      } else if (T == QLatin1StringView("d")) {
        C.Kind = xkIsoDate, C.Text = std::move(Value);
      } else {
        char* End = nullptr;
        double V = std::strtod(Value.c_str(), &End);
        // Text after the number, as well as infinite and NaN values, is refused, so MakeCell can
        // compare and round Number freely.
        if (End && *End == 0 && !Value.empty() && std::isfinite(V)) C.Kind = xkNumber, C.Number = V;
        else FReport.Skip("numbers that cannot be read");
      }
    }
    // A cell with neither value nor format adds nothing. One with a format is kept, since it may
    // have a fill or borders.
    if (C.Kind == xkNone && C.Style == 0) return;
    if (static_cast<int64_t>(FCells.size()) >= MaxCells) {
      FReport.Skip("cells beyond the 16,000,000 a sheet can take");
      return;
    }
    FCells.push_back(std::move(C));
  }

  void ReadWorksheet(const std::string& Path) {
    TXml X(Part(Path, true), Path);
    // Raises for a first sheet of another kind, such as a chart sheet, whose root element has a
    // different name.
    if (!X.NextStart() || !X.Is("worksheet")) X.Fail("no worksheet element");
    int64_t Depth = 0;
    int32_t NextRow = 0;
    while (X.NextChild(Depth)) {
      if (Depth != 1) continue;
      if (X.Is("sheetData")) {
        int64_t D = 0;
        while (X.NextChild(D)) {
          if (!X.Is("row")) {
            X.Skip();
            --D;
            continue;
          }
          // A row without a number follows the previous one. The file counts from 1, so the
          // default NextRow + 1 becomes NextRow after the subtraction.
          int64_t R = X.AttrInt("r", int64_t{NextRow} + 1) - 1;
          if (R < 0 || R >= NvMaxRows) {
            FReport.Skip("rows beyond the workbook's grid");
            X.Skip();
            --D;
            continue;
          }
          int32_t Row = static_cast<int32_t>(R);
          NextRow = Row + 1;
          bool Custom = X.AttrBool("customHeight", false) || X.HasAttr("ht");
          double Ht = X.AttrDouble("ht", -1);
          bool Hidden = X.AttrBool("hidden", false);
          // Only rows that differ from the default are recorded. A negative height can therefore
          // only stand beside Hidden.
          if ((Custom && Ht >= 0) || Hidden) FRows[Row] = {Ht, Hidden};
          int32_t NextCol = 0;
          int64_t DC = 0;
          while (X.NextChild(DC)) {
            // Both branches consume the element to its end, hence the common --DC below.
            if (X.Is("c")) ReadCell(X, Row, NextCol);
            else X.Skip();
            --DC;
          }
          --D;
        }
        --Depth;
      } else if (X.Is("sheetViews")) {
        int64_t D = 0;
        bool First = true;
        while (X.NextChild(D)) {
          if (X.Is("sheetView")) {
            if (!First) FReport.Skip("further sheet views");
            First = false;
          } else if (X.Is("pane")) {
            QStringView State = X.Attr("state");
            if (State == QLatin1StringView("frozen") || State == QLatin1StringView("frozenSplit")) {
              // In a frozen pane the splits count columns and rows, so they can serve directly as
              // numbers of title lines.
              FFrozenCols = static_cast<int32_t>(std::clamp<int64_t>(X.AttrInt("xSplit", 0), 0, NvMaxCols));
              FFrozenRows = static_cast<int32_t>(std::clamp<int64_t>(X.AttrInt("ySplit", 0), 0, NvMaxRows));
            } else {
              FReport.Skip("split panes");
            }
          }
        }
        --Depth;
      } else if (X.Is("sheetFormatPr")) {
        FDefaultRowHeight = std::clamp(X.AttrDouble("defaultRowHeight", 15), 0.0, 409.0);
        if (X.HasAttr("defaultColWidth")) FDefaultColWidth = std::clamp(X.AttrDouble("defaultColWidth", 8.43), 0.0, 255.0);
        else if (X.HasAttr("baseColWidth")) FDefaultColWidth = std::clamp(X.AttrDouble("baseColWidth", 8), 0.0, 255.0) + 8.0 / 7;
        X.Skip();
        --Depth;
      } else if (X.Is("cols")) {
        int64_t D = 0;
        while (X.NextChild(D)) {
          if (!X.Is("col")) continue;
          int64_t Min = X.AttrInt("min", 0), Max = X.AttrInt("max", 0);
          // The file counts columns from 1, both ends included. A definition that starts inside
          // the grid and ends beyond it is cut rather than refused.
          if (Min < 1 || Max < Min || Min > NvMaxCols) {
            FReport.Skip("column definitions beyond the workbook's grid");
            continue;
          }
          if (FCols.size() >= NvMaxCols) continue;
          FCols.push_back({static_cast<int32_t>(Min - 1), static_cast<int32_t>(std::min<int64_t>(Max, NvMaxCols) - 1),
                           std::clamp(X.AttrDouble("width", 0), 0.0, 255.0), X.AttrBool("hidden", false),
                           X.HasAttr("width")});
          if (X.AttrInt("style", 0) != 0) FReport.Skip("column formats (of the empty cells)");
        }
        --Depth;
      } else if (X.Is("mergeCells")) {
        int64_t D = 0;
        while (X.NextChild(D)) {
          if (!X.Is("mergeCell")) continue;
          TRect R;
          if (static_cast<int64_t>(FMerges.size()) >= NvXlsxMaxMerges) FReport.Skip("merged areas beyond the 10,000 a sheet takes");
          else if (ParseRange(X.AttrStr("ref"), R)) FMerges.push_back(R);
          else FReport.Skip("merged areas beyond the workbook's grid");
        }
        --Depth;
      } else if (X.Is("pageMargins")) {
        FMargins = std::array<double, 4>{X.AttrDouble("left", 0.7), X.AttrDouble("top", 0.75),
                                         X.AttrDouble("right", 0.7), X.AttrDouble("bottom", 0.75)};
        X.Skip();
        --Depth;
      } else if (X.Is("sheetProtection")) {
        // The element may be present with protection switched off, so the attribute decides.
        FProtected = X.AttrBool("sheet", false);
        X.Skip();
        --Depth;
      } else {
        // Parts of a worksheet this reader does not take: conditional formats, validations, hyperlinks,
        // drawings, tables, filters, page set-up. Comments come through the relationships.
        std::string Name = X.Local();
        // These are passed over without an entry in the report; anything else unknown is reported
        // by name.
        if (Name != "dimension" && Name != "sheetPr" && Name != "legacyDrawing" && Name != "printOptions" &&
            Name != "pageSetup" && Name != "headerFooter")
          FReport.Skip("worksheet elements \"" + Name + "\"");
        X.Skip();
        --Depth;
      }
    }
  }

  void ReadCore() {
    QByteArray Data = Part("docProps/core.xml", false);
    if (Data.isEmpty()) return;
    TXml X(Data, "docProps/core.xml");
    while (X.NextStart())
      if (X.Is("title")) FTitle = X.Text();
  }

 public:
  TWorkbookReader(TZip& Zip, const TNvXlsxReadOptions& Options, TNvInterchangeReport& Report)
      : FZip(Zip), FOptions(Options), FReport(Report) {}

  void Read() {
    // The usual place, used when the container's relationships do not name another.
    std::string WorkbookPath = "xl/workbook.xml";
    for (const auto& [Id, Rel] : Rels(""))
      if (TypeIs(Rel, "/officeDocument")) WorkbookPath = Rel.Target;
    std::map<std::string, TRel> BookRels = Rels(WorkbookPath);
    std::string SheetId;
    {
      TXml X(Part(WorkbookPath, true), WorkbookPath);
      int Sheets = 0;
      while (X.NextStart()) {
        if (X.Is("workbookPr")) FDate1904 = X.AttrBool("date1904", false);
        else if (X.Is("sheet") && Sheets++ == 0) SheetId = X.RelId();
      }
      if (Sheets == 0) throw EReadError("The workbook holds no worksheet.");
      FReport.Skip("further worksheets", Sheets - 1);
    }
    auto Sheet = BookRels.find(SheetId);
    // Also reached when the sheet carries no relationship id, since the empty id is then looked
    // up.
    if (Sheet == BookRels.end()) throw EReadError("The workbook's first worksheet has no part.");
    std::string Folder = FolderOf(WorkbookPath);
    // The usual names are the fallback; the relationships below override them where they exist.
    std::string StylesPath = Folder + "styles.xml", StringsPath = Folder + "sharedStrings.xml", ThemePath;
    for (const auto& [Id, Rel] : BookRels) {
      if (TypeIs(Rel, "/styles")) StylesPath = Rel.Target;
      else if (TypeIs(Rel, "/sharedStrings")) StringsPath = Rel.Target;
      else if (TypeIs(Rel, "/theme")) ThemePath = Rel.Target;
    }
    // The order matters from here: styles resolve theme colors while parsing, and the worksheet
    // copies shared strings out of their table, so both tables must be filled before their users
    // run.
    if (!ThemePath.empty()) ReadTheme(ThemePath);
    ReadStyles(StylesPath);
    ReadStrings(StringsPath);
    ReadWorksheet(Sheet->second.Target);
    for (const auto& [Id, Rel] : Rels(Sheet->second.Target)) {
      if (TypeIs(Rel, "/comments")) ReadComments(Rel.Target);
      else if (TypeIs(Rel, "/drawing") || TypeIs(Rel, "/image")) FReport.Skip("drawings and pictures");
      else if (TypeIs(Rel, "/table")) FReport.Skip("tables");
    }
    ReadCore();
  }

  // Applying ---------------------------------------------------------------------------------------------

 private:
  // What one cell format makes of a cell, worked out once per format.
  struct TApplied {
    // Set on first use, so a format is worked out once and its losses are reported once, however
    // many cells share it.
    bool Done = false;
    TFont Font;
    bool HasFill = false;
    TColor Fill = clNone;
    // Zero means no line, and ApplyFormat leaves such an entry alone.
    uint32_t Borders[6] = {};  // left, top, right, bottom, bias 1 (down), bias 2 (up)
    std::string Code;          // the number format code
    bool IsDate = false;
    char Horz = 'g', Vert = 'b';
    bool Wrap = false;
    int32_t Indent = 0;
    bool Locked = true, Hidden = false;
  };
  std::vector<TApplied> FApplied;

  const TApplied& Applied(int32_t Style) {
    static const TApplied None;
    // A workbook without cell formats gives every cell the plain defaults of TApplied.
    if (FXfs.empty()) return None;
    if (Style < 0 || static_cast<size_t>(Style) >= FXfs.size()) {
      FReport.Skip("references to missing cell formats");
      // Cells naming a format beyond the table take the first one instead of being dropped.
      Style = 0;
    }
    // Sized once for all formats. The method hands out references into this vector, and a later
    // growth would leave them dangling.
    if (FApplied.size() < FXfs.size()) FApplied.resize(FXfs.size());
    TApplied& A = FApplied[static_cast<size_t>(Style)];
    if (A.Done) return A;
    A.Done = true;
    const TXXf& X = FXfs[static_cast<size_t>(Style)];
    TXFont F = X.Font >= 0 && static_cast<size_t>(X.Font) < FFonts.size() ? FFonts[static_cast<size_t>(X.Font)] : TXFont();
    A.Font.SetName(F.Name);
    // Points to pixels at 96 per inch: 11 points give 14.67, rounded to 15. The minus sign marks a
    // character height, as font heights do on Windows.
    A.Font.SetHeight(-static_cast<int32_t>(std::lround(F.Size * 96 / 72)));
    TFontStyles S;
    if (F.Bold) S.Include(fsBold);
    if (F.Italic) S.Include(fsItalic);
    if (F.Underline) S.Include(fsUnderline);
    if (F.Strike) S.Include(fsStrikeOut);
    A.Font.SetStyle(S);
    if (F.Rgb) A.Font.SetColor(FromRgb(*F.Rgb));
    // The index is checked here because ReadStyles stores it as the file gave it. An entry without
    // a color means no fill.
    if (static_cast<size_t>(X.Fill) < FFills.size() && FFills[static_cast<size_t>(X.Fill)]) {
      A.HasFill = true;
      A.Fill = FromRgb(*FFills[static_cast<size_t>(X.Fill)]);
      if (FPatterned[static_cast<size_t>(X.Fill)]) FReport.Skip("pattern and gradient fills (imported as solid)");
    }
    if (static_cast<size_t>(X.Border) < FBorders.size()) {
      const TXBorder& B = FBorders[static_cast<size_t>(X.Border)];
      for (int i = 0; i < 4; ++i)
        if (B.Side[i].Line != slNone) A.Borders[i] = PackColorPointer(NvSideBorder(FromRgb(B.Side[i].Rgb), B.Side[i].Line));
      uint32_t Diag = B.Diagonal.Line != slNone ? PackColorPointer(NvSideBorder(FromRgb(B.Diagonal.Rgb), B.Diagonal.Line)) : 0;
      if (B.Down) A.Borders[4] = Diag;
      if (B.Up) A.Borders[5] = Diag;
    }
    auto Fmt = FNumFmts.find(X.NumFmt);
    // The workbook's own definition wins over the built-in format of the same id.
    A.Code = Fmt != FNumFmts.end() ? Fmt->second : NvBuiltInXlsxFormat(X.NumFmt);
    if (A.Code.empty() && X.NumFmt != 0) {
      FReport.Skip("unknown number format ids");
      // Ids 27 to 36 and 50 to 58 are dates in the Asian built-in tables.
      if ((X.NumFmt >= 27 && X.NumFmt <= 36) || (X.NumFmt >= 50 && X.NumFmt <= 58)) A.Code = "yyyy-mm-dd";
    }
    A.IsDate = !A.Code.empty() && NvXlsxFormatIsDate(A.Code);
    A.Horz = X.Horz;
    A.Vert = X.Vert;
    A.Wrap = X.Wrap;
    A.Indent = X.Indent;
    A.Locked = X.Locked;
    A.Hidden = X.Hidden;
    return A;
  }

  // Shifts workbook day numbers to TDateTime, whose day 0 is 30 December 1899. Serial 1 is 1
  // January 1900, day 2 there, hence the + 1. Workbooks count a 29 February 1900 as serial 60, so
  // from serial 61, 1 March 1900, both agree. In the 1904 system serial 0 is 1 January 1904, which
  // is day 1462.
  TDateTime FromSerial(double Serial) const {
    if (FDate1904) return Serial + 1462;
    // Values below one day are plain times and keep their fraction unshifted.
    if (Serial < 1) return Serial;
    if (Serial < 60) return Serial + 1;
    if (Serial < 61) return 61;  // the 29 February 1900 that never was
    return Serial;
  }

  void Place(int32_t Row, int32_t Col, TNvSector& Sector, TPoint& P) const {
    // Splits the worksheet into the four sections and makes the position relative to the chosen
    // one. With one title row and one title column, worksheet row 0, column 3 goes to sCols at X =
    // 2, Y = 0. FTR and FTC must be set before.
    bool TitleRow = Row < FTR, TitleCol = Col < FTC;
    Sector = TitleRow ? (TitleCol ? sTitle : sCols) : (TitleCol ? sRows : sClient);
    P = {TitleCol ? Col : Col - FTC, TitleRow ? Row : Row - FTR};
  }

  // Numbers of title rows and title columns, set at the start of Apply.
  int32_t FTR = 0, FTC = 0;

  static int32_t ColPixels(double Width) {
    // A width counts digits of the default font (7 pixels each), the cell's padding included; widths below
    // one digit are in twelfths of the padding.
    if (Width <= 0) return 0;
    if (Width < 1) return static_cast<int32_t>(std::lround(Width * 12));
    // The usual stored width 9.140625 gives 63.98, rounded to 64 pixels.
    return static_cast<int32_t>(std::lround(Width * 7));
  }
  // Points to pixels at 96 per inch, so the usual 15 points become 20 pixels.
  static int32_t RowPixels(double Points) { return static_cast<int32_t>(std::lround(Points * 96 / 72)); }

  void ApplyFormat(TNvSheet& Sheet, TNvSection* Section, TPoint P, TNvCell* Cell, const TApplied& A, TXKind Kind) {
    // Fill and borders belong to the section and not to the cell, so they are set even where there
    // is no cell.
    if (A.HasFill) Section->SetColor(P, A.Fill);
    const TNvColorInfo Info[6] = {ciColLines, ciRowLines, ciColLines, ciRowLines, ciBias1, ciBias2};
    // Vertical lines are numbered by column and positioned by row, horizontal ones the other way
    // round. The right side of a cell is the line P.X + 1, which is also the left side of its
    // neighbor.
    const int32_t Line[6] = {P.X, P.Y, P.X + 1, P.Y + 1, P.Y, P.Y};
    const int32_t Pos[6] = {P.Y, P.X, P.Y, P.X, P.X, P.X};
    for (int i = 0; i < 6; ++i)
      if (A.Borders[i]) Section->SetColorData(Info[i], Line[i], Line[i], Pos[i], Pos[i], A.Borders[i]);
    if (!Cell) return;
    // Font, layout and protection are only set where they differ from what the cell already has.
    if (!(*Cell->GetFont() == A.Font)) Cell->SetFont(A.Font);
    TNvLayout L = Cell->GetLayout();
    bool Number = Kind == xkNumber || Kind == xkIsoDate;
    // Without an explicit alignment the kind of value decides, as in workbooks: numbers and dates
    // to the right, booleans and errors centered, the rest to the left.
    L.HorzAlign = A.Horz == 'r' ? haRight : A.Horz == 'c' ? haCenter : A.Horz == 'l' ? haLeft
                  : Number ? haRight : Kind == xkBoolean || Kind == xkError ? haCenter : haLeft;
    L.VertAlign = A.Vert == 't' ? vaTop : A.Vert == 'c' ? vaCenter : vaBottom;
    L.WrapMode = A.Wrap ? wmWrapWords : wmClip;
    // ReadStyles limits the indent to 250, so the product is at most 5250 and fits 16 bits.
    L.Indent = static_cast<uint16_t>(A.Indent * 21);
    if (!(L == Cell->GetLayout())) Cell->SetLayout(L);
    // Every format is locked by default, so the flags only count when the sheet itself is
    // protected.
    if (FProtected) {
      if (A.Locked != Cell->GetProtect()) Cell->SetProtect(A.Locked);
      if (A.Hidden) Cell->SetVisible(false);
    }
  }

  TNvCell* MakeCell(TNvSection* Section, TPoint P, TXCell& C, const TApplied& A) {
    if (C.Text.size() > static_cast<size_t>(NvMaxStringLength)) {
      C.Text.resize(Utf8PrefixLength(C.Text, NvMaxStringLength));
      FReport.Skip("texts cut to the 1,048,576 bytes a cell holds");
    }
    switch (C.Kind) {
      // The caller then sets only fill and borders.
      case xkNone: return nullptr;
      case xkString:
      case xkError: {
        // The cast relies on GetClassCell giving a cell of the class asked for; the class in the
        // call and in the cast must be changed together.
        auto* Cell = static_cast<TNvCString*>(Section->GetClassCell(P, TNvCString::ClassType()));
        Cell->SetString(C.Text);
        return Cell;
      }
      case xkBoolean: {
        auto* Cell = static_cast<TNvCBoolean*>(Section->GetClassCell(P, TNvCBoolean::ClassType()));
        Cell->SetBoolean(C.Number != 0);
        return Cell;
      }
      case xkIsoDate: {
        // The text holds a full calendar date, so neither the 1904 setting nor the shift of
        // FromSerial applies.
        QDateTime D = QDateTime::fromString(QString::fromStdString(C.Text), Qt::ISODateWithMs);
        if (!D.isValid()) {
          auto* Cell = static_cast<TNvCString*>(Section->GetClassCell(P, TNvCString::ClassType()));
          Cell->SetString(C.Text);
          FReport.Skip("date values that cannot be read (imported as text)");
          return Cell;
        }
        QDate Day = D.date();
        QTime T = D.time();
        TDateTime V;
        if (!TryEncodeDate(static_cast<uint16_t>(Day.year()), static_cast<uint16_t>(Day.month()),
                           static_cast<uint16_t>(Day.day()), V))
          V = 0;
        // The time of day as a fraction of a day: noon is 43,200,000 ms, which adds 0.5.
        V += (T.msecsSinceStartOfDay()) / 86400000.0;
        auto* Cell = static_cast<TNvCDateTime*>(Section->GetClassCell(P, TNvCDateTime::ClassType()));
        std::string F;
        if (A.IsDate && NvXlsxFormatToDate(A.Code, F)) Cell->SetFormat(F);
        Cell->SetDateTime(V);
        return Cell;
      }
      case xkNumber: {
        // Numbers outside this range stay numbers even under a date format and go on to the number
        // branch below.
        if (A.IsDate && C.Number >= 0 && C.Number < 2958466) {
          auto* Cell = static_cast<TNvCDateTime*>(Section->GetClassCell(P, TNvCDateTime::ClassType()));
          std::string F;
          if (NvXlsxFormatToDate(A.Code, F)) Cell->SetFormat(F);
          else FReport.Skip("date formats not translated");
          Cell->SetDateTime(FromSerial(C.Number));
          return Cell;
        }
        std::string F;
        bool Translated = A.Code.empty() || NvXlsxFormatToNumber(A.Code, F);
        if (!Translated) FReport.Skip("number formats not translated");
        // Whole numbers become integer cells unless the format shows decimals.
        bool Decimals = Translated && F.find_first_of(".Ee") != std::string::npos;
        double V = C.Number;
        // The range test comes before the cast, which would be undefined beyond 32 bits. With no
        // decimals in the format 5 becomes an integer cell, while 5.5 and 3,000,000,000 become
        // double cells; under "0.00" the 5 is a double as well.
        if (!Decimals && V == std::floor(V) && V >= INT32_MIN && V <= INT32_MAX) {
          auto* Cell = static_cast<TNvCInteger*>(Section->GetClassCell(P, TNvCInteger::ClassType()));
          Cell->SetFormat(F);
          Cell->SetInteger(static_cast<int32_t>(V));
          return Cell;
        }
        auto* Cell = static_cast<TNvCDouble*>(Section->GetClassCell(P, TNvCDouble::ClassType()));
        Cell->SetFormat(F);
        Cell->SetDouble(V);
        return Cell;
      }
    }
    return nullptr;
  }

 public:
  void Apply(TNvSheet& Sheet) {
    // Title lines from frozen panes, where they fit.
    FTR = FFrozenRows <= FOptions.MaxTitleLines ? FFrozenRows : 0;
    // Rows and columns are judged separately: too many frozen rows leave a fitting number of title
    // columns in place. Lines that do not become titles stay ordinary rows and columns.
    FTC = FFrozenCols <= FOptions.MaxTitleLines ? FFrozenCols : 0;
    if (FFrozenRows > FOptions.MaxTitleLines || FFrozenCols > FOptions.MaxTitleLines)
      FReport.Skip("frozen panes too large for title lines");
    int64_t LastRow = -1, LastCol = -1;
    for (const TXCell& C : FCells) LastRow = std::max<int64_t>(LastRow, C.Row), LastCol = std::max<int64_t>(LastCol, C.Col);
    // Merged areas have exclusive ends, hence the - 1. Areas and comments count as well as cells,
    // because they may lie beyond the last value.
    for (const TRect& R : FMerges) LastRow = std::max<int64_t>(LastRow, R.Bottom - 1), LastCol = std::max<int64_t>(LastCol, R.Right - 1);
    for (const TXComment& C : FComments) LastRow = std::max<int64_t>(LastRow, C.Row), LastCol = std::max<int64_t>(LastCol, C.Col);
    // The title lines are not part of the sheet size: a last row of 9 with one title row leaves 9
    // rows. At least one line remains, even for an empty worksheet.
    int32_t Rows = static_cast<int32_t>(std::max<int64_t>(1, LastRow + 1 - FTR));
    int32_t Cols = static_cast<int32_t>(std::max<int64_t>(1, LastCol + 1 - FTC));

    Sheet.BeginUpdate();
    try {
      Sheet.Zap();
      Sheet.SetTitleSize(sCols, FTC);
      Sheet.SetTitleSize(sRows, FTR);
      Sheet.SetSheetSize(sCols, Cols);
      Sheet.SetSheetSize(sRows, Rows);
      // Sizes: the maxima grow to what the workbook holds, then the defaults (which drop every size), then
      // the lines' own.
      int32_t DefWidth = FDefaultColWidth >= 0 ? ColPixels(FDefaultColWidth) : 64;
      int32_t DefHeight = std::max(1, RowPixels(FDefaultRowHeight));
      int32_t MaxWidth = DefWidth, MaxHeight = DefHeight;
      for (const TXCol& C : FCols) MaxWidth = std::max(MaxWidth, C.HasWidth ? ColPixels(C.Width) : 0);
      // Rows without a height of their own hold -1 and never raise the maximum.
      for (const auto& [Row, H] : FRows) MaxHeight = std::max(MaxHeight, RowPixels(H.first));
      for (TNvAxis Axis : {sCols, sRows}) {
        int32_t Max = Axis == sCols ? MaxWidth : MaxHeight;
        // A maximum of zero or less is left as it is.
        if (Sheet.GetMaxCellSize(Axis) > 0 && Sheet.GetMaxCellSize(Axis) < Max) Sheet.SetMaxCellSize(Axis, Max);
        int32_t Def = Axis == sCols ? DefWidth : DefHeight;
        Sheet.SetDefCellSize(Axis, Def);  // also drops the sizes of single lines
      }
      auto SetSize = [&](TNvAxis Axis, int32_t Line, int32_t Titles, int32_t Value) {
        Sheet.SetCellSize(Line < Titles ? -1 - Line : Line - Titles, Axis, Value);
      };
      for (const TXCol& C : FCols)
        for (int32_t Col = C.Min; Col <= C.Max && Col < FTC + Cols; ++Col)
          if (C.Hidden || C.HasWidth) SetSize(sCols, Col, FTC, C.Hidden ? 0 : ColPixels(C.Width));
      for (const auto& [Row, H] : FRows)
        if (Row < FTR + Rows) SetSize(sRows, Row, FTR, H.second ? 0 : H.first >= 0 ? RowPixels(H.first) : DefHeight);

      for (TXCell& C : FCells) {
        TNvSector Sector;
        TPoint P;
        Place(C.Row, C.Col, Sector, P);
        // Cells come first, then merged areas, then comments. The comments rely on the areas
        // already being in place to see whether their cell is covered.
        TNvSection* Section = Sheet.GetSection(Sector);
        const TApplied& A = Applied(C.Style);
        TNvCell* Cell = MakeCell(Section, P, C, A);
        ApplyFormat(Sheet, Section, P, Cell, A, C.Kind);
      }
      int64_t MergedCells = 0;
      for (const TRect& R : FMerges) {
        bool TitleRow = R.Top < FTR, TitleCol = R.Left < FTC;
        // A merged area lives in one section, so it may not cross the border of the title lines.
        // With one title row, an area over rows 0 and 1 has Bottom 2 and is left out.
        if ((TitleRow && R.Bottom > FTR) || (TitleCol && R.Right > FTC)) {
          FReport.Skip("merged areas across the title lines");
          continue;
        }
        // Widened before the multiplication, since an area over the whole grid has more cells than
        // 32 bits can count.
        int64_t Area = int64_t{R.Right - R.Left} * (R.Bottom - R.Top);
        if (MergedCells + Area > NvXlsxMaxMergedCells) {
          FReport.Skip("merged areas beyond the 4,194,304 cells they may cover");
          continue;
        }
        TNvSector Sector;
        TPoint P;
        Place(R.Top, R.Left, Sector, P);
        TNvSection* Section = Sheet.GetSection(Sector);
        TRect Local = Bounds(P.X, P.Y, R.Right - R.Left, R.Bottom - R.Top);
        if (Section->TestUnion(Local, nullptr)) {
          FReport.Skip("overlapping merged areas");
          continue;
        }
        MergedCells += Area;
        try {
          Section->MergeArea(Local);
        } catch (const EListError&) {
          // An area whose background would take more line data than one call may store.
          FReport.Skip("merged areas larger than the sheet stores");
        }
      }
      for (const TXComment& C : FComments) {
        TNvSector Sector;
        TPoint P;
        Place(C.Row, C.Col, Sector, P);
        TNvSection* Section = Sheet.GetSection(Sector);
        TNvCell* Cell = Section->GetCell(P);
        std::string Text = C.Text.substr(0, Utf8PrefixLength(C.Text, NvMaxStringLength));
        // A position covered by a merged area gives a cell that reports another position. Setting
        // the hint there would attach the comment to the wrong cell.
        if (Cell->GetPosition() == P) Cell->SetHint(Text);
        else FReport.Skip("comments inside merged areas");
      }
      if (FMargins) {
        // Inches to pixels at 96 per inch: 0.75 gives 72. The clamp bounds the result to 0 to 9600
        // before it is narrowed.
        auto Px = [](double Inches) { return static_cast<int32_t>(std::lround(std::clamp(Inches, 0.0, 100.0) * 96)); };
        Sheet.SetPrintLeftMargin(Px((*FMargins)[0]));
        Sheet.SetPrintTopMargin(Px((*FMargins)[1]));
        Sheet.SetPrintRightMargin(Px((*FMargins)[2]));
        Sheet.SetPrintBottomMargin(Px((*FMargins)[3]));
      }
      if (!FTitle.empty()) Sheet.SetTitle(FTitle);
    } catch (...) {
      // The update bracket has to be closed on this way out too, before the exception goes on to
      // the caller.
      Sheet.EndUpdate();
      throw;
    }
    Sheet.EndUpdate();
  }
};

}  // namespace

TNvInterchangeReport NvImportXlsx(TNvSheet& Sheet, std::string_view Bytes, const TNvXlsxReadOptions& Options) {
  NvCellsInitialize();
  TNvInterchangeReport Report;
  // The unpacked size may grow with the size of the file, up to a fixed limit. The allowance
  // leaves room for small files, which often compress very well.
  int64_t Budget = std::min<int64_t>(NvXlsxUnpackLimit,
                                     NvXlsxUnpackAllowance + NvXlsxUnpackRatio * static_cast<int64_t>(Bytes.size()));
  // Zip reads straight from Bytes and Reader refers to Zip, Options and Report, so all of them
  // have to stay alive until Apply is done.
  TZip Zip(Bytes, Budget);
  TWorkbookReader Reader(Zip, Options, Report);
  Reader.Read();
  Reader.Apply(Sheet);
  return Report;
}

TNvInterchangeReport NvImportXlsxFile(TNvSheet& Sheet, const std::string& FileName, const TNvXlsxReadOptions& Options) {
  // The file itself may not be larger than the limit for unpacked data. Bytes stays alive through
  // the whole import, as the reader of the container requires.
  std::string Bytes = NvReadWholeFile(FileName, NvXlsxUnpackLimit);
  return NvImportXlsx(Sheet, Bytes, Options);
}

}  // namespace nv
