// TNvSheetEditorWindow: the sheet designer as a document window, the main window of nvsheet. It owns its sheet and
// adds what a program around the designer needs: new, open, save and save as for sheet files, recent files,
// import and export of CSV, TSV and XLSX, print preview, export as PDF, a title with the file name and a
// modified mark, the unsaved-changes question on closing, and the window geometry kept between runs.
#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QUndoStack>

#include <iostream>
#include <memory>

#include "design/NvSheetDesigner.h"
#include "interchange/NvCsv.h"
#include "interchange/NvReport.h"
#include "interchange/NvSafeFile.h"
#include "interchange/NvXlsx.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "platform/Printer.h"
#include "platform/Utf8.h"
#include "platform/qt/QtPrinter.h"
#include "view/NvGrid.h"

namespace nv {

inline const char* const NvSheetFilter = "Sheets (*.nvf)";
inline const char* const NvCsvFilter = "CSV files (*.csv)";
inline const char* const NvTsvFilter = "TSV files (*.tsv)";
inline const char* const NvXlsxFilter = "Excel workbooks (*.xlsx)";
constexpr int NvMaxRecentFiles = 8;

inline bool NvEndsWith(const QString& Name, const char* Suffix) { return Name.endsWith(Suffix, Qt::CaseInsensitive); }

// --- the window

class TNvSheetEditorWindow : public TNvSheetDesigner {
  // The styles of a sheet that came without a styler; declared before the sheet, which it outlives.
  std::unique_ptr<TNvStyler> FStyler = std::make_unique<TNvStyler>();
  std::unique_ptr<TNvSheet> FSheetHolder;
  QString FFileName;  // where Save writes; empty for a new or imported sheet
  bool FQuiet = false;  // errors go to the terminal only (no one to answer a message box)
  QMenu* FRecentMenu = nullptr;
  QString FLastError;  // the last failure told to the user

  QSettings Settings() const { return QSettings("NvGrids", "nvsheet"); }

  void Say(const QString& Text, bool Error) {
    if (Error) FLastError = Text;
    std::cerr << "nvsheet: " << Text.toStdString() << "\n";
    if (FQuiet) return;
    if (Error) QMessageBox::warning(this, "nvsheet", Text);
    else QMessageBox::information(this, "nvsheet", Text);
  }

  void ShowTitle() {
    QString Name = FFileName.isEmpty() ? QString("Untitled") : QFileInfo(FFileName).fileName();
    setWindowModified(GetSheet() && GetSheet()->GetModified());
    setWindowTitle(Name + "[*] - nvsheet");
  }

  void Bind(std::unique_ptr<TNvSheet> Sheet, const QString& FileName) {
    Sheet->SetOnModified([this](TObject*) { ShowTitle(); });
    SetSheet(Sheet.get());
    FSheetHolder = std::move(Sheet);
    FFileName = FileName;
    GetUndoStack()->setClean();
    ShowTitle();
  }

  void AddRecent(const QString& FileName) {
    QSettings S = Settings();
    QStringList Files = S.value("recentFiles").toStringList();
    QString Full = QFileInfo(FileName).absoluteFilePath();
    Files.removeAll(Full);
    Files.prepend(Full);
    while (Files.size() > NvMaxRecentFiles) Files.removeLast();
    S.setValue("recentFiles", Files);
    FillRecent();
  }

  void FillRecent() {
    FRecentMenu->clear();
    QStringList Files = Settings().value("recentFiles").toStringList();
    for (int I = 0; I < Files.size(); ++I) {
      QString Name = Files[I];
      QAction* A = FRecentMenu->addAction(QString("&%1 %2").arg(I + 1).arg(Name));
      connect(A, &QAction::triggered, this, [this, Name] {
        if (MaySaveChanges()) Open(Name);
      });
    }
    FRecentMenu->setEnabled(!Files.isEmpty());
  }

  // The filter that a file name's extension picks.
  static QString FilterOf(const QString& Name) {
    if (NvEndsWith(Name, ".csv")) return NvCsvFilter;
    if (NvEndsWith(Name, ".tsv") || NvEndsWith(Name, ".tab")) return NvTsvFilter;
    if (NvEndsWith(Name, ".xlsx")) return NvXlsxFilter;
    return NvSheetFilter;
  }

