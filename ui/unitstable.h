#pragma once
// View > All Units: a window beside the main window with every unit of the document in a table,
// sorted by a click on a column's header and filtered as Go to Unit filters. A double-click
// goes to the unit in the main window; typing, Enter or a click on the selected cell edits a
// cell, Space or a click sets a flag. The main window's own actions (Save, Go to Unit, Undo,
// Redo) work here too.
#include <QList>
#include <QWidget>
#include <string>

#include "unitsmodel.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QTableView;

class TUnitsTableForm : public QWidget {
  Q_OBJECT
 public:
  // `settingsPath`: the unitedit.ini that keeps the window's place. `parent`: the main window,
  // with which the table closes.
  TUnitsTableForm(const UnitDocument& document, const UnitTable& saved, std::string settingsPath, QWidget* parent);
  ~TUnitsTableForm() override;

  UnitsModel& Model() { return *FModel; }

  // The main window's actions, whose shortcuts then work in this window too.
  void AddWindowActions(const QList<QAction*>& actions);

  // What the window tells the table: one unit changed, another document, a save.
  void UnitChanged(int unit);
  void DocumentReset();
  void DocumentSaved();

  // Shows the table, the first time where it was left in an earlier run or else beside the main
  // window, and raises it.
  void ShowBeside(const QWidget& mainWindow);

 signals:
  // A double-click on a unit's row.
  void UnitChosen(int unit);

 protected:
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateCaption();
  void SetColumnWidths();
  void SetFlagColumns(bool flagColumns);
  void KeepPlace();

  const UnitDocument& FDoc;
  std::string FSettingsPath;
  UnitsModel* FModel = nullptr;
  UnitsFilterModel* FFilterModel = nullptr;
  QLineEdit* FFilter = nullptr;
  QCheckBox* FFlagColumns = nullptr;
  QTableView* FTable = nullptr;
  QList<QAction*> FWindowActions;
  bool FPlaced = false;
};
