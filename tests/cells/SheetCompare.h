// Compares two sheets through the model, not through their stream bytes, so that a round trip can be checked
// against what the model holds: sizes, base styles, merged areas, cells (class, value, own groups, state,
// hint) and the per-area line lists. Differences are listed as text, empty when the sheets are equal.
//
// Compared as the sheet block stores it: a cell's prShowing bit stands for its visibility (the block writes
// the visibility there), empty sublists of the line lists count as absent, and the section of a sector with
// no lines on one axis is not compared (the block does not hold it); such a section must then be empty in
// the loaded sheet. With OwnOnly, a cell's layout, font, protection and control are compared only where the
// cell defines them: a block read from anywhere may address one cell twice, and what the first record left
// in a group that the second does not define is not stored (see the fuzz targets).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCStrings.h"
#include "cells/NvCells.h"
#include "model/NvSheet.h"
#include "platform/Font.h"

namespace nv::test {

class TSheetComparison {
  std::vector<std::string> FDiffs;
  std::string FWhere;
  bool FOwnOnly = false;

  template <class T>
  void Same(const char* What, const T& A, const T& B) {
    if (A == B) return;
    if constexpr (requires { std::to_string(A); })
      FDiffs.push_back(FWhere + What + ": " + std::to_string(A) + " vs " + std::to_string(B));
    else if constexpr (requires { std::string(A); })
      FDiffs.push_back(FWhere + What + ": \"" + std::string(A) + "\" vs \"" + std::string(B) + "\"");
    else
      FDiffs.push_back(FWhere + What + " differ");
  }

  void SizeList(const char* What, const TNvSizeList& A, const TNvSizeList& B) {
    Same((std::string(What) + " count").c_str(), A.GetCount(), B.GetCount());
    Same((std::string(What) + " default").c_str(), A.GetZero(), B.GetZero());
    int32_t High = std::max(A.GetHighBound(), B.GetHighBound());
    for (int32_t i = 0; i <= High; ++i)
      if (A.GetInt(i) != B.GetInt(i)) {
        Same((std::string(What) + " [" + std::to_string(i) + "]").c_str(), A.GetInt(i), B.GetInt(i));
        return;
      }
  }

  // The groups both holders may define; Props with prShowing standing for the visibility.
  void Holder(TNvPersistent& A, TNvPersistent& B, bool IsCell) {
    uint64_t PA = A.GetProps().Bits(), PB = B.GetProps().Bits();
    if (IsCell) {
      PA = (PA & ~(uint64_t{1} << prShowing)) | (uint64_t{A.GetVisible()} << prShowing);
      PB = (PB & ~(uint64_t{1} << prShowing)) | (uint64_t{B.GetVisible()} << prShowing);
    }
    Same("props", PA, PB);
    Same("visible", A.GetVisible(), B.GetVisible());
    Same("cell class", A.GetCellClass() ? A.GetCellClass()->Name : std::string("nil"),
         B.GetCellClass() ? B.GetCellClass()->Name : std::string("nil"));
    bool All = !IsCell || !FOwnOnly;
    if (All || A.HasProp(prProtect)) Same("protect", A.GetProtect(), B.GetProtect());
    if (All || A.HasProp(prLayout)) Same("layout", A.GetLayoutWord(), B.GetLayoutWord());
    if (All || A.HasProp(prControl)) {
      Same("editor", A.GetCellEditor(), B.GetCellEditor());
      Same("format", A.GetFormat(), B.GetFormat());
    }
    if (!IsCell || A.HasProp(prFont) || B.HasProp(prFont)) {
      TFont& FA = *A.GetFont();
      TFont& FB = *B.GetFont();
      Same("font name", FA.GetName(), FB.GetName());
      Same("font charset", int{FA.GetCharset()}, int{FB.GetCharset()});
      Same("font style", FA.GetStyle().Bits(), FB.GetStyle().Bits());
      Same("font height", FA.GetHeight(), FB.GetHeight());
      Same("font color", FA.GetColor(), FB.GetColor());
    }
  }

