// Sections: sheet block (Save, Load) | component stream (properties, NvData) | streams and files
// A file load: LoadFromFile -> LoadFromStream -> ReadComponent -> ReadProperty per property
//              -> DefineProperties -> "NvData" -> Load -> base styles, size lists, sections -> users
//
// The sheet block has no signature, version or checksum, so a damaged block is noticed only where a value
// cannot be what it claims. Every part of the block is read inside one guard that turns the faults of the
// lists, sections and primitives into one EReadError naming the part, the offset it started at and the
// offset where reading stopped; a damaged cell or style record is not such a fault, since its envelope lets
// the reader skip it.
#include <cstdint>
#include <exception>

#include "lists/NvStream.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "platform/Utf8.h"

namespace nv {

namespace {

const char* const SectionNames[NvSectorCount] = {"column title section", "row title section",
                                                 "corner title section", "client section"};

// Bits of the SizeFlags byte, in the order the lists follow it: [axis][title lines, sheet lines].
constexpr uint8_t SizeBits[2][2] = {{1, 4}, {2, 8}};
const char* const SizeNames[2][2] = {{"title column widths", "column widths"},
                                     {"title row heights", "row heights"}};

// Runs Read, the reading of one part of the sheet block that began at offset Start, and gives a fault inside
// it the part's name and both offsets.
template <class F>
void ReadPart(TStream& Stream, const std::string& Part, int64_t Start, F&& Read) {
  auto Fail = [&](const std::string& Message) {
    throw EReadError("Cannot read the sheet block: the " + Part + " at offset " + std::to_string(Start) +
                     " is damaged (reading stopped at offset " + std::to_string(Stream.GetPosition()) +
                     "): " + Message);
  };
  try {
    Read();
  } catch (const EStreamError& E) {
    Fail(E.Message());
  } catch (const EListError& E) {
    // A cell or row index that the lists cannot hold: damaged coordinates.
    Fail(E.Message());
  }
}

// Reads a size list after checking its count: a list addresses at most 65535 blocks of its block size, and
// lines beyond that could neither be sized nor hold cells.
void LoadSizeList(TStream& Stream, TNvSizeList& List) {
  int64_t Start = Stream.GetPosition();
  uint8_t Head[5];
  if (Stream.Read(Head, 5) == 5) {
    int64_t Count = static_cast<int32_t>(static_cast<uint32_t>(Head[1]) | static_cast<uint32_t>(Head[2]) << 8 |
                                         static_cast<uint32_t>(Head[3]) << 16 | static_cast<uint32_t>(Head[4]) << 24);
    int64_t Limit = int64_t{TSList::MaxBlockCount} * (Head[0] == 1 ? 256 : 16);
    if (Count > Limit)
      throw EReadError("the line count " + std::to_string(Count) + " at offset " + std::to_string(Start + 1) +
                       " exceeds the " + std::to_string(Limit) + " lines a list can address");
  }
  // A short header is left to the list's own load, which reports it.
  Stream.SetPosition(Start);
  List.StreamLoad(Stream);
}

}  // namespace

void TNvSheet::Save(TStream& Stream) {
  SaveBlock(Stream);
  SetModified(false);
}

void TNvSheet::SaveBlock(TStream& Stream) {
  FBaseClientStyle->SaveToStream(Stream);
  FBaseTitleStyle->SaveToStream(Stream);
  uint8_t Flags = 0;
  for (int Axis = sCols; Axis <= sRows; ++Axis)
    for (int Kind = 0; Kind < 2; ++Kind)
      if (!FSizes[Axis][Kind].Empty()) Flags |= SizeBits[Axis][Kind];
  Stream.WriteBuffer(&Flags, 1);
  // Title column widths, title row heights, column widths, row heights.
  for (int Kind = 0; Kind < 2; ++Kind)
    for (int Axis = sCols; Axis <= sRows; ++Axis)
      if (Flags & SizeBits[Axis][Kind]) FSizes[Axis][Kind].StreamSave(Stream);
  for (int S = sCols; S <= sClient; ++S) {
    auto Sector = static_cast<TNvSector>(S);
    if (IsSectionStored(Sector)) FSections[S]->Save(Stream);
  }
}

bool TNvSheet::IsSectionStored(TNvSector Sector) const {
  switch (Sector) {
    case sCols: return GetColCount() > 0 && GetTitleRows() > 0;
    case sRows: return GetRowCount() > 0 && GetTitleCols() > 0;
    case sTitle: return GetTitleCols() > 0 && GetTitleRows() > 0;
    case sClient: return GetColCount() > 0 && GetRowCount() > 0;
  }
  return false;
}

// What a failed load puts back: the sheet block, the size lists' shape and, for a component stream, the
// properties.
struct TNvSheet::TSnapshot {
  TMemoryStream Block;
  int32_t Counts[2][2] = {};
  int32_t Zeros[2][2] = {};
  bool Large[2][2] = {};
  bool Modified = false;
  std::vector<std::string> Warnings;
  std::string Name, Title;
  intptr_t Tag = 0;
  int32_t Margins[4] = {};
  int32_t MaxSizes[2] = {};
  bool ReadOnly = false;
  TNvStyler* Styler = nullptr;
  TPicture Background;
};

void TNvSheet::TakeSnapshot(TSnapshot& Snap, bool Properties) {
  SaveBlock(Snap.Block);
  for (int Axis = sCols; Axis <= sRows; ++Axis)
    for (int Kind = 0; Kind < 2; ++Kind) {
      Snap.Counts[Axis][Kind] = FSizes[Axis][Kind].GetCount();
      Snap.Zeros[Axis][Kind] = FSizes[Axis][Kind].GetZero();
      Snap.Large[Axis][Kind] = FSizes[Axis][Kind].GetLarge();
    }
  Snap.Modified = FModified;
  Snap.Warnings = FLoadWarnings;
  if (!Properties) return;
  Snap.Name = GetName();
  Snap.Title = FTitle;
  Snap.Tag = GetTag();
  Snap.Margins[0] = FPrintLeftMargin;
  Snap.Margins[1] = FPrintTopMargin;
  Snap.Margins[2] = FPrintRightMargin;
  Snap.Margins[3] = FPrintBottomMargin;
  Snap.MaxSizes[0] = FMaxCellSize[0];
  Snap.MaxSizes[1] = FMaxCellSize[1];
  Snap.ReadOnly = FReadOnly;
  Snap.Styler = FStyler;
  Snap.Background.Assign(FBackground.get());
}

void TNvSheet::RestoreSnapshot(TSnapshot& Snap, bool Properties) {
  // The sheet was valid before the load, so putting it back cannot break a limit; a notification that
  // fails on the way is dropped, as the error of the load is the one to report.
  BeginUpdate();
  try {
    if (Properties) {
      try {
        SetName(Snap.Name);
      } catch (...) {
      }
      SetTag(Snap.Tag);
      FTitle = Snap.Title;
      FPrintLeftMargin = Snap.Margins[0];
      FPrintTopMargin = Snap.Margins[1];
      FPrintRightMargin = Snap.Margins[2];
      FPrintBottomMargin = Snap.Margins[3];
      FMaxCellSize[0] = Snap.MaxSizes[0];
      FMaxCellSize[1] = Snap.MaxSizes[1];
      FReadOnly = Snap.ReadOnly;
      try {
        SetStyler(Snap.Styler);
      } catch (...) {
      }
      try {
        FBackground->Assign(&Snap.Background);
      } catch (...) {
      }
    }
    for (int Axis = sCols; Axis <= sRows; ++Axis)
      for (int Kind = 0; Kind < 2; ++Kind) {
        TNvSizeList& List = FSizes[Axis][Kind];
        List.ResetBlocks(Snap.Large[Axis][Kind]);
        List.SetZero(Snap.Zeros[Axis][Kind]);
        List.SetCount(Snap.Counts[Axis][Kind]);
      }
    FExtent[0] = FExtent[1] = -1;
    Snap.Block.SetPosition(0);
    LoadBlock(Snap.Block);
  } catch (...) {
  }
  FExtent[0] = FExtent[1] = -1;
  try {
    TellReload();
  } catch (...) {
  }
  try {
    EndUpdate();
  } catch (...) {
  }
  FLoadWarnings = Snap.Warnings;
  if (FModified != Snap.Modified) {
    try {
      SetModified(Snap.Modified);
    } catch (...) {
    }
  }
}

void TNvSheet::Load(TStream& Stream) {
  // Inside a component stream the stream's own snapshot covers the block.
  if (FStreamLoading) {
    LoadBlock(Stream);
    return;
  }
  TSnapshot Snap;
  TakeSnapshot(Snap, false);
  FLoadWarnings.clear();
  BeginUpdate();
  try {
    LoadBlock(Stream);
  } catch (...) {
    EndUpdate();
    RestoreSnapshot(Snap, false);
    throw;
  }
  FinishLoad();
}

void TNvSheet::FinishLoad() {
  // The users hear of the reload inside the update bracket, whose end then repaints them; a user failing
  // still leaves the bracket closed and the sheet unmodified.
  try {
    TellReload();
  } catch (...) {
    EndUpdate();
    SetModified(false);
    throw;
  }
  EndUpdate();
  SetModified(false);
}

void TNvSheet::CheckLoadedSizes() {
  for (int Axis = sCols; Axis <= sRows; ++Axis)
    for (int Kind = 0; Kind < 2; ++Kind) {
      const TNvSizeList& List = FSizes[Axis][Kind];
      const int32_t Most = Kind == 1 ? NvMaxLines(Axis) : NvMaxTitleLines;
      if (List.GetCount() > Most)
        throw EReadError(std::string("the ") + SizeNames[Axis][Kind] + " count " + std::to_string(List.GetCount()) +
                         " lines, more than the " + std::to_string(Most) + " a sheet can hold");
      int32_t Bad = -1;
      List.ForAll([&](int32_t Index, void*) {
        int32_t Size = List.GetInt(Index);
        if (Index >= List.GetCount() || Size < 0 || Size > NvMaxLineSize) {
          Bad = Index;
          return 1;
        }
        return 0;
      });
      if (Bad >= 0)
        throw EReadError(std::string("the ") + SizeNames[Axis][Kind] + " hold " + std::to_string(List.GetInt(Bad)) +
                         " at line " + std::to_string(Bad) + " of " + std::to_string(List.GetCount()) +
                         ", outside the lines or the sizes 0 to " + std::to_string(NvMaxLineSize));
    }
  for (int Axis = sCols; Axis <= sRows; ++Axis) {
    FExtent[Axis] = -1;
    if (GetExtent(static_cast<TNvAxis>(Axis)) > NvMaxExtent)
      throw EReadError(std::string(Axis == sCols ? "the columns" : "the rows") + " add up to " +
                       std::to_string(GetExtent(static_cast<TNvAxis>(Axis))) + " pixels, more than the " +
                       std::to_string(NvMaxExtent) + " a sheet can hold");
  }
}

void TNvSheet::LoadBlock(TStream& Stream) {
  Zap();
  FExtent[0] = FExtent[1] = -1;
  int64_t Start = Stream.GetPosition();
  auto Style = [&](TNvBaseStyle* Base, const char* Part) {
    ReadPart(Stream, Part, Start, [&] {
      if (int64_t Unread = Base->LoadRecord(Stream))
        AddLoadWarning("the " + std::string(Part) + " at offset " + std::to_string(Start) + " ends in " +
                       std::to_string(Unread) + " bytes this program does not read; they were passed over");
    });
  };
  Style(FBaseClientStyle.get(), "client base style");
  Start = Stream.GetPosition();
  Style(FBaseTitleStyle.get(), "title base style");
  Start = Stream.GetPosition();
  uint8_t Flags = 0;
  ReadPart(Stream, "size flags", Start, [&] {
    Stream.ReadBuffer(&Flags, 1);
    if (Flags & 0xF0) throw EReadError("the size flags " + std::to_string(Flags) + " have bits 4 to 7 set");
  });
  for (int Kind = 0; Kind < 2; ++Kind)
    for (int Axis = sCols; Axis <= sRows; ++Axis) {
      if (!(Flags & SizeBits[Axis][Kind])) continue;
      Start = Stream.GetPosition();
      TNvSizeList& List = FSizes[Axis][Kind];
      int32_t Lines = List.GetCount();
      ReadPart(Stream, std::string("list of ") + SizeNames[Axis][Kind], Start, [&] {
        LoadSizeList(Stream, List);
        // In a component stream the line counts are properties read before the block; the lists must agree.
        if (FStreamLoading && List.GetCount() != Lines)
          throw EReadError("the list holds " + std::to_string(List.GetCount()) + " lines where the sheet has " +
                           std::to_string(Lines));
        if (List.Empty()) throw EReadError("the list is flagged as stored but holds no size");
      });
    }
  Start = Stream.GetPosition();
  ReadPart(Stream, "line sizes", Start, [&] { CheckLoadedSizes(); });
  for (int S = sCols; S <= sClient; ++S) {
    auto Sector = static_cast<TNvSector>(S);
    if (!IsSectionStored(Sector)) continue;
    Start = Stream.GetPosition();
    ReadPart(Stream, SectionNames[S], Start, [&] { FSections[S]->Load(Stream); });
  }
}

void TNvSheet::WriteProperties(TWriter& Writer) {
  TComponent::WriteProperties(Writer);
  auto Integer = [&](const char* Name, int32_t Value) {
    Writer.WritePropName(Name);
    Writer.WriteInteger(Value);
  };
  if (!FTitle.empty()) {
    Writer.WritePropName("Title");
    Writer.WriteString(FTitle);
  }
  Integer("PrintLeftMargin", FPrintLeftMargin);
  Integer("PrintTopMargin", FPrintTopMargin);
  Integer("PrintRightMargin", FPrintRightMargin);
  Integer("PrintBottomMargin", FPrintBottomMargin);
  if (FStyler) {
    Writer.WritePropName("Styler");
    Writer.WriteComponentRef(FStyler);
  }
  Integer("ColCount", GetColCount());
  Integer("ColDefWidth", GetColDefWidth());
  Integer("ColMaxWidth", GetColMaxWidth());
  Integer("RowCount", GetRowCount());
  Integer("RowDefHeight", GetRowDefHeight());
  Integer("RowMaxHeight", GetRowMaxHeight());
  Integer("TitleCols", GetTitleCols());
  Integer("TitleRows", GetTitleRows());
  if (FBackground->GetGraphic())
    Writer.WriteBinaryProperty("Background.Data", [this](TStream& Stream) { FBackground->WriteData(Stream); });
  Writer.WritePropName("ReadOnly");
  Writer.WriteBoolean(FReadOnly);
}

bool TNvSheet::ReadProperty(const std::string& Name, TReader& Reader) {
  // The writer puts the sheet block last: a property after it would change what the block was read against.
  if (FStreamLoading && FBlockRead)
    Reader.PropertyError(Name == "NvData" ? std::string("the sheet block NvData appears a second time")
                                          : "the property " + EscapeBytes(Name) + " follows the sheet block NvData");
  // Every value is checked against the limits before it is applied: a setter would clamp it instead, and
  // the sheet would load other content than the file holds.
  auto Ranged = [&](int64_t Min, int64_t Max, const char* What) {
    int64_t At = Reader.GetStream().GetPosition();
    int32_t Value = Reader.ReadInteger();
    if (Value < Min || Value > Max)
      Reader.Error(At, std::string("the ") + What + " " + std::to_string(Value) + " lies outside " +
                           std::to_string(Min) + " to " + std::to_string(Max));
    return Value;
  };
  auto Count = [&](TNvAxis Axis, bool IsSheetLine) {
    return Ranged(0, IsSheetLine ? NvMaxLines(Axis) : NvMaxTitleLines, "count");
  };
  auto Size = [&] { return Ranged(0, NvMaxLineSize, "size"); };
  if (Name == "Title") {
    int64_t At = Reader.GetStream().GetPosition();
    std::string Text = Reader.ReadString();
    if (Text.size() > static_cast<size_t>(NvMaxStringLength))
      Reader.Error(At, "the title of " + std::to_string(Text.size()) + " bytes is longer than the " +
                           std::to_string(NvMaxStringLength) + " a string may hold");
    if (!IsValidUtf8(Text)) Reader.Error(At, "the title \"" + EscapeBytes(Text) + "\" is not UTF-8");
    SetTitle(Text);
  } else if (Name == "PrintLeftMargin") SetPrintLeftMargin(Size());
  else if (Name == "PrintTopMargin") SetPrintTopMargin(Size());
  else if (Name == "PrintRightMargin") SetPrintRightMargin(Size());
  else if (Name == "PrintBottomMargin") SetPrintBottomMargin(Size());
  else if (Name == "Styler") {
    int64_t At = Reader.GetStream().GetPosition();
    TComponent* Found = Reader.ReadComponentRef();
    if (Found) {
      auto* Styler = dynamic_cast<TNvStyler*>(Found);
      if (!Styler)
        Reader.Error(At, "the component " + EscapeBytes(Found->GetName()) + " is a " + Found->ClassName() +
                             ", not a styler");
      SetStyler(Styler);
    }
  } else if (Name == "ColCount") SetColCount(Count(sCols, true));
  else if (Name == "ColDefWidth") SetColDefWidth(Size());
  else if (Name == "ColMaxWidth") SetColMaxWidth(Ranged(INT32_MIN, NvMaxLineSize, "maximum size"));
  else if (Name == "RowCount") SetRowCount(Count(sRows, true));
  else if (Name == "RowDefHeight") SetRowDefHeight(Size());
  else if (Name == "RowMaxHeight") SetRowMaxHeight(Ranged(INT32_MIN, NvMaxLineSize, "maximum size"));
  else if (Name == "TitleCols") SetTitleCols(Count(sCols, false));
  else if (Name == "TitleRows") SetTitleRows(Count(sRows, false));
  else if (Name == "Background.Data") Reader.ReadBinary([this](TStream& Stream) { FBackground->ReadData(Stream); });
  else if (Name == "ReadOnly") SetReadOnly(Reader.ReadBoolean());
  else return TComponent::ReadProperty(Name, Reader);
  return true;
}

void TNvSheet::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  Filer.DefineBinaryProperty(
      "NvData",
      [this](TStream& Stream) {
        if (FStreamLoading && FBlockRead) throw EReadError("the sheet block NvData appears a second time");
        Load(Stream);
        if (int64_t Left = Stream.Remaining(); Left > 0)
          throw EReadError(std::to_string(Left) + " bytes follow the end of the sheet block at offset " +
                           std::to_string(Stream.GetPosition()));
        FBlockRead = true;
      },
      [this](TStream& Stream) { Save(Stream); }, true);
}

