// Sections: start-up | dates and times at the Qt boundary | rich text | list box | date and time pickers
#include "editors/NvEditsEx.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <cctype>
#include <cmath>

#include "cells/NvEditClasses.h"
#include "editors/NvEdits.h"
#include "model/NvCell.h"
#include "platform/Format.h"
#include "platform/Strings.h"

namespace nv {

// --- start-up

void NvEditorsExStartup() {
  // Only pointers are assigned here, so a repeated call leaves the same factories in the records.
  NvRichEditClass()->CreateEditor = &NvMakeEditor<TNvRichEdit>;
  NvDateEditClass()->CreateEditor = &NvMakeEditor<TNvDateEdit>;
  NvTimeEditClass()->CreateEditor = &NvMakeEditor<TNvTimeEdit>;
  NvListBoxClass()->CreateEditor = &NvMakeEditor<TNvListBox>;
}

// --- dates and times at the Qt boundary

namespace {

// Day 0 of a TDateTime. The conversions below count whole days from it, negative before it.
const QDate QtBaseDate(1899, 12, 30);
const QDateTime QtMinDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime QtMaxDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);

}  // namespace

// The whole part counts days and the fraction's magnitude is the time of day, also before day 0:
// -1.25 gives day -1, 1899-12-29, and 0.25 of a day, 06:00. NaN counts as 0.
QDateTime NvDateTimeToQt(TDateTime Value) {
  if (std::isnan(Value)) Value = 0;
  const double Days = std::trunc(Value);
  // Out-of-range days, infinities included, are caught while still doubles. The integer cast and
  // the calendar arithmetic further down rely on that.
  if (Days < QtBaseDate.daysTo(QtMinDateTime.date())) return QtMinDateTime;
  if (Days > QtBaseDate.daysTo(QtMaxDateTime.date())) return QtMaxDateTime;
  int64_t MSecs = std::llround(std::fabs(Value - Days) * 86400000.0);
  QDate D = QtBaseDate.addDays(static_cast<int64_t>(Days));
  // Rounding to milliseconds can fill the whole day, which QTime cannot hold. The excess moves on
  // to the next day number away from zero: 1.9999999999 becomes day 2 at 00:00, and -1.9999999999
  // becomes day -2 at 00:00.
  if (MSecs >= 86400000) {
    MSecs -= 86400000;
    D = D.addDays(Days < 0 ? -1 : 1);
  }
  QDateTime R(D, QTime::fromMSecsSinceStartOfDay(static_cast<int>(MSecs)), Qt::UTC);
  // The carry above can step past the last allowed day, so the result is clamped once more.
  return std::clamp(R, QtMinDateTime, QtMaxDateTime);
}

// The inverse of NvDateTimeToQt: before day 0 the time is subtracted, so 1899-12-29 06:00 gives -1
// - 0.25 = -1.25. Adding it would yield -0.75, which reads back as 18:00 on day 0.
TDateTime NvQtToDateTime(const QDateTime& Value) {
  const QDateTime U = Value.toUTC();
  const double Days = static_cast<double>(QtBaseDate.daysTo(U.date()));
  const double Time = U.time().msecsSinceStartOfDay() / 86400000.0;
  return Days < 0 ? Days - Time : Days + Time;
}

