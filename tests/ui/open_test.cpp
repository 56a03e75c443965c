// File > Open and a path given at start: the dialog, the load, its warnings and failures.
#include "mainformtest.h"
#include "pathtext.h"

// Opens unit files through F3, the menu action, the real file dialog and a path handed over at
// start, then checks the window, the loaded table, the messages and the bytes on disk. Tests write
// their documents into folders of a scratch directory and mostly open them with Open, while some
// set ChooseUnitFile to return a path or, for a cancel, an empty optional. Tests of the real
// dialog register their answer with OnFileDialog first, because it has to run while the dialog is
// up. Snap, taken before and after an open that must change nothing, compares the table, file
// names, position, caption and texts together.
TEST_F(MainFormTest, FirstOpenShowsUnitZeroOfThirtyAtFullHeight) {
  DocumentFiles doc = Write("a", 30);
  std::string initialDir;
  f().ChooseUnitFile = [&](const std::string& d, const std::string&) {
    initialDir = d;
    return std::optional<std::string>(doc.UnitFile);
  };
  Energy()->setFocus();  // the shortcut works from inside a spin edit
  Key(Energy(), Qt::Key_F3);
  // No separator is added between the two parts, so this relies on DefaultGameDir() ending in one.
  EXPECT_EQ(initialDir, DefaultGameDir() + "LIB");
  EXPECT_TRUE(messages.Messages.empty());
  // Without a document the window is exactly as tall as its menu bar, as the cancel test checks;
  // the 493 is what an open adds below it.
  EXPECT_EQ(f().height(), menuHeight() + 493);
  EXPECT_EQ(f().width(), 792);
  EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QStringLiteral("0"));
  EXPECT_EQ(Named<QLabel>(f(), "UnitNumLabel")->text(), QStringLiteral("30"));
  // Units count from 0, so 30 units give the bar the range 0 to 29 while the label shows the count
  // itself.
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
  // The settings file has to be there before the new window is made, so that this window starts
  // with game/ as its game folder; the fixture's first window was made without it.
  WriteSettingsFile(dir, dir.Path("game/"), 0);
  form = MakeMainForm(dir);
  ASSERT_TRUE(Activate(f()));
  QStringList filters;
  QString directory;
  QFileDialog::FileMode mode{};
  // The callback fills the three locals while the trigger below runs, so they hold values only
  // once that call has returned.
  OnFileDialog([&](QFileDialog& dialog, QLineEdit& name) {
    filters = dialog.nameFilters();
    directory = dialog.directory().absolutePath();
    mode = dialog.fileMode();
    // A bare name, which the dialog resolves against the folder it shows; the open therefore
    // succeeds only if the dialog really started in LIB.
    QTest::keyClicks(&name, QStringLiteral("unit0.dat"));
    QTest::keyClick(&name, Qt::Key_Return);
  });
  Named<QAction>(f(), "FileOpen")->trigger();
  EXPECT_EQ(filters,
            QStringList({QStringLiteral("Quorvel 2/3 Unit File (unit*.dat)"), QStringLiteral("All Files (*)")}));
  // Compared as paths, not as strings, so that Qt's forward slashes and the system's own separator
  // count as equal.
  EXPECT_EQ(FsPath(PathBytes(directory)), FsPath(dir.Path("game/LIB")));
  EXPECT_EQ(mode, QFileDialog::ExistingFile);
  EXPECT_EQ(FsPath(f().Document().UnitFileName), FsPath(doc.UnitFile));
  EXPECT_TRUE(loaded());
}