  void BuildFileMenu() {
    QMenu* File = GetFileMenu();
    File->clear();
    auto Add = [&](const char* Name, const QString& Text, const QKeySequence& Keys, auto&& Slot) {
      QAction* A = File->addAction(Text);
      A->setObjectName(Name);
      if (!Keys.isEmpty()) A->setShortcut(Keys);
      connect(A, &QAction::triggered, this, Slot);
      return A;
    };
    Add("ActNew", "&New", QKeySequence::New, [this] {
      if (MaySaveChanges()) New();
    });
    Add("ActOpenFile", "&Open...", QKeySequence::Open, [this] {
      if (!MaySaveChanges()) return;
      QString Name = AskOpenFileName("Open Sheet", "Sheets (*.nvf)|*.nvf", "nvf");
      if (!Name.isEmpty()) Open(Name);
    });
    FRecentMenu = File->addMenu("Open &Recent");
    FRecentMenu->setObjectName("RecentMenu");
    FillRecent();
    Add("ActSaveFile", "&Save", QKeySequence::Save, [this] { Save(); });
    Add("ActSaveAs", "Save &As...", QKeySequence::SaveAs, [this] { SaveAs(); });
    File->addSeparator();
    Add("ActImportFile", "&Import...", QKeySequence(), [this] {
      if (!MaySaveChanges()) return;
      QString Name = AskOpenFileName("Import", QString("%1|*.csv|%2|*.tsv|%3|*.xlsx").arg(NvCsvFilter, NvTsvFilter, NvXlsxFilter), "");
      if (!Name.isEmpty()) Open(Name);
    });
    Add("ActExportFile", "&Export...", QKeySequence(), [this] {
      QString Name = AskSaveFileName("Export", QString("%1|*.csv|%2|*.tsv|%3|*.xlsx").arg(NvCsvFilter, NvTsvFilter, NvXlsxFilter), "csv");
      if (!Name.isEmpty()) ExportTo(Name);
    });
    File->addSeparator();
    File->addAction(Action("ActPageSetup"));
    QAction* PrintAction = Action("ActPrintMenu");
    PrintAction->setShortcut(QKeySequence::Print);
    File->addAction(PrintAction);
    Add("ActPrintPreview", "Print Pre&view...", QKeySequence(), [this] { PrintPreview(); });
    Add("ActExportPdf", "Export as P&DF...", QKeySequence(), [this] {
      QString Name = AskSaveFileName("Export as PDF", "PDF files (*.pdf)|*.pdf", "pdf");
      if (!Name.isEmpty()) ExportPdf(Name);
    });
    File->addSeparator();
    Add("ActQuit", "&Quit", QKeySequence::Quit, [this] { close(); });
    // The tool bar's Import and Export are the program's: they take and give every format.
    for (const char* Name : {"ActImport", "ActExport"}) disconnect(Action(Name), &QAction::triggered, this, nullptr);
    connect(Action("ActImport"), &QAction::triggered, Action("ActImportFile"), &QAction::trigger);
    connect(Action("ActExport"), &QAction::triggered, Action("ActExportFile"), &QAction::trigger);
    // A sheet that came without a styler gets the program's own when the user asks for styles.
    for (const char* Name : {"ActStyles", "ActStylesOnOff"}) {
      disconnect(Action(Name), &QAction::triggered, this, nullptr);
      connect(Action(Name), &QAction::triggered, this, [this] {
        if (GetSheet() && !GetSheet()->GetStyler()) {
          FStyler->SetName("Styler");
          GetSheet()->SetStyler(FStyler.get());
        }
        Styles();
      });
    }
  }

 protected:
  void SheetChanged() override { ShowTitle(); }

  void closeEvent(QCloseEvent* Event) override {
    if (!MaySaveChanges()) {
      Event->ignore();
      return;
    }
    Settings().setValue("geometry", saveGeometry());
    Event->accept();
  }

