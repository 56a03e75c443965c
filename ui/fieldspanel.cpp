#include "fieldspanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProxyStyle>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>

#include "fielderror.h"
#include "fieldtips.h"
#include "flagguard.h"
#include "placement.h"
#include "unitdata/shownlimits.h"
#include "unitdata/unitrecord.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/wheelguard.h"

namespace {

struct Rect {
  int x, y, w, h;
};

// The tables give client coordinates; a control placed on the panel is shifted by its corner.
constexpr QPoint kOrigin = TFieldsPanel::kArea.topLeft();
QRect OnPanel(Rect r) { return QRect(r.x - kOrigin.x(), r.y - kOrigin.y(), r.w, r.h); }
QLabel* PanelLabel(QWidget* panel, const QString& name, const QString& text, int x, int y) {
  return PlaceLabel(panel, name, text, x - kOrigin.x(), y - kOrigin.y());
}

// The layout gives a caption the width after a 13-pixel box and a 4-pixel gap ("Heavy Veh." in
// 73 pixels, "4D-2" in 41); the styles' own gap of 6 would cut the last characters.
class CaptionedBoxStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_CheckBoxLabelSpacing) return 4;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

QCheckBox* PlaceCheckBox(QWidget* parent, QStyle* style, const QString& name, const char* caption, const QRect& r) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(name);
  box->setStyle(style);
  box->setGeometry(r);
  return box;
}

struct LabelPlace {
  const char* name;
  const char* caption;
  int x, y;
};

// Labels that belong to no single control.
constexpr LabelPlace kSharedLabels[] = {
    {"CompositionLabel", "Composition", 8, 44},
    {"UnknownLabel", "unknown", 736, 44},
    {"CargoTypeLabel", "Type", 368, 12},
    {"Byte4FLabel", "Special Marker", 408, 332},
};

// Where a control's value lives, for its tooltip: bits of a record field (count 0: all of it).
struct TipPlace {
  const char* field;  // as the record's field table names it
  int firstBit = -1;
  int bitCount = 0;
};

struct SpinPlace {
  SpinEdit* TFieldsPanel::*member;
  const char* name;
  Rect place;
  int maximum;
  int typed;  // most characters the user can type
  const char* caption;
  int labelX, labelY;
  const char* field;  // the field's name in messages and tips
  TipPlace tip;
  const char* meaning;
};

// Spin edits that hold one whole byte of the record, in the order they are stored.
struct ByteBinding {
  SpinEdit* TFieldsPanel::*control;
  std::uint8_t TMemUnit::*field;
};

struct BitBoxPlace {
  QCheckBox* TFieldsPanel::*member;
  const char* name;
  Rect place;
  const char* caption;
  TipPlace tip;
};

struct GroupPlace {
  QGroupBox* TFieldsPanel::*member;
  const char* name;
  const char* caption;
  Rect place;
  const char* meaning;  // of each flag of its bytes
};

// One flag byte: eight check boxes in a column of its group, bit n at y0 + 16 n.
struct FlagRow {
  const char* offset;  // in the object names; "5B" edits the shop byte at 0x4B
  const char* field;   // the byte in the record's field table
  QGroupBox* TFieldsPanel::*group;
  int x, y0, width;
  std::array<const char*, 8> captions;
};

// A name and the line id in the record that finds it in the unit-names file.
struct NamePlace {
  NameEdit* TFieldsPanel::*member;
  Rect place;
  int limit;
  const char* title;
  const char* idField;
};

struct ListPlace {
  QComboBox* TFieldsPanel::*member;
  const char* name;
  Rect place;
  const char* title;
  const char* field;
  const char* range;
  const char* meaning;
};

constexpr const char* kUnknownMeaning = "No known meaning";

// The record byte behind row `row` of FlagBoxes.
template <class Unit>
auto& FlagByte(Unit& unit, std::size_t row) {
  if (row < 4) return unit.SpecialFlags[row];
  if (row < 7) return unit.TerrainFlags[row - 4];
  return row == 7 ? unit.Shops : unit.EnterFlags;
}

// Bits of the view and move bytes that no control shows; they are kept as read.
constexpr std::uint8_t kViewHiddenBits = 0x81;
constexpr std::uint8_t kMoveHiddenBits = 0x01;
// The largest Move or View whose eightfold, with the two flag bits, still fits a byte.
constexpr int kMaxEightfold = 31;

