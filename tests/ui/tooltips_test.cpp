// Every control's tooltip says where its value lives in the record. Each is checked against the
// bytes that really change when the user changes the control.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <map>
#include <optional>
#include <vector>

#include "layouttable.h"
#include "unitdata/unitrecord.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/unitscrollbar.h"
#include "windowfixture.h"

namespace {

// "offset 0x18, bits 3-7", "offset 0x48, 16-bit", "offset 0x04, bit 3": a byte offset and the
// bits counted from bit 0 of the little-endian number there.
struct Place {
  int Offset = -1;
  // Both ends are inclusive and may pass 7, since the count runs on into the following bytes: bit
  // 8 is bit 0 of the byte at Offset + 1.
  int First = 0, Last = 0;
};

// Takes the first place found anywhere in the tip, or nullopt when there is none. "offset 0x48,
// 16-bit" gives Offset 72 and bits 0 to 15; "offset 0x18, bits 3-7" gives Offset 24 and bits 3 to
// 7.
std::optional<Place> ParsePlace(const QString& tip) {
  // The offset must be exactly two upper-case hex digits, so a tip written with "0x1a" does not
  // parse and fails its test.
  static const QRegularExpression re(QStringLiteral("offset 0x([0-9A-F]{2}), (?:(\\d+)-bit|bits? (\\d+)(?:-(\\d+))?)"));
  const QRegularExpressionMatch m = re.match(tip);
  if (!m.hasMatch()) return std::nullopt;
  Place p;
  p.Offset = m.captured(1).toInt(nullptr, 16);
  if (!m.captured(2).isEmpty()) {
    p.Last = m.captured(2).toInt() - 1;
  } else {
    p.First = m.captured(3).toInt();
    // "bit 3" leaves the fourth group empty, so First and Last are both 3.
    p.Last = m.captured(4).isEmpty() ? p.First : m.captured(4).toInt();
  }
  return p;
}

// The bits that differ between two records, counted from bit 0 of `offset`.
std::vector<int> ChangedBits(const TFileUnit& a, const TFileUnit& b, int offset) {
  std::vector<int> bits;
  // The whole record is scanned, not just the place named, so a stray change shows up out of
  // range. With offset 0x18, bit 7 of byte 0x17 counts as -1 and bit 2 of byte 0x19 as 10.
  for (int byte = 0; byte < static_cast<int>(a.size()); ++byte)
    for (int i = 0; i < 8; ++i)
      if (((a[byte] ^ b[byte]) >> i) & 1) bits.push_back((byte - offset) * 8 + i);
  return bits;
}

// The change of one control, made as the user makes it.
void ChangeAsUser(QWidget* control) {
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));  // on the box itself
  } else if (auto* list = qobject_cast<QComboBox*>(control)) {
    list->setFocus();
    // The last entry has nothing below it, so the step goes up instead; either way the index
    // changes if the list has two entries or more.
    QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
  } else if (auto* spin = qobject_cast<SpinEdit*>(control)) {
    // At the maximum the value steps down, so the number typed differs from the old one without
    // passing the upper limit.
    const int value = spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1;
    spin->setFocus();
    // The digits must replace the old number; without the selection they would be added to it.
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
  } else if (auto* name = qobject_cast<NameEdit*>(control)) {
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("x"));
  } else {
    ADD_FAILURE() << "no way to change " << control->objectName().toStdString();
  }
}

// The controls that edit a value: check boxes, lists, spin edits and name edits.
std::vector<QWidget*> EditingControls(QWidget* room) {
  std::vector<QWidget*> controls;
  for (QWidget* w : room->findChildren<QWidget*>()) {
    if (qobject_cast<SpinEdit*>(w->parentWidget()) != nullptr) continue;  // a spin edit's own line edit
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<SpinEdit*>(w) ||
        qobject_cast<NameEdit*>(w))
      controls.push_back(w);
  }
  return controls;
}

// Works on unit 1 of three, which leaves unit 2 to move to when the panel has to be stored.
class TooltipTest : public WindowTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function; the macro stops this one
    // too, before it uses the form.
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    WriteDocument(dir.Path("g"), DocUnits(3));
    OpenDocument(*form, dir.Path("g/unit0.dat"));
    Named<UnitScrollBar>(*form, "UnitNrBar")->setValue(1);
  }
  // Encodes the document's unit into a fresh record, so a copy taken before a change stays as it
  // was. Typing that the panel has not stored yet is not in it.
  TFileUnit Record() { return MemUnitToFileUnit(form->Document().Units[1]); }
  // A reference into the live document: callers copy the value they want to compare before they
  // change a control.
  const TMemUnit& Unit() { return form->Document().Units[1]; }
  // Leaving the unit and coming back stores the panel.
  void Store() {
    Named<UnitScrollBar>(*form, "UnitNrBar")->setValue(2);
    Named<UnitScrollBar>(*form, "UnitNrBar")->setValue(1);
  }
};

