// Builds a random sheet from a seed: line counts and sizes, base styles, cells of every built-in class with
// random values and own groups (layout, font, protection, visibility, control, hints), merged areas,
// backgrounds and border lines, and removals of colors, borders and cells. The same seed builds the same
// sheet, so a failing seed can be replayed.
//
// Everything built is something the stream format carries; what it does not carry is left out: cells are
// based on no style, a style record has no field for the visibility (only a cell record has it, in its
// Props), and formats either equal an entry of their class's list or match no entry in any letter case (a
// case variant is written as the entry and reads back in the list's spelling).
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cells/CellTestSupport.h"
#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCStrings.h"
#include "cells/NvCells.h"
#include "model/NvManager.h"
#include "model/NvSheet.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Strings.h"

namespace nv::test {

class TRandomSheet {
  std::mt19937 FRng;

  int32_t Int(int32_t Low, int32_t High) { return std::uniform_int_distribution<int32_t>(Low, High)(FRng); }
  bool Chance(int Percent) { return Int(0, 99) < Percent; }
  template <class T>
  const T& Pick(const std::vector<T>& From) { return From[static_cast<size_t>(Int(0, static_cast<int32_t>(From.size()) - 1))]; }

  std::string Text(int MaxLength) {
    static const std::vector<std::string> Pieces = {"a", "Z", "7", " ", ".", "-", "\xC3\xA4", "\xE2\x82\xAC", "\t",
                                                    "\r\n", "\"", "Total", "0", "\x01"};
    std::string S;
    for (int n = Int(0, MaxLength); n > 0; --n) S += Pick(Pieces);
    return S;
  }

  TColor Color() {
    static const std::vector<TColor> Named = {clBlack, clRed, clYellow, clWindow, clBtnFace, clWindowText, clNavy};
    return Chance(50) ? Pick(Named) : RGB(static_cast<uint8_t>(Int(0, 255)), static_cast<uint8_t>(Int(0, 255)),
                                          static_cast<uint8_t>(Int(0, 255)));
  }

  uint32_t Border() {
    // A color with bit 29 or 30 cannot be carried by a border; system colors and RGB values can.
    TColor C = Color();
    return PackColorPointer(NvSideBorder(C, static_cast<TNvSideLine>(Int(1, 3))));
  }

  TNvCellClass CellClass() {
    static const std::vector<TNvCellClass> Classes = {
        TNvCString::ClassType(),  TNvCStrings::ClassType(),  TNvCInteger::ClassType(), TNvCDouble::ClassType(),
        TNvCCurrency::ClassType(), TNvCDateTime::ClassType(), TNvCBoolean::ClassType(), TNvCPicture::ClassType()};
    return Pick(Classes);
  }

  std::string Format(TNvCellClass Class) {
    TStrings* List = NvManager()->GetFormats(Class);
    if (List && List->Count() > 0 && Chance(50)) return List->GetStrings(Int(0, List->Count() - 1));
    static const std::vector<std::string> Others = {"", "0.000", "#.##", "yyyy-mm-dd hh:nn", "!99;1;_", "x",
                                                    "\xC3\xA4", "0;(0);zero"};
    return Pick(Others);
  }

  void Layout(TNvPersistent& Holder) {
    TNvLayout L;
    L.HorzAlign = static_cast<THorzAlign>(Int(0, 2));
    L.VertAlign = static_cast<TVertAlign>(Int(0, 2));
    L.Indent = static_cast<uint16_t>(Chance(70) ? Int(0, 20) : Int(0, 65535));
    L.WrapMode = static_cast<TWrapMode>(Int(0, 2));
    Holder.SetLayout(L);
  }

  void Font(TNvPersistent& Holder) {
    static const std::vector<std::string> Names = {"Arial", "Liberation Serif", "DejaVu Sans Mono", "", "Symbol"};
    TFont F = *Holder.GetFont();
    F.SetName(Pick(Names));
    F.SetCharset(static_cast<TFontCharset>(Int(0, 255)));
    F.SetStyle(TFontStyles::FromBits(static_cast<uint64_t>(Int(0, 15))));
    F.SetHeight(Chance(80) ? -Int(6, 40) : Int(-1000, 1000));
    F.SetColor(Color());
    Holder.SetFont(F);
  }

