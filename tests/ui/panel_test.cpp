// The fields panel: every field shown, edited, stored and saved; values the panel cannot show
// survive untouched; the range error; the names' bytes; captions inside their controls.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOption>
#include <functional>

#include "fieldspanel.h"
#include "gametext/namesfiles.h"
#include "layouttable.h"
#include "unitdata/unitfile.h"
#include "weaponsband.h"
#include "widgets/cp1252.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/unitscrollbar.h"
#include "windowfixture.h"

namespace {

// Name ids as a save numbers them, so that a saved record can be compared whole.
TMemUnit Numbered(TMemUnit u, int i) {
  // The ids are the index, the index plus 64 and the index plus 128, so unit 2 gets 2, 66 and 130.
  // The record index therefore decides the ids, and a unit must be numbered for the place it takes
  // in the table.
  u.NameIds = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64), static_cast<std::uint16_t>(i + 128)};
  return u;
}

// A record of defaults. Its cargo byte has no bit set, which is the other way, besides several
// bits, to leave the CargoType list without a current entry.
TMemUnit ZeroUnit() { return {}; }

// Fills the record with the largest values that the controls can still show. Jamming, the two
// composition halves, the cargo class and the marker therefore stop at their control's limit
// instead of at 255.
TMemUnit FullUnit() {
  TMemUnit u;
  // The escapes are single cp1252 bytes for three capital umlauts, because a record holds names as
  // bytes and not as UTF-8.
  u.Names = {"Sturmlaeufer", "Panzer \xC4\xD6\xDC", "STL"};
  u.SpecialFlags = {0xFF, 0xFF, 0xFF, 0xFF};
  u.TerrainFlags = {0xFF, 0xFF, 0xFF};
  u.Unknown0C = u.Unknown0D = u.Unknown0E = u.Unknown0F = 255;
  u.TankSize = 65535;
  // The move value sits in bits 3 to 7 (31 << 3 = 0xF8), the two flags in bits 1 and 2 (0x06), and
  // bit 0 has no control.
  u.MoveByte = 0xFF;  // move 31, both flags and the bit no control shows
  u.Consumption = u.Energy = u.Material = u.Mass = u.CargoSize = 255;
  u.Composition = 0x0A0A;
  u.Armor = 65535;
  u.CargoType = 0x80;
  u.Shops = 0xFF;
  u.Jamming = 127;
  // The view value takes only four bits, 3 to 6 (15 << 3 = 0x78). With the flags in 0x06, that
  // leaves 0x81 as the bits a store must carry over from the record.
  u.ViewByte = 0xFF;  // view 15, both flags, bits 0 and 7
  u.Unknown4E = u.Unknown52 = u.Unknown53 = u.Unknown54 = u.Unknown55 = 255;
  u.SpecialMarker = 2;
  u.EnterFlags = 0xFF;
  return u;
}

// Values the controls can show only in part.
TMemUnit PartlyShownUnit() {
  // These values catch a store that writes back what is on screen: a clamped 10 or 127, or an
  // empty list, would replace the real value even though the user touched nothing.
  TMemUnit u;
  u.Names = {"Aldinium Miner", "", "AM"};
  u.CargoType = 0x03;      // two classes: no entry
  u.Composition = 0xFF0B;  // Hi 255 and Lo 11, beyond 10
  u.Jamming = 200;         // beyond 127
  u.ViewByte = 0x81;       // only the bits no control shows
  u.MoveByte = 0x01;
  u.SpecialMarker = 1;
  u.Armor = 7;
  return u;
}

// An ordinary unit with mixed bits, used as the base for most edit tests. Only its Jamming of 128
// lies outside what the control shows, by one.
TMemUnit PatternUnit() {
  TMemUnit u;
  u.Names = {"Walker", "Walker Mk II", "WLK"};
  u.SpecialFlags = {0x5A, 0xA5, 0x3C, 0xC3};
  u.TerrainFlags = {0x0F, 0xF0, 0x99};
  u.Unknown0C = 12;
  u.Unknown0D = 200;
  u.Unknown0E = 1;
  u.Unknown0F = 7;
  u.TankSize = 1234;
  // 0xFA is 31 << 3 (0xF8) plus 0x02, so flag 18-1 is set while 18-2 and the hidden bit 0 are
  // clear.
  u.MoveByte = 0xFA;  // move 31, 18-1
  u.Consumption = 9;
  u.Energy = 100;
  u.Material = 50;
  u.Mass = 30;
  u.CargoSize = 4;
  u.Composition = 0x0305;
  u.Armor = 40000;
  u.CargoType = 0x08;
  u.Shops = 0x08;
  u.Jamming = 128;
  // 0x56 is 10 << 3 (0x50) plus 0x06, with both hidden bits clear.
  u.ViewByte = 0x56;  // view 10, 4D-1, 4D-2
  u.Unknown4E = 77;
  u.Unknown52 = 1;
  u.Unknown53 = 2;
  u.Unknown54 = 3;
  u.Unknown55 = 4;
  u.EnterFlags = 0x5A;
  return u;
}

// Keeps the pattern but replaces the fields where bits are packed or ranges exceeded. Its cargo
// byte names all eight classes at once, and its view byte holds nothing but hidden bit 7.
TMemUnit ManyBitsUnit() {
  TMemUnit u = PatternUnit();
  u.Names = {"Transporter", "", ""};
  u.CargoType = 0xFF;
  u.Composition = 0x0B00;  // Hi 11
  u.Jamming = 255;
  u.ViewByte = 0x80;
  // Move 0 with both flags and the hidden bit set, the opposite of a large move value with few low
  // bits.
  u.MoveByte = 0x07;
  u.SpecialMarker = 0;
  return u;
}

