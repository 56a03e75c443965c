#pragma once
// The document as a table for Qt's views: one row per unit, one column per field of the core's
// field table (names first), values as stored. Edits are checked as the command line's apply
// checks them and handed to the window, which makes each one an undo step.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <functional>
#include <vector>

#include "document/documentedit.h"
#include "document/unitdocument.h"
#include "unitdata/unitfields.h"

class UnitsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `saved`: the records as last opened or saved, against which changed values are marked.
  UnitsModel(const UnitDocument& document, const UnitTable& saved, QObject* parent = nullptr);

  // Takes a checked edit into the document; throws with the message when it is refused.
  std::function<void(const FieldEdit& edit)> CommitEdit;

  const UnitField& Field(int column) const { return *FColumns[static_cast<std::size_t>(column)]; }
  // The field's value can be read here: its file was read.
  bool Readable(const UnitField& field) const;

  // The document changed in one unit; only its row is read again.
  void UnitChanged(int unit);
  // Another document, or fewer or more units.
  void DocumentReset();
  // The file's records changed (a save): the marks may change in every row.
  void MarksChanged();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  // An edit was refused and nothing changed; the message names unit, field and value.
  void Refused(const QString& message);

 private:
  QVariant Value(const UnitField& field, const TMemUnit& unit) const;
  bool Marked(const UnitField& field, std::size_t unit) const;
  QString HeaderTip(const UnitField& field) const;

  const UnitDocument& FDoc;
  const UnitTable& FSaved;
  std::vector<const UnitField*> FColumns;
  int FRows = 0;  // the rows the views know of, so a document changed under them is never read beyond its end
};

// The units the filter finds, by the rule Go to Unit uses.
class UnitsFilterModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit UnitsFilterModel(const UnitDocument& document, QObject* parent = nullptr);
  void SetFilter(const QString& filter);
  const QString& Filter() const { return FFilter; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  const UnitDocument& FDoc;
  QString FFilter;
};