QComboBox* PlaceList(QWidget* parent, const char* name, Rect r, const QStringList& entries) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setEditable(false);
  list->addItems(entries);
  list->setCurrentIndex(-1);
  list->setGeometry(OnPanel(r));
  FitPopupToItems(list);
  TakeWheelOnlyWithFocus(list);
  return list;
}

}  // namespace

// The tables that name the panel's own controls.
struct TFieldsPanel::Layout {
  static constexpr SpinPlace kSpinEdits[] = {
      {&TFieldsPanel::CompositHi, "CompositHi", {88, 40, 35, 22}, kShownCompositionByte, 2, "Hi", 72, 44, "Composition Hi", {"Composition", 8, 8}, "The \"Hi\" part of the composition"},
      {&TFieldsPanel::CompositLo, "CompositLo", {144, 40, 35, 22}, kShownCompositionByte, 2, "Lo", 128, 44, "Composition Lo", {"Composition", 0, 8}, "The \"Lo\" part of the composition"},
      {&TFieldsPanel::Energy, "Energy", {56, 64, 41, 22}, 255, 3, "Energy", 8, 68, "Energy", {"Energy"}, nullptr},
      {&TFieldsPanel::CargoSize, "CargoSize", {160, 64, 41, 22}, 255, 3, "Cargo Size", 104, 68, "Cargo Size", {"CargoSize"}, nullptr},
      {&TFieldsPanel::Material, "Material", {56, 88, 41, 22}, 255, 3, "Material", 8, 92, "Material", {"Material"}, nullptr},
      {&TFieldsPanel::Mass, "Mass", {160, 88, 41, 22}, 255, 3, "Mass", 104, 92, "Mass", {"Mass"}, nullptr},
      {&TFieldsPanel::Armor, "Armor", {44, 112, 53, 22}, 65535, 5, "Armor", 8, 116, "Armor", {"Armor"}, nullptr},
      {&TFieldsPanel::Move, "Move", {166, 112, 35, 22}, 31, 2, "Move", 104, 116, "Move", {"MoveByte", 3, 5}, "Movement points"},
      {&TFieldsPanel::TankSize, "TankSize", {44, 144, 53, 22}, 65535, 5, "Tank", 8, 148, "Tank", {"TankSize"}, "Fuel tank size"},
      {&TFieldsPanel::View, "View", {166, 152, 35, 22}, 15, 2, "View", 104, 156, "View", {"ViewByte", 3, 4}, "View range"},
      {&TFieldsPanel::Consumption, "Consumption", {56, 168, 41, 22}, 255, 3, "Consum.", 8, 172, "Consum.", {"Consumption"}, "Fuel consumption"},
      {&TFieldsPanel::Byte0C, "Byte0C", {744, 64, 41, 22}, 255, 3, "0C", 728, 68, "unknown 0C", {"Unknown0C"}, kUnknownMeaning},
      {&TFieldsPanel::Byte0D, "Byte0D", {744, 88, 41, 22}, 255, 3, "0D", 728, 92, "unknown 0D", {"Unknown0D"}, kUnknownMeaning},
      {&TFieldsPanel::Byte0E, "Byte0E", {744, 112, 41, 22}, 255, 3, "0E", 728, 116, "unknown 0E", {"Unknown0E"}, kUnknownMeaning},
      {&TFieldsPanel::Byte0F, "Byte0F", {744, 136, 41, 22}, 255, 3, "0F", 728, 140, "unknown 0F", {"Unknown0F"}, kUnknownMeaning},
      {&TFieldsPanel::Byte4E, "Byte4E", {744, 168, 41, 22}, 255, 3, "4E", 728, 172, "unknown 4E", {"Unknown4E"}, kUnknownMeaning},
      {&TFieldsPanel::Byte52, "Byte52", {744, 200, 41, 22}, 255, 3, "52", 728, 204, "unknown 52", {"Unknown52"}, kUnknownMeaning},
      {&TFieldsPanel::Byte53, "Byte53", {744, 224, 41, 22}, 255, 3, "53", 728, 228, "unknown 53", {"Unknown53"}, kUnknownMeaning},
      {&TFieldsPanel::Byte54, "Byte54", {744, 248, 41, 22}, 255, 3, "54", 728, 252, "unknown 54", {"Unknown54"}, kUnknownMeaning},
      {&TFieldsPanel::Byte55, "Byte55", {744, 272, 41, 22}, 255, 3, "55", 728, 276, "unknown 55", {"Unknown55"}, kUnknownMeaning},
      {&TFieldsPanel::Byte4C, "Byte4C", {624, 328, 41, 22}, kShownJamming, 3, "Jamming", 568, 332, "Jamming", {"Jamming"}, "Jamming value; a larger stored value is kept until it is changed here"},
  };

