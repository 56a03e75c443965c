// View > All Units: the table of every unit, driven by mouse and keys on the view as a user does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "besideplace.h"
#include "changemark.h"
#include "settings/settings.h"
#include "unitdata/unitfields.h"
#include "unitdata/unitfile.h"
#include "widgets/spinedit.h"
#include "windowfixture.h"

namespace {

// Armor out of order, one unit named apart, one Composition byte the form cannot show.
std::vector<TMemUnit> TableUnits() {
  std::vector<TMemUnit> units = DocUnits(5);
  const int armor[] = {300, 100, 500, 200, 400};
  for (int i = 0; i < 5; ++i) units[i].Armor = static_cast<std::uint16_t>(armor[i]);
  units[2].Names = {"Tiger", "Tiger Ausf B", "TGR"};
  units[4].Composition = 11;
  return units;
}

class UnitsTableTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(OpenUnits(TableUnits()));
    QTest::keyClick(&f(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(Form(), nullptr);
    ASSERT_TRUE(Activate(*Form()));
  }

  bool Starred() { return f().windowTitle().endsWith(u'*'); }
  QWidget* Form() { return f().findChild<QWidget*>(QStringLiteral("UnitsTableForm")); }
  QTableView* View() { return &Child<QTableView>(*Form(), "UnitsTable"); }
  int Column(const char* field) {
    const QAbstractItemModel* m = View()->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String(field)) return c;
    ADD_FAILURE() << "no column " << field;
    return 0;
  }
  int Rows() { return View()->model()->rowCount(); }
  // The unit shown in a row, as its vertical header tells.
  int UnitOf(int row) { return View()->model()->headerData(row, Qt::Vertical).toInt(); }
  int RowOf(int unit) {
    for (int r = 0; r < Rows(); ++r)
      if (UnitOf(r) == unit) return r;
    return -1;
  }
  QModelIndex Cell(int unit, const char* field) { return View()->model()->index(RowOf(unit), Column(field)); }
  QString Text(int unit, const char* field) { return Cell(unit, field).data().toString(); }
  std::vector<int> Order() {
    std::vector<int> order;
    for (int r = 0; r < Rows(); ++r) order.push_back(UnitOf(r));
    return order;
  }
  void ClickHeader(const char* field) {
    QHeaderView* header = View()->horizontalHeader();
    const int c = Column(field);
    View()->scrollTo(View()->model()->index(0, c));
    QApplication::processEvents();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
  }
  QPoint Center(const QModelIndex& index) {
    View()->scrollTo(index);
    QApplication::processEvents();
    return View()->visualRect(index).center();
  }
  // Press, release, then the second press that the platform reports as a double-click.
  void DoubleClick(const QModelIndex& index) {
    const QPoint at = Center(index);
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  // How an edit begins: Enter and Ctrl+A, Enter alone, or the first key typed on the cell.
  enum class Start { EnterSelectAll, Enter, FirstKey };
  // Select the cell by a click, begin the edit, type the text, Return. A click on the cell
  // already selected would start its own delayed edit, which holds Enter off.
  void EditCell(int unit, const char* field, const QString& text, Start start = Start::EnterSelectAll) {
    ASSERT_TRUE(Activate(*Form()));
    const QModelIndex index = Cell(unit, field);
    if (View()->currentIndex() != index) QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, Center(index));
    ASSERT_EQ(View()->currentIndex(), index);
    const bool firstKey = start == Start::FirstKey;
    if (firstKey)
      QTest::keyClicks(View(), text.left(1));
    else
      QTest::keyClick(View(), Qt::Key_Return);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, View());
    if (start == Start::EnterSelectAll) QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, firstKey ? text.mid(1) : text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits at the next turn of the event loop, and a refusal is reported at the one after.
    QApplication::processEvents();
    QApplication::processEvents();
  }

  // A key to the control with the focus in the table's window.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form();
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }
  // Where a flag cell's check box is drawn.
  QPoint CheckBoxOf(const QModelIndex& index) {
    View()->scrollTo(index);
    QApplication::processEvents();
    QStyleOptionViewItem option;
    option.initFrom(View());
    option.rect = View()->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    return View()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, View()).center();
  }
  UnitTable FileUnits() { return DecodeUnitFile(ReadFileBytes(files.UnitFile)); }
};

}  // namespace