 public:
  TNvSheetEditorWindow() {
    setObjectName("nvsheet");
    BuildFileMenu();
    connect(GetUndoStack(), &QUndoStack::cleanChanged, this, [this](bool Clean) {
      if (!GetSheet()) return;
      // Undoing back to the saved state makes the sheet unmodified again.
      if (Clean && GetUndoStack()->count() > 0) GetSheet()->SetModified(false);
      else if (!Clean) GetSheet()->SetModified(true);
      ShowTitle();
    });
    QByteArray Geometry = Settings().value("geometry").toByteArray();
    if (Geometry.isEmpty() || !restoreGeometry(Geometry)) resize(900, 600);
    New();
  }

  void SetQuiet(bool Value) { FQuiet = Value; }
  const QString& GetLastError() const { return FLastError; }
  const QString& GetFileName() const { return FFileName; }

  void New() {
    auto Sheet = std::make_unique<TNvSheet>();
    Sheet->SetColCount(26);
    Sheet->SetRowCount(100);
    Sheet->SetTitleCols(1);
    Sheet->SetTitleRows(1);
    Sheet->SetCellSize(-1, sCols, 40);
    for (int C = 0; C < 26; ++C) Sheet->SetString(C, -1, std::string(1, char('A' + C)));
    for (int R = 0; R < 100; ++R) Sheet->SetString(-1, R, std::to_string(R + 1));
    Sheet->GetBaseTitleStyle()->SetHorzAlign(haCenter);
    Sheet->SetModified(false);
    Bind(std::move(Sheet), QString());
  }

  // Opens a sheet file, or imports a CSV, TSV or XLSX file into a new sheet.
  bool Open(const QString& FileName) {
    auto Sheet = std::make_unique<TNvSheet>();
    std::string Name = FileName.toStdString();
    QString Filter = FilterOf(FileName);
    TNvInterchangeReport Report;
    try {
      if (Filter == NvSheetFilter) {
        Sheet->LoadFromFile(Name);
      } else if (Filter == NvXlsxFilter) {
        Report = NvImportXlsxFile(*Sheet, Name);
      } else {
        TNvCsvReadOptions Options;
        if (Filter == NvTsvFilter) Options.Separator = '\t';
        Report = NvImportCsvFile(*Sheet, Name, Options);
      }
    } catch (const std::exception& E) {
      Say(QString("Cannot open %1: %2").arg(FileName, QString::fromStdString(E.what())), true);
      return false;
    }
    for (const std::string& Warning : Sheet->GetLoadWarnings())
      std::cerr << "nvsheet: warning: " << Name << ": " << EscapeBytes(Warning, 4096) << "\n";
    bool Imported = Filter != NvSheetFilter;
    if (Imported) Sheet->SetModified(true);
    else Sheet->SetModified(false);
    Bind(std::move(Sheet), Imported ? QString() : FileName);
    if (Imported) {
      GetSheet()->SetModified(true);
      ShowTitle();
    }
    AddRecent(FileName);
    if (!Report.Empty()) {
      QStringList Lines;
      for (const std::string& L : Report.Lines()) Lines << QString::fromStdString(L);
      Say(QString("%1 was imported; these items were skipped:\n%2").arg(QFileInfo(FileName).fileName(), Lines.join('\n')),
          false);
    }
    return true;
  }

  // Writes the sheet, the text of an open editor included. A failed save says why and leaves the sheet
  // modified; the file on disk stays as it was.
  bool SaveTo(const QString& FileName) {
    GetGrid()->SetEditingMode(false);
    try {
      GetSheet()->SaveToFile(FileName.toStdString());
    } catch (const std::exception& E) {
      GetSheet()->SetModified(true);
      Say(QString("Cannot save %1: %2").arg(FileName, QString::fromStdString(E.what())), true);
      return false;
    }
    GetSheet()->SetModified(false);
    FFileName = FileName;
    GetUndoStack()->setClean();
    AddRecent(FileName);
    ShowTitle();
    return true;
  }

  bool Save() { return FFileName.isEmpty() ? SaveAs() : SaveTo(FFileName); }

  bool SaveAs() {
    QString Name = AskSaveFileName("Save Sheet As", "Sheets (*.nvf)|*.nvf", "nvf");
    return !Name.isEmpty() && SaveTo(Name);
  }

