#include "weaponsband.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "changemark.h"
#include "document/unitclipboard.h"
#include "errorreport.h"
#include "fielderror.h"
#include "fieldtips.h"
#include "flagguard.h"
#include "placement.h"
#include "unitdata/shownlimits.h"
#include "unitdata/unitfields.h"
#include "unitdata/unitrecord.h"
#include "widgets/cp1252.h"
#include "widgets/fitcombo.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/wheelguard.h"

namespace {

constexpr int kGridRows = 5;
constexpr int kRowHeight = 16;
constexpr int kTextMargin = 2;
constexpr int kEditorY = 464;

// The tables give client coordinates; a control placed on the band is shifted by its corner.
constexpr QPoint kOrigin = TWeaponsBand::kArea.topLeft();
QRect OnBand(int x, int y, int width, int height) { return QRect(x - kOrigin.x(), y - kOrigin.y(), width, height); }

enum class WeaponKind {
  List,   // a drop-down list: entry n stands for the value n
  Spin,   // a number typed
  Box,    // a check box of the whole value: checked for any value but 0, stores 1 or 0
  Flags,  // a check box per part of the field, each its own bit
  Name,   // the weapon's name
};

// What a control shows and stores of the current weapon: bits FirstBit .. FirstBit + BitCount - 1
// of the weapon's field `Member` in the core's table (BitCount 0: the whole field); Step orders
// the Tab key.
struct Binding {
  const char* Member;
  int FirstBit = 0;
  int BitCount = 0;
  int Step = 0;
};

// One grid column and its control in the editor row.
struct WeaponRow {
  const char* Name;  // object name; the boxes of a row of flags are Name0, Name1, ...
  WeaponKind Kind;
  int X, Width;  // in the editor row; flags: the first box, and the distance to the next
  int Maximum;   // a spin edit's range 0..Maximum; the characters a name takes; the entries a list shows at once
  int Typed;     // the characters typed into a spin edit
  bool Capped;   // a spin edit stores a larger typed number as Maximum; else it is refused
  std::vector<const char*> Items;  // of a list
  int ColumnWidth;
  const char* Header;   // of the grid column; none for flags: their parts' captions
  const char* Title;    // in tooltips and messages
  const char* Meaning;  // in tooltips; none for none
  Binding Bind;
};

const char* const kPicItems[] = {
    "[none]",  "9mm",  "12mm",    "20mm",  "22mm",   "24mm",       "30mm",      "35mm",    "40mm",
    "50mm",    "80mm", "90mm",    "100mm", "105mm",  "110mm",      "120mm",     "135mm",   "200mm",
    "220mm",   "Fuel", "Ammo",    "Build", "Repair", "0,25t Bomb", "1,8t Bomb", "2t Bomb", "Depth C.",
    "Bazooka", "Mine", "Torpedo", "SRM",   "MRM",    "SS Miss",    "SA Miss",   "AA Miss", "AS Miss",
};
static_assert(std::size(kPicItems) == kShownPictures);

constexpr const char* kOneHotRange = "one bit per entry but the first, which sets none";

// The item of a list at an index; empty when the list has none there.
QString ItemText(const QComboBox* list, std::uint32_t index) {
  return index < static_cast<std::uint32_t>(list->count()) ? list->itemText(static_cast<int>(index)) : QString();
}

// Splits a target text back into its marks; nothing when it is not made of the two pieces.
std::optional<std::vector<bool>> TargetMarks(const QString& text) {
  static const QString set = QString::fromLatin1("  X   ");
  static const QString clear = QString::fromLatin1("  ||    ");
  std::vector<bool> marks;
  for (qsizetype pos = 0; pos < text.size();) {
    if (text.mid(pos, set.size()) == set) {
      marks.push_back(true);
      pos += set.size();
    } else if (text.mid(pos, clear.size()) == clear) {
      marks.push_back(false);
      pos += clear.size();
    } else {
      return std::nullopt;
    }
  }
  return marks;
}

// The grid looks like a classic string grid: header cells in button colour, the selected row in
// the highlight colour whether or not the grid has the focus, text never elided. The target
// marks are drawn centred under their header groups; the cell text itself stays as it is.
class WeaponsGridDelegate : public QStyledItemDelegate {
 public:
  WeaponsGridDelegate(int flagColumn, QObject* parent) : QStyledItemDelegate(parent), FFlagColumn(flagColumn) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QPalette& pal = option.widget != nullptr ? option.widget->palette() : option.palette;
    const bool fixed = index.row() == 0 || index.column() == 0;
    const bool selected = !fixed && (option.state & QStyle::State_Selected);
    const QColor background = pal.color(QPalette::Active, fixed      ? QPalette::Button
                                                          : selected ? QPalette::Highlight
                                                                     : QPalette::Base);
    const QColor foreground = pal.color(QPalette::Active, fixed      ? QPalette::ButtonText
                                                          : selected ? QPalette::HighlightedText
                                                                     : QPalette::Text);
    // A value changed since the file was opened or saved: tinted, in the selected row as a strip.
    const bool marked = !fixed && index.data(Qt::BackgroundRole).isValid();
    painter->save();
    painter->fillRect(option.rect, marked && !selected ? kChangedTint : background);
    if (marked && selected) painter->fillRect(option.rect.adjusted(0, option.rect.height() - 3, 0, 0), kChangedTint);
    painter->setClipRect(option.rect);
    painter->setPen(foreground);
    painter->setFont(option.font);
    const QString text = index.data().toString();
    if (fixed || index.column() != FFlagColumn || !PaintTargets(painter, option, index, text))
      painter->drawText(option.rect.adjusted(kTextMargin, 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
  }

 private:
  int FFlagColumn;  // the column of a flag field, whose marks go under their captions

  static bool PaintTargets(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                           const QString& text) {
    const auto marks = TargetMarks(text);
    const QStringList groups = index.model()->index(0, index.column()).data().toString().split(QLatin1Char(' '));
    if (!marks || marks->size() > static_cast<std::size_t>(groups.size())) return false;
    const QFontMetricsF fm(option.font);
    qreal x = option.rect.left() + kTextMargin;
    const qreal space = fm.horizontalAdvance(QLatin1Char(' '));
    for (std::size_t i = 0; i < marks->size(); ++i) {
      const qreal groupWidth = fm.horizontalAdvance(groups[static_cast<qsizetype>(i)]);
      const QString mark = (*marks)[i] ? QStringLiteral("X") : QStringLiteral("||");
      const qreal markWidth = fm.horizontalAdvance(mark);
      const QRectF slot(x + (groupWidth - markWidth) / 2, option.rect.top(), markWidth + 1, option.rect.height());
      painter->drawText(slot, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, mark);
      x += groupWidth + space;
    }
    return true;
  }
};

// Single selection that can never be cleared: Ctrl+click or Ctrl+Space on the selected row
// would otherwise leave no row highlighted while a weapon is still being edited.
class WeaponsGridView : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override {
    auto command = QTableWidget::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
      command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return command;
  }
};

// The record field of a weapon's member: "W2.Power".
const UnitField& WeaponField(int weapon, const char* member) {
  return RecordField("W" + std::to_string(weapon + 1) + "." + member);
}

// Where one weapon's value lives.
QString WeaponPlace(const UnitField& field) {
  if (field.Home == FieldHome::WeaponNamesFile)
    return QStringLiteral("the weapon-names file WC000.DAT, the unit's line");
  return RecordPlace(field);
}

bool IsTyped(WeaponKind kind) { return kind == WeaponKind::Spin || kind == WeaponKind::Name; }

}  // namespace

