#include "fieldspanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProxyStyle>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "changemark.h"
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

struct Rect {
  int X, Y, W, H;
};

// The tables give client coordinates; a control placed on the panel is shifted by its corner.
constexpr QPoint kOrigin = TFieldsPanel::kArea.topLeft();
QRect OnPanel(Rect r) { return QRect(r.X - kOrigin.x(), r.Y - kOrigin.y(), r.W, r.H); }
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

QCheckBox* PlaceCheckBox(QWidget* parent, QStyle* style, const QString& name, const QString& caption, const QRect& r) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setStyle(style);
  box->setGeometry(r);
  return box;
}

struct LabelPlace {
  const char* Name;
  const char* Caption;
  int X, Y;
};

// Labels that belong to no single control.
constexpr LabelPlace kSharedLabels[] = {
    {"CompositionLabel", "Composition", 8, 44},
    {"UnknownLabel", "unknown", 736, 44},
    {"CargoTypeLabel", "Type", 368, 12},
    {"Byte4FLabel", "Special Marker", 408, 332},
};

// What a control shows and stores: bits firstBit .. firstBit + bitCount - 1 of a field of the
// record's field table (bitCount 0: the whole field). Controls are stored in the order of their
// step; the controls of one field are stored together, and a value refused leaves that field as
// it was.
struct Binding {
  const char* Field;
  int FirstBit = 0;
  int BitCount = 0;
  int Step = 0;
};

// A name and the line id in the record that finds it in the unit-names file.
struct NameRow {
  Rect Place;
  int Limit;
  const char* Title;
  const char* IdField;
  Binding Bind;
};

enum class ListCoding {
  OneHot,  // entry n stands for bit n alone; no entry for none or several
  Index,   // entry n stands for the value n; no entry for a value beyond the list
};

struct ListRow {
  const char* Name;
  Rect Place;
  const char* Title;
  std::vector<const char*> Items;
  ListCoding Coding;
  const char* Range;
  const char* Meaning;
  Binding Bind;
};

struct SpinRow {
  const char* Name;
  Rect Place;
  int Maximum;
  int Typed;  // most characters the user can type
  const char* Caption;
  int LabelX, LabelY;
  const char* Title;  // the field's name in messages and tips
  Binding Bind;
  // The control can show the stored value only clamped: it stores once the user changed it.
  bool Kept;
  const char* Meaning;
};

// A box of a bit group, captioned as the field's part of its bit in the core's table.
struct BoxRow {
  const char* Name;
  Rect Place;
  Binding Bind;
};

struct GroupPlace {
  const char* Name;
  const char* Caption;
  Rect Place;
  const char* Meaning;  // of each flag of its bytes
};

// One flag byte: eight check boxes in a column of its group, bit n at y0 + 16 n, each captioned
// as the field's part of that bit in the core's table.
struct FlagRow {
  const char* Offset;  // in the object names; "5B" edits the shop byte at 0x4B
  const char* Group;
  int X, Y0, Width;
  Binding Bind;  // the byte; box n shows bit n
};

constexpr const char* kUnknownMeaning = "No known meaning";

QComboBox* PlaceList(QWidget* parent, const char* name, Rect r, const std::vector<const char*>& items) {
  auto* list = new FitCombo(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setEditable(false);
  for (const char* item : items) list->addItem(QString::fromLatin1(item));
  list->setCurrentIndex(-1);
  list->setGeometry(OnPanel(r));
  FitPopupToItems(list);
  TakeWheelOnlyWithFocus(list);
  return list;
}

std::uint32_t BitMask(int count) { return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1; }

// The caption of the part of a field that holds its bit `bit` alone.
QString PartCaption(const UnitField& field, int bit) {
  for (const FieldPart& part : field.Parts)
    if (part.FirstBit == bit && part.BitCount == 1) return QString::fromStdString(part.Caption);
  throw std::logic_error(field.Name + " has no part of bit " + std::to_string(bit));
}

}  // namespace

// The tables of the panel's controls, in the order they are made, which is the order of the Tab key.
// One row per control, one line per row: kept as written.
// clang-format off
struct TFieldsPanel::Layout {
  static const std::vector<NameRow>& Names() {
    static const std::vector<NameRow> rows = {
        {{48, 8, 129, 21}, 16, "First name", "NameIds[0]", {"Names[0]", 0, 0, 10}},
        {{184, 8, 129, 21}, 16, "Second name", "NameIds[1]", {"Names[1]", 0, 0, 11}},
        {{320, 8, 41, 21}, 4, "Short name", "NameIds[2]", {"Names[2]", 0, 0, 12}},
    };
    return rows;
  }