void TNvSheet::SaveToStream(TStream& Stream) {
  BeginUpdate();
  try {
    WriteComponent(Stream, *this);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TNvSheet::LoadFromStream(TStream& Stream, const TResolveProc& Resolve) {
  TSnapshot Snap;
  TakeSnapshot(Snap, true);
  FLoadWarnings.clear();
  FStreamLoading = true;
  FBlockRead = false;
  BeginUpdate();
  try {
    ReadComponent(Stream, *this, Resolve);
    if (!FBlockRead) throw EReadError("Error reading TNvSheet: the stream holds no sheet block NvData.");
    if (int64_t Left = Stream.Remaining(); Left > 0)
      throw EReadError("Error reading TNvSheet at offset " + std::to_string(Stream.GetPosition()) + ": " +
                       std::to_string(Left) + " bytes follow the end of the component.");
  } catch (...) {
    FStreamLoading = false;
    EndUpdate();
    RestoreSnapshot(Snap, true);
    throw;
  }
  FStreamLoading = false;
  FinishLoad();
}

void TNvSheet::SaveToFile(const std::string& FileName) {
  // The stream is made in memory and then written as a whole: every record goes back to fill in its
  // length, which on a file would be a seek per cell. The file is replaced only once all of it is written.
  TMemoryStream Buffer;
  SaveToStream(Buffer);
  SaveFileAtomically(FileName, Buffer.Memory(), Buffer.GetSize());
}

void TNvSheet::LoadFromFile(const std::string& FileName, const TResolveProc& Resolve) {
  TMemoryStream Buffer;
  {
    TFileStream File(FileName, fmOpenRead);
    Buffer.LoadFromStream(File);
  }
  LoadFromStream(Buffer, Resolve);
}

}  // namespace nv
