#include "weaponsband.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "changemark.h"
#include "errorreport.h"
#include "fielderror.h"
#include "fieldtips.h"
#include "flagguard.h"
#include "placement.h"
#include "unitclipboard.h"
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
constexpr int kGridColumns = 13;
constexpr int kRowHeight = 16;
constexpr int kTextMargin = 2;
constexpr int kTargetColumn = 6;
constexpr int kTargetCount = 7;

enum WeaponColumn {
  ColSpecial = 1,
  ColPower,
  ColMin,
  ColMax,
  ColAmmo,
  ColTargets,
  ColSpecType,
  ColGenType,
  ColRange,
  ColUnkn,
  ColPic,
  ColName,
};

struct GridColumn {
  int Width;
  const char* Header;
  const char* Member;  // the weapon's field in the record's field table
  const char* Title;   // in tooltips
};

constexpr GridColumn kColumns[kGridColumns] = {
    {12, "#", nullptr, "Weapon number"},
    {67, "Special Use", "SpecialUse", "Special use"},
    {43, "Power", "Power", "Power"},
    {37, "Min", "Min", "Min"},
    {37, "Max", "Max", "Max"},
    {43, "Ammo", "Ammo", "Ammo"},
    {155, "HiA LoA Gnd Sea USu Rds Bui", "Targets", "Targets"},  // target bits 0..6, left to right
    {75, "Special Type", "SpecialType", "Special type"},
    {75, "General Type", "GeneralType", "General type"},
    {51, "Range", "Range", "Range"},
    {15, "?", "UnknownFlag", "Unknown flag"},
    {55, "Pic", "Pic", "Picture"},
    {96, "Name", "Name", "Name"},
};

// The record field of a weapon's member: "W2.Power".
const UnitField& WeaponField(int weapon, const char* member) {
  return RecordField("W" + std::to_string(weapon + 1) + "." + member);
}

// Where one weapon's value lives.
QString WeaponPlace(int weapon, const char* member) {
  const UnitField& field = WeaponField(weapon, member);
  if (field.Home == FieldHome::WeaponNamesFile)
    return QStringLiteral("the weapon-names file WC000.DAT, the unit's line");
  return RecordPlace(field);
}

constexpr const char* kOneHotRange = "one bit per entry but the first, which sets none";

constexpr int kEditorY = 464;

// The tables give client coordinates; a control placed on the band is shifted by its corner.
constexpr QPoint kOrigin = TWeaponsBand::kArea.topLeft();
QRect OnBand(int x, int y, int width, int height) { return QRect(x - kOrigin.x(), y - kOrigin.y(), width, height); }

struct ListSetup {
  QComboBox* TWeaponsBand::*Member;
  const char* Name;
  int X;
  int Width;
  int Shown;
  std::vector<const char*> Items;
  int Column;  // its grid column, which names the field
};

struct SpinSetup {
  SpinEdit* TWeaponsBand::*Member;
  const char* Name;
  int X;
  int Width;
  int Maximum;
  int Typed;
  const char* Field;  // its grid column's header, the field's name in messages
  int Column;
};

const char* const kPicItems[] = {
    "[none]",  "9mm",  "12mm",    "20mm",  "22mm",   "24mm",       "30mm",      "35mm",    "40mm",
    "50mm",    "80mm", "90mm",    "100mm", "105mm",  "110mm",      "120mm",     "135mm",   "200mm",
    "220mm",   "Fuel", "Ammo",    "Build", "Repair", "0,25t Bomb", "1,8t Bomb", "2t Bomb", "Depth C.",
    "Bazooka", "Mine", "Torpedo", "SRM",   "MRM",    "SS Miss",    "SA Miss",   "AA Miss", "AS Miss",
};
static_assert(std::size(kPicItems) == kShownPictures);

constexpr int kTargetX[kTargetCount] = {260, 282, 304, 326, 348, 370, 392};

// The item of a list at an index; empty when the list has none there.
QString ItemText(const QComboBox* list, int index) { return index < list->count() ? list->itemText(index) : QString(); }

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
  using QStyledItemDelegate::QStyledItemDelegate;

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
    if (fixed || index.column() != kTargetColumn || !PaintTargets(painter, option, index, text))
      painter->drawText(option.rect.adjusted(kTextMargin, 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
  }

 private:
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

}  // namespace

