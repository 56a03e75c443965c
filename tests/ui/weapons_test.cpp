// The weapons grid and the weapon editor row, driven by key and mouse events: the band on its own
// over a table of records, and the band in the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <functional>

#include "gametext/namesfiles.h"
#include "uitest_util.h"
#include "unitdata/unitfile.h"
#include "weaponsband.h"
#include "widgets/cp1252.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/unitscrollbar.h"

// Readable failure output.
static void PrintTo(const TWeapon& w, std::ostream* os) {
  *os << "{Power " << w.Power << ", Min " << int(w.Min) << ", Max " << int(w.Max) << ", Ammo " << w.Ammo
      << ", SpecialUse " << int(w.SpecialUse) << ", Targets " << w.Targets << ", SpecialType " << int(w.SpecialType)
      << ", GeneralType " << int(w.GeneralType) << ", Range " << int(w.Range) << ", UnknownFlag " << int(w.UnknownFlag)
      << ", Pic " << int(w.Pic) << ", Name \"" << w.Name << "\"}";
}
// gtest calls this when a comparison of two units fails. It prints the weapons alone, so two units
// that differ only in another field, such as Armor or Names, print alike.
static void PrintTo(const TMemUnit& u, std::ostream* os) {
  *os << "unit with weapons";
  // Each record goes through the overload for TWeapon above, which has to be declared before this
  // point.
  for (const TWeapon& w : u.Weapons) {
    *os << "\n  ";
    PrintTo(w, os);
  }
}

namespace {

using Grid = std::vector<std::vector<QString>>;

// The two marks differ in length, eight characters against six, so the text of a mask gets shorter
// with every bit that is set. Comparisons of whole cells depend on the exact spaces.
const std::string kClear = "  ||    ";
const std::string kSet = "  X   ";

// "1010000": bit 0 set, bit 1 clear, ...
std::string Marks(const std::string& bits) {
  // The string is read left to right from bit 0, the reverse of how a binary number is written:
  // "1010000" stands for 1 + 4 = 5, and "0000001" for 64.
  std::string s;
  for (char b : bits) s += b == '1' ? kSet : kClear;
  return s;
}

// Four weapons that differ in every field.
TMemUnit SampleUnit(std::uint16_t powerBase = 100) {
  // powerBase makes units tell apart: weapon 2 gets it as Power and weapon 3 gets it plus one, so
  // SampleUnit(300) shows 300 and 301. Weapons 0 and 1 are the same in every sample unit.
  TMemUnit u;
  // Power 65535 and Max 255 sit at the top of their editors' ranges and Min 0 at the bottom, so a
  // key Up or Down on this weapon has a known stopping point. Targets 5 is bits 0 and 2.
  u.Weapons[0] = {.Power = 65535,
                  .Min = 0,
                  .Max = 255,
                  .Ammo = 12,
                  .SpecialUse = 2,
                  .Targets = 5,
                  .SpecialType = 9,
                  .GeneralType = 7,
                  .Range = 3,
                  .UnknownFlag = 1,
                  .Pic = 6,
                  .Name = "Autocannon"};
  // The empty slot: all its numbers are zero and its name is empty, which the lists show as their
  // first item.
  u.Weapons[1] = {};
  u.Weapons[2] = {.Power = powerBase,
                  .Min = 1,
                  .Max = 3,
                  .Ammo = 40,
                  .SpecialUse = 4,
                  .Targets = 127,
                  .SpecialType = 1,
                  .GeneralType = 3,
                  .Range = 1,
                  .UnknownFlag = 0,
                  .Pic = 35,
                  .Name = "AS Missile"};
  // The sum is an int, and an int that is not a constant may not narrow inside braces, hence the
  // cast.
  u.Weapons[3] = {.Power = static_cast<std::uint16_t>(powerBase + 1),
                  .Min = 2,
                  .Max = 4,
                  .Ammo = 7,
                  .SpecialUse = 1,
                  .Targets = 64,
                  .SpecialType = 5,
                  .GeneralType = 1,
                  .Range = 2,
                  .UnknownFlag = 0,
                  .Pic = 1,
                  .Name = "-"};
  return u;
}

// Pointer form of Child, which returns a reference, so that tests can write c<T>(name)->member.
template <class T>
T* C(const QObject& root, const QString& name) {
  return &Child<T>(root, name);
}

// The band on its own, editing a table of records as the window has it edit the unit on screen.
// Tests through the window set `root` to the window.
class WeaponsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here ends the set-up and gtest then skips the test body, so no test runs on a
  // band that did not become active.
  void SetUp() override {
    // The lambda reads `shown` each time it is called, not once at creation. Changing `shown` is
    // therefore enough to send later edits to another record.
    band = std::make_unique<TWeaponsBand>([this]() -> TMemUnit& { return unit(shown); });
    // As the window reports a refused edit.
    QObject::connect(band.get(), &TWeaponsBand::Refused, [this](const FieldError& error) {
      // Only the index is put before the error, giving "Unit 1, weapon 3, ...". The window adds
      // the unit's name as well, which ARangeErrorNamesTheUnitOnScreen checks.
      ReportError(FieldErrorMessage(QStringLiteral("Unit %1").arg(shown), error));
    });
    band->show();
    // The lookups c, grid, cell and clickCell all start from root, so switching root moves every
    // one of them to another widget tree.
    root = band.get();
    ASSERT_TRUE(Activate(*band));
  }

  // A window, with no document yet, in place of the band.
  void UseWindow() {
    // The band made by SetUp, if there is one, stays alive, but the lookups no longer reach it.
    // Show still goes to that band and not to the window.
    form = MakeMainForm(dir);
    root = form.get();
    // An ASSERT in a helper leaves only the helper: the test that called it runs on, though marked
    // as failed.
    ASSERT_TRUE(Activate(*form));
  }

  // Loops that name their column `c` hide this method inside their body, so the controls have to
  // be looked up outside such loops.
  template <class T>
  T* c(const QString& name) {
    return C<T>(*root, name);
  }
  template <class T>
  T* c(const char* name) {
    return c<T>(QString::fromUtf8(name));
  }
  QTableWidget* grid() { return c<QTableWidget>(QStringLiteral("WeaponsGrid")); }
  // A record of the fixture's own table. The window keeps its records in its Document, so tests
  // through the window compare against that or against the saved file.
  TMemUnit& unit(int i) { return table.At(static_cast<std::size_t>(i)); }
  // The weapon the editor row edits: the grid's current row.
  int curWeapon() { return grid()->currentRow() - 1; }
  // Follows the selection: after a click on row 3 this is Weapons[2] of the record shown.
  TWeapon& current() { return unit(shown).Weapons[curWeapon()]; }

  void Append(TMemUnit u) { table.Append(std::move(u)); }
  // As the window shows a unit: the current index first, then the rows.
  void Show(int i) {
    // The band's getter hands out unit(shown). With the two steps swapped, a call to it while the
    // rows are filled would return the record shown before.
    shown = i;
    band->ShowUnit(unit(i));
  }

