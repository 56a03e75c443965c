#pragma once
// Edit > Go to Unit: a filter over the list of all units; the unit chosen is where the window goes.
#include <QDialog>
#include <optional>

#include "dialogs/modalrun.h"
#include "document/unitdocument.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TGoToUnitForm : public QDialog {
  Q_OBJECT
 public:
  explicit TGoToUnitForm(QWidget* parent = nullptr);

  // Shows a fresh list of the document's units through `run`, with `current` selected and an
  // empty filter: the unit chosen at "Go to", nothing when cancelled. The dialog keeps its own
  // copy of the document: names change with edits and opens.
  std::optional<int> Ask(UnitDocument document, int current, const ModalRun& run);

 protected:
  void showEvent(QShowEvent* event) override;
  // The list's keys typed in the filter move the selection; the focus stays where the user types.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(UnitDocument document, int current);
  // The unit selected among those the filter lets through; -1 for none.
  int ChosenUnit() const;
  void FilterChanged(const QString& filter);
  void Select(int row);
  void Choose();

  UnitDocument FDocument;
  QLineEdit* FFilter = nullptr;
  QListWidget* FList = nullptr;
  QLabel* FCount = nullptr;
  QPushButton* FOk = nullptr;
};
