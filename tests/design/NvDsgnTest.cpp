// Design-time registration over a recording design host, the property and component editors, and the shared
// sheet designer's lifecycle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

#include "DesignTestSupport.h"
#include "design/NvDsgn.h"
#include "design/NvSheetDesigner.h"
#include "design/NvStylerDesigner.h"
#include "view/NvGrid.h"
#include "view/NvRegister.h"

namespace nv::test {
namespace {

// A design host that writes down what it is asked to register.
class TRecordingHost : public IDesignHost {
 public:
  std::vector<std::string> Log;
  void RegisterComponents(const std::string& Page, const std::vector<std::string>& ClassNames) override {
    // Each call becomes one line of text, with a space before each class name, so that a test can
    // compare calls and their order in one go.
    std::string Line = "components " + Page + ":";
    for (const auto& N : ClassNames) Line += " " + N;
    Log.push_back(Line);
  }
  void RegisterPropertyEditor(const std::string& Type, const std::string& Class, const std::string& Name,
                              const std::string& Editor) override {
    Log.push_back("property " + Type + " [" + Class + "].[" + Name + "] " + Editor);
  }
  void RegisterComponentEditor(const std::string& Class, const std::string& Editor) override {
    Log.push_back("component editor " + Class + " " + Editor);
  }
};

// Closes the next modal dialog and notes its class and, for a cell designer, its source.
struct TModalWatch {
  std::string ClassName;
  TNvPersistent* Source = nullptr;
  // Must be called before the call that opens the dialog, because that call does not return until
  // the dialog is closed. The timer of 0 ms then fires inside the dialog's own event loop, and
  // closing the dialog there lets the opening call return. The lambda holds this, so the watch has
  // to outlive the timer.
  void Arm() {
    QTimer::singleShot(0, [this] {
      QWidget* W = QApplication::activeModalWidget();
      // With no modal dialog up, ClassName stays empty and the test's comparison fails instead of
      // hanging.
      if (!W) return;
      ClassName = W->metaObject()->className();
      if (auto* D = qobject_cast<TNvCellDesigner*>(W)) Source = D->GetSource();
      W->close();
    });
  }
};

TEST(DesignRegistration, EveryRegisterOfTheLibrariesInTheirOrder) {
  TRecordingHost Host;
  Register(Host);
  NvColors::Register(Host);
  NvFonts::Register(Host);
  NvDsgn::Register(Host);
  // Comparing the whole log finds a missing, an extra and a reordered registration alike.
  EXPECT_EQ(Host.Log, (std::vector<std::string>{
                          "components NvGrids: TNvSheet TNvStyler TNvGrid",
                          "components NvGrids: TColorToolButton TColorBox TPopupPanel",
                          "components NvGrids: TPickBox TFontBox TFontOutlineBox TFontSizeBox",
                          "property TNvPersistent [].[] TNvProProperty",
                          "component editor TNvStyler TNvStylerEditor",
                          "component editor TNvSheet TNvSheetEditor",
                          "component editor TNvGrid TNvGridEditor",
                      }));
}

TEST(DesignRegistration, PropertyEditorShowsTheClassAndOpensTheCellDesigner) {
  TDesignScene Scene;
  // The casts give both elements one type, which a braced list in a range for needs.
  for (TNvPersistent* Style : {static_cast<TNvPersistent*>(Scene.Sheet.GetBaseClientStyle()),
                               static_cast<TNvPersistent*>(Scene.Sheet.GetBaseTitleStyle())}) {
    std::unique_ptr<TNvProProperty> Editor = NvCreatePropertyEditor("TNvProProperty", Style);
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->GetAttributes().Bits(), 0x44u);
    EXPECT_FALSE(Editor->GetAttributes().Contains(paMultiSelect));
    EXPECT_FALSE(Editor->GetAttributes().Contains(paSubProperties));
    EXPECT_EQ(Editor->GetValue(), "(" + Style->ClassName() + ")");
    TModalWatch Watch;
    // A fresh watch for each style, armed before Edit blocks, so that the second pass cannot
    // succeed on what the first one noted.
    Watch.Arm();
    Editor->Edit();
    EXPECT_EQ(Watch.ClassName, "nv::TNvCellDesigner");
    EXPECT_EQ(Watch.Source, Style);
  }
  EXPECT_EQ(NvCreatePropertyEditor("TOtherProperty", Scene.Sheet.GetBaseClientStyle()), nullptr);
}

TEST(DesignRegistration, ComponentEditorsOpenTheirDesigners) {
  TDesignScene Scene;
  TModalWatch Watch;
  // Nothing modal opens before Styler->Edit() below, and the timer waits until that dialog's event
  // loop runs it.
  Watch.Arm();
  std::unique_ptr<TNvComponentEditor> Styler = NvCreateComponentEditor("TNvStylerEditor", &Scene.Styler);
  ASSERT_NE(Styler, nullptr);
  EXPECT_EQ(Styler->GetVerbCount(), 0);
  Styler->Edit();
  EXPECT_EQ(Watch.ClassName, "nv::TNvStylerDesigner");
  // An editor name for another class makes nothing.
  EXPECT_EQ(NvCreateComponentEditor("TNvSheetEditor", &Scene.Styler), nullptr);
  EXPECT_EQ(NvCreateComponentEditor("TNvStylerEditor", &Scene.Sheet), nullptr);
}

// Follows one window through its life: not made for a grid without a sheet, made by the first
// edit, moved to another sheet, hidden, shown again and freed. The user counts show at each stage
// which sheet the window holds on to.
TEST(DesignRegistration, TheSharedSheetDesignerIsReusedRebindAndFreedOnShutdown) {
  TDesignScene Scene;
  TNvSheet Second;
  Second.SetColCount(2);
  Second.SetRowCount(2);
  TNvGrid Grid;
  // A grid without a sheet: nothing happens.
  NvCreateComponentEditor("TNvGridEditor", &Grid)->Edit();
  EXPECT_EQ(SharedSheetDesigner(), nullptr);
  // The component editor is a temporary that is gone when the statement ends, while the window it
  // opened stays. This edit is not modal, so no timer is needed to get past it.
  NvCreateComponentEditor("TNvSheetEditor", &Scene.Sheet)->Edit();
  TNvSheetDesigner* First = SharedSheetDesigner();
  ASSERT_NE(First, nullptr);
  EXPECT_TRUE(First->isVisible());
  EXPECT_EQ(First->GetSheet(), &Scene.Sheet);
  Grid.SetSheet(&Second);
  // The grid's editor leads to the grid's sheet. The window is moved there rather than a second
  // one made, and Scene.Sheet loses its user.
  NvCreateComponentEditor("TNvGridEditor", &Grid)->Edit();
  EXPECT_EQ(SharedSheetDesigner(), First);
  EXPECT_EQ(First->GetSheet(), &Second);
  EXPECT_EQ(Scene.Sheet.GetUserCount(), 0);
  // Closing hides and unbinds; the next edit shows the same window again.
  First->close();
  EXPECT_FALSE(First->isVisible());
  EXPECT_EQ(First->GetSheet(), nullptr);
  EXPECT_EQ(Second.GetUserCount(), 1);  // the test's own grid
  NvCreateComponentEditor("TNvSheetEditor", &Scene.Sheet)->Edit();
  EXPECT_EQ(SharedSheetDesigner(), First);
  EXPECT_TRUE(First->isVisible());
  // The designer is the one user here, so the 0 after Shutdown proves that it let go.
  EXPECT_EQ(Scene.Sheet.GetUserCount(), 1);
  // Unloading frees the open window, which lets go of the sheet.
  NvDsgn::Shutdown();
  EXPECT_EQ(SharedSheetDesigner(), nullptr);
  EXPECT_EQ(Scene.Sheet.GetUserCount(), 0);
  // Detaches the grid from Second before the two locals are destroyed.
  Grid.SetSheet(nullptr);
}

TEST(DesignRegistration, TheModalSheetDesignerIsAWindowOfItsOwn) {
  TDesignScene Scene;
  bool Seen = false;
  // Queued first because OpenNvSheetDesigner returns after the window is closed. Seen stays false
  // if no sheet designer is up or if it is the shared one, so the check after the call covers
  // both.
  QTimer::singleShot(0, [&] {
    auto* D = qobject_cast<TNvSheetDesigner*>(QApplication::activeModalWidget());
    if (!D) return;
    Seen = D->GetSheet() == &Scene.Sheet && D != SharedSheetDesigner();
    D->close();
  });
  OpenNvSheetDesigner(&Scene.Sheet);
  EXPECT_TRUE(Seen);
  // By the time the call returns, the modal window has released the sheet.
  EXPECT_EQ(Scene.Sheet.GetUserCount(), 0);
}

}  // namespace
}  // namespace nv::test