  static constexpr ByteBinding kMeasureBytes[] = {
      {&TFieldsPanel::Energy, &TMemUnit::Energy},
      {&TFieldsPanel::Material, &TMemUnit::Material},
      {&TFieldsPanel::Mass, &TMemUnit::Mass},
      {&TFieldsPanel::CargoSize, &TMemUnit::CargoSize},
  };

  static constexpr ByteBinding kUnknownBytes[] = {
      {&TFieldsPanel::Byte0C, &TMemUnit::Unknown0C}, {&TFieldsPanel::Byte0D, &TMemUnit::Unknown0D},
      {&TFieldsPanel::Byte0E, &TMemUnit::Unknown0E}, {&TFieldsPanel::Byte0F, &TMemUnit::Unknown0F},
      {&TFieldsPanel::Byte4E, &TMemUnit::Unknown4E}, {&TFieldsPanel::Byte52, &TMemUnit::Unknown52},
      {&TFieldsPanel::Byte53, &TMemUnit::Unknown53}, {&TFieldsPanel::Byte54, &TMemUnit::Unknown54},
      {&TFieldsPanel::Byte55, &TMemUnit::Unknown55},
  };

  static constexpr BitBoxPlace kBitBoxes[] = {
      {&TFieldsPanel::Bit18_2, "Bit18_2", {112, 134, 41, 17}, "18-2", {"MoveByte", 2, 1}},
      {&TFieldsPanel::Bit18_1, "Bit18_1", {160, 134, 41, 17}, "18-1", {"MoveByte", 1, 1}},
      {&TFieldsPanel::Bit4D_2, "Bit4D_2", {112, 174, 41, 17}, "4D-2", {"ViewByte", 2, 1}},
      {&TFieldsPanel::Bit4D_1, "Bit4D_1", {160, 174, 41, 17}, "4D-1", {"ViewByte", 1, 1}},
  };

  static constexpr GroupPlace kGroups[] = {
      {&TFieldsPanel::Byte50, "Byte50", "Units can enter", {208, 36, 97, 153},
       "A cargo class that may enter (be loaded into) this unit"},
      {&TFieldsPanel::Byte5B, "Byte5B", "Shops", {312, 36, 89, 153}, "A shop kind"},
      {&TFieldsPanel::Special, "Special", "Special", {408, 36, 313, 285}, "An ability flag"},
      {&TFieldsPanel::Terrain, "Terrain", "Terrain", {8, 196, 393, 153}, "A terrain class the unit may enter"},
  };

  // In the order of TFieldsPanel::FlagBoxes.
  static constexpr FlagRow kFlagRows[] = {
      {"04", "SpecialFlags[0]", &TFieldsPanel::Special, 8, 16, 145,
       {"build roads popup", "build fort. popup", "build rail popup", "conquer shops", "cargo popup", "04-5", "04-6",
        "04-7 (only UX)"}},
      {"05", "SpecialFlags[1]", &TFieldsPanel::Special, 160, 16, 145,
       {"05-0", "05-1", "repair popup", "refuel popup", "no lane", "05-5", "05-6 (can fuel ammo)",
        "05-7 (only Regio)"}},
      {"06", "SpecialFlags[2]", &TFieldsPanel::Special, 8, 152, 145,
       {"06-0", "can't fire after move", "can move after fire", "06-3 (only aircrafts)", "can refuel aircrafts",
        "06-5 (only Mine)", "06-6 (only Planum)", "06-7"}},
      {"07", "SpecialFlags[3]", &TFieldsPanel::Special, 160, 152, 145,
       {"climb capable", "dive capable", "07-2 (only cargo units)", "07-3", "07-4 (only trains)", "07-5",
        "07-6 (only Aldinium)", "07-7 (only ships)"}},
      {"08", "TerrainFlags[0]", &TFieldsPanel::Terrain, 8, 16, 121,
       {"08-0", "08-1", "08-2", "rail", "rough", "ruins", "other mountains", "brown mountains"}},
      {"09", "TerrainFlags[1]", &TFieldsPanel::Terrain, 136, 16, 121,
       {"09-0", "normal flat land", "forest", "09-3", "swamp 1", "swamp 2", "09-6", "stones in water"}},
      {"0A", "TerrainFlags[2]", &TFieldsPanel::Terrain, 264, 16, 121,
       {"shallow water", "medium water", "deep water", "0A-3", "buildings other hexs", "buildings flak hexs",
        "buildings entrance", "0A-7 (no unit)"}},
      {"5B", "Shops", &TFieldsPanel::Byte5B, 8, 16, 65,
       {"HQ", "Airport", "Port", "Factory", "Depot", "Town", "Academy", "Town 2"}},
      {"50", "EnterFlags", &TFieldsPanel::Byte50, 8, 16, 73,
       {"Foot", "Mines", "Aldinium", "Light Veh.", "Heavy Veh.", "Other", "Aircrafts", "Unloadable"}},
  };