  QString cell(int r, int c) { return grid()->item(r, c)->text(); }
  // A snapshot of all texts, the heading row included. Comparing two of them shows that nothing
  // but the expected cell has changed.
  Grid cells() {
    Grid g(5, std::vector<QString>(13));
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 13; ++c) g[r][c] = cell(r, c);
    return g;
  }
  // Gives -1 both for no selected row and for several, so an expected row number also proves that
  // the selection is a single one.
  int selectedRow() {
    const auto rows = grid()->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows[0].row() : -1;
  }
  void clickCell(int r, int c, Qt::KeyboardModifiers mods = {}) {
    QTableWidget* g = grid();
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so both must refer to the same widget.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, g->visualItemRect(g->item(r, c)).center());
  }

  // Members are destroyed in reverse order: the window and the band go first, then the table that
  // the band's getter refers to, the recorder and the directory. Keep the owners of widgets below
  // what those widgets use.
  ScratchDir dir;
  MessageRecorder messages;
  UnitTable table;
  int shown = 0;  // the record the band edits
  std::unique_ptr<TWeaponsBand> band;
  std::unique_ptr<TMainForm> form;
  // Not owned: points to either band or form.
  QWidget* root = nullptr;
};

TEST(WeaponsTargetMaskText, OnePiecePerBitInBitOrder) {
  // Seven clear marks of eight characters make the 56 below, and seven set marks of six make the
  // 42. The text has no separators or padding beyond the marks themselves.
  EXPECT_EQ(TargetMaskText(0, 7), Marks("0000000"));
  EXPECT_EQ(TargetMaskText(0, 7).size(), 56u);
  EXPECT_EQ(TargetMaskText(127, 7), Marks("1111111"));
  EXPECT_EQ(TargetMaskText(127, 7).size(), 42u);
  // 5 is binary 101, so the first and third marks are set.
  EXPECT_EQ(TargetMaskText(5, 7), Marks("1010000"));
  EXPECT_EQ(TargetMaskText(0xFFFFFF80u, 7), TargetMaskText(0, 7));  // bits 7..31 never shown
  // With a count of 1 only bit 0 is looked at; the value 2 has just bit 1 set, so the single mark
  // is clear.
  EXPECT_EQ(TargetMaskText(2, 1), kClear);
  // The full width: bits 0 and 31 set with 30 clear marks between them. This covers the top bit,
  // where a signed shift would go wrong.
  EXPECT_EQ(TargetMaskText(0x80000001u, 32), kSet + Marks(std::string(30, '0')) + kSet);
}

TEST_F(WeaponsTest, GridAtCreation) {
  UseWindow();
  QTableWidget* g = grid();
  ASSERT_EQ(g->rowCount(), 5);
  ASSERT_EQ(g->columnCount(), 13);
  // Together the columns take 761 pixels. Widening one needs as much more room in the viewport, or
  // the last checks of this test fail, because the scroll bars are switched off.
  const int widths[] = {12, 67, 43, 37, 37, 43, 155, 75, 75, 51, 15, 55, 96};
  const char* headers[] = {"#",
                           "Special Use",
                           "Power",
                           "Min",
                           "Max",
                           "Ammo",
                           "HiA LoA Gnd Sea USu Rds Bui",
                           "Special Type",
                           "General Type",
                           "Range",
                           "?",
                           "Pic",
                           "Name"};
  for (int c = 0; c < 13; ++c) {
    EXPECT_EQ(g->columnWidth(c), widths[c]) << c;
    // Row 0 is an ordinary row that holds the headings, which is why weapon w is found in row w +
    // 1 throughout these tests.
    EXPECT_EQ(cell(0, c), QString::fromLatin1(headers[c])) << c;
  }
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->rowHeight(r), 16) << r;
  for (int r = 1; r < 5; ++r) EXPECT_EQ(cell(r, 0), QString::number(r));
  EXPECT_EQ(g->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(g->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(g->textElideMode(), Qt::ElideNone);
  // Weapon 0 is selected from the start, before any unit has been shown, so the editor row has a
  // slot to work on.
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_EQ(g->currentRow(), 1);
  EXPECT_EQ(curWeapon(), 0);
  // The whole grid is visible without scrolling.
  EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width());
  // Five rows of 16 pixels need a height of 80.
  EXPECT_LE(g->verticalHeader()->length(), g->viewport()->height());
}

TEST_F(WeaponsTest, EditorRowControls) {
  UseWindow();
  // Their places: layout_test.cpp.
  for (int b = 0; b < 7; ++b) EXPECT_TRUE(c<QCheckBox>(QStringLiteral("WpnTrg%1").arg(b))->text().isEmpty());

  // Shown is how many items the opened list displays before it scrolls, not how many it has.
  struct List {
    QComboBox* List;
    int Shown;
    QStringList Items;
  };
  // An item's position is the value stored in the record: SpecialUse 2 is "Fuel" and Pic 35 is "AS
  // Miss". Moving or inserting an item would therefore give existing records another meaning, so
  // the order is checked together with the texts.
  const List lists[] = {
      {c<QComboBox>(QStringLiteral("WpnSpecial")),
       5,
       {QStringLiteral("Weapon"), QStringLiteral("Ammunition"), QStringLiteral("Fuel"), QStringLiteral("Energy"),
        QStringLiteral("Material")}},
      {c<QComboBox>(QStringLiteral("WpnSpecType")),
       10,
       {QStringLiteral("[none]"), QStringLiteral("Air-Air M."), QStringLiteral("Surf.-Air M."),
        QStringLiteral("Air-Surf. M."), QStringLiteral("Surf.-Surf. M."), QStringLiteral("Torpeto"),
        QStringLiteral("Bomb"), QStringLiteral("Depth Charge"), QStringLiteral("Light Gun"),
        QStringLiteral("Heavy Gun")}},
      {c<QComboBox>(QStringLiteral("WpnGenType")),
       8,
       {QStringLiteral("[none]"), QStringLiteral("Light Gun"), QStringLiteral("Heavy Gun"),
        QStringLiteral("Long Missile"), QStringLiteral("Missile"), QStringLiteral("Bomb"),
        QStringLiteral("Depth Charge"), QStringLiteral("Torpeto")}},
      {c<QComboBox>(QStringLiteral("WpnRange")),
       4,
       {QStringLiteral("[none]"), QStringLiteral("Interm."), QStringLiteral("Short"), QStringLiteral("Long")}},
      {c<QComboBox>(QStringLiteral("WpnPic")),
       15,
       {QStringLiteral("[none]"),    QStringLiteral("9mm"),     QStringLiteral("12mm"),
        QStringLiteral("20mm"),      QStringLiteral("22mm"),    QStringLiteral("24mm"),
        QStringLiteral("30mm"),      QStringLiteral("35mm"),    QStringLiteral("40mm"),
        QStringLiteral("50mm"),      QStringLiteral("80mm"),    QStringLiteral("90mm"),
        QStringLiteral("100mm"),     QStringLiteral("105mm"),   QStringLiteral("110mm"),
        QStringLiteral("120mm"),     QStringLiteral("135mm"),   QStringLiteral("200mm"),
        QStringLiteral("220mm"),     QStringLiteral("Fuel"),    QStringLiteral("Ammo"),
        QStringLiteral("Build"),     QStringLiteral("Repair"),  QStringLiteral("0,25t Bomb"),
        QStringLiteral("1,8t Bomb"), QStringLiteral("2t Bomb"), QStringLiteral("Depth C."),
        QStringLiteral("Bazooka"),   QStringLiteral("Mine"),    QStringLiteral("Torpedo"),
        QStringLiteral("SRM"),       QStringLiteral("MRM"),     QStringLiteral("SS Miss"),
        QStringLiteral("SA Miss"),   QStringLiteral("AA Miss"), QStringLiteral("AS Miss")}},
  };

  for (const List& l : lists) {
    QStringList items;
    for (int i = 0; i < l.List->count(); ++i) items << l.List->itemText(i);
    // Compares the lists whole, so a missing, extra or swapped item fails; the object name tells
    // which list it was.
    EXPECT_EQ(items, l.Items) << l.List->objectName().toStdString();
    EXPECT_EQ(l.List->maxVisibleItems(), l.Shown);
    EXPECT_FALSE(l.List->isEditable());
  }
  // The limits are those of the stored fields: 16 bits for Power and Ammo, 8 bits for Min and Max.
  for (SpinEdit* s : {c<SpinEdit>(QStringLiteral("WpnPower")), c<SpinEdit>(QStringLiteral("WpnAmmo"))})
    EXPECT_EQ(s->maximum(), 65535);
  for (SpinEdit* s : {c<SpinEdit>(QStringLiteral("WpnMin")), c<SpinEdit>(QStringLiteral("WpnMax"))})
    EXPECT_EQ(s->maximum(), 255);
}