TEST_F(UnitsTableTest, ShowsEveryUnitAndFieldAsStoredNamesFirst) {
  EXPECT_EQ(Form()->windowTitle(), QStringLiteral("All Units - unit0.dat in game"));
  EXPECT_TRUE(Form()->isWindow());
  EXPECT_EQ(Rows(), 5);
  const QAbstractItemModel* m = View()->model();
  const char* first[] = {"Unit",       "Names[0]",   "Names[1]",   "Names[2]",
                         "NameIds[0]", "NameIds[1]", "NameIds[2]", "SpecialFlags[0]"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), QLatin1String(first[c]));
  EXPECT_EQ(m->columnCount(), static_cast<int>(UnitFields().size()) + 1);
  EXPECT_EQ(Text(3, "Unit"), QStringLiteral("3"));
  EXPECT_GE(Column("W4.Name"), 0);
  EXPECT_EQ(Text(2, "Names[0]"), QStringLiteral("Tiger"));
  EXPECT_EQ(Text(1, "W1.Power"), QStringLiteral("10"));
  EXPECT_EQ(Text(1, "W2.Name"), QStringLiteral("Gun 1.1"));
  // The form's list stops at 10; the table shows the byte.
  EXPECT_EQ(Text(4, "Composition"), QStringLiteral("11"));
  EXPECT_FALSE(m->headerData(Column("Armor"), Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
}

// A click on a header sorts by number, the next the other way; a filter keeps the sort.
TEST_F(UnitsTableTest, SortsByAClickOnAHeaderAndFiltersByNumberOrName) {
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4}));
  ClickHeader("Armor");
  EXPECT_EQ(Order(), (std::vector<int>{1, 3, 0, 4, 2}));
  ClickHeader("Armor");
  EXPECT_EQ(Order(), (std::vector<int>{2, 4, 0, 3, 1}));

  QLineEdit* filter = &Child<QLineEdit>(*Form(), "UnitsFilter");
  filter->setFocus();
  QTest::keyClicks(filter, QStringLiteral("tIG"));
  EXPECT_EQ(Order(), (std::vector<int>{2}));
  QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(filter, QStringLiteral("walker"));
  EXPECT_EQ(Order(), (std::vector<int>{4, 0, 3, 1}));
  QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(filter, QStringLiteral("3"));
  EXPECT_EQ(Order(), (std::vector<int>{3}));
  QTest::keyClick(filter, Qt::Key_Backspace);
  EXPECT_EQ(Rows(), 5);
}