// Cancels twice: in an empty window, which must stay at menu height with Save disabled, and over a
// document with a name typed but not saved.
TEST_F(MainFormTest, CancellingTheOpenDialogChangesNothing) {
  f().ChooseUnitFile = [](const std::string&, const std::string&) { return std::optional<std::string>(); };
  Key(&f(), Qt::Key_F3);
  EXPECT_EQ(f().height(), menuHeight());
  EXPECT_EQ(f().windowTitle(), kFirstCaption);
  EXPECT_FALSE(Named<QAction>(f(), "FileSave")->isEnabled());

  DocumentFiles doc = Write("a", 30);
  Open(doc.UnitFile);
  GoTo(4);
  TypeName(Name(0), QStringLiteral("Unsaved"));
  // The snapshot holds the table as well as the text in Name0, so a lost edit and a changed table
  // would both show.
  const Snapshot before = Snap();
  f().ChooseUnitFile = [](const std::string&, const std::string&) { return std::optional<std::string>(); };
  Key(&f(), Qt::Key_F3);
  EXPECT_EQ(Snap(), before);
  EXPECT_TRUE(messages.Messages.empty());
}

// The second file has 10 units, so a position of 17 carried over from the first would lie outside
// its range of 0 to 9.
TEST_F(MainFormTest, ReopeningWhileUnit17IsShownShowsUnitZeroAndStoresNothing) {
  DocumentFiles a = Write("a", 30);
  // The second argument of DocUnits shifts the numbering: unit 0 here is "Walker 100", which
  // cannot be mistaken for a unit of the first file.
  WriteDocument(dir.Path("b"), DocUnits(10, 100));
  const std::string bFile = dir.Path("b") + "/unit0.dat";
  const std::string aBytes = ReadFileBytes(a.UnitFile), aNames = ReadFileBytes(a.NamesFile);
  Open(a.UnitFile);
  GoTo(17);
  TypeName(Name(0), QStringLiteral("Unsaved"));
  Open(bFile);
  EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QStringLiteral("0"));
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->value(), 0);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->maximum(), 9);
  EXPECT_EQ(curUnit(), 0);
  EXPECT_EQ(Name(0)->AnsiText(), "Walker 100");
  EXPECT_EQ(units(), ToTable(DocUnits(10, 100)));
  // The edit typed on unit 17 was pending when the other file opened; it must not have reached the
  // first document's files on the way out.
  EXPECT_EQ(ReadFileBytes(a.UnitFile), aBytes);
  EXPECT_EQ(ReadFileBytes(a.NamesFile), aNames);
}

// The bar is at 0 before and after the open, and a slider reports no change when its value stays
// the same, so the panel must be refreshed by the load itself.
TEST_F(MainFormTest, ReopeningWhileUnitZeroIsShownShowsTheNewUnitZero) {
  DocumentFiles a = Write("a", 5);
  Open(a.UnitFile);
  TypeName(Name(0), QStringLiteral("Unsaved"));
  WriteDocument(dir.Path("b"), DocUnits(3, 50));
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
  // A record takes 88 bytes, so 1 and 87 are the shortest and longest tails that are not a whole
  // record; 1 also takes the singular wording of the message.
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
    // Changes a record before the save, so the file is written with new record bytes in front of a
    // tail that must stay the same.
    Key(Energy(), Qt::Key_Up);
    Save();
    EXPECT_EQ(messages.errors(), 0);
    // The three records fill bytes 0 to 263. Comparing everything from 264 to the end catches lost
    // tail bytes as well as added ones.
    EXPECT_EQ(ReadFileBytes(doc.UnitFile).substr(3 * 88), tail);
  }
}

// Missing companions are no error: the unit file still opens, with one warning for each file, and
// only the name fields are disabled.
TEST_F(MainFormTest, MissingCompanionsWarnNamesFirstAndDisableTheNames) {
  DocumentFiles doc = Write("a", 4, {.Names = false, .Weapons = false});
  Open(doc.UnitFile);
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
  // Still the two warnings from the open: the save adds no message of its own.
  EXPECT_EQ(messages.Messages.size(), 2u);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path("a")))
    names.insert(Utf8Path(entry.path().filename()));
  // The whole set of names is compared, so a companion file created under any name would fail the
  // test.
  EXPECT_EQ(names, (std::set<std::string>{"unit0.dat", "unit0.dat.bak", "unit0.dat.orig"}));

  // A later open with both companions enables the names again.
  DocumentFiles b = Write("b", 2);
  Open(b.UnitFile);
  EXPECT_TRUE(Name(0)->isEnabled());
  EXPECT_TRUE(Child<QLabel>(f(), QStringLiteral("NamesLabel")).isEnabled());
}

