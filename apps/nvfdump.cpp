// Prints a sheet file as text: the published properties, the line counts and sizes, the two base styles,
// and per section the merged areas, the background colors and border lines, and the cells with their
// position, class, value, shown text and own property groups.
//
//   nvfdump FILE...      a file holding a sheet's component stream (an .nvf file) or a bare sheet block
//   nvfdump --help | --version
//
// The file is read through the library, as a program would read it: what the dump shows is what a sheet
// holds after loading it. A file that cannot be read prints the reader's message on the error stream and
// makes the exit code 1.
//
// Sections: values as text | properties and sizes | styles | sections | main
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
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
#include "platform/Utf8.h"
#include "platform/Font.h"
#include "platform/Format.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "platform/Strings.h"

using namespace nv;

namespace {

// Returns S in double quotes and escapes quotes, backslashes and control characters, so a value
// with line breaks still takes one line of the dump. Bytes from 0x80 up pass unchanged, which
// keeps UTF-8 text readable.
std::string Quote(const std::string& S) {
  std::string R = "\"";
  // The bytes are read as unsigned char: where char is signed, a UTF-8 byte such as 0xC2 would be
  // negative, pass the test for values below 0x20 and be escaped like a control character.
  for (unsigned char C : S) {
    if (C == '"' || C == '\\') {
      R += '\\';
      R += static_cast<char>(C);
    } else if (C == '\r') {
      R += "\\r";
    } else if (C == '\n') {
      R += "\\n";
    } else if (C == '\t') {
      R += "\\t";
    } else if (C < 0x20 || C == 0x7F) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
      R += Hex;
    } else {
      R += static_cast<char>(C);
    }
  }
  return R + "\"";
}

// A plain color holds red in its lowest byte, so the bytes are printed in reverse to give the
// usual #RRGGBB: 0x00683A1F becomes "#1F3A68". A system color has 0x80 in the top byte and an
// index into System below it: 0x80000005 becomes "clWindow". The order of the names in System is
// therefore part of the result.
std::string ColorName(TColor Color) {
  static const char* const System[] = {
      "clScrollBar",   "clBackground",   "clActiveCaption", "clInactiveCaption", "clMenu",
      "clWindow",      "clWindowFrame",  "clMenuText",      "clWindowText",      "clCaptionText",
      "clActiveBorder", "clInactiveBorder", "clAppWorkSpace", "clHighlight",     "clHighlightText",
      "clBtnFace",     "clBtnShadow",    "clGrayText",      "clBtnText",         "clInactiveCaptionText",
      "clBtnHighlight", "cl3DDkShadow",  "cl3DLight",       "clInfoText",        "clInfoBk"};
  auto U = static_cast<uint32_t>(Color);
  if (Color == clNone) return "clNone";
  // An index past the table falls through to the eight-digit "$" form instead of reading beyond
  // the array.
  if ((U & 0xFF000000u) == 0x80000000u && (U & 0xFFFFFFu) < std::size(System)) return System[U & 0xFFFFFFu];
  char Text[16];
  if (U > 0xFFFFFFu) {
    std::snprintf(Text, sizeof Text, "$%08X", U);
  } else {
    std::snprintf(Text, sizeof Text, "#%02X%02X%02X", U & 0xFF, (U >> 8) & 0xFF, (U >> 16) & 0xFF);
  }
  return Text;
}

std::string BorderText(uint32_t Code) {
  // Code 0 stands for no line at all. It is answered before unpacking, so that no color is printed
  // for a border that does not exist.
  if (Code == 0) return "none";
  TNvSideBorder B;
  UnpackColorPointer(Code, B);
  static const char* const Lines[] = {"none", "single", "medium", "double"};
  // The mask keeps the index inside the four names, whatever the unpacked line style holds.
  return std::string(Lines[B.Line & 3]) + " " + ColorName(B.Color);
}

