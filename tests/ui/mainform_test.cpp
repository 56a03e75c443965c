// The main window's lifecycle driven through its menu, shortcuts and scroll bar: open, move
// from unit to unit, save, exit; failures and warnings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <array>
#include <functional>
#include <set>
#include <stdexcept>

#include "gametext/namesfiles.h"
#include "settings/settings.h"
#include "uitest_util.h"
#include "unitdata/unitfile.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/unitscrollbar.h"

namespace {

// Where a part of the bar (arrow, trough, thumb) lies at its present position.
QRect BarPart(UnitScrollBar* bar, QStyle::SubControl part) {
  // The style works out a part's rectangle from this option and not from the widget, so each value
  // that places the thumb is copied from the bar by hand. The result holds for the bar's value at
  // the time of the call; after a step the trough and thumb rectangles have to be asked for again.
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  // Position and value are the same here because no drag is under way; the style places the thumb
  // by sliderPosition, and a default of 0 would put it at the left end whatever unit is shown.
  opt.sliderPosition = opt.sliderValue = bar->value();
  opt.pageStep = bar->pageStep();
  opt.singleStep = bar->singleStep();
  opt.subControls = QStyle::SC_All;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// The caption until a document is open: the way in.
const QString kFirstCaption = QStringLiteral("Unit Editor - press F3 to open a unit file");
// The warnings of missing companion files of a unit file in `folder` (no LIB folder: the search
// looks there alone), the path's bytes decoded as the window shows paths.
QString NamesWarning(const std::string& folder) {
  return QStringLiteral("Can't find units names file (unit000.txt)!\nLooked in: %1.")
      .arg(QFile::decodeName(QByteArray::fromStdString(folder)));
}
QString WeaponsWarning(const std::string& folder) {
  return QStringLiteral("Can't find weapons names file (wc000.dat)!\nLooked in: %1.")
      .arg(QFile::decodeName(QByteArray::fromStdString(folder)));
}

// Each test gets its own fixture, so its own folder, window and message recorder. A test writes
// sample files with Write, drives the window through Open, GoTo, TypeName and Save, then compares
// the document's table or the files' bytes with a table built separately from DocUnits. Nothing
// carries over from one test to the next.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = MakeMainForm(dir);
    // Shortcuts and focus work only in an active window, so a test body that ran without it would
    // fail for reasons that have nothing to do with its subject; the assertion stops such a test
    // here.
    ASSERT_TRUE(Activate(*form));
  }

  // The pointer is followed at each call, so a test that puts a new window into `form` goes on
  // using the same helpers. Pointers to controls fetched before such a change belong to the old
  // window and must be fetched again.
  TMainForm& f() { return *form; }
  // A reference to the table of the document now open, not a copy. Text typed into the panel is to
  // be looked for here after the unit is left or saved, which is when the tests expect it to be
  // stored.
  const UnitTable& units() { return f().Document().Units; }
  // The unit on screen, as the selector numbers it.
  int curUnit() { return Named<QLabel>(f(), "UnitNrLabel")->text().toInt(); }
  // A document is open: it names its unit file and Save is offered.
  bool loaded() { return !f().Document().UnitFileName.empty() && Named<QAction>(f(), "FileSave")->isEnabled(); }
  // The three name edits are Name0 to Name2. The string built for the name lives until the end of
  // this expression, long enough for the lookup that takes its characters.
  NameEdit* Name(int k) { return &Child<NameEdit>(f(), ("Name" + std::to_string(k)).c_str()); }
  SpinEdit* Energy() { return &Child<SpinEdit>(f(), QStringLiteral("Energy")); }
  QComboBox* Marker() { return &Child<QComboBox>(f(), QStringLiteral("Byte4F")); }
  // The menu bar's height as the window's layout gives it.
  int menuHeight() { return f().menuBar()->height(); }