// An open that fails leaves the document on screen exactly as it was, unsaved panel edits
// included, and a later save writes that document to its own files.
TEST_F(MainFormTest, AFailedOpenKeepsThePreviousDocument) {
  // Make gets a folder of its own for each case and builds the broken files there, so the document
  // on screen never shares files with them.
  struct Case {
    const char* Name;
    std::function<std::string(const std::string& dir)> Make;  // returns the unit file to open
    const char* ErrorPart;
  };
  const std::vector<Case> cases = {
      {"missing unit file", [](const std::string& d) { return d + "/unit9.dat"; }, "unit9.dat"},
      {"shorter than one record",
       [](const std::string& d) {
         std::filesystem::create_directories(d);
         // One byte short of the 88 a record needs.
         WriteFileBytes(d + "/unit1.dat", std::string(87, '\1'));
         return d + "/unit1.dat";
       },
       "holds no unit records"},
      {"picture number out of range",
       [](const std::string& d) {
         DocumentFiles b = WriteDocument(d, DocUnits(3, 40));
         // The entry with picture 5 is good and the one after it has 300, so the load fails
         // partway through. The container is packed with the default key because another key would
         // only bring a warning, not this error.
         const LineList lines = {"", "#0000:0000{5:Gun:100:-:100:-:100:-}", "#0001:0000{300:Big:100:-:100:-:100:-}"};
         WriteFileBytes(b.WeaponsFile, BuildTextContainer(lines, true, kDefaultScrambleKey));
         return b.UnitFile;
       },
       "300"},
      {"names file too short",
       [](const std::string& d) {
         DocumentFiles b = WriteDocument(d, DocUnits(3, 40));
         // A names file that is present but cut off is an error and stops the open, unlike one
         // that is missing.
         WriteFileBytes(b.NamesFile, "TP");
         return b.UnitFile;
       },
       "UNIT000.TXT"},
  };
  DocumentFiles a = Write("a", 12);
  Open(a.UnitFile);
  // A unit other than 0, so that a failed open which reset the position would show in the
  // snapshot.
  GoTo(7);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Typed again for each case and before the snapshot, so every failed open meets an edit that
    // is still pending.
    TypeName(Name(0), QStringLiteral("Pending edit"));
    const Snapshot before = Snap();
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
  // The expected files are built from fresh units with only the one name changed. The broken
  // documents number their units from 40, so anything taken over from them would break the byte
  // comparison.
  std::vector<TMemUnit> expected = DocUnits(12);
  expected[7].Names[0] = "Pending edit";
  const UnitTable table = ToTable(expected);
  EXPECT_EQ(ReadFileBytes(a.UnitFile), EncodeUnitFile(table));
  EXPECT_EQ(ReadFileBytes(a.NamesFile), BuildUnitNamesFile(table, true, kDefaultScrambleKey));
}

// Names files scrambled with another key are treated like missing ones: a warning for each, no
// error, and empty file names in the document.
TEST_F(MainFormTest, ANamesFileOfAnotherKeyWarnsAndIsLeftOut) {
  DocumentFiles doc = Write("a", 3);
  ScrambleKey other;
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
  // Weapon pictures and names come from the weapons file alone, so with that file left out they
  // stay at 0 and empty.
  for (std::size_t i = 0; i < units().Count(); ++i)
    for (const TWeapon& w : units()[i].Weapons) {
      EXPECT_EQ(w.Pic, 0);
      EXPECT_TRUE(w.Name.empty());
    }
  Save();
  // The save must leave both files byte for byte as they were, since the document holds none of
  // their names and would overwrite them with empty ones.
  EXPECT_EQ(ReadFileBytes(doc.NamesFile), namesBytes);
  EXPECT_EQ(ReadFileBytes(doc.WeaponsFile), weaponBytes);
}