std::string LayoutText(const TNvLayout& L) {
  static const char* const Horz[] = {"left", "right", "center"};
  static const char* const Vert[] = {"top", "bottom", "center"};
  static const char* const Wrap[] = {"clip", "ellipsis", "wrap"};
  // A setting above 2 has no name here and is printed as its number, for example "?3", so it stays
  // visible in the dump and does not index past the three names.
  auto Name = [](const char* const* Names, int V) { return V <= 2 ? std::string(Names[V]) : "?" + std::to_string(V); };
  std::string S = Name(Horz, L.HorzAlign) + " " + Name(Vert, L.VertAlign) + " " + Name(Wrap, L.WrapMode);
  if (L.Indent) S += " indent " + std::to_string(L.Indent);
  return S;
}

std::string FontText(TFont& F) {
  std::string S = Quote(F.GetName());
  // By the Windows convention a negative height is the character height, which corresponds to a
  // point size, while a positive one includes the leading. Only the first kind gets the "pt"
  // figure; the raw height follows in both cases.
  if (F.GetHeight() < 0) S += " " + std::to_string(F.GetSize()) + " pt";
  S += " (height " + std::to_string(F.GetHeight()) + ")";
  static const char* const Styles[] = {"bold", "italic", "underline", "strike-out"};
  // Bit i of the style set belongs to Styles[i], so the names must stay in the order of the set's
  // elements. Bits 0 and 2 together print "bold underline".
  for (int i = 0; i < 4; ++i)
    if (F.GetStyle().Bits() >> i & 1) S += std::string(" ") + Styles[i];
  S += " " + ColorName(F.GetColor());
  // Charset 1 is the Windows default character set and is left out as the ordinary case.
  if (F.GetCharset() != 1) S += " charset " + std::to_string(F.GetCharset());
  return S;
}

// Takes the type that base styles and cells have in common, so BaseStyle and Section can both call
// it. A missing cell class prints "nil"; editor 0 and an empty format are left out.
std::string ControlText(TNvPersistent& H) {
  std::string S = H.GetCellClass() ? H.GetCellClass()->Name : std::string("nil");
  if (H.GetCellEditor()) S += " editor " + std::to_string(H.GetCellEditor());
  if (!H.GetFormat().empty()) S += " format " + Quote(H.GetFormat());
  return S;
}

std::string PictureText(const TPicture& P) {
  TGraphic* G = P.GetGraphic();
  if (!G) return "no picture";
  return G->ClassName() + " " + std::to_string(G->GetWidth()) + " x " + std::to_string(G->GetHeight()) + ", " +
         std::to_string(G->GetData().size()) + " bytes";
}

// Seventeen significant digits are enough to read the same double back, so two different values
// never print alike. The price is a text such as 0.10000000000000001 for 0.1.
std::string Number(double V) {
  char Text[40];
  std::snprintf(Text, sizeof Text, "%.17g", V);
  return Text;
}

