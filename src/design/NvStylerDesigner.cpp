// Sections: the Style page | the style list | add, rename, delete | includes | opening
// Picking a style: the style box's Change (the user) -> StylesChange -> SetSource(style) -> every page loads
#include "design/NvStylerDesigner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "design/NvFonts.h"
#include "model/NvStyle.h"

namespace nv {

namespace {
const char* const Caption = "NvStyler Designer";
}  // namespace

// Builds the Style page and puts it in front of the pages of the base designer. The controls are
// filled and set up before their handlers are connected, so building them triggers no add, rename
// or tick.
TNvStylerDesigner::TNvStylerDesigner(QWidget* Parent) : TNvCellDesigner(Parent) {
  FStylePage = new QWidget;
  auto* G = new QGridLayout(FStylePage);
  Styles = new TPickBox(FStylePage);
  Styles->setObjectName("Styles");
  Styles->SetStyle(csSimple);
  auto* AliasLabel = new QLabel("&Alias", FStylePage);
  AliasLabel->setBuddy(Styles);
  G->addWidget(AliasLabel, 0, 0);
  G->addWidget(Styles, 1, 0);
  G->addWidget(Styles->GetSimpleList(), 2, 0, 3, 1);
  Styles->GetSimpleList()->setObjectName("StylesList");

  auto* Buttons = new QVBoxLayout;
  BAdd = new QPushButton("&Add", FStylePage);
  BAdd->setObjectName("BAdd");
  BAdd->setEnabled(false);
  BDelete = new QPushButton("&Delete", FStylePage);
  BDelete->setObjectName("BDelete");
  BDelete->setEnabled(false);
  BRename = new QPushButton("Re&name...", FStylePage);
  BRename->setObjectName("BRename");
  BRename->setEnabled(false);
  Buttons->addWidget(BAdd);
  Buttons->addWidget(BDelete);
  Buttons->addWidget(BRename);
  Buttons->addStretch(1);
  G->addLayout(Buttons, 1, 1, 2, 1);

  FIncludes = new QGroupBox(" Includes ", FStylePage);
  FIncludes->setObjectName("Includes");
  auto* I = new QVBoxLayout(FIncludes);
  I->setContentsMargins(4, 4, 4, 4);
  CBProps = new QListWidget(FIncludes);
  CBProps->setObjectName("CBProps");
  // The row number of a group is cast to TNvProp in SetChanges and CBPropsClickCheck, so the names
  // must stay in the order of that enum.
  for (const char* Name : NvIncludedGroupNames) {
    auto* Item = new QListWidgetItem(Name, CBProps);
    Item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    Item->setCheckState(Qt::Unchecked);
  }
  I->addWidget(CBProps);
  // All eight groups in view without scrolling.
  CBProps->setMinimumHeight(NvIncludedGroupCount * CBProps->sizeHintForRow(0) + 2 * CBProps->frameWidth() + 2);
  CBProps->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FIncludes->hide();
  G->addWidget(FIncludes, 3, 1, 2, 1);
  G->setRowStretch(4, 1);
  G->setColumnStretch(0, 3);
  G->setColumnStretch(1, 2);
  FPages->insertTab(0, FStylePage, "Style");
  FPages->setCurrentIndex(0);

  // The Style page's controls in reading order, then the dialog's buttons.
  QWidget* Order[] = {Styles, BAdd, BDelete, BRename, CBProps, FOK, FCancel, FApply};
  for (size_t K = 1; K < std::size(Order); ++K) setTabOrder(Order[K - 1], Order[K]);
  // The Add button takes Enter from the style box.
  FOK->setDefault(false);
  // Clearing the default flag alone is not enough: in a QDialog an auto-default button becomes the
  // default again when it gets the focus.
  FOK->setAutoDefault(false);
  BAdd->setDefault(true);
  Styles->SetOnChange([this](QObject*) { StylesChange(); });
  connect(Styles->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    if (BAdd->isEnabled()) BAddClick();
  });
  connect(BAdd, &QPushButton::clicked, this, &TNvStylerDesigner::BAddClick);
  connect(BDelete, &QPushButton::clicked, this, &TNvStylerDesigner::BDeleteClick);
  connect(BRename, &QPushButton::clicked, this, &TNvStylerDesigner::BRenameClick);
  // itemChanged also fires when SetChanges sets the ticks from code. FTicking is above zero then,
  // so that only a tick made by the user reaches CBPropsClickCheck.
  connect(CBProps, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
    if (!FTicking) CBPropsClickCheck(CBProps->row(Item), Item->checkState() == Qt::Checked);
  });

  SetSource(nullptr);
  FBasedOnPossible = false;  // the source is always a named style
  FIncludes->show();  // the size leaves room for the group that a picked style shows
  FitClientSize();
  FIncludes->hide();
}