// Walks the format once, taking a run of one repeated letter (in either case) or one literal at a
// time, and writes the matching Qt pattern. For example, "h:nn am/pm" becomes "h:mm AP" when the
// time separator is a colon.
QString NvQtDateTimeFormat(const std::string& Format) {
  const TFormatSettings& FS = FormatSettings();
  QString Out;
  bool Ampm = false;
  {
    std::string L = Format;
    for (char& C : L) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    // Found out before the walk, because the hour field usually comes ahead of the am/pm marker
    // and its letter depends on it: 'h' for 12 hours, 'H' for 24.
    Ampm = L.find("am/pm") != std::string::npos || L.find("a/p") != std::string::npos ||
           L.find("ampm") != std::string::npos;
  }
  // Qt could read a bare letter such as d or h as a field, so letters go out in quotes; digits,
  // blanks and punctuation pass as they are.
  auto Literal = [&Out](QChar C) {
    if (C.isLetter() || C == QLatin1Char('\''))
      Out += QLatin1Char('\'') + QString(C) + QLatin1Char('\'');
    else
      Out += C;
  };
  // True from an hour field until a d, y, m or s field. An m run of one or two letters then means
  // minutes, otherwise the month: "hh:mm" gives "HH:mm", while "dd/mm" gives "dd/MM". Separators
  // and literals leave it alone.
  bool AfterHour = false;
  const size_t N = Format.size();
  for (size_t I = 0; I < N;) {
    const char C = Format[I];
    const char L = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    size_t Run = 1;
    while (I + Run < N && std::tolower(static_cast<unsigned char>(Format[I + Run])) == L) ++Run;
    auto Lower = [&](size_t At, const char* Word) {
      for (size_t K = 0; Word[K]; ++K)
        if (At + K >= N || std::tolower(static_cast<unsigned char>(Format[At + K])) != Word[K]) return false;
      return true;
    };
    if (C == '\'' || C == '"') {
      size_t End = Format.find(C, I + 1);
      if (End == std::string::npos) End = N;
      for (QChar Q : QString::fromStdString(Format.substr(I + 1, End - I - 1))) Literal(Q);
      I = End + 1;
    } else if (Lower(I, "am/pm") || Lower(I, "ampm")) {
      Out += QLatin1String("AP");
      I += Lower(I, "am/pm") ? 5 : 4;
    } else if (Lower(I, "a/p")) {
      Out += QLatin1String("AP");
      I += 3;
    } else if (L == 'd') {
      Out += QString(static_cast<int>(std::min<size_t>(Run, 4)), QLatin1Char('d'));
      AfterHour = false;
      I += Run;
    } else if (L == 'y') {
      Out += Run <= 2 ? QLatin1String("yy") : QLatin1String("yyyy");
      AfterHour = false;
      I += Run;
    } else if (L == 'm') {
      if (AfterHour && Run <= 2)
        Out += QString(static_cast<int>(Run), QLatin1Char('m'));
      else
        Out += QString(static_cast<int>(std::min<size_t>(Run, 4)), QLatin1Char('M'));
      // One hour field claims a single m run; in "hh:mm mm" the second run is the month again.
      AfterHour = false;
      I += Run;
    } else if (L == 'h') {
      Out += QString(static_cast<int>(std::min<size_t>(Run, 2)), QLatin1Char(Ampm ? 'h' : 'H'));
      AfterHour = true;
      I += Run;
    } else if (L == 'n') {
      // An n run is minutes wherever it stands, so it needs no look at AfterHour.
      Out += QString(static_cast<int>(std::min<size_t>(Run, 2)), QLatin1Char('m'));
      I += Run;
    } else if (L == 's') {
      Out += QString(static_cast<int>(std::min<size_t>(Run, 2)), QLatin1Char('s'));
      AfterHour = false;
      I += Run;
    } else if (L == 'z') {
      Out += Run >= 3 ? QLatin1String("zzz") : QLatin1String("z");
      I += Run;
    } else if (C == '/') {
      Literal(QLatin1Char(FS.DateSeparator));
      ++I;
    } else if (C == ':') {
      Literal(QLatin1Char(FS.TimeSeparator));
      ++I;
    } else {
      // One whole UTF-8 character as a literal.
      size_t Len = 1;
      while (I + Len < N && (static_cast<unsigned char>(Format[I + Len]) & 0xC0) == 0x80) ++Len;
      // Converted as a whole character, since the single bytes of a multi-byte sequence are not
      // valid UTF-8 on their own.
      for (QChar Q : QString::fromStdString(Format.substr(I, Len))) Literal(Q);
      I += Len;
    }
  }
  return Out;
}

// --- rich text

TNvRichEdit::TNvRichEdit(QWidget* Parent) : QTextEdit(Parent) {
  setFrameShape(QFrame::NoFrame);
  setTabChangesFocus(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A cell's text sits close to its borders; the default margin would make one line taller than a row.
  document()->setDocumentMargin(1);
  // Typing, deleting and rewrapping change the document's size, and each such change lets the
  // editor grow or shrink.
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { RequestSize(); });
}