// The band's table: one row per grid column, left to right, each with its editor control.
// One row per control, kept as written.
// clang-format off
struct TWeaponsBand::Layout {
  static const std::vector<WeaponRow>& Rows() {
    static const std::vector<WeaponRow> rows = {
        {"WpnSpecial", WeaponKind::List, 26, 65, 5, 0, false, {"Weapon", "Ammunition", "Fuel", "Energy", "Material"}, 67, "Special Use", "Special use", nullptr, {"SpecialUse", 0, 0, 10}},
        {"WpnPower", WeaponKind::Spin, 94, 41, 65535, 5, true, {}, 43, "Power", "Power", nullptr, {"Power", 0, 0, 60}},
        {"WpnMin", WeaponKind::Spin, 138, 35, 255, 3, true, {}, 37, "Min", "Min", nullptr, {"Min", 0, 0, 70}},
        {"WpnMax", WeaponKind::Spin, 176, 35, 255, 3, true, {}, 37, "Max", "Max", nullptr, {"Max", 0, 0, 80}},
        // Not capped: a number above 65535 is refused rather than stored as 65535.
        {"WpnAmmo", WeaponKind::Spin, 214, 41, 65535, 5, false, {}, 43, "Ammo", "Ammo", nullptr, {"Ammo", 0, 0, 90}},
        {"WpnTrg", WeaponKind::Flags, 260, 22, 0, 0, false, {}, 155, nullptr, "Targets", nullptr, {"Targets", 0, 0, 100}},
        {"WpnSpecType", WeaponKind::List, 414, 73, 10, 0, false, {"[none]", "Air-Air M.", "Surf.-Air M.", "Air-Surf. M.", "Surf.-Surf. M.", "Torpeto", "Bomb", "Depth Charge", "Light Gun", "Heavy Gun"}, 75, "Special Type", "Special type", nullptr, {"SpecialType", 0, 0, 20}},
        {"WpnGenType", WeaponKind::List, 490, 73, 8, 0, false, {"[none]", "Light Gun", "Heavy Gun", "Long Missile", "Missile", "Bomb", "Depth Charge", "Torpeto"}, 75, "General Type", "General type", nullptr, {"GeneralType", 0, 0, 30}},
        {"WpnRange", WeaponKind::List, 566, 49, 4, 0, false, {"[none]", "Interm.", "Short", "Long"}, 51, "Range", "Range", nullptr, {"Range", 0, 0, 40}},
        {"WpnUnkn", WeaponKind::Box, 618, 14, 0, 0, false, {}, 15, "?", "Unknown flag", "No known meaning", {"UnknownFlag", 0, 0, 110}},
        {"WpnPic", WeaponKind::List, 634, 53, 15, 0, false, {std::begin(kPicItems), std::end(kPicItems)}, 55, "Pic", "Picture", nullptr, {"Pic", 0, 0, 50}},
        {"WpnName", WeaponKind::Name, 690, 95, static_cast<int>(kWeaponNameLimit), 0, false, {}, 96, "Name", "Name", nullptr, {"Name", 0, 0, 120}},
    };
    return rows;
  }
};
// clang-format on