TEST_F(WeaponsTest, ShowUnitFillsTheRowsAndShowWeaponChangesNothing) {
  Append(SampleUnit());
  Show(0);
  const Grid g = cells();
  // Worked out by hand from SampleUnit. Weapon 0, for example, has SpecialUse 2 for "Fuel",
  // SpecialType 9 for "Heavy Gun", GeneralType 7 for "Torpeto", Range 3 for "Long" and Pic 6 for
  // "30mm".
  const std::vector<std::vector<QString>> rows = {
      {QStringLiteral("1"), QStringLiteral("Fuel"), QStringLiteral("65535"), QStringLiteral("0"), QStringLiteral("255"),
       QStringLiteral("12"), QString::fromStdString(Marks("1010000")), QStringLiteral("Heavy Gun"),
       QStringLiteral("Torpeto"), QStringLiteral("Long"), QStringLiteral(" X"), QStringLiteral("30mm"),
       QStringLiteral("Autocannon")},
      {QStringLiteral("2"), QStringLiteral("Weapon"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
       QStringLiteral("0"), QString::fromStdString(TargetMaskText(0, 7)), QStringLiteral("[none]"),
       QStringLiteral("[none]"), QStringLiteral("[none]"), QStringLiteral(" ||"), QStringLiteral("[none]"),
       QStringLiteral("")},
      {QStringLiteral("3"), QStringLiteral("Material"), QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("3"),
       QStringLiteral("40"), QString::fromStdString(TargetMaskText(127, 7)), QStringLiteral("Air-Air M."),
       QStringLiteral("Long Missile"), QStringLiteral("Interm."), QStringLiteral(" ||"), QStringLiteral("AS Miss"),
       QStringLiteral("AS Missile")},
      {QStringLiteral("4"), QStringLiteral("Ammunition"), QStringLiteral("101"), QStringLiteral("2"),
       QStringLiteral("4"), QStringLiteral("7"), QString::fromStdString(Marks("0000001")), QStringLiteral("Torpeto"),
       QStringLiteral("Light Gun"), QStringLiteral("Short"), QStringLiteral(" ||"), QStringLiteral("9mm"),
       QStringLiteral("-")},
  };
  // Whole rows are compared; the expected table has no heading row, hence r - 1.
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(g[r], rows[r - 1]) << "row " << r;

  // A copy, since the band works on the record itself and a reference would show its changes on
  // both sides of the comparison.
  const TMemUnit before = unit(0);
  // Runs from the last weapon to the first because weapon 0 is current at the start. In this order
  // each click really moves the selection and reloads the editor row.
  for (int w = 3; w >= 0; --w) {
    clickCell(w + 1, 1);
    ASSERT_EQ(curWeapon(), w);
    const TWeapon& x = before.Weapons[w];
    EXPECT_EQ(c<QComboBox>(QStringLiteral("WpnSpecial"))->currentIndex(), x.SpecialUse);
    EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnPower"))->value(), x.Power);
    EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnMin"))->value(), x.Min);
    EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnMax"))->value(), x.Max);
    EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnAmmo"))->value(), x.Ammo);
    for (int b = 0; b < 7; ++b)
      EXPECT_EQ(c<QCheckBox>(QStringLiteral("WpnTrg%1").arg(b))->isChecked(), ((x.Targets >> b) & 1u) != 0) << b;
    EXPECT_EQ(c<QComboBox>(QStringLiteral("WpnSpecType"))->currentIndex(), x.SpecialType);
    EXPECT_EQ(c<QComboBox>(QStringLiteral("WpnGenType"))->currentIndex(), x.GeneralType);
    EXPECT_EQ(c<QComboBox>(QStringLiteral("WpnRange"))->currentIndex(), x.Range);
    EXPECT_EQ(c<QComboBox>(QStringLiteral("WpnPic"))->currentIndex(), x.Pic);
    EXPECT_EQ(c<NameEdit>(QStringLiteral("WpnName"))->AnsiText(), x.Name);
    EXPECT_EQ(c<QCheckBox>(QStringLiteral("WpnUnkn"))->isChecked(), x.UnknownFlag != 0);
  }
  // Filling the controls makes them change value, and none of those changes may be taken for an
  // edit by the user and written back.
  EXPECT_EQ(unit(0), before);
  EXPECT_EQ(cells(), g);
  EXPECT_EQ(messages.errors(), 0);
}

// With no document the band is out of reach: a click on the grid or typing in the editor row
// reports nothing and changes nothing.
TEST_F(WeaponsTest, NoDocumentTakesNoClickOrTyping) {
  UseWindow();
  // A click on weapon 2's row; with a document open it would move the selection there.
  clickCell(3, 1);
  QTest::keyClicks(c<SpinEdit>(QStringLiteral("WpnMin")), QStringLiteral("5"));
  EXPECT_EQ(messages.errors(), 0);
  // The box still holds its starting text, so the typed 5 was not accepted even for display.
  EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnMin"))->text(), QStringLiteral("0"));
  EXPECT_EQ(form->Document().Units.Count(), 0u);
}

struct TypingCase {
  const char* Name;  // objectName of the spin edit
  int Column;
  // Returns int for both the 8-bit and 16-bit fields, so that values compare and print as numbers
  // and not as characters.
  std::function<int(const TWeapon&)> Field;
  const char* Keys;
  // Stored and Errors are read by the index of the key without a bounds check, so each needs one
  // entry for every character in Keys.
  std::vector<int> Stored;  // field after each keystroke
  // A running total within the case, not the number of reports caused by that one key.
  std::vector<int> Errors;  // error reports so far after each keystroke
  // The text as typed, which stays in the box while it has the focus even when the stored value
  // differs.
  const char* TextBeforeFocusOut;
  int AfterFocusOut;
};

TEST_F(WeaponsTest, TypingIntoTheSpinEdits) {
  // Two ways of handling a value out of range. Min and Power store the nearest limit at once
  // without a report: 300 becomes 255. Ammo and Max keep the last value in range and report an
  // error: 65536 leaves 6553 in place. On leaving the box, all four hold the nearest limit.
  const TypingCase cases[] = {
      {"WpnMin", 3, [](const TWeapon& w) { return w.Min; }, "300", {3, 30, 255}, {0, 0, 0}, "300", 255},
      {"WpnPower",
       2,
       [](const TWeapon& w) { return w.Power; },
       "65536",
       {6, 65, 655, 6553, 65535},
       {0, 0, 0, 0, 0},
       "65536",
       65535},
      {"WpnAmmo",
       5,
       [](const TWeapon& w) { return w.Ammo; },
       "65536",
       {6, 65, 655, 6553, 6553},
       {0, 0, 0, 0, 1},
       "65536",
       65535},
      {"WpnMax", 4, [](const TWeapon& w) { return w.Max; }, "-5", {0, 0}, {0, 1}, "-5", 0},
  };
  for (const TypingCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    // Each case starts from fresh records, so what an earlier case stored cannot show up in a
    // later one. Unit 0 is there only to prove that edits go to unit 1 and nowhere else.
    table.Clear();
    Append(SampleUnit());
    Append(SampleUnit());
    Show(1);
    clickCell(3, 2);  // weapon 2: every field differs from what is typed
    ASSERT_EQ(curWeapon(), 2);
    auto* spin = c<SpinEdit>(tc.Name);
    const int column = tc.Column;
    const TMemUnit other = unit(0);
    // The recorder keeps counting across the cases, so each case measures from its own starting
    // point.
    const int errorsBefore = messages.errors();

    spin->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spin->hasFocus());
    // With the old text selected, the first key replaces it. Without this, typing 3 into a box
    // showing 1 would make a number of two digits.
    spin->selectAll();
    for (std::size_t k = 0; tc.Keys[k] != '\0'; ++k) {
      QTest::keyClick(spin, tc.Keys[k]);
      EXPECT_EQ(tc.Field(current()), tc.Stored[k]) << "after key " << k;
      // The cell follows the stored value, not the text in the box: after "300" the box reads 300
      // while the cell reads 255.
      EXPECT_EQ(cell(3, column), QString::number(tc.Stored[k])) << "after key " << k;
      EXPECT_EQ(messages.errors() - errorsBefore, tc.Errors[k]) << "after key " << k;
    }
    EXPECT_EQ(spin->text(), QString::fromUtf8(tc.TextBeforeFocusOut));

    // Moving the focus away makes the box settle: its text is replaced by the value that the field
    // ends up with.
    grid()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(spin->text(), QString::number(tc.AfterFocusOut));
    EXPECT_EQ(tc.Field(current()), tc.AfterFocusOut);
    EXPECT_EQ(cell(3, column), QString::number(tc.AfterFocusOut));
    // Leaving the box corrects the text without a second report for the same input.
    EXPECT_EQ(messages.errors() - errorsBefore, tc.Errors.back());
    EXPECT_EQ(unit(0), other);
  }
  // The range error names the unit, the weapon, the field, the text as typed and the range.
  ASSERT_EQ(messages.Messages.size(), 2u);
  // Units count from 0 and weapons from 1, so Weapons[2] of record 1 is named "Unit 1, weapon 3".
  EXPECT_EQ(messages.Messages[0].Text,
            QStringLiteral("Unit 1, weapon 3, Ammo: 65536 is out of range. Type a number from 0 to 65535."));
  EXPECT_EQ(messages.Messages[1].Text,
            QStringLiteral("Unit 1, weapon 3, Max: -5 is out of range. Type a number from 0 to 255."));
}