// The tables that name the band's own controls.
struct TWeaponsBand::Layout {
  static const std::vector<ListSetup>& Lists() {
    static const std::vector<ListSetup> lists = {
        {&TWeaponsBand::FWpnSpecial,
         "WpnSpecial",
         26,
         65,
         5,
         {"Weapon", "Ammunition", "Fuel", "Energy", "Material"},
         ColSpecial},
        {&TWeaponsBand::FWpnSpecType,
         "WpnSpecType",
         414,
         73,
         10,
         {"[none]", "Air-Air M.", "Surf.-Air M.", "Air-Surf. M.", "Surf.-Surf. M.", "Torpeto", "Bomb", "Depth Charge",
          "Light Gun", "Heavy Gun"},
         ColSpecType},
        {&TWeaponsBand::FWpnGenType,
         "WpnGenType",
         490,
         73,
         8,
         {"[none]", "Light Gun", "Heavy Gun", "Long Missile", "Missile", "Bomb", "Depth Charge", "Torpeto"},
         ColGenType},
        {&TWeaponsBand::FWpnRange, "WpnRange", 566, 49, 4, {"[none]", "Interm.", "Short", "Long"}, ColRange},
        {&TWeaponsBand::FWpnPic, "WpnPic", 634, 53, 15, {std::begin(kPicItems), std::end(kPicItems)}, ColPic},
    };
    return lists;
  }

  static constexpr SpinSetup kSpins[] = {
      {&TWeaponsBand::FWpnPower, "WpnPower", 94, 41, 65535, 5, "Power", ColPower},
      {&TWeaponsBand::FWpnMin, "WpnMin", 138, 35, 255, 3, "Min", ColMin},
      {&TWeaponsBand::FWpnMax, "WpnMax", 176, 35, 255, 3, "Max", ColMax},
      {&TWeaponsBand::FWpnAmmo, "WpnAmmo", 214, 41, 65535, 5, "Ammo", ColAmmo},
  };
};

std::string TargetMaskText(std::uint32_t mask, std::uint8_t count) {
  std::string text;
  for (unsigned i = 0; i < count; ++i) text += (i < 32 && (mask >> i) & 1u) ? "  X   " : "  ||    ";
  return text;
}

TWeaponsBand::TWeaponsBand(RecordSource currentRecord, QWidget* parent)
    : QWidget(parent), FCurrentRecord(std::move(currentRecord)) {
  setObjectName(QStringLiteral("WeaponsBand"));
  setGeometry(kArea);

  auto* grid = new WeaponsGridView(kGridRows, kGridColumns, this);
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
  grid->setItemDelegate(new WeaponsGridDelegate(grid));
  for (int r = 0; r < kGridRows; ++r) {
    grid->setRowHeight(r, kRowHeight);
    for (int c = 0; c < kGridColumns; ++c) {
      auto* item = new QTableWidgetItem;
      // Header row and column can be neither selected nor reached by keys.
      item->setFlags(r == 0 || c == 0 ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      grid->setItem(r, c, item);
    }
  }
  grid->setCurrentCell(1, 1);
  connect(grid, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int, int) { Guarded([&] { WeaponsGridSelectCell(column, row); }); });

  for (const ListSetup& s : Layout::Lists()) {
    auto* list = new FitCombo(this);
    this->*s.Member = list;
    list->setObjectName(QString::fromLatin1(s.Name));
    list->setGeometry(OnBand(s.X, kEditorY, s.Width, 21));
    for (const char* item : s.Items) list->addItem(QString::fromLatin1(item));
    list->setMaxVisibleItems(s.Shown);
    FitPopupToItems(list);
    TakeWheelOnlyWithFocus(list);
  }
  connect(FWpnSpecial, &QComboBox::activated, this, [this] { Guarded([&] { WpnSpecialChange(); }); });
  connect(FWpnSpecType, &QComboBox::activated, this, [this] { Guarded([&] { WpnSpecTypeChange(); }); });
  connect(FWpnGenType, &QComboBox::activated, this, [this] { Guarded([&] { WpnGenTypeChange(); }); });
  connect(FWpnRange, &QComboBox::activated, this, [this] { Guarded([&] { WpnRangeChange(); }); });
  connect(FWpnPic, &QComboBox::activated, this, [this] { Guarded([&] { WpnPicChange(); }); });

  for (const SpinSetup& s : Layout::kSpins) {
    auto* spin = new SpinEdit(this);
    this->*s.Member = spin;
    spin->setObjectName(QString::fromLatin1(s.Name));
    spin->setGeometry(OnBand(s.X, kEditorY, s.Width, 22));
    spin->setRange(0, s.Maximum);
    spin->SetMaxTypedLength(s.Typed);
    spin->setAccessibleName(QString::fromLatin1(s.Field));
  }
  connect(FWpnPower, &SpinEdit::Changed, this, [this] { Guarded([&] { WpnPowerChange(); }); });
  connect(FWpnMin, &SpinEdit::Changed, this, [this] { Guarded([&] { WpnMinChange(); }); });
  connect(FWpnMax, &SpinEdit::Changed, this, [this] { Guarded([&] { WpnMaxChange(); }); });
  connect(FWpnAmmo, &SpinEdit::Changed, this, [this] { Guarded([&] { WpnAmmoChange(); }); });

  for (int bit = 0; bit < kTargetCount; ++bit) {
    auto* box = new QCheckBox(this);
    FWpnTrg[bit] = box;
    box->setObjectName(QStringLiteral("WpnTrg%1").arg(bit));
    box->setGeometry(OnBand(kTargetX[bit], kEditorY, 14, 14));
    connect(box, &QCheckBox::toggled, this, [this, bit] { Guarded([&] { WpnTrgClick(bit); }); });
  }
  FWpnUnkn = new QCheckBox(this);
  FWpnUnkn->setObjectName(QStringLiteral("WpnUnkn"));
  FWpnUnkn->setGeometry(OnBand(618, kEditorY, 14, 14));
  connect(FWpnUnkn, &QCheckBox::toggled, this, [this] { Guarded([&] { WpnUnknClick(); }); });

  FWpnName = new NameEdit(this);
  FWpnName->setObjectName(QStringLiteral("WpnName"));
  FWpnName->setGeometry(OnBand(690, kEditorY, 95, 21));
  FWpnName->SetTypingLimit(static_cast<int>(kWeaponNameLimit));
  // The weapon-names file separates its fields with ':' and has no escape for it.
  FWpnName->SetRefusedCharacters(QStringLiteral(":"));
  connect(FWpnName, &QLineEdit::textChanged, this, [this] { Guarded([&] { WpnNameChange(); }); });
  SetEditorTips();
  SetupWeaponsGrid();
}

