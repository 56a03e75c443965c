// View > Record Inspector: the unit's bytes beside the form, driven by mouse and keys in both
// windows as a user does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>

#include "changemark.h"
#include "recordhexview.h"
#include "windowfixture.h"

namespace {

using Units = std::vector<int>;

// Worked out by hand: "04-5" (bit 5 of 0x04) is set in units 1 and 3, Unknown0C is 7 in units 1
// and 3 and 0 elsewhere; unit 0's armour is 0x1234, its tank 0xFFFE, its energy and material "AB".
std::vector<TMemUnit> InspectedUnits() {
  std::vector<TMemUnit> units = DocUnits(5);
  units[1].SpecialFlags[0] = 0x21;  // 04-5 and build roads popup
  units[3].SpecialFlags[0] = 0x20;
  units[2].SpecialFlags[0] = 0x01;
  units[1].Unknown0C = 7;
  units[3].Unknown0C = 7;
  units[0].Armor = 0x1234;
  units[0].TankSize = 0xFFFE;
  units[0].Energy = 'A';
  units[0].Material = 'B';
  return units;
}

class InspectorTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(OpenUnits(InspectedUnits()));
    QTest::keyClick(&f(), Qt::Key_I, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_NE(Form(), nullptr);
    ASSERT_TRUE(Form()->isVisible());
  }

  QWidget* Form() { return f().findChild<QWidget*>(QStringLiteral("RecordInspectorForm")); }
  RecordHexView& Hex() { return Child<RecordHexView>(*Form(), "RecordHexView"); }
  QString Label(const char* name) { return Child<QLabel>(*Form(), name).text(); }

  // A click on a control of the main window, as the user gives it the focus.
  void ClickControl(const char* name) {
    Activate(f());
    QWidget* w = Named(f(), name);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    QApplication::processEvents();
  }
  void ClickByte(int offset, Qt::KeyboardModifiers modifiers = {}) {
    Activate(*Form());
    QTest::mouseClick(&Hex(), Qt::LeftButton, modifiers, Hex().ByteRect(offset).center());
    QApplication::processEvents();
  }
  void ClickBit(int bit) {
    Activate(*Form());
    QTest::mouseClick(&Hex(), Qt::LeftButton, {}, Hex().BitRect(bit).center());
    QApplication::processEvents();
  }
  // The control of the main window with the focus: the named widget it is part of.
  QString Focused() {
    for (QWidget* w = f().focusWidget(); w != nullptr; w = w->parentWidget())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) return w->objectName();
    return {};
  }
  // The bytes lit, as offset -> bits.
  std::map<int, int> Lit() {
    std::map<int, int> lit;
    for (int k = 0; k < static_cast<int>(kFileUnitSize); ++k)
      if (Hex().Lit()[k] != 0) lit[k] = Hex().Lit()[k];
    return lit;
  }
  // Whether the byte is painted as changed from the file.
  bool PaintedChanged(int offset) {
    QApplication::processEvents();
    const QImage image = Hex().grab().toImage();
    const QRect cell = Hex().ByteRect(offset);
    return image.pixelColor(cell.left() + 3, cell.center().y()) == kChangedTint;
  }
  // The units of the survey list, by the unit each item goes to; a byte's values first.
  Units Listed() {
    Units units;
    const QTreeWidget& list = Child<QTreeWidget>(*Form(), "SurveyList");
    for (int k = 0; k < list.topLevelItemCount(); ++k)
      if (list.topLevelItem(k)->data(0, Qt::UserRole).isValid())
        units.push_back(list.topLevelItem(k)->data(0, Qt::UserRole).toInt());
    return units;
  }
  QString Readout(int row) { return Child<QTableWidget>(*Form(), "DataInspector").item(row, 0)->text(); }
};