struct TWeaponsBand::Column {
  const WeaponRow* Row;
  int Index;                               // in the grid
  std::array<const UnitField*, 4> Fields;  // of each weapon
  QWidget* Control = nullptr;              // its first editor control
};

struct TWeaponsBand::Bound {
  QWidget* Control;
  const Column* Col;
  int FirstBit;
  int BitCount;          // 0: the whole field
  QString Caption;       // a flag's part caption
  bool Touched = false;  // the user changed it since the weapon was shown
  QString Tip;           // its tooltip without the mark of a changed value

  const UnitField& Field(int weapon) const { return *Col->Fields.at(static_cast<std::size_t>(weapon)); }
  WeaponKind Kind() const { return Col->Row->Kind; }
};

std::string TargetMaskText(std::uint32_t mask, std::uint8_t count) {
  std::string text;
  for (unsigned i = 0; i < count; ++i) text += (i < 32 && (mask >> i) & 1u) ? "  X   " : "  ||    ";
  return text;
}

TWeaponsBand::TWeaponsBand(RecordSource record, QWidget* parent) : TWeaponsBand(parent) {
  connect(this, &TWeaponsBand::WeaponEdited, this, [this, record = std::move(record)](const TMemUnit& after) {
    record() = after;
    FollowUnit(after);
  });
}

TWeaponsBand::~TWeaponsBand() = default;

std::optional<ControlBinding> TWeaponsBand::BindingOf(const QWidget* control) const {
  for (const Bound& b : FBound)
    if (b.Control == control) return ControlBinding{&b.Field(FCurWeapon), b.FirstBit, b.BitCount};
  return std::nullopt;
}

QWidget* TWeaponsBand::ControlShowing(const UnitField& field, int valueBit) {
  if (field.Member != "Weapons" || field.Index < 0 || field.Index > 3) return nullptr;
  for (const Bound& b : FBound) {
    if (&b.Field(field.Index) != &field) continue;
    if (b.BitCount != 0 && valueBit >= 0 && (valueBit < b.FirstBit || valueBit >= b.FirstBit + b.BitCount)) continue;
    SelectWeapon(field.Index);
    return b.Control;
  }
  return nullptr;
}