// The tests address these units by index, so the order is fixed: 0 zero, 1 full, 2 partly shown, 3
// pattern, 4 many bits. Add new samples at the end, or the unit numbers in the tests point at
// other records.
std::vector<TMemUnit> SampleUnits() {
  std::vector<TMemUnit> units{ZeroUnit(), FullUnit(), PartlyShownUnit(), PatternUnit(), ManyBitsUnit()};
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = Numbered(units[i], static_cast<int>(i));
  return units;
}

// These four look a control up by its object name under any root, so the same test code works on
// the main form and on a panel standing alone.
SpinEdit* Spin(const QObject& root, const QString& name) { return &Child<SpinEdit>(root, name); }
NameEdit* Edit(const QObject& root, const QString& name) { return &Child<NameEdit>(root, name); }
QComboBox* List(const QObject& root, const QString& name) { return &Child<QComboBox>(root, name); }
QCheckBox* Box(const QObject& root, const QString& name) { return &Child<QCheckBox>(root, name); }

// Tests run in one of two settings: the whole form with files on disk, through Open, Go and
// PressSave, or a bare panel from Alone, where the test calls ShowUnit and StoreUnit itself.
class PanelTest : public WindowTest {
 protected:
  // The unit on screen, as the selector numbers it.
  int current() { return Named<QLabel>(f(), "UnitNrLabel")->text().toInt(); }

  // The panel on its own, as a window of its own, showing `record`; names shown or not.
  TFieldsPanel& Alone(const TMemUnit& record, bool names = true) {
    // The fixture owns the panel, so the returned reference is good until the next call of Alone
    // or the end of the test.
    FPanel = std::make_unique<TFieldsPanel>();
    // Whether names are available is set before the record is shown, since it decides if the name
    // edits get any text.
    FPanel->EnableNames(names);
    FPanel->ShowUnit(record);
    FPanel->show();
    // The leading colons are needed: the fixture's own Activate, which takes no argument, hides
    // the global helper of the same name.
    EXPECT_TRUE(::Activate(*FPanel));
    return *FPanel;
  }

  // Writes the unit file (and the names files) and opens it through File > Open.
  void Open(const std::vector<TMemUnit>& units, bool withNames = true) {
    // The names files written below carry the number 000 to go with this unit0.dat, and
    // ReadUnitNamesFile is later given the same 0.
    FPath = FDir.Path("unit0.dat");
    WriteFileBytes(FPath, UnitFileBytes(units));
    const UnitTable table = ToTable(units);
    if (withNames) WriteFileBytes(FDir.Path("UNIT000.TXT"), BuildUnitNamesFile(table, false, kDefaultScrambleKey));
    WriteFileBytes(FDir.Path("WC000.DAT"), BuildWeaponNamesFile(table, kDefaultScrambleKey));
    OpenDocument(f(), FPath);
    // The parameter hides the fixture's units(), hence the explicit this. Comparing the counts
    // shows that the file really was loaded before a test goes on.
    ASSERT_EQ(units.size(), this->units().Count());
    ASSERT_TRUE(Activate());
  }

  // Activation is asynchronous in Qt, and focus and key events depend on it, so this waits until
  // the window system has made the form active.
  bool Activate() {
    f().activateWindow();
    return QTest::qWaitForWindowActive(&f());
  }

  // Moves the selector as the user would. That stores the unit on screen before the next one is
  // shown; if the store fails, the old unit stays, so a caller expecting an error has to check
  // current().
  void Go(int unit) {
    Named<UnitScrollBar>(f(), "UnitNrBar")->setValue(unit);
    QApplication::processEvents();
  }

  // F2 with the focus where the user left it.
  void PressSave() {
    ASSERT_TRUE(Activate());
    // Sending the key to the focused control matters: moving the focus first would make a spin
    // edit clamp its text, and an out-of-range number would never reach the save. The form itself
    // is the target only when nothing has the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f();
    QTest::keyClick(target, Qt::Key_F2);
    QApplication::processEvents();
  }

  // Decodes the file from disk on each call, so a check against it cannot pass on what is merely
  // in memory. The names in the result are empty.
  UnitTable Saved() { return DecodeUnitFile(ReadFileBytes(FPath)); }