// One user action in the editor row: exactly one field of the current weapon and one cell change.
struct EditCase {
  const char* What;
  // Gets the band and looks its control up when it runs, so the list of cases can be built before
  // any record is shown.
  std::function<void(QWidget& band)> Act;
  // Makes the same change on a copy of the weapon, which is then compared with what the band
  // stored.
  std::function<void(TWeapon&)> Expect;
  int Column;
  QString Text;
};

TEST_F(WeaponsTest, EachEditorControlChangesOneFieldAndOneCell) {
  // A click on, or a key into, the band's control of that name.
  auto click = [](const QString& name) {
    // The name is captured by value, because the returned function runs long after the argument is
    // gone.
    return [name](QWidget& band) {
      QWidget* w = C<QWidget>(band, name);
      QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    };
  };
  auto key = [](const QString& name, Qt::Key k) {
    return [name, k](QWidget& band) { QTest::keyClick(C<QWidget>(band, name), k); };
  };
  auto down = [key](const QString& name) { return key(name, Qt::Key_Down); };
  // The cases run in this order on one record, each starting from what the one before left behind.
  // Adding, removing or moving a case changes the values expected by later ones for the same
  // control.
  std::vector<EditCase> cases;
  // Weapon 2 has Targets 127 plus a bit the editor does not show; the boxes clear bits 0, 1, ... in turn.
  for (int b = 0; b < 7; ++b) {
    // (2 << b) - 1 covers bits 0 to b, the boxes clicked so far. For b = 2 it is 7, and 127
    // without 7 is 120, so marks 3 to 6 remain. Bit 9, the 0x200, must survive each click.
    const std::uint32_t after = 0x200u | (127u & ~((2u << b) - 1));
    cases.push_back({"target box", click(QStringLiteral("WpnTrg%1").arg(b)), [after](TWeapon& w) { w.Targets = after; },
                     6, QString::fromStdString(TargetMaskText(after, 7))});
  }
  // All seven boxes are clear by now, so box 4 sets bit 4 alone: 0x200 + 0x10 = 0x210.
  cases.push_back({"target box again", click(QStringLiteral("WpnTrg4")), [](TWeapon& w) { w.Targets = 0x210u; }, 6,
                   QString::fromStdString(TargetMaskText(0x10, 7))});
  cases.push_back(
      {"?", click(QStringLiteral("WpnUnkn")), [](TWeapon& w) { w.UnknownFlag = 1; }, 10, QStringLiteral(" X")});
  // Space toggles the box that the click before it has set, so the flag returns to 0.
  cases.push_back({"?", key(QStringLiteral("WpnUnkn"), Qt::Key_Space), [](TWeapon& w) { w.UnknownFlag = 0; }, 10,
                   QStringLiteral(" ||")});
  cases.push_back({"special use", down(QStringLiteral("WpnSpecial")), [](TWeapon& w) { w.SpecialUse = 4; }, 1,
                   QStringLiteral("Material")});  // already the last item: picked again
  cases.push_back({"special use", key(QStringLiteral("WpnSpecial"), Qt::Key_Home), [](TWeapon& w) { w.SpecialUse = 0; },
                   1, QStringLiteral("Weapon")});
  cases.push_back({"special type", down(QStringLiteral("WpnSpecType")), [](TWeapon& w) { w.SpecialType = 2; }, 7,
                   QStringLiteral("Surf.-Air M.")});
  cases.push_back({"general type", key(QStringLiteral("WpnGenType"), Qt::Key_End),
                   [](TWeapon& w) { w.GeneralType = 7; }, 8, QStringLiteral("Torpeto")});
  cases.push_back(
      {"range", down(QStringLiteral("WpnRange")), [](TWeapon& w) { w.Range = 2; }, 9, QStringLiteral("Short")});
  // Pic starts at 35, the last item, so one step up gives 34.
  cases.push_back({"pic", key(QStringLiteral("WpnPic"), Qt::Key_Up), [](TWeapon& w) { w.Pic = 34; }, 11,
                   QStringLiteral("AA Miss")});
  cases.push_back({"name",
                   [](QWidget& band) {
                     // The cursor has to go to the end first, otherwise the new characters could
                     // land elsewhere in the name.
                     QTest::keyClick(C<NameEdit>(band, QStringLiteral("WpnName")), Qt::Key_End);
                     QTest::keyClicks(C<NameEdit>(band, QStringLiteral("WpnName")), QStringLiteral(" 2"));
                   },
                   [](TWeapon& w) { w.Name = "AS Missile 2"; }, 12, QStringLiteral("AS Missile 2")});
  // Removes the 2 typed by the case before; the space that is left at the end is stored, not
  // trimmed.
  cases.push_back({"name", key(QStringLiteral("WpnName"), Qt::Key_Backspace),
                   [](TWeapon& w) { w.Name = "AS Missile "; }, 12, QStringLiteral("AS Missile ")});
  cases.push_back({"power", key(QStringLiteral("WpnPower"), Qt::Key_Up), [](TWeapon& w) { w.Power = 101; }, 2,
                   QStringLiteral("101")});
  cases.push_back(
      {"min", key(QStringLiteral("WpnMin"), Qt::Key_Down), [](TWeapon& w) { w.Min = 0; }, 3, QStringLiteral("0")});

  TMemUnit u = SampleUnit();
  // Bit 9 has no box in the editor row. Targets is then 0x27F, and an edit that rebuilt the mask
  // from the boxes alone would lose the extra bit.
  u.Weapons[2].Targets |= 0x200u;
  Append(SampleUnit(500));
  Append(u);
  Show(1);
  clickCell(3, 5);
  ASSERT_EQ(curWeapon(), 2);
  for (const EditCase& ec : cases) {
    SCOPED_TRACE(ec.What);
    // Taken before the action, so the expected record holds the results of all earlier cases plus
    // this single change.
    TMemUnit expected = unit(1);
    ec.Expect(expected.Weapons[2]);
    Grid expectedCells = cells();
    expectedCells[3][ec.Column] = ec.Text;
    const TMemUnit other = unit(0);

    ec.Act(*band);
    // Comparing the whole unit, the whole grid and the other unit catches side effects that a
    // check of one field would miss.
    EXPECT_EQ(unit(1), expected);
    EXPECT_EQ(cells(), expectedCells);
    EXPECT_EQ(unit(0), other);
  }
  EXPECT_EQ(messages.errors(), 0);
}

