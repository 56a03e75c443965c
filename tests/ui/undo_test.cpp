// Edit > Undo, Redo and Revert Unit, driven by keys from the controls a user types in, and the
// marks of values that differ from the file as last opened or saved.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>

#include "changemark.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "windowfixture.h"

namespace {

class UndoTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(OpenUnits(DocUnits(4)));
  }

  SpinEdit* Spin(const char* name) { return &Child<SpinEdit>(f(), name); }
  NameEdit* Name(const char* name) { return &Child<NameEdit>(f(), name); }
  QTableWidget* Grid() { return &Child<QTableWidget>(f(), "WeaponsGrid"); }
  bool Starred() { return f().windowTitle().endsWith(u'*'); }
  // The records as the file holds them now.
  UnitTable FileUnits() { return OpenUnitDocument(files.UnitFile, 0, kDefaultScrambleKey).Document.Units; }

  void ClickWeapon(int weapon) {
    QTableWidget* grid = Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(weapon + 1, 1)).center());
  }
  static bool Tinted(const QWidget* w) { return w->palette().color(QPalette::Base) == kChangedTint; }
  bool CellTinted(int weapon, int column) {
    return Grid()->item(weapon + 1, column)->data(Qt::BackgroundRole).isValid();
  }
};

}  // namespace

// A panel store when the unit is left, a typing run in a weapon's power, typing not yet stored:
// Ctrl+Z from a spin edit, a name edit and the grid takes them back one by one, each showing the
// unit and weapon it changed; Ctrl+Y and Ctrl+Shift+Z bring them back.
TEST_F(UndoTest, UndoAndRedoStepAcrossUnitsAndWeaponsFromAnyControl) {
  const UnitTable original = units();
  Type(Spin("Energy"), QStringLiteral("77"));
  Key(Qt::Key_PageDown, Qt::ControlModifier);  // unit 0 stored: a step
  ASSERT_EQ(curUnit(), 1);
  ClickWeapon(2);
  Type(Spin("WpnPower"), QStringLiteral("999"));  // one run, one step
  EXPECT_EQ(units()[1].Weapons[2].Power, 999);
  Type(Name("Name0"), QStringLiteral("Zed"));
  EXPECT_TRUE(Starred());

  // Typing not yet stored goes first, and only it.
  Undo();
  EXPECT_EQ(Name("Name0")->text(), QStringLiteral("Walker 1"));
  EXPECT_EQ(units()[1].Weapons[2].Power, 999);
  EXPECT_EQ(Spin("WpnPower")->text(), QStringLiteral("999"));

  // From the name edit: the whole run of typing in the weapon's power.
  ASSERT_TRUE(Name("Name0")->hasFocus());
  ClickWeapon(0);
  Name("Name0")->setFocus();
  Undo();
  EXPECT_EQ(units()[1].Weapons[2].Power, original[1].Weapons[2].Power);
  EXPECT_EQ(Grid()->currentRow(), 3) << "the weapon the step changed is selected";
  EXPECT_EQ(Spin("WpnPower")->text(), QString::number(original[1].Weapons[2].Power));

  // From the grid: the store of unit 0, which comes back on screen.
  Grid()->setFocus();
  Undo();
  EXPECT_EQ(curUnit(), 0);
  EXPECT_EQ(Spin("Energy")->text(), QString::number(original[0].Energy));
  EXPECT_TRUE(units() == FileUnits());
  EXPECT_FALSE(Starred());
  Undo();  // nothing left: nothing happens
  EXPECT_TRUE(units() == FileUnits());

  // From a spin edit: both ways of redo.
  Spin("Mass")->setFocus();
  Redo();
  EXPECT_EQ(units()[0].Energy, 77);
  EXPECT_EQ(Spin("Energy")->text(), QStringLiteral("77"));
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(curUnit(), 1);
  EXPECT_EQ(Grid()->currentRow(), 3);
  EXPECT_EQ(units()[1].Weapons[2].Power, 999);
  EXPECT_TRUE(Starred());
  EXPECT_EQ(messages.Messages.size(), 0u);
}

// A save keeps the history; undoing back to what was saved is no change, and neither marks nor
// "*" show then.
TEST_F(UndoTest, HistorySurvivesSaveAndUndoToTheSavedStateIsNoChange) {
  Type(Spin("Energy"), QStringLiteral("77"));
  EXPECT_TRUE(Tinted(Spin("Energy")));
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Starred());
  EXPECT_FALSE(Tinted(Spin("Energy"))) << "a save leaves nothing marked";
  EXPECT_EQ(FileUnits()[0].Energy, 77);

  Spin("Energy")->setFocus();
  Undo();
  EXPECT_EQ(Spin("Energy")->text(), QStringLiteral("10"));
  EXPECT_TRUE(Starred());
  EXPECT_TRUE(Tinted(Spin("Energy")));
  EXPECT_TRUE(Spin("Energy")->toolTip().endsWith(QStringLiteral("\nIn the file: 77")));

  Redo();
  EXPECT_EQ(units()[0].Energy, 77);
  EXPECT_FALSE(Starred());
  EXPECT_FALSE(Tinted(Spin("Energy")));
  EXPECT_FALSE(Spin("Energy")->toolTip().contains(QStringLiteral("In the file")));
}