TEST_F(UnitsTableTest, DoubleClickGoesToTheUnitUnlessThePanelCannotBeStored) {
  ClickHeader("Armor");
  DoubleClick(Cell(3, "Energy"));
  EXPECT_EQ(curUnit(), 3);
  EXPECT_EQ(QApplication::activeWindow(), &f());
  EXPECT_EQ(QApplication::focusWidget() == nullptr ? nullptr : QApplication::focusWidget()->window(), &f());
  EXPECT_EQ(messages.errors(), 0);

  // A number the panel cannot store: the unit stays, with the message.
  auto* energy = &Child<SpinEdit>(f(), "Energy");
  energy->setFocus();
  QTest::keyClick(energy, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(energy, QStringLiteral("999"));
  ASSERT_TRUE(Activate(*Form()));
  DoubleClick(Cell(0, "Energy"));
  EXPECT_EQ(curUnit(), 3);
  ASSERT_EQ(messages.errors(), 1);
  EXPECT_NE(messages.Messages[0].Text.indexOf(QStringLiteral("Energy")), -1);
}

// An edit is one undo step: the panel shows it when its unit is on screen, the cell is marked,
// Ctrl+Z in the main window takes it back and the table follows.
TEST_F(UnitsTableTest, AnEditIsAnUndoStepThatTheTableAndPanelFollow) {
  const UnitTable original = units();
  EditCell(0, "Armor", QStringLiteral("777"));
  EXPECT_EQ(messages.errors(), 0);
  EXPECT_EQ(units()[0].Armor, 777);
  EXPECT_TRUE(Starred());
  EXPECT_EQ(curUnit(), 0);
  EXPECT_EQ(Child<SpinEdit>(f(), "Armor").text(), QStringLiteral("777"));
  EXPECT_EQ(Text(0, "Armor"), QStringLiteral("777"));
  EXPECT_EQ(Cell(0, "Armor").data(Qt::BackgroundRole).value<QBrush>().color(), kChangedTint);
  EXPECT_EQ(Cell(0, "Armor").data(Qt::ToolTipRole).toString(), FileValueLine(QStringLiteral("300")));
  EXPECT_FALSE(Cell(0, "Energy").data(Qt::BackgroundRole).isValid());
  // The selected cell shows its mark under the selection colour, as a strip at its bottom.
  ASSERT_TRUE(View()->selectionModel()->isSelected(Cell(0, "Armor")));
  const QRect cell = View()->visualRect(Cell(0, "Armor"));
  const QImage shown = View()->viewport()->grab(cell).toImage();
  EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() - 1), kChangedTint);
  EXPECT_NE(shown.pixelColor(2, shown.height() / 2), kChangedTint);

  // A unit not on screen, and a name.
  EditCell(3, "Names[0]", QStringLiteral("Panther"));
  EXPECT_EQ(units()[3].Names[0], "Panther");
  EXPECT_EQ(curUnit(), 0);

  ASSERT_TRUE(Activate(f()));
  QTest::keyClick(&f(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(units()[3].Names[0], original[3].Names[0]);
  EXPECT_EQ(Text(3, "Names[0]"), QStringLiteral("Walker 3"));
  QTest::keyClick(&f(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(units(), original);
  EXPECT_EQ(Text(0, "Armor"), QStringLiteral("300"));
  EXPECT_FALSE(Cell(0, "Armor").data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(Starred());
}

// The typed text replaces the value, whether the edit began with Enter or with the first key.
TEST_F(UnitsTableTest, TypedTextReplacesTheCellsValue) {
  ASSERT_EQ(units()[1].Armor, 100);
  EditCell(1, "Armor", QStringLiteral("42"), Start::FirstKey);
  EXPECT_EQ(units()[1].Armor, 42);
  EditCell(2, "Names[0]", QStringLiteral("Puma"), Start::FirstKey);
  EXPECT_EQ(units()[2].Names[0], "Puma");
  EditCell(4, "Energy", QStringLiteral("7"), Start::Enter);
  EXPECT_EQ(units()[4].Energy, 7);
  EXPECT_EQ(messages.errors(), 0);
}

// The panel's unstored edit goes into the document first, as its own step; when it cannot be
// stored, the cell edit is refused with the panel's message.
TEST_F(UnitsTableTest, EditingTheUnitOnScreenStoresItsPanelFirst) {
  auto* energy = &Child<SpinEdit>(f(), "Energy");
  ASSERT_TRUE(Activate(f()));
  energy->setFocus();
  QTest::keyClick(energy, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(energy, QStringLiteral("42"));
  EditCell(0, "Mass", QStringLiteral("9"));
  EXPECT_EQ(units()[0].Energy, 42);
  EXPECT_EQ(units()[0].Mass, 9);
  EXPECT_EQ(Text(0, "Energy"), QStringLiteral("42"));

  ASSERT_TRUE(Activate(f()));
  energy->setFocus();
  QTest::keyClick(energy, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(energy, QStringLiteral("999"));
  EditCell(0, "Mass", QStringLiteral("5"));
  EXPECT_EQ(units()[0].Mass, 9);
  ASSERT_EQ(messages.errors(), 1);
  EXPECT_NE(messages.Messages[0].Text.indexOf(QStringLiteral("Energy")), -1);
}

// Values a field cannot take are refused with one message naming unit, field and value.
TEST_F(UnitsTableTest, RefusesAValueItsFieldCannotStore) {
  const UnitTable original = units();
  struct Case {
    int Unit;
    const char* Field;
    const char* Typed;
  };
  const Case cases[] = {
      {1, "Armor", "70000"},    // beyond 0..65535
      {1, "W2.Range", "9"},     // one of 3 bits: 0..3
      {1, "Names[2]", "ABCD"},  // fits: the control, not the check, limits the length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    messages.Messages.clear();
    EditCell(c.Unit, c.Field, QString::fromLatin1(c.Typed));
    if (std::string(c.Field) == "Names[2]") {
      EXPECT_EQ(messages.errors(), 0);
      continue;
    }
    ASSERT_EQ(messages.errors(), 1);
    const QString text = messages.Messages[0].Text;
    EXPECT_NE(text.indexOf(QStringLiteral("Unit %1").arg(c.Unit)), -1) << text.toStdString();
    EXPECT_NE(text.indexOf(QLatin1String(c.Field)), -1) << text.toStdString();
    EXPECT_NE(text.indexOf(QLatin1String(c.Typed)), -1) << text.toStdString();
    EXPECT_EQ(units()[c.Unit], original[c.Unit]);
  }
}

// An edit in the weapon row shows at once; Ctrl+Z works from the table's window too. A save
// clears the marks; an Open of a file with fewer units resets the table.
TEST_F(UnitsTableTest, FollowsWeaponEditsUndoSaveAndOpenOfAnotherFile) {
  ASSERT_TRUE(Activate(f()));
  auto* power = &Child<SpinEdit>(f(), "WpnPower");
  power->setFocus();
  QTest::keyClick(power, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(power, QStringLiteral("555"));
  EXPECT_EQ(Text(0, "W1.Power"), QStringLiteral("555"));
  ASSERT_TRUE(Activate(*Form()));
  View()->setFocus();
  QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(0, "W1.Power"), QStringLiteral("0"));
  EXPECT_EQ(units()[0].Weapons[0].Power, 0);

  EditCell(1, "Mass", QStringLiteral("33"));
  EXPECT_TRUE(Cell(1, "Mass").data(Qt::BackgroundRole).isValid());
  ASSERT_TRUE(Activate(f()));
  QTest::keyClick(&f(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(messages.errors(), 0);
  EXPECT_FALSE(Starred());
  EXPECT_FALSE(Cell(1, "Mass").data(Qt::BackgroundRole).isValid());

  const DocumentFiles other = WriteDocument(dir.Path("other"), DocUnits(2), {}, "unit1.dat");
  OpenDocument(f(), other.UnitFile);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Form()->windowTitle(), QStringLiteral("All Units - unit1.dat in other"));
  EXPECT_EQ(Text(1, "Names[0]"), QStringLiteral("Walker 1"));
}

// Without the names files their columns are empty and cannot be edited.
TEST(UnitsTableNoNames, NameColumnsAreEmptyAndLocked) {
  ScratchDir dir;
  MessageRecorder messages;
  auto form = MakeMainForm(dir);
  ASSERT_TRUE(Activate(*form));
  EXPECT_FALSE(Named<QAction>(*form, "ViewAllUnits")->isEnabled());
  const DocumentFiles files = WriteDocument(dir.Path("game"), DocUnits(3), {.Names = false, .Weapons = false});
  OpenDocument(*form, files.UnitFile);
  ASSERT_TRUE(Activate(*form));
  QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
  auto* view = &Child<QTableView>(*form, "UnitsTable");
  const QAbstractItemModel* m = view->model();
  for (int c = 0; c < m->columnCount(); ++c) {
    const QString name = m->headerData(c, Qt::Horizontal).toString();
    const bool fromNames = name.startsWith(QLatin1String("Names")) || name.endsWith(QLatin1String(".Name")) ||
                           name.endsWith(QLatin1String(".Pic"));
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(m->index(1, c).data().isValid(), !fromNames);
    // Name ids too: without the unit-names file a save writes them as they are.
    EXPECT_EQ(m->flags(m->index(1, c)).testFlag(Qt::ItemIsEditable), !fromNames && name != QLatin1String("Unit"));
  }
}

// Save, Go to Unit, Undo and Redo by the main window's keys from the table. F2 saves unless a
// cell's editor is open: it is then the editor's. Save takes a value still in the editor.
TEST_F(UnitsTableTest, TheMainWindowsKeysWorkInTheTable) {
  EditCell(1, "Mass", QStringLiteral("33"));
  ASSERT_TRUE(Starred());
  Key(Qt::Key_Return);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, View());
  Key(Qt::Key_F2);
  EXPECT_TRUE(Starred());
  EXPECT_EQ(QApplication::focusWidget(), editor);
  Key(Qt::Key_Escape);
  ASSERT_EQ(QApplication::focusWidget(), View());
  Key(Qt::Key_F2);
  EXPECT_FALSE(Starred());
  EXPECT_EQ(FileUnits()[1].Mass, 33);

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(units()[1].Mass, 1);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(units()[1].Mass, 33);

  Key(Qt::Key_Return);
  ASSERT_NE(QApplication::focusWidget(), View());
  Key(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("44"));
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(messages.errors(), 0);
  EXPECT_EQ(FileUnits()[1].Mass, 44);
  EXPECT_FALSE(Starred());

  QString shown;
  f().RunModal = [&shown](QDialog& dialog) {
    shown = dialog.objectName();
    return false;
  };
  ASSERT_TRUE(Activate(*Form()));
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(shown, QStringLiteral("GoToUnitForm"));
}

TEST_F(UnitsTableTest, TheUnitColumnGivesTheFilesOrderBack) {
  ClickHeader("Armor");
  ASSERT_EQ(Order(), (std::vector<int>{1, 3, 0, 4, 2}));
  ClickHeader("Unit");
  EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4}));
  ClickHeader("Unit");
  EXPECT_EQ(Order(), (std::vector<int>{4, 3, 2, 1, 0}));
}

// A unit whose edit sorts it from the top to the bottom of a long table is still in sight.
TEST_F(UnitsTableTest, AnEditedRowStaysInViewAfterItsColumnSortsIt) {
  OpenDocument(f(), WriteDocument(dir.Path("long"), DocUnits(40)).UnitFile);
  ASSERT_EQ(Rows(), 40);
  ASSERT_TRUE(Activate(*Form()));
  Form()->resize(600, 260);
  QApplication::processEvents();
  ClickHeader("Armor");
  ASSERT_EQ(Order().front(), 0);
  EditCell(0, "Armor", QStringLiteral("9999"));
  ASSERT_EQ(Order().back(), 0);
  EXPECT_GT(View()->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(View()->viewport()->rect().contains(View()->visualRect(Cell(0, "Armor"))));
  EXPECT_EQ(View()->currentIndex(), Cell(0, "Armor"));
}

// Typing on a name id opens no editor while a save numbers them; nothing is refused or changed.
TEST_F(UnitsTableTest, NameIdsAreReadOnly) {
  const UnitTable original = units();
  const QModelIndex ids = Cell(2, "NameIds[0]");
  EXPECT_FALSE(ids.flags().testFlag(Qt::ItemIsEditable));
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, Center(ids));
  ASSERT_EQ(View()->currentIndex(), ids);
  QTest::keyClicks(View(), QStringLiteral("77"));
  Key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), View());
  EXPECT_EQ(View()->indexWidget(ids), nullptr);
  EXPECT_EQ(messages.errors(), 0);
  EXPECT_EQ(units(), original);
  EXPECT_NE(View()
                ->model()
                ->headerData(ids.column(), Qt::Horizontal, Qt::ToolTipRole)
                .toString()
                .indexOf(QStringLiteral("Each save numbers them")),
            -1);
}

// Flags as Columns: a check box column per flag, captioned as the window's boxes; Space or a
// click sets one bit as one undo step; the sort stays on its field.
TEST_F(UnitsTableTest, FlagBytesShowAsCheckBoxColumns) {
  ClickHeader("SpecialFlags[0]");
  auto* toggle = &Child<QCheckBox>(*Form(), "UnitsFlagColumns");
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
  ASSERT_TRUE(toggle->isChecked());
  const QAbstractItemModel* m = View()->model();
  QStringList headers;
  for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_FALSE(headers.contains(QStringLiteral("SpecialFlags[0]")));
  EXPECT_FALSE(headers.contains(QStringLiteral("W2.Targets")));
  for (const char* shown : {"cargo popup", "HQ", "Foot", "W2 Gnd", "W4 Bui", "MoveByte", "Composition"})
    EXPECT_TRUE(headers.contains(QLatin1String(shown))) << shown;
  EXPECT_EQ(View()->horizontalHeader()->sortIndicatorSection(), Column("build roads popup"));

  const QModelIndex cargo = Cell(3, "cargo popup");
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, Center(cargo));
  ASSERT_EQ(View()->currentIndex(), cargo);
  Key(Qt::Key_Space);
  EXPECT_EQ(units()[3].SpecialFlags[0], 0x10);
  EXPECT_EQ(Cell(3, "cargo popup").data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(Cell(3, "cargo popup").data(Qt::ToolTipRole).toString(), FileValueLine(QStringLiteral("not checked")));
  EXPECT_TRUE(Starred());

  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, CheckBoxOf(Cell(1, "W2 Gnd")));
  EXPECT_EQ(units()[1].Weapons[1].Targets, 0x04);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(units()[1].Weapons[1].Targets, 0);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(units()[3].SpecialFlags[0], 0);
  EXPECT_FALSE(Starred());
  Key(Qt::Key_Y, Qt::ControlModifier);

  // A double-click on a box goes to its unit; its first click alone sets the flag.
  const QPoint box = CheckBoxOf(Cell(4, "HQ"));
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, box);
  QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, box);
  QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, box);
  QApplication::processEvents();
  EXPECT_EQ(units()[4].Shops, 0x01);
  EXPECT_EQ(curUnit(), 4);
  ASSERT_TRUE(Activate(*Form()));

  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
  EXPECT_EQ(Text(3, "SpecialFlags[0]"), QStringLiteral("16"));
  EXPECT_EQ(View()->horizontalHeader()->sortIndicatorSection(), Column("SpecialFlags[0]"));
  EXPECT_EQ(messages.errors(), 0);
}