TWeaponsBand::TWeaponsBand(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("WeaponsBand"));
  setGeometry(kArea);

  const std::vector<WeaponRow>& rows = Layout::Rows();
  const int gridColumns = static_cast<int>(rows.size()) + 1;
  int flagColumn = -1;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    Column& column = FColumns.emplace_back();
    column.Row = &rows[k];
    column.Index = static_cast<int>(k) + 1;
    for (int w = 0; w < 4; ++w) column.Fields[static_cast<std::size_t>(w)] = &WeaponField(w, rows[k].Bind.Member);
    if (rows[k].Kind == WeaponKind::Flags) flagColumn = column.Index;
  }

  auto* grid = new WeaponsGridView(kGridRows, gridColumns, this);
  FWeaponsGrid = grid;
  grid->setObjectName(QStringLiteral("WeaponsGrid"));
  grid->setGeometry(OnBand(8, 368, 777, 88));
  grid->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setAutoScroll(false);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setTabKeyNavigation(false);
  grid->setTextElideMode(Qt::ElideNone);
  grid->setWordWrap(false);
  grid->setShowGrid(true);
  grid->setItemDelegate(new WeaponsGridDelegate(flagColumn, grid));
  for (int r = 0; r < kGridRows; ++r) {
    grid->setRowHeight(r, kRowHeight);
    for (int c = 0; c < gridColumns; ++c) {
      auto* item = new QTableWidgetItem;
      // Header row and column can be neither selected nor reached by keys.
      item->setFlags(r == 0 || c == 0 ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      grid->setItem(r, c, item);
    }
  }
  grid->setCurrentCell(1, 1);
  connect(grid, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int, int) { Guarded([&] { WeaponsGridSelectCell(column, row); }); });

  // The controls in the order of their steps, which is the order of the Tab key.
  std::vector<Column*> order;
  for (Column& column : FColumns) order.push_back(&column);
  std::stable_sort(order.begin(), order.end(),
                   [](const Column* a, const Column* b) { return a->Row->Bind.Step < b->Row->Bind.Step; });
  for (Column* column : order) {
    const WeaponRow& row = *column->Row;
    const QString name = QString::fromLatin1(row.Name);
    const auto bind = [&](QWidget* control, int firstBit, int bitCount, const QString& caption = {}) {
      control->setObjectName(name);
      FBound.push_back({control, column, firstBit, bitCount, caption, false, QString()});
      if (column->Control == nullptr) column->Control = control;
    };
    switch (row.Kind) {
      case WeaponKind::List: {
        auto* list = new FitCombo(this);
        list->setGeometry(OnBand(row.X, kEditorY, row.Width, 21));
        for (const char* item : row.Items) list->addItem(QString::fromLatin1(item));
        list->setMaxVisibleItems(row.Maximum);
        FitPopupToItems(list);
        TakeWheelOnlyWithFocus(list);
        bind(list, row.Bind.FirstBit, row.Bind.BitCount);
        break;
      }
      case WeaponKind::Spin: {
        auto* spin = new SpinEdit(this);
        spin->setGeometry(OnBand(row.X, kEditorY, row.Width, 22));
        spin->setRange(0, row.Maximum);
        spin->SetMaxTypedLength(row.Typed);
        spin->setAccessibleName(QString::fromLatin1(row.Title));
        bind(spin, row.Bind.FirstBit, row.Bind.BitCount);
        break;
      }
      case WeaponKind::Box: {
        auto* box = new QCheckBox(this);
        box->setGeometry(OnBand(row.X, kEditorY, 14, 14));
        bind(box, row.Bind.FirstBit, row.Bind.BitCount);
        break;
      }
      case WeaponKind::Flags: {
        const std::vector<FieldPart>& parts = column->Fields[0]->Parts;
        for (std::size_t n = 0; n < parts.size(); ++n) {
          auto* box = new QCheckBox(this);
          box->setGeometry(OnBand(row.X + row.Width * static_cast<int>(n), kEditorY, 14, 14));
          bind(box, parts[n].FirstBit, parts[n].BitCount, QString::fromStdString(parts[n].Caption));
          box->setObjectName(name + QString::number(n));
        }
        break;
      }
      case WeaponKind::Name: {
        auto* edit = new NameEdit(this);
        edit->setGeometry(OnBand(row.X, kEditorY, row.Width, 21));
        edit->SetTypingLimit(row.Maximum);
        // The weapon-names file separates its fields with ':' and has no escape for it.
        edit->SetRefusedCharacters(QStringLiteral(":"));
        bind(edit, row.Bind.FirstBit, row.Bind.BitCount);
        break;
      }
    }
  }
  for (Bound& b : FBound) {
    const auto edit = [this, &b] { Guarded([&] { Edit(b); }); };
    switch (b.Kind()) {
      case WeaponKind::List:
        connect(static_cast<QComboBox*>(b.Control), &QComboBox::activated, this, edit);
        break;
      case WeaponKind::Spin:
        connect(static_cast<SpinEdit*>(b.Control), &SpinEdit::Changed, this, edit);
        break;
      case WeaponKind::Box:
      case WeaponKind::Flags:
        connect(static_cast<QCheckBox*>(b.Control), &QCheckBox::toggled, this, edit);
        break;
      case WeaponKind::Name:
        connect(static_cast<NameEdit*>(b.Control), &QLineEdit::textChanged, this, edit);
        break;
    }
  }
  SetEditorTips();
  SetupWeaponsGrid();
}