  // Fills a folder of its own below the scratch folder, so that two documents of one test do not
  // share companion files. Without options it writes a scrambled names file and a weapons file
  // beside the unit file.
  DocumentFiles Write(const std::string& sub, int count, DocumentOptions options = {}) {
    return WriteDocument(dir.Path(sub), DocUnits(count), options);
  }
  // Whether the document opened is not checked here, because the tests of failing opens use this
  // helper too; they look at the recorded messages. The window is made active again so that the
  // keys sent next reach it.
  void Open(const std::string& path) {
    OpenDocument(f(), path);
    EXPECT_TRUE(Activate(f()));
  }
  void Key(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }
  // Setting the bar's value emits valueChanged, and the window leaves the present unit on that
  // signal, storing its edits. Going to the unit already shown emits nothing and so stores
  // nothing. A failed assertion ends this helper only, not the test that called it.
  void GoTo(int unit) {
    Named<UnitScrollBar>(f(), "UnitNrBar")->setValue(unit);
    ASSERT_EQ(curUnit(), unit);
  }
  // Replaces the text of a name edit as the user does.
  void TypeName(NameEdit* edit, const QString& text) {
    // The first key typed replaces the selected text. An empty `text` would send no key and leave
    // the old name in place. The focus stays in the edit afterwards, so the new name is pending,
    // not yet stored by leaving the unit.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Success is not checked, since the tests of refused and failed saves press the same key; each
  // caller checks the messages and the files.
  void Save() {
    EXPECT_TRUE(Activate(f()));
    QTest::keyClick(&f(), Qt::Key_F2);
  }

  // Everything of the window that an open may change.
  struct Snapshot {
    UnitTable Table;
    std::string UnitFile, NamesFile, WeaponsFile;
    bool Scrambled, Loaded, SaveEnabled;
    int CurUnit, BarValue, BarMax, Height;
    QString Caption, Count, Number, Name0;
    // The defaulted comparison takes in each member, so a member added to the struct is compared
    // without further change; it only has to have an == of its own.
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Snap() {
    // The values are matched to Snapshot's members by position. Several neighbours share a type,
    // such as the three file names or the four integers, so two swapped lines would still compile;
    // keep the order of the declaration.
    return {units(),
            f().Document().UnitFileName,
            f().Document().NamesFileName,
            f().Document().WeaponNamesFileName,
            f().Document().Scrambled,
            loaded(),
            Named<QAction>(f(), "FileSave")->isEnabled(),
            curUnit(),
            Named<UnitScrollBar>(f(), "UnitNrBar")->value(),
            Named<UnitScrollBar>(f(), "UnitNrBar")->maximum(),
            f().height(),
            f().windowTitle(),
            Named<QLabel>(f(), "UnitNumLabel")->text(),
            Named<QLabel>(f(), "UnitNrLabel")->text(),
            Name(0)->text()};
  }

  // Members are destroyed in reverse order, so the folder goes last and is still there while the
  // window that holds paths into it is taken down.
  ScratchDir dir;
  std::unique_ptr<TMainForm> form;
  // Takes in warnings, errors and questions, so that no modal box stops a test. It is already in
  // place when SetUp makes the window, so messages given at creation are recorded as well.
  MessageRecorder messages;
};

// Only the menu bar has height at this point. Save's action is disabled, and Qt does not trigger a
// disabled action by its shortcut, so F2 must pass without a message.
TEST_F(MainFormTest, BeforeTheFirstOpenTheWindowIsCollapsedAndSaveDoesNothing) {
  EXPECT_EQ(f().windowTitle(), kFirstCaption);
  EXPECT_EQ(f().width(), 792);
  EXPECT_EQ(f().height(), menuHeight());
  EXPECT_FALSE(Named<QAction>(f(), "FileSave")->isEnabled());
  EXPECT_FALSE(loaded());
  Key(&f(), Qt::Key_F2);
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_FALSE(Name(0)->isEnabled());  // nothing to edit
}

// The entries are checked by index, separators included, so a command put in the middle of a menu
// moves the numbers of those below it. Each size is asserted before the indexing, which would
// otherwise read past the end of a shorter list.
TEST_F(MainFormTest, MenuHasItsCaptionsShortcutsAndOrder) {
  const QList<QAction*> top = f().menuBar()->actions();
  ASSERT_EQ(top.size(), 4);
  EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(top[1]->text(), QStringLiteral("&Edit"));
  EXPECT_EQ(top[2]->text(), QStringLiteral("&View"));
  EXPECT_EQ(top[3]->text(), QStringLiteral("&Help"));
  const QList<QAction*> file = Named<QMenu>(f(), "File1")->actions();
  ASSERT_EQ(file.size(), 7);
  EXPECT_EQ(file[0], Named<QAction>(f(), "FileOpen"));
  EXPECT_EQ(file[1], Named<QAction>(f(), "FileSave"));
  EXPECT_EQ(file[2], Named<QAction>(f(), "FileSaveAs"));
  EXPECT_TRUE(file[3]->isSeparator());
  EXPECT_EQ(file[4], Named<QAction>(f(), "FileOptions"));
  EXPECT_TRUE(file[5]->isSeparator());
  EXPECT_EQ(file[6], Named<QAction>(f(), "FileExit"));
  EXPECT_EQ(Named<QAction>(f(), "FileOpen")->text(), QStringLiteral("&Open..."));
  EXPECT_EQ(Named<QAction>(f(), "FileSave")->text(), QStringLiteral("&Save"));
  EXPECT_EQ(Named<QAction>(f(), "FileSaveAs")->text(), QStringLiteral("Save &As..."));
  EXPECT_EQ(Named<QAction>(f(), "FileOptions")->text(), QStringLiteral("&Options..."));
  EXPECT_EQ(Named<QAction>(f(), "FileExit")->text(), QStringLiteral("E&xit"));
  // shortcut() returns only the first key of an action. The other keys for opening and saving,
  // Ctrl+O and Ctrl+S, are not covered by these lines; a later test presses them.
  EXPECT_EQ(Named<QAction>(f(), "FileOpen")->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(Named<QAction>(f(), "FileSave")->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(Named<QAction>(f(), "FileSaveAs")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  EXPECT_TRUE(Named<QAction>(f(), "FileOptions")->shortcut().isEmpty());
  ASSERT_EQ(Named<QMenu>(f(), "Help1")->actions().size(), 1);
  EXPECT_EQ(Named<QMenu>(f(), "Help1")->actions()[0], Named<QAction>(f(), "About1"));
  EXPECT_EQ(Named<QAction>(f(), "About1")->text(), QStringLiteral("&About..."));
  const QList<QAction*> edit = Named<QMenu>(f(), "Edit1")->actions();
  ASSERT_EQ(edit.size(), 11);
  EXPECT_EQ(edit[0], Named<QAction>(f(), "EditUndo"));
  EXPECT_EQ(edit[1], Named<QAction>(f(), "EditRedo"));
  EXPECT_TRUE(edit[2]->isSeparator());
  EXPECT_EQ(edit[3], Named<QAction>(f(), "EditRevert"));
  EXPECT_TRUE(edit[4]->isSeparator());
  EXPECT_EQ(edit[5], Named<QAction>(f(), "EditCopyUnit"));
  EXPECT_EQ(edit[6], Named<QAction>(f(), "EditPasteUnit"));
  EXPECT_EQ(edit[7], Named<QAction>(f(), "EditCopyWeapon"));
  EXPECT_EQ(edit[8], Named<QAction>(f(), "EditPasteWeapon"));
  EXPECT_EQ(Named<QAction>(f(), "EditCopyUnit")->text(), QStringLiteral("&Copy Unit"));
  EXPECT_EQ(Named<QAction>(f(), "EditPasteUnit")->text(), QStringLiteral("&Paste Unit Values"));
  EXPECT_EQ(Named<QAction>(f(), "EditCopyWeapon")->text(), QStringLiteral("Copy &Weapon"));
  EXPECT_EQ(Named<QAction>(f(), "EditPasteWeapon")->text(), QStringLiteral("Paste W&eapon"));
  EXPECT_EQ(Named<QAction>(f(), "EditCopyUnit")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  EXPECT_EQ(Named<QAction>(f(), "EditPasteUnit")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  EXPECT_EQ(Named<QAction>(f(), "EditCopyWeapon")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
  EXPECT_EQ(Named<QAction>(f(), "EditPasteWeapon")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  EXPECT_EQ(edit[9], Named<QAction>(f(), "N5"));
  EXPECT_EQ(edit[10], Named<QAction>(f(), "EditGoTo"));
  EXPECT_EQ(Named<QAction>(f(), "EditUndo")->text(), QStringLiteral("&Undo"));
  EXPECT_EQ(Named<QAction>(f(), "EditRedo")->text(), QStringLiteral("&Redo"));
  EXPECT_EQ(Named<QAction>(f(), "EditRevert")->text(), QStringLiteral("Re&vert Unit"));
  EXPECT_EQ(Named<QAction>(f(), "EditGoTo")->text(), QStringLiteral("&Go to Unit..."));
  EXPECT_EQ(Named<QAction>(f(), "EditGoTo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  EXPECT_EQ(Named<QAction>(f(), "EditUndo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  // Redo has two keys and the whole list is compared, so their order counts too: Ctrl+Y is the
  // first.
  EXPECT_EQ(Named<QAction>(f(), "EditRedo")->shortcuts(),
            QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
  const QList<QAction*> view = Named<QMenu>(f(), "View1")->actions();
  ASSERT_EQ(view.size(), 1);
  EXPECT_EQ(view[0], Named<QAction>(f(), "ViewAllUnits"));
  EXPECT_EQ(Named<QAction>(f(), "ViewAllUnits")->text(), QStringLiteral("&All Units"));
  EXPECT_EQ(Named<QAction>(f(), "ViewAllUnits")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
  // Nothing to undo, redo, revert, copy, paste or go to, nor a table to show, before a document is open.
  for (const char* name : {"EditUndo", "EditRedo", "EditRevert", "EditCopyUnit", "EditPasteUnit", "EditCopyWeapon",
                           "EditPasteWeapon", "EditGoTo", "ViewAllUnits"})
    EXPECT_FALSE(Named<QAction>(f(), name)->isEnabled());
}

// Their places: layout_test.cpp.
TEST_F(MainFormTest, SelectorAndHeadingsStandAtTheirPlaces) {
  EXPECT_EQ(Named<QLabel>(f(), "UnitNumLabel")->text(), QString());  // no count without a document
  EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QStringLiteral("0"));
  // findChild returns null for a missing label or one of another type, so the three pointers are
  // asserted together before any of them is followed.
  auto* units = Named<QWidget>(f(), "Client")->findChild<QLabel*>(QStringLiteral("UnitsLabel"));
  auto* number = Named<QWidget>(f(), "Client")->findChild<QLabel*>(QStringLiteral("UnitNumberLabel"));
  auto* weapons = Named<QWidget>(f(), "Client")->findChild<QLabel*>(QStringLiteral("WeaponsLabel"));
  ASSERT_TRUE(units && number && weapons);
  EXPECT_EQ(units->text(), QStringLiteral("Units"));
  EXPECT_EQ(number->text(), QStringLiteral("Unit Number"));
  EXPECT_EQ(weapons->text(), QStringLiteral("Weapons"));
  // Labels do not run into their neighbours.
  EXPECT_LE(units->geometry().right(), 607);
  // right() is the last pixel column inside the label, not the one after it: a label ending at 679
  // passes and one a pixel wider fails.
  EXPECT_LE(number->geometry().right(), 679);
  // With a range of 0 to 0 the bar has nowhere to go before a document is open. The steps are
  // already set: 1 for an arrow and 5 for a page.
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->minimum(), 0);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->maximum(), 0);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->singleStep(), 1);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->pageStep(), 5);
}

// The panel and the band are widgets of their own on the client area: no control may be cut off
// at their edges, and the selector, which lies within the panel's area, stays above it.
TEST_F(MainFormTest, ControlsAreWholeAndTheSelectorTakesItsClicks) {
  Open(Write("a", 3).UnitFile);
  QWidget* client = Named<QWidget>(f(), "Client");
  int placed = 0;
  for (QWidget* w : client->findChildren<QWidget*>()) {
    QWidget* parent = w->parentWidget();
    // Looks at the widgets that lie on the client area, on a widget directly on it, or in a group
    // box. Inner parts of controls deeper down, such as the line edit of a spin edit on the panel,
    // are passed over, since their placing is the control's own business.
    if (parent != client && parent->parentWidget() != client && !qobject_cast<QGroupBox*>(parent)) continue;
    ++placed;
    // A widget's geometry is given in its parent's coordinates, as is the parent's rect(), so the
    // two can be compared without mapping.
    EXPECT_TRUE(parent->rect().contains(w->geometry()))
        << w->objectName().toStdString() << " on " << parent->objectName().toStdString();
  }
  // Keeps the loop from passing on nothing: if the filter or the nesting of the window changed so
  // that few widgets were looked at, this count would fail.
  EXPECT_GE(placed, 150);
  // The widget a click at that point of the client area goes to.
  auto hit = [client](QPoint at) {
    // childAt gives the topmost visible widget at the point, so a panel raised over the selector
    // would be returned in its place. On the bare client area it gives null, which becomes an
    // empty name and matches none of those expected.
    const QWidget* w = client->childAt(at);
    return w != nullptr ? w->objectName() : QString();
  };
  // These centres are used as client coordinates unmapped, which is right only while the five
  // widgets are direct children of the client area.
  for (const char* name : {"UnitNumLabel", "UnitsLabel", "UnitNumberLabel", "UnitNrLabel", "UnitNrBar"})
    EXPECT_EQ(hit(Child<QWidget>(f(), name).geometry().center()), QString::fromLatin1(name));
  UnitScrollBar* bar = Named<UnitScrollBar>(f(), "UnitNrBar");
  // At unit 0 the thumb stands at the left end, so the trough to its right has room for a click.
  // The parts are in the bar's own coordinates and are mapped to the client area first.
  for (QStyle::SubControl part : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarAddPage})
    EXPECT_EQ(hit(bar->mapTo(client, BarPart(bar, part).center())), QStringLiteral("UnitNrBar")) << part;
}

TEST_F(MainFormTest, FirstOpenShowsUnitZeroOfThirtyAtFullHeight) {
  DocumentFiles doc = Write("a", 30);
  std::string initialDir;
  // This hook takes the place of the modal dialog: its first argument is the folder the dialog
  // would start in, and the path it returns is the file chosen. The locals are captured by
  // reference, so the hook may only run while this test does.
  f().ChooseUnitFile = [&](const std::string& d, const std::string&) {
    initialDir = d;
    return std::optional<std::string>(doc.UnitFile);
  };
  Energy()->setFocus();  // the shortcut works from inside a spin edit
  Key(Energy(), Qt::Key_F3);
  // The two strings are joined without a separator, so the default directory has to end with one.
  EXPECT_EQ(initialDir, DefaultGameDir() + "LIB");
  EXPECT_TRUE(messages.Messages.empty());
  // 493 is the height of the client area below the menu bar; before the open the window had the
  // menu bar's height alone.
  EXPECT_EQ(f().height(), menuHeight() + 493);
  EXPECT_EQ(f().width(), 792);
  EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QStringLiteral("0"));
  EXPECT_EQ(Named<QLabel>(f(), "UnitNumLabel")->text(), QStringLiteral("30"));
  // Units are numbered from 0, so the last position is one less than the count: 30 units give 29.
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->maximum(), 29);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->value(), 0);
  EXPECT_TRUE(Named<QAction>(f(), "FileSave")->isEnabled());
  EXPECT_EQ(f().windowTitle(), QString::fromStdString("Unit Editor - " + doc.UnitFile));
  EXPECT_TRUE(loaded());
  EXPECT_EQ(curUnit(), 0);
  EXPECT_EQ(units(), ToTable(DocUnits(30)));
  EXPECT_EQ(Name(0)->AnsiText(), "Walker 0");
  EXPECT_EQ(f().Document().NamesFileName, doc.NamesFile);
  EXPECT_EQ(f().Document().WeaponNamesFileName, doc.WeaponsFile);
  EXPECT_TRUE(f().Document().Scrambled);
}

// The real open dialog: its filters, its start in the game's LIB folder, existing files only.
TEST_F(MainFormTest, OpenDialogStartsInLibAndOffersItsFilters) {
  DocumentFiles doc = Write("game/LIB", 3);
  WriteSettingsFile(dir, dir.Path("game/"), 0);
  // A window reads its settings when it is made. The one from SetUp was there before the settings
  // file, so it is replaced by one that knows the game directory.
  form = MakeMainForm(dir);
  ASSERT_TRUE(Activate(f()));
  QStringList filters;
  QString directory;
  QFileDialog::FileMode mode{};
  // Has to be set up before the trigger below, because the dialog is modal and trigger() returns
  // only once it has closed. What the dialog shows is copied into locals here, as it is gone by
  // the time of the checks.
  OnFileDialog([&](QFileDialog& dialog, QLineEdit& name) {
    filters = dialog.nameFilters();
    directory = dialog.directory().absolutePath();
    mode = dialog.fileMode();
    // Only the bare file name is typed, so the document opens only if the dialog really stands in
    // the LIB folder.
    QTest::keyClicks(&name, QStringLiteral("unit0.dat"));
    QTest::keyClick(&name, Qt::Key_Return);
  });
  Named<QAction>(f(), "FileOpen")->trigger();
  EXPECT_EQ(filters,
            QStringList({QStringLiteral("Quorvel 2/3 Unit File (unit*.dat)"), QStringLiteral("All Files (*)")}));
  EXPECT_EQ(directory, QString::fromStdString(dir.Path("game/LIB")));
  EXPECT_EQ(mode, QFileDialog::ExistingFile);
  EXPECT_EQ(f().Document().UnitFileName, doc.UnitFile);
  EXPECT_TRUE(loaded());
}

TEST_F(MainFormTest, CancellingTheOpenDialogChangesNothing) {
  // An empty optional is the answer of a user who cancelled the dialog.
  f().ChooseUnitFile = [](const std::string&, const std::string&) { return std::optional<std::string>(); };
  Key(&f(), Qt::Key_F3);
  EXPECT_EQ(f().height(), menuHeight());
  EXPECT_EQ(f().windowTitle(), kFirstCaption);
  EXPECT_FALSE(Named<QAction>(f(), "FileSave")->isEnabled());

  DocumentFiles doc = Write("a", 30);
  Open(doc.UnitFile);
  GoTo(4);
  TypeName(Name(0), QStringLiteral("Unsaved"));
  // Taken after the typing, so the snapshot holds the pending text and the marked caption; a
  // cancelled open that dropped the edit or stored it would show as a difference.
  const Snapshot before = Snap();
  // The hook is set afresh after Open, which comes with an answer of its own; without this line F3
  // might not be cancelled at all.
  f().ChooseUnitFile = [](const std::string&, const std::string&) { return std::optional<std::string>(); };
  Key(&f(), Qt::Key_F3);
  EXPECT_EQ(Snap(), before);
  EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(MainFormTest, ReopeningWhileUnit17IsShownShowsUnitZeroAndStoresNothing) {
  DocumentFiles a = Write("a", 30);
  // The second argument of DocUnits shifts the numbering, so unit 0 of this document is "Walker
  // 100" and cannot be taken for a unit of the first one.
  WriteDocument(dir.Path("b"), DocUnits(10, 100));
  const std::string bFile = dir.Path("b") + "/unit0.dat";
  const std::string aBytes = ReadFileBytes(a.UnitFile), aNames = ReadFileBytes(a.NamesFile);
  Open(a.UnitFile);
  GoTo(17);
  TypeName(Name(0), QStringLiteral("Unsaved"));
  // The bar stands at 17 and the new maximum is 9. A scroll bar whose maximum drops below its
  // value moves to the maximum by itself and signals it, and a change of value is what normally
  // stores the unit being left. The test asks for unit 0, not 9, and for a new table without the
  // text typed into the old one.
  Open(bFile);
  EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QStringLiteral("0"));
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->value(), 0);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->maximum(), 9);
  EXPECT_EQ(curUnit(), 0);
  EXPECT_EQ(Name(0)->AnsiText(), "Walker 100");
  EXPECT_EQ(units(), ToTable(DocUnits(10, 100)));
  EXPECT_EQ(ReadFileBytes(a.UnitFile), aBytes);
  EXPECT_EQ(ReadFileBytes(a.NamesFile), aNames);
}

TEST_F(MainFormTest, ReopeningWhileUnitZeroIsShownShowsTheNewUnitZero) {
  DocumentFiles a = Write("a", 5);
  Open(a.UnitFile);
  TypeName(Name(0), QStringLiteral("Unsaved"));
  WriteDocument(dir.Path("b"), DocUnits(3, 50));
  // The bar goes from 0 to 0 here, and a value that does not change emits no signal. The panel
  // therefore has to be refilled by the open itself, not by the bar.
  Open(dir.Path("b") + "/unit0.dat");
  EXPECT_EQ(Name(0)->AnsiText(), "Walker 50");
  EXPECT_EQ(units(), ToTable(DocUnits(3, 50)));

  // The same file again drops every unsaved edit.
  TypeName(Name(0), QStringLiteral("Dropped"));
  Open(dir.Path("b") + "/unit0.dat");
  EXPECT_EQ(Name(0)->AnsiText(), "Walker 50");
  EXPECT_EQ(units(), ToTable(DocUnits(3, 50)));
}

TEST_F(MainFormTest, BytesAfterTheLastRecordAreWarnedAboutAndKeptBySave) {
  // A record has 88 bytes, so a rest can be 1 to 87 bytes long: both ends are tried and one length
  // between them. The length of 1 also checks the singular wording.
  for (int k : {1, 44, 87}) {
    SCOPED_TRACE(k);
    messages.Messages.clear();
    DocumentFiles doc = Write("k" + std::to_string(k), 3);
    const std::string tail(static_cast<std::size_t>(k), '\x7f');
    WriteFileBytes(doc.UnitFile, ReadFileBytes(doc.UnitFile) + tail);
    Open(doc.UnitFile);
    EXPECT_EQ(units().Count(), 3u);
    EXPECT_EQ(Named<QLabel>(f(), "UnitNumLabel")->text(), QStringLiteral("3"));
    ASSERT_EQ(messages.warnings(), 1);
    EXPECT_EQ(messages.Messages[0].Text.toStdString(), "The file " + doc.UnitFile + " ends with " + std::to_string(k) +
                                                           (k == 1 ? " byte that is" : " bytes that are") +
                                                           " not a whole record; they are kept as they are.");
    // One step of Energy gives the save a real change to write.
    Key(Energy(), Qt::Key_Up);
    Save();
    EXPECT_EQ(messages.errors(), 0);
    // The three records end at byte 264, and the rest must be exactly the tail: this fails if the
    // save drops the bytes, changes them or writes anything after them.
    EXPECT_EQ(ReadFileBytes(doc.UnitFile).substr(3 * 88), tail);
  }
}

// The first save of the window's run keeps what it replaces; later saves leave that backup alone.
TEST_F(MainFormTest, TheFirstSaveKeepsEachFileAsABackup) {
  DocumentFiles doc = Write("a", 3);
  const std::string unitBytes = ReadFileBytes(doc.UnitFile), namesBytes = ReadFileBytes(doc.NamesFile);
  Open(doc.UnitFile);
  Key(Energy(), Qt::Key_Up);
  Save();
  // The second save replaces a file that already differs from the one opened. Had it made a new
  // backup, the .bak file would hold the first save's bytes and the comparison with `unitBytes`
  // would fail.
  Key(Energy(), Qt::Key_Up);
  Save();
  EXPECT_EQ(messages.Messages.size(), 0u);
  EXPECT_EQ(ReadFileBytes(doc.UnitFile + ".bak"), unitBytes);
  EXPECT_EQ(ReadFileBytes(doc.NamesFile + ".bak"), namesBytes);
  // Shows that the saves did write, without which an unchanged backup would prove nothing.
  EXPECT_NE(ReadFileBytes(doc.UnitFile), unitBytes);
}

TEST_F(MainFormTest, MissingCompanionsWarnNamesFirstAndDisableTheNames) {
  DocumentFiles doc = Write("a", 4, {.Names = false, .Weapons = false});
  Open(doc.UnitFile);
  // The count is asserted because the next lines index the list. The order is part of the check:
  // the names file's warning comes first.
  ASSERT_EQ(messages.Messages.size(), 2u);
  EXPECT_EQ(messages.Messages[0].Kind, MessageKind::Warning);
  EXPECT_EQ(messages.Messages[0].Title, QStringLiteral("Warning"));
  EXPECT_EQ(messages.Messages[0].Text, NamesWarning(dir.Path("a")));
  EXPECT_EQ(messages.Messages[1].Kind, MessageKind::Warning);
  EXPECT_EQ(messages.Messages[1].Title, QStringLiteral("Warning"));
  EXPECT_EQ(messages.Messages[1].Text, WeaponsWarning(dir.Path("a")));
  for (QWidget* w :
       std::initializer_list<QWidget*>{&Child<QLabel>(f(), QStringLiteral("NamesLabel")), Name(0), Name(1), Name(2)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  for (NameEdit* e : {Name(0), Name(1), Name(2)}) EXPECT_TRUE(e->text().isEmpty());
  EXPECT_TRUE(loaded());
  EXPECT_TRUE(f().Document().NamesFileName.empty());
  EXPECT_TRUE(f().Document().WeaponNamesFileName.empty());

  // A save writes the unit file only (and its backup and original); the companions are not created.
  Save();
  EXPECT_EQ(messages.Messages.size(), 2u);
  std::set<std::string> names;
  // Folder entries come in no fixed order, so they are collected in a set. Comparing the whole set
  // also catches a stray file, such as a companion created by the save or a temporary file left
  // behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path("a"))) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"unit0.dat", "unit0.dat.bak", "unit0.dat.orig"}));

  // A later open with both companions enables the names again.
  DocumentFiles b = Write("b", 2);
  Open(b.UnitFile);
  EXPECT_TRUE(Name(0)->isEnabled());
  EXPECT_TRUE(Child<QLabel>(f(), QStringLiteral("NamesLabel")).isEnabled());
}

TEST_F(MainFormTest, AnEditIsSavedWithoutLeavingTheUnitAndTheUnitStaysOnScreen) {
  DocumentFiles doc = Write("a", 8, {.Scrambled = false});
  Open(doc.UnitFile);
  GoTo(5);
  // Kept from before the typing: the mark is then this text with a star added, and its absence
  // after the save is this text again.
  const QString caption = f().windowTitle();
  TypeName(Name(0), QStringLiteral("Renamed Five"));
  TypeName(Name(2), QStringLiteral("R5"));
  EXPECT_EQ(f().windowTitle(), caption + QStringLiteral("*"));  // the edits are marked until saved
  Save();
  EXPECT_TRUE(messages.Messages.empty());

  // The expected table is built from the samples and not from the window, then encoded and
  // compared byte for byte, so a change to any unit but the fifth would be noticed.
  std::vector<TMemUnit> expected = DocUnits(8);
  expected[5].Names[0] = "Renamed Five";
  expected[5].Names[2] = "R5";
  const UnitTable table = ToTable(expected);
  EXPECT_EQ(ReadFileBytes(doc.UnitFile), EncodeUnitFile(table));
  EXPECT_EQ(ReadFileBytes(doc.NamesFile), BuildUnitNamesFile(table, false, kDefaultScrambleKey));
  EXPECT_EQ(ReadFileBytes(doc.WeaponsFile), BuildWeaponNamesFile(table, kDefaultScrambleKey));

  EXPECT_EQ(curUnit(), 5);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->value(), 5);
  EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QStringLiteral("5"));
  EXPECT_EQ(f().windowTitle(), caption);
  EXPECT_EQ(Name(0)->AnsiText(), "Renamed Five");
  EXPECT_EQ(units(), table);

  // Reopened, the change is there.
  Open(doc.UnitFile);
  GoTo(5);
  EXPECT_EQ(Name(0)->AnsiText(), "Renamed Five");
  EXPECT_EQ(Name(2)->AnsiText(), "R5");
}

TEST_F(MainFormTest, LeavingAUnitCommitsItsEdits) {
  DocumentFiles doc = Write("a", 8);
  Open(doc.UnitFile);
  GoTo(5);
  TypeName(Name(1), QStringLiteral("Kept"));
  // Moves the focus out of the name edit, so that the Right key steps the bar and does not move
  // the text cursor.
  Named<UnitScrollBar>(f(), "UnitNrBar")->setFocus();
  Key(Named<UnitScrollBar>(f(), "UnitNrBar"), Qt::Key_Right);
  EXPECT_EQ(curUnit(), 6);
  // Unit 6 is on screen now, so this reads the table itself and not text still standing in the
  // edit.
  EXPECT_EQ(units()[5].Names[1], "Kept");
  EXPECT_EQ(Name(1)->AnsiText(), "Walker Mk6");
  Key(Named<UnitScrollBar>(f(), "UnitNrBar"), Qt::Key_Left);
  EXPECT_EQ(curUnit(), 5);
  EXPECT_EQ(Name(1)->AnsiText(), "Kept");
}

TEST_F(MainFormTest, ScrollBarStepsByKeysAndClicksAndShowsEachUnit) {
  DocumentFiles doc = Write("a", 30);
  Open(doc.UnitFile);
  UnitScrollBar* bar = Named<UnitScrollBar>(f(), "UnitNrBar");
  struct Step {
    Qt::Key Key;
    int Expected;
  };
  bar->setFocus();
  // The keys form one chain, each starting where the one before ended. A page is 5 units, so Page
  // Down goes from 1 to 6 and Page Up from 29 to 24; Right at 29 and Left at 0 must stay where
  // they are.
  for (Step s : {Step{Qt::Key_Right, 1},
                 {Qt::Key_Right, 2},
                 {Qt::Key_Left, 1},
                 {Qt::Key_PageDown, 6},
                 {Qt::Key_PageUp, 1},
                 {Qt::Key_End, 29},
                 {Qt::Key_Right, 29},
                 {Qt::Key_PageUp, 24},
                 {Qt::Key_Home, 0},
                 {Qt::Key_Left, 0}}) {
    Key(bar, s.Key);
    EXPECT_EQ(bar->value(), s.Expected) << s.Key;
    EXPECT_EQ(curUnit(), s.Expected);
    EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QString::number(s.Expected));
    EXPECT_EQ(Name(0)->AnsiText(), "Walker " + std::to_string(s.Expected));
  }

  // Right arrow button, then the trough right of the thumb.
  const QRect addLine = BarPart(bar, QStyle::SC_ScrollBarAddLine);
  // Both rectangles are taken while the bar is at 0, where the chain of keys ended. The arrow
  // makes it 1, which moves the thumb only a little, so the old centre of the trough still lies to
  // its right and the page click goes on to 6.
  const QRect addPage = BarPart(bar, QStyle::SC_ScrollBarAddPage);
  QTest::mouseClick(bar, Qt::LeftButton, {}, addLine.center());
  EXPECT_EQ(bar->value(), 1);
  QTest::mouseClick(bar, Qt::LeftButton, {}, addPage.center());
  EXPECT_EQ(bar->value(), 6);
  EXPECT_EQ(curUnit(), 6);
  EXPECT_TRUE(bar->hasFocus());
}

TEST(MainFormScrollBar, RefusesAMaximumBelowTheMinimumAndMovesToALowerMaximum) {
  UnitScrollBar bar;
  bar.setRange(0, 10);
  bar.setValue(7);
  QSignalSpy spy(&bar, &QScrollBar::valueChanged);
  // A plain QScrollBar would accept this and pull its minimum down to -1 as well. The checked call
  // throws before it changes anything: the range and the value stay and no signal goes out.
  EXPECT_THROW(bar.SetMaximumChecked(-1), std::range_error);
  EXPECT_EQ(bar.maximum(), 10);
  EXPECT_EQ(bar.value(), 7);
  EXPECT_EQ(spy.count(), 0);
  // The value 7 no longer fits a maximum of 4, so the bar moves to 4 and signals that once, before
  // the call returns. Setting 4 again afterwards changes nothing and emits nothing.
  bar.SetMaximumChecked(4);
  ASSERT_EQ(spy.count(), 1);  // inside the call
  EXPECT_EQ(spy[0][0].toInt(), 4);
  bar.setValue(4);
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(MainFormTest, AnErrorReportStopsAHeldArrowFromRepeating) {
  DocumentFiles doc = Write("a", 30);
  Open(doc.UnitFile);
  UnitScrollBar* bar = Named<UnitScrollBar>(f(), "UnitNrBar");
  // Four pixels from the right edge, which lies within the arrow button.
  const QPoint arrow(bar->width() - 4, bar->height() / 2);
  // The button is pressed and not released. The press itself makes the first step, and from then
  // on the bar's repeat timer would go on stepping.
  QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
  EXPECT_EQ(bar->value(), 1);
  ReportError(QStringLiteral("stop"));
  // qWait runs the event loop, so a repeat timer still alive would fire and move the bar; merely
  // sleeping would prove nothing.
  QTest::qWait(900);  // well past the repeat delay
  EXPECT_EQ(bar->value(), 1);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
  EXPECT_EQ(messages.errors(), 1);
}

// An open that fails leaves the document on screen exactly as it was, unsaved panel edits
// included, and a later save writes that document to its own files.
TEST_F(MainFormTest, AFailedOpenKeepsThePreviousDocument) {
  struct Case {
    const char* Name;
    // Each case makes its files in a folder of its own, only when its turn comes.
    std::function<std::string(const std::string& dir)> Make;  // returns the unit file to open
    const char* ErrorPart;
  };
  const std::vector<Case> cases = {
      {"missing unit file", [](const std::string& d) { return d + "/unit9.dat"; }, "unit9.dat"},
      {"shorter than one record",
       [](const std::string& d) {
         std::filesystem::create_directories(d);
         // One byte short of the 88 of a record.
         WriteFileBytes(d + "/unit1.dat", std::string(87, '\1'));
         return d + "/unit1.dat";
       },
       "holds no unit records"},
      {"picture number out of range",
       [](const std::string& d) {
         DocumentFiles b = WriteDocument(d, DocUnits(3, 40));
         const LineList lines = {"", "#0000:0000{5:Gun:100:-:100:-:100:-}", "#0001:0000{300:Big:100:-:100:-:100:-}"};
         // Only the weapons file is overwritten; the unit file and the names file stay good. A
         // fault found in a companion file must therefore stop the open as a whole, not leave half
         // of the new document in place.
         WriteFileBytes(b.WeaponsFile, BuildTextContainer(lines, true, kDefaultScrambleKey));
         return b.UnitFile;
       },
       "300"},
      {"names file too short",
       [](const std::string& d) {
         DocumentFiles b = WriteDocument(d, DocUnits(3, 40));
         WriteFileBytes(b.NamesFile, "TP");
         return b.UnitFile;
       },
       "UNIT000.TXT"},
  };
  DocumentFiles a = Write("a", 12);
  Open(a.UnitFile);
  GoTo(7);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TypeName(Name(0), QStringLiteral("Pending edit"));
    // Taken with the text typed but not stored, and compared after the failed open: table, file
    // names, caption, position and height must all be the same.
    const Snapshot before = Snap();
    // The recorder still holds the error of the case before, and the check below counts exactly
    // one.
    messages.Messages.clear();
    Open(c.Make(dir.Path("bad" + std::to_string(n++))));
    ASSERT_EQ(messages.errors(), 1);
    EXPECT_NE(messages.Messages.back().Text.indexOf(QString::fromUtf8(c.ErrorPart)), -1)
        << messages.Messages.back().Text.toStdString();
    EXPECT_EQ(messages.Messages.back().Title, QStringLiteral("Unit Editor"));
    EXPECT_EQ(Snap(), before);
  }

  // Leaving the unit still stores it: the document on screen is still the one being edited.
  GoTo(8);
  EXPECT_EQ(units()[7].Names[0], "Pending edit");
  GoTo(7);

  // The pending edit goes into the first document's own files.
  messages.Messages.clear();
  Save();
  EXPECT_TRUE(messages.Messages.empty());
  std::vector<TMemUnit> expected = DocUnits(12);
  expected[7].Names[0] = "Pending edit";
  const UnitTable table = ToTable(expected);
  EXPECT_EQ(ReadFileBytes(a.UnitFile), EncodeUnitFile(table));
  EXPECT_EQ(ReadFileBytes(a.NamesFile), BuildUnitNamesFile(table, true, kDefaultScrambleKey));
}

// With no document nothing on the window can be reached: a failed first Open leaves the menu
// strip, and no control under it takes a click or a key.
TEST_F(MainFormTest, WithoutADocumentNothingEditsAndAFailedFirstOpenStaysCollapsed) {
  // Run twice, before any open and after a failed one, because the second must leave the window in
  // exactly the state of the first; `when` tells in a failure which run it was.
  const auto nothingToEdit = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(f().height(), menuHeight());
    EXPECT_EQ(f().windowTitle(), kFirstCaption);
    EXPECT_EQ(Named<QLabel>(f(), "UnitNumLabel")->text(), QString());
    for (const char* name : {"FileSave", "FileSaveAs", "EditUndo", "EditRedo", "EditRevert", "EditCopyUnit",
                             "EditPasteUnit", "EditCopyWeapon", "EditPasteWeapon", "EditGoTo", "ViewAllUnits"})
      EXPECT_FALSE(Named<QAction>(f(), name)->isEnabled()) << name;
    for (const char* name : {"Name0", "Energy", "Bit04_3", "Byte4F", "Byte0C", "UnitNrBar", "WeaponsGrid", "WpnMin",
                             "WpnSpecial", "WpnTrg0", "WpnName"})
      EXPECT_FALSE(Named<QWidget>(f(), name)->isEnabled()) << name;
    // Keys and clicks aimed at the controls go nowhere.
    QTest::keyClicks(Energy(), QStringLiteral("77"));
    EXPECT_EQ(Energy()->text(), QStringLiteral("0"));
    QTest::mouseClick(Named<QCheckBox>(f(), "Bit04_3"), Qt::LeftButton);
    EXPECT_FALSE(Named<QCheckBox>(f(), "Bit04_3")->isChecked());
    EXPECT_FALSE(loaded());
  };
  nothingToEdit("at start");

