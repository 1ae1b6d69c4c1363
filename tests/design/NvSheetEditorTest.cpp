// The sheet editor window of nvsheet: files, the unsaved-changes question, import and export, PDF output and
// the screenshot of the README.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include "DesignTestSupport.h"
#include "design/NvSheetEditor.h"
#include "model/NvRange.h"
#include "model/NvSelection.h"
#include "view/NvView.h"

namespace nv::test {
namespace {

// An absolute path comes back unchanged. With NV_SOURCE_DIR unset, the path is taken from the
// working directory instead.
QString SourceFile(const QString& Relative) { return QDir(qEnvironmentVariable("NV_SOURCE_DIR")).filePath(Relative); }

// A file that cannot be opened reads as empty, so two missing files would compare equal. Check
// that the files exist before relying on equal bytes.
QByteArray FileBytes(const QString& Name) {
  QFile F(Name);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// The editor with its file questions answered by the test; settings in a folder of the test's own.
class TTestEditor : public TNvSheetEditorWindow {
 public:
  // Handed back by both questions below, so a test sets it before it triggers a command that asks
  // for a name.
  QString FileName;

 protected:
  QString AskOpenFileName(const QString&, const QString&, const QString&) override { return FileName; }
  QString AskSaveFileName(const QString&, const QString&, const QString&) override { return FileName; }
};

// Dir is declared before E, so the window is destroyed before its temporary folder is removed.
struct TSheetEditorTest : ::testing::Test {
  QTemporaryDir Dir;
  std::unique_ptr<TTestEditor> E;
  TSheetEditorTest() {
    NvCellsInitialize();
    // QSettings on Unix takes its folder from this variable, so it is set before the window is
    // built.
    qputenv("XDG_CONFIG_HOME", Dir.filePath("config").toUtf8());
    E = std::make_unique<TTestEditor>();
    E->SetQuiet(true);  // failures go to the terminal, not into message boxes
    E->show();
  }
  QString Temp(const char* Name) { return Dir.filePath(Name); }
  // Makes R the selection, with its top left cell as both the current cell and the anchor.
  void Select(const TRect& R) {
    TNvView* Client = E->GetGrid()->GetView(sClient);
    Client->SetCurrent(R.TopLeft());
    Client->Select(R, R.TopLeft(), nullptr);
  }
};

// Answers the next message box named Name with Button, and says whether one came.
void AnswerNextBox(const char* Name, QMessageBox::StandardButton Button, bool* Seen) {
  // A box runs its own event loop, and the timer fires inside it. So this must be called before
  // the command that opens the box, which blocks until the click. The captures are copies because
  // this function has returned by then; Seen must still be alive.
  QTimer::singleShot(0, [=] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Without the expected box Seen stays false, and the caller's check reports it.
    if (!Box || Box->objectName() != Name) return;
    *Seen = true;
    // The click ends the box's loop, and the waiting command goes on with this answer.
    Box->button(Button)->click();
  });
}

TEST_F(TSheetEditorTest, TitleFollowsTheFileAndUndoingToTheSavedStateIsClean) {
  QString Invoice = SourceFile("examples/invoice.nvf");
  ASSERT_TRUE(E->Open(Invoice));
  // Qt shows [*] as an asterisk while the window is modified. windowTitle() returns the raw text,
  // so the placeholder stays in the comparison.
  EXPECT_EQ(E->windowTitle(), "invoice.nvf[*] - nvsheet");
  EXPECT_FALSE(E->isWindowModified());
  Select({1, 6, 2, 8});
  E->Action("ActBold")->trigger();
  E->Action("ActAllBorders")->trigger();
  EXPECT_TRUE(E->isWindowModified());
  EXPECT_TRUE(E->GetSheet()->GetModified());
  // Bold and borders are two undo steps, so it takes two undos to reach the state that was loaded.
  E->Action("ActUndo")->trigger();
  E->Action("ActUndo")->trigger();
  EXPECT_FALSE(E->GetSheet()->GetModified());
  EXPECT_FALSE(E->isWindowModified());
  // Back where it started, the sheet writes the very bytes it was read from.
  E->FileName = Temp("copy.nvf");
  E->Action("ActSaveAs")->trigger();
  EXPECT_EQ(FileBytes(Temp("copy.nvf")), FileBytes(Invoice));
  EXPECT_EQ(E->windowTitle(), "copy.nvf[*] - nvsheet");
  // Save As made the state with neither step the saved one. Redoing bold moves away from it, so
  // the sheet counts as modified again.
  E->Action("ActRedo")->trigger();
  EXPECT_TRUE(E->isWindowModified());
  E->Action("ActSaveFile")->trigger();
  EXPECT_FALSE(E->isWindowModified());
  EXPECT_NE(FileBytes(Temp("copy.nvf")), FileBytes(Invoice));
  TNvSheet Back;
  Back.LoadFromFile(Temp("copy.nvf").toStdString());
  // Only the first step was redone, so the file holds the bold but not the borders.
  EXPECT_TRUE(Back.GetCell(1, 6)->GetFont()->GetStyle().Contains(fsBold));
  // Recent files remember both.
  QStringList Recent = QSettings("NvGrids", "nvsheet").value("recentFiles").toStringList();
  // Guards the index below. The newest file comes first: the copy was saved after the invoice was
  // opened.
  ASSERT_GE(Recent.size(), 2);
  EXPECT_EQ(Recent[0], QFileInfo(Temp("copy.nvf")).absoluteFilePath());
}

TEST_F(TSheetEditorTest, ClosingWithUnsavedChangesAsksFirst) {
  E->FileName = Temp("kept.nvf");
  Select({0, 0, 1, 1});
  E->Action("ActBold")->trigger();
  ASSERT_TRUE(E->GetSheet()->GetModified());
  bool Seen = false;
  // Queued before close(), which does not return until the box is answered.
  AnswerNextBox("UnsavedChanges", QMessageBox::Cancel, &Seen);
  EXPECT_FALSE(E->close());
  EXPECT_TRUE(Seen);
  EXPECT_TRUE(E->isVisible());
  EXPECT_EQ(E->GetSheet()->GetUserCount(), 1);
  Seen = false;
  // The sheet has no file yet, so Save also asks for a name and gets kept.nvf from FileName.
  AnswerNextBox("UnsavedChanges", QMessageBox::Save, &Seen);
  EXPECT_TRUE(E->close());
  EXPECT_TRUE(Seen);
  ASSERT_TRUE(QFile::exists(Temp("kept.nvf")));
  TNvSheet Back;
  Back.LoadFromFile(Temp("kept.nvf").toStdString());
  EXPECT_TRUE(Back.GetCell(0, 0)->GetFont()->GetStyle().Contains(fsBold));
  // An unchanged sheet closes without a question; New asks as closing does.
  E->show();
  // Closing only hid the window, so the same editor is used again and modified once more.
  Select({1, 1, 2, 2});
  E->Action("ActItalic")->trigger();
  Seen = false;
  AnswerNextBox("UnsavedChanges", QMessageBox::Discard, &Seen);
  E->Action("ActNew")->trigger();
  EXPECT_TRUE(Seen);
  EXPECT_EQ(E->windowTitle(), "Untitled[*] - nvsheet");
  EXPECT_FALSE(E->GetSheet()->GetModified());
  // No answer is queued here. The new sheet is unmodified, and a box would hold the test up.
  EXPECT_TRUE(E->close());
}

TEST_F(TSheetEditorTest, SavingOverAFileThatCannotBeWrittenKeepsTheSheetModified) {
  Select({0, 0, 1, 1});
  E->Action("ActBold")->trigger();
  // The parent folders do not exist, so the write fails whatever rights the user has.
  EXPECT_FALSE(E->SaveTo(Temp("no/such/folder/x.nvf")));
  EXPECT_TRUE(E->GetSheet()->GetModified());
  EXPECT_TRUE(E->isWindowModified());
}

TEST_F(TSheetEditorTest, ImportsAndExportsCsvTsvAndXlsx) {
  QFile Csv(Temp("in.csv"));
  ASSERT_TRUE(Csv.open(QIODevice::WriteOnly));
  // The quoted comma must not split the field. Cells are addressed by column, then row, so the
  // third line gives "nuts, small" at (0, 2) and 3.5 at (1, 2).
  Csv.write("name,count\r\nbolts,12\r\n\"nuts, small\",3.5\r\n");
  Csv.close();
  ASSERT_TRUE(E->Open(Temp("in.csv")));
  EXPECT_EQ(E->GetSheet()->GetString(0, 2), "nuts, small");
  EXPECT_EQ(E->GetSheet()->GetInteger(1, 1), 12);
  // An imported sheet has no file of its own yet and is unsaved.
  EXPECT_EQ(E->windowTitle(), "Untitled[*] - nvsheet");
  EXPECT_TRUE(E->isWindowModified());
  // Each pass opens what it has just exported, so out.xlsx is written from the sheet read back
  // from out.tsv. Losses in either format would show.
  for (const char* Name : {"out.tsv", "out.xlsx"}) {
    ASSERT_TRUE(E->ExportTo(Temp(Name))) << Name;
    ASSERT_TRUE(E->Open(Temp(Name))) << Name;
    EXPECT_EQ(E->GetSheet()->GetString(0, 2), "nuts, small") << Name;
    EXPECT_DOUBLE_EQ(E->GetSheet()->GetFloat(1, 2), 3.5) << Name;
  }
  EXPECT_TRUE(FileBytes(Temp("out.tsv")).contains("bolts\t12"));
  QFile Bad(Temp("bad.xlsx"));
  ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
  Bad.write("not a workbook");
  Bad.close();
  // An xlsx file is a zip archive and this is plain text. The failed open must leave the sheet
  // from out.xlsx in place.
  EXPECT_FALSE(E->Open(Temp("bad.xlsx")));
  EXPECT_EQ(E->GetSheet()->GetString(0, 2), "nuts, small");
}

TEST_F(TSheetEditorTest, ExportsEveryPageAsPdf) {
  ASSERT_TRUE(E->Open(SourceFile("examples/invoice.nvf")));
  ASSERT_TRUE(E->ExportPdf(Temp("invoice.pdf")));
  QProcess Info;
  // pdfinfo and pdftoppm come from Poppler and must be on the path; if one cannot start, its wait
  // returns false and the test stops.
  Info.start("pdfinfo", {Temp("invoice.pdf")});
  ASSERT_TRUE(Info.waitForFinished(30000));
  QString Out = QString::fromUtf8(Info.readAllStandardOutput());
  // The \b keeps a count such as 10 from passing as 1.
  EXPECT_TRUE(Out.contains(QRegularExpression("Pages:\\s+1\\b"))) << Out.toStdString();
  QProcess Render;
  Render.start("pdftoppm", {"-png", "-r", "30", "-f", "1", "-l", "1", Temp("invoice.pdf"), Temp("page")});
  ASSERT_TRUE(Render.waitForFinished(30000));
  // pdftoppm pads the page number to the width of the page count, so this name holds only for
  // fewer than ten pages.
  QImage Page(Temp("page-1.png"));
  ASSERT_FALSE(Page.isNull());
  // The dark heading band of the invoice is on the page.
  int Dark = 0;
  // Each comparison adds 0 or 1. Greys from 0 to 79 count as dark, while white is 255.
  for (int Y = 0; Y < Page.height(); ++Y)
    for (int X = 0; X < Page.width(); ++X) Dark += qGray(Page.pixel(X, Y)) < 80;
  EXPECT_GT(Dark, 50);
}

// The README's picture: the invoice with a selection and an open editor.
TEST_F(TSheetEditorTest, ScreenshotOfTheInvoiceWithASelectionAndAnOpenEditor) {
  ASSERT_TRUE(E->Open(SourceFile("examples/invoice.nvf")));
  E->resize(1000, 620);
  Select({1, 6, 4, 11});
  TNvView* Client = E->GetGrid()->GetView(sClient);
  // Select left the current cell at the corner (1, 6). This moves it to (1, 8), inside the same
  // range, before the typing starts.
  Client->SetCurrent({1, 8});
  Client->Select({1, 6, 4, 11}, {1, 8}, nullptr);
  Client->setFocus();
  for (QChar Ch : QString("Anchor chain")) {
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Ch));
    // Looked up afresh for each character: the first goes to the view and opens the editor, and
    // the later ones go to the editor or its focus proxy.
    QWidget* Target = E->GetGrid()->GetEditor() ? E->GetGrid()->GetEditor() : static_cast<QWidget*>(Client);
    QApplication::sendEvent(Target->focusProxy() ? Target->focusProxy() : Target, &Press);
    QApplication::processEvents();
  }
  ASSERT_NE(E->GetGrid()->GetEditMode(), emNone);
  QImage Shot = E->grab().toImage();
  ASSERT_FALSE(Shot.isNull());
  // Saved in the working directory because Dir is deleted with the fixture.
  QString Out = QDir::current().filePath("nvsheet-invoice.png");
  ASSERT_TRUE(Shot.save(Out));
  std::cout << "screenshot: " << Out.toStdString() << "\n";
}

}  // namespace
}  // namespace nv::test

