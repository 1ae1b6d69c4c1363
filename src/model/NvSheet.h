// TNvSheet: the data model of one worksheet. It owns four sections (one per sector), four size lists
// (title and sheet lines of each axis), two base styles and a background picture, and tells its users (the
// grids showing it) about every change that affects the screen through INvSheetUser.
//
// Addressing: at sheet level a negative column or row is a title line, -TitleCols..-1 from left to right
// (MapToSector). Title sizes count the other way: GetCellSize(-1 - k) is title line k.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "lists/NvLists.h"
#include "model/NvCell.h"
#include "model/NvLimits.h"
#include "model/NvSection.h"
#include "model/NvStyle.h"
#include "platform/Component.h"

namespace nv {

class TPicture;

// The grids' side of a sheet. Called in the order users were added, except Disconnect (last to first).
class INvSheetUser {
 public:
  virtual ~INvSheetUser() = default;
  virtual void InvalidateArea(TNvSector Sector, const TRect& Area, TNvInvalidate Mode) = 0;
  virtual void InvalidateSector(TNvSector Sector) = 0;
  virtual void InvalidateAll() = 0;
  virtual void LayoutChanged() = 0;
  virtual void SelectionChanged(TNvSector Sector) = 0;
  virtual void SheetSizeChanged(TNvAxises Axes, bool Flag) = 0;
  virtual void CellSizeChanged(TNvAxis Axis, bool IsSheetLine, int32_t Index) = 0;
  // Area null: the default background of the whole sector changed.
  virtual void AreaColorChanged(TNvSector Sector, const TRect* Area, TColor Color) = 0;
  virtual void Disconnect() = 0;
  virtual void CloseEditor(TNvCell* Cell) = 0;
  virtual void ResetSelection(bool Full) = 0;
};

// Column widths or row heights of one kind of line: Count lines, Zero the default size.
class TNvSizeList : public TZeroSList {
 public:
  std::string ClassName() const override { return "TNvSizeList"; }
  // Switches an empty list to blocks of 256 entries (a stream load may switch it back).
  void SetLargeBlocks() {
    FLarge = true;
    InitData();
  }
  // Empties the list and gives it the block size Large (a failed load puts the one it had back this way).
  void ResetBlocks(bool Large) {
    Clear();
    FLarge = Large;
    InitData();
  }
};

using TNvSizingEvent = std::function<void(TObject* Sender, TNvAxis AAxis, int32_t AIndex, int32_t& AValue)>;

// Tells the form designer of the owner chain that the form changed, for each designing owner that is not
// reading or updating.
void DesignerModified(TComponent* Component);

class NV_EXPORT TNvSheet : public TComponent {
  std::vector<INvSheetUser*> FUsers;  // not owned
  std::unique_ptr<TNvBaseStyle> FBaseClientStyle;
  std::unique_ptr<TNvBaseStyle> FBaseTitleStyle;
  TNvStyler* FStyler = nullptr;       // not owned
  TNvSizeList FSizes[2][2];           // [axis][0 title lines, 1 sheet lines]
  std::unique_ptr<TNvSection> FSections[NvSectorCount];
  int32_t FMaxCellSize[2] = {0, 0};   // 0 or less: no maximum
  std::unique_ptr<TPicture> FBackground;
  TNvSizingEvent FOnSizing;
  bool FReadOnly = false;
  TNotifyEvent FOnStylerChanged;
  bool FModified = false;
  TNotifyEvent FOnModified;
  int32_t FUpdateCount = 0;
  std::string FTitle;
  int32_t FPrintLeftMargin = 0, FPrintTopMargin = 0, FPrintRightMargin = 0, FPrintBottomMargin = 0;
  // The printer of the last SetPrinter (model/NvPrint.cpp): its resolution, and the printable rectangle of a
  // page in 1/96 inch with the margins taken off.
  int32_t FPrinterDpiX = 96, FPrinterDpiY = 96;
  TRect FPrintRect{};
  // The sum of the title and sheet sizes of each axis, -1 while unknown (computed on demand).
  mutable int64_t FExtent[2] = {-1, -1};
  // What the last load passed over (see GetLoadWarnings).
  std::vector<std::string> FLoadWarnings;
  // While a component stream is being read: whether its sheet block has been read.
  bool FStreamLoading = false;
  bool FBlockRead = false;