  static constexpr NamePlace kNames[] = {
      {&TFieldsPanel::Name0, {48, 8, 129, 21}, 16, "First name", "NameIds[0]"},
      {&TFieldsPanel::Name1, {184, 8, 129, 21}, 16, "Second name", "NameIds[1]"},
      {&TFieldsPanel::Name2, {320, 8, 41, 21}, 4, "Short name", "NameIds[2]"},
  };

  static constexpr ListPlace kLists[] = {
      {&TFieldsPanel::CargoType, "CargoType", {400, 8, 81, 21}, "Type", "CargoType",
       "one bit for the chosen class: Foot bit 0 ... Unloadable bit 7",
       "The unit's own cargo class; a unit whose \"Units can enter\" flag of that class is set can load it"},
      {&TFieldsPanel::Byte4F, "Byte4F", {488, 328, 65, 21}, "Special Marker", "SpecialMarker",
       "0 any unit, 1 aldinium, 2 mine", "A stored value of 3 or more shows no entry and is kept until an entry is picked"},
  };
};

TFieldsPanel::TFieldsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FieldsPanel"));
  setGeometry(kArea);

  NamesLabel = PanelLabel(this, QStringLiteral("NamesLabel"), QStringLiteral("Names"), 8, 12);
  int k = 0;
  for (const NamePlace& n : Layout::kNames) {
    auto* edit = new NameEdit(this);
    edit->setObjectName(QStringLiteral("Name%1").arg(k++));
    edit->setGeometry(OnPanel(n.place));
    edit->setTypingLimit(n.limit);
    edit->setToolTip(FieldTip(QString::fromLatin1(n.title),
                              QStringLiteral("the unit-names file UNIT000.TXT, its line numbered by the id at ") +
                                  RecordPlace(RecordField(n.idField)),
                              QStringLiteral("up to %1 characters").arg(n.limit),
                              QStringLiteral("A save renumbers the ids")));
    this->*n.member = edit;
  }

  const QStringList listEntries[] = {
      {"Foot", "Mine", "Aldinium", "Light Veh.", "Heavy Veh.", "Other", "Aircraft", "Unloadable"},
      {"any unit", "aldinium", "mine"},
  };
  k = 0;
  for (const ListPlace& l : Layout::kLists) {
    QComboBox* list = PlaceList(this, l.name, l.place, listEntries[k++]);
    list->setAccessibleName(QString::fromLatin1(l.title));
    list->setToolTip(FieldTip(QString::fromLatin1(l.title), RecordPlace(RecordField(l.field)),
                              QString::fromLatin1(l.range), QString::fromLatin1(l.meaning)));
    this->*l.member = list;
  }

  for (const LabelPlace& l : kSharedLabels)
    PanelLabel(this, QString::fromLatin1(l.name), QString::fromLatin1(l.caption), l.x, l.y);

  for (const SpinPlace& s : Layout::kSpinEdits) {
    auto* spin = new SpinEdit(this);
    const QString name = QString::fromLatin1(s.name);
    spin->setObjectName(name);
    spin->setRange(0, s.maximum);
    spin->setMaxTypedLength(s.typed);
    spin->setGeometry(OnPanel(s.place));
    spin->setAccessibleName(QString::fromLatin1(s.field));
    spin->setToolTip(FieldTip(QString::fromLatin1(s.field), RecordPlace(RecordField(s.tip.field), s.tip.firstBit, s.tip.bitCount),
                              QStringLiteral("0..%1").arg(s.maximum), QString::fromLatin1(s.meaning)));
    PanelLabel(this, name + QStringLiteral("Label"), QString::fromLatin1(s.caption), s.labelX, s.labelY);
    this->*s.member = spin;
  }

  // Handed to the panel after the last box: children are deleted in the order they came, so the
  // boxes go before the style they use.
  auto* boxStyle = new CaptionedBoxStyle(QApplication::style()->name());
  for (const BitBoxPlace& b : Layout::kBitBoxes) {
    this->*b.member = PlaceCheckBox(this, boxStyle, QString::fromLatin1(b.name), b.caption, OnPanel(b.place));
    (this->*b.member)->setToolTip(FieldTip(QString::fromLatin1(b.caption),
                                           RecordPlace(RecordField(b.tip.field), b.tip.firstBit, b.tip.bitCount), {},
                                           QStringLiteral("A flag without known meaning")));
  }

  for (const GroupPlace& g : Layout::kGroups) {
    auto* group = new QGroupBox(QString::fromLatin1(g.caption), this);
    group->setObjectName(QString::fromLatin1(g.name));
    group->setGeometry(OnPanel(g.place));
    group->setToolTip(QStringLiteral("%1: one bit per check box. %2 each").arg(QString::fromLatin1(g.caption),
                                                                             QString::fromLatin1(g.meaning)));
    this->*g.member = group;
  }
  for (std::size_t row = 0; row < FlagBoxes.size(); ++row) {
    const FlagRow& f = Layout::kFlagRows[row];
    for (int n = 0; n < 8; ++n) {
      const QString name = QStringLiteral("Bit%1_%2").arg(QLatin1String(f.offset)).arg(n);
      const QRect place(f.x, f.y0 + 16 * n, f.width, 17);  // on the group
      QCheckBox* box = PlaceCheckBox(this->*f.group, boxStyle, name, f.captions[n], place);
      const GroupPlace& g = *std::find_if(std::begin(Layout::kGroups), std::end(Layout::kGroups),
                                          [&](const GroupPlace& p) { return p.member == f.group; });
      box->setToolTip(FieldTip(QString::fromLatin1(g.caption), RecordPlace(RecordField(f.field), n, 1), {},
                               QString::fromLatin1(g.meaning) + QStringLiteral(": ") +
                                   FlagMeaning(QString::fromLatin1(f.captions[n]))));
      FlagBoxes[row][n] = box;
    }
  }
  boxStyle->setParent(this);

  // Bookkeeping only: the record is written by StoreUnit alone.
  connect(CompositHi, &SpinEdit::changed, this, [this] { FPanelTouched.CompositHi = true; });
  connect(CompositLo, &SpinEdit::changed, this, [this] { FPanelTouched.CompositLo = true; });
  connect(Byte4C, &SpinEdit::changed, this, [this] { FPanelTouched.Jamming = true; });
  connect(CargoType, &QComboBox::activated, this, [this] { FPanelTouched.CargoType = true; });
  connect(Byte4F, &QComboBox::activated, this, [this] { FPanelTouched.SpecialMarker = true; });

  // Every change the user makes is announced, so that the window can tell whether the document differs.
  const auto announce = [this] {
    if (!FFilling) emit edited();
  };
  for (NameEdit* name : {Name0, Name1, Name2}) connect(name, &QLineEdit::textChanged, this, announce);
  for (QComboBox* list : {CargoType, Byte4F}) connect(list, &QComboBox::activated, this, announce);
  for (const SpinPlace& s : Layout::kSpinEdits) connect(this->*s.member, &SpinEdit::changed, this, announce);
  for (const BitBoxPlace& b : Layout::kBitBoxes) connect(this->*b.member, &QCheckBox::toggled, this, announce);
  for (const auto& row : FlagBoxes)
    for (QCheckBox* box : row) connect(box, &QCheckBox::toggled, this, announce);
}