TEST_F(TooltipTest, EveryPanelControlNamesTheBitsItEdits) {
  QWidget& panel = Child<QWidget>(*form, "FieldsPanel");
  const std::vector<QWidget*> controls = EditingControls(&panel);
  // Guards the search itself: a control that EditingControls missed would otherwise go unchecked
  // without a failure.
  ASSERT_EQ(controls.size(), CountInLayout<NameEdit>(panel) + CountInLayout<QComboBox>(panel) +
                                 CountInLayout<SpinEdit>(panel) + CountInLayout<QCheckBox>(panel));
  for (QWidget* control : controls) {
    const std::string name = control->objectName().toStdString();
    SCOPED_TRACE(name + ": " + control->toolTip().toStdString());
    const std::optional<Place> place = ParsePlace(control->toolTip());
    ASSERT_TRUE(place.has_value());
    if (auto* edit = qobject_cast<NameEdit*>(control)) {
      // The names are in their file; the tip names the file and the id that finds the line.
      const int k = name.back() - '0';
      EXPECT_TRUE(control->toolTip().contains(QStringLiteral("UNIT000.TXT")));
      // The ids are 16-bit numbers in a row: Name0 at 0x10, Name1 at 0x12, Name2 at 0x14.
      EXPECT_EQ(place->Offset, 0x10 + 2 * k);
      EXPECT_EQ(place->Last - place->First, 15);
      const std::string before = Unit().Names[k];
      ChangeAsUser(edit);
      Store();
      EXPECT_NE(Unit().Names[k], before);
      continue;
    }
    // Taken anew for each control, because the changes made by earlier ones stay in the unit.
    const TFileUnit before = Record();
    ChangeAsUser(control);
    Store();
    const std::vector<int> changed = ChangedBits(before, Record(), place->Offset);
    // With no changed bit the loop below would check nothing and pass.
    ASSERT_FALSE(changed.empty());
    // Changed bits must lie inside the place, but need not fill it: a step from 10 to 11 flips bit
    // 0 alone.
    for (int bit : changed) {
      EXPECT_GE(bit, place->First);
      EXPECT_LE(bit, place->Last);
    }
  }
  EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(TooltipTest, TheWeaponRowAndTheGridHeaderNameThePlacesOfTheSelectedWeapon) {
  auto* grid = &Child<QTableWidget>(*form, "WeaponsGrid");
  const std::map<std::string, int> columns = {{"WpnSpecial", 1}, {"WpnPower", 2},    {"WpnMin", 3},     {"WpnMax", 4},
                                              {"WpnAmmo", 5},    {"WpnSpecType", 7}, {"WpnGenType", 8}, {"WpnRange", 9},
                                              {"WpnUnkn", 10},   {"WpnPic", 11},     {"WpnName", 12}};
  for (int weapon = 0; weapon < 4; ++weapon) {
    // Row 0 of the grid holds the headers, so weapon 0 is in row 1.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(weapon + 1, 2)).center());
    const std::vector<QWidget*> controls = EditingControls(&Child<QWidget>(*form, "WeaponsBand"));
    ASSERT_EQ(controls.size(), 5u + 4u + 7u + 1u + 1u);
    for (QWidget* control : controls) {
      const std::string name = control->objectName().toStdString();
      // Read after the click and before the change, as the tip depends on the weapon selected.
      const QString tip = control->toolTip();
      SCOPED_TRACE(name + " of weapon " + std::to_string(weapon + 1) + ": " + tip.toStdString());
      EXPECT_TRUE(tip.contains(QStringLiteral("weapon %1").arg(weapon + 1)));
      // The WpnTrg controls share column 6. A control missing from the map makes at() throw, which
      // fails the test.
      const int column = name.rfind("WpnTrg", 0) == 0 ? 6 : columns.at(name);
      const QString header = grid->item(0, column)->toolTip();
      const TWeapon weaponBefore = Unit().Weapons[weapon];
      const TFileUnit before = Record();
      // No Store here, unlike the panel test: an edit in the weapon row must reach the document at
      // once.
      ChangeAsUser(control);
      if (name == "WpnPic" || name == "WpnName") {
        EXPECT_TRUE(tip.contains(QStringLiteral("WC000.DAT")));
        EXPECT_TRUE(header.contains(QStringLiteral("Weapon %1: the weapon-names file WC000.DAT").arg(weapon + 1)));
        // The picture and name are checked in the weapon in memory, since their tips give a file
        // and not a place in the record.
        EXPECT_NE(Unit().Weapons[weapon], weaponBefore);
        continue;
      }
      const std::optional<Place> place = ParsePlace(tip);
      ASSERT_TRUE(place.has_value());
      const std::vector<int> changed = ChangedBits(before, Record(), place->Offset);
      ASSERT_FALSE(changed.empty());
      for (int bit : changed) {
        EXPECT_GE(bit, place->First);
        EXPECT_LE(bit, place->Last);
      }
      // Rebuilds the offset as the tips write it: 4 becomes "04" and 26 becomes "1A".
      const QString offset = QString::number(place->Offset, 16).toUpper().rightJustified(2, QLatin1Char('0'));
      EXPECT_TRUE(header.contains(QStringLiteral("Weapon %1: offset 0x%2").arg(weapon + 1).arg(offset)))
          << header.toStdString();
    }
  }
  EXPECT_TRUE(messages.Messages.empty());
}

}  // namespace