  void BackgroundChanged();
  // The sheet block without touching the modified flag, and its reading; Load and LoadFromStream wrap
  // LoadBlock in a snapshot that a failure restores.
  void SaveBlock(TStream& Stream);
  void LoadBlock(TStream& Stream);
  void CheckLoadedSizes();
  struct TSnapshot;
  void TakeSnapshot(TSnapshot& Snap, bool Properties);
  void RestoreSnapshot(TSnapshot& Snap, bool Properties);
  void TellReload();
  void FinishLoad();
  TNvSizeList& SizeList(TNvAxis Axis, bool IsSheetLine) { return FSizes[Axis][IsSheetLine ? 1 : 0]; }
  void SetLineCount(TNvAxis Axis, bool IsSheetLine, int32_t Value);
  // Calls F(user) for each user in order, tolerating users that remove themselves while being called.
  template <class F>
  void ForUsers(F&& Call);

 public:
  explicit TNvSheet(TComponent* AOwner = nullptr);
  ~TNvSheet() override;
  std::string ClassName() const override { return "TNvSheet"; }

  // Sizes.
  int32_t GetSheetSize(TNvAxis Axis) const { return FSizes[Axis][1].GetCount(); }
  void SetSheetSize(TNvAxis Axis, int32_t Value);
  int32_t GetTitleSize(TNvAxis Axis) const { return FSizes[Axis][0].GetCount(); }
  void SetTitleSize(TNvAxis Axis, int32_t Value);
  int32_t GetDefCellSize(TNvAxis Axis) const { return FSizes[Axis][1].GetZero(); }
  void SetDefCellSize(TNvAxis Axis, int32_t Value);
  int32_t GetMaxCellSize(TNvAxis Axis) const { return FMaxCellSize[Axis]; }
  void SetMaxCellSize(TNvAxis Axis, int32_t Value);
  int32_t GetCellSize(int32_t Index, TNvAxis Axis) const;
  void SetCellSize(int32_t Index, TNvAxis Axis, int32_t Value);
  void Sizing(TNvAxis Axis, bool IsSheetLine, int32_t ListIndex, int32_t& Value);
  void SizeChanged(TNvAxises Axes, bool Flag);
  // The title sizes and sheet sizes of Axis added up; setters keep it within NvMaxExtent.
  int64_t GetExtent(TNvAxis Axis) const;
  void CellChanged(INvSheetUser* Origin, TNvAxis Axis, bool IsSheetLine, int32_t Index);
  const TNvSizeList& GetSizeList(TNvAxis Axis, bool IsSheetLine) const { return FSizes[Axis][IsSheetLine ? 1 : 0]; }
  TNvSizeList& GetSizeList(TNvAxis Axis, bool IsSheetLine) { return SizeList(Axis, IsSheetLine); }

  int32_t GetColCount() const { return GetSheetSize(sCols); }
  void SetColCount(int32_t V) { SetSheetSize(sCols, V); }
  int32_t GetRowCount() const { return GetSheetSize(sRows); }
  void SetRowCount(int32_t V) { SetSheetSize(sRows, V); }
  int32_t GetTitleCols() const { return GetTitleSize(sCols); }
  void SetTitleCols(int32_t V) { SetTitleSize(sCols, V); }
  int32_t GetTitleRows() const { return GetTitleSize(sRows); }
  void SetTitleRows(int32_t V) { SetTitleSize(sRows, V); }
  int32_t GetColDefWidth() const { return GetDefCellSize(sCols); }
  void SetColDefWidth(int32_t V) { SetDefCellSize(sCols, V); }
  int32_t GetRowDefHeight() const { return GetDefCellSize(sRows); }
  void SetRowDefHeight(int32_t V) { SetDefCellSize(sRows, V); }
  int32_t GetColMaxWidth() const { return GetMaxCellSize(sCols); }
  void SetColMaxWidth(int32_t V) { SetMaxCellSize(sCols, V); }
  int32_t GetRowMaxHeight() const { return GetMaxCellSize(sRows); }
  void SetRowMaxHeight(int32_t V) { SetMaxCellSize(sRows, V); }