namespace {

// The real open dialog, answered with Enter as soon as it shows; the file it offered.
QString AnswerOpenDialogWithEnter(TMainForm& form) {
  QString offered;
  OnFileDialog([&](QFileDialog& dialog, QLineEdit& name) {
    // Read before Enter closes the dialog; value(0) gives an empty string instead of failing when
    // nothing is offered.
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
  // The folder is filled with near misses: aunit.dat sorts first but does not match unit*.dat,
  // unit.txt has the wrong extension, and unit.dat matches and sorts before unit0.dat but is a
  // folder. UNIT9.DAT does match, in capitals, but comes after unit0.dat.
  WriteFileBytes(dir.Path("game/LIB/UNIT9.DAT"), UnitFileBytes(DocUnits(2)));
  WriteFileBytes(dir.Path("game/LIB/aunit.dat"), UnitFileBytes(DocUnits(1)));
  WriteFileBytes(dir.Path("game/LIB/unit.txt"), UnitFileBytes(DocUnits(1)));
  std::filesystem::create_directories(dir.Path("game/LIB/unit.dat"));
  WriteSettingsFile(dir, dir.Path("game/"), 0);
  form = MakeMainForm(dir);
  ASSERT_TRUE(Activate(f()));

  EXPECT_EQ(FsPath(PathBytes(AnswerOpenDialogWithEnter(f()))), FsPath(doc.UnitFile));
  EXPECT_EQ(FsPath(f().Document().UnitFileName), FsPath(doc.UnitFile));
  ASSERT_TRUE(Activate(f()));

  // The hook is kept and put back around Open, so that the next F3 brings up the real dialog
  // again.
  const auto dialog = f().ChooseUnitFile;
  Open(dir.Path("game/LIB/UNIT9.DAT"));
  f().ChooseUnitFile = dialog;
  EXPECT_EQ(FsPath(PathBytes(AnswerOpenDialogWithEnter(f()))), FsPath(dir.Path("game/LIB/UNIT9.DAT")));
  // UNIT9.DAT holds 2 units and unit0.dat 3, so the count tells which of them was loaded.
  EXPECT_EQ(units().Count(), 2u);
  EXPECT_TRUE(messages.Messages.empty());
}

// unitedit PATH: the bytes of the path, valid text or not, open as File > Open would, warnings
// included; a path that does not open is reported and leaves the window empty.
TEST_F(MainFormTest, APathGivenAtStartOpensLikeFileOpen) {
#if defined(_WIN32)
  const std::string game = "game";  // a name that is no text: a Linux rule
#else
  // The byte E9 followed by a plain letter is not valid UTF-8, so the path survives only if its
  // bytes are passed on unconverted.
  const std::string game = "ga\xE9me";
#endif
  const DocumentFiles doc = Write(game, 4, {.Names = false, .Weapons = true, .Scrambled = true});
  // Made directly and not yet shown, so that the path can be handed over before show().
  form = std::make_unique<TMainForm>(dir.Path("unitedit.ini"));
  f().OpenWhenShown(doc.UnitFile);
  EXPECT_FALSE(loaded());  // not before the window is on screen
  f().show();
  // The load may come after show() has returned, so the event loop runs until the document is
  // there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded(); }));
  EXPECT_EQ(f().Document().UnitFileName, doc.UnitFile);
  EXPECT_EQ(units().Count(), 4u);
  EXPECT_EQ(f().height(), menuHeight() + 493);
  // Only the names file was left out when writing the document, so there is one warning and none
  // about weapons.
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_EQ(messages.Messages[0].Text, NamesWarning(dir.Path(game)));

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