void TFieldsPanel::EnableNames(bool enabled) {
  FNamesShown = enabled;
  for (QWidget* w : std::initializer_list<QWidget*>{NamesLabel, Name0, Name1, Name2}) w->setEnabled(enabled);
}

QString TFieldsPanel::ShownName() const { return FNamesShown ? Name0->text() : QString(); }

void TFieldsPanel::ShowNames(const TMemUnit& record) {
  const FlagGuard filling(FFilling);
  const std::array<NameEdit*, 3> names{Name0, Name1, Name2};
  for (std::size_t k = 0; k < names.size(); ++k) names[k]->setAnsiText(FNamesShown ? record.Names[k] : std::string());
}

void TFieldsPanel::ShowUnitPanel(const TMemUnit& record) {
  ShowNames(record);
  const FlagGuard filling(FFilling);

  CompositLo->setValue(record.Composition & 0xFF);
  CompositHi->setValue(record.Composition >> 8);
  Armor->setValue(record.Armor);
  for (const ByteBinding& b : Layout::kMeasureBytes) (this->*b.control)->setValue(record.*b.field);

  View->setValue((record.ViewByte >> 3) & 0x0F);
  Bit4D_1->setChecked(record.ViewByte & 0x02);
  Bit4D_2->setChecked(record.ViewByte & 0x04);
  Move->setValue(record.MoveByte >> 3);
  Bit18_1->setChecked(record.MoveByte & 0x02);
  Bit18_2->setChecked(record.MoveByte & 0x04);

  CargoType->setCurrentIndex(BitToIndex(record.CargoType));
  TankSize->setValue(record.TankSize);
  Consumption->setValue(record.Consumption);

  for (std::size_t row = 0; row < FlagBoxes.size(); ++row) {
    const std::uint8_t bits = FlagByte(record, row);
    for (int n = 0; n < 8; ++n) FlagBoxes[row][n]->setChecked((bits >> n) & 1);
  }

  for (const ByteBinding& b : Layout::kUnknownBytes) (this->*b.control)->setValue(record.*b.field);
  Byte4F->setCurrentIndex(record.SpecialMarker < kShownSpecialMarkers ? record.SpecialMarker : -1);
  Byte4C->setValue(record.Jamming);

  FPanelTouched = {};
}