// --- the style list

TNvStyle* TNvStylerDesigner::CurrentStyle() const {
  int Index = Styles->currentIndex();
  // Items carry the style's address as a plain number, which does not follow the style's lifetime.
  // An item must therefore leave the box before its style is deleted.
  return Index < 0 ? nullptr : reinterpret_cast<TNvStyle*>(Styles->itemData(Index).value<quintptr>());
}

void TNvStylerDesigner::SetStyler(TNvStyler* Styler) {
  // Setting the same styler again keeps the list and the current item as they are.
  if (Styler == FStyler) return;
  FStyler = Styler;
  LoadList();
}

void TNvStylerDesigner::LoadList() {
  // A combo box makes its first added item current by itself. The signals are held back so that
  // emptying and refilling the box does not pass for a series of picks.
  Styles->blockSignals(true);
  Styles->clear();
  if (FStyler && FStyler->GetStyleCount() > 0) {
    for (int I = 0; I < FStyler->GetStyleCount(); ++I) {
      TNvStyle* Style = FStyler->GetStyleByIndex(I);
      Styles->addItem(QString::fromStdString(Style->GetAlias()), QVariant::fromValue(reinterpret_cast<quintptr>(Style)));
    }
    Styles->setCurrentIndex(0);
  }
  Styles->blockSignals(false);
  // The highlight follows the current item; the list's own signal was held back above.
  if (QListView* List = Styles->GetSimpleList()) {
    if (Styles->currentIndex() >= 0) List->setCurrentIndex(Styles->model()->index(Styles->currentIndex(), 0));
    else List->clearSelection();
  }
}

void TNvStylerDesigner::StylesChange() {
  bool Current = Styles->currentIndex() >= 0;
  // Add is for a new name only: no item is current, the text is more than blanks, and there is a
  // styler to add to. Typing three spaces trims to an empty text and leaves the button off.
  BAdd->setEnabled(!Current && !Styles->GetText().trimmed().isEmpty() && FStyler);
  BDelete->setEnabled(Current);
  BRename->setEnabled(Current);
  TNvStyle* Style = CurrentStyle();
  // Text that matches no item gives a null style, so the pages then lose their source. The pages
  // are loaded again only when the style really differs from the one shown.
  if (Style != FSource) SetSource(Style);
  FIncludes->setVisible(BDelete->isEnabled());
}

// --- add, rename, delete

void TNvStylerDesigner::BAddClick() {
  if (!FStyler) return;
  QString Alias = Styles->GetText().trimmed();
  if (Alias.isEmpty()) return;
  // The style joins the styler at once, without waiting for OK or Apply.
  TNvStyle* Style = FStyler->Add(Alias.toStdString());
  Styles->addItem(Alias, QVariant::fromValue(reinterpret_cast<quintptr>(Style)));
  Styles->SetText(Alias);
  // Called directly so that the buttons, the source and the includes follow the new style.
  StylesChange();
}

void TNvStylerDesigner::BDeleteClick() {
  TNvStyle* Style = CurrentStyle();
  if (!FSource || !Style) return;
  QString Text = "Are you sure to delete style named " + QString::fromStdString(Style->GetAlias()) + "?";
  if (!ConfirmDelete(Text)) return;
  // The pages let go of the style first, since they would otherwise keep a pointer to a deleted
  // object.
  SetSource(nullptr);
  int Index = Styles->currentIndex();
  // Removing the current item makes a combo box pick a neighbour. With signals held back that pick
  // stays unseen, and the index is then set to -1 so that no style is current.
  Styles->blockSignals(true);
  Styles->removeItem(Index);
  Styles->setCurrentIndex(-1);
  Styles->SetText(QString());
  Styles->blockSignals(false);
  if (QListView* List = Styles->GetSimpleList()) List->clearSelection();
  delete Style;
  StylesChange();
}