  static const std::vector<ListRow>& Lists() {
    static const std::vector<ListRow> rows = {
        {"CargoType", {400, 8, 81, 21}, "Type",
         {"Foot", "Mine", "Aldinium", "Light Veh.", "Heavy Veh.", "Other", "Aircraft", "Unloadable"},
         ListCoding::OneHot, "one bit for the chosen class: Foot bit 0 ... Unloadable bit 7",
         "The unit's own cargo class; a unit whose \"Units can enter\" flag of that class is set can load it",
         {"CargoType", 0, 0, 70}},
        {"Byte4F", {488, 328, 65, 21}, "Special Marker", {"any unit", "aldinium", "mine"}, ListCoding::Index,
         "0 any unit, 1 aldinium, 2 mine", "A stored value of 3 or more shows no entry and is kept until an entry is picked",
         {"SpecialMarker", 0, 0, 110}},
    };
    return rows;
  }

  static const std::vector<SpinRow>& Spins() {
    static const std::vector<SpinRow> rows = {
        {"CompositHi", {88, 40, 35, 22}, kShownCompositionByte, 2, "Hi", 72, 44, "Composition Hi", {"Composition", 8, 8, 21}, true, "The \"Hi\" part of the composition"},
        {"CompositLo", {144, 40, 35, 22}, kShownCompositionByte, 2, "Lo", 128, 44, "Composition Lo", {"Composition", 0, 8, 20}, true, "The \"Lo\" part of the composition"},
        {"Energy", {56, 64, 41, 22}, 255, 3, "Energy", 8, 68, "Energy", {"Energy", 0, 0, 40}, false, nullptr},
        {"CargoSize", {160, 64, 41, 22}, 255, 3, "Cargo Size", 104, 68, "Cargo Size", {"CargoSize", 0, 0, 43}, false, nullptr},
        {"Material", {56, 88, 41, 22}, 255, 3, "Material", 8, 92, "Material", {"Material", 0, 0, 41}, false, nullptr},
        {"Mass", {160, 88, 41, 22}, 255, 3, "Mass", 104, 92, "Mass", {"Mass", 0, 0, 42}, false, nullptr},
        {"Armor", {44, 112, 53, 22}, 65535, 5, "Armor", 8, 116, "Armor", {"Armor", 0, 0, 30}, false, nullptr},
        {"Move", {166, 112, 35, 22}, 31, 2, "Move", 104, 116, "Move", {"MoveByte", 3, 5, 60}, false, "Movement points"},
        {"TankSize", {44, 144, 53, 22}, 65535, 5, "Tank", 8, 148, "Tank", {"TankSize", 0, 0, 80}, false, "Fuel tank size"},
        {"View", {166, 152, 35, 22}, 15, 2, "View", 104, 156, "View", {"ViewByte", 3, 4, 50}, false, "View range"},
        {"Consumption", {56, 168, 41, 22}, 255, 3, "Consum.", 8, 172, "Consum.", {"Consumption", 0, 0, 81}, false, "Fuel consumption"},
        {"Byte0C", {744, 64, 41, 22}, 255, 3, "0C", 728, 68, "unknown 0C", {"Unknown0C", 0, 0, 100}, false, kUnknownMeaning},
        {"Byte0D", {744, 88, 41, 22}, 255, 3, "0D", 728, 92, "unknown 0D", {"Unknown0D", 0, 0, 101}, false, kUnknownMeaning},
        {"Byte0E", {744, 112, 41, 22}, 255, 3, "0E", 728, 116, "unknown 0E", {"Unknown0E", 0, 0, 102}, false, kUnknownMeaning},
        {"Byte0F", {744, 136, 41, 22}, 255, 3, "0F", 728, 140, "unknown 0F", {"Unknown0F", 0, 0, 103}, false, kUnknownMeaning},
        {"Byte4E", {744, 168, 41, 22}, 255, 3, "4E", 728, 172, "unknown 4E", {"Unknown4E", 0, 0, 104}, false, kUnknownMeaning},
        {"Byte52", {744, 200, 41, 22}, 255, 3, "52", 728, 204, "unknown 52", {"Unknown52", 0, 0, 105}, false, kUnknownMeaning},
        {"Byte53", {744, 224, 41, 22}, 255, 3, "53", 728, 228, "unknown 53", {"Unknown53", 0, 0, 106}, false, kUnknownMeaning},
        {"Byte54", {744, 248, 41, 22}, 255, 3, "54", 728, 252, "unknown 54", {"Unknown54", 0, 0, 107}, false, kUnknownMeaning},
        {"Byte55", {744, 272, 41, 22}, 255, 3, "55", 728, 276, "unknown 55", {"Unknown55", 0, 0, 108}, false, kUnknownMeaning},
        {"Byte4C", {624, 328, 41, 22}, kShownJamming, 3, "Jamming", 568, 332, "Jamming", {"Jamming", 0, 0, 120}, true, "Jamming value; a larger stored value is kept until it is changed here"},
    };
    return rows;
  }