  // Cells; sheet coordinates, negative for title lines.
  TNvSector MapToSector(int32_t Col, int32_t Row, TPoint& Point) const;
  TNvSection* GetSection(TNvSector Sector) const { return FSections[Sector].get(); }
  TNvCell* GetCell(int32_t Col, int32_t Row);
  TNvCell* GetPeekCell(int32_t Col, int32_t Row) const;
  void SetCell(int32_t Col, int32_t Row, TNvCell* Cell);
  TNvCellClass GetCellClass(int32_t Col, int32_t Row) const;
  void SetCellClass(int32_t Col, int32_t Row, TNvCellClass Class);

  bool GetBoolean(int32_t Col, int32_t Row) const;
  TCurrency GetCurrency(int32_t Col, int32_t Row) const;
  TDateTime GetDateTime(int32_t Col, int32_t Row) const;
  double GetFloat(int32_t Col, int32_t Row) const;
  int32_t GetInteger(int32_t Col, int32_t Row) const;
  TObject* GetObject(int32_t Col, int32_t Row) const;
  std::string GetString(int32_t Col, int32_t Row) const;
  TVariant GetValue(int32_t Col, int32_t Row) const;
  void SetBoolean(int32_t Col, int32_t Row, bool Value);
  void SetCurrency(int32_t Col, int32_t Row, TCurrency Value);
  void SetDateTime(int32_t Col, int32_t Row, TDateTime Value);
  void SetFloat(int32_t Col, int32_t Row, double Value);
  void SetInteger(int32_t Col, int32_t Row, int32_t Value);
  void SetObject(int32_t Col, int32_t Row, TObject* Value);
  void SetString(int32_t Col, int32_t Row, const std::string& Value);
  void SetValue(int32_t Col, int32_t Row, const TVariant& Value);

  // Users and notifications.
  void AddUser(INvSheetUser* User);
  void RemoveUser(INvSheetUser* User);
  int GetUserCount() const { return static_cast<int>(FUsers.size()); }
  INvSheetUser* GetUser(int Index) const { return FUsers.at(static_cast<size_t>(Index)); }
  void BeginUpdate();
  void EndUpdate();
  int32_t GetUpdateCount() const { return FUpdateCount; }
  void InvalidateArea(TNvSector Sector, const TRect& Rect, TNvInvalidate Mode);
  void InvalidateSector(TNvSector Sector);
  void Recolor(TNvSector Sector, const TRect* Rect, TColor Color);
  void CloseEditor(TNvCell* Cell);
  void ReloadSelection(TNvSector Sector);
  bool GetModified() const { return FModified; }
  void SetModified(bool Value);
  void Zap();

  TNvBaseStyle* GetBaseStyle(int Index) const { return Index == 0 ? FBaseClientStyle.get() : FBaseTitleStyle.get(); }
  void SetBaseStyle(int Index, const TNvPersistent* Style);
  TNvBaseStyle* GetBaseClientStyle() const { return FBaseClientStyle.get(); }
  TNvBaseStyle* GetBaseTitleStyle() const { return FBaseTitleStyle.get(); }
  TNvStyler* GetStyler() const { return FStyler; }
  // Switching carries every cell's style over by alias (cells whose alias the new styler lacks lose their
  // style); detaching takes every cell off its style, unless the sheet is being destroyed. Then
  // OnStylerChanged. A failing notification does not stop the change: the first error is raised after it.
  void SetStyler(TNvStyler* Value);
  void StylerChanged();
  TPicture* GetBackground() const { return FBackground.get(); }
  void SetBackground(const TPicture* Picture);