  Open(dir.Path("none/unit0.dat"));
  EXPECT_EQ(messages.errors(), 1);
  nothingToEdit("after a failed first Open");
  Key(&f(), Qt::Key_F2);
  // The one message is the error of the open; F2 must add none, as Save is still disabled.
  EXPECT_EQ(messages.Messages.size(), 1u);

  const DocumentFiles doc = Write("a", 3);
  Open(doc.UnitFile);
  EXPECT_EQ(f().height(), menuHeight() + 493);
  EXPECT_EQ(Named<QLabel>(f(), "UnitNumLabel")->text(), QStringLiteral("3"));
  EXPECT_TRUE(Energy()->isEnabled());
  EXPECT_TRUE(Named<QWidget>(f(), "WpnMin")->isEnabled());
  QTest::keyClicks(Energy(), QStringLiteral("7"));
  EXPECT_TRUE(f().windowTitle().endsWith(u'*'));
}

// A save either replaces every file or none.
TEST_F(MainFormTest, AFailedSaveChangesNoFile) {
  DocumentFiles doc = Write("a", 6);
  Open(doc.UnitFile);
  GoTo(2);
  TypeName(Name(0), QStringLiteral("Not written"));
  const std::string unitBytes = ReadFileBytes(doc.UnitFile), namesBytes = ReadFileBytes(doc.NamesFile);
  // The last target cannot be replaced.
  std::filesystem::remove(doc.WeaponsFile);
  // A folder with something in it stands where the weapons file should go. A file cannot be
  // renamed over it, and it cannot be removed as an empty one could, so replacing this target
  // fails for certain.
  std::filesystem::create_directories(doc.WeaponsFile + "/inside");
  Save();
  ASSERT_EQ(messages.errors(), 1);
  EXPECT_EQ(ReadFileBytes(doc.UnitFile), unitBytes);
  EXPECT_EQ(ReadFileBytes(doc.NamesFile), namesBytes);
  // The typed name is in the table although no file was written: the save stores the panel first,
  // and a failure to write does not lose the edit.
  std::vector<TMemUnit> expected = DocUnits(6);
  expected[2].Names[0] = "Not written";
  EXPECT_EQ(units(), ToTable(expected));
  // The three entries are the unit file, the names file and the folder made above. A backup or a
  // temporary file from the broken-off save would make it more.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("a")), {}), 3);  // no temporary left
}