void TWeaponsBand::SetupWeaponsGrid() {
  FWeaponsGrid->setColumnWidth(0, 12);
  FWeaponsGrid->item(0, 0)->setText(QStringLiteral("#"));
  FWeaponsGrid->item(0, 0)->setToolTip(QStringLiteral("Weapon number"));
  for (const Column& column : FColumns) {
    const WeaponRow& row = *column.Row;
    QString header = QString::fromLatin1(row.Header != nullptr ? row.Header : "");
    if (row.Kind == WeaponKind::Flags) {
      QStringList captions;
      for (const FieldPart& part : column.Fields[0]->Parts) captions << QString::fromStdString(part.Caption);
      header = captions.join(QLatin1Char(' '));
    }
    FWeaponsGrid->setColumnWidth(column.Index, row.ColumnWidth);
    FWeaponsGrid->item(0, column.Index)->setText(header);
    QString tip = QString::fromLatin1(row.Title);
    for (int w = 0; w < 4; ++w)
      tip += QStringLiteral("\nWeapon %1: %2").arg(w + 1).arg(WeaponPlace(*column.Fields[static_cast<std::size_t>(w)]));
    FWeaponsGrid->item(0, column.Index)->setToolTip(tip);
  }
  for (int r = 1; r < kGridRows; ++r) FWeaponsGrid->item(r, 0)->setText(QString::number(r));
}

bool TWeaponsBand::Shown(const Column& column) const {
  return FWeaponNamesShown || column.Fields[0]->Home != FieldHome::WeaponNamesFile;
}

QString TWeaponsBand::CellText(const Column& column, const TMemUnit& record, int weapon) const {
  const UnitField& field = *column.Fields.at(static_cast<std::size_t>(weapon));
  if (column.Row->Kind == WeaponKind::Name) return AnsiToQString(GetFieldText(field, record));
  const std::uint32_t value = GetFieldNumber(field, record);
  switch (column.Row->Kind) {
    case WeaponKind::List:
      return ItemText(static_cast<const QComboBox*>(column.Control), value);
    case WeaponKind::Box:
      return value != 0 ? QStringLiteral(" X") : QStringLiteral(" ||");
    case WeaponKind::Flags:
      return QString::fromLatin1(TargetMaskText(value, static_cast<std::uint8_t>(field.Parts.size())));
    default:
      return QString::number(value);
  }
}

// The file's value as the editor row shows it.
QString TWeaponsBand::FileText(const Column& column, const TMemUnit& record, int weapon) const {
  const UnitField& field = *column.Fields.at(static_cast<std::size_t>(weapon));
  switch (column.Row->Kind) {
    case WeaponKind::List: {
      const auto* list = static_cast<const QComboBox*>(column.Control);
      const std::uint32_t value = GetFieldNumber(field, record);
      return value < static_cast<std::uint32_t>(list->count()) ? list->itemText(static_cast<int>(value))
                                                               : QStringLiteral("no entry (%1)").arg(value);
    }
    case WeaponKind::Box:
      return GetFieldNumber(field, record) != 0 ? QStringLiteral("checked") : QStringLiteral("not checked");
    case WeaponKind::Name:
      return QStringLiteral("\"%1\"").arg(AnsiToQString(GetFieldText(field, record)));
    default:
      return CellText(column, record, weapon);
  }
}

bool TWeaponsBand::Differs(const Column& column, const TMemUnit& a, const TMemUnit& b, int weapon) {
  const UnitField& field = *column.Fields.at(static_cast<std::size_t>(weapon));
  if (field.IsText()) return GetFieldText(field, a) != GetFieldText(field, b);
  return GetFieldNumber(field, a) != GetFieldNumber(field, b);
}