  static constexpr BoxRow kBoxes[] = {
      {"Bit18_2", {112, 134, 41, 17}, {"MoveByte", 2, 1, 62}},
      {"Bit18_1", {160, 134, 41, 17}, {"MoveByte", 1, 1, 61}},
      {"Bit4D_2", {112, 174, 41, 17}, {"ViewByte", 2, 1, 52}},
      {"Bit4D_1", {160, 174, 41, 17}, {"ViewByte", 1, 1, 51}},
  };

  static constexpr GroupPlace kGroups[] = {
      {"Byte50", "Units can enter", {208, 36, 97, 153}, "A cargo class that may enter (be loaded into) this unit"},
      {"Byte5B", "Shops", {312, 36, 89, 153}, "A shop kind"},
      {"Special", "Special", {408, 36, 313, 285}, "An ability flag"},
      {"Terrain", "Terrain", {8, 196, 393, 153}, "A terrain class the unit may enter"},
  };

  static constexpr FlagRow kFlagRows[] = {
      {"04", "Special", 8, 16, 145, {"SpecialFlags[0]", 0, 0, 96}},
      {"05", "Special", 160, 16, 145, {"SpecialFlags[1]", 0, 0, 97}},
      {"06", "Special", 8, 152, 145, {"SpecialFlags[2]", 0, 0, 98}},
      {"07", "Special", 160, 152, 145, {"SpecialFlags[3]", 0, 0, 99}},
      {"08", "Terrain", 8, 16, 121, {"TerrainFlags[0]", 0, 0, 93}},
      {"09", "Terrain", 136, 16, 121, {"TerrainFlags[1]", 0, 0, 94}},
      {"0A", "Terrain", 264, 16, 121, {"TerrainFlags[2]", 0, 0, 95}},
      {"5B", "Byte5B", 8, 16, 65, {"Shops", 0, 0, 92}},
      {"50", "Byte50", 8, 16, 73, {"EnterFlags", 0, 0, 91}},
  };
};
// clang-format on

enum class BoundKind { Name, List, Spin, Box };

struct TFieldsPanel::Bound {
  QWidget* Control;
  BoundKind Kind;
  const UnitField* Field;
  int FirstBit;
  int BitCount;  // the bits shown; the whole field for 0
  int Step;
  ListCoding Coding = ListCoding::Index;
  bool Kept = false;     // stores only once the user changed the control
  bool Touched = false;  // the user changed it since the unit was shown
  QString Tip;           // its tooltip without the mark of a changed value

  Bound(QWidget* c, BoundKind k, const Binding& b)
      : Control(c), Kind(k), Field(&RecordField(b.Field)), FirstBit(b.FirstBit), Step(b.Step) {
    BitCount = b.BitCount != 0 ? b.BitCount : 8 * static_cast<int>(Field->Size);
  }
  // The largest value the control may store: it must fit from its first bit to the end of the
  // byte where its bits end (Move and View up to 31, a byte 255, a 16-bit field 65535).
  long long Limit() const { return BitMask((FirstBit + BitCount + 7) / 8 * 8 - FirstBit); }
  std::uint32_t Shown(const TMemUnit& record) const { return GetFieldBits(*Field, record, FirstBit, BitCount); }
  void Put(TMemUnit& record, std::uint32_t value) const { PutFieldBits(*Field, record, FirstBit, BitCount, value); }
  std::string& Text(TMemUnit& record) const { return Field->TextRef(record, static_cast<std::size_t>(Field->Index)); }
};

