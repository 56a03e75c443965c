#pragma once
// The document as a table for Qt's views: one row per unit; a column of the unit's number, then
// one per field of the core's field table (names first), values as stored. The flag fields can
// be shown as one check box column per flag instead. Edits are checked as the command line's
// apply checks them and handed to the window, which makes each one an undo step.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <functional>
#include <vector>

#include "document/documentedit.h"
#include "document/unitdocument.h"
#include "unitdata/unitfields.h"

// What a column shows: the unit's number, a field, or one flag of a flag field.
struct UnitsColumn {
  const UnitField* Field = nullptr;  // nullptr: the unit's number
  int Flag = -1;                     // the part of Field shown as a check box; -1: the field as one value
  bool operator==(const UnitsColumn&) const = default;
};

class UnitsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The role by which the views sort: numbers as numbers, a flag as 0 or 1.
  static constexpr int kSortRole = Qt::UserRole;

  // `saved`: the records as last opened or saved, against which changed values are marked.
  UnitsModel(const UnitDocument& document, const UnitTable& saved, QObject* parent = nullptr);

  // Takes a checked edit into the document; throws with the message when it is refused.
  std::function<void(const FieldEdit& edit)> CommitEdit;

  const UnitsColumn& Column(int column) const { return FColumns[static_cast<std::size_t>(column)]; }
  // The column that shows `wanted`, or failing that its field as a whole or its first flag; -1 for none.
  int ColumnOf(const UnitsColumn& wanted) const;
  // The field's value can be read here: its file was read.
  bool Readable(const UnitField& field) const;
  // The cell's editor takes typing: a readable field of its own column. Name ids are numbered by
  // each save while the unit-names file is read, and flags are check boxes.
  bool Editable(const UnitsColumn& column) const;

  // Flag fields as one check box column per flag, or as numbers.
  void SetFlagColumns(bool flagColumns);
  bool FlagColumns() const { return FFlagColumns; }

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
  QVariant Value(const UnitsColumn& column, const TMemUnit& unit) const;
  bool Marked(const UnitsColumn& column, std::size_t unit) const;
  QString HeaderTip(const UnitsColumn& column) const;
  bool Commit(FieldEdit edit);

  const UnitDocument& FDoc;
  const UnitTable& FSaved;
  std::vector<UnitsColumn> FColumns;
  bool FFlagColumns = false;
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