TEST_F(WeaponsTest, RowSelectionByMouseAndKeys) {
  Append(SampleUnit());
  Show(0);
  QTableWidget* g = grid();
  const Grid shown = cells();
  const TMemUnit before = unit(0);

  clickCell(3, 7);
  EXPECT_EQ(curWeapon(), 2);
  EXPECT_EQ(selectedRow(), 3);
  EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnPower"))->value(), 100);
  EXPECT_EQ(c<NameEdit>(QStringLiteral("WpnName"))->AnsiText(), "AS Missile");

  // Another cell of the same row, a Ctrl+click, and the fixed cells change nothing.
  c<SpinEdit>(QStringLiteral("WpnPower"))->setValue(7);  // an editor value that a new ShowWeapon would overwrite
  // Row 3 is already current. The first entry is spelled out as a tuple so that the braced ones
  // after it can take its type.
  for (auto [r, c, mods] : {std::tuple{3, 12, Qt::NoModifier},
                            {3, 2, Qt::ControlModifier},
                            {0, 4, Qt::NoModifier},
                            {1, 0, Qt::NoModifier},
                            {4, 0, Qt::NoModifier}}) {
    clickCell(r, c, mods);
    EXPECT_EQ(curWeapon(), 2) << r << "," << c;
    EXPECT_EQ(selectedRow(), 3) << r << "," << c;
  }
  // The 7 is still there, so none of the clicks filled the editor row again.
  EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnPower"))->value(), 7);
  // Gives weapon 2 its own power back, because the record and the cells are compared with their
  // first state at the end.
  c<SpinEdit>(QStringLiteral("WpnPower"))->setValue(100);

  g->setFocus(Qt::MouseFocusReason);
  // Each key comes with the weapon expected after it, starting from weapon 2. Down stops at weapon
  // 3 and Up at weapon 0, as the heading row cannot be reached; Left, Right, Home and End leave
  // the row alone.
  const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Down, 3},  {Qt::Key_Down, 3}, {Qt::Key_Up, 2}, {Qt::Key_Left, 2},
                                          {Qt::Key_Up, 1},    {Qt::Key_Up, 0},   {Qt::Key_Up, 0}, {Qt::Key_Home, 0},
                                          {Qt::Key_Right, 0}, {Qt::Key_End, 0}};
  for (auto [key, weapon] : keys) {
    QTest::keyClick(g, key);
    EXPECT_EQ(curWeapon(), weapon) << key;
    EXPECT_EQ(selectedRow(), weapon + 1) << key;
    // The editor row must follow the keys just as it follows clicks. Min is 0, 0, 1 and 2 for the
    // four weapons, so SpecialUse is checked too to tell the first two apart.
    EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnMin"))->value(), before.Weapons[weapon].Min) << key;
    EXPECT_EQ(c<QComboBox>(QStringLiteral("WpnSpecial"))->currentIndex(), before.Weapons[weapon].SpecialUse) << key;
  }
  // In item views Ctrl+Space can take the current item out of the selection; here the row has to
  // stay selected.
  QTest::keyClick(g, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(selectedRow(), 1);

  // Selection changes neither cells nor records.
  EXPECT_EQ(cells(), shown);
  EXPECT_EQ(unit(0), before);
  EXPECT_EQ(messages.errors(), 0);
}

TEST_F(WeaponsTest, SelectedRowIsHighlightedWithoutFocus) {
  Append(SampleUnit());
  Show(0);
  clickCell(2, 1);
  // The focus leaves the grid before the picture is taken, since a view may paint its selection in
  // another colour when it is inactive.
  c<NameEdit>(QStringLiteral("WpnName"))->setFocus(Qt::TabFocusReason);
  ASSERT_FALSE(grid()->hasFocus());
  QTableWidget* g = grid();
  const QImage image = g->viewport()->grab().toImage();
  // The colours of the Active group are expected although the grid has no focus: the selected
  // weapon must stay as visible as it was.
  const QColor highlight = g->palette().color(QPalette::Active, QPalette::Highlight);
  const QColor base = g->palette().color(QPalette::Active, QPalette::Base);
  // With equal colours the probes below could not tell a selected row from another.
  ASSERT_NE(highlight, base);
  // Starts at 1, leaving out the fixed column with the weapon numbers.
  for (int c = 1; c < 13; ++c) {
    // Just inside the top right corner of each cell, clear of its text.
    auto probe = [&](int r) {
      const QRect rect = g->visualItemRect(g->item(r, c));
      return image.pixelColor(rect.right() - 2, rect.top() + 1);
    };
    // Row 2 was clicked; row 3 serves as the unselected one for comparison.
    EXPECT_EQ(probe(2), highlight) << "column " << c;
    EXPECT_EQ(probe(3), base) << "column " << c;
  }
}

TEST_F(WeaponsTest, NoInPlaceEditing) {
  Append(SampleUnit());
  Show(0);
  QTableWidget* g = grid();
  const Grid shown = cells();
  const QRect rect = g->visualItemRect(g->item(2, 12));
  // The usual ways into a cell editor are tried in turn on the name cell: a double click, F2,
  // plain typing and Return.
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, rect.center());
  g->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(g, Qt::Key_F2);
  QTest::keyClicks(g, QStringLiteral("abc"));
  QTest::keyClick(g, Qt::Key_Return);
  // Qt's default delegate edits text in a QLineEdit placed inside the view, so finding none means
  // that no editor was opened.
  EXPECT_EQ(g->findChildren<QLineEdit*>().size(), 0);
  EXPECT_EQ(cells(), shown);
}

