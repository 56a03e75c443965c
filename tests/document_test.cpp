/*
 * Tests opening and saving a whole game folder, on real files in a scratch directory. The fixture
 * puts a unit file in LIB and its two names files in GER, opens them as one document and takes
 * snapshots of the folder's bytes. Many tests compare such snapshots, because a save must replace
 * its files together or leave them all alone. The later tests pass a SaveRun from save to save: it
 * remembers which files already have their backup. Expected bytes come from the same encoders that
 * build the input.
 */
#include "document/unitdocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "fileio/filefaults.h"
#include "gametext/namesfiles.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

const ScrambleKey kKey = {'Q', 'W', 'E', 'R', 'T', 'Z', 'U', 'I', 'O', 'P', 'A', 'S', 'D', 'F'};
// Must differ from kKey: files scrambled with it stand for names files that cannot be read with
// the key given to the open.
const ScrambleKey kOtherKey = kDefaultScrambleKey;

// A game folder: the unit file in LIB, its names files in GER.
class Document : public testing::Test {
 protected:
  std::string UnitFile() const { return FDir.Path("LIB" + kSep + "unit0.dat"); }
  std::string NamesFile() const { return FDir.Path("GER" + kSep + "UNIT000.TXT"); }
  std::string WeaponsFile() const { return FDir.Path("GER" + kSep + "WC000.DAT"); }

  // Leaving out a file does not delete one put there earlier, so a test that needs it gone must
  // start from an empty folder or remove it. The name ids are written just as the table holds
  // them.
  void PutGame(const UnitTable& table, bool names = true, bool weapons = true, const ScrambleKey& key = kKey,
               bool scrambled = true) const {
    FDir.Put("LIB" + kSep + "unit0.dat", EncodeUnitFile(table, NameIdRule::Keep));
    if (names) FDir.Put("GER" + kSep + "UNIT000.TXT", BuildUnitNamesFile(table, scrambled, key));
    if (weapons) FDir.Put("GER" + kSep + "WC000.DAT", BuildWeaponNamesFile(table, key));
  }
  // Version 0 makes GER the language folder, which is where PutGame puts the names files.
  OpenedDocument Open() const { return OpenUnitDocument(UnitFile(), 0, kKey); }
  // Every file of the game folder with its bytes.
  std::map<std::string, std::string> Files() const { return FilesBelow(FDir.Dir()); }

  ScratchDir FDir;
};

}  // namespace

TEST_F(Document, OpensWithBothCompanionsAndSavesEveryFileAsItCame) {
  for (bool scrambled : {true, false}) {
    SCOPED_TRACE(scrambled ? "marked names file" : "plain names file");
    // 64 records are the most a save accepts, so this is a full unit file.
    PutGame(TestTable(64), true, true, kKey, scrambled);
    const auto before = Files();

    OpenedDocument opened = Open();
    UnitDocument& doc = opened.Document;
    EXPECT_TRUE(opened.Warnings.empty());
    EXPECT_EQ(doc.UnitFileName, UnitFile());
    EXPECT_EQ(doc.NamesFileName, NamesFile());
    EXPECT_EQ(doc.WeaponNamesFileName, WeaponsFile());
    EXPECT_EQ(doc.Scrambled, scrambled);
    EXPECT_EQ(doc.Units, TestTable(64));

    SaveUnitDocument(doc);
    // The snapshot covers names as well as contents, so this also shows that a save without a
    // SaveRun leaves no backup or temporary behind.
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(Document, SavedEditsReadBackWithNamesRenumbered) {
  // Units 0 and 2 point at each other's names; a save writes them in place order.
  PutGame(TestTable(3));
  UnitTable swapped = TestTable(3);
  // The names of unit i have the ids i, i + 64 and i + 128. Unit 0 gets those of unit 2 here (2,
  // 66, 130) and unit 2 those of unit 0.
  swapped[0].NameIds = {2, 66, 130};
  swapped[2].NameIds = {0, 64, 128};
  // Only the unit file is replaced. The names file keeps its order, so the crossed ids alone make
  // unit 0 show the names of unit 2.
  FDir.Put("LIB" + kSep + "unit0.dat", EncodeUnitFile(swapped, NameIdRule::Keep));
  OpenedDocument opened = Open();
  EXPECT_EQ(opened.Document.Units[0].Names, TestUnit(2).Names);
  opened.Document.Units[1].Armor = 4242;
  opened.Document.Units[2].Names[0] = "Renamed";
  opened.Document.Units[2].Weapons[3] = TWeapon{.Pic = 36, .Name = "Last"};
  SaveUnitDocument(opened.Document);

  // Opened anew from disk, so the checks below see what was written and not what the edited
  // document holds in memory.
  const UnitDocument back = Open().Document;
  EXPECT_EQ(back.Units[0].Names, TestUnit(2).Names);
  EXPECT_EQ(back.Units[1].Armor, 4242);
  EXPECT_EQ(back.Units[2].Names[0], "Renamed");
  EXPECT_EQ(back.Units[2].Weapons[3].Pic, 36);
  EXPECT_EQ(back.Units[2].Weapons[3].Name, "Last");
  // The names stay with their units while the ids go back to place order: unit 0, which came with
  // 2, 66 and 130, now has 0, 64 and 128.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(back.Units[i].NameIds,
              (std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                                            static_cast<std::uint16_t>(i + 128)}));
}