  // Focus in, everything selected, then the keys; the focus stays.
  static void Type(QWidget* w, const QString& text) {
    // Since the focus stays, the last control typed into keeps its raw text. Typing into another
    // control afterwards takes the focus away and clamps the earlier one, so a test that wants an
    // out-of-range number must type it last.
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // With the whole text selected, the first key replaces the old value instead of adding digits
    // to it.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    // With no key to follow, nothing would replace the selection, so it is deleted explicitly.
    if (text.isEmpty()) QTest::keyClick(w, Qt::Key_Delete);
    for (QChar c : text) {
      if (c.unicode() < 0x80)
        QTest::keyClick(w, c.toLatin1());
      else  // QTest knows no key for it: the text alone, as an input method gives it
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  // Opens the list and clicks the entry, as the user picks it.
  static void Pick(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    // The click below needs a popup that is really on screen, with its entries laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect r = view->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
    // Checks the click itself, so that a missed entry fails here and not later as a puzzling wrong
    // value.
    ASSERT_EQ(list->currentIndex(), index);
  }

  // Aims 6 pixels from the left edge, at the box itself. The middle of a wide control with a short
  // or empty caption may lie outside the area that reacts to a click.
  static void Click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

  // Looks for the wording in any error message, so other messages recorded on the way do not
  // matter.
  bool RangeErrorReported() {
    for (const auto& m : FRecorder.Messages)
      if (m.Kind == MessageKind::Error && m.Text.contains(QStringLiteral("out of range"))) return true;
    return false;
  }

  // These references only give the base fixture's members the names used here; they own nothing,
  // and a change through either name is seen through both.
  ScratchDir& FDir = dir;
  MessageRecorder& FRecorder = messages;
  std::unique_ptr<TMainForm>& FForm = form;
  std::unique_ptr<TFieldsPanel> FPanel;
  // Set by Open and read by Saved, so Open has to come first.
  std::string FPath;
};

TEST_F(PanelTest, UntouchedUnitsComeBackUnchangedThroughLeaveAndSave) {
  const std::vector<TMemUnit> sample = SampleUnits();
  Open(sample);
  // Every unit is shown and left (stored) once, unit 0 twice, then saved from unit 2.
  for (int i = 1; i < static_cast<int>(sample.size()); ++i) Go(i);
  // Leaves unit 4, so that the last sample is stored too; the step after it stores unit 0 a second
  // time.
  Go(0);
  Go(2);
  // Checks memory before the save, to tell a unit damaged by leaving it from one damaged by
  // writing the file.
  for (std::size_t i = 0; i < sample.size(); ++i) EXPECT_EQ(units()[i], sample[i]) << "unit " << i << " in memory";
  PressSave();
  EXPECT_EQ(FRecorder.errors(), 0);
  const UnitTable saved = Saved();
  ASSERT_EQ(saved.Count(), sample.size());
  for (std::size_t i = 0; i < sample.size(); ++i) {
    TMemUnit expected = sample[i];
    expected.Names = {};  // names live in the names file, not in the unit file
    EXPECT_EQ(saved[i], expected) << "unit " << i << " in the file";
  }
  // The names file gives the names back as well.
  UnitTable reread = ToTable(sample);
  // The names are wiped first, so they can match the samples only if the names file supplied them.
  for (std::size_t i = 0; i < reread.Count(); ++i) reread[i].Names = {};
  ReadUnitNamesFile(FPath, 0, kDefaultScrambleKey, reread);
  for (std::size_t i = 0; i < sample.size(); ++i) EXPECT_EQ(reread[i].Names, sample[i].Names) << i;
}

TEST_F(PanelTest, ShownValuesFollowTheRecord) {
  Open(SampleUnits());
  Go(3);  // PatternUnit
  EXPECT_EQ(Spin(f(), QStringLiteral("CompositHi"))->text(), QStringLiteral("3"));
  EXPECT_EQ(Spin(f(), QStringLiteral("CompositLo"))->text(), QStringLiteral("5"));
  EXPECT_EQ(Spin(f(), QStringLiteral("View"))->text(), QStringLiteral("10"));
  EXPECT_TRUE(Box(f(), QStringLiteral("Bit4D_1"))->isChecked());
  EXPECT_TRUE(Box(f(), QStringLiteral("Bit4D_2"))->isChecked());
  EXPECT_EQ(Spin(f(), QStringLiteral("Move"))->text(), QStringLiteral("31"));
  EXPECT_TRUE(Box(f(), QStringLiteral("Bit18_1"))->isChecked());
  EXPECT_FALSE(Box(f(), QStringLiteral("Bit18_2"))->isChecked());
  EXPECT_EQ(List(f(), QStringLiteral("CargoType"))->currentText(), QStringLiteral("Light Veh."));
  EXPECT_TRUE(f().findChild<QCheckBox*>(QStringLiteral("Bit5B_3"))->isChecked());  // Factory, byte 0x4B
  EXPECT_EQ(List(f(), QStringLiteral("Byte4F"))->currentText(), QStringLiteral("any unit"));
  EXPECT_EQ(Spin(f(), QStringLiteral("Byte4C"))->text(), QStringLiteral("127"));  // 128 shown clamped
  EXPECT_EQ(Spin(f(), QStringLiteral("Armor"))->text(), QStringLiteral("40000"));
  EXPECT_EQ(Edit(f(), QStringLiteral("Name1"))->text(), QStringLiteral("Walker Mk II"));

  Go(2);  // PartlyShownUnit
  // 0x03 has two bits set, and a list that shows one class has no entry to select.
  EXPECT_EQ(List(f(), QStringLiteral("CargoType"))->currentIndex(), -1);
  EXPECT_EQ(Spin(f(), QStringLiteral("CompositHi"))->text(), QStringLiteral("10"));
  EXPECT_EQ(Spin(f(), QStringLiteral("CompositLo"))->text(), QStringLiteral("10"));
  EXPECT_EQ(Spin(f(), QStringLiteral("Byte4C"))->text(), QStringLiteral("127"));
  // 0x81 >> 3 is 0x10, and masking it to four bits gives 0: hidden bit 7 must not leak into the
  // number shown.
  EXPECT_EQ(Spin(f(), QStringLiteral("View"))->text(), QStringLiteral("0"));
  EXPECT_EQ(List(f(), QStringLiteral("Byte4F"))->currentText(), QStringLiteral("aldinium"));
  Go(0);
  EXPECT_EQ(List(f(), QStringLiteral("CargoType"))->currentIndex(), -1);
}

// One user action on one unit, and the record as it must be afterwards.
struct EditCase {
  // Act works the controls, while Change makes the same edit directly on a copy of the sample.
  // Whatever Change leaves alone is thereby required to stay as it was.
  const char* What;
  int Unit;
  std::function<void(TMainForm&)> Act;
  std::function<void(TMemUnit&)> Change;
};

TEST_F(PanelTest, EditsAreStoredExactlyAsMade) {
  // Builds an action that types a text into a named control. The pointers are captured by value
  // and point to string literals, so they stay valid when the action runs later.
  auto type = [](const char* control, const char* text) {
    return [=](TMainForm& f) { Type(&Child<QWidget>(f, control), QString::fromUtf8(text)); };
  };
  // The expected values follow from the packing. Cargo entry n stands for bit n, so entry 6 gives
  // 0x40 and entry 0 gives 0x01. View 3 over 0x81 gives 0x81 | 0x18 = 0x99, and move 12 over 0x01
  // gives 0x01 | 0x60 = 0x61.
  const std::vector<EditCase> cases = {
      {"Energy typed", 3, type("Energy", "77"), [](TMemUnit& u) { u.Energy = 77; }},
      {"Armor typed", 3, type("Armor", "65535"), [](TMemUnit& u) { u.Armor = 65535; }},
      {"TankSize emptied", 3, type("TankSize", ""), [](TMemUnit& u) { u.TankSize = 0; }},
      {"Consumption stepped up", 3,
       [](TMainForm& f) {
         // Focus comes first, then one step up from the stored 9.
         Spin(f, QStringLiteral("Consumption"))->setFocus(Qt::TabFocusReason);
         QTest::keyClick(Spin(f, QStringLiteral("Consumption")), Qt::Key_Up);
       },
       [](TMemUnit& u) { u.Consumption = 10; }},
      {"Material, Mass, CargoSize typed", 3,
       [](TMainForm& f) {
         Type(Spin(f, QStringLiteral("Material")), QStringLiteral("1"));
         Type(Spin(f, QStringLiteral("Mass")), QStringLiteral("2"));
         Type(Spin(f, QStringLiteral("CargoSize")), QStringLiteral("3"));
       },
       [](TMemUnit& u) {
         u.Material = 1;
         u.Mass = 2;
         u.CargoSize = 3;
       }},
      {"unknown bytes typed", 3,
       [](TMainForm& f) {
         // The order must match the pointer list in the change below. The bytes get 200 to 208,
         // all different, so two controls wired to each other's byte would show.
         const char* names[] = {"Byte0C", "Byte0D", "Byte0E", "Byte0F", "Byte4E",
                                "Byte52", "Byte53", "Byte54", "Byte55"};
         for (int k = 0; k < 9; ++k) Type(Spin(f, QString::fromLatin1(names[k])), QString::number(200 + k));
       },
       [](TMemUnit& u) {
         std::uint8_t* fields[] = {&u.Unknown0C, &u.Unknown0D, &u.Unknown0E, &u.Unknown0F, &u.Unknown4E,
                                   &u.Unknown52, &u.Unknown53, &u.Unknown54, &u.Unknown55};
         for (int k = 0; k < 9; ++k) *fields[k] = static_cast<std::uint8_t>(200 + k);
       }},
      {"CompositLo typed, Hi beyond its range kept", 2, type("CompositLo", "7"),
       [](TMemUnit& u) { u.Composition = 0xFF07; }},
      {"CompositHi typed, Lo beyond its range kept", 2, type("CompositHi", "4"),
       [](TMemUnit& u) { u.Composition = 0x040B; }},
      {"CompositLo typed 12 and left: clamped", 3,
       [](TMainForm& f) {
         // Moving the focus away clamps 12 to 10 (0x0A) before the save. The Jamming case further
         // down saves with the focus still in the control, and there the typed 200 is stored as it
         // stands.
         Type(Spin(f, QStringLiteral("CompositLo")), QStringLiteral("12"));
         Spin(f, QStringLiteral("Energy"))->setFocus(Qt::TabFocusReason);
       },
       [](TMemUnit& u) { u.Composition = 0x030A; }},
      {"Jamming typed over a stored 200", 2, type("Byte4C", "50"), [](TMemUnit& u) { u.Jamming = 50; }},
      {"Jamming typed 200 and saved at once: beyond the range, within the byte", 3, type("Byte4C", "200"),
       [](TMemUnit& u) { u.Jamming = 200; }},
      {"Jamming stepped down from its clamped 127", 4,
       [](TMainForm& f) {
         // The record holds 255 but the control shows 127. A step starts from the number shown, so
         // the result is 126 and not 254.
         Spin(f, QStringLiteral("Byte4C"))->setFocus(Qt::TabFocusReason);
         QTest::keyClick(Spin(f, QStringLiteral("Byte4C")), Qt::Key_Down);
       },
       [](TMemUnit& u) { u.Jamming = 126; }},
      {"CargoType picked over several classes", 4, [](TMainForm& f) { Pick(List(f, QStringLiteral("CargoType")), 6); },
       [](TMemUnit& u) { u.CargoType = 0x40; }},
      {"CargoType picked over none", 0, [](TMainForm& f) { Pick(List(f, QStringLiteral("CargoType")), 0); },
       [](TMemUnit& u) { u.CargoType = 0x01; }},
      {"Byte4F picked", 3, [](TMainForm& f) { Pick(List(f, QStringLiteral("Byte4F")), 2); },
       [](TMemUnit& u) { u.SpecialMarker = 2; }},
      {"View typed, hidden bits kept", 2, type("View", "3"), [](TMemUnit& u) { u.ViewByte = 0x81 | 3 << 3; }},
      {"Move typed, hidden bit kept", 2, type("Move", "12"), [](TMemUnit& u) { u.MoveByte = 0x01 | 12 << 3; }},
      {"View and Move typed into the full bytes", 1,
       [](TMainForm& f) {
         Type(Spin(f, QStringLiteral("View")), QStringLiteral("0"));
         Type(Spin(f, QStringLiteral("Move")), QStringLiteral("0"));
       },
       [](TMemUnit& u) {
         // Clearing the view bits 0x78 from 0xFF leaves 0x87, and clearing the move bits 0xF8
         // leaves 0x07: both flags and the hidden bits survive a typed zero.
         u.ViewByte = 0x87;
         u.MoveByte = 0x07;
       }},
      {"the four bit boxes clicked", 3,
       [](TMainForm& f) {
         for (QCheckBox* b : {Box(f, QStringLiteral("Bit18_1")), Box(f, QStringLiteral("Bit18_2")),
                              Box(f, QStringLiteral("Bit4D_1")), Box(f, QStringLiteral("Bit4D_2"))})
           Click(b);
       },
       [](TMemUnit& u) {
         // Both flags of each byte are flipped: 0xFA becomes 0xFC, and 0x56 becomes 0x50, with the
         // numbers above them unchanged.
         u.MoveByte ^= 0x06;
         u.ViewByte ^= 0x06;
       }},
      {"names typed", 3,
       [](TMainForm& f) {
         Type(Edit(f, QStringLiteral("Name0")), QString::fromUtf8("Späher"));
         Type(Edit(f, QStringLiteral("Name1")), QStringLiteral(""));
         Type(Edit(f, QStringLiteral("Name2")), QStringLiteral("X1"));
       },
       [](TMemUnit& u) {
         // The umlaut typed as Unicode is stored as the single cp1252 byte 0xE4.
         u.Names = {"Sp\xE4her", "", "X1"};
       }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.What);
    FRecorder.Messages.clear();
    // A new form and freshly written files for each case keep one edit from showing up in the
    // next.
    FForm = MakeMainForm(FDir);
    const std::vector<TMemUnit> sample = SampleUnits();
    Open(sample);
    Go(c.Unit);
    c.Act(f());
    TMemUnit expected = sample[c.Unit];
    c.Change(expected);

    PressSave();
    EXPECT_EQ(FRecorder.errors(), 0);
    EXPECT_EQ(units()[c.Unit], expected);
    const UnitTable saved = Saved();
    // All units are compared, not just the edited one, to catch an edit that lands in a
    // neighbour's record.
    for (std::size_t i = 0; i < sample.size(); ++i) {
      TMemUnit want = i == static_cast<std::size_t>(c.Unit) ? expected : sample[i];
      want.Names = {};
      EXPECT_EQ(saved[i], want) << "unit " << i;
    }
    // Leaving after the save stores the same again.
    Go(c.Unit == 0 ? 1 : 0);
    EXPECT_EQ(units()[c.Unit], expected);
  }
}

TEST_F(PanelTest, EachFlagBoxEditsItsOwnBit) {
  const TMemUnit shown = SampleUnits()[3];
  TFieldsPanel& panel = Alone(shown);
  // The nine flag bytes in the same order as the offsets below, which are the middle part of the
  // box names. The index row links the two lists, so they must change together.
  const std::array<std::uint8_t, 9> bytes = {shown.SpecialFlags[0], shown.SpecialFlags[1], shown.SpecialFlags[2],
                                             shown.SpecialFlags[3], shown.TerrainFlags[0], shown.TerrainFlags[1],
                                             shown.TerrainFlags[2], shown.Shops,           shown.EnterFlags};
  const char* offsets[] = {"04", "05", "06", "07", "08", "09", "0A", "5B", "50"};
  for (int row = 0; row < 9; ++row) {
    for (int n = 0; n < 8; ++n) {
      QCheckBox* box = Box(panel, QStringLiteral("Bit%1_%2").arg(QLatin1String(offsets[row])).arg(n));
      EXPECT_EQ(box->isChecked(), ((bytes[row] >> n) & 1) != 0) << offsets[row] << "-" << n;
      Click(box);
      // Storing into a copy of the shown record makes any difference the work of the one click.
      TMemUnit stored = shown;
      panel.StoreUnit(stored);
      std::array<std::uint8_t, 9> want = bytes;
      // For example, row 0 holds 0x5A, and a click on box 0 must give 0x5B. Comparing all nine
      // bytes also rules out a box that changes a second one.
      want[row] ^= static_cast<std::uint8_t>(1 << n);
      const std::array<std::uint8_t, 9> got = {stored.SpecialFlags[0], stored.SpecialFlags[1], stored.SpecialFlags[2],
                                               stored.SpecialFlags[3], stored.TerrainFlags[0], stored.TerrainFlags[1],
                                               stored.TerrainFlags[2], stored.Shops,           stored.EnterFlags};
      EXPECT_EQ(got, want) << offsets[row] << "-" << n;
      // The second click puts the box back, so the next round again differs from the shown record
      // in one bit.
      Click(box);
    }
  }
}

TEST_F(PanelTest, RangeErrorStopsAtTheFirstFieldAndSaveWritesNothing) {
  const std::vector<TMemUnit> sample = SampleUnits();
  Open(sample);
  Go(3);
  // Taken before any typing, as the exact bytes the failed save must leave on disk.
  const std::string before = ReadFileBytes(FPath);
  Type(Spin(f(), QStringLiteral("Armor")), QStringLiteral("999"));   // stored before Energy
  Type(Spin(f(), QStringLiteral("Material")), QStringLiteral("5"));  // after Energy: not stored
  Type(Edit(f(), QStringLiteral("Name0")), QString::fromUtf8("W\u00e4lzer"));
  Type(Spin(f(), QStringLiteral("Energy")), QStringLiteral("300"));
  // Energy was typed last and still has the focus, so its 300 is not clamped and reaches the
  // store.
  PressSave();
  ASSERT_EQ(FRecorder.errors(), 1);
  EXPECT_EQ(FRecorder.Messages.back().Text,
            QString::fromUtf8("Unit 3 \"W\u00e4lzer\", Energy: 300 is out of range. Type a number from 0 to 255."));
  EXPECT_EQ(ReadFileBytes(FPath), before);
  // A failed store is not rolled back in memory: fields written before the bad one keep their new
  // values, and the bad field and those after it keep their old ones.
  EXPECT_EQ(units()[3].Armor, 999);
  EXPECT_EQ(units()[3].Energy, sample[3].Energy);
  EXPECT_EQ(units()[3].Material, sample[3].Material);
  EXPECT_EQ(Spin(f(), QStringLiteral("Energy"))->text(),
            QStringLiteral("300"));  // the error box took the focus only for a while

  // Leaving fails alike and keeps the unit on screen.
  FRecorder.Messages.clear();
  // The messages were cleared just before, so the error found next can only come from this attempt
  // to leave.
  Go(1);
  EXPECT_TRUE(RangeErrorReported());
  EXPECT_EQ(current(), 3);
}

TEST_F(PanelTest, RangeErrorCases) {
  // Armor is written third, Byte0C early among the unknown bytes.
  struct Case {
    const char* Control;
    const char* Typed;
    // The two flags tell how far the store got before it stopped: Armor and Byte0C are edited in
    // every case, and each is expected to change only if it is written before the failing field.
    bool ArmorWritten;
    bool Byte0CWritten;
    const char* Message;  // the field, the number as typed, the range the control takes
  };
  // The cases fix the order of storing: composition before Armor, then View, Move, TankSize and
  // Energy, then Byte0C, with Byte55 and Byte4C after it. Moving a field in the store across Armor
  // or Byte0C means changing its flags here.
  const Case cases[] = {
      // A negative half is refused, not borrowed from Hi.
      {"CompositLo", "-1", false, false, "Composition Lo: -1 is out of range. Type a number from 0 to 10."},
      {"CompositHi", "-1", false, false, "Composition Hi: -1 is out of range. Type a number from 0 to 10."},
      // 32 x 8 does not fit the byte; the message shows 32, not the byte it would make.
      {"View", "32", true, false, "View: 32 is out of range. Type a number from 0 to 15."},
      {"Move", "40", true, false, "Move: 40 is out of range. Type a number from 0 to 31."},
      {"Move", "-1", true, false, "Move: -1 is out of range. Type a number from 0 to 31."},
      {"TankSize", "-5", true, false, "Tank: -5 is out of range. Type a number from 0 to 65535."},
      {"Energy", "-12", true, false, "Energy: -12 is out of range. Type a number from 0 to 255."},
      {"Byte55", "-1", true, true, "unknown 55: -1 is out of range. Type a number from 0 to 255."},
      {"Byte4C", "256", true, true, "Jamming: 256 is out of range. Type a number from 0 to 127."},
  };
  const TMemUnit shown = SampleUnits()[3];
  TFieldsPanel& panel = Alone(shown);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Control) + " " + c.Typed);
    // Shows the record again to reset the controls, since the same panel serves all cases and
    // still holds the bad text of the one before.
    panel.ShowUnit(shown);
    Type(Spin(panel, QStringLiteral("Armor")), QStringLiteral("999"));
    Type(Spin(panel, QStringLiteral("Byte0C")), QStringLiteral("99"));
    Type(&Child<QWidget>(panel, c.Control), QString::fromUtf8(c.Typed));
    // A fresh copy, because a failing store may already have written some fields into the previous
    // one.
    TMemUnit stored = shown;
    const FieldResult error = panel.StoreUnit(stored);
    ASSERT_TRUE(error.has_value()) << "no range error";
    EXPECT_EQ(FieldErrorText(*error), QString::fromUtf8(c.Message));
    EXPECT_EQ(stored.Armor, c.ArmorWritten ? 999 : shown.Armor);
    EXPECT_EQ(stored.Unknown0C, c.Byte0CWritten ? 99 : shown.Unknown0C);
    EXPECT_EQ(stored.Unknown55, shown.Unknown55);
    // The byte must be untouched, not cut short: move 40 would be 40 << 3 = 320, which loses its
    // top bit in a byte.
    EXPECT_EQ(stored.MoveByte, shown.MoveByte);
    // With a Hi of 3, adding a Lo of -1 would give 3 * 256 - 1 = 0x02FF; the record must still
    // hold 0x0305.
    EXPECT_EQ(stored.Composition, shown.Composition);
  }
  // 32 typed into Move and F2: the save ends with the range error, no file written.
  Open(SampleUnits());
  Go(3);
  const std::string before = ReadFileBytes(FPath);
  // 32 is the first move value that fails: 32 << 3 is 256, which would turn into 0 in a byte.
  Type(Spin(f(), QStringLiteral("Move")), QStringLiteral("32"));
  PressSave();
  EXPECT_TRUE(RangeErrorReported());
  EXPECT_EQ(ReadFileBytes(FPath), before);
  EXPECT_EQ(Spin(f(), QStringLiteral("Move"))->text(), QStringLiteral("32"));
}