TEST_F(MainFormTest, ATableOfMoreThan64UnitsIsNotSaved) {
  // The names file of a table this long cannot be built; one of 64 units stands in.
  DocumentFiles doc = Write("a", 65, {.Names = false});
  // Write was told to leave the names file out, so its path is set by hand here.
  doc.NamesFile = dir.Path("a/UNIT000.TXT");
  // Names are numbered in blocks of 64: the ids of unit i are i, i + 64 and i + 128. A unit 64
  // would give its first name id 64, which already belongs to the second name of unit 0.
  WriteFileBytes(doc.NamesFile, BuildUnitNamesFile(ToTable(DocUnits(64)), true, kDefaultScrambleKey));
  Open(doc.UnitFile);
  // The open already says that this file cannot be saved, and that unit 64 has no names.
  ASSERT_EQ(messages.warnings(), 2);
  EXPECT_NE(messages.Messages[0].Text.indexOf(QStringLiteral("holds 65 records")), -1)
      << messages.Messages[0].Text.toStdString();
  EXPECT_NE(messages.Messages[1].Text.indexOf(QStringLiteral("no line for a name of unit 64 ")), -1)
      << messages.Messages[1].Text.toStdString();
  const std::string unitBytes = ReadFileBytes(doc.UnitFile), namesBytes = ReadFileBytes(doc.NamesFile),
                    weaponBytes = ReadFileBytes(doc.WeaponsFile);
  Save();
  ASSERT_EQ(messages.errors(), 1);
  // Index 2 is the third message: the two warnings of the open are still in the list before it.
  EXPECT_NE(messages.Messages[2].Text.indexOf(QStringLiteral("64")), -1) << messages.Messages[2].Text.toStdString();
  EXPECT_EQ(ReadFileBytes(doc.UnitFile), unitBytes);
  EXPECT_EQ(ReadFileBytes(doc.NamesFile), namesBytes);
  EXPECT_EQ(ReadFileBytes(doc.WeaponsFile), weaponBytes);
}