// A companion file that is missing or scrambled with another key is left out: the warning names
// it, the records stay without its texts, and a save neither writes it nor renumbers for it.
TEST_F(Document, MissingOrUnreadableCompanionsAreLeftOutWithAWarning) {
  using Kind = WarningKind;
  // Names and Weapons say whether the file is written at all, the keys what it is scrambled with.
  // Warnings lists the kinds in the order the open must report them, names file before
  // weapon-names file.
  struct Case {
    const char* What;
    bool Names, Weapons;
    const ScrambleKey* NamesKey;
    const ScrambleKey* WeaponsKey;
    std::vector<Kind> Warnings;
  };
  const Case cases[] = {
      {"no names file", false, true, &kKey, &kKey, {Kind::NoNamesFile}},
      // Unit 0's first id names no line of the names file, which is said too.
      {"no weapon-names file", true, false, &kKey, &kKey, {Kind::MissingNamesLines, Kind::NoWeaponNamesFile}},
      {"neither", false, false, &kKey, &kKey, {Kind::NoNamesFile, Kind::NoWeaponNamesFile}},
      {"names of another key", true, true, &kOtherKey, &kKey, {Kind::UnreadableNamesFile}},
      {"both of another key",
       true,
       true,
       &kOtherKey,
       &kOtherKey,
       {Kind::UnreadableNamesFile, Kind::UnreadableWeaponNamesFile}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDir dir;
    // The companions go into the unit file's own folder here, which is searched first, so no LIB
    // or GER is needed.
    const std::string unitFile = dir.Put("unit0.dat", EncodeUnitFile(TestTable(3), NameIdRule::Keep));
    // Ids no save would write: they must survive when the names file is not written.
    std::string bytes = ReadFileBytes(unitFile);
    // This byte belongs to unit 0's first name id. Three units use the ids 0 to 2, 64 to 66 and
    // 128 to 130, so 7 has no line in the names file.
    bytes[0x10] = 7;
    WriteFileBytes(unitFile, bytes);
    if (c.Names) dir.Put("UNIT000.TXT", BuildUnitNamesFile(TestTable(3), true, *c.NamesKey));
    if (c.Weapons) dir.Put("WC000.DAT", BuildWeaponNamesFile(TestTable(3), *c.WeaponsKey));

    OpenedDocument opened = OpenUnitDocument(unitFile, 0, kKey);
    UnitDocument& doc = opened.Document;
    // The loop below indexes both lists, so a wrong count has to end the test here.
    ASSERT_EQ(opened.Warnings.size(), c.Warnings.size());
    for (std::size_t k = 0; k < c.Warnings.size(); ++k) EXPECT_EQ(opened.Warnings[k].Kind, c.Warnings[k]);
    // Comparing addresses is enough, since the table points at kKey or kOtherKey themselves.
    const bool namesRead = c.Names && c.NamesKey == &kKey;
    const bool weaponsRead = c.Weapons && c.WeaponsKey == &kKey;
    EXPECT_EQ(doc.HaveNames(), namesRead);
    EXPECT_EQ(doc.HaveWeaponNames(), weaponsRead);
    for (std::size_t i = 0; i < 3; ++i) {
      // Unit 0's first id, 7, names nothing in the file.
      EXPECT_EQ(doc.Units[i].Names == TestUnit(i).Names, namesRead && i != 0) << i;
      EXPECT_EQ(doc.Units[i].Weapons[0].Name == TestUnit(i).Weapons[0].Name, weaponsRead) << i;
      if (!namesRead) {
        EXPECT_EQ(doc.Units[i].Names, (std::array<std::string, 3>{}));
      }
      if (!weaponsRead) {
        // Picture numbers come from the weapon-names file too, so without it they stay 0.
        EXPECT_EQ(doc.Units[i].Weapons[0].Pic, 0);
      }
    }

    // Taken after the open and before the save, so a difference found below comes from the save.
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(dir.Dir()))
      before[e.path().string()] = ReadFileBytes(e.path().string());
    SaveUnitDocument(doc);
    for (const auto& [path, content] : before) {
      // The unit file may change only if the names were read, because renumbering then replaces
      // the id 7. Otherwise it must keep its bytes, that id included.
      const bool written =
          (path == doc.UnitFileName && namesRead) || path == doc.NamesFileName || path == doc.WeaponNamesFileName;
      if (!written) {
        EXPECT_EQ(ReadFileBytes(path), content) << path;
      }
    }
  }
}