void TWeaponsBand::Edit(Bound& bound) {
  // The row is being filled by program: the controls show the weapon's own values.
  if (FFillingWeapon || !FShown) return;
  bound.Touched = true;
  TMemUnit after = *FShown;
  if (FieldResult error = Store(bound, after)) {
    error->Weapon = FCurWeapon + 1;
    UpdateMarks();
    emit Refused(*error);
    return;
  }
  if (!(after == *FShown)) emit WeaponEdited(after, FCurWeapon, bound.Col->Index, IsTyped(bound.Kind()));
  UpdateMarks();
  emit Edited();
}

FieldResult TWeaponsBand::Store(const Bound& bound, TMemUnit& record) const {
  const UnitField& field = bound.Field(FCurWeapon);
  switch (bound.Kind()) {
    case WeaponKind::List: {
      // A list without a selection (a picture beyond the list) keeps the weapon's value.
      const int index = static_cast<const QComboBox*>(bound.Control)->currentIndex();
      if (index >= 0) PutFieldBits(field, record, bound.FirstBit, bound.BitCount, static_cast<std::uint32_t>(index));
      break;
    }
    case WeaponKind::Spin: {
      const auto& spin = *static_cast<const SpinEdit*>(bound.Control);
      const long long value = bound.Col->Row->Capped ? MinInt(spin.value(), bound.Col->Row->Maximum) : spin.value();
      if (FieldResult error = RangeError(spin, value, field.Max)) return error;
      PutFieldBits(field, record, bound.FirstBit, bound.BitCount, static_cast<std::uint32_t>(value));
      break;
    }
    case WeaponKind::Box:
    case WeaponKind::Flags:
      // Only its own bits: the others stay as they are.
      PutFieldBits(field, record, bound.FirstBit, bound.BitCount,
                   static_cast<const QCheckBox*>(bound.Control)->isChecked() ? 1 : 0);
      break;
    case WeaponKind::Name:
      field.TextRef(record, static_cast<std::size_t>(field.Index)) =
          static_cast<const NameEdit*>(bound.Control)->AnsiText();
      break;
  }
  return std::nullopt;
}

FieldResult TWeaponsBand::StoreUnit(TMemUnit& record) const {
  for (const Bound& b : FBound) {
    if (!b.Touched) continue;  // the record's own value stays
    if (FieldResult error = Store(b, record)) {
      error->Weapon = FCurWeapon + 1;
      return error;
    }
  }
  return std::nullopt;
}

void TWeaponsBand::ShowUnit(const TMemUnit& record) {
  FShown = record;
  ShowCells();
  ShowWeapon();
}

void TWeaponsBand::FollowUnit(const TMemUnit& record) {
  FShown = record;
  ShowCells();
  UpdateMarks();
}

void TWeaponsBand::ShowCells() {
  if (!FShown) return;
  for (int w = 0; w < 4; ++w)
    for (const Column& column : FColumns)
      FWeaponsGrid->item(w + 1, column.Index)->setText(Shown(column) ? CellText(column, *FShown, w) : QString());
}

void TWeaponsBand::ShowWeapon() {
  if (!FShown) return;
  const TMemUnit& record = *FShown;
  const FlagGuard filling(FFillingWeapon);
  for (Bound& b : FBound) {
    const UnitField& field = b.Field(FCurWeapon);
    b.Touched = false;
    if (b.Kind() == WeaponKind::Name) {
      static_cast<NameEdit*>(b.Control)->SetAnsiText(GetFieldText(field, record));
      continue;
    }
    const std::uint32_t value = GetFieldBits(field, record, b.FirstBit, b.BitCount);
    switch (b.Kind()) {
      case WeaponKind::List: {
        // A value beyond the list shows no selection; the weapon keeps its number.
        auto* list = static_cast<QComboBox*>(b.Control);
        list->setCurrentIndex(value < static_cast<std::uint32_t>(list->count()) ? static_cast<int>(value) : -1);
        break;
      }
      case WeaponKind::Spin:
        static_cast<SpinEdit*>(b.Control)->setValue(static_cast<int>(value));
        break;
      case WeaponKind::Box:
      case WeaponKind::Flags:
        static_cast<QCheckBox*>(b.Control)->setChecked(value != 0);
        break;
      case WeaponKind::Name:
        break;
    }
  }
  UpdateMarks();
}