TEST_F(MainFormTest, ANamesFileOfAnotherKeyWarnsAndIsLeftOut) {
  DocumentFiles doc = Write("a", 3);
  ScrambleKey other;
  // Filled in by the parse below, which returns false for a key it does not accept; the assertion
  // keeps the test from going on with a key that was never set.
  ASSERT_TRUE(ParseScrambleKey("QWERTYUIOPASDF", other));
  const UnitTable table = ToTable(DocUnits(3));
  WriteFileBytes(doc.NamesFile, BuildUnitNamesFile(table, true, other));
  WriteFileBytes(doc.WeaponsFile, BuildWeaponNamesFile(table, other));
  const std::string namesBytes = ReadFileBytes(doc.NamesFile), weaponBytes = ReadFileBytes(doc.WeaponsFile);
  Open(doc.UnitFile);
  ASSERT_EQ(messages.warnings(), 2);
  EXPECT_EQ(messages.errors(), 0);
  EXPECT_NE(messages.Messages[0].Text.indexOf(QString::fromStdString(doc.NamesFile)), -1);
  EXPECT_NE(messages.Messages[1].Text.indexOf(QString::fromStdString(doc.WeaponsFile)), -1);
  EXPECT_FALSE(Name(0)->isEnabled());
  EXPECT_TRUE(Name(0)->text().isEmpty());
  EXPECT_TRUE(f().Document().NamesFileName.empty());
  EXPECT_TRUE(f().Document().WeaponNamesFileName.empty());
  // Nothing of the unreadable weapons file may have reached the table: each weapon must have
  // picture 0 and no name.
  for (std::size_t i = 0; i < units().Count(); ++i)
    for (const TWeapon& w : units()[i].Weapons) {
      EXPECT_EQ(w.Pic, 0);
      EXPECT_TRUE(w.Name.empty());
    }
  // The document names no companion files, so this save must leave both on disk byte for byte,
  // still readable with their own key.
  Save();
  EXPECT_EQ(ReadFileBytes(doc.NamesFile), namesBytes);
  EXPECT_EQ(ReadFileBytes(doc.WeaponsFile), weaponBytes);
}