TEST_F(InspectorTest, TheControlInUseLightsItsBytesAndTellsItsField) {
  struct Case {
    const char* Control;
    std::map<int, int> Lit;
    const char* Info;
  } cases[] = {
      {"Armor", {{0x48, 0xFF}, {0x49, 0xFF}}, "Armor: offset 0x48, 16-bit, 0..65535. value 4660"},
      {"Bit04_5", {{0x04, 0x20}}, "SpecialFlags[0] \"04-5\": offset 0x04, bit 5, 0..1. value 1 as typed, 0 stored"},
      {"Move", {{0x18, 0xF8}}, "MoveByte: offset 0x18, bits 3-7"},
      {"CompositHi", {{0x47, 0xFF}}, "Composition: offset 0x47"},
      {"Name0", {{0x10, 0xFF}, {0x11, 0xFF}}, "unit-names file, on the line that NameIds[0] numbers"},
  };
  for (const Case& c : cases) {
    ClickControl(c.Control);
    EXPECT_EQ(Lit(), c.Lit) << c.Control;
    EXPECT_TRUE(Label("FieldInfo").contains(QString::fromUtf8(c.Info)))
        << c.Control << ": " << Label("FieldInfo").toStdString();
  }
  // A weapon's control lights the weapon selected in the grid: weapon 3's power at 0x20.
  f().findChild<QTableWidget*>(QStringLiteral("WeaponsGrid"))->setCurrentCell(3, 2);
  ClickControl("WpnPower");
  EXPECT_EQ(Lit(), (std::map<int, int>{{0x20, 0xFF}, {0x21, 0xFF}}));

  // The pointer over a control lights it while it is there; then the focus again.
  QWidget* energy = Named(f(), "Energy");
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(energy, &enter);
  EXPECT_EQ(Lit(), (std::map<int, int>{{0x1A, 0xFF}}));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(energy, &leave);
  EXPECT_EQ(Lit(), (std::map<int, int>{{0x20, 0xFF}, {0x21, 0xFF}}));
}

TEST_F(InspectorTest, AClickOnAByteOrABitGoesToItsControl) {
  struct Case {
    int Offset;
    int Bit;
    const char* Control;  // nullptr: the focus stays, the note says why
    const char* Note;
  } cases[] = {
      {0x48, -1, "Armor", "0x48 is Armor."},
      {0x49, -1, "Armor", "0x49 is Armor."},
      {0x04, 5, "Bit04_5", "Bit 5 of 0x04 is SpecialFlags[0]."},
      {0x04, -1, "Bit04_0", "0x04 is SpecialFlags[0]."},
      {0x3D, 0, "WpnTrg4", "Bit 0 of 0x3D is W3.Targets."},
      {0x51, -1, nullptr, "0x51: no field holds it; a save writes 0."},
      {0x10, -1, nullptr, "0x10 is NameIds[0]: no control shows it."},
      // The click on the byte went to its first control; the bit's click leaves the focus there.
      {0x18, 0, "Bit18_1", "Bit 0 of 0x18 is MoveByte: no control shows it."},
  };
  for (const Case& c : cases) {
    ClickControl("Energy");
    ClickByte(c.Offset);
    if (c.Bit >= 0) ClickBit(c.Bit);
    EXPECT_EQ(Focused(), QString::fromLatin1(c.Control != nullptr ? c.Control : "Energy")) << c.Note;
    EXPECT_EQ(Label("InspectorNote"), QString::fromLatin1(c.Note));
  }
  // The weapon of the byte is the one the row then shows.
  ClickByte(0x3D);
  ClickBit(0);
  EXPECT_EQ(Focused(), QStringLiteral("WpnTrg4"));
  EXPECT_EQ(Lit(), (std::map<int, int>{{0x3D, 0x01}}));
}

