// A sheet with typed cells and a formatted range, saved to a file and shown in a grid.
#include <NvGrids.h>

#include <QApplication>

using namespace nv;

int main(int argc, char** argv) {
  QApplication App(argc, argv);

  TNvSheet Sheet;
  Sheet.SetColCount(3);
  Sheet.SetRowCount(4);
  Sheet.SetColDefWidth(100);
  Sheet.SetCellSize(-1, sCols, 24);  // the title column

  // Column titles live in the title row -1; the cells' classes decide how values are kept and shown.
  SetString(Sheet, 0, -1, "Item");
  SetString(Sheet, 1, -1, "Quantity");
  SetString(Sheet, 2, -1, "Price");
  const char* Items[] = {"Paper", "Pencils", "Stamps"};
  for (int32_t Row = 0; Row < 3; ++Row) {
    Sheet.SetString(0, Row, Items[Row]);
    Sheet.SetCellClass(1, Row, TNvCInteger::ClassType());
    Sheet.SetInteger(1, Row, (Row + 1) * 12);
    Sheet.SetCellClass(2, Row, TNvCCurrency::ClassType());
    Sheet.SetCurrency(2, Row, TCurrency::FromDouble(4.95 + Row * 1250.5));
  }
  Sheet.SetCellClass(0, 3, TNvCDateTime::ClassType());
  SetDateTime(Sheet, 0, 3, QDateTime(QDate(2026, 12, 18), QTime(9, 30)));

  // Format ranges: one call reaches every cell of a range. A range's format also gives its cells the class
  // of its top-left cell, so a formatted range holds one kind of value.
  std::unique_ptr<TNvRange> Prices = MakeRange(Sheet, QRect(2, 0, 1, 3));
  Prices->SetFormat("#,##0.00");
  QFont Bold = GetQFont(*Prices);
  Bold.setBold(true);
  SetFont(*Prices, Bold);
  std::unique_ptr<TNvRange> Numbers = MakeRange(Sheet, QRect(1, 0, 2, 3));
  Numbers->SetHorzAlign(haRight);
  SetColor(*Numbers, QColor(255, 250, 205));

  Sheet.SaveToFile("quickstart.nvf");

  TNvGrid Grid;
  Grid.SetSheet(&Sheet);
  Grid.resize(400, 120);
  QObject::connect(&Grid, &TNvGrid::currentChanged, [](QPoint Cell) { qInfo("current cell %d, %d", Cell.x(), Cell.y()); });
  Grid.show();

  // With --screenshot FILE the window is saved as a picture instead of waiting for the user.
  if (App.arguments().size() > 2 && App.arguments().at(1) == "--screenshot") return Grid.grab().save(App.arguments().at(2)) ? 0 : 1;
  return App.exec();
}