// Chooses the text by the cell's run-time class, and the first match wins: a class derived from
// another one in this chain has to be tested before its base. A class that matches nothing yields
// "(no value)". Section also compares this text with the formatted one, so a change here can alter
// which cells get a "shows" part.
std::string ValueText(TNvCell& Cell) {
  if (auto* S = dynamic_cast<TNvCStrings*>(&Cell)) {
    std::string Items;
    for (int i = 0; i < S->GetItems().GetCount(); ++i) Items += (i ? ", " : "") + Quote(S->GetItems().GetStrings(i));
    return "[" + Items + "] item " + std::to_string(S->GetItemIndex());
  }
  if (dynamic_cast<TNvCString*>(&Cell)) return Quote(Cell.GetString());
  if (dynamic_cast<TNvCInteger*>(&Cell)) return std::to_string(Cell.GetInteger());
  if (dynamic_cast<TNvCDouble*>(&Cell)) return Number(Cell.GetDouble());
  if (dynamic_cast<TNvCCurrency*>(&Cell)) {
    int64_t Raw = Cell.GetCurrency().Raw();
    // The amount is split as an integer, because a double could lose digits of a large value.
    // Negating in unsigned arithmetic also covers the smallest int64_t, whose positive counterpart
    // does not fit the signed type. The sign comes from Raw, so it survives a whole part of 0: Raw
    // -5000 gives "-0.5000".
    uint64_t Abs = Raw < 0 ? 0 - static_cast<uint64_t>(Raw) : static_cast<uint64_t>(Raw);
    char Frac[8];
    std::snprintf(Frac, sizeof Frac, "%04u", static_cast<unsigned>(Abs % 10000));
    return (Raw < 0 ? "-" : "") + std::to_string(Abs / 10000) + "." + Frac;
  }
  if (dynamic_cast<TNvCDateTime*>(&Cell)) {
    double V = Cell.GetDateTime();
    std::string Text = Number(V);
    if (V > -657434.0 && V < 2958466.0) {  // years 1 to 9999
      // The number is already in Text, so a date that cannot be formatted just loses the part in
      // parentheses and does not end the dump of the file.
      try {
        Text += " (" + FormatDateTime("yyyy-mm-dd hh:nn:ss", V) + ")";
      } catch (const std::exception&) {
      }
    }
    return Text;
  }
  if (dynamic_cast<TNvCBoolean*>(&Cell)) return Cell.GetBoolean() ? "True" : "False";
  if (auto* P = dynamic_cast<TNvCPicture*>(&Cell)) return PictureText(*P->GetPicture());
  return "(no value)";
}

// Names[i] describes bit i, so a new property needs its name at the matching place, and the table
// must have at least NvPropCount entries. Bits 36, that is bits 2 and 5, prints "Protect Font"; an
// empty set prints "-".
std::string PropsText(uint64_t Bits) {
  static const char* const Names[] = {"Control", "Layout", "Protect", "Showing", "Color", "Font",
                                      "Border",  "Frame",  "BasedOn", "Value",   "Hint"};
  std::string S;
  for (int i = 0; i < NvPropCount; ++i)
    if (Bits >> i & 1) S += (S.empty() ? "" : " ") + std::string(Names[i]);
  return S.empty() ? "-" : S;
}

void SizeList(std::ostream& Out, const char* What, const TNvSizeList& List) {
  Out << "  " << What << ": " << List.GetCount() << ", default " << List.GetZero();
  std::string Sizes;
  List.ForAll([&](int32_t Index, void*) {
    // Entries at or beyond the line count are skipped: the list can be asked for them, but they
    // belong to no line of the sheet.
    if (Index < List.GetCount()) Sizes += " " + std::to_string(Index) + "=" + std::to_string(List.GetInt(Index));
    return 0;
  });
  if (!Sizes.empty()) Out << ", sizes" << Sizes;
  Out << "\n";
}

// Prints what belongs to the sheet as a whole. Styler is passed in as text because the reference
// is not resolved while loading: Dump only notes its name, and an empty string means that none was
// met.
void Properties(std::ostream& Out, TNvSheet& Sheet, const std::string& Styler) {
  Out << Sheet.ClassName() << " " << (Sheet.GetName().empty() ? "(no name)" : Sheet.GetName()) << "\n";
  if (Sheet.GetTag()) Out << "  Tag: " << Sheet.GetTag() << "\n";
  if (!Sheet.GetTitle().empty()) Out << "  Title: " << Quote(Sheet.GetTitle()) << "\n";
  Out << "  Print margins: left " << Sheet.GetPrintLeftMargin() << ", top " << Sheet.GetPrintTopMargin()
      << ", right " << Sheet.GetPrintRightMargin() << ", bottom " << Sheet.GetPrintBottomMargin() << "\n";
  if (!Styler.empty()) Out << "  Styler: " << Styler << "\n";
  Out << "  Background: " << PictureText(*Sheet.GetBackground()) << "\n";
  Out << "  ReadOnly: " << (Sheet.GetReadOnly() ? "True" : "False") << "\n";
  Out << "Lines\n";
  Out << "  column maximum " << Sheet.GetColMaxWidth() << ", row maximum " << Sheet.GetRowMaxHeight() << "\n";
  SizeList(Out, "title columns", Sheet.GetSizeList(sCols, false));
  SizeList(Out, "columns", Sheet.GetSizeList(sCols, true));
  SizeList(Out, "title rows", Sheet.GetSizeList(sRows, false));
  SizeList(Out, "rows", Sheet.GetSizeList(sRows, true));
}

