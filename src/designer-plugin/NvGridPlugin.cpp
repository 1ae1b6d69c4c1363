/*
 * Puts the grid on a Qt Designer form and gives it an edit command. initialize registers the menu
 * factory with the form editor, and createWidget builds each grid together with a small titled
 * sheet of its own. When the extension manager asks for a grid's task menu, the factory makes one
 * whose action opens the sheet editor on that grid. The menu holds its grid by a weak pointer, so
 * it may outlive it.
 */
#include "NvGridPlugin.h"

#include <QAction>
#include <QDesignerFormEditorInterface>
#include <QExtensionManager>
#include <QPainter>
#include <QPixmap>

#include "cells/NvCellRegistry.h"
#include "design/NvDsgn.h"
#include "model/NvSheet.h"
#include "view/NvGrid.h"

namespace nv {

TNvGridTaskMenu::TNvGridTaskMenu(TNvGrid* Grid, QObject* Parent) : QObject(Parent), FGrid(Grid) {
  FEditSheet = new QAction("Edit Sheet...", this);
  FEditSheet->setObjectName("EditSheet");
  connect(FEditSheet, &QAction::triggered, this, [this] {
    if (FGrid) TNvGridEditor(FGrid).Edit();
  });
}

QObject* TNvGridTaskMenuFactory::createExtension(QObject* Object, const QString& Iid, QObject* Parent) const {
  // The manager may ask for other kinds of extension; null tells it that this factory has none.
  if (Iid != Q_TYPEID(QDesignerTaskMenuExtension)) return nullptr;
  if (auto* Grid = qobject_cast<TNvGrid*>(Object)) return new TNvGridTaskMenu(Grid, Parent);
  return nullptr;
}

QString TNvGridPlugin::whatsThis() const {
  return "TNvGrid shows a sheet in four panes (column titles, row titles, corner, cells), zooms, selects and "
         "edits cells in place. \"Edit Sheet...\" fills and formats the grid's sheet.";
}

QIcon TNvGridPlugin::icon() const {
  QPixmap Pixmap(24, 24);
  Pixmap.fill(Qt::white);
  QPainter P(&Pixmap);
  P.fillRect(0, 0, 24, 6, QColor(210, 210, 210));
  P.fillRect(0, 0, 6, 24, QColor(210, 210, 210));
  P.setPen(QColor(90, 90, 90));
  // Steps of 6 match the gray bands, so the first row and column of squares look like titles.
  for (int I = 0; I <= 24; I += 6) {
    P.drawLine(I, 0, I, 23);
    P.drawLine(0, I, 23, I);
  }
  return QIcon(Pixmap);
}

QWidget* TNvGridPlugin::createWidget(QWidget* Parent) {
  NvCellsInitialize();
  auto* Grid = new TNvGrid(Parent);
  // Each grid on a form gets a sheet of its own to show and to edit; it goes with the grid.
  auto* Sheet = new TNvSheet;
  Sheet->SetColCount(8);
  Sheet->SetRowCount(16);
  Sheet->SetTitleCols(1);
  Sheet->SetTitleRows(1);
  // Index -1 is the title column or row in these calls; the titles become A to H and 1 to 16.
  Sheet->SetCellSize(-1, sCols, 32);
  for (int C = 0; C < 8; ++C) Sheet->SetString(C, -1, std::string(1, char('A' + C)));
  for (int R = 0; R < 16; ++R) Sheet->SetString(-1, R, std::to_string(R + 1));
  Sheet->SetModified(false);
  Grid->SetSheet(Sheet);
  // QObject's destructor emits destroyed after the grid's own has run, so the sheet is still there
  // while the grid takes itself down.
  QObject::connect(Grid, &QObject::destroyed, [Sheet] { delete Sheet; });
  return Grid;
}

void TNvGridPlugin::initialize(QDesignerFormEditorInterface* Core) {
  if (FInitialized) return;
  if (Core && Core->extensionManager())
    Core->extensionManager()->registerExtensions(new TNvGridTaskMenuFactory(Core->extensionManager()),
                                                 Q_TYPEID(QDesignerTaskMenuExtension));
  FInitialized = true;
}

QString TNvGridPlugin::domXml() const {
  return "<ui language=\"c++\">\n"
         " <widget class=\"nv::TNvGrid\" name=\"grid\">\n"
         "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>400</width><height>240</height></rect></property>\n"
         " </widget>\n"
         "</ui>\n";
}

QObject* TNvGridPlugin::createTaskMenu(QWidget* Grid) {
  auto* G = qobject_cast<TNvGrid*>(Grid);
  return G ? new TNvGridTaskMenu(G, nullptr) : nullptr;
}

}  // namespace nv
