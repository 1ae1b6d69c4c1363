// Sections: sheet block (Save, Load) | component stream (properties, NvData) | streams and files
// A file load: LoadFromFile -> LoadFromStream -> ReadComponent -> ReadProperty per property
//              -> DefineProperties -> "NvData" -> Load -> base styles, size lists, sections -> users
//
// The sheet block has no signature, version or checksum, so a damaged block is noticed only where a value
// cannot be what it claims. Every part of the block is read inside one guard that turns the faults of the
// lists, sections and primitives into one EReadError naming the part, the offset it started at and the
// offset where reading stopped; a damaged cell or style record is not such a fault, since its envelope lets
// the reader skip it.
#include <exception>

#include "lists/NvStream.h"
#include "model/NvSheet.h"
#include "platform/Exceptions.h"
#include "platform/Filer.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"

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
  SetModified(false);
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

void TNvSheet::Load(TStream& Stream) {
  BeginUpdate();
  auto TellUsers = [this] {
    for (size_t i = 0; i < FUsers.size(); ++i) {
      INvSheetUser* U = FUsers[i];
      U->SheetSizeChanged(TNvAxises(), true);
      U->ResetSelection(true);
      U->InvalidateAll();
    }
  };
  auto Finish = [this] {
    EndUpdate();
    SetModified(false);
  };
  try {
    Zap();
    int64_t Start = Stream.GetPosition();
    ReadPart(Stream, "client base style", Start, [&] { FBaseClientStyle->LoadFromStream(Stream); });
    Start = Stream.GetPosition();
    ReadPart(Stream, "title base style", Start, [&] { FBaseTitleStyle->LoadFromStream(Stream); });
    Start = Stream.GetPosition();
    uint8_t Flags = 0;
    ReadPart(Stream, "size flags", Start, [&] {
      Stream.ReadBuffer(&Flags, 1);
      if (Flags & 0xF0)
        throw EReadError("the size flags " + std::to_string(Flags) + " have bits 4 to 7 set");
    });
    for (int Kind = 0; Kind < 2; ++Kind)
      for (int Axis = sCols; Axis <= sRows; ++Axis) {
        if (!(Flags & SizeBits[Axis][Kind])) continue;
        Start = Stream.GetPosition();
        ReadPart(Stream, std::string("list of ") + SizeNames[Axis][Kind], Start,
                 [&] { LoadSizeList(Stream, FSizes[Axis][Kind]); });
      }
    for (int S = sCols; S <= sClient; ++S) {
      auto Sector = static_cast<TNvSector>(S);
      if (!IsSectionStored(Sector)) continue;
      Start = Stream.GetPosition();
      ReadPart(Stream, SectionNames[S], Start, [&] { FSections[S]->Load(Stream); });
    }
  } catch (...) {
    // The sections and sizes have changed whatever happened, so the users hear of it as after a complete
    // load; a user failing now does not hide the fault of the block.
    try {
      TellUsers();
    } catch (...) {
    }
    Finish();
    throw;
  }
  try {
    TellUsers();
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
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
  // A count beyond the reach of its size list would make lines that can be neither sized nor filled.
  auto Count = [&](TNvAxis Axis, bool IsSheetLine) {
    int64_t At = Reader.GetStream().GetPosition();
    int32_t Value = Reader.ReadInteger();
    int64_t Limit = int64_t{GetSizeList(Axis, IsSheetLine).GetMaxIndex()} + 1;
    if (Value > Limit)
      Reader.Error(At, "the count " + std::to_string(Value) + " exceeds the " + std::to_string(Limit) +
                           " lines the sheet can address");
    return Value;
  };
  if (Name == "Title") SetTitle(Reader.ReadString());
  else if (Name == "PrintLeftMargin") SetPrintLeftMargin(Reader.ReadInteger());
  else if (Name == "PrintTopMargin") SetPrintTopMargin(Reader.ReadInteger());
  else if (Name == "PrintRightMargin") SetPrintRightMargin(Reader.ReadInteger());
  else if (Name == "PrintBottomMargin") SetPrintBottomMargin(Reader.ReadInteger());
  else if (Name == "Styler") {
    int64_t At = Reader.GetStream().GetPosition();
    TComponent* Found = Reader.ReadComponentRef();
    if (Found) {
      auto* Styler = dynamic_cast<TNvStyler*>(Found);
      if (!Styler) Reader.Error(At, "the component " + Found->GetName() + " is a " + Found->ClassName() + ", not a styler");
      SetStyler(Styler);
    }
  } else if (Name == "ColCount") SetColCount(Count(sCols, true));
  else if (Name == "ColDefWidth") SetColDefWidth(Reader.ReadInteger());
  else if (Name == "ColMaxWidth") SetColMaxWidth(Reader.ReadInteger());
  else if (Name == "RowCount") SetRowCount(Count(sRows, true));
  else if (Name == "RowDefHeight") SetRowDefHeight(Reader.ReadInteger());
  else if (Name == "RowMaxHeight") SetRowMaxHeight(Reader.ReadInteger());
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
      "NvData", [this](TStream& Stream) { Load(Stream); }, [this](TStream& Stream) { Save(Stream); }, true);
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
  BeginUpdate();
  try {
    ReadComponent(Stream, *this, Resolve);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TNvSheet::SaveToFile(const std::string& FileName) {
  // The block is written in memory and then as a whole: every record goes back to fill in its length,
  // which on a file would be a seek per cell.
  TFileStream File(FileName, fmCreate);
  TMemoryStream Buffer;
  SaveToStream(Buffer);
  Buffer.SetPosition(0);
  File.CopyFrom(Buffer, 0);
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