void BaseStyle(std::ostream& Out, const char* Name, TNvBaseStyle& Style) {
  static const char* const Frames[] = {"none", "flat up", "flat down", "deep up", "deep down", "bevel up",
                                       "bevel down"};
  Out << "  " << Name << ": " << ControlText(Style) << "\n";
  Out << "    layout " << LayoutText(Style.GetLayout()) << "; font " << FontText(*Style.GetFont()) << "\n";
  Out << "    color " << ColorName(Style.GetColor());
  // Only the low seven bits select the frame. A value without a name in Frames is printed as a
  // number.
  uint32_t Frame = Style.GetColorCodeRaw(sFrame) & 0x7F;
  Out << ", frame " << (Frame < std::size(Frames) ? Frames[Frame] : std::to_string(Frame));
  Out << ", error color " << ColorName(Style.GetErrorColor()) << ", lines color " << ColorName(Style.GetLinesColor());
  Out << (Style.GetProtect() ? ", protected" : "") << (Style.GetVisible() ? "" : ", hidden") << "\n";
  static const char* const Sides[] = {"left", "top", "right", "bottom", "diagonal", "back diagonal", "inner rows",
                                      "inner columns"};
  // Sides is indexed directly by the side's enumeration value, so its order must follow TNvSideEx
  // from sLeft to sVInside. A side whose code is 0 has no border and gets no line.
  for (int S = sLeft; S <= sVInside; ++S)
    if (uint32_t Code = Style.GetColorCodeRaw(static_cast<TNvSideEx>(S)))
      Out << "    border " << Sides[S] << ": " << BorderText(Code) << "\n";
}

// One line list as runs of equal items: "line: from-to value".
void AreaList(std::ostream& Out, const char* Name, const char* LineWord, const char* PosWord, TListSList& Lists,
              bool IsColor) {
  // The lines are collected before anything is written, so that the heading appears only if there
  // is something to list under it.
  std::vector<std::string> Lines;
  Lists.ForAll([&](int32_t Line, void* Item) {
    auto* L = static_cast<TSList*>(Item);
    std::string Runs;
    // From is -1 while no run is open. An open run covers From to Last, and all its positions hold
    // the same Value.
    int32_t From = -1, Last = -1;
    int32_t Value = 0;
    auto Flush = [&] {
      if (From < 0) return;
      // The border text is made from the raw item in Value. For colors the raw item serves only to
      // compare neighbors, and the color itself is read through GetInt. The cast to TDefSList
      // there means that IsColor may be true only for a list whose lines are of that type.
      std::string Range = From == Last ? std::to_string(From) : std::to_string(From) + "-" + std::to_string(Last);
      std::string What = IsColor ? ColorName(static_cast<TDefSList*>(L)->GetInt(From))
                                 : BorderText(static_cast<uint32_t>(Value));
      Runs += std::string(Runs.empty() ? "" : ", ") + PosWord + " " + Range + " " + What;
    };
    L->ForAll([&](int32_t Pos, void* V) {
      int32_t Code = TSList::ItemToInt(V);
      // A run grows only if the position follows directly and the code is equal. Equal codes at 2,
      // 3, 4 and 6 therefore give two runs, "2-4" and "6", because the gap at 5 ends the first.
      if (From >= 0 && Pos == Last + 1 && Code == Value) {
        Last = Pos;
        return 0;
      }
      Flush();
      From = Last = Pos;
      Value = Code;
      return 0;
    });
    // The walk closes a run only when the next one starts, so the last run of the line has to be
    // written here.
    Flush();
    if (!Runs.empty()) Lines.push_back(std::string(LineWord) + " " + std::to_string(Line) + ": " + Runs);
    return 0;
  });
  if (Lines.empty()) return;
  Out << "  " << Name << ":\n";
  for (const std::string& L : Lines) Out << "    " << L << "\n";
}