void TWeaponsBand::SetupWeaponsGrid() {
  for (int c = 0; c < kGridColumns; ++c) {
    FWeaponsGrid->setColumnWidth(c, kColumns[c].Width);
    FWeaponsGrid->item(0, c)->setText(QString::fromLatin1(kColumns[c].Header));
    QString tip = QString::fromLatin1(kColumns[c].Title);
    if (kColumns[c].Member != nullptr)
      for (int w = 0; w < 4; ++w)
        tip += QStringLiteral("\nWeapon %1: %2").arg(w + 1).arg(WeaponPlace(w, kColumns[c].Member));
    FWeaponsGrid->item(0, c)->setToolTip(tip);
  }
  for (int r = 1; r < kGridRows; ++r) FWeaponsGrid->item(r, 0)->setText(QString::number(r));
}

TWeapon& TWeaponsBand::CurrentWeapon() { return FCurrentRecord().Weapons.at(FCurWeapon); }

QString TWeaponsBand::WeaponCellText(int column, const TWeapon& w) const {
  switch (column) {
    case ColSpecial:
      return ItemText(FWpnSpecial, w.SpecialUse);
    case ColPower:
      return QString::number(w.Power);
    case ColMin:
      return QString::number(w.Min);
    case ColMax:
      return QString::number(w.Max);
    case ColAmmo:
      return QString::number(w.Ammo);
    case ColTargets:
      return QString::fromLatin1(TargetMaskText(w.Targets, kTargetCount));
    case ColSpecType:
      return ItemText(FWpnSpecType, w.SpecialType);
    case ColGenType:
      return ItemText(FWpnGenType, w.GeneralType);
    case ColRange:
      return ItemText(FWpnRange, w.Range);
    case ColUnkn:
      return w.UnknownFlag != 0 ? QStringLiteral(" X") : QStringLiteral(" ||");
    case ColPic:
      return ItemText(FWpnPic, w.Pic);
    case ColName:
      return AnsiToQString(w.Name);
    default:
      return {};
  }
}

void TWeaponsBand::SetWeaponCell(int row, int column, const QString& text) {
  FWeaponsGrid->item(row, column)->setText(text);
}