TEST_F(MainFormTest, ExitDiscardingClosesWithoutSavingAndTheSettingsAreWrittenOnce) {
  DocumentFiles doc = Write("a", 3);
  Open(doc.UnitFile);
  TypeName(Name(0), QStringLiteral("Never saved"));
  const std::string unitBytes = ReadFileBytes(doc.UnitFile);
  // Options asks to keep the missing folder (Keep It) and to reopen in English (Later).
  messages.Replies = {Answer::Yes, Answer::Cancel};
  ChooseOptions(f(), QStringLiteral("/games/qv/"), 1);
  EXPECT_EQ(messages.Questions.size(), 2u);
  // Emptied so that the count further down covers only what the exit asks.
  messages.Questions.clear();
  messages.Reply = Answer::Discard;
  Named<QAction>(f(), "FileExit")->trigger();
  EXPECT_FALSE(f().isVisible());
  EXPECT_EQ(ReadFileBytes(doc.UnitFile), unitBytes);
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_EQ(messages.Questions.size(), 1u);

  const std::string ini = dir.Path("unitedit.ini");
  // Closing the window writes no settings; that is left to FormDestroy, called next.
  EXPECT_FALSE(std::filesystem::exists(ini));
  f().FormDestroy();
  const std::string written = ReadFileBytes(ini);
  EXPECT_NE(written.find("QuorvelDir=/games/qv/"), std::string::npos) << written;
  EXPECT_NE(written.find("QuorvelVersion=1"), std::string::npos) << written;
  EXPECT_EQ(units().Count(), 0u);
  // With the file gone, any later write would bring it back. Neither a second FormDestroy nor
  // destroying the window may do so.
  std::filesystem::remove(ini);
  f().FormDestroy();
  form.reset();
  EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(MainFormTest, ASettingsWriteFailureIsReported) {
  // FormDestroy has to catch the failed write and report it, with the path in the text, instead of
  // letting an exception out.
  std::filesystem::create_directories(dir.Path("unitedit.ini"));  // a directory in the file's place
  f().FormDestroy();
  ASSERT_EQ(messages.errors(), 1);
  EXPECT_NE(messages.Messages[0].Text.indexOf(QStringLiteral("unitedit.ini")), -1);
}

TEST_F(MainFormTest, SettingsAreReadAtCreation) {
  // The directory stands here without a slash at its end, and the folder offered below still comes
  // out as /data/qv/LIB: the separator is added where it is missing.
  WriteFileBytes(dir.Path("unitedit.ini"), "[General]\r\nQuorvelDir=/data/qv\r\nQuorvelVersion=1\r\n");
  auto other = MakeMainForm(dir);
  EXPECT_EQ(NextOpenDirectory(*other), "/data/qv/LIB");
  EXPECT_EQ(OfferedVersion(*other), 1);
  // The key shows in the names files it reads.
  const DocumentFiles plain = Write("plain", 2);
  OpenDocument(*other, plain.UnitFile);
  // The settings file has no key entry, so the default applies.
  EXPECT_EQ(other->Document().Key, kDefaultScrambleKey);
  EXPECT_EQ(Child<NameEdit>(*other, "Name0").AnsiText(), "Walker 0");

  WriteFileBytes(dir.Path("unitedit.ini"), "[General]\r\nScrambleKey=ABCDEFGHIJKLMN\r\n");
  auto keyed = MakeMainForm(dir);
  ScrambleKey expected;
  ASSERT_TRUE(ParseScrambleKey("ABCDEFGHIJKLMN", expected));
  const DocumentFiles doc = Write("keyed", 2);
  const UnitTable table = ToTable(DocUnits(2));
  // Write scrambled this file with the default key, so it is written again with the new one. The
  // name then reads "Walker 0" only if the window really uses the key from its settings.
  WriteFileBytes(doc.NamesFile, BuildUnitNamesFile(table, true, expected));
  WriteFileBytes(doc.WeaponsFile, BuildWeaponNamesFile(table, expected));
  OpenDocument(*keyed, doc.UnitFile);
  EXPECT_EQ(keyed->Document().Key, expected);
  EXPECT_EQ(Child<NameEdit>(*keyed, "Name0").AnsiText(), "Walker 0");
  EXPECT_TRUE(messages.Messages.empty());
}

// The default error report and the warning, as real boxes.
TEST_F(MainFormTest, ErrorReportAndWarningShowModalBoxes) {
  SetMessageSink(nullptr);  // this test wants the real boxes
  // Has to exist before the first box shows, since a modal box holds up the call that opened it
  // until something closes it.
  BoxCloser closer;
  // Guarded turns the exception into an error report whose text is the exception's message, and
  // returns normally, so the next line still runs.
  Guarded([] { throw std::runtime_error("Disk on fire"); });
  ShowWarning(QStringLiteral("Mind the gap"));
  ASSERT_EQ(closer.Boxes.size(), 2u);
  EXPECT_EQ(closer.Boxes[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(closer.Boxes[0].Title, QStringLiteral("Unit Editor"));
  EXPECT_EQ(closer.Boxes[0].Text, QStringLiteral("Disk on fire"));
  EXPECT_EQ(closer.Boxes[0].Buttons, QMessageBox::Ok);
  EXPECT_EQ(closer.Boxes[1].Icon, QMessageBox::Warning);
  EXPECT_EQ(closer.Boxes[1].Title, QStringLiteral("Warning"));
  EXPECT_EQ(closer.Boxes[1].Text, QStringLiteral("Mind the gap"));
  EXPECT_EQ(closer.Boxes[1].Buttons, QMessageBox::Ok);

  // A command that fails ends; the window takes the next one.
  DocumentFiles doc = Write("a", 2, {.Names = false, .Weapons = true});
  Open(dir.Path("missing/unit0.dat"));
  Open(doc.UnitFile);
  // Two boxes from above, one error for the missing path and one warning for the names file. The
  // weapons file is there and adds none.
  ASSERT_EQ(closer.Boxes.size(), 4u);
  EXPECT_EQ(closer.Boxes[2].Icon, QMessageBox::Critical);
  EXPECT_EQ(closer.Boxes[3].Text, NamesWarning(dir.Path("a")));
  EXPECT_TRUE(loaded());
}

}  // namespace

// Without the unit-names file written beside it, a save must not point the records at other lines.
TEST_F(MainFormTest, ASaveThatWritesNoNamesFileKeepsEveryNameId) {
  // Ids that an ordinary renumbering would change: out of order, the same one three times, and
  // both ends of the 16-bit range.
  std::vector<TMemUnit> sample = DocUnits(3);
  sample[0].NameIds = {20, 90, 200};
  sample[1].NameIds = {7, 7, 7};
  sample[2].NameIds = {65535, 0, 300};
  ScrambleKey other;
  ASSERT_TRUE(ParseScrambleKey("QWERTYUIOPASDF", other));
  struct Case {
    const char* What;
    bool NamesFile;
    bool OtherKey;
  };
  for (const Case c : {Case{"no names file", false, false}, Case{"names file of another key", true, true}}) {
    SCOPED_TRACE(c.What);
    const DocumentFiles doc = WriteDocument(dir.Path(c.What), sample, {.Names = c.NamesFile});
    // The file is there but cannot be read with the window's key, so it is left out of the
    // document and the save may not count on it.
    if (c.OtherKey) WriteFileBytes(doc.NamesFile, BuildUnitNamesFile(ToTable(sample), true, other));
    const std::string unitBytes = ReadFileBytes(doc.UnitFile);
    const std::string namesBytes = c.NamesFile ? ReadFileBytes(doc.NamesFile) : std::string();
    Open(doc.UnitFile);
    ASSERT_EQ(messages.errors(), 0);
    Save();
    EXPECT_EQ(messages.errors(), 0);
    // The whole file is compared, so it covers the ids as well as all other fields.
    EXPECT_EQ(ReadFileBytes(doc.UnitFile), unitBytes);
    if (c.NamesFile) {
      EXPECT_EQ(ReadFileBytes(doc.NamesFile), namesBytes);
    }
  }

  // With the names file written, the ids follow its new order.
  const DocumentFiles doc = WriteDocument(dir.Path("with names"), sample);
  Open(doc.UnitFile);
  Save();
  const UnitTable saved = DecodeUnitFile(ReadFileBytes(doc.UnitFile));
  for (std::size_t i = 0; i < 3; ++i) {
    // One block of 64 lines for each of the three names: unit 2 gets 2, 66 and 130, whatever ids
    // it had before.
    const std::array<std::uint16_t, 3> renumbered{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                                                  static_cast<std::uint16_t>(i + 128)};
    EXPECT_EQ(saved[i].NameIds, renumbered);
  }
}

// A leave that fails puts the selector back on the unit on screen, whichever way the user left;
// the next step then starts from that unit. Only a number typed without leaving the field can
// fail a leave: a marker the list cannot show is kept, whichever way the unit is left.
TEST_F(MainFormTest, AFailedLeaveKeepsTheSelectorOnTheUnitOnScreen) {
  std::vector<TMemUnit> sample = DocUnits(30);
  sample[0].SpecialMarker = 7;  // no entry: kept as stored
  const DocumentFiles doc = WriteDocument(dir.Path("a"), sample);
  struct Way {
    const char* Name;
    bool Typed;  // a number typed into Energy, which keeps the focus, makes the leave fail
    std::function<void(TMainForm&)> Leave;
    int Reached;  // -1: any later unit
  };
  auto click = [](QStyle::SubControl part) {
    // The part is captured by value and its place worked out only when the click is made, since
    // the thumb and the troughs move with the bar's value.
    return [part](TMainForm& f) {
      QTest::mouseClick(Named<UnitScrollBar>(f, "UnitNrBar"), Qt::LeftButton, {},
                        BarPart(Named<UnitScrollBar>(f, "UnitNrBar"), part).center());
    };
  };
  auto key = [](Qt::Key k) {
    return [k](TMainForm& f) {
      Named<UnitScrollBar>(f, "UnitNrBar")->setFocus();
      QTest::keyClick(Named<UnitScrollBar>(f, "UnitNrBar"), k);
    };
  };
  auto drag = [](TMainForm& f) {
    UnitScrollBar* bar = Named<UnitScrollBar>(f, "UnitNrBar");
    const QPoint from = BarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // Moved in small steps, as a hand would, 20 pixels in all. How many units that covers depends
    // on the bar's width and the style, so the table gives no exact unit for this way.
    for (int dx = 4; dx <= 20; dx += 4) QTest::mouseMove(bar, from + QPoint(dx, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(20, 0));
  };
  auto nextUnit = [](TMainForm& f) {
    // The key goes to the control that has the focus, so the number typed into Energy is still
    // being edited when the unit is left.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
  };
  const Way ways[] = {
      {"arrow button", false, click(QStyle::SC_ScrollBarAddLine), 1},
      {"trough", false, click(QStyle::SC_ScrollBarAddPage), 5},
      {"Right key", false, key(Qt::Key_Right), 1},
      {"End key", false, key(Qt::Key_End), 29},
      {"thumb drag", false, drag, -1},
      {"wheel, marker", false, [](TMainForm& f) { WheelOver(Named<UnitScrollBar>(f, "UnitNrBar"), -120); }, -1},
      {"wheel, typed number", true, [](TMainForm& f) { WheelOver(Named<UnitScrollBar>(f, "UnitNrBar"), -120); }, -1},
      {"Ctrl+Page Down, typed number", true, nextUnit, 1},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    // Opening the file again drops what the way before has stored and returns to unit 0, so each
    // way starts from the same state.
    Open(doc.UnitFile);
    messages.Messages.clear();
    if (way.Typed) {
      Energy()->setFocus();
      QTest::keyClick(Energy(), Qt::Key_A, Qt::ControlModifier);
      // Energy is a single byte, 0 to 255, so 300 cannot be stored and the leave must fail.
      QTest::keyClicks(Energy(), QStringLiteral("300"));
      way.Leave(f());
      EXPECT_EQ(messages.errors(), 1);
      EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->value(), 0);
      EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QStringLiteral("0"));
      EXPECT_EQ(curUnit(), 0);
      EXPECT_EQ(Name(0)->AnsiText(), "Walker 0");
      // A bar left with its thumb held down would take the next move for part of a drag.
      EXPECT_FALSE(Named<UnitScrollBar>(f(), "UnitNrBar")->isSliderDown());

      // Put right, the same way moves on from unit 0.
      QTest::keyClick(Energy(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Energy(), QStringLiteral("30"));
    }
    // For the ways without a typed number this is the first leave and must succeed at once. For
    // the others it is the second, and the error count must stay at the one from before.
    way.Leave(f());
    EXPECT_EQ(messages.errors(), way.Typed ? 1 : 0);
    const int at = Named<UnitScrollBar>(f(), "UnitNrBar")->value();
    if (way.Reached >= 0) {
      EXPECT_EQ(at, way.Reached);
    }
    EXPECT_GT(at, 0);
    EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QString::number(at));
    EXPECT_EQ(curUnit(), at);
    EXPECT_EQ(Name(0)->AnsiText(), "Walker " + std::to_string(at));
    EXPECT_EQ(units()[0].SpecialMarker, 7);
    // The corrected 30 has been stored in unit 0 by the leave; where nothing was typed, the
    // sample's own value is still there.
    EXPECT_EQ(units()[0].Energy, way.Typed ? 30 : sample[0].Energy);
  }
}

// Ctrl+Page Down / Up step through the units from any control, storing the unit being left.
TEST_F(MainFormTest, CtrlPageKeysStepFromAnyControlAndCtrlOSOpenAndSave) {
  const DocumentFiles doc = Write("a", 30);
  int dialogs = 0;
  f().ChooseUnitFile = [&](const std::string&, const std::string&) {
    ++dialogs;
    return std::optional<std::string>(doc.UnitFile);
  };
  // A plain O must not open anything, so that the letter can be typed into a text field.
  Key(&f(), Qt::Key_O);  // nothing without Ctrl
  EXPECT_EQ(dialogs, 0);
  QTest::keyClick(&f(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(dialogs, 1);
  ASSERT_TRUE(Activate(f()));
  ASSERT_TRUE(loaded());

  TypeName(Name(0), QStringLiteral("Renamed"));
  QTest::keyClick(Name(0), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(curUnit(), 1);
  EXPECT_EQ(units()[0].Names[0], "Renamed");
  struct Step {
    const char* Control;
    Qt::Key Key;
    int Expected;
  };
  // Each step goes on from the unit the one before reached, beginning at 1. Several of these
  // controls use the page keys themselves, and on the bar a page is 5 units; with Ctrl held, each
  // must move by exactly one.
  for (Step s : {Step{"Energy", Qt::Key_PageDown, 2}, Step{"CargoType", Qt::Key_PageDown, 3},
                 Step{"Bit04_0", Qt::Key_PageUp, 2}, Step{"WeaponsGrid", Qt::Key_PageDown, 3},
                 Step{"WpnSpecial", Qt::Key_PageDown, 4}, Step{"WpnName", Qt::Key_PageUp, 3},
                 Step{"UnitNrBar", Qt::Key_PageDown, 4}, Step{"UnitNrBar", Qt::Key_PageUp, 3}}) {
    SCOPED_TRACE(s.Control);
    // Looked up as a plain QWidget because the controls are of different types.
    auto* w = f().findChild<QWidget*>(QString::fromLatin1(s.Control));
    ASSERT_NE(w, nullptr);
    w->setFocus();
    QTest::keyClick(w, s.Key, Qt::ControlModifier);
    EXPECT_EQ(curUnit(), s.Expected);
    EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->value(), s.Expected);
    EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QString::number(s.Expected));
  }
  Named<UnitScrollBar>(f(), "UnitNrBar")->setValue(29);
  // Unit 29 is the last, so the step goes nowhere and the panel stays on it.
  QTest::keyClick(Energy(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(curUnit(), 29);

  Energy()->setFocus();
  QTest::keyClick(Energy(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Energy(), QStringLiteral("77"));
  QTest::keyClick(Energy(), Qt::Key_S, Qt::ControlModifier);
  // Read back from the file and not from the table: Ctrl+S must take in the 77 although the focus
  // never left Energy.
  EXPECT_EQ(DecodeUnitFile(ReadFileBytes(doc.UnitFile))[29].Energy, 77);
  EXPECT_EQ(messages.errors(), 0);
}

// The window grows from its menu bar to its full height on the first open; it stays on the screen.
TEST_F(MainFormTest, TheFullWindowStaysOnTheScreenWithAClientOf792By493) {
  const QRect area = f().screen()->availableGeometry();
  const int left = area.left() + (area.width() - f().frameGeometry().width()) / 2;
  // Leaves about 60 pixels below the window's top, far too few for a client area 493 high, so the
  // open has to move the window up.
  f().move(left, area.bottom() - 60);
  QApplication::processEvents();
  const DocumentFiles doc = Write("a", 3);
  Open(doc.UnitFile);
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(f().frameGeometry())) << f().frameGeometry().y() << " " << f().frameGeometry().height();
  // Exactly on the edge: the window moves up as far as it must and no further.
  EXPECT_EQ(f().frameGeometry().bottom(), area.bottom());
  EXPECT_EQ(f().x(), left);  // only as far as needed
  EXPECT_EQ(Named<QWidget>(f(), "Client")->size(), QSize(792, 493));
  EXPECT_EQ(Named<QWidget>(f(), "Client")->mapTo(&f(), QPoint(0, 0)), QPoint(0, menuHeight()));
}

namespace {

// The real open dialog, answered with Enter as soon as it shows; the file it offered.
QString AnswerOpenDialogWithEnter(TMainForm& form) {
  QString offered;
  // Set up before F3 is sent, because that key press returns only after the dialog has closed; by
  // then `offered` has been filled in. value(0) gives an empty string where nothing is selected.
  OnFileDialog([&](QFileDialog& dialog, QLineEdit& name) {
    offered = dialog.selectedFiles().value(0);
    QTest::keyClick(&name, Qt::Key_Return);
  });
  QTest::keyClick(&form, Qt::Key_F3);
  return offered;
}

}  // namespace

// F3, Enter opens a file: the dialog offers the first unit file of the folder by name, whatever
// the case, then the file opened last.
TEST_F(MainFormTest, F3EnterOpensTheFirstUnitFileThenTheLastOneOpened) {
  const DocumentFiles doc = Write("game/LIB", 3);
  // UNIT9.DAT is a unit file too, in capitals, but comes after unit0.dat. The rest must be passed
  // over: aunit.dat sorts first but does not begin with unit, unit.txt has another ending, and
  // unit.dat, which sorts before unit0.dat, is a folder.
  WriteFileBytes(dir.Path("game/LIB/UNIT9.DAT"), UnitFileBytes(DocUnits(2)));
  WriteFileBytes(dir.Path("game/LIB/aunit.dat"), UnitFileBytes(DocUnits(1)));
  WriteFileBytes(dir.Path("game/LIB/unit.txt"), UnitFileBytes(DocUnits(1)));
  std::filesystem::create_directories(dir.Path("game/LIB/unit.dat"));
  WriteSettingsFile(dir, dir.Path("game/"), 0);
  form = MakeMainForm(dir);
  ASSERT_TRUE(Activate(f()));

  EXPECT_EQ(AnswerOpenDialogWithEnter(f()), QString::fromStdString(doc.UnitFile));
  EXPECT_EQ(f().Document().UnitFileName, doc.UnitFile);
  ASSERT_TRUE(Activate(f()));

  // Open puts its own answer in this hook, so the real dialog is kept here and put back before F3
  // is pressed again.
  const auto dialog = f().ChooseUnitFile;
  Open(dir.Path("game/LIB/UNIT9.DAT"));
  f().ChooseUnitFile = dialog;
  EXPECT_EQ(AnswerOpenDialogWithEnter(f()), QString::fromStdString(dir.Path("game/LIB/UNIT9.DAT")));
  EXPECT_EQ(units().Count(), 2u);
  EXPECT_TRUE(messages.Messages.empty());
}

// The first run's game directory holds until a settings file exists; it is then written to it.
TEST(FirstRun, TheSampleCopyIsTheGameDirectoryUntilThereAreSettings) {
  ScratchDir dir;
  const std::string ini = dir.Path("unitedit.ini");
  {
    TMainForm form(ini, dir.Path("sample/"));
    EXPECT_EQ(NextOpenDirectory(form), dir.Path("sample/LIB"));
    // This is what writes the settings file: from here on the sample folder is a stored setting
    // and no longer just the fallback given to the constructor.
    form.FormDestroy();
  }
  EXPECT_EQ(ReadSettings(ini).GameDir, dir.Path("sample/"));
  WriteSettingsFile(dir, "/games/", 0);
  // The same fallback is passed again, but a settings file exists now, and its directory wins.
  TMainForm form(ini, dir.Path("sample/"));
  EXPECT_EQ(NextOpenDirectory(form), "/games/LIB");
}

// unitedit PATH: the bytes of the path, valid text or not, open as File > Open would, warnings
// included; a path that does not open is reported and leaves the window empty.
TEST_F(MainFormTest, APathGivenAtStartOpensLikeFileOpen) {
  // The byte E9 followed by an m is not valid UTF-8, so a path that went through a text conversion
  // on its way would no longer name this folder.
  const DocumentFiles doc = Write("ga\xE9me", 4, {.Names = false, .Weapons = true, .Scrambled = true});
  // Made directly, since the test needs a window that is not yet on screen.
  form = std::make_unique<TMainForm>(dir.Path("unitedit.ini"));
  f().OpenWhenShown(doc.UnitFile);
  EXPECT_FALSE(loaded());  // not before the window is on screen
  f().show();
  // Runs the event loop until the document is there or the time limit passes; the open happens in
  // that loop and not inside show().
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(); }));
  EXPECT_EQ(f().Document().UnitFileName, doc.UnitFile);
  EXPECT_EQ(units().Count(), 4u);
  EXPECT_EQ(f().height(), menuHeight() + 493);
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_EQ(messages.Messages[0].Text, NamesWarning(dir.Path("ga\xE9me")));

  form = MakeMainForm(dir);
  messages.Messages.clear();
  f().OpenUnitFile(dir.Path("missing/unit0.dat"));
  ASSERT_EQ(messages.errors(), 1);
  EXPECT_TRUE(messages.Messages[0].Text.contains(QString::fromStdString(dir.Path("missing/unit0.dat"))))
      << messages.Messages[0].Text.toStdString();
  EXPECT_FALSE(loaded());
  EXPECT_EQ(f().windowTitle(), kFirstCaption);
  EXPECT_EQ(f().height(), menuHeight());
}