TFieldsPanel::TFieldsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FieldsPanel"));
  setGeometry(kArea);

  FNamesLabel = PanelLabel(this, QStringLiteral("NamesLabel"), QStringLiteral("Names"), 8, 12);
  for (const NameRow& n : Layout::Names()) {
    auto* edit = new NameEdit(this);
    edit->setObjectName(QStringLiteral("Name%1").arg(FNames.size()));
    edit->setGeometry(OnPanel(n.Place));
    edit->SetTypingLimit(n.Limit);
    edit->setToolTip(FieldTip(QString::fromLatin1(n.Title),
                              QStringLiteral("the unit-names file UNIT000.TXT, its line numbered by the id at ") +
                                  RecordPlace(RecordField(n.IdField)),
                              QStringLiteral("up to %1 characters").arg(n.Limit),
                              QStringLiteral("A save renumbers the ids")));
    FNames.push_back(edit);
    FBound.emplace_back(edit, BoundKind::Name, n.Bind);
  }

  for (const ListRow& l : Layout::Lists()) {
    QComboBox* list = PlaceList(this, l.Name, l.Place, l.Items);
    list->setAccessibleName(QString::fromLatin1(l.Title));
    list->setToolTip(FieldTip(QString::fromLatin1(l.Title), RecordPlace(RecordField(l.Bind.Field)),
                              QString::fromLatin1(l.Range), QString::fromLatin1(l.Meaning)));
    Bound& b = FBound.emplace_back(list, BoundKind::List, l.Bind);
    b.Coding = l.Coding;
    // No entry stands for 0 and for a byte of several classes; only a pick replaces the latter.
    b.Kept = true;
  }

  for (const LabelPlace& l : kSharedLabels)
    PanelLabel(this, QString::fromLatin1(l.Name), QString::fromLatin1(l.Caption), l.X, l.Y);

  for (const SpinRow& s : Layout::Spins()) {
    auto* spin = new SpinEdit(this);
    const QString name = QString::fromLatin1(s.Name);
    spin->setObjectName(name);
    spin->setRange(0, s.Maximum);
    spin->SetMaxTypedLength(s.Typed);
    spin->setGeometry(OnPanel(s.Place));
    spin->setAccessibleName(QString::fromLatin1(s.Title));
    spin->setToolTip(
        FieldTip(QString::fromLatin1(s.Title),
                 RecordPlace(RecordField(s.Bind.Field), s.Bind.BitCount != 0 ? s.Bind.FirstBit : -1, s.Bind.BitCount),
                 QStringLiteral("0..%1").arg(s.Maximum), QString::fromLatin1(s.Meaning)));
    PanelLabel(this, name + QStringLiteral("Label"), QString::fromLatin1(s.Caption), s.LabelX, s.LabelY);
    FBound.emplace_back(spin, BoundKind::Spin, s.Bind).Kept = s.Kept;
  }

  // Handed to the panel after the last box: children are deleted in the order they came, so the
  // boxes go before the style they use.
  auto* boxStyle = new CaptionedBoxStyle(QApplication::style()->name());
  for (const BoxRow& b : Layout::kBoxes) {
    const QString caption = PartCaption(RecordField(b.Bind.Field), b.Bind.FirstBit);
    QCheckBox* box = PlaceCheckBox(this, boxStyle, QString::fromLatin1(b.Name), caption, OnPanel(b.Place));
    box->setToolTip(FieldTip(caption, RecordPlace(RecordField(b.Bind.Field), b.Bind.FirstBit, b.Bind.BitCount), {},
                             QStringLiteral("A flag without known meaning")));
    FBound.emplace_back(box, BoundKind::Box, b.Bind);
  }

  for (const GroupPlace& g : Layout::kGroups) {
    auto* group = new QGroupBox(QString::fromLatin1(g.Caption), this);
    group->setObjectName(QString::fromLatin1(g.Name));
    group->setGeometry(OnPanel(g.Place));
    group->setToolTip(QStringLiteral("%1: one bit per check box. %2 each")
                          .arg(QString::fromLatin1(g.Caption), QString::fromLatin1(g.Meaning)));
  }
  for (const FlagRow& f : Layout::kFlagRows) {
    const GroupPlace& g = *std::find_if(std::begin(Layout::kGroups), std::end(Layout::kGroups),
                                        [&](const GroupPlace& p) { return std::string_view(p.Name) == f.Group; });
    auto* group = findChild<QGroupBox*>(QString::fromLatin1(g.Name), Qt::FindDirectChildrenOnly);
    const UnitField& field = RecordField(f.Bind.Field);
    for (int n = 0; n < 8; ++n) {
      const QString name = QStringLiteral("Bit%1_%2").arg(QLatin1String(f.Offset)).arg(n);
      const QRect place(f.X, f.Y0 + 16 * n, f.Width, 17);  // on the group
      const QString caption = PartCaption(field, n);
      QCheckBox* box = PlaceCheckBox(group, boxStyle, name, caption, place);
      box->setToolTip(FieldTip(QString::fromLatin1(g.Caption), RecordPlace(field, n, 1), {},
                               QString::fromLatin1(g.Meaning) + QStringLiteral(": ") + FlagMeaning(caption)));
      FBound.emplace_back(box, BoundKind::Box, Binding{f.Bind.Field, n, 1, f.Bind.Step});
    }
  }
  boxStyle->setParent(this);

  std::stable_sort(FBound.begin(), FBound.end(), [](const Bound& a, const Bound& b) { return a.Step < b.Step; });
  for (Bound& b : FBound) b.Tip = b.Control->toolTip();

  // Every change the user makes is announced, so that the window can tell whether the document differs.
  const auto announce = [this] {
    if (FFilling) return;
    UpdateMarks();
    emit Edited();
  };
  for (std::size_t k = 0; k < FBound.size(); ++k) {
    const auto touch = [this, k] { FBound[k].Touched = true; };
    QWidget* c = FBound[k].Control;
    switch (FBound[k].Kind) {
      case BoundKind::Name:
        connect(static_cast<NameEdit*>(c), &QLineEdit::textChanged, this, announce);
        break;
      case BoundKind::List:
        connect(static_cast<QComboBox*>(c), &QComboBox::activated, this, touch);
        connect(static_cast<QComboBox*>(c), &QComboBox::activated, this, announce);
        break;
      case BoundKind::Spin:
        // Bookkeeping only: the record is written by StoreUnit alone.
        if (FBound[k].Kept) connect(static_cast<SpinEdit*>(c), &SpinEdit::Changed, this, touch);
        connect(static_cast<SpinEdit*>(c), &SpinEdit::Changed, this, announce);
        break;
      case BoundKind::Box:
        connect(static_cast<QCheckBox*>(c), &QCheckBox::toggled, this, announce);
        break;
    }
  }
}

