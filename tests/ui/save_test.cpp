// File > Save: what is written, backups, and saves that fail or are refused.
#include "mainformtest.h"

// The first save of the window's run keeps what it replaces; later saves leave that backup alone.
TEST_F(MainFormTest, TheFirstSaveKeepsEachFileAsABackup) {
  DocumentFiles doc = Write("a", 3);
  const std::string unitBytes = ReadFileBytes(doc.UnitFile), namesBytes = ReadFileBytes(doc.NamesFile);
  Open(doc.UnitFile);
  Key(Energy(), Qt::Key_Up);
  Save();
  Key(Energy(), Qt::Key_Up);
  Save();
  EXPECT_EQ(messages.Messages.size(), 0u);
  EXPECT_EQ(ReadFileBytes(doc.UnitFile + ".bak"), unitBytes);
  EXPECT_EQ(ReadFileBytes(doc.NamesFile + ".bak"), namesBytes);
  EXPECT_NE(ReadFileBytes(doc.UnitFile), unitBytes);
}

TEST_F(MainFormTest, AnEditIsSavedWithoutLeavingTheUnitAndTheUnitStaysOnScreen) {
  DocumentFiles doc = Write("a", 8, {.Scrambled = false});
  Open(doc.UnitFile);
  GoTo(5);
  const QString caption = f().windowTitle();
  TypeName(Name(0), QStringLiteral("Renamed Five"));
  TypeName(Name(2), QStringLiteral("R5"));
  EXPECT_EQ(f().windowTitle(), caption + QStringLiteral("*"));  // the edits are marked until saved
  Save();
  EXPECT_TRUE(messages.Messages.empty());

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

// A save either replaces every file or none.
TEST_F(MainFormTest, AFailedSaveChangesNoFile) {
  DocumentFiles doc = Write("a", 6);
  Open(doc.UnitFile);
  GoTo(2);
  TypeName(Name(0), QStringLiteral("Not written"));
  const std::string unitBytes = ReadFileBytes(doc.UnitFile), namesBytes = ReadFileBytes(doc.NamesFile);
  // The last target cannot be replaced.
  std::filesystem::remove(doc.WeaponsFile);
  std::filesystem::create_directories(doc.WeaponsFile + "/inside");
  Save();
  ASSERT_EQ(messages.errors(), 1);
  EXPECT_EQ(ReadFileBytes(doc.UnitFile), unitBytes);
  EXPECT_EQ(ReadFileBytes(doc.NamesFile), namesBytes);
  std::vector<TMemUnit> expected = DocUnits(6);
  expected[2].Names[0] = "Not written";
  EXPECT_EQ(units(), ToTable(expected));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("a")), {}), 3);  // no temporary left
}

TEST_F(MainFormTest, ATableOfMoreThan64UnitsIsNotSaved) {
  // The names file of a table this long cannot be built; one of 64 units stands in.
  DocumentFiles doc = Write("a", 65, {.Names = false});
  doc.NamesFile = dir.Path("a/UNIT000.TXT");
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
  EXPECT_NE(messages.Messages[2].Text.indexOf(QStringLiteral("64")), -1) << messages.Messages[2].Text.toStdString();
  EXPECT_EQ(ReadFileBytes(doc.UnitFile), unitBytes);
  EXPECT_EQ(ReadFileBytes(doc.NamesFile), namesBytes);
  EXPECT_EQ(ReadFileBytes(doc.WeaponsFile), weaponBytes);
}

// Without the unit-names file written beside it, a save must not point the records at other lines.
TEST_F(MainFormTest, ASaveThatWritesNoNamesFileKeepsEveryNameId) {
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
    if (c.OtherKey) WriteFileBytes(doc.NamesFile, BuildUnitNamesFile(ToTable(sample), true, other));
    const std::string unitBytes = ReadFileBytes(doc.UnitFile);
    const std::string namesBytes = c.NamesFile ? ReadFileBytes(doc.NamesFile) : std::string();
    Open(doc.UnitFile);
    ASSERT_EQ(messages.errors(), 0);
    Save();
    EXPECT_EQ(messages.errors(), 0);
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
    const std::array<std::uint16_t, 3> renumbered{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                                                  static_cast<std::uint16_t>(i + 128)};
    EXPECT_EQ(saved[i].NameIds, renumbered);
  }
}