  void Control(TNvPersistent& Holder) {
    int Editors = Holder.GetCellEditorCount();
    Holder.SetCellEditor(Editors > 0 ? Int(0, Editors - 1) : 0);
    Holder.SetFormat(Format(Holder.GetCellClass()));
  }

  void Value(TNvCell& Cell) {
    if (auto* Strings = dynamic_cast<TNvCStrings*>(&Cell)) {
      TStringList Items;
      for (int n = Int(0, 5); n > 0; --n) Items.Add(Text(6));
      Strings->SetObject(&Items);
      Strings->SetInteger(Chance(80) ? Int(-1, Items.GetCount()) : Int(INT32_MIN, INT32_MAX));
    } else if (dynamic_cast<TNvCString*>(&Cell)) {
      Cell.SetString(Text(12));
    } else if (dynamic_cast<TNvCInteger*>(&Cell)) {
      Cell.SetInteger(Chance(50) ? Int(-1000, 1000) : Int(INT32_MIN, INT32_MAX));
    } else if (dynamic_cast<TNvCDouble*>(&Cell)) {
      uint64_t Bits = (static_cast<uint64_t>(FRng()) << 32) | FRng();
      Cell.SetDouble(Chance(70) ? Int(-1000000, 1000000) / 100.0 : std::bit_cast<double>(Bits));
    } else if (dynamic_cast<TNvCCurrency*>(&Cell)) {
      Cell.SetCurrency(TCurrency::FromRaw(Chance(50) ? Int(-10000000, 10000000)
                                                     : static_cast<int64_t>((static_cast<uint64_t>(FRng()) << 32) | FRng())));
    } else if (dynamic_cast<TNvCDateTime*>(&Cell)) {
      Cell.SetDateTime(Int(-1000, 80000) + Int(0, 86399) / 86400.0);
    } else if (dynamic_cast<TNvCBoolean*>(&Cell)) {
      Cell.SetBoolean(Chance(50));
    } else if (dynamic_cast<TNvCPicture*>(&Cell)) {
      if (Chance(70)) {
        TBitmap Bitmap;
        Bitmap.SetData(MakeBmp(Int(1, 24), Int(1, 12)));
        Cell.SetObject(&Bitmap);
      }
    }
  }

  void OwnGroups(TNvCell& Cell) {
    if (Chance(30)) Layout(Cell);
    if (Chance(25)) Font(Cell);
    if (Chance(15)) Cell.SetProtect(Chance(50));
    if (Chance(15)) Cell.SetVisible(Chance(30));
    if (Chance(25)) Control(Cell);
    if (Chance(15)) Cell.SetHint(Chance(90) ? Text(10) + "!" : std::string());
  }

  void BaseStyle(TNvBaseStyle& Style) {
    if (Chance(30)) Style.SetCellClass(CellClass());
    if (Chance(30)) Control(Style);
    if (Chance(30)) Layout(Style);
    if (Chance(30)) Font(Style);
    if (Chance(20)) Style.SetProtect(Chance(50));
    if (Chance(30)) Style.SetColor(Color());
    if (Chance(20)) Style.SetFrame(static_cast<TNvFrame>(Int(0, 6)));
    if (Chance(20))
      for (int Side = sLeft; Side <= sVInside; ++Side)
        if (Chance(40)) Style.SetBorder(static_cast<TNvSide>(Side), NvSideBorder(Color(), static_cast<TNvSideLine>(Int(0, 3))));
    if (Chance(20)) Style.SetErrorColor(Color());
    if (Chance(20)) Style.SetLinesColor(Color());
  }

  // The extent of a section on each axis: its line counts, a few lines beyond them now and then.
  TPoint Extent(TNvSheet& Sheet, TNvSector Sector) {
    int32_t Cols = Sector == sCols || Sector == sClient ? Sheet.GetColCount() : Sheet.GetTitleCols();
    int32_t Rows = Sector == sRows || Sector == sClient ? Sheet.GetRowCount() : Sheet.GetTitleRows();
    return Point(IMax(1, Cols + (Chance(10) ? 3 : 0)), IMax(1, Rows + (Chance(10) ? 3 : 0)));
  }

  TPoint Position(TNvSheet& Sheet, TNvSector Sector) {
    TPoint E = Extent(Sheet, Sector);
    return Point(Int(0, IMin(E.X, 60) - 1), Int(0, IMin(E.Y, 80) - 1));
  }