TEST_F(WeaponsTest, SameSlotAcrossUnits) {
  TMemUnit a = SampleUnit(100);
  TMemUnit b = SampleUnit(300);
  Append(a);
  Append(b);
  Show(0);
  clickCell(4, 1);
  ASSERT_EQ(curWeapon(), 3);
  Show(1);
  EXPECT_EQ(curWeapon(), 3);
  EXPECT_EQ(selectedRow(), 4);
  // Weapon 3 of the second unit: 300 + 1. The slot stays the same while the values change with the
  // unit.
  EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnPower"))->value(), 301);
  EXPECT_EQ(cell(4, 2), QStringLiteral("301"));
  // Edits now go to the unit on screen.
  QTest::keyClick(c<SpinEdit>(QStringLiteral("WpnPower")), Qt::Key_Up);
  EXPECT_EQ(unit(1).Weapons[3].Power, 302);
  EXPECT_EQ(unit(0), a);
}

// Edits are stored as they are made, so a later store of the editor row must give back every
// value the user did not change, also one the row shows only in part.
TEST_F(WeaponsTest, StoreUnitChangesOnlyWhatTheUserChanged) {
  // Values that the controls cannot show in full. Each would be lost or altered if the band stored
  // what its controls display instead of what the record holds.
  TMemUnit partly = SampleUnit(300);
  // No list item, a checked box for 2, bits without a box, bytes 1252 leaves undefined.
  partly.Weapons[1] = {.Power = 65535,
                       .Min = 255,
                       .Max = 0,
                       .Ammo = 65535,
                       .SpecialUse = 9,
                       .Targets = 0xFFFFFF85u,
                       .SpecialType = 12,
                       .GeneralType = 8,
                       .Range = 4,
                       .UnknownFlag = 2,
                       .Pic = 40,
                       .Name =
                           "K\x84"
                           "fer \x81"
                           "\x8D"};
  Append(SampleUnit(100));
  Append(partly);
  // A third unit, made by another helper, so the check does not rest on SampleUnit alone.
  Append(DocUnit(7));
  for (int u = 0; u < 3; ++u) {
    Show(u);
    for (int r = 1; r <= 4; ++r) {
      clickCell(r, 1);
      // A store into a copy, compared with the record itself, shows any field that StoreUnit would
      // alter for the selected weapon.
      TMemUnit stored = unit(u);
      EXPECT_FALSE(band->StoreUnit(stored)) << u << " " << r;
      EXPECT_EQ(stored, unit(u)) << u << " " << r;
    }
  }
  Show(1);
  clickCell(2, 1);
  const TMemUnit before = unit(1);
  QTest::keyClick(c<SpinEdit>(QStringLiteral("WpnPower")), Qt::Key_Down);
  ASSERT_EQ(unit(1).Weapons[1].Power, 65534);
  // An older copy without the edit: the store has to bring the new power into it and leave the
  // rest, with all its odd values, as it was.
  TMemUnit stored = before;
  // The result is false here too, although the copy does change, so it does not tell whether
  // anything was altered.
  EXPECT_FALSE(band->StoreUnit(stored));
  EXPECT_EQ(stored, unit(1));
  EXPECT_EQ(messages.errors(), 0);
}

TEST_F(WeaponsTest, PicBeyondTheListKeepsItsValue) {
  TMemUnit a = SampleUnit();
  // The list ends at index 35, so 40 selects nothing: the cell is empty and the index is -1.
  a.Weapons[1].Pic = 40;  // picture 39: no item
  Append(a);
  Append(SampleUnit());
  Show(0);
  EXPECT_EQ(cell(2, 11), QStringLiteral(""));
  clickCell(2, 4);
  EXPECT_EQ(c<QComboBox>(QStringLiteral("WpnPic"))->currentIndex(), -1);
  // Leaves the weapon and returns, first by row and then by unit, as either way could write the
  // empty selection back over the 40.
  clickCell(1, 4);
  clickCell(2, 4);
  Show(1);
  Show(0);
  EXPECT_EQ(c<QComboBox>(QStringLiteral("WpnPic"))->currentIndex(), -1);
  EXPECT_EQ(unit(0), a);
  EXPECT_EQ(messages.errors(), 0);
  // Until the user picks an item.
  QTest::keyClick(c<QComboBox>(QStringLiteral("WpnPic")), Qt::Key_Down);
  // From no selection, Down picks the first item, and only then is the 40 replaced.
  EXPECT_EQ(unit(0).Weapons[1].Pic, 0);
  EXPECT_EQ(cell(2, 11), QStringLiteral("[none]"));
}

TEST_F(WeaponsTest, NameEditRefusesColonAndKeepsBytes) {
  TMemUnit u = SampleUnit();
  // The literal is split because a hex escape takes all the hex digits that follow it: "\x84fer"
  // would swallow the f and the e.
  u.Weapons[0].Name =
      "K\x84"
      "fer \x81"
      "\x8D\xFF";                                 // DOS umlaut bytes and bytes 1252 leaves undefined
  u.Weapons[1].Name = "A very long weapon name";  // longer than the typing limit
  Append(u);
  Show(0);
  EXPECT_EQ(cell(1, 12), AnsiToQString(u.Weapons[0].Name));
  QTest::keyClick(c<NameEdit>(QStringLiteral("WpnName")), Qt::Key_End);
  QTest::keyClicks(c<NameEdit>(QStringLiteral("WpnName")), QStringLiteral("1:2"));
  // Only the colon is dropped: the 1 before it and the 2 after it are both added, and the bytes in
  // front of them stay as they were.
  EXPECT_EQ(unit(0).Weapons[0].Name, u.Weapons[0].Name + "12");
  EXPECT_EQ(cell(1, 12), AnsiToQString(u.Weapons[0].Name + "12"));

  // Pasting does not go through single key presses, so the colon needs its own check here. Whether
  // the X and the Y arrive is left open.
  QApplication::clipboard()->setText(QStringLiteral("X:Y"));
  c<NameEdit>(QStringLiteral("WpnName"))->paste();
  EXPECT_EQ(unit(0).Weapons[0].Name.find(':'), std::string::npos);
  EXPECT_FALSE(c<NameEdit>(QStringLiteral("WpnName"))->text().contains(u':'));

  // A program-set name is kept whole; typing stops at 16 characters.
  clickCell(2, 1);
  // The name has 23 characters, more than can be typed, so showing it must not cut it down.
  EXPECT_EQ(c<NameEdit>(QStringLiteral("WpnName"))->AnsiText(), u.Weapons[1].Name);
  EXPECT_EQ(unit(0).Weapons[1].Name, u.Weapons[1].Name);
  c<NameEdit>(QStringLiteral("WpnName"))->clear();
  // Nineteen letters are typed, and the last three, q to s, are refused.
  QTest::keyClicks(c<NameEdit>(QStringLiteral("WpnName")), QStringLiteral("abcdefghijklmnopqrs"));
  EXPECT_EQ(unit(0).Weapons[1].Name, "abcdefghijklmnop");
  EXPECT_EQ(cell(2, 12), QStringLiteral("abcdefghijklmnop"));
}

// ---- Through the window's own Open, navigation and Save.

class WeaponsDocumentTest : public WeaponsTest {
 protected:
  // Does not call the base version, so band stays null and the table empty. Tests of this class
  // must not use band, Show, unit or current, but go through the window.
  void SetUp() override { UseWindow(); }

  TMainForm& f() { return *form; }
  // The unit on screen, as the selector numbers it.
  int shownUnit() { return Named<QLabel>(f(), "UnitNrLabel")->text().toInt(); }