// Prints one section: the heading with its counts, the merged areas, the line lists and then the
// cells. Names is indexed by Sector, so its order must match the range sCols to sClient that Dump
// walks through.
void Section(std::ostream& Out, TNvSheet& Sheet, TNvSector Sector) {
  static const char* const Names[] = {"column titles (sCols)", "row titles (sRows)", "corner (sTitle)",
                                      "client (sClient)"};
  TNvSection& S = *Sheet.GetSection(Sector);
  int Cells = 0;
  // The cells are walked once just to count them, since the heading with the count is written
  // before the cells.
  S.ForAllCells([&](TNvCell*) { ++Cells; });
  Out << "Section " << Names[Sector] << ": " << Cells << (Cells == 1 ? " cell" : " cells") << ", "
      << S.GetUnions().size() << (S.GetUnions().size() == 1 ? " merged area" : " merged areas");
  if (!Sheet.IsSectionStored(Sector)) Out << " (not stored: no lines)";
  Out << "\n";
  for (TNvUnion* U : S.GetUnions()) {
    const TRect& B = U->GetBounds();
    // Right and Bottom of the bounds lie one past the area, while the dump shows the last column
    // and row inside it: bounds 0,0,6,1 print as [0,0 : 5,0].
    Out << "  merged [" << B.Left << "," << B.Top << " : " << B.Right - 1 << "," << B.Bottom - 1 << "]\n";
  }
  AreaList(Out, "backgrounds", "row", "columns", *S.GetAreaList(ciColor), true);
  AreaList(Out, "vertical lines", "line", "rows", *S.GetAreaList(ciColLines), false);
  AreaList(Out, "horizontal lines", "line", "columns", *S.GetAreaList(ciRowLines), false);
  AreaList(Out, "diagonals", "row", "columns", *S.GetAreaList(ciBias1), false);
  AreaList(Out, "back diagonals", "row", "columns", *S.GetAreaList(ciBias2), false);
  S.ForAllCells([&](TNvCell* Cell) {
    Out << "  [" << Cell->GetCol() << "," << Cell->GetRow() << "] " << Cell->GetCellClass()->Name << " "
        << ValueText(*Cell);
    std::string Shown;
    try {
      Shown = Cell->FormatValue();
    } catch (const std::exception& E) {
      Shown = std::string("(cannot format: ") + E.what() + ")";
    }
    // The shown text is left out where it would only repeat the value. A string cell holding abc
    // prints "abc" once; an integer 5 shown as 5 still gets the part, because its value is printed
    // without quotes.
    if (!Shown.empty() && Quote(Shown) != ValueText(*Cell)) Out << " shows " << Quote(Shown);
    Out << "\n";
    uint64_t Own = Cell->GetProps().Bits();
    std::string Details;
    // Details spells out some of the groups that PropsText lists by name. Colors and borders are
    // not repeated here, as the section's line lists above already give them by position.
    if (Cell->HasProp(prLayout)) Details += "; layout " + LayoutText(Cell->GetLayout());
    if (Cell->HasProp(prFont)) Details += "; font " + FontText(*Cell->GetFont());
    if (Cell->HasProp(prControl)) Details += "; control " + ControlText(*Cell);
    if (Cell->HasProp(prProtect)) Details += Cell->GetProtect() ? "; protected" : "; not protected";
    // This tests the resulting visibility and not whether the cell has the property itself, unlike
    // the groups around it.
    if (!Cell->GetVisible()) Details += "; hidden";
    if (Cell->HasProp(prHint)) Details += "; hint " + Quote(Cell->GetHint());
    Out << "      own: " << PropsText(Own) << Details << "\n";
  });
}