template <class Store>
void TWeaponsBand::EditWeapon(int column, Store store) {
  // The row is being filled by program: the controls show the weapon's own values.
  if (FFillingWeapon) return;
  FTouchedColumns |= 1u << column;
  const TMemUnit before = FCurrentRecord();
  TWeapon& w = CurrentWeapon();
  if (FieldResult error = store(w)) {
    error->Weapon = FCurWeapon + 1;
    UpdateMarks();
    emit Refused(*error);
    return;
  }
  SetWeaponCell(FCurWeapon + 1, column, WeaponCellText(column, w));
  UpdateMarks();
  const bool typed =
      column == ColPower || column == ColMin || column == ColMax || column == ColAmmo || column == ColName;
  if (!(FCurrentRecord() == before)) emit WeaponChanged(before, FCurWeapon, column, typed);
  emit Edited();
}

void TWeaponsBand::EditWeapon(int column) {
  EditWeapon(column, [&](TWeapon& w) { return StoreColumn(column, w); });
}

FieldResult TWeaponsBand::StoreColumn(int column, TWeapon& w) const {
  // A list without a selection (a picture beyond the list) keeps the weapon's value.
  const auto storeIndex = [](const QComboBox* list, std::uint8_t& field) {
    if (list->currentIndex() >= 0) field = static_cast<std::uint8_t>(list->currentIndex());
  };
  // The value read and perhaps capped; stored when it fits 0..limit.
  const auto storeNumber = [](const SpinEdit* spin, long long value, long long limit, auto& field) -> FieldResult {
    if (FieldResult error = RangeError(*spin, value, limit)) return error;
    field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    return std::nullopt;
  };
  switch (column) {
    case ColSpecial:
      storeIndex(FWpnSpecial, w.SpecialUse);
      break;
    case ColPower:
      return storeNumber(FWpnPower, MinInt(FWpnPower->value(), 65535), 65535, w.Power);
    case ColMin:
      return storeNumber(FWpnMin, MinInt(FWpnMin->value(), 255), 255, w.Min);
    case ColMax:
      return storeNumber(FWpnMax, MinInt(FWpnMax->value(), 255), 255, w.Max);
    // Not capped: a number above 65535 is refused rather than stored as 65535.
    case ColAmmo:
      return storeNumber(FWpnAmmo, FWpnAmmo->value(), 65535, w.Ammo);
    case ColTargets:
      for (int bit = 0; bit < kTargetCount; ++bit)
        SetBit(w.Targets, static_cast<std::uint8_t>(bit), FWpnTrg.at(bit)->isChecked());
      break;
    case ColSpecType:
      storeIndex(FWpnSpecType, w.SpecialType);
      break;
    case ColGenType:
      storeIndex(FWpnGenType, w.GeneralType);
      break;
    case ColRange:
      storeIndex(FWpnRange, w.Range);
      break;
    case ColUnkn:
      w.UnknownFlag = FWpnUnkn->isChecked() ? 1 : 0;
      break;
    case ColPic:
      storeIndex(FWpnPic, w.Pic);
      break;
    case ColName:
      w.Name = FWpnName->AnsiText();
      break;
    default:
      break;
  }
  return std::nullopt;
}

FieldResult TWeaponsBand::StoreUnit(TMemUnit& record) const {
  TWeapon& w = record.Weapons.at(FCurWeapon);
  for (int column = ColSpecial; column <= ColName; ++column) {
    if ((FTouchedColumns >> column & 1u) == 0) continue;  // the record's own value stays
    if (FieldResult error = StoreColumn(column, w)) {
      error->Weapon = FCurWeapon + 1;
      return error;
    }
  }
  return std::nullopt;
}

void TWeaponsBand::ShowUnit(const TMemUnit& record) {
  for (int i = 0; i < 4; ++i) {
    const int r = i + 1;
    const TWeapon& w = record.Weapons[i];
    for (int c = ColSpecial; c <= ColRange; ++c) SetWeaponCell(r, c, WeaponCellText(c, w));
    SetWeaponCell(r, ColPic, FWeaponNamesShown ? WeaponCellText(ColPic, w) : QString());
    SetWeaponCell(r, ColName, FWeaponNamesShown ? WeaponCellText(ColName, w) : QString());
    SetWeaponCell(r, ColUnkn, WeaponCellText(ColUnkn, w));
  }
  ShowWeapon();
}