// A marker the list has no entry for is kept as stored, through leaving and saving, until the
// user picks an entry; the pick is then what is stored.
TEST_F(PanelTest, MarkerWithoutEntryIsKeptUntilAnEntryIsPicked) {
  std::vector<TMemUnit> sample = SampleUnits();
  sample[1].SpecialMarker = 5;
  sample[3].SpecialMarker = 255;
  Open(sample);
  // Walks through all units, so unit 3 with its 255 is stored by leaving it. Unit 1 is then shown
  // again and goes through the save as well.
  for (int i = 1; i < static_cast<int>(sample.size()); ++i) Go(i);
  Go(1);
  EXPECT_EQ(List(f(), QStringLiteral("Byte4F"))->currentIndex(), -1);
  PressSave();
  EXPECT_EQ(FRecorder.errors(), 0);
  // The save must not ask the user about the unlisted marker either.
  EXPECT_TRUE(FRecorder.Questions.empty());
  EXPECT_EQ(units()[1].SpecialMarker, 5);
  EXPECT_EQ(Saved()[1].SpecialMarker, 5);
  EXPECT_EQ(Saved()[3].SpecialMarker, 255);

  // Another control of the unit edited: the marker still stays.
  Type(Spin(f(), QStringLiteral("Energy")), QStringLiteral("7"));
  // This leaves unit 1, which stores the typed Energy together with the marker that no entry
  // shows.
  Go(2);
  EXPECT_EQ(units()[1].SpecialMarker, 5);
  EXPECT_EQ(units()[1].Energy, 7);

  Go(1);
  Pick(List(f(), QStringLiteral("Byte4F")), 0);
  PressSave();
  EXPECT_EQ(FRecorder.errors(), 0);
  TMemUnit expected = sample[1];
  expected.SpecialMarker = 0;
  // Energy keeps the 7 from the earlier edit, as both changes belong to the same record.
  expected.Energy = 7;
  expected.Names = {};
  EXPECT_EQ(Saved()[1], expected);
}