// Loads one file and writes its whole dump to Out. Errors are not handled here: an exception from
// reading or loading passes to main, which then drops what Out has received so far.
void Dump(std::ostream& Out, const std::string& FileName) {
  TMemoryStream Bytes;
  Bytes.LoadFromFile(FileName);
  TNvSheet Sheet;
  std::string Styler;
  // "TPF0" is the signature that opens a binary component stream. The size is tested first, so a
  // file shorter than four bytes is not read past its end; anything without the signature goes to
  // Load as a bare block.
  bool IsComponent = Bytes.GetSize() >= 4 && std::string(reinterpret_cast<const char*>(Bytes.Memory()), 4) == "TPF0";
  if (IsComponent) {
    // Called for a name that the stream refers to. The dump has no other components to offer, so
    // it returns nullptr and keeps the name for Properties; after several calls the last name
    // stays.
    Sheet.LoadFromStream(Bytes, [&](const std::string& Name) -> TComponent* {
      Styler = Name + " (a reference to a component outside the file)";
      return nullptr;
    });
  } else {
    Sheet.Load(Bytes);
  }
  // Warnings do not stop the dump and leave the exit code alone. They go to the error stream, so
  // the text on standard output stays the plain dump.
  for (const std::string& Warning : Sheet.GetLoadWarnings())
    std::cerr << "nvfdump: warning: " << FileName << ": " << EscapeBytes(Warning, 4096) << "\n";
  Out << FileName << ": " << (IsComponent ? "component stream" : "sheet block") << ", " << Bytes.GetSize()
      << " bytes\n";
  Properties(Out, Sheet, Styler);
  Out << "Base styles\n";
  BaseStyle(Out, "client", *Sheet.GetBaseClientStyle());
  BaseStyle(Out, "title", *Sheet.GetBaseTitleStyle());
  for (int S = sCols; S <= sClient; ++S) Section(Out, Sheet, static_cast<TNvSector>(S));
}

constexpr const char* Usage =
    "Usage: nvfdump FILE...\n"
    "Prints sheet files (.nvf component streams, or bare sheet blocks) as readable text: properties, sizes,\n"
    "base styles, merged areas, colors, borders and cells.\n"
    "\n"
    "  -h, --help     this text\n"
    "  --version      the program's version\n"
    "  --             every argument after it is a file, also one that starts with \"-\"\n"
    "Exit codes: 0 done, 1 a file could not be read (the others are still printed), 2 wrong options.\n";

}  // namespace

int main(int argc, char** argv) {
  cli::TCommandLine Line("nvfdump", Usage, argc, argv);
  // Every argument is looked at before any file is read.
  std::vector<std::string> Files;
  bool OnlyFiles = false;
  std::string A;
  while (Line.Next(A)) {
    // Only the first "--" is a switch; a later one is a file name, like everything else after it.
    // A single "-" is also a file name, because an option needs at least two characters.
    if (!OnlyFiles && A == "--") OnlyFiles = true;
    else if (!OnlyFiles && A.size() > 1 && A[0] == '-') Line.UnknownOption(A);
    else Files.push_back(A);
  }
  if (Files.empty()) Line.UsageError("no file given.");
  NvCellsInitialize();
  int Result = 0;
  for (const std::string& File : Files) {
    // Each dump is built up in memory and printed only when it is complete, so a file that fails
    // halfway leaves no partial text on standard output.
    std::ostringstream Text;
    try {
      Dump(Text, File);
      std::cout << Text.str();
    } catch (const std::exception& E) {
      // Flushing first keeps the message behind the dumps of the earlier files when both streams
      // go to the same place. The loop then goes on, and Result remembers the failure.
      std::cout << std::flush;
      std::cerr << "nvfdump: " << File << ": " << E.what() << "\n";
      Result = cli::ExitFailure;
    }
  }
  return Result;
}