TEST_F(InspectorTest, TypingTintsItsBytesAndUndoRedoAndSaveFollow) {
  ClickControl("Armor");
  EXPECT_FALSE(PaintedChanged(0x48));
  Type(Named(f(), "Armor"), QStringLiteral("999"));  // 0x03E7
  QApplication::processEvents();
  EXPECT_EQ(Hex().Shown()[0x48], 0xE7);
  EXPECT_EQ(Hex().Shown()[0x49], 0x03);
  EXPECT_TRUE(PaintedChanged(0x48));
  EXPECT_TRUE(PaintedChanged(0x49));
  EXPECT_FALSE(PaintedChanged(0x4A));
  EXPECT_TRUE(Label("FieldInfo").contains(QStringLiteral("value 999 as typed, 4660 stored; in the file: 4660")))
      << Label("FieldInfo").toStdString();

  // Stored by going to unit 1 and back; undo takes it back, redo brings it again.
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(curUnit(), 1);
  EXPECT_EQ(Hex().Shown()[0x04], 0x21);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_TRUE(PaintedChanged(0x48));
  Activate(f());
  Undo();
  EXPECT_EQ(Hex().Shown()[0x48], 0x34);
  EXPECT_FALSE(PaintedChanged(0x48));
  Redo();
  EXPECT_EQ(Hex().Shown()[0x48], 0xE7);
  EXPECT_TRUE(PaintedChanged(0x48));

  // Saved, the file holds it: nothing is marked.
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(f().windowTitle().endsWith(u'*'));
  EXPECT_EQ(Hex().Shown()[0x48], 0xE7);
  EXPECT_FALSE(PaintedChanged(0x48));
}

TEST_F(InspectorTest, TheSurveyListsTheUnitsThatUseAByteOrABitAndFollowsEdits) {
  ClickByte(0x04);
  ClickBit(5);
  EXPECT_EQ(Listed(), (Units{1, 3}));
  EXPECT_EQ(Label("SurveyHeading"), QStringLiteral("bit 5 of 0x04 (SpecialFlags[0] \"04-5\"): set in 2 of 5 units"));
  ClickBit(0);
  EXPECT_EQ(Listed(), (Units{1, 2}));

  // Unit 0 sets it: the list follows the check box, before it is stored.
  ClickControl("Bit04_5");
  EXPECT_TRUE(Named<QCheckBox>(f(), "Bit04_5")->isChecked());
  EXPECT_EQ(Listed(), (Units{0, 1, 3}));
  Activate(f());
  Undo();
  EXPECT_EQ(Listed(), (Units{1, 3}));

  // A click on a unit of the list goes to it.
  Activate(*Form());
  QTreeWidget& list = Child<QTreeWidget>(*Form(), "SurveyList");
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(1)).center());
  QApplication::processEvents();
  EXPECT_EQ(curUnit(), 3);

  // A byte: its values, each with the units that have it.
  ClickByte(0x0C);
  EXPECT_EQ(Label("SurveyHeading"), QStringLiteral("0x0C (Unknown0C): 2 values in 5 units"));
  ASSERT_EQ(list.topLevelItemCount(), 2);
  EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("0x00 (0): 3 units"));
  EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("0x07 (7): 2 units"));
  EXPECT_EQ(list.topLevelItem(1)->child(1)->data(0, Qt::UserRole).toInt(), 3);
}

TEST_F(InspectorTest, TheSelectionIsReadAsNumbersBitsAndText) {
  // Rows: u8, s8, u16, s16, u32, s32, bits, text.
  ClickByte(0x16);
  EXPECT_EQ(Readout(0), QStringLiteral("254 (0xFE)"));
  EXPECT_EQ(Readout(1), QStringLiteral("-2"));
  EXPECT_EQ(Readout(2), QStringLiteral("65534 (0xFFFE)"));
  EXPECT_EQ(Readout(3), QStringLiteral("-2"));
  EXPECT_EQ(Readout(6), QStringLiteral("11111110"));
  ClickByte(0x1A);
  ClickByte(0x1B, Qt::ShiftModifier);
  EXPECT_EQ(Hex().SelectionLength(), 2);
  EXPECT_EQ(Readout(2), QStringLiteral("16961 (0x4241)"));
  EXPECT_EQ(Readout(6), QStringLiteral("01000001 01000010"));
  EXPECT_EQ(Readout(7), QStringLiteral("\"AB\""));
  // Near the end a wider number does not fit.
  ClickByte(0x57);
  EXPECT_EQ(Readout(2), QStringLiteral("-"));
}

}  // namespace