// The table's place and size, and its flags, are those the user left in the last run.
TEST_F(UnitsTableTest, KeepsItsPlaceAndSizeInTheSettings) {
  Form()->move(40, 30);
  Form()->resize(640, 300);
  QApplication::processEvents();
  auto* toggle = &Child<QCheckBox>(*Form(), "UnitsFlagColumns");
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
  Form()->close();
  const TablePlace kept = ReadTablePlace(dir.Path("unitedit.ini"));
  EXPECT_EQ(QRect(kept.Left, kept.Top, kept.Width, kept.Height), QRect(40, 30, 640, 300));
  EXPECT_TRUE(kept.FlagColumns);

  form.reset();
  form = MakeMainForm(dir);
  OpenDocument(f(), files.UnitFile);
  ASSERT_TRUE(Activate(f()));
  QTest::keyClick(&f(), Qt::Key_T, Qt::ControlModifier);
  ASSERT_NE(Form(), nullptr);
  EXPECT_EQ(Form()->pos(), QPoint(40, 30));
  EXPECT_EQ(Form()->size(), QSize(640, 300));
  EXPECT_TRUE(Child<QCheckBox>(*Form(), "UnitsFlagColumns").isChecked());
}

// Beside the main window where the screen has room, else below or above it; over it only when
// no side has room for a useful table.
TEST(UnitsTablePlace, BesideTheMainWindowWhereTheScreenHasRoom) {
  const QSize wanted(900, 600);
  const QSize least(400, 240);
  struct Case {
    QRect Area, Main, Expected;
    bool Covers;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, {100, 100, 800, 540}, {900, 100, 900, 600}, false},   // right
      {{0, 0, 1920, 1080}, {1000, 100, 800, 540}, {100, 100, 900, 600}, false},  // left
      {{0, 0, 1600, 900}, {0, 0, 800, 540}, {800, 0, 800, 600}, false},          // right, cut to its room
      {{0, 0, 1920, 1080}, {900, 600, 800, 540}, {0, 480, 900, 600}, false},     // left, raised into the screen
      {{0, 0, 1280, 1024}, {244, 0, 792, 520}, {244, 520, 900, 504}, false},     // below
      {{0, 0, 1366, 768}, {287, 114, 792, 540}, {466, 114, 900, 600}, true},     // no room: at the edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Main.x() << "," << c.Main.y() << " on " << c.Area.width());
    const QRect place = BesidePlace(c.Area, c.Main, wanted, least);
    EXPECT_EQ(place, c.Expected);
    EXPECT_EQ(place.intersects(c.Main), c.Covers);
    EXPECT_TRUE(c.Area.contains(place));
  }
}
