/*
 * Presents the document to Qt's views as a table and turns cell edits into checked field edits.
 * The column list, built from the field table, decides for each cell which field or flag is read,
 * compared with the saved records, or changed. An edit goes from setData through Commit to the
 * CommitEdit callback; the model writes nothing into the document itself and emits no dataChanged
 * for it. The owner therefore has to call UnitChanged, DocumentReset or MarksChanged after the
 * document or the saved records change. The filter model on top hides rows by number or name and
 * sorts by the raw values.
 */
#include "unitsmodel.h"

#include <QBrush>
#include <exception>

#include "changemark.h"
#include "errorreport.h"
#include "fieldtips.h"
#include "unitfilter.h"
#include "widgets/cp1252.h"

namespace {

// A byte of flags: one flag a part, every bit a flag. Bit groups stay numbers.
bool IsFlagField(const UnitField& f) {
  // As many parts as bits, each one bit wide: an 8-bit field with only seven flags stays a number,
  // so that its eighth bit is not lost from view.
  if (f.Parts.empty() || f.Parts.size() != f.BitCount) return false;
  for (const FieldPart& part : f.Parts)
    if (part.BitCount != 1) return false;
  return true;
}

// The unit's number, names, their ids, then the rest in the order of the field table.
std::vector<UnitsColumn> TableColumns(bool flagColumns) {
  // Starts with one default column, whose null Field stands for the unit's number. The others
  // point into the table UnitFields() gives, so they hold only as long as that table stays in
  // place.
  std::vector<UnitsColumn> columns{{}};
  for (const UnitField& f : UnitFields())
    if (f.Member == "Names") columns.push_back({&f});
  for (const UnitField& f : UnitFields())
    if (f.Member == "NameIds") columns.push_back({&f});
  for (const UnitField& f : UnitFields()) {
    if (f.Member == "Names" || f.Member == "NameIds") continue;
    if (!flagColumns || !IsFlagField(f)) {
      columns.push_back({&f});
      continue;
    }
    for (int part = 0; part < static_cast<int>(f.Parts.size()); ++part) columns.push_back({&f, part});
  }
  return columns;
}

const FieldPart& Part(const UnitsColumn& column) { return column.Field->Parts[static_cast<std::size_t>(column.Flag)]; }

bool FlagSet(const UnitsColumn& column, const TMemUnit& unit) {
  // The shift binds tighter than the &: for the number 6 and FirstBit 1, 6 >> 1 is 3, and 3 & 1 is
  // 1, so the flag is set.
  return (GetFieldNumber(*column.Field, unit) >> Part(column).FirstBit & 1u) != 0;
}

// "cargo popup"; a weapon's flag with its weapon: "W1 HiA".
QString FlagCaption(const UnitsColumn& column) {
  const QString caption = QString::fromStdString(Part(column).Caption);
  if (column.Field->WeaponMember.empty()) return caption;
  return QStringLiteral("W%1 %2").arg(column.Field->Index + 1).arg(caption);
}

}  // namespace

UnitsModel::UnitsModel(const UnitDocument& document, const UnitTable& saved, QObject* parent)
    : QAbstractTableModel(parent),
      FDoc(document),
      FSaved(saved),
      FColumns(TableColumns(false)),
      FRows(static_cast<int>(document.Units.Count())) {}

int UnitsModel::ColumnOf(const UnitsColumn& wanted) const {
  // An exact match wins. Otherwise the first column of the same field is taken: a flag finds its
  // number column after the flags are folded, and a number finds its first flag after they are
  // spread out.
  int fallback = -1;
  for (int c = 0; c < columnCount(); ++c) {
    if (Column(c) == wanted) return c;
    if (fallback < 0 && Column(c).Field == wanted.Field) fallback = c;
  }
  return fallback;
}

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

bool UnitsModel::Editable(const UnitsColumn& column) const {
  // The null test comes first, because Readable needs a real field.
  if (column.Field == nullptr || column.Flag >= 0 || !Readable(*column.Field)) return false;
  return column.Field->Member != "NameIds" || !FDoc.HaveNames();
}

