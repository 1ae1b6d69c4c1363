// The other in-place editors: TNvRichEdit (rich text that grows downward over the sheet for long content),
// TNvListBox (a list of choices), TNvDateEdit and TNvTimeEdit (date and time pickers with spin arrows). Each
// is a thin layer over a Qt control that moves the cell's value into the control on NvLoadCell and back on
// NvSaveCell; none validates (an unanswered NvValidate reads as valid input).
#pragma once

#include <QDateTimeEdit>
#include <QListWidget>
#include <QTextEdit>
#include <cstdint>

#include "editors/NvEditMessages.h"
#include "model/NvClassInfo.h"
#include "platform/Types.h"

namespace nv {

// Links the editors of this file to their class-info records; NvEditorsStartup calls it.
void NvEditorsExStartup();

// A TDateTime (days since 1899-12-30, the time of day as the fraction's magnitude) as a date and time in
// UTC, where no daylight-saving gap can move it, and back. Values outside the years 100 to 9999, and NaN,
// give the nearest end of that range (NaN: 1899-12-30).
QDateTime NvDateTimeToQt(TDateTime Value);
TDateTime NvQtToDateTime(const QDateTime& Value);
// A date or time format of the platform's language (FormatSettings' ShortDateFormat, LongTimeFormat) in
// QDateTimeEdit's language.
QString NvQtDateTimeFormat(const std::string& Format);

class TNvRichEdit : public QTextEdit {
  Q_OBJECT

  int32_t FCellHeight = 0;   // the height the grid gave the editor last
  int32_t FGrownHeight = 0;  // the height the editor gave itself last, 0 when it did not

  // The height the content needs at the current width.
  int32_t RequestedHeight() const;

 protected:
  bool event(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 public:
  explicit TNvRichEdit(QWidget* Parent = nullptr);
  static TNvEditClass ClassType();
  virtual TNvEditClass GetClassType() const { return ClassType(); }
  int32_t GetCellHeight() const { return FCellHeight; }
  // The editor's height: the cell's, or the content's when that is more. Runs when the content or the width
  // changes and when the grid places the editor.
  void RequestSize();
};

class TNvListBox : public QListWidget {
  Q_OBJECT

 protected:
  bool event(QEvent* Event) override;

 public:
  explicit TNvListBox(QWidget* Parent = nullptr);
  static TNvEditClass ClassType();
  virtual TNvEditClass GetClassType() const { return ClassType(); }
  // The chosen item, -1 when none (the current item without a selection is not a choice).
  int32_t GetItemIndex() const;
};

// The date picker: spin arrows, the settings' short date format. The time of day the value carries is kept.
class TNvDateEdit : public QDateTimeEdit {
  Q_OBJECT

 protected:
  bool event(QEvent* Event) override;

 public:
  explicit TNvDateEdit(QWidget* Parent = nullptr);
  static TNvEditClass ClassType();
  virtual TNvEditClass GetClassType() const { return ClassType(); }
  TDateTime GetDateTime() const { return NvQtToDateTime(dateTime()); }
};

// The time picker: spin arrows, the settings' long time format. The date the value carries is kept.
class TNvTimeEdit : public QDateTimeEdit {
  Q_OBJECT

 protected:
  bool event(QEvent* Event) override;

 public:
  explicit TNvTimeEdit(QWidget* Parent = nullptr);
  static TNvEditClass ClassType();
  virtual TNvEditClass GetClassType() const { return ClassType(); }
  TDateTime GetDateTime() const { return NvQtToDateTime(dateTime()); }
};

}  // namespace nv