// Revert Unit puts back the file's record, weapons included, as one step that undo takes back.
TEST_F(UndoTest, RevertUnitIsOneStep) {
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  ClickWeapon(1);
  Type(Spin("WpnPower"), QStringLiteral("555"));
  Type(Spin("Energy"), QStringLiteral("99"));
  QTest::mouseClick(&Child<QCheckBox>(f(), "Bit05_2"), Qt::LeftButton);
  Named<QAction>(f(), "EditRevert")->trigger();
  EXPECT_TRUE(units() == FileUnits());
  EXPECT_EQ(Spin("Energy")->text(), QStringLiteral("11"));
  EXPECT_FALSE(Child<QCheckBox>(f(), "Bit05_2").isChecked());
  EXPECT_FALSE(Starred());

  Spin("Energy")->setFocus();
  Undo();
  EXPECT_EQ(units()[1].Energy, 99);
  EXPECT_EQ(units()[1].Weapons[1].Power, 555);
  EXPECT_EQ(units()[1].SpecialFlags[1], 0x04);
  EXPECT_TRUE(Child<QCheckBox>(f(), "Bit05_2").isChecked());
  EXPECT_TRUE(Tinted(&Child<QCheckBox>(f(), "Bit05_2")));

  // Nothing differs: no step.
  Redo();
  Named<QAction>(f(), "EditRevert")->trigger();
  Undo();
  EXPECT_EQ(units()[1].Energy, 99) << "the second revert changed nothing, so undo took back the first";
}

// Marks follow typing and stored values in the panel, the editor row and the grid, and go with
// undo and with a save.
TEST_F(UndoTest, ChangedValuesAreMarkedWithTheFileValue) {
  Type(Name("Name1"), QStringLiteral("Strider"));
  EXPECT_TRUE(Tinted(Name("Name1")));
  EXPECT_TRUE(Name("Name1")->toolTip().endsWith(QStringLiteral("In the file: \"Walker Mk0\"")));
  EXPECT_FALSE(Tinted(Name("Name0")));
  EXPECT_FALSE(Tinted(Spin("Energy")));

  ClickWeapon(1);
  Type(Spin("WpnPower"), QStringLiteral("4321"));
  EXPECT_TRUE(Tinted(Spin("WpnPower")));
  EXPECT_TRUE(Spin("WpnPower")->toolTip().endsWith(QStringLiteral("\nIn the file: 1")));
  EXPECT_TRUE(CellTinted(1, 2));
  EXPECT_EQ(Grid()->item(2, 2)->toolTip(), QStringLiteral("In the file: 1"));
  EXPECT_FALSE(CellTinted(1, 3));
  EXPECT_FALSE(CellTinted(0, 2));

  Undo();  // the name typed
  EXPECT_FALSE(Tinted(Name("Name1")));
  EXPECT_TRUE(CellTinted(1, 2));
  Undo();  // the power
  EXPECT_FALSE(Tinted(Spin("WpnPower")));
  EXPECT_FALSE(CellTinted(1, 2));
  EXPECT_TRUE(Grid()->item(2, 2)->toolTip().isEmpty());

  Type(Spin("WpnMin"), QStringLiteral("12"));
  EXPECT_TRUE(Tinted(Spin("WpnMin")));
  Key(Qt::Key_F2);
  EXPECT_FALSE(Tinted(Spin("WpnMin")));
  EXPECT_FALSE(CellTinted(1, 3));
  EXPECT_FALSE(Starred());
}

// Each run of typing in one control of the weapon row is one step; the focus leaving ends a run.
TEST_F(UndoTest, ATypingRunInTheWeaponRowIsOneStep) {
  const TWeapon original = units()[0].Weapons[0];
  ClickWeapon(0);
  Type(Name("WpnName"), QStringLiteral("Abc"));
  Type(Spin("WpnMin"), QStringLiteral("7"));
  Type(Name("WpnName"), QStringLiteral("Xy"));
  EXPECT_EQ(units()[0].Weapons[0].Name, "Xy");

  Undo();
  EXPECT_EQ(units()[0].Weapons[0].Name, "Abc");
  EXPECT_EQ(Name("WpnName")->text(), QStringLiteral("Abc"));
  Undo();
  EXPECT_EQ(units()[0].Weapons[0].Min, original.Min);
  EXPECT_EQ(units()[0].Weapons[0].Name, "Abc");
  Undo();
  EXPECT_TRUE(units()[0].Weapons[0] == original);
  EXPECT_FALSE(Starred());
  EXPECT_FALSE(Named<QAction>(f(), "EditUndo")->isEnabled());
  EXPECT_TRUE(Named<QAction>(f(), "EditRedo")->isEnabled());

  // Typing back what the run began with leaves no step, and ends what there was to redo.
  Type(Spin("WpnMin"), QStringLiteral("9"));
  QTest::keyClick(Spin("WpnMin"), Qt::Key_Backspace);
  QTest::keyClicks(Spin("WpnMin"), QString::number(original.Min));
  EXPECT_FALSE(Named<QAction>(f(), "EditUndo")->isEnabled());
  EXPECT_FALSE(Named<QAction>(f(), "EditRedo")->isEnabled());
}