namespace nv::test {
namespace {

// The keys reach the commands as a user presses them (through the window, so that shortcuts are matched).
TEST_F(TSheetEditorTest, ShortcutKeysRunTheirCommands) {
  E->activateWindow();
  // Qt matches window shortcuts only in the active window, so the keys below would do nothing
  // without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(E.get()));
  TNvSheet& Sheet = *E->GetSheet();
  Sheet.SetString(0, 0, "one");
  Sheet.SetString(1, 0, "two");
  Select({0, 0, 2, 1});
  E->GetGrid()->GetView(sClient)->setFocus();
  QWindow* Window = E->windowHandle();
  QTest::keyClick(Window, Qt::Key_C, Qt::ControlModifier);
  // Only the top left target cell is selected, yet both copied cells are pasted, at (0, 3) and (1,
  // 3).
  Select({0, 3, 1, 4});
  QTest::keyClick(Window, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Sheet.GetString(0, 3), "one");
  EXPECT_EQ(Sheet.GetString(1, 3), "two");
  QTest::keyClick(Window, Qt::Key_Delete);
  // Deleting removes the cell from the sheet, which is more than blanking its text.
  EXPECT_EQ(Sheet.GetPeekCell(0, 3), nullptr);
  QTest::keyClick(Window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Sheet.GetString(0, 3), "one");
  // The first undo took back the delete; this one takes back the paste.
  QTest::keyClick(Window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Sheet.GetPeekCell(0, 3), nullptr);
  QTest::keyClick(Window, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Sheet.GetString(1, 3), "two");
}

TEST_F(TSheetEditorTest, PrintPreviewDrawsThePages) {
  ASSERT_TRUE(E->Open(SourceFile("examples/invoice.nvf")));
  bool Seen = false;
  // Capturing by reference works because trigger() stays in the dialog's loop until the lambda has
  // closed it, so Seen is still in scope.
  QTimer::singleShot(0, [&] {
    QWidget* Dialog = QApplication::activeModalWidget();
    if (!Dialog || Dialog->objectName() != "PrintPreview") return;
    auto* Preview = Dialog->findChild<QPrintPreviewWidget*>();
    Seen = Preview && Preview->pageCount() == 1;
    // Without this, trigger() would not return.
    Dialog->close();
  });
  E->Action("ActPrintPreview")->trigger();
  EXPECT_TRUE(Seen);
  EXPECT_EQ(E->GetLastError(), "");
  // The preview writes no file.
  EXPECT_FALSE(QFile::exists(QDir(QDir::tempPath()).filePath("nvsheet-preview")));
}

}  // namespace
}  // namespace nv::test