void TNvStylerDesigner::BRenameClick() {
  TNvStyle* Style = CurrentStyle();
  if (!Style || !FStyler) return;
  QString Alias = QString::fromStdString(Style->GetAlias());
  if (!AskAlias(Alias)) return;
  Alias = Alias.trimmed();
  // The comparison minds letter case, so changing "Head" to "head" goes on. The loop below skips
  // the style itself and does not refuse it either.
  if (Alias.isEmpty() || Alias == QString::fromStdString(Style->GetAlias())) return;
  // Aliases are picked ignoring letter case, so two that differ only in case could not both be picked.
  for (int I = 0; I < FStyler->GetStyleCount(); ++I) {
    TNvStyle* Other = FStyler->GetStyleByIndex(I);
    if (Other != Style && QString::fromStdString(Other->GetAlias()).compare(Alias, Qt::CaseInsensitive) == 0) {
      ShowError("A style named " + QString::fromStdString(Other->GetAlias()) + " exists already.");
      return;
    }
  }
  Style->SetAlias(Alias.toStdString());
  int Index = Styles->currentIndex();
  // The item gets its new text before the edit line does, so that the two agree when SetText runs.
  Styles->setItemText(Index, Alias);
  Styles->SetText(Alias);
  setWindowTitle(QString::fromStdString(Style->GetNamePath()) + " Properties");
}

bool TNvStylerDesigner::ConfirmDelete(const QString& Text) {
  // Cancel is the default button, so pressing Enter at once deletes nothing.
  return QMessageBox::question(this, Caption, Text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

bool TNvStylerDesigner::AskAlias(QString& Alias) {
  bool Ok = false;
  QString Text = QInputDialog::getText(this, Caption, "New &alias of the style:", QLineEdit::Normal, Alias, &Ok);
  // Alias changes only on OK. The flag is needed because a cancelled dialog and an emptied line
  // both give an empty text.
  if (Ok) Alias = Text;
  return Ok;
}

void TNvStylerDesigner::ShowError(const QString& Text) { QMessageBox::warning(this, Caption, Text); }

// --- includes

void TNvStylerDesigner::SetChanges(TNvProps Value) {
  TNvCellDesigner::SetChanges(Value);
  auto* Style = dynamic_cast<TNvProStyle*>(FSource);
  ++FTicking;
  for (int I = 0; I < NvIncludedGroupCount; ++I) {
    auto P = static_cast<TNvProp>(I);
    // A group is ticked when it is among the pending changes or the style already holds it. With
    // group 5 in Value and group 2 held by the style, rows 2 and 5 are ticked. A source that is no
    // TNvProStyle, or none at all, leaves just Value to decide.
    bool Ticked = Value.Contains(P) || (Style && Style->HasProp(P));
    CBProps->item(I)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
  }
  --FTicking;
}

// Ticking only adds the group to the pending changes, while unticking also takes it out of the
// style right away. Without a source, or with a row outside the groups, nothing happens.
void TNvStylerDesigner::CBPropsClickCheck(int Index, bool Ticked) {
  if (Index < 0 || Index >= NvIncludedGroupCount || !FSource) return;
  auto P = static_cast<TNvProp>(Index);
  if (Ticked) {
    SetChanges(FChanges + P);
  } else {
    SetChanges(FChanges - P);
    // While the style still holds the group, SetChanges ticks its row again. If the style holds
    // group 3 and the user clears row 3, the call above restores the tick, and the call after this
    // line clears it for good.
    FSource->SetProps(FSource->GetProps() - P);
    // The group now comes from the base style: show what the style holds from now on.
    SetChanges(FChanges);
  }
  FApply->setEnabled(true);
}

// --- opening

bool OpenNvStylerDesigner(TNvStyler* Styler) {
  TNvStylerDesigner Dialog;
  Dialog.SetStyler(Styler);
  // exec gives 1 when the dialog was accepted; closing it by Cancel gives false.
  return Dialog.exec() == 1;
}

}  // namespace nv