  // Streaming (model/NvSheetStream.cpp). Save and Load are the sheet block, the binary property "NvData";
  // the component stream (nvf files) holds the published properties and then that block. Loading is all
  // or nothing: a Load or LoadFromStream that fails raises EReadError naming the part and the offset and
  // leaves the sheet as it was before the call (content, sizes, properties, modified flag); its users are
  // told of a reload either way. A stream that breaks a limit of model/NvLimits.h is damaged.
  void Save(TStream& Stream);
  void Load(TStream& Stream);
  // What the last successful load read but could not take, one line each (a cell of a class this program
  // does not know, bytes at the end of a record that this program does not read); empty when it took all.
  const std::vector<std::string>& GetLoadWarnings() const { return FLoadWarnings; }
  void AddLoadWarning(const std::string& Text) { FLoadWarnings.push_back(Text); }
  // Whether the block holds the section of Sector: only when both of its line counts are positive.
  bool IsSectionStored(TNvSector Sector) const;
  void WriteProperties(TWriter& Writer) override;
  bool ReadProperty(const std::string& Name, TReader& Reader) override;
  void DefineProperties(TFiler& Filer) override;
  // Resolve finds the styler that a stream names; without it (or when it finds none) the link stays as it is.
  using TResolveProc = std::function<TComponent*(const std::string& Name)>;
  void SaveToStream(TStream& Stream);
  void LoadFromStream(TStream& Stream, const TResolveProc& Resolve = nullptr);
  void SaveToFile(const std::string& FileName);
  void LoadFromFile(const std::string& FileName, const TResolveProc& Resolve = nullptr);

  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  const std::string& GetTitle() const { return FTitle; }
  // A title longer than NvMaxStringLength bytes is cut there (at a character boundary).
  void SetTitle(const std::string& Value);
  // Margins are sizes: clamped to 0..NvMaxLineSize.
  int32_t GetPrintLeftMargin() const { return FPrintLeftMargin; }
  void SetPrintLeftMargin(int32_t V) { FPrintLeftMargin = NvClampSize(V); }
  int32_t GetPrintTopMargin() const { return FPrintTopMargin; }
  void SetPrintTopMargin(int32_t V) { FPrintTopMargin = NvClampSize(V); }
  int32_t GetPrintRightMargin() const { return FPrintRightMargin; }
  void SetPrintRightMargin(int32_t V) { FPrintRightMargin = NvClampSize(V); }
  int32_t GetPrintBottomMargin() const { return FPrintBottomMargin; }
  void SetPrintBottomMargin(int32_t V) { FPrintBottomMargin = NvClampSize(V); }

  // Printing (model/NvPrint.cpp). Page layout lists hold, per axis, the client line at which each page strip
  // ends; the last entry is the line count.
  void SetPrinter();
  void CalcPrintLayout(std::vector<int32_t>& ColList, std::vector<int32_t>& RowList) const;
  static void CalcPages(const TNvSizeList& TitleCols, const TNvSizeList& Cols, const TNvSizeList& TitleRows,
                        const TNvSizeList& Rows, std::vector<int32_t>& ColList, const TRect& PrintRect,
                        std::vector<int32_t>& RowList);
  int32_t PrintPageCount() const;
  void PrintPages(int32_t FromPage, int32_t ToPage);
  int32_t GetPrinterDpiX() const { return FPrinterDpiX; }
  int32_t GetPrinterDpiY() const { return FPrinterDpiY; }
  const TRect& GetPrintRect() const { return FPrintRect; }

  const TNvSizingEvent& GetOnSizing() const { return FOnSizing; }
  void SetOnSizing(TNvSizingEvent Handler) { FOnSizing = std::move(Handler); }
  const TNotifyEvent& GetOnModified() const { return FOnModified; }
  void SetOnModified(TNotifyEvent Handler) { FOnModified = std::move(Handler); }
  const TNotifyEvent& GetOnStylerChanged() const { return FOnStylerChanged; }
  void SetOnStylerChanged(TNotifyEvent Handler) { FOnStylerChanged = std::move(Handler); }
};

}  // namespace nv
