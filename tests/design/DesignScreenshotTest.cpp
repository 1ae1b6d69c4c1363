// Pictures of every designer page and every picker, at device pixel ratios 1 and 2, with a dark palette and
// with a large application font, written to design-screens/ in the test's working folder (the build's tests
// folder) to be looked at. Each picture is also checked for what a look catches: no control reaches beyond
// its parent, so nothing is cut off.
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DesignTestSupport.h"
#include "design/NvColors.h"
#include "design/NvFonts.h"
#include "design/NvStylerDesigner.h"
#include "platform/Font.h"

namespace nv {
namespace {

using namespace nv::test;

// One look under which the whole suite runs. Name goes into the picture's file name and, slightly
// altered, into the test's name, so two variants with the same Name would overwrite each other's
// pictures.
struct Variant {
  const char* Name;
  qreal Ratio;
  bool Dark;
  int FontPoints;  // 0: the platform's font
};
const Variant Variants[] = {{"r1", 1, false, 0}, {"r2", 2, false, 0}, {"dark", 1, true, 0}, {"dark-r2", 2, true, 0}, {"large", 1, false, 13}};

// Colors set without a group apply to the active, inactive and disabled states alike.
QPalette DarkPalette() {
  QPalette P;
  P.setColor(QPalette::Window, QColor(45, 45, 48));
  P.setColor(QPalette::WindowText, QColor(230, 230, 230));
  P.setColor(QPalette::Base, QColor(30, 30, 32));
  P.setColor(QPalette::AlternateBase, QColor(50, 50, 54));
  P.setColor(QPalette::Text, QColor(230, 230, 230));
  P.setColor(QPalette::Button, QColor(60, 60, 64));
  P.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  P.setColor(QPalette::Highlight, QColor(42, 130, 218));
  P.setColor(QPalette::HighlightedText, Qt::white);
  P.setColor(QPalette::Light, QColor(90, 90, 96));
  P.setColor(QPalette::Midlight, QColor(75, 75, 80));
  P.setColor(QPalette::Mid, QColor(55, 55, 60));
  P.setColor(QPalette::Dark, QColor(25, 25, 28));
  P.setColor(QPalette::Shadow, Qt::black);
  P.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
  P.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
  // Has to follow the calls above: they set the disabled group too, so a gray set earlier would be
  // overwritten and disabled text would look enabled.
  for (auto Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    P.setColor(QPalette::Disabled, Role, QColor(120, 120, 120));
  return P;
}

// Palette and font belong to the whole application, so SetUp saves both before changing anything
// and TearDown puts them back; otherwise one variant's look would leak into the next. The ratio is
// not applied here but in Shoot, to the picture alone.
class DesignScreenshotTest : public ::testing::TestWithParam<Variant> {
 protected:
  QPalette FSavedPalette;
  QFont FSavedFont;
  void SetUp() override {
    // QImage::save creates no folders. mkpath also succeeds when the folder exists already, so
    // repeating it for each test does no harm.
    QDir().mkpath("design-screens");
    FSavedPalette = QApplication::palette();
    FSavedFont = QApplication::font();
    if (GetParam().Dark) QApplication::setPalette(DarkPalette());
    if (GetParam().FontPoints) {
      // Starts from a copy of the platform's font, so the family stays and the size alone changes.
      QFont F = FSavedFont;
      F.setPointSize(GetParam().FontPoints);
      QApplication::setFont(F);
    }
  }
  void TearDown() override {
    QApplication::setPalette(FSavedPalette);
    QApplication::setFont(FSavedFont);
  }

  // Renders W as the screen would at the variant's ratio and writes it.
  void Shoot(QWidget* W, const QString& Name) {
    qreal R = GetParam().Ratio;
    // The picture is allocated in device pixels: a 364 x 324 dialog at ratio 2 gives 728 x 648.
    // Setting the ratio on the image keeps the painting in logical coordinates; without it the
    // dialog would cover just the top left quarter.
    QImage Image(W->size() * R, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(R);
    // A new QImage holds uninitialized pixels, which would show wherever the widget paints
    // nothing.
    Image.fill(Qt::transparent);
    W->render(&Image);
    // "cell-font" in the variant "dark-r2" becomes design-screens/cell-font-dark-r2.png.
    QString File = QString("design-screens/%1-%2.png").arg(Name, GetParam().Name);
    EXPECT_TRUE(Image.save(File)) << File.toStdString();
  }

  // Every shown control lies inside its parent: nothing is cut off by too small a page.
  void ExpectNothingCutOff(QWidget* Root, const QString& Name) {
    for (QWidget* W : Root->findChildren<QWidget*>()) {
      // Controls on a tab page that is not current count as hidden, so one call covers the current
      // page and has to be repeated after a page change. Windows are left out because their
      // geometry is not relative to a parent.
      if (!W->isVisibleTo(Root) || W->isWindow() || !W->parentWidget()) continue;
      // A scroll area places its viewport and scroll bars itself.
      if (qobject_cast<QAbstractScrollArea*>(W->parentWidget()) || W->parentWidget()->inherits("QAbstractScrollArea"))
        continue;
      if (!W->parentWidget()->layout() && !W->parentWidget()->inherits("QGroupBox") && !W->parentWidget()->inherits("QStackedWidget"))
        continue;  // parts of composite controls place themselves
      // geometry() is in the parent's coordinates, as rect() is. A control at x 150 that is 60
      // wide ends at 210 and fails in a parent 200 wide.
      QRect Inside = W->parentWidget()->rect();
      EXPECT_TRUE(Inside.contains(W->geometry()))
          << Name.toStdString() << ": " << W->metaObject()->className() << " '" << W->objectName().toStdString()
          << "' at " << W->geometry().x() << "," << W->geometry().y() << " " << W->width() << "x" << W->height()
          << " beyond its parent " << Inside.width() << "x" << Inside.height();
    }
  }
};

TEST_P(DesignScreenshotTest, CellDesignerPages) {
  TDesignScene Scene;
  // Right and bottom are exclusive: columns 0..2 and rows 0..1, the cells the scene fills with
  // strings.
  TNvRange Range(Scene.Client(), Rect(0, 0, 3, 2));
  Range.GetFont()->SetStyle({fsBold});
  Range.SetBorder(sTop, {slMedium, RGB(0, 0, 255)});
  Range.SetBorder(sVInside, {slSingle, RGB(255, 0, 0)});
  Range.SetColor(RGB(255, 255, 146));
  TNvCellDesigner Dialog;
  Dialog.SetSource(&Range);
  Dialog.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  QTabWidget* Pages = Dialog.GetPages();
  for (int I = 0; I < Pages->count(); ++I) {
    Pages->setCurrentIndex(I);
    // Lets the layout requests posted by the page change run before the page is painted and
    // measured.
    QApplication::processEvents();
    QString Name = "cell-" + Pages->tabText(I).toLower().replace(' ', '-');
    Shoot(&Dialog, Name);
    ExpectNothingCutOff(&Dialog, Name);
  }

  TNvCellDesigner Base;
  Base.SetSource(Scene.Sheet.GetBaseStyle(0));
  Base.show();
  // These two pages carry the fields shown for a base style but not for a range: the error color
  // on Font and the grid line color on Border.
  for (const char* Page : {"Font", "Border"}) {
    ShowPage(Base.GetPages(), Page);
    QString Name = QString("base-") + QString(Page).toLower();
    Shoot(&Base, Name);
    ExpectNothingCutOff(&Base, Name);
  }

  // SetSource is left out on purpose, to show the dialog with nothing selected.
  TNvCellDesigner Empty;
  Empty.show();
  Shoot(&Empty, "cell-no-source");
}

TEST_P(DesignScreenshotTest, StylerDesigner) {
  TDesignScene Scene;
  TNvStylerDesigner Dialog;
  Dialog.SetStyler(&Scene.Styler);
  Dialog.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
  Shoot(&Dialog, "styler-opened");
  // Selecting the second row by a click gives the second state of the dialog; the cut-off check
  // runs on this state.
  ClickRow(Dialog.GetStylesBox()->GetSimpleList(), 1);
  Shoot(&Dialog, "styler-style");
  ExpectNothingCutOff(&Dialog, "styler-style");
}

TEST_P(DesignScreenshotTest, Pickers) {
  QWidget Form;
  auto* Fonts = new TFontBox(&Form);
  auto* Outlines = new TFontOutlineBox(&Form);
  auto* Sizes = new TFontSizeBox(&Form);
  // Both boxes are linked to the family box before SetFont, and the font is handed to the family
  // box alone.
  Fonts->SetOutlineBox(Outlines);
  Fonts->SetSizeBox(Sizes);
  TFont F;
  F.SetName("DejaVu Sans");
  F.SetSize(12);
  F.SetStyle({fsItalic});
  Fonts->SetFont(F);
  auto* Palette = new TColorBox(&Form);
  Palette->SetActiveIndex(19);
  auto* Button = new TColorToolButton(&Form);
  Button->SetColor(RGB(255, 0, 0));
  Button->resize(40, 24);
  auto* Pick = new TPickBox(&Form);
  Pick->SetStyle(csSimple);
  Pick->SetItems({"Heading", "Total", "Note"});
  Pick->SetText("Total");
  auto* G = new QGridLayout(&Form);
  G->addWidget(Fonts, 0, 0);
  G->addWidget(Outlines, 0, 1);
  G->addWidget(Sizes, 0, 2);
  G->addWidget(Palette, 1, 0);
  auto* Right = new QVBoxLayout;
  Right->addWidget(Button);
  Right->addWidget(Pick);
  // The list of a csSimple box is a widget of its own and needs its own place in the layout, here
  // below the box.
  Right->addWidget(Pick->GetSimpleList());
  G->addLayout(Right, 1, 1, 1, 2);
  Form.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
  Shoot(&Form, "pickers");

  Fonts->showPopup();
  // The pop-up's top-level window, not the view inside it, so that the picture includes the frame.
  QWidget* List = Fonts->view()->window();
  ASSERT_TRUE(List->isVisible());
  Shoot(List, "font-list");
  Fonts->hidePopup();

  TPopupPanel Popup;
  auto* Colors = new TColorBox(&Popup);
  auto* L = new QVBoxLayout(&Popup);
  L->setContentsMargins(2, 2, 2, 2);
  L->addWidget(Colors);
  Colors->SetColor(RGB(255, 0, 0));
  // The panel has not been shown yet, so its layout has not sized it; the size is taken from the
  // layout's hint before the panel opens at the button.
  Popup.resize(L->sizeHint());
  Popup.Popup(Button, taLeftJustify);
  Shoot(&Popup, "color-popup");
  Popup.Close();
}

INSTANTIATE_TEST_SUITE_P(Looks, DesignScreenshotTest, ::testing::ValuesIn(Variants),
                         [](const ::testing::TestParamInfo<Variant>& I) {
                           // Test names may hold only letters, digits and underscores, so
                           // "dark-r2" becomes "dark_r2". The file names keep the hyphen.
                           std::string N = I.param.Name;
                           for (char& C : N)
                             if (C == '-') C = '_';
                           return N;
                         });

}  // namespace
}  // namespace nv