TEST_F(Document, WarningsSayWhichFileIsMissingOrUnreadable) {
  using Kind = WarningKind;
  // Without a list of folders the message ends after the first line. With one, a second line names
  // them, joined by "and" when there are two.
  EXPECT_EQ((DocumentWarning{Kind::NoNamesFile, {}}).Message(), "Can't find units names file (unit000.txt)!");
  EXPECT_EQ((DocumentWarning{Kind::NoWeaponNamesFile, {}}).Message(), "Can't find weapons names file (wc000.dat)!");
  EXPECT_EQ((DocumentWarning{Kind::NoNamesFile, {}, 0, {"/g/LIB", "/g/GER"}}).Message(),
            "Can't find units names file (unit000.txt)!\nLooked in: /g/LIB and /g/GER.");
  EXPECT_EQ((DocumentWarning{Kind::NoWeaponNamesFile, {}, 0, {"/g/mods"}}).Message(),
            "Can't find weapons names file (wc000.dat)!\nLooked in: /g/mods.");
  EXPECT_EQ((DocumentWarning{Kind::UnreadableNamesFile, "/g/GER/UNIT000.TXT"}).Message(),
            "Can't read units names file (/g/GER/UNIT000.TXT)! It holds no unit names in the expected form; it may "
            "be scrambled with another key. The units are shown without names.");
  EXPECT_EQ((DocumentWarning{Kind::UnreadableWeaponNamesFile, "/g/GER/WC000.DAT"}).Message(),
            "Can't read weapons names file (/g/GER/WC000.DAT)! It holds no weapon names in the expected form; it "
            "may be scrambled with another key. The weapons are shown without pictures and names.");
}