  TNvSector Sector() { return Chance(55) ? sClient : static_cast<TNvSector>(Int(0, 2)); }

 public:
  explicit TRandomSheet(uint32_t Seed) : FRng(Seed) {}

  void Fill(TNvSheet& Sheet) {
    Sheet.SetTitleCols(Chance(15) ? 0 : Int(1, 3));
    Sheet.SetTitleRows(Chance(15) ? 0 : Int(1, 3));
    Sheet.SetColCount(Chance(5) ? 0 : Int(1, 30));
    Sheet.SetRowCount(Chance(5) ? 0 : Chance(3) ? Int(100000, 1048576) : Int(1, 40));
    Sheet.SetColDefWidth(Int(20, 100));
    Sheet.SetRowDefHeight(Int(10, 30));
    // The maximum follows the default as the component stream applies them: one below the default would
    // lower the default on reading.
    Sheet.SetColMaxWidth(Chance(40) ? 0 : Sheet.GetColDefWidth() + Int(0, 200));
    Sheet.SetRowMaxHeight(Chance(40) ? 0 : Sheet.GetRowDefHeight() + Int(0, 50));
    BaseStyle(*Sheet.GetBaseClientStyle());
    BaseStyle(*Sheet.GetBaseTitleStyle());

    for (int n = Int(0, 8); n > 0; --n) {
      auto Axis = static_cast<TNvAxis>(Int(0, 1));
      int32_t Lines = Chance(25) ? -Sheet.GetTitleSize(Axis) : Sheet.GetSheetSize(Axis);
      if (Lines == 0) continue;
      int32_t Index = Lines > 0 ? Int(0, IMin(Lines, 5000) - 1) : Int(Lines, -1);
      Sheet.SetCellSize(Index, Axis, Int(0, 150));
    }

    for (int n = Int(0, 40); n > 0; --n) {
      TNvSector S = Sector();
      TNvCell* Cell = Sheet.GetSection(S)->GetClassCell(Position(Sheet, S), CellClass());
      Value(*Cell);
      OwnGroups(*Cell);
    }
    for (int n = Int(0, 4); n > 0; --n) {
      TNvSector S = Sector();
      TPoint P = Position(Sheet, S);
      Sheet.GetSection(S)->MergeArea(Rect(P.X, P.Y, P.X + Int(1, 4), P.Y + Int(1, 3)));
    }
    for (int n = Int(0, 6); n > 0; --n) {
      TNvSector S = Sector();
      TNvSection* Section = Sheet.GetSection(S);
      // Now and then the section's own default, which takes a color away again.
      Section->SetColor(Position(Sheet, S), Chance(20) ? Section->GetDefaultColor() : Color());
    }
    for (int n = Int(0, 6); n > 0; --n) {
      TNvSector S = Sector();
      TPoint P = Position(Sheet, S);
      auto Info = static_cast<TNvColorInfo>(Int(ciColLines, ciBias2));
      Sheet.GetSection(S)->SetColorData(Info, P.X, P.X + Int(0, 2), P.Y, P.Y + Int(0, 3), Chance(15) ? 0 : Border());
    }
    for (int n = Chance(20) ? Int(1, 3) : 0; n > 0; --n) {
      TNvSector S = Sector();
      Sheet.GetSection(S)->SetCell(Position(Sheet, S), nullptr);
    }
  }

  // The published properties besides the counts and sizes.
  void FillProperties(TNvSheet& Sheet) {
    Sheet.SetName(Chance(80) ? "Sheet" + std::to_string(Int(1, 99)) : std::string());
    Sheet.SetTag(Chance(70) ? 0 : Int(INT32_MIN, INT32_MAX));
    Sheet.SetTitle(Chance(50) ? std::string() : Text(20));
    Sheet.SetPrintLeftMargin(Int(-10, 300));
    Sheet.SetPrintTopMargin(Int(0, 300));
    Sheet.SetPrintRightMargin(Chance(10) ? Int(INT32_MIN, INT32_MAX) : Int(0, 300));
    Sheet.SetPrintBottomMargin(Int(0, 300));
    Sheet.SetReadOnly(Chance(30));
    if (Chance(30)) {
      TBitmap Bitmap;
      Bitmap.SetData(MakeBmp(Int(1, 40), Int(1, 40)));
      Sheet.GetBackground()->SetGraphic(&Bitmap);
    }
  }
};

}  // namespace nv::test
