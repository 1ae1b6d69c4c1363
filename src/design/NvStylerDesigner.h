// TNvStylerDesigner: the styles dialog of a styler. It is the cell designer with a "Style" page in front, on
// which the user picks a named style by its alias, adds, renames and deletes styles, and chooses which
// property groups a style includes. The picked style is the cell designer's source, so the other pages
// edit it as they edit any holder.
#pragma once

#include "design/NvCellDesigner.h"

namespace nv {

class TNvStyler;
class TNvStyle;

class TNvStylerDesigner : public TNvCellDesigner {
  Q_OBJECT
  TNvStyler* FStyler = nullptr;  // not owned
  QWidget* FStylePage;
  TPickBox* Styles;
  QPushButton* BAdd;
  QPushButton* BDelete;
  QPushButton* BRename;
  QGroupBox* FIncludes;
  QListWidget* CBProps;
  int FTicking = 0;  // the program is ticking CBProps

  TNvStyle* CurrentStyle() const;
  void LoadList();
  void StylesChange();
  void BAddClick();
  void BDeleteClick();
  void BRenameClick();
  void CBPropsClickCheck(int Index, bool Ticked);

 protected:
  // Asks the user; the dialog's own questions go through these so that a program can answer them.
  virtual bool ConfirmDelete(const QString& Text);
  virtual bool AskAlias(QString& Alias);
  virtual void ShowError(const QString& Text);

 public:
  explicit TNvStylerDesigner(QWidget* Parent = nullptr);
  TNvStyler* GetStyler() const { return FStyler; }
  void SetStyler(TNvStyler* Styler);
  void SetChanges(TNvProps Value) override;
  TPickBox* GetStylesBox() const { return Styles; }
};

// Runs the dialog modally on Styler; true when it was closed with OK.
bool OpenNvStylerDesigner(TNvStyler* Styler);

}  // namespace nv