void UnitsModel::SetFlagColumns(bool flagColumns) {
  if (flagColumns == FFlagColumns) return;
  // The number of columns changes, so views must drop the indexes they hold; anyone who wants to
  // keep the sort or current cell has to note it before this call.
  beginResetModel();
  FFlagColumns = flagColumns;
  FColumns = TableColumns(flagColumns);
  endResetModel();
}

void UnitsModel::UnitChanged(int unit) {
  // Checked against the rows the views know, not the document's count, so no index beyond their
  // table is announced.
  if (unit < 0 || unit >= FRows) return;
  emit dataChanged(index(unit, 0), index(unit, columnCount() - 1));
}

void UnitsModel::DocumentReset() {
  beginResetModel();
  FRows = static_cast<int>(FDoc.Units.Count());
  endResetModel();
}

void UnitsModel::MarksChanged() {
  // With no rows there is no last cell to name.
  if (FRows > 0) emit dataChanged(index(0, 0), index(FRows - 1, columnCount() - 1));
}

int UnitsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

int UnitsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

// Numbers as numbers, so that a column sorts by value.
QVariant UnitsModel::Value(const UnitsColumn& column, const TMemUnit& unit) const {
  const UnitField& field = *column.Field;
  if (column.Flag >= 0) return static_cast<qlonglong>(FlagSet(column, unit));
  if (field.IsText()) return AnsiToQString(GetFieldText(field, unit));
  return static_cast<qlonglong>(GetFieldNumber(field, unit));
}

bool UnitsModel::Marked(const UnitsColumn& column, std::size_t unit) const {
  // A unit past the end of the saved table has nothing to be compared with and stays unmarked.
  if (unit >= FSaved.Count() || column.Field == nullptr) return false;
  // Compares what the column shows, not the whole record: with flag columns on, changing one flag
  // tints that flag alone, while a number column is tinted for a change in any of its bits.
  return Value(column, FDoc.Units[unit]) != Value(column, FSaved[unit]);
}

QVariant UnitsModel::data(const QModelIndex& index, int role) const {
  const auto unit = static_cast<std::size_t>(index.row());
  // The document can shrink before DocumentReset is called, so the row is tested against both the
  // known rows and the present count.
  if (!index.isValid() || index.row() >= FRows || unit >= FDoc.Units.Count()) return {};
  const UnitsColumn& column = Column(index.column());
  // The number column has to be dealt with here, as everything below follows the Field pointer.
  if (column.Field == nullptr) {
    if (role == Qt::DisplayRole || role == kSortRole) return static_cast<qlonglong>(index.row());
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  if (!Readable(*column.Field)) return {};
  const bool flag = column.Flag >= 0;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // No text, so a flag's cell shows just its check box; its 0 or 1 is still there under the
      // sort role.
      if (flag) return {};
      return Value(column, FDoc.Units[unit]);
    case kSortRole:
      return Value(column, FDoc.Units[unit]);
    case Qt::CheckStateRole:
      if (!flag) return {};
      return static_cast<int>(FlagSet(column, FDoc.Units[unit]) ? Qt::Checked : Qt::Unchecked);
    case Qt::BackgroundRole:
      if (Marked(column, unit)) return QBrush(kChangedTint);
      return {};
    case Qt::ToolTipRole:
      if (!Marked(column, unit)) return {};
      if (flag)
        return FileValueLine(FlagSet(column, FSaved[unit]) ? QStringLiteral("checked") : QStringLiteral("not checked"));
      // Shows the saved value, not the present one, which the cell already displays.
      return FileValueLine(Value(column, FSaved[unit]).toString());
    case Qt::TextAlignmentRole:
      if (!column.Field->IsText()) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QString UnitsModel::HeaderTip(const UnitsColumn& column) const {
  if (column.Field == nullptr)
    return QStringLiteral("Unit: the record's number in the unit file. A click here gives the file's order back");
  const UnitField& field = *column.Field;
  const QString name = QString::fromStdString(field.Name);
  if (column.Flag >= 0) {
    const QString caption = QString::fromStdString(Part(column).Caption);
    return FieldTip(QString::fromStdString(field.PartsTitle) + QStringLiteral(": ") + caption,
                    RecordPlace(field, field.FirstBit + Part(column).FirstBit, 1), {},
                    name + QStringLiteral(", ") + FlagMeaning(caption));
  }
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
  // The extra line appears only while the names file is read, the same condition under which
  // Editable locks these ids.
  const QString meaning = field.Member == "NameIds" && FDoc.HaveNames()
                              ? QStringLiteral("Each save numbers them after the unit's place")
                              : QString();
  return FieldTip(name, RecordPlace(field), QStringLiteral("0..%1").arg(field.Max), meaning);
}

QVariant UnitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole) return section;
    return {};
  }
  if (section < 0 || section >= columnCount()) return {};
  const UnitsColumn& column = Column(section);
  if (role == Qt::DisplayRole) {
    if (column.Field == nullptr) return QStringLiteral("Unit");
    if (column.Flag >= 0) return FlagCaption(column);
    return QString::fromStdString(column.Field->Name);
  }
  if (role == Qt::ToolTipRole) return HeaderTip(column);
  return {};
}