TNvEditClass TNvRichEdit::ClassType() { return NvRichEditClass(); }

int32_t TNvRichEdit::RequestedHeight() const {
  const QMargins M = contentsMargins();
  return static_cast<int32_t>(std::ceil(document()->size().height())) + M.top() + M.bottom();
}

// Fits the height to the text, but never below the cell: with a cell of 20 and text needing 34 the
// editor takes 34, and goes back to 20 when the text shrinks. Does nothing until a cell height is
// known.
void TNvRichEdit::RequestSize() {
  if (FCellHeight <= 0) return;
  const int32_t H = std::max(FCellHeight, RequestedHeight());
  if (H == height()) return;
  // Set before resize(), because resizeEvent compares against it to tell this change from a
  // placing by the grid.
  FGrownHeight = H;
  resize(width(), H);
}

void TNvRichEdit::resizeEvent(QResizeEvent* Event) {
  QTextEdit::resizeEvent(Event);
  // A height the editor did not give itself is the grid placing it over a cell.
  if (Event->size().height() != FGrownHeight) {
    FCellHeight = Event->size().height();
    FGrownHeight = 0;
  }
  // A new width rewraps the text, and a placing has just reset the least height; both need a fresh
  // fit. The editor's own growth changes neither, so it ends here.
  if (Event->size().width() != Event->oldSize().width() || FGrownHeight == 0) RequestSize();
}

bool TNvRichEdit::event(QEvent* Event) {
  if (NvTakeDeleteShortcut(Event)) return true;
  switch (static_cast<int>(Event->type())) {
    case NvLoadCell: {
      auto* M = static_cast<TNvCellMessage*>(Event);
      clear();
      if (!M->Cell) return true;
      setPlainText(NvCellLines(M->Cell));
      QTextCursor C = textCursor();
      C.movePosition(QTextCursor::End);
      setTextCursor(C);
      return true;
    }
    case NvSaveCell: {
      auto* M = static_cast<TNvCellMessage*>(Event);
      if (M->Cell) M->Cell->SetString(NvEditorToLines(toPlainText()));
      return true;
    }
    case NvLayout: {
      auto* M = static_cast<TNvLayoutMessage*>(Event);
      if (!M->Layout) return true;
      const Qt::Alignment A = NvQtAlignment(M->Layout->HorzAlign);
      QTextOption Option = document()->defaultTextOption();
      Option.setAlignment(A);
      document()->setDefaultTextOption(Option);
      // A separate cursor, so the user's caret and selection stay put. The default option does not
      // override an alignment set on a block, hence the merge, which leaves the blocks' other
      // properties as they are.
      QTextCursor C(document());
      C.select(QTextCursor::Document);
      QTextBlockFormat F;
      F.setAlignment(A);
      C.mergeBlockFormat(F);
      return true;
    }
    case NvWantKey: {
      auto* M = static_cast<TNvKeyMessage*>(Event);
      M->Result = M->Key && NvIsLineBreakKey(*M->Key) ? 1 : 0;
      return true;
    }
    case NvPlace: {
      // The cell's height is the least height, whether or not the placing changed the geometry.
      FCellHeight = static_cast<TNvPlaceMessage*>(Event)->Cell.height();
      // A height left over from the previous cell could equal the next one the grid sets, and
      // resizeEvent would then mistake that placing for the editor's own growth.
      FGrownHeight = 0;
      RequestSize();
      return true;
    }
    default:
      return QTextEdit::event(Event);
  }
}

// --- list box

TNvListBox::TNvListBox(QWidget* Parent) : QListWidget(Parent) {
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
}

TNvEditClass TNvListBox::ClassType() { return NvListBoxClass(); }

// Goes by the selection, not the current row, which a list can have without anything being
// selected; -1 when nothing is.
int32_t TNvListBox::GetItemIndex() const {
  const QList<QListWidgetItem*> Selected = selectedItems();
  return Selected.isEmpty() ? -1 : row(Selected.first());
}