// Each field is checked before it is written; the first that does not fit ends the store with
// the range error, the fields before it written. The check is made on the number the user sees:
// Move and View fit their byte exactly up to 31.
void TFieldsPanel::StoreUnit(TMemUnit& record) const {
  const std::array<NameEdit*, 3> names{Name0, Name1, Name2};
  for (std::size_t k = 0; k < names.size(); ++k) record.Names[k] = names[k]->ansiText();

  // Each half must fit its byte: a negative half would otherwise borrow from the other.
  const int lo = FPanelTouched.CompositLo ? CheckedInput(*CompositLo, 255) : record.Composition & 0xFF;
  const int hi = FPanelTouched.CompositHi ? CheckedInput(*CompositHi, 255) : record.Composition >> 8;
  record.Composition = static_cast<std::uint16_t>(lo + 256 * hi);

  record.Armor = static_cast<std::uint16_t>(CheckedInput(*Armor, 65535));
  for (const ByteBinding& b : Layout::kMeasureBytes)
    record.*b.field = static_cast<std::uint8_t>(CheckedInput(*(this->*b.control), 255));

  const int view = CheckedInput(*View, kMaxEightfold);
  record.ViewByte = static_cast<std::uint8_t>(8 * view + 2 * Bit4D_1->isChecked() + 4 * Bit4D_2->isChecked()) |
                    (record.ViewByte & kViewHiddenBits);
  const int move = CheckedInput(*Move, kMaxEightfold);
  record.MoveByte = static_cast<std::uint8_t>(8 * move + 2 * Bit18_1->isChecked() + 4 * Bit18_2->isChecked()) |
                    (record.MoveByte & kMoveHiddenBits);

  // No entry stands for 0 and for a byte of several classes; only a pick replaces the latter.
  if (FPanelTouched.CargoType) record.CargoType = static_cast<std::uint8_t>(IndexToBit(CargoType->currentIndex()));

  record.TankSize = static_cast<std::uint16_t>(CheckedInput(*TankSize, 65535));
  record.Consumption = static_cast<std::uint8_t>(CheckedInput(*Consumption, 255));

  for (std::size_t row = 0; row < FlagBoxes.size(); ++row) {
    std::uint8_t bits = 0;
    for (int n = 0; n < 8; ++n) bits |= static_cast<std::uint8_t>(FlagBoxes[row][n]->isChecked() << n);
    FlagByte(record, row) = bits;
  }

  for (const ByteBinding& b : Layout::kUnknownBytes)
    record.*b.field = static_cast<std::uint8_t>(CheckedInput(*(this->*b.control), 255));

  // A stored marker of 3 or more shows no entry; it is kept until the user picks one.
  if (FPanelTouched.SpecialMarker && Byte4F->currentIndex() >= 0)
    record.SpecialMarker = static_cast<std::uint8_t>(Byte4F->currentIndex());
  // A stored value above the control's maximum is shown clamped and kept until the user edits it.
  if (FPanelTouched.Jamming) record.Jamming = static_cast<std::uint8_t>(CheckedInput(*Byte4C, 255));
}