TFieldsPanel::~TFieldsPanel() = default;

std::optional<ControlBinding> TFieldsPanel::BindingOf(const QWidget* control) const {
  for (const Bound& b : FBound)
    if (b.Control == control) return ControlBinding{b.Field, b.FirstBit, b.Kind == BoundKind::Name ? 0 : b.BitCount};
  return std::nullopt;
}

QWidget* TFieldsPanel::ControlShowing(const UnitField& field, int valueBit) const {
  for (const Bound& b : FBound)
    if (b.Field == &field &&
        (valueBit < 0 || b.Kind == BoundKind::Name || (valueBit >= b.FirstBit && valueBit < b.FirstBit + b.BitCount)))
      return b.Control;
  return nullptr;
}

void TFieldsPanel::EnableNames(bool enabled) {
  FNamesShown = enabled;
  FNamesLabel->setEnabled(enabled);
  for (NameEdit* name : FNames) name->setEnabled(enabled);
}

QString TFieldsPanel::ShownName() const { return FNamesShown ? FNames[0]->text() : QString(); }

void TFieldsPanel::ShowNames(const TMemUnit& record) {
  const FlagGuard filling(FFilling);
  for (Bound& b : FBound)
    if (b.Kind == BoundKind::Name)
      static_cast<NameEdit*>(b.Control)->SetAnsiText(FNamesShown ? GetFieldText(*b.Field, record) : std::string());
}

void TFieldsPanel::ShowUnit(const TMemUnit& record) {
  FShown = record;
  ShowNames(record);
  const FlagGuard filling(FFilling);
  for (Bound& b : FBound) {
    switch (b.Kind) {
      case BoundKind::Name:
        break;
      case BoundKind::List: {
        auto* list = static_cast<QComboBox*>(b.Control);
        const std::uint32_t value = b.Shown(record);
        if (b.Coding == ListCoding::OneHot)
          list->setCurrentIndex(BitToIndex(value));
        else
          list->setCurrentIndex(value < static_cast<std::uint32_t>(list->count()) ? static_cast<int>(value) : -1);
        break;
      }
      case BoundKind::Spin:
        static_cast<SpinEdit*>(b.Control)->setValue(static_cast<int>(b.Shown(record)));
        break;
      case BoundKind::Box:
        static_cast<QCheckBox*>(b.Control)->setChecked(b.Shown(record) != 0);
        break;
    }
    b.Touched = false;
  }
  UpdateMarks();
}