  void Value(TNvCell& A, TNvCell& B) {
    if (auto* SA = dynamic_cast<TNvCStrings*>(&A)) {
      auto* SB = dynamic_cast<TNvCStrings*>(&B);
      Same("items", SA->GetItems().GetText(), SB->GetItems().GetText());
      Same("item index", SA->GetItemIndex(), SB->GetItemIndex());
    } else if (dynamic_cast<TNvCString*>(&A)) {
      Same("text", A.GetString(), B.GetString());
    } else if (dynamic_cast<TNvCInteger*>(&A)) {
      Same("integer", A.GetInteger(), B.GetInteger());
    } else if (dynamic_cast<TNvCDouble*>(&A)) {
      Same("double bits", std::bit_cast<uint64_t>(A.GetDouble()), std::bit_cast<uint64_t>(B.GetDouble()));
    } else if (dynamic_cast<TNvCCurrency*>(&A)) {
      Same("currency", A.GetCurrency().Raw(), B.GetCurrency().Raw());
    } else if (dynamic_cast<TNvCDateTime*>(&A)) {
      Same("date bits", std::bit_cast<uint64_t>(A.GetDateTime()), std::bit_cast<uint64_t>(B.GetDateTime()));
    } else if (dynamic_cast<TNvCBoolean*>(&A)) {
      Same("boolean", A.GetBoolean(), B.GetBoolean());
    } else if (auto* PA = dynamic_cast<TNvCPicture*>(&A)) {
      auto* PB = dynamic_cast<TNvCPicture*>(&B);
      if (!(*PA->GetPicture() == *PB->GetPicture())) FDiffs.push_back(FWhere + "pictures differ");
    } else {
      Same("value", A.GetValue().AsString(), B.GetValue().AsString());
    }
  }

  static std::vector<TNvCell*> Cells(const TNvSection& S) {
    std::vector<TNvCell*> Result;
    S.ForAllCells([&](TNvCell* C) { Result.push_back(C); });
    return Result;
  }

  static bool HoldsItems(const TNvSection& S) {
    bool Any = !Cells(S).empty() || !S.GetUnions().empty();
    for (int I = 0; I < NvColorInfoCount && !Any; ++I)
      S.GetAreaList(static_cast<TNvColorInfo>(I))->ForAll([&](int32_t, void* L) {
        Any = static_cast<TSList*>(L)->GetHighBound() >= 0;
        return Any ? 1 : 0;
      });
    return Any;
  }

  void AreaList(TNvColorInfo Info, const TNvSection& A, const TNvSection& B) {
    auto Lines = [Info](const TNvSection& S) {
      std::vector<std::pair<int32_t, TSList*>> R;
      S.GetAreaList(Info)->ForAll([&](int32_t Line, void* L) {
        if (static_cast<TSList*>(L)->GetHighBound() >= 0) R.emplace_back(Line, static_cast<TSList*>(L));
        return 0;
      });
      return R;
    };
    auto LA = Lines(A), LB = Lines(B);
    std::string List = "area list " + std::to_string(Info);
    Same((List + " lines").c_str(), LA.size(), LB.size());
    for (size_t i = 0; i < LA.size() && i < LB.size(); ++i) {
      std::string Line = List + " line " + std::to_string(LA[i].first);
      Same((Line + " index").c_str(), LA[i].first, LB[i].first);
      TSList* XA = LA[i].second;
      TSList* XB = LB[i].second;
      Same((Line + " high bound").c_str(), XA->GetHighBound(), XB->GetHighBound());
      if (Info == ciColor)
        Same((Line + " default").c_str(), static_cast<TProZeroSList*>(XA)->GetZero(),
             static_cast<TProZeroSList*>(XB)->GetZero());
      for (int32_t k = 0; k <= XA->GetHighBound(); ++k)
        if (XA->GetAt(k) != XB->GetAt(k)) {
          Same((Line + " item " + std::to_string(k)).c_str(), TSList::ItemToInt(XA->GetAt(k)),
               TSList::ItemToInt(XB->GetAt(k)));
          break;
        }
    }
  }