bool TNvListBox::event(QEvent* Event) {
  if (NvTakeDeleteShortcut(Event)) return true;
  switch (static_cast<int>(Event->type())) {
    case NvLoadCell: {
      auto* M = static_cast<TNvCellMessage*>(Event);
      clear();
      if (!M->Cell) return true;
      // Null when the cell holds no object or one that is not a string list; the cell's text then
      // supplies the rows.
      auto* List = dynamic_cast<TStrings*>(M->Cell->GetObject());
      if (List) {
        addItems(NvStringsToQt(*List));
      } else {
        const QString Text = NvLinesToEditor(M->Cell->GetValue().AsString());
        // Splitting an empty text would still give one empty row, so it is skipped.
        if (!Text.isEmpty()) addItems(Text.split(QLatin1Char('\n')));
      }
      // The cell's integer is the row index that NvSaveCell stores, and it is applied only with a
      // string list. It must follow the filling, as the row has to exist to be selected.
      NvSelectRow(this, List ? M->Cell->GetInteger() : -1);
      return true;
    }
    case NvSaveCell: {
      auto* M = static_cast<TNvCellMessage*>(Event);
      if (M->Cell) M->Cell->SetInteger(GetItemIndex());
      return true;
    }
    default:
      return QListWidget::event(Event);
  }
}

// --- date and time pickers

namespace {

void PreparePicker(QDateTimeEdit* Edit) {
  Edit->setCalendarPopup(false);
  Edit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  Edit->setFrame(false);
  // Cell values carry no time zone, and both conversions work in UTC. With local time here, the
  // toUTC() at a save would shift the hour the user sees.
  Edit->setTimeSpec(Qt::UTC);
  Edit->setDateTimeRange(QtMinDateTime, QtMaxDateTime);
  Edit->setCurrentSectionIndex(0);
}

// The cell messages common to both pickers. False means the event was not one of them and the
// caller must pass it on to Qt.
bool PickerEvent(QDateTimeEdit* Edit, QEvent* Event, const std::string& Format) {
  switch (static_cast<int>(Event->type())) {
    case NvLoadCell: {
      auto* M = static_cast<TNvCellMessage*>(Event);
      Edit->setCalendarPopup(false);
      // Set at every load, so a change of the format settings shows the next time the editor opens
      // on a cell.
      Edit->setDisplayFormat(NvQtDateTimeFormat(Format));
      // A cell without a number reads as 0 and shows day 0 at midnight; without a cell the
      // previous value stays.
      if (M->Cell) Edit->setDateTime(NvDateTimeToQt(NvCellNumber(M->Cell)));
      return true;
    }
    case NvSaveCell: {
      auto* M = static_cast<TNvCellMessage*>(Event);
      if (M->Cell) M->Cell->SetValue(TVariant(NvQtToDateTime(Edit->dateTime())));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

TNvDateEdit::TNvDateEdit(QWidget* Parent) : QDateTimeEdit(Parent) {
  PreparePicker(this);
  setDisplayFormat(NvQtDateTimeFormat(FormatSettings().ShortDateFormat));
}

TNvEditClass TNvDateEdit::ClassType() { return NvDateEditClass(); }

// Delete and Backspace are claimed first, then the cell messages are answered; whatever remains
// gets Qt's normal handling.
bool TNvDateEdit::event(QEvent* Event) {
  if (NvTakeDeleteShortcut(Event)) return true;
  if (PickerEvent(this, Event, FormatSettings().ShortDateFormat)) return true;
  return QDateTimeEdit::event(Event);
}

TNvTimeEdit::TNvTimeEdit(QWidget* Parent) : QDateTimeEdit(Parent) {
  PreparePicker(this);
  setDisplayFormat(NvQtDateTimeFormat(FormatSettings().LongTimeFormat));
}

TNvEditClass TNvTimeEdit::ClassType() { return NvTimeEditClass(); }

bool TNvTimeEdit::event(QEvent* Event) {
  if (NvTakeDeleteShortcut(Event)) return true;
  if (PickerEvent(this, Event, FormatSettings().LongTimeFormat)) return true;
  return QDateTimeEdit::event(Event);
}

}  // namespace nv