void TWeaponsBand::SetEditorTips() {
  const int w = FCurWeapon;
  for (Bound& b : FBound) {
    const WeaponRow& row = *b.Col->Row;
    const UnitField& field = b.Field(w);
    const QString title = QStringLiteral("%1 of weapon %2").arg(QString::fromLatin1(row.Title)).arg(w + 1);
    const QString meaning = QString::fromLatin1(row.Meaning != nullptr ? row.Meaning : "");
    switch (row.Kind) {
      case WeaponKind::List:
        b.Tip = FieldTip(title, WeaponPlace(field),
                         field.Coding == FieldCoding::OneHot ? QString::fromLatin1(kOneHotRange)
                                                             : QStringLiteral("0..%1").arg(row.Items.size() - 1),
                         meaning);
        break;
      case WeaponKind::Spin:
        b.Tip = FieldTip(title, WeaponPlace(field), QStringLiteral("0..%1").arg(row.Maximum), meaning);
        break;
      case WeaponKind::Box:
        b.Tip = FieldTip(title, WeaponPlace(field), {}, meaning);
        break;
      case WeaponKind::Flags:
        b.Tip = FieldTip(
            QStringLiteral("%1 %2 of weapon %3").arg(QString::fromStdString(field.PartsTitle), b.Caption).arg(w + 1),
            RecordPlace(field, field.FirstBit + b.FirstBit, b.BitCount), {}, meaning);
        break;
      case WeaponKind::Name:
        b.Tip = FieldTip(title, WeaponPlace(field), QStringLiteral("up to %1 characters").arg(row.Maximum), meaning);
        break;
    }
    b.Control->setToolTip(b.Tip);
  }
}

void TWeaponsBand::SetFileRecord(const TMemUnit& record) {
  if (FFileRecord == record) return;  // every showing and edit keeps the marks up to date itself
  FFileRecord = record;
  UpdateMarks();
}

void TWeaponsBand::SelectWeapon(int weapon) {
  if (weapon < 0 || weapon > 3) return;
  FWeaponsGrid->setCurrentCell(weapon + 1, std::max(1, FWeaponsGrid->currentColumn()));
}

void TWeaponsBand::UpdateMarks() {
  if (!FFileRecord || !FShown) return;
  const TMemUnit& record = *FShown;
  const TMemUnit& file = *FFileRecord;
  for (int i = 0; i < 4; ++i)
    for (const Column& column : FColumns) {
      QTableWidgetItem* cell = FWeaponsGrid->item(i + 1, column.Index);
      if (Shown(column) && Differs(column, record, file, i)) {
        cell->setData(Qt::BackgroundRole, QBrush(kChangedTint));
        cell->setToolTip(FileValueLine(FileText(column, file, i)));
      } else if (cell->data(Qt::BackgroundRole).isValid()) {
        cell->setData(Qt::BackgroundRole, QVariant());
        cell->setToolTip(QString());
      }
    }

  // The editor row: the unit's weapon, and a typed value its field refused.
  for (const Bound& b : FBound) {
    const UnitField& field = b.Field(FCurWeapon);
    if (b.Kind() == WeaponKind::Flags) {
      const bool fileBit = GetFieldBits(field, file, b.FirstBit, b.BitCount) != 0;
      SetChangeMark(*b.Control, (GetFieldBits(field, record, b.FirstBit, b.BitCount) != 0) != fileBit, b.Tip,
                    fileBit ? QStringLiteral("checked") : QStringLiteral("not checked"));
      continue;
    }
    TMemUnit typed = record;
    const bool refused = b.Touched && Store(b, typed).has_value();
    const bool differs = Shown(*b.Col) && (refused || Differs(*b.Col, record, file, FCurWeapon));
    SetChangeMark(*b.Control, differs, b.Tip, FileText(*b.Col, file, FCurWeapon));
  }
}

void TWeaponsBand::EnableWeaponNames(bool enabled) {
  FWeaponNamesShown = enabled;
  for (const Bound& b : FBound)
    if (b.Field(0).Home == FieldHome::WeaponNamesFile) b.Control->setEnabled(enabled);
}

void TWeaponsBand::WeaponsGridSelectCell(int /*column*/, int row) {
  if (row < 1 || row > 4 || row - 1 == FCurWeapon) return;
  FCurWeapon = row - 1;
  SetEditorTips();
  ShowWeapon();
}