  // A unit file with the unit-names and (optionally) the weapon-names file beside it.
  std::string WriteDocument(const std::string& sub, const std::vector<TMemUnit>& records, bool weaponNames) {
    // Each document gets its own directory, because the file names inside are fixed and two
    // documents would overwrite each other.
    std::filesystem::create_directories(dir.Path(sub));
    UnitTable written;
    for (std::size_t i = 0; i < records.size(); ++i) {
      TMemUnit r = records[i];
      // The steps of 64 keep all ids distinct for up to 64 records: record 1 gets 1, 65 and 129.
      r.NameIds = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                   static_cast<std::uint16_t>(i + 128)};
      r.Names = {"Unit " + std::to_string(i), "Long " + std::to_string(i), "U" + std::to_string(i)};
      written.Append(r);
    }
    // Copied from the table and not from the argument, so the unit file holds the same name ids
    // that the names files are built from.
    std::vector<TMemUnit> withIds;
    for (std::size_t i = 0; i < written.Count(); ++i) withIds.push_back(written.At(i));
    const std::string path = dir.Path(sub + "/unit1.dat");
    WriteFileBytes(path, UnitFileBytes(withIds));
    WriteFileBytes(dir.Path(sub + "/UNIT000.TXT"), BuildUnitNamesFile(written, true, kDefaultScrambleKey));
    // Leaving this file out is how WithoutWeaponNames gets a document without pictures and weapon
    // names.
    if (weaponNames) WriteFileBytes(dir.Path(sub + "/WC000.DAT"), BuildWeaponNamesFile(written, kDefaultScrambleKey));
    return path;
  }

  // The saved unit file and weapon-names file, read back as an Open reads them.
  UnitTable ReadBack(const std::string& path) {
    UnitTable t;
    // The units come first: the weapon names are then read into the records that this call has put
    // in the table.
    ReadUnitFile(path, t);
    const NamesFileInfo info = ReadWeaponNamesFile(path, 0, kDefaultScrambleKey, t);
    // An EXPECT, since an ASSERT returns without a value and so cannot be used in a function that
    // returns one.
    EXPECT_EQ(info.Status, NamesFileStatus::Read);
    return t;
  }

  // Keyboard shortcuts work only in the active window, so tests call this before sending F2,
  // Ctrl+S or Ctrl+Z. Inside this class the name hides the free function Activate that UseWindow
  // calls.
  void Activate() {
    f().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
};

TEST_F(WeaponsDocumentTest, SameSlotAcrossUnitsAndOpens) {
  // The powers 100, 200 and 300 tell the three units apart in slot 2.
  const std::string first = WriteDocument("a", {SampleUnit(100), SampleUnit(200)}, true);
  const std::string second = WriteDocument("b", {SampleUnit(300)}, true);
  OpenDocument(f(), first);
  ASSERT_EQ(messages.count(MessageKind::Error), 0);
  clickCell(3, 1);
  ASSERT_EQ(curWeapon(), 2);

  Named<UnitScrollBar>(f(), "UnitNrBar")->setValue(1);
  EXPECT_EQ(curWeapon(), 2);
  EXPECT_EQ(selectedRow(), 3);
  EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnPower"))->value(), 200);

  OpenDocument(f(), second);
  // The new document starts at its first unit, yet the weapon slot chosen in the old one is kept.
  EXPECT_EQ(shownUnit(), 0);
  EXPECT_EQ(curWeapon(), 2);
  EXPECT_EQ(selectedRow(), 3);
  EXPECT_EQ(c<SpinEdit>(QStringLiteral("WpnPower"))->value(), 300);
  EXPECT_EQ(cell(3, 2), QStringLiteral("300"));
  EXPECT_EQ(messages.Messages.size(), 0u);
}

TEST_F(WeaponsDocumentTest, WithoutWeaponNames) {
  const std::string path = WriteDocument("a", {SampleUnit()}, false);
  OpenDocument(f(), path);
  // A missing weapon-names file is a warning and the document still opens.
  EXPECT_EQ(messages.warnings(), 1);
  EXPECT_EQ(messages.errors(), 0);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(cell(r, 11), QStringLiteral("")) << r;
    EXPECT_EQ(cell(r, 12), QStringLiteral("")) << r;
    // The flag is shown although the names file is absent, so it comes from the unit file, unlike
    // the picture and the name.
    EXPECT_EQ(cell(r, 10), r == 1 ? QStringLiteral(" X") : QStringLiteral(" ||")) << r;
  }
  EXPECT_FALSE(c<QComboBox>(QStringLiteral("WpnPic"))->isEnabled());
  EXPECT_FALSE(c<NameEdit>(QStringLiteral("WpnName"))->isEnabled());
  // Ends on row 2, so the last check looks at a row that has just been selected.
  for (int r : {1, 3, 4, 2}) {
    clickCell(r, 1);
    EXPECT_EQ(c<QComboBox>(QStringLiteral("WpnPic"))->currentText(), QStringLiteral("[none]"));
    EXPECT_EQ(c<NameEdit>(QStringLiteral("WpnName"))->text(), QStringLiteral(""));
  }
  // The list shows "[none]" for the disabled picture, and selecting the row must not carry that
  // text into the empty cell.
  EXPECT_EQ(cell(2, 11), QStringLiteral(""));
}

TEST_F(WeaponsDocumentTest, SaveWritesEveryWeaponEdit) {
  TMemUnit a = SampleUnit(100);
  // Pic 40 has no list item and the name holds bytes above 127; neither is edited, so both have to
  // come through the save unchanged.
  a.Weapons[1].Pic = 40;
  a.Weapons[1].Name = "Fl\x81gel \x84";
  const std::string path = WriteDocument("a", {a, SampleUnit(200)}, true);
  OpenDocument(f(), path);
  ASSERT_EQ(messages.Messages.size(), 0u);
  // The expected state starts from the files as read, not from the sample records, so only the
  // edits below can make a difference to the saved document.
  UnitTable expected = ReadBack(path);

  // Unit 0, weapon 0: a number, a target, a list and the name.
  QTest::keyClick(c<SpinEdit>(QStringLiteral("WpnAmmo")), Qt::Key_Up);
  expected.At(0).Weapons[0].Ammo = 13;
  QTest::mouseClick(c<QCheckBox>(QStringLiteral("WpnTrg3")), Qt::LeftButton, {},
                    c<QCheckBox>(QStringLiteral("WpnTrg3"))->rect().center());
  // 5 is bits 0 and 2; box 3 adds bit 3, which makes 13.
  expected.At(0).Weapons[0].Targets = 5 | 8;
  QTest::keyClick(c<QComboBox>(QStringLiteral("WpnPic")), Qt::Key_Up);
  // One item up from Pic 6.
  expected.At(0).Weapons[0].Pic = 5;
  c<NameEdit>(QStringLiteral("WpnName"))->selectAll();
  QTest::keyClicks(c<NameEdit>(QStringLiteral("WpnName")), QStringLiteral("Gatling:Gun"));
  // The colon is refused while the letters on both sides are kept.
  expected.At(0).Weapons[0].Name = "GatlingGun";

  // Weapon 1 keeps its picture beyond the list and its name bytes through selection.
  clickCell(2, 1);
  // Weapon 1 is only passed through on the way to weapon 3, without an edit.
  clickCell(4, 1);
  QTest::keyClick(c<QComboBox>(QStringLiteral("WpnGenType")), Qt::Key_Down);
  expected.At(0).Weapons[3].GeneralType = 2;
  QTest::keyClick(c<QCheckBox>(QStringLiteral("WpnUnkn")), Qt::Key_Space);
  expected.At(0).Weapons[3].UnknownFlag = 1;

  // Unit 1, weapon 3: typed numbers, the name emptied.
  Named<UnitScrollBar>(f(), "UnitNrBar")->setValue(1);
  ASSERT_EQ(shownUnit(), 1);
  // The slot stays at weapon 3 after the move to unit 1, so the edits below go there.
  c<SpinEdit>(QStringLiteral("WpnMin"))->setFocus(Qt::TabFocusReason);
  c<SpinEdit>(QStringLiteral("WpnMin"))->selectAll();
  QTest::keyClicks(c<SpinEdit>(QStringLiteral("WpnMin")), QStringLiteral("300"));
  // The limit of the field, stored although the focus does not leave the box before the save.
  expected.At(1).Weapons[3].Min = 255;
  c<NameEdit>(QStringLiteral("WpnName"))->clear();
  expected.At(1).Weapons[3].Name = "";
  QTest::keyClick(c<QComboBox>(QStringLiteral("WpnRange")), Qt::Key_Home);
  expected.At(1).Weapons[3].Range = 0;

  Activate();
  // F2 saves; the files are read back right after it.
  QTest::keyClick(&f(), Qt::Key_F2);
  ASSERT_EQ(messages.Messages.size(), 0u);

  const UnitTable saved = ReadBack(path);
  ASSERT_EQ(saved.Count(), 2u);
  // Compares the weapons alone, including those not touched in either unit.
  for (std::size_t i = 0; i < 2; ++i)
    for (int w = 0; w < 4; ++w) EXPECT_EQ(saved.At(i).Weapons[w], expected.At(i).Weapons[w]) << i << "/" << w;
  EXPECT_EQ(saved.At(0).Weapons[1].Pic, 40);
  EXPECT_EQ(saved.At(0).Weapons[1].Name, "Fl\x81gel \x84");
}

