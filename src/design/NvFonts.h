// Combo boxes for picking: from a list (TProPickBox, TPickBox), a font family (TFontBox), a font size
// (TFontSizeBox) and a font style (TFontOutlineBox). A font box wired to a size box and a style box makes the
// three edit one font: the font box owns the font, the other two write their part into it and hear about
// every change of it.
//
// A pick box runs Change when the user edits its text or picks an item, never when the program sets its
// text, so that a program loading values into a form does not hear its own writes. Change makes the item
// equal to the text (ignoring letter case) current, or none when there is no such item.
#pragma once

#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "platform/Font.h"

class QColor;

class QPixmap;

namespace nv {

class TFontBox;
class TFontSizeBox;
class TFontOutlineBox;

using TPickEvent = std::function<void(QObject* Sender)>;

// csDropDown: an edit field with a drop-down list; csDropDownList: the list only; csSimple: an edit field
// over an always-open list (GetSimpleList, which the form places under the box).
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// One family of GlobalFonts: its name and its tag (NvTrueTypeTag marks a family of outline fonts; bits 0 to
// 3 say which of regular, bold, italic and bold italic it has, 15 for a family of bitmap fonts).
struct TNvFontEntry {
  std::string Name;
  uint32_t Tag = 0;
};
constexpr uint32_t NvTrueTypeTag = 0x10000;

// The font families of the screen sorted ignoring letter case, without duplicates and without "Default";
// built on first use (a QGuiApplication must exist) and kept for the life of the program.
const std::vector<TNvFontEntry>& GlobalFonts();
// The 20 x 12 mark of an outline family, for a device pixel ratio, its front letter in Ink.
QPixmap TrueTypeGlyph(qreal DevicePixelRatio, const QColor& Ink);

class TProPickBox : public QComboBox {
  Q_OBJECT
  TComboBoxStyle FStyle = csDropDown;
  QPointer<QListView> FSimpleList;  // csSimple only; placed on the box's form, destroyed with the box
  int FChanging = 0;                 // Change is running: the edits it makes are not the user's

  void TextEdited(const QString& Text);
  void Picked(int Index);

 protected:
  bool FAutoList = true;
  TPickEvent FOnChange;
  TPickEvent FOnClick;

  // Builds the items of an automatic list; called by CreateWnd.
  virtual void CreateList() {}
  // The items of an automatic list are made when the box is set up (a constructor cannot call the derived
  // CreateList, so each class that has a list calls CreateWnd at the end of its constructor) and cleared
  // by DestroyWnd; RecreateWnd rebuilds them.
  void CreateWnd();
  void DestroyWnd();
  void RecreateWnd();
  void keyPressEvent(QKeyEvent* Event) override;
  // A csSimple box is drawn as an edit field: its list is always open below it, so it has no arrow.
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void PlaceSimpleEdit();
  // Sets the edit text without running Change; the caret goes to the end.
  void SetTextQuietly(const QString& Text);

 public:
  explicit TProPickBox(QWidget* Parent = nullptr);
  ~TProPickBox() override;

  // The user changed the text or picked an item.
  virtual void Change();
  virtual void Click();

  TComboBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  // The always-open list of a csSimple box, null for the other styles.
  QListView* GetSimpleList() const { return FSimpleList; }
  QString GetText() const { return currentText(); }
  // Sets the text as the program (Change does not run); the item equal to it becomes current, or none.
  void SetText(const QString& Text);
  bool GetAutoList() const { return FAutoList; }
  void showPopup() override;

  const TPickEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TPickEvent Handler) { FOnChange = std::move(Handler); }
  const TPickEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TPickEvent Handler) { FOnClick = std::move(Handler); }
};

// A pick box whose items are the program's (and are stored with the form that holds them).
class TPickBox : public TProPickBox {
  Q_OBJECT

 public:
  explicit TPickBox(QWidget* Parent = nullptr);
  // The items, one a line.
  QStringList GetItems() const;
  void SetItems(const QStringList& Items);
};

class TFontBox : public TProPickBox {
  Q_OBJECT
  QPointer<TFontOutlineBox> FOutlineBox;
  QPointer<TFontSizeBox> FSizeBox;
  TFont FSelFont;  // its change handler is FontChanged
  TPickEvent FOnFontChange;
  bool FTTOnly = false;

  void FontChanged();
  void BuildName();
  void BuildOutline();
  void BuildSize();

 protected:
  void CreateList() override;

 public:
  explicit TFontBox(QWidget* Parent = nullptr);
  ~TFontBox() override;
  void Change() override;

  const TFont& GetSelFont() const { return FSelFont; }
  // Assigns into the owned font; the wired boxes and OnFontChange hear of it.
  void SetSelFont(const TFont& Font) { FSelFont.Assign(Font); }
  void SetFont(const TFont& Font) { SetSelFont(Font); }
  // The font the wired boxes write into.
  TFont& SelFont() { return FSelFont; }

  TFontOutlineBox* GetOutlineBox() const { return FOutlineBox; }
  void SetOutlineBox(TFontOutlineBox* Box);
  TFontSizeBox* GetSizeBox() const { return FSizeBox; }
  void SetSizeBox(TFontSizeBox* Box);
  bool GetTTOnly() const { return FTTOnly; }
  // Rebuilds the list when the value changes.
  void SetTTOnly(bool Value);
  // The tag of item Index (see TNvFontEntry), 0 outside the list.
  uint32_t GetItemTag(int Index) const;

  const TPickEvent& GetOnFontChange() const { return FOnFontChange; }
  void SetOnFontChange(TPickEvent Handler) { FOnFontChange = std::move(Handler); }
};

class TFontSizeBox : public TProPickBox {
  Q_OBJECT
  friend class TFontBox;
  QPointer<TFontBox> FFontBox;
  int32_t FFontSize = 0;

 protected:
  void CreateList() override;

 public:
  explicit TFontSizeBox(QWidget* Parent = nullptr);
  void Change() override;
  TFontBox* GetFontBox() const { return FFontBox; }
  int32_t GetFontSize() const { return FFontSize; }
  // Below 1 becomes 1; a new size goes into the wired font and into the text.
  void SetSize(int32_t Value);
  void SetFontSize(int32_t Value) { SetSize(Value); }
};

class TFontOutlineBox : public TProPickBox {
  Q_OBJECT
  friend class TFontBox;
  QPointer<TFontBox> FFontBox;
  TFontStyles FFontStyles;

 protected:
  void CreateList() override;

 public:
  explicit TFontOutlineBox(QWidget* Parent = nullptr);
  // Bold and italic from the current item, underline and strikeout kept.
  void Click() override;
  TFontBox* GetFontBox() const { return FFontBox; }
  TFontStyles GetFontStyles() const { return FFontStyles; }
  // A new set selects its bold and italic item and goes into the wired font.
  void SetFontStyles(TFontStyles Value);
};

}  // namespace nv
