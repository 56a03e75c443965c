#pragma once
// View > All Units: a window beside the main window with every unit of the document in a table,
// sorted by a click on a column's header and filtered as Go to Unit filters. A double-click
// goes to the unit in the main window; F2 or typing edits a cell.
#include <QWidget>

#include "unitsmodel.h"

class QLineEdit;
class QTableView;

class TUnitsTableForm : public QWidget {
  Q_OBJECT
 public:
  // `parent`: the main window, with which the table closes.
  TUnitsTableForm(const UnitDocument& document, const UnitTable& saved, QWidget* parent);

  UnitsModel& Model() { return *FModel; }

  // What the window tells the table: one unit changed, another document, a save.
  void UnitChanged(int unit);
  void DocumentReset();
  void DocumentSaved();

  // Shows the table, beside the main window the first time, and raises it.
  void ShowBeside(const QWidget& mainWindow);

 signals:
  // A double-click on a unit's row.
  void UnitChosen(int unit);

 private:
  void UpdateCaption();

  const UnitDocument& FDoc;
  UnitsModel* FModel = nullptr;
  UnitsFilterModel* FFilterModel = nullptr;
  QLineEdit* FFilter = nullptr;
  QTableView* FTable = nullptr;
  bool FPlaced = false;
};