  void Section(TNvSector Sector, TNvSheet& SA, TNvSheet& SB) {
    TNvSection& A = *SA.GetSection(Sector);
    TNvSection& B = *SB.GetSection(Sector);
    FWhere = "section " + std::to_string(Sector) + ": ";
    if (!SA.IsSectionStored(Sector)) {
      if (HoldsItems(B)) FDiffs.push_back(FWhere + "not stored, but the loaded section holds items");
      return;
    }
    Same("merged areas", A.GetUnions().size(), B.GetUnions().size());
    for (size_t i = 0; i < A.GetUnions().size() && i < B.GetUnions().size(); ++i) {
      Same(("merged area " + std::to_string(i)).c_str(), A.GetUnions()[i]->GetBounds(), B.GetUnions()[i]->GetBounds());
      Same(("merged area cell " + std::to_string(i)).c_str(), A.GetUnions()[i]->GetCell() != nullptr,
           B.GetUnions()[i]->GetCell() != nullptr);
    }
    std::vector<TNvCell*> CA = Cells(A), CB = Cells(B);
    Same("cell count", CA.size(), CB.size());
    for (size_t i = 0; i < CA.size() && i < CB.size(); ++i) {
      TNvCell& X = *CA[i];
      TNvCell& Y = *CB[i];
      FWhere = "section " + std::to_string(Sector) + " cell (" + std::to_string(X.GetCol()) + ", " +
               std::to_string(X.GetRow()) + "): ";
      Same("position", X.GetPosition(), Y.GetPosition());
      Same("class", X.GetCellClass()->Name, Y.GetCellClass()->Name);
      if (X.GetCellClass() != Y.GetCellClass()) continue;
      Holder(X, Y, true);
      Same("united", X.HasState(csUnited), Y.HasState(csUnited));
      Same("hint", X.GetHint(), Y.GetHint());
      Value(X, Y);
    }
    FWhere = "section " + std::to_string(Sector) + ": ";
    for (int I = 0; I < NvColorInfoCount; ++I) AreaList(static_cast<TNvColorInfo>(I), A, B);
  }

 public:
  // WithProperties: also the published properties that the component stream holds beside the block.
  std::vector<std::string> Compare(TNvSheet& A, TNvSheet& B, bool WithProperties, bool OwnOnly = false) {
    FDiffs.clear();
    FOwnOnly = OwnOnly;
    FWhere = "sheet: ";
    SizeList("title column widths", A.GetSizeList(sCols, false), B.GetSizeList(sCols, false));
    SizeList("column widths", A.GetSizeList(sCols, true), B.GetSizeList(sCols, true));
    SizeList("title row heights", A.GetSizeList(sRows, false), B.GetSizeList(sRows, false));
    SizeList("row heights", A.GetSizeList(sRows, true), B.GetSizeList(sRows, true));
    if (WithProperties) {
      Same("name", A.GetName(), B.GetName());
      Same("tag", A.GetTag(), B.GetTag());
      Same("title", A.GetTitle(), B.GetTitle());
      Same("left margin", A.GetPrintLeftMargin(), B.GetPrintLeftMargin());
      Same("top margin", A.GetPrintTopMargin(), B.GetPrintTopMargin());
      Same("right margin", A.GetPrintRightMargin(), B.GetPrintRightMargin());
      Same("bottom margin", A.GetPrintBottomMargin(), B.GetPrintBottomMargin());
      Same("column maximum", A.GetColMaxWidth(), B.GetColMaxWidth());
      Same("row maximum", A.GetRowMaxHeight(), B.GetRowMaxHeight());
      Same("read-only", A.GetReadOnly(), B.GetReadOnly());
      if (!(*A.GetBackground() == *B.GetBackground())) FDiffs.push_back("sheet: backgrounds differ");
    }
    for (int Index = 0; Index < 2; ++Index) {
      TNvBaseStyle& X = *A.GetBaseStyle(Index);
      TNvBaseStyle& Y = *B.GetBaseStyle(Index);
      FWhere = Index == 0 ? "client base style: " : "title base style: ";
      Holder(X, Y, false);
      for (int Side = sLeft; Side <= sFrame; ++Side)
        Same(("color slot " + std::to_string(Side)).c_str(), X.GetColorCodeRaw(static_cast<TNvSideEx>(Side)),
             Y.GetColorCodeRaw(static_cast<TNvSideEx>(Side)));
      Same("error color", X.GetErrorColor(), Y.GetErrorColor());
      Same("lines color", X.GetLinesColor(), Y.GetLinesColor());
    }
    for (int S = sCols; S <= sClient; ++S) Section(static_cast<TNvSector>(S), A, B);
    return FDiffs;
  }
};

// All differences, one per line; empty when the sheets are equal.
inline std::string SheetDifferences(TNvSheet& A, TNvSheet& B, bool WithProperties = false, bool OwnOnly = false) {
  std::string Text;
  for (const std::string& D : TSheetComparison().Compare(A, B, WithProperties, OwnOnly)) Text += D + "\n";
  return Text;
}

}  // namespace nv::test