void TFieldsPanel::SetFileRecord(const TMemUnit& record) {
  if (FFileRecord == record) return;  // every showing and edit keeps the marks up to date itself
  FFileRecord = record;
  UpdateMarks();
}

// A value is compared as the control would store it: its own bits of the field, the record's
// value where the control stores nothing, a typed number as typed (one beyond the field differs).
void TFieldsPanel::UpdateMarks() {
  if (!FShown || !FFileRecord) return;
  const TMemUnit& file = *FFileRecord;
  for (const Bound& b : FBound) {
    const bool untouched = b.Kept && !b.Touched;
    const std::uint32_t fileValue = b.Kind == BoundKind::Name ? 0 : b.Shown(file);
    bool differs = false;
    QString fileText;
    switch (b.Kind) {
      case BoundKind::Name: {
        const std::string& name = GetFieldText(*b.Field, file);
        differs = FNamesShown && static_cast<NameEdit*>(b.Control)->AnsiText() != name;
        fileText = QStringLiteral("\"%1\"").arg(AnsiToQString(name));
        break;
      }
      case BoundKind::List: {
        const auto* list = static_cast<QComboBox*>(b.Control);
        const int index = list->currentIndex();
        std::uint32_t value = b.Shown(*FShown);
        if (!untouched) {
          if (b.Coding == ListCoding::OneHot)
            value = IndexToBit(index);
          else if (index >= 0)
            value = static_cast<std::uint32_t>(index);
        }
        differs = value != fileValue;
        const int fileIndex =
            b.Coding == ListCoding::OneHot
                ? BitToIndex(fileValue)
                : (fileValue < static_cast<std::uint32_t>(list->count()) ? static_cast<int>(fileValue) : -1);
        fileText = fileIndex >= 0 ? list->itemText(fileIndex) : QStringLiteral("no entry (%1)").arg(fileValue);
        break;
      }
      case BoundKind::Spin: {
        const long long value = untouched ? b.Shown(*FShown) : static_cast<SpinEdit*>(b.Control)->value();
        differs = value != static_cast<long long>(fileValue);
        fileText = QString::number(fileValue);
        break;
      }
      case BoundKind::Box:
        differs = static_cast<QCheckBox*>(b.Control)->isChecked() != (fileValue != 0);
        fileText = fileValue != 0 ? QStringLiteral("checked") : QStringLiteral("not checked");
        break;
    }
    SetChangeMark(*b.Control, differs, b.Tip, fileText);
  }
}

// Each value is checked before it is written; the first that does not fit ends the store, the
// fields before it written and its own field as it was. The check is made on the number the user
// sees: Move and View fit their byte exactly up to 31.
FieldResult TFieldsPanel::StoreUnit(TMemUnit& record) const {
  const UnitField* field = nullptr;
  std::uint32_t fieldBefore = 0;
  for (const Bound& b : FBound) {
    if (b.Kind == BoundKind::Name) {
      b.Text(record) = static_cast<NameEdit*>(b.Control)->AnsiText();
      continue;
    }
    if (b.Field != field) {
      field = b.Field;
      fieldBefore = GetFieldNumber(*field, record);
    }
    if (b.Kept && !b.Touched) continue;  // the record's own value stays
    switch (b.Kind) {
      case BoundKind::List: {
        const int index = static_cast<QComboBox*>(b.Control)->currentIndex();
        if (b.Coding == ListCoding::OneHot)
          b.Put(record, IndexToBit(index));
        else if (index >= 0)  // a stored value beyond the list is kept until the user picks an entry
          b.Put(record, static_cast<std::uint32_t>(index));
        break;
      }
      case BoundKind::Spin: {
        const auto& spin = *static_cast<SpinEdit*>(b.Control);
        if (FieldResult error = RangeError(spin, spin.value(), b.Limit())) {
          SetFieldNumber(*field, record, fieldBefore);
          return error;
        }
        b.Put(record, static_cast<std::uint32_t>(spin.value()));
        break;
      }
      case BoundKind::Box:
        b.Put(record, static_cast<QCheckBox*>(b.Control)->isChecked() ? 1 : 0);
        break;
      case BoundKind::Name:
        break;
    }
  }
  return std::nullopt;
}
