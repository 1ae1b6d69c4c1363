// The Qt Designer plugin of the grid: a custom-widget collection of one widget (TNvGrid, widget box group
// "NvGrids") whose instances each carry a sheet of their own, and a task-menu extension with "Edit Sheet...",
// which opens the shared sheet designer on the grid's sheet.
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <QDesignerTaskMenuExtension>
#include <QExtensionFactory>
#include <QObject>
#include <QPointer>

class QAction;

namespace nv {

class TNvGrid;

// "Edit Sheet..." for one grid.
class TNvGridTaskMenu : public QObject, public QDesignerTaskMenuExtension {
  Q_OBJECT
  Q_INTERFACES(QDesignerTaskMenuExtension)
  QPointer<TNvGrid> FGrid;
  QAction* FEditSheet;

 public:
  TNvGridTaskMenu(TNvGrid* Grid, QObject* Parent);
  QAction* preferredEditAction() const override { return FEditSheet; }
  QList<QAction*> taskActions() const override { return {FEditSheet}; }
};

class TNvGridTaskMenuFactory : public QExtensionFactory {
  Q_OBJECT

 public:
  explicit TNvGridTaskMenuFactory(QExtensionManager* Parent = nullptr) : QExtensionFactory(Parent) {}

 protected:
  QObject* createExtension(QObject* Object, const QString& Iid, QObject* Parent) const override;
};

class TNvGridPlugin : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
  Q_INTERFACES(QDesignerCustomWidgetInterface)
  bool FInitialized = false;

 public:
  explicit TNvGridPlugin(QObject* Parent = nullptr) : QObject(Parent) {}
  QString name() const override { return "nv::TNvGrid"; }
  QString group() const override { return "NvGrids"; }
  QString toolTip() const override { return "A spreadsheet grid showing a sheet"; }
  QString whatsThis() const override;
  QString includeFile() const override { return "view/NvGrid.h"; }
  QIcon icon() const override;
  bool isContainer() const override { return false; }
  QWidget* createWidget(QWidget* Parent) override;
  bool isInitialized() const override { return FInitialized; }
  void initialize(QDesignerFormEditorInterface* Core) override;
  QString domXml() const override;
  // The task menu of a grid, for a host without a form editor (a test); the caller owns it.
  Q_INVOKABLE QObject* createTaskMenu(QWidget* Grid);
};

}  // namespace nv