// The folders a missing companion file was looked for in, as the search tried them: the unit
// file's own, then the language folder beside a LIB folder (there or not), absolute.
TEST_F(Document, MissingCompanionWarningsNameTheFoldersSearched) {
  const std::string unitBytes = EncodeUnitFile(TestTable(2), NameIdRule::Keep);
  // ENG is there but empty, while GER does not exist yet. Both must still be listed as searched
  // when the unit file lies in LIB.
  FDir.MakeDir("Q" + kSep + "ENG");
  FDir.Put("Q" + kSep + "LIB" + kSep + "unit0.dat", unitBytes);
  FDir.Put("Q" + kSep + "mods" + kSep + "unit0.dat", unitBytes);
  FDir.Put("Q" + kSep + "eng" + kSep + "unit0.dat", unitBytes);
  const std::string q = FDir.Path("Q");
  struct Case {
    std::string UnitFile;
    int Version;
    std::vector<std::string> Searched;
  };
  const Case cases[] = {
      {q + kSep + "LIB" + kSep + "unit0.dat", 0, {q + kSep + "LIB", q + kSep + "GER"}},
      {q + kSep + "LIB" + kSep + "unit0.dat", 1, {q + kSep + "LIB", q + kSep + "ENG"}},
      {q + kSep + "mods" + kSep + "unit0.dat", 0, {q + kSep + "mods"}},
      {q + kSep + "eng" + kSep + "unit0.dat", 1, {q + kSep + "eng"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.UnitFile + " version " + std::to_string(c.Version));
    const OpenedDocument opened = OpenUnitDocument(c.UnitFile, c.Version, kKey);
    // The folder lists are compared by index next, so both warnings have to be there.
    ASSERT_EQ(opened.Warnings.size(), 2u);
    EXPECT_EQ(opened.Warnings[0].Kind, WarningKind::NoNamesFile);
    EXPECT_EQ(opened.Warnings[1].Kind, WarningKind::NoWeaponNamesFile);
    EXPECT_EQ(opened.Warnings[0].Searched, c.Searched);
    EXPECT_EQ(opened.Warnings[1].Searched, c.Searched);
  }

  // A relative path is shown from the folder it was relative to.
  const fs::path before = fs::current_path();
  // The messages are read only after the former working directory is back, so the open itself must
  // turn the folders into absolute paths.
  fs::current_path(q);
  const OpenedDocument relative = OpenUnitDocument("LIB" + kSep + "unit0.dat", 0, kKey);
  fs::current_path(FDir.Path("Q" + kSep + "LIB"));
  const OpenedDocument here = OpenUnitDocument("unit0.dat", 0, kKey);
  fs::current_path(before);
  EXPECT_EQ(relative.Warnings[0].Message(),
            "Can't find units names file (unit000.txt)!\nLooked in: " + q + kSep + "LIB and " + q + kSep + "GER.");
  EXPECT_EQ(here.Warnings[1].Searched, (std::vector<std::string>{q + kSep + "LIB"}));

  // A file that was found leaves no warning; the other one's still names both folders.
  FDir.Put("Q" + kSep + "GER" + kSep + "UNIT000.TXT", BuildUnitNamesFile(TestTable(2), true, kKey));
  // The names file just added removes its own warning, so the one for the weapon names moves to
  // the first place.
  const OpenedDocument found = OpenUnitDocument(cases[0].UnitFile, 0, kKey);
  ASSERT_EQ(found.Warnings.size(), 1u);
  EXPECT_EQ(found.Warnings[0].Kind, WarningKind::NoWeaponNamesFile);
  EXPECT_EQ(found.Warnings[0].Searched, cases[0].Searched);
}

TEST_F(Document, OpenFailsWholeNamingTheFile) {
  // Fewer bytes than one record: every front end refuses it alike.
  for (std::size_t size : {0u, 1u, 87u}) {
    FDir.Put("LIB" + kSep + "unit0.dat", std::string(size, '\x01'));
    try {
      Open();
      ADD_FAILURE() << size;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "The file " + UnitFile() + " holds no unit records (a record is 88 bytes).");
    }
  }

  // A names file that cannot be read, a picture number out of range, a missing unit file.
  PutGame(TestTable(2));
  // Unlike a names file scrambled with another key, which only brings a warning, this one makes
  // the whole open fail.
  FDir.Put("GER" + kSep + "UNIT000.TXT", "TPW");
  EXPECT_THROW(Open(), std::runtime_error);
  // Puts a good names file back, so that the next failure can only come from the weapon-names
  // file.
  PutGame(TestTable(2));
  LineList lines{""};
  // The first field is the picture number, and 300 is beyond what is accepted. The error must
  // reach the caller and not turn into a warning.
  AddTaggedLine(lines, "300:Gun:0:-:0:-:0:-", 0, 0);
  FDir.Put("GER" + kSep + "WC000.DAT", BuildTextContainer(lines, true, kKey));
  EXPECT_THROW(Open(), std::out_of_range);
  try {
    OpenUnitDocument(FDir.Path("missing.dat"), 0, kKey);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(FDir.Path("missing.dat")), std::string::npos) << e.what();
  }
}