Qt::ItemFlags UnitsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  const UnitsColumn& column = Column(index.column());
  if (Editable(column)) flags |= Qt::ItemIsEditable;
  // Flags are toggled through the check state and never get ItemIsEditable, since Editable turns
  // them down.
  if (column.Flag >= 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

// A refused value changes nothing and is announced once, naming unit, field and value.
bool UnitsModel::Commit(FieldEdit edit) {
  try {
    const TMemUnit& now = FDoc.Units[edit.Unit];
    // Tries the edit on its own first: EditedUnits throws for a value it refuses, before the
    // callback has been reached.
    const TMemUnit after = EditedUnits(FDoc, {edit})[edit.Unit];
    // Leaving a cell with its old value counts as success but does not reach the callback, so no
    // empty undo step is made.
    if (after == now) return true;
    if (CommitEdit) CommitEdit(edit);
    return true;
  } catch (const std::exception& e) {
    emit Refused(ErrorText(e));
  }
  return false;
}

bool UnitsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= FRows) return false;
  const UnitsColumn& column = Column(index.column());
  FieldEdit edit;
  edit.Unit = static_cast<std::size_t>(index.row());
  edit.Field = column.Field;
  if (role == Qt::CheckStateRole && column.Flag >= 0) {
    // One flag of the field's number: the others stay as stored.
    const std::uint32_t bit = 1u << Part(column).FirstBit;
    // Starts from the stored number and changes one bit: with 5 stored, setting bit 1 gives 5 | 2
    // = 7, and clearing bit 2 gives 5 & ~4 = 1.
    const std::uint32_t now = GetFieldNumber(*column.Field, FDoc.Units[edit.Unit]);
    const bool set = value.toInt() == Qt::Checked;
    edit.Value = static_cast<long long>(set ? now | bit : now & ~bit);
    return Commit(edit);
  }
  // Also turns away the unit's number, whose null Field would fail in the lines below.
  if (role != Qt::EditRole || !Editable(column)) return false;
  try {
    if (edit.Field->IsText())
      edit.Value = QStringToAnsi(value.toString());
    else
      edit.Value = value.toLongLong();
  } catch (const std::exception& e) {
    // A text that fails to convert never becomes an edit, so it is announced here instead of in
    // Commit.
    emit Refused(ErrorText(e));
    return false;
  }
  return Commit(edit);
}

UnitsFilterModel::UnitsFilterModel(const UnitDocument& document, QObject* parent)
    : QSortFilterProxyModel(parent), FDoc(document) {
  setSortCaseSensitivity(Qt::CaseInsensitive);
  // Sorting by display text would leave flag columns unsorted, because their display value is
  // empty.
  setSortRole(UnitsModel::kSortRole);
}

void UnitsFilterModel::SetFilter(const QString& filter) {
  // An unchanged filter skips the new pass over all rows.
  if (filter == FFilter) return;
  FFilter = filter;
  invalidateFilter();
}

bool UnitsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  const auto unit = static_cast<std::size_t>(sourceRow);
  // The count is tested first, so a source row beyond a document that has shrunk is hidden and not
  // read.
  return unit < FDoc.Units.Count() && UnitMatchesFilter(FDoc, unit, FFilter);
}
