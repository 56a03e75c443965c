#include "unitsmodel.h"

#include <QBrush>
#include <exception>

#include "changemark.h"
#include "fieldtips.h"
#include "unitfilter.h"
#include "widgets/cp1252.h"

namespace {

// Names first, then their ids, then the rest in the order of the field table.
std::vector<const UnitField*> TableColumns() {
  std::vector<const UnitField*> columns;
  for (const UnitField& f : UnitFields())
    if (f.Member == "Names") columns.push_back(&f);
  for (const UnitField& f : UnitFields())
    if (f.Member == "NameIds") columns.push_back(&f);
  for (const UnitField& f : UnitFields())
    if (f.Member != "Names" && f.Member != "NameIds") columns.push_back(&f);
  return columns;
}

}  // namespace

UnitsModel::UnitsModel(const UnitDocument& document, const UnitTable& saved, QObject* parent)
    : QAbstractTableModel(parent),
      FDoc(document),
      FSaved(saved),
      FColumns(TableColumns()),
      FRows(static_cast<int>(document.Units.Count())) {}

bool UnitsModel::Readable(const UnitField& field) const {
  switch (field.Home) {
    case FieldHome::UnitNamesFile:
      return FDoc.HaveNames();
    case FieldHome::WeaponNamesFile:
      return FDoc.HaveWeaponNames();
    case FieldHome::Record:
      break;
  }
  return true;
}

void UnitsModel::UnitChanged(int unit) {
  if (unit < 0 || unit >= FRows) return;
  emit dataChanged(index(unit, 0), index(unit, columnCount() - 1));
}

void UnitsModel::DocumentReset() {
  beginResetModel();
  FRows = static_cast<int>(FDoc.Units.Count());
  endResetModel();
}

void UnitsModel::MarksChanged() {
  if (FRows > 0) emit dataChanged(index(0, 0), index(FRows - 1, columnCount() - 1));
}

int UnitsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

int UnitsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

// Numbers as numbers, so that a column sorts by value.
QVariant UnitsModel::Value(const UnitField& field, const TMemUnit& unit) const {
  if (field.IsText()) return AnsiToQString(GetFieldText(field, unit));
  return static_cast<qlonglong>(GetFieldNumber(field, unit));
}

bool UnitsModel::Marked(const UnitField& field, std::size_t unit) const {
  if (unit >= FSaved.Count()) return false;
  if (field.IsText()) return GetFieldText(field, FDoc.Units[unit]) != GetFieldText(field, FSaved[unit]);
  return GetFieldNumber(field, FDoc.Units[unit]) != GetFieldNumber(field, FSaved[unit]);
}

QVariant UnitsModel::data(const QModelIndex& index, int role) const {
  const auto unit = static_cast<std::size_t>(index.row());
  if (!index.isValid() || index.row() >= FRows || unit >= FDoc.Units.Count()) return {};
  const UnitField& field = Field(index.column());
  if (!Readable(field)) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Value(field, FDoc.Units[unit]);
    case Qt::BackgroundRole:
      if (Marked(field, unit)) return QBrush(kChangedTint);
      return {};
    case Qt::ToolTipRole:
      if (Marked(field, unit)) return FileValueLine(Value(field, FSaved[unit]).toString());
      return {};
    case Qt::TextAlignmentRole:
      if (!field.IsText()) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QString UnitsModel::HeaderTip(const UnitField& field) const {
  const QString name = QString::fromStdString(field.Name);
  switch (field.Home) {
    case FieldHome::UnitNamesFile:
      return FieldTip(name, QStringLiteral("the unit-names file UNIT000.TXT"),
                      QStringLiteral("up to %1 characters").arg(field.TextLimit));
    case FieldHome::WeaponNamesFile:
      return FieldTip(name, QStringLiteral("the weapon-names file WC000.DAT"),
                      field.IsText() ? QString() : QStringLiteral("0..%1").arg(field.Max));
    case FieldHome::Record:
      break;
  }
  return FieldTip(name, RecordPlace(field), QStringLiteral("0..%1").arg(field.Max));
}

QVariant UnitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole) return section;
    return {};
  }
  if (section < 0 || section >= columnCount()) return {};
  const UnitField& field = Field(section);
  if (role == Qt::DisplayRole) return QString::fromStdString(field.Name);
  if (role == Qt::ToolTipRole) return HeaderTip(field);
  return {};
}

Qt::ItemFlags UnitsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (Readable(Field(index.column()))) flags |= Qt::ItemIsEditable;
  return flags;
}

// A refused value changes nothing and is announced once, naming unit, field and value.
bool UnitsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= FRows) return false;
  FieldEdit edit;
  edit.Unit = static_cast<std::size_t>(index.row());
  edit.Field = &Field(index.column());
  try {
    if (edit.Field->IsText())
      edit.Value = QStringToAnsi(value.toString());
    else
      edit.Value = value.toLongLong();
    if (data(index, Qt::EditRole) == Value(*edit.Field, EditedUnits(FDoc, {edit})[edit.Unit])) return true;
    if (CommitEdit) CommitEdit(edit);
    return true;
  } catch (const std::exception& e) {
    emit Refused(QString::fromUtf8(e.what()));
  }
  return false;
}

UnitsFilterModel::UnitsFilterModel(const UnitDocument& document, QObject* parent)
    : QSortFilterProxyModel(parent), FDoc(document) {
  setSortCaseSensitivity(Qt::CaseInsensitive);
}

void UnitsFilterModel::SetFilter(const QString& filter) {
  if (filter == FFilter) return;
  FFilter = filter;
  invalidateFilter();
}

bool UnitsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  const auto unit = static_cast<std::size_t>(sourceRow);
  return unit < FDoc.Units.Count() && UnitMatchesFilter(FDoc, unit, FFilter);
}