TEST_F(Document, ASaveThatCannotBeMadeWritesNothing) {
  PutGame(TestTable(3));
  const auto before = Files();
  UnitDocument doc = Open().Document;
  // An edit that a save would write, so that a file written by mistake shows up in the snapshots.
  doc.Units[0].Energy = 99;

  // More records than name ids can number.
  UnitDocument big = doc;
  // Adds units 3 to 64, which makes 65 records. The ids of the second names begin at 64, so a 65th
  // unit would need an id that is already taken.
  for (std::size_t i = 3; i < 65; ++i) big.Units.Append(TestUnit(i));
  EXPECT_THROW(SaveUnitDocument(big), std::length_error);
  EXPECT_EQ(Files(), before);

  // A name the names file cannot hold.
  UnitDocument badName = doc;
  // The colon separates the fields of a weapon line, so a name with one in it could not be read
  // back.
  badName.Units[1].Weapons[2].Name = "a:b";
  EXPECT_THROW(SaveUnitDocument(badName), std::invalid_argument);
  EXPECT_EQ(Files(), before);

  // The third file cannot be staged: the first two stay as they were too.
  fs::remove(WeaponsFile());
  // A directory in the file's place makes the last of the three writes impossible, after the unit
  // file and the names file have been prepared.
  fs::create_directory(WeaponsFile());
  // The weapons file is gone now, so the earlier snapshot no longer fits and a new one is needed.
  auto withDirectory = Files();
  try {
    SaveUnitDocument(doc);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(WeaponsFile()), std::string::npos) << e.what();
  }
  EXPECT_EQ(Files(), withDirectory);
  for (const auto& folder : {"LIB", "GER"})
    for (const auto& e : fs::directory_iterator(FDir.Path(folder)))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(Document, ANamesFileGivenAsTheUnitFileIsRefusedAndNothingIsWritten) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links: a Linux rule";
#endif
  PutGame(TestTable(3), true, true, kKey, false);  // a plain unit-names file has no marker to tell it by
  // Lies in LIB under a name that says nothing of its kind, so it can only be told by its content.
  FDir.Put("LIB" + kSep + "elsewhere.dat", BuildWeaponNamesFile(TestTable(3), kKey));
  fs::create_symlink(NamesFile(), FDir.Path("GER" + kSep + "link.dat"));
  // A hard link has no target path that could be followed, unlike the symbolic link above.
  fs::create_hard_link(WeaponsFile(), FDir.Path("GER" + kSep + "hard.dat"));
  const auto before = Files();
  for (const std::string& path : {NamesFile(), WeaponsFile(), FDir.Path("LIB" + kSep + "elsewhere.dat"),
                                  FDir.Path("GER" + kSep + "link.dat"), FDir.Path("GER" + kSep + "hard.dat")}) {
    SCOPED_TRACE(path);
    try {
      OpenUnitDocument(path, 0, kKey);
      ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
      // The message shows the path as the caller gave it, not the file a link leads to.
      EXPECT_EQ(std::string(e.what()), "The file " + path +
                                           " is a names file, not a unit file. Open the unit file (unit*.dat) in "
                                           "the game's LIB folder.");
    }
  }
  EXPECT_EQ(Files(), before);
}