// The band's range error names the unit as the window does, with its name.
TEST_F(WeaponsDocumentTest, ARangeErrorNamesTheUnitOnScreen) {
  OpenDocument(f(), WriteDocument("a", {SampleUnit(100), SampleUnit(200)}, true));
  ASSERT_EQ(messages.Messages.size(), 0u);
  Named<UnitScrollBar>(f(), "UnitNrBar")->setValue(1);
  clickCell(3, 1);
  auto* ammo = c<SpinEdit>(QStringLiteral("WpnAmmo"));
  ammo->setFocus(Qt::TabFocusReason);
  ammo->selectAll();
  QTest::keyClicks(ammo, QStringLiteral("65536"));
  ASSERT_EQ(messages.errors(), 1);
  // The first "Unit 1" is the index and the quoted one is the name that WriteDocument gave to
  // record 1.
  EXPECT_EQ(messages.Messages[0].Text,
            QStringLiteral("Unit 1 \"Unit 1\", weapon 3, Ammo: 65536 is out of range. Type a number from 0 to 65535."));
  // The last value in range, from the first four digits, stays in the document.
  EXPECT_EQ(f().Document().Units[1].Weapons[2].Ammo, 6553);
}

// A band over no record sends each edit as the unit it makes and writes nothing itself: the next
// edit starts from the unit it shows until the step shows the new one back.
TEST(WeaponsBandAlone, SendsTheUnitAnEditMakesAndFollowsTheStep) {
  // Declared before the band so that it outlives it.
  MessageRecorder messages;
  TWeaponsBand band;
  struct Sent {
    TMemUnit After;
    int Weapon, Column;
    bool Typed;
  };
  std::vector<Sent> sent;
  QObject::connect(&band, &TWeaponsBand::WeaponEdited, [&](const TMemUnit& after, int weapon, int column, bool typed) {
    // Each unit is copied, since the reference is only known to be valid during the signal.
    sent.push_back({after, weapon, column, typed});
  });
  band.show();
  ASSERT_TRUE(Activate(band));
  const TMemUnit shown = SampleUnit();
  band.ShowUnit(shown);
  auto* power = C<SpinEdit>(band, QStringLiteral("WpnPower"));
  auto* box = C<QCheckBox>(band, QStringLiteral("WpnTrg1"));
  auto* grid = C<QTableWidget>(band, QStringLiteral("WeaponsGrid"));

  // Power goes from 65535 to 65534, but only in the unit that is sent.
  QTest::keyClick(power, Qt::Key_Down);
  QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
  ASSERT_EQ(sent.size(), 2u);
  TMemUnit expected = shown;
  expected.Weapons[0].Power = 65534;
  EXPECT_EQ(sent[0].After, expected);
  EXPECT_EQ(sent[0].Weapon, 0);
  EXPECT_EQ(sent[0].Column, 2);
  // A change made by key in a number box counts as typed; the click on the box below does not.
  EXPECT_TRUE(sent[0].Typed);
  // Not shown back: the box's edit starts from the unit on screen, without the power.
  expected = shown;
  // Box 1 adds bit 1 to bits 0 and 2: 5 becomes 7.
  expected.Weapons[0].Targets = 5 | 2;
  EXPECT_EQ(sent[1].After, expected);
  EXPECT_EQ(sent[1].Column, 6);
  EXPECT_FALSE(sent[1].Typed);
  // The cell still has the old power, because nobody has shown the new unit back to the band.
  EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("65535"));

  // Shown back, with a field of another room changed by the same step: the next edit keeps both.
  TMemUnit followed = sent[0].After;
  followed.Armor = 888;
  // Plays the part of the owner who accepts the step: the band takes this unit as the one that the
  // next edit starts from.
  band.FollowUnit(followed);
  EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("65534"));
  EXPECT_EQ(power->text(), QStringLiteral("65534"));
  QTest::keyClick(power, Qt::Key_Down);
  ASSERT_EQ(sent.size(), 3u);
  expected = followed;
  expected.Weapons[0].Power = 65533;
  // Holds both the new power and the Armor of 888. Had the band kept its own older copy, the edit
  // would have set Armor back.
  EXPECT_EQ(sent[2].After, expected);
  EXPECT_EQ(messages.errors(), 0);
}

// A save stores the panel into the document; a weapon edit after it keeps what the panel stored,
// and its undo takes back the weapon edit alone.
TEST_F(WeaponsDocumentTest, AWeaponEditAfterASaveKeepsThePanelsValues) {
  const std::string path = WriteDocument("a", {SampleUnit(100), SampleUnit(200)}, true);
  OpenDocument(f(), path);
  ASSERT_EQ(messages.Messages.size(), 0u);
  auto* armor = Named<SpinEdit>(f(), "Armor");
  armor->setFocus(Qt::TabFocusReason);
  armor->selectAll();
  QTest::keyClicks(armor, QStringLiteral("888"));
  Activate();
  QTest::keyClick(&f(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(messages.Messages.size(), 0u);
  // The panel's value has reached the document by way of the save, not through a weapon edit.
  ASSERT_EQ(f().Document().Units[0].Armor, 888);

  // The edit must start from the unit as it is after the save; starting from an older copy would
  // bring the former Armor back.
  QTest::keyClick(c<SpinEdit>(QStringLiteral("WpnAmmo")), Qt::Key_Up);
  EXPECT_EQ(f().Document().Units[0].Weapons[0].Ammo, 13);
  EXPECT_EQ(f().Document().Units[0].Armor, 888);
  Activate();
  QTest::keyClick(&f(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f().Document().Units[0].Weapons[0].Ammo, 12);
  // The undo goes back one step, from Ammo 13 to 12, and must not restore a whole unit from before
  // the save.
  EXPECT_EQ(f().Document().Units[0].Armor, 888);
  EXPECT_EQ(ReadBack(path).At(0).Armor, 888);
  EXPECT_EQ(messages.Messages.size(), 0u);
}

}  // namespace