TEST_F(PanelTest, NameTypingLimitsAndLongNamesKeptWhole) {
  Open(SampleUnits());
  Type(Edit(f(), QStringLiteral("Name0")), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
  Type(Edit(f(), QStringLiteral("Name1")), QStringLiteral("abcdefghijklmnopqrst"));
  Type(Edit(f(), QStringLiteral("Name2")), QStringLiteral("WXYZ12"));
  // Twenty characters were typed and sixteen are kept; the short third name below stops at four.
  EXPECT_EQ(Edit(f(), QStringLiteral("Name0"))->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(Edit(f(), QStringLiteral("Name1"))->text(), QStringLiteral("abcdefghijklmnop"));
  EXPECT_EQ(Edit(f(), QStringLiteral("Name2"))->text(), QStringLiteral("WXYZ"));

  TMemUnit u = units()[0];
  // These names are longer than typing allows. The limit applies to keys only, so showing and
  // storing must not cut them.
  u.Names = {"Twenty characters 01", "Twenty characters 02", "Short name"};
  TFieldsPanel& panel = Alone(u);
  EXPECT_EQ(Edit(panel, QStringLiteral("Name0"))->text(), QStringLiteral("Twenty characters 01"));
  EXPECT_EQ(Edit(panel, QStringLiteral("Name2"))->text(), QStringLiteral("Short name"));
  // Starts from a record with other names, so the names can match only if StoreUnit wrote them.
  TMemUnit stored = units()[0];
  panel.StoreUnit(stored);
  EXPECT_EQ(stored.Names, u.Names);
}

TEST_F(PanelTest, NamesHoldingEveryHighByteComeBackUnchanged) {
  TMemUnit u = SampleUnits()[0];
  std::string high;
  // The counter is an int because a loop up to 0xFF in a byte-sized type would never end.
  for (int b = 0x80; b <= 0xFF; ++b) high.push_back(static_cast<char>(b));
  // The first name gets 0x80 to 0xBF and the second 0xC0 to 0xFF. The third holds the five bytes
  // for which cp1252 defines no character, where a plain conversion could lose the value.
  u.Names = {high.substr(0, 64), high.substr(64), "\x81\x8D\x8F\x90\x9D"};
  TFieldsPanel& panel = Alone(u);
  // The second name starts at 0xC0, so byte 0xE4 is at position 36.
  EXPECT_EQ(Edit(panel, QStringLiteral("Name1"))->text()[0xE4 - 0xC0], QChar(u'ä'));
  EXPECT_EQ(Edit(panel, QStringLiteral("Name0"))->text()[0], QChar(u'€'));
  TMemUnit stored = SampleUnits()[0];
  panel.StoreUnit(stored);
  EXPECT_EQ(stored.Names, u.Names);

  // Typing after such a name still works, and keeps what was there.
  NameEdit* name2 = Edit(panel, QStringLiteral("Name2"));
  name2->setFocus(Qt::TabFocusReason);
  QTest::keyClick(name2, Qt::Key_Home);
  // Removes just the first character, 0x81; the four other undefined bytes must outlive an edit of
  // the text around them.
  QTest::keyClick(name2, Qt::Key_Delete);
  panel.StoreUnit(stored);
  EXPECT_EQ(stored.Names[2], "\x8D\x8F\x90\x9D");
}

TEST_F(PanelTest, WithoutNamesFileTheNameEditsAreDisabledEmptyAndStoreEmptyNames) {
  Open(SampleUnits(), /*withNames=*/false);
  EXPECT_GE(FRecorder.warnings(), 1);
  // The list type is spelled out because the label and the edits have different pointer types,
  // from which no common one is deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{
           &Child<QLabel>(f(), QStringLiteral("NamesLabel")), Edit(f(), QStringLiteral("Name0")),
           Edit(f(), QStringLiteral("Name1")), Edit(f(), QStringLiteral("Name2"))})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  for (NameEdit* e :
       {Edit(f(), QStringLiteral("Name0")), Edit(f(), QStringLiteral("Name1")), Edit(f(), QStringLiteral("Name2"))})
    EXPECT_TRUE(e->text().isEmpty());
  TMemUnit u = units()[1];
  // The record does hold names here, which shows that a panel with names switched off ignores them
  // and stores empty ones over them.
  u.Names = {"a", "b", "c"};
  TFieldsPanel& panel = Alone(u, /*names=*/false);  // names not available: not shown
  EXPECT_TRUE(Edit(panel, QStringLiteral("Name0"))->text().isEmpty());
  EXPECT_TRUE(panel.ShownName().isEmpty());
  panel.StoreUnit(u);
  EXPECT_EQ(u.Names, (std::array<std::string, 3>{}));
}