TEST_F(Document, ASaveThatWouldWriteOneFileInTwoRolesIsRefused) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links: a Linux rule";
#endif
  PutGame(TestTable(3));
  fs::create_symlink(NamesFile(), FDir.Path("LIB" + kSep + "names.lnk"));
  const auto before = Files();
  const UnitDocument doc = Open().Document;
  // The last two entries reach the names file by a link and by way of "..", so comparing the paths
  // as text would not show that they are the same file.
  for (const std::string& other : {UnitFile(), NamesFile(), FDir.Path("LIB" + kSep + "names.lnk"),
                                   FDir.Path("LIB" + kSep + ".." + kSep + "GER" + kSep + "UNIT000.TXT")}) {
    SCOPED_TRACE(other);
    UnitDocument twice = doc;
    twice.WeaponNamesFileName = other;
    // This run would make backups, so the unchanged snapshot also shows that the save is refused
    // before any backup is written.
    SaveRun run;
    try {
      SaveUnitDocument(twice, run);
      ADD_FAILURE() << "saved";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("are the same file"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(Document, BytesAfterTheLastRecordAreKeptWithAWarning) {
  PutGame(TestTable(3));
  const std::string tail = "0123456789";
  FDir.Put("LIB" + kSep + "unit0.dat", EncodeUnitFile(TestTable(3), NameIdRule::Keep) + tail);
  const OpenedDocument opened = Open();
  ASSERT_EQ(opened.Warnings.size(), 1u);
  EXPECT_EQ(opened.Warnings[0].Message(),
            "The file " + UnitFile() + " ends with 10 bytes that are not a whole record; they are kept as they are.");
  UnitDocument doc = opened.Document;
  doc.Units[1].Armor = 7;
  SaveUnitDocument(doc);
  const std::string saved = ReadFileBytes(UnitFile());
  // Three records take 264 bytes, and the 10 extra ones must follow directly after them.
  EXPECT_EQ(saved.substr(3 * 88), tail);
  UnitTable expected = TestTable(3);
  expected[1].Armor = 7;
  // The records before the tail must be just what encoding the edited table gives, with no other
  // field touched.
  EXPECT_EQ(saved.substr(0, 3 * 88), EncodeUnitFile(expected));
}

TEST_F(Document, AFileOfMoreRecordsThanASaveWritesOpensWithAWarning) {
  // A text file that is no unit file: noise in 217 records and a tail.
  FDir.Put("LIB" + kSep + "unit0.dat", std::string(217 * 88 + 40, 'a'));
  const OpenedDocument opened = Open();
  EXPECT_EQ(opened.Document.Units.Count(), 217u);
  std::vector<std::string> messages;
  for (const DocumentWarning& w : opened.Warnings) messages.push_back(w.Message());
  // More warnings may follow, since this folder has no names files. Only the first two and their
  // order are fixed.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0],
            "The file " + UnitFile() + " ends with 40 bytes that are not a whole record; they are kept as they are.");
  EXPECT_EQ(messages[1], "The file " + UnitFile() +
                             " holds 217 records; a unit file holds at most 64, so it cannot be saved. It may be no "
                             "unit file.");
}

TEST_F(Document, TheFirstSaveOfARunKeepsEachReplacedFileAsABackup) {
  PutGame(TestTable(3));
  // A backup from before this run does not count as its own: the first save has to replace it.
  FDir.Put("LIB" + kSep + "unit0.dat.bak", "older backup");
  const auto original = Files();
  UnitDocument doc = Open().Document;
  SaveRun run;
  doc.Units[0].Armor = 1;
  // The first save with this run object, so each of the three files is copied to .bak before it is
  // replaced.
  const SaveReport first = SaveUnitDocument(doc, run);
  EXPECT_EQ(first.Backups,
            (std::vector<std::string>{UnitFile() + ".bak", NamesFile() + ".bak", WeaponsFile() + ".bak"}));
  EXPECT_TRUE(first.Warnings.empty());
  for (const std::string& file : {UnitFile(), NamesFile(), WeaponsFile()})
    EXPECT_EQ(ReadFileBytes(file + ".bak"), original.at(file)) << file;

  // Later saves of the run leave the backups as the run found the files.
  doc.Units[0].Armor = 2;
  EXPECT_TRUE(SaveUnitDocument(doc, run).Backups.empty());
  EXPECT_EQ(ReadFileBytes(UnitFile() + ".bak"), original.at(UnitFile()));
  // The file with armor 2, which the next run will find and must keep as its backup.
  const std::string second = ReadFileBytes(UnitFile());

  // A new run backs up what it finds; a run without backups writes none.
  SaveRun next;
  doc.Units[0].Armor = 3;
  EXPECT_EQ(SaveUnitDocument(doc, next).Backups.size(), 3u);
  EXPECT_EQ(ReadFileBytes(UnitFile() + ".bak"), second);
  // Passing false turns backups off: the file goes on to armor 4 while its .bak still holds armor
  // 2.
  SaveRun none(false);
  doc.Units[0].Armor = 4;
  EXPECT_TRUE(SaveUnitDocument(doc, none).Backups.empty());
  EXPECT_EQ(ReadFileBytes(UnitFile() + ".bak"), second);
}

// The first save that ever replaces a file keeps it as NAME.orig; no later run replaces that, and
// a run without backups makes none.
TEST_F(Document, TheFirstSaveEverKeepsTheOriginalFilesOnce) {
  PutGame(TestTable(3));
  // An .orig that is already there must not be replaced or reported, so only the other two files
  // get one in the first round.
  FDir.Put("GER" + kSep + "WC000.DAT.orig", "kept by an earlier save");
  const auto original = Files();
  UnitDocument doc = Open().Document;
  for (const int armor : {1, 2}) {
    // A new run in each round, so the second one makes its .bak files again but must leave the
    // .orig files alone.
    SaveRun run;
    doc.Units[0].Armor = static_cast<std::uint16_t>(armor);
    const SaveReport report = SaveUnitDocument(doc, run);
    EXPECT_EQ(report.Originals, armor == 1 ? (std::vector<std::string>{UnitFile() + ".orig", NamesFile() + ".orig"})
                                           : std::vector<std::string>{});
    EXPECT_TRUE(report.Warnings.empty());
    for (const std::string& file : {UnitFile(), NamesFile()})
      EXPECT_EQ(ReadFileBytes(file + ".orig"), original.at(file)) << file;
    EXPECT_EQ(ReadFileBytes(WeaponsFile() + ".orig"), "kept by an earlier save");
  }
  EXPECT_NE(ReadFileBytes(UnitFile() + ".bak"), original.at(UnitFile()));  // the second run's backup

  // With the .orig gone a run with backups would have cause to make one, so its absence below is
  // due to the run without backups.
  fs::remove(UnitFile() + ".orig");
  SaveRun none(false);
  doc.Units[0].Armor = 3;
  EXPECT_TRUE(SaveUnitDocument(doc, none).Originals.empty());
  EXPECT_FALSE(fs::exists(UnitFile() + ".orig"));
}

TEST_F(Document, ABackupItsFolderCannotTakeIsLeftOutAndSaidOnce) {
  PutGame(TestTable(3));
  const auto original = Files();
  UnitDocument doc = Open().Document;
  SaveRun run;
  const std::string ger = kSep + "GER" + kSep;
  // Refuses to create files with this marker in their path inside GER and lets the rest through by
  // returning 0. The backup of the unit file in LIB is therefore still made.
  SetFileFaultHook([&](FileOp op, const std::string& path) {
    return op == FileOp::Create && path.find(ger) != std::string::npos && path.find(".~ue-new.") != std::string::npos
               ? EACCES
               : 0;
  });
  doc.Units[0].Armor = 1;
  const SaveReport first = SaveUnitDocument(doc, run);
  doc.Units[0].Armor = 2;
  const SaveReport second = SaveUnitDocument(doc, run);
  // The hook stays in force until it is cleared, so it has to go before the files are opened again
  // and before other tests run.
  SetFileFaultHook({});
  EXPECT_EQ(first.Backups, std::vector<std::string>{UnitFile() + ".bak"});
  // One warning for each of the two names files in GER.
  ASSERT_EQ(first.Warnings.size(), 2u);
  EXPECT_EQ(first.Warnings[0], "No backup was made of " + NamesFile() + " (Cannot create file " + NamesFile() +
                                   ".bak: Permission denied); the file was saved.");
  // The same run has already reported the failed backups, so its second save says nothing more,
  // though the hook still refuses them.
  EXPECT_TRUE(second.Warnings.empty());
  EXPECT_FALSE(fs::exists(NamesFile() + ".bak"));
  EXPECT_EQ(ReadFileBytes(UnitFile() + ".bak"), original.at(UnitFile()));
  EXPECT_EQ(Open().Document.Units[0].Armor, 2);
}