void TWeaponsBand::ShowWeapon() {
  const TWeapon w = CurrentWeapon();
  FlagGuard filling(FFillingWeapon);
  FTouchedColumns = 0;
  FWpnSpecial->setCurrentIndex(w.SpecialUse);
  FWpnPower->setValue(w.Power);
  FWpnMin->setValue(w.Min);
  FWpnMax->setValue(w.Max);
  FWpnAmmo->setValue(w.Ammo);
  for (int bit = 0; bit < kTargetCount; ++bit) FWpnTrg[bit]->setChecked((w.Targets >> bit) & 1u);
  FWpnSpecType->setCurrentIndex(w.SpecialType);
  FWpnGenType->setCurrentIndex(w.GeneralType);
  FWpnRange->setCurrentIndex(w.Range);
  // A picture beyond the list shows no selection; the weapon keeps its number.
  FWpnPic->setCurrentIndex(w.Pic < FWpnPic->count() ? w.Pic : -1);
  FWpnName->SetAnsiText(w.Name);
  FWpnUnkn->setChecked(w.UnknownFlag != 0);
  UpdateMarks();
}

void TWeaponsBand::SetEditorTips() {
  const int w = FCurWeapon;
  const auto title = [w](int column) {
    return QStringLiteral("%1 of weapon %2").arg(QString::fromLatin1(kColumns[column].Title)).arg(w + 1);
  };
  for (const ListSetup& s : Layout::Lists()) {
    const char* member = kColumns[s.Column].Member;
    const bool oneHot = WeaponField(w, member).Coding == FieldCoding::OneHot;
    (this->*s.Member)
        ->setToolTip(
            FieldTip(title(s.Column), WeaponPlace(w, member),
                     oneHot ? QString::fromLatin1(kOneHotRange) : QStringLiteral("0..%1").arg(s.Items.size() - 1)));
  }
  for (const SpinSetup& s : Layout::kSpins)
    (this->*s.Member)
        ->setToolTip(FieldTip(title(s.Column), WeaponPlace(w, s.Field), QStringLiteral("0..%1").arg(s.Maximum)));
  const UnitField& targets = WeaponField(w, "Targets");
  const QStringList targetNames = QString::fromLatin1(kColumns[ColTargets].Header).split(QLatin1Char(' '));
  for (int bit = 0; bit < kTargetCount; ++bit)
    FWpnTrg[bit]->setToolTip(FieldTip(QStringLiteral("Target %1 of weapon %2").arg(targetNames.value(bit)).arg(w + 1),
                                      RecordPlace(targets, targets.FirstBit + bit, 1), {}));
  FWpnUnkn->setToolTip(FieldTip(title(ColUnkn), WeaponPlace(w, "UnknownFlag"), {}, QStringLiteral("No known meaning")));
  FWpnName->setToolTip(FieldTip(title(ColName), WeaponPlace(w, "Name"), QStringLiteral("up to 16 characters")));
  for (int column = ColSpecial; column <= ColName; ++column)
    if (QWidget* control = EditorControl(column)) FEditorTips[column] = control->toolTip();
  for (int bit = 0; bit < kTargetCount; ++bit) FTargetTips[bit] = FWpnTrg[bit]->toolTip();
}

QWidget* TWeaponsBand::EditorControl(int column) const {
  for (const ListSetup& s : Layout::Lists())
    if (s.Column == column) return this->*s.Member;
  for (const SpinSetup& s : Layout::kSpins)
    if (s.Column == column) return this->*s.Member;
  if (column == ColUnkn) return FWpnUnkn;
  if (column == ColName) return FWpnName;
  return nullptr;  // the targets have a box per bit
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
  if (!FFileRecord) return;
  const TMemUnit& record = FCurrentRecord();
  const TMemUnit& file = *FFileRecord;
  const auto shownColumn = [this](int column) { return FWeaponNamesShown || (column != ColPic && column != ColName); };
  for (int i = 0; i < 4; ++i)
    for (int column = ColSpecial; column <= ColName; ++column) {
      QTableWidgetItem* cell = FWeaponsGrid->item(i + 1, column);
      const bool differs =
          shownColumn(column) && ColumnValue(column, record.Weapons[i]) != ColumnValue(column, file.Weapons[i]);
      if (differs) {
        cell->setData(Qt::BackgroundRole, QBrush(kChangedTint));
        cell->setToolTip(FileValueLine(FileText(column, file.Weapons[i])));
      } else if (cell->data(Qt::BackgroundRole).isValid()) {
        cell->setData(Qt::BackgroundRole, QVariant());
        cell->setToolTip(QString());
      }
    }

  // The editor row: the record's weapon, and a typed value its field refused.
  const TWeapon& w = record.Weapons.at(FCurWeapon);
  const TWeapon& f = file.Weapons.at(FCurWeapon);
  for (int column = ColSpecial; column <= ColName; ++column) {
    QWidget* control = EditorControl(column);
    if (control == nullptr) continue;
    TWeapon typed = w;
    const bool refused = (FTouchedColumns >> column & 1u) != 0 && StoreColumn(column, typed).has_value();
    const bool differs = shownColumn(column) && (refused || ColumnValue(column, w) != ColumnValue(column, f));
    SetChangeMark(*control, differs, FEditorTips[column], FileText(column, f));
  }
  for (int bit = 0; bit < kTargetCount; ++bit) {
    const bool fileBit = (f.Targets >> bit & 1u) != 0;
    SetChangeMark(*FWpnTrg[bit], ((w.Targets >> bit & 1u) != 0) != fileBit, FTargetTips[bit],
                  fileBit ? QStringLiteral("checked") : QStringLiteral("not checked"));
  }
}