  bool ExportTo(const QString& FileName) {
    GetGrid()->SetEditingMode(false);
    QString Filter = FilterOf(FileName);
    TNvInterchangeReport Report;
    try {
      if (Filter == NvXlsxFilter) {
        Report = NvExportXlsx(*GetSheet(), FileName.toStdString());
      } else if (Filter == NvSheetFilter) {
        GetSheet()->SaveToFile(FileName.toStdString());
        GetSheet()->SetModified(true);
      } else {
        TNvCsvWriteOptions Options;
        if (Filter == NvTsvFilter) Options.Separator = '\t';
        NvExportCsvFile(*GetSheet(), FileName.toStdString(), Options);
      }
    } catch (const std::exception& E) {
      Say(QString("Cannot export %1: %2").arg(FileName, QString::fromStdString(E.what())), true);
      return false;
    }
    if (!Report.Empty()) {
      QStringList Lines;
      for (const std::string& L : Report.Lines()) Lines << QString::fromStdString(L);
      Say(QString("%1 was written; these items could not be carried over:\n%2")
              .arg(QFileInfo(FileName).fileName(), Lines.join('\n')),
          false);
    }
    ShowTitle();
    return true;
  }

  // Prints every page through Printer.
  void PrintAll(QPrinter& Printer) {
    TQtPrinter Target(Printer);
    TPrinter* Previous = SetCurrentPrinter(&Target);
    try {
      if (GetSheet()->GetTitle().empty())
        GetSheet()->SetTitle(FFileName.isEmpty() ? "Untitled" : QFileInfo(FFileName).fileName().toStdString());
      GetSheet()->SetPrinter();
      GetSheet()->PrintPages(1, GetSheet()->PrintPageCount());
    } catch (...) {
      SetCurrentPrinter(Previous);
      throw;
    }
    SetCurrentPrinter(Previous);
  }

  void PrintPreview() {
    GetGrid()->SetEditingMode(false);
    QPrinter Printer(QPrinter::HighResolution);
    QPrintPreviewDialog Dialog(&Printer, this);
    Dialog.setObjectName("PrintPreview");
    connect(&Dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* P) {
      // The preview draws into pages of its own; a PDF printer without a file name would refuse the job,
      // so it gets a name (without the .pdf suffix, which would rebuild its engines). Nothing is written.
      if (P->outputFormat() == QPrinter::PdfFormat && P->outputFileName().isEmpty())
        P->setOutputFileName(QDir(QDir::tempPath()).filePath("nvsheet-preview"));
      try {
        PrintAll(*P);
      } catch (const std::exception& E) {
        Say(QString("Cannot print: %1").arg(QString::fromStdString(E.what())), true);
      }
    });
    Dialog.exec();
  }

  // A PDF of every page; the file is replaced only once it is written whole.
  bool ExportPdf(const QString& FileName) {
    GetGrid()->SetEditingMode(false);
    try {
      NvWriteFileSafely(FileName.toStdString(), [&](const std::string& TempName) {
        QPrinter Printer(QPrinter::HighResolution);
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(QString::fromStdString(TempName));
        PrintAll(Printer);
      });
    } catch (const std::exception& E) {
      Say(QString("Cannot write %1: %2").arg(FileName, QString::fromStdString(E.what())), true);
      return false;
    }
    return true;
  }

  // Asks about unsaved changes: true when the sheet may go (saved, discarded or unchanged).
  bool MaySaveChanges() {
    if (!GetSheet() || !GetSheet()->GetModified()) return true;
    QMessageBox Box(QMessageBox::Warning, "nvsheet",
                    QString("The sheet %1 has unsaved changes.\nDo you want to save them?")
                        .arg(FFileName.isEmpty() ? QString("Untitled") : QFileInfo(FFileName).fileName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    Box.setObjectName("UnsavedChanges");
    Box.setDefaultButton(QMessageBox::Save);
    switch (Box.exec()) {
      case QMessageBox::Save: return Save();
      case QMessageBox::Discard: return true;
      default: return false;
    }
  }
};

}  // namespace nv
