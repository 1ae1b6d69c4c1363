// The Qt Designer plugin loaded as Qt Designer loads it (QPluginLoader), and a form using the grid loaded
// through QUiLoader, both headless.
#include <gtest/gtest.h>

#include <QAction>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QDesignerTaskMenuExtension>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QUiLoader>

#include "design/NvDsgn.h"
#include "design/NvSheetDesigner.h"
#include "model/NvSheet.h"
#include "view/NvGrid.h"

namespace nv {
namespace {

// Loads the plugin library through QPluginLoader before each test and reaches its widget
// description as a QDesignerCustomWidgetInterface, so the checks cross the same plugin boundary a
// host application uses. The tests create grids from that description, open the sheet designer
// from the plugin's task menu, and let QUiLoader build a form that holds a grid. SetUp's
// assertions must hold before a body runs, because the bodies use Widget unchecked. TearDown shuts
// the design state down after each test, so a designer opened in one does not reach the next.
struct TPluginTest : ::testing::Test {
  QPluginLoader Loader{NV_DESIGNER_PLUGIN_FILE};
  QDesignerCustomWidgetInterface* Widget = nullptr;
  void SetUp() override {
    ASSERT_TRUE(Loader.load()) << Loader.errorString().toStdString();
    Widget = qobject_cast<QDesignerCustomWidgetInterface*>(Loader.instance());
    ASSERT_NE(Widget, nullptr);
  }
  void TearDown() override { NvDsgn::Shutdown(); }
};

TEST_F(TPluginTest, PutsTheGridIntoTheNvGridsGroup) {
  EXPECT_EQ(Widget->name(), "nv::TNvGrid");
  EXPECT_EQ(Widget->group(), "NvGrids");
  EXPECT_EQ(Widget->includeFile(), "view/NvGrid.h");
  EXPECT_FALSE(Widget->isContainer());
  EXPECT_FALSE(Widget->icon().isNull());
  EXPECT_TRUE(Widget->domXml().contains("class=\"nv::TNvGrid\""));
  Widget->initialize(nullptr);
  EXPECT_TRUE(Widget->isInitialized());
  // Without a parent, nothing else deletes the created widget, so the test owns it.
  std::unique_ptr<QWidget> Made(Widget->createWidget(nullptr));
  auto* Grid = qobject_cast<TNvGrid*>(Made.get());
  ASSERT_NE(Grid, nullptr);
  ASSERT_NE(Grid->GetSheet(), nullptr);
  EXPECT_EQ(Grid->GetSheet()->GetColCount(), 8);
  // The property editor lists the grid's own properties beside QFrame's.
  QStringList Names;
  const QMetaObject* Meta = Grid->metaObject();
  // propertyOffset is the index of the first property the grid's own class declares. Starting
  // there leaves inherited names out, so a property that only QFrame or QWidget had would not
  // satisfy the check.
  for (int I = Meta->propertyOffset(); I < Meta->propertyCount(); ++I) Names << Meta->property(I).name();
  for (const char* Name : {"scale", "options", "scrolls", "enterDir", "ctl3D", "showHint"})
    EXPECT_TRUE(Names.contains(Name)) << Name;
}

TEST_F(TPluginTest, EditSheetOpensTheSharedDesignerOnTheGridsSheet) {
  std::unique_ptr<QWidget> Made(Widget->createWidget(nullptr));
  QObject* Menu = nullptr;
  // Calling by name through the meta-object needs no declaration of the plugin's class here.
  // invokeMethod returns false when no invokable method matches the name and argument types.
  ASSERT_TRUE(QMetaObject::invokeMethod(Loader.instance(), "createTaskMenu", Q_RETURN_ARG(QObject*, Menu),
                                        Q_ARG(QWidget*, Made.get())));
  std::unique_ptr<QObject> Owner(Menu);
  auto* Extension = qobject_cast<QDesignerTaskMenuExtension*>(Menu);
  ASSERT_NE(Extension, nullptr);
  ASSERT_EQ(Extension->taskActions().size(), 1);
  QAction* Edit = Extension->taskActions().first();
  EXPECT_EQ(Edit->text(), "Edit Sheet...");
  EXPECT_EQ(Extension->preferredEditAction(), Edit);
  Edit->trigger();
  TNvSheetDesigner* Designer = SharedSheetDesigner();
  ASSERT_NE(Designer, nullptr);
  EXPECT_TRUE(Designer->isVisible());
  EXPECT_EQ(Designer->GetSheet(), qobject_cast<TNvGrid*>(Made.get())->GetSheet());
  // The grid goes with its sheet; the designer lets go of it first.
  Designer->close();
  Made.reset();
}

TEST_F(TPluginTest, UiLoaderBuildsAFormWithTheGrid) {
  QUiLoader Ui;
  // With the default paths cleared, the loader can find the grid's plugin only in the folder added
  // next.
  Ui.clearPluginPaths();
  Ui.addPluginPath(NV_DESIGNER_PLUGIN_DIR);
  EXPECT_TRUE(Ui.availableWidgets().contains("nv::TNvGrid"));
  QFile Form(QDir(qEnvironmentVariable("NV_SOURCE_DIR")).filePath("tests/designer-plugin/GridForm.ui"));
  ASSERT_TRUE(Form.open(QIODevice::ReadOnly));
  // A failed load returns null and leaves the reason in errorString. The grid found below is a
  // descendant of this window and is deleted with it.
  std::unique_ptr<QWidget> Window(Ui.load(&Form));
  ASSERT_NE(Window, nullptr) << Ui.errorString().toStdString();
  auto* Grid = Window->findChild<TNvGrid*>("salesGrid");
  ASSERT_NE(Grid, nullptr);
  EXPECT_EQ(Grid->GetScale(), 150);
  EXPECT_FALSE(Grid->GetShowHint());
  EXPECT_EQ(Grid->GetEnterDir(), dRight);
  EXPECT_NE(Grid->GetSheet(), nullptr);
}

}  // namespace
}  // namespace nv