// A column's value of a weapon, to compare: the whole field, also where the cell shows it in part.
std::string TWeaponsBand::ColumnValue(int column, const TWeapon& w) {
  switch (column) {
    case ColSpecial:
      return std::to_string(w.SpecialUse);
    case ColPower:
      return std::to_string(w.Power);
    case ColMin:
      return std::to_string(w.Min);
    case ColMax:
      return std::to_string(w.Max);
    case ColAmmo:
      return std::to_string(w.Ammo);
    case ColTargets:
      return std::to_string(w.Targets);
    case ColSpecType:
      return std::to_string(w.SpecialType);
    case ColGenType:
      return std::to_string(w.GeneralType);
    case ColRange:
      return std::to_string(w.Range);
    case ColUnkn:
      return std::to_string(w.UnknownFlag);
    case ColPic:
      return std::to_string(w.Pic);
    case ColName:
      return w.Name;
    default:
      return {};
  }
}

// The file's value as the editor row shows it.
QString TWeaponsBand::FileText(int column, const TWeapon& w) const {
  const auto listText = [](const QComboBox* list, int value) {
    return value < list->count() ? list->itemText(value) : QStringLiteral("no entry (%1)").arg(value);
  };
  switch (column) {
    case ColSpecial:
      return listText(FWpnSpecial, w.SpecialUse);
    case ColSpecType:
      return listText(FWpnSpecType, w.SpecialType);
    case ColGenType:
      return listText(FWpnGenType, w.GeneralType);
    case ColRange:
      return listText(FWpnRange, w.Range);
    case ColPic:
      return listText(FWpnPic, w.Pic);
    case ColUnkn:
      return w.UnknownFlag != 0 ? QStringLiteral("checked") : QStringLiteral("not checked");
    case ColName:
      return QStringLiteral("\"%1\"").arg(AnsiToQString(w.Name));
    default:
      return WeaponCellText(column, w);
  }
}

void TWeaponsBand::EnableWeaponNames(bool enabled) {
  FWeaponNamesShown = enabled;
  FWpnPic->setEnabled(enabled);
  FWpnName->setEnabled(enabled);
}

void TWeaponsBand::WeaponsGridSelectCell(int /*column*/, int row) {
  if (row < 1 || row > 4 || row - 1 == FCurWeapon) return;
  FCurWeapon = row - 1;
  SetEditorTips();
  ShowWeapon();
}

void TWeaponsBand::WpnSpecialChange() { EditWeapon(ColSpecial); }

void TWeaponsBand::WpnPowerChange() { EditWeapon(ColPower); }

void TWeaponsBand::WpnMinChange() { EditWeapon(ColMin); }

void TWeaponsBand::WpnMaxChange() { EditWeapon(ColMax); }

void TWeaponsBand::WpnAmmoChange() { EditWeapon(ColAmmo); }

// Only its own bit: the other 31 stay as they are.
void TWeaponsBand::WpnTrgClick(int bit) {
  EditWeapon(ColTargets, [&](TWeapon& w) -> FieldResult {
    SetBit(w.Targets, static_cast<std::uint8_t>(bit), FWpnTrg.at(bit)->isChecked());
    return std::nullopt;
  });
}

void TWeaponsBand::WpnSpecTypeChange() { EditWeapon(ColSpecType); }

void TWeaponsBand::WpnGenTypeChange() { EditWeapon(ColGenType); }

void TWeaponsBand::WpnRangeChange() { EditWeapon(ColRange); }

void TWeaponsBand::WpnUnknClick() { EditWeapon(ColUnkn); }

void TWeaponsBand::WpnPicChange() { EditWeapon(ColPic); }

void TWeaponsBand::WpnNameChange() { EditWeapon(ColName); }