TEST_F(PanelTest, ControlsStandAtTheirPlacesWithTheirCaptionsInside) {
  Open(SampleUnits());
  QWidget* client = Named<QWidget>(f(), "Client");
  const QWidget& panel = Child<QWidget>(f(), "FieldsPanel");
  // The layout table is the reference: a spin edit missing from the panel, or one added without a
  // table entry, makes the counts differ.
  EXPECT_EQ(static_cast<std::size_t>(panel.findChildren<SpinEdit*>().size()), CountInLayout<SpinEdit>(panel));
  EXPECT_EQ(client->findChildren<QGroupBox*>().size(), 4);
  for (const char* offset : {"04", "05", "06", "07", "08", "09", "0A", "5B", "50"})
    for (int n = 0; n < 8; ++n) Box(f(), QStringLiteral("Bit%1_%2").arg(QLatin1String(offset)).arg(n));

  // Check box captions: the text after the box must fit the control.
  for (QCheckBox* b : client->findChildren<QCheckBox*>()) {
    if (b->text().isEmpty()) continue;
    QStyleOptionButton opt;
    // Takes the size, font and state from the real control, so the style works out the same
    // rectangle it would use for painting. The caption is not part of that and is set separately.
    opt.initFrom(b);
    opt.text = b->text();
    const QRect contents = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), contents.width()) << b->objectName().toStdString();
    EXPECT_LE(b->x() + b->width(), b->parentWidget()->width()) << b->objectName().toStdString();
  }
  // Group captions within the frame.
  for (QGroupBox* g : client->findChildren<QGroupBox*>()) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    EXPECT_GE(label.width(), g->fontMetrics().horizontalAdvance(g->title())) << g->objectName().toStdString();
    EXPECT_LE(label.right(), g->width()) << g->objectName().toStdString();
  }
  // The widest number of every spin edit, and every list entry, fits its field.
  for (SpinEdit* s : client->findChildren<SpinEdit*>()) {
    if (s->objectName().startsWith(QStringLiteral("Wpn"))) continue;  // the weapon row has its own test
    QStyleOptionSpinBox opt;
    opt.initFrom(s);
    opt.subControls = QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    opt.buttonSymbols = s->buttonSymbols();
    const QRect field = s->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, s);
    // Uses the maximum as the widest number, so a field that goes up to 65535 needs room for five
    // digits.
    const int textWidth = s->fontMetrics().horizontalAdvance(QString::number(s->maximum()));
    EXPECT_LE(textWidth + 4, field.width()) << s->objectName().toStdString();  // 2-pixel line edit margins
  }
  for (QComboBox* list : {List(f(), QStringLiteral("CargoType")), List(f(), QStringLiteral("Byte4F"))}) {
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = false;
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
    for (int i = 0; i < list->count(); ++i)
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
          << list->objectName().toStdString() << " " << list->itemText(i).toStdString();
  }
  // Labels on the client do not run into the panel's controls. Placed on the client are its own
  // widgets and those of the panel and the band.
  auto isRoom = [](const QWidget* w) {
    // The panel and the weapons band only hold other controls. Counted as obstacles themselves,
    // they would overlap every label inside them.
    return qobject_cast<const TFieldsPanel*>(w) != nullptr || qobject_cast<const TWeaponsBand*>(w) != nullptr;
  };
  std::vector<QWidget*> placed;
  for (QWidget* w : client->findChildren<QWidget*>()) {
    const QWidget* parent = w->parentWidget();
    // Takes direct children only. The inner parts of a control, such as the line edit in a spin
    // edit, lie within their owner and would be reported a second time.
    if ((parent == client && !isRoom(w)) || isRoom(parent)) placed.push_back(w);
  }
  for (QWidget* w : placed) {
    auto* label = qobject_cast<QLabel*>(w);
    if (label == nullptr) continue;
    // Measures the text instead of the label's own width, since a label may be wider than what it
    // shows. OnClient brings widgets with different parents into the same coordinates.
    const QRect text(OnClient(f(), *label).topLeft(),
                     QSize(label->fontMetrics().horizontalAdvance(label->text()), label->height()));
    for (QWidget* other : placed) {
      if (other == label || !other->isVisible()) continue;
      EXPECT_FALSE(text.intersects(OnClient(f(), *other)))
          << label->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
    }
  }
}

}  // namespace
