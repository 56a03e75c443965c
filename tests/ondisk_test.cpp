// What the document knows of its files on disk: a save never writes over another program's
// changes unasked, a read leaves files and modes alone, a file cut short is said, and no reader
// takes input without end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "document/saveas.h"
#include "document/unitdocument.h"
#include "fileio/fileio.h"
#include "gametext/namesfiles.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

class OnDisk : public testing::Test {
 protected:
  std::string UnitFile() const { return FDir.Path("LIB" + kSep + "UNIT.DAT"); }
  std::string NamesFile() const { return FDir.Path("GER" + kSep + "UNIT000.TXT"); }
  std::string WeaponsFile() const { return FDir.Path("GER" + kSep + "WC000.DAT"); }

  void PutGame(const UnitTable& table) const {
    FDir.Put("LIB" + kSep + "UNIT.DAT", EncodeUnitFile(table, NameIdRule::Renumber));
    FDir.Put("GER" + kSep + "UNIT000.TXT", BuildUnitNamesFile(table, true, kDefaultScrambleKey));
    FDir.Put("GER" + kSep + "WC000.DAT", BuildWeaponNamesFile(table, kDefaultScrambleKey));
  }
  OpenedDocument Open(OpenFor purpose = OpenFor::Editing) const {
    return OpenUnitDocument(UnitFile(), 0, kDefaultScrambleKey, purpose);
  }
  std::map<std::string, std::string> Files() const { return FilesBelow(FDir.Dir()); }

  ScratchDir FDir;
};

}  // namespace

// Another writer (a second window, the command line) saved since the open: the save refuses,
// names the files that changed and writes nothing; written over only when the user says so.
TEST_F(OnDisk, ASaveRefusesFilesAnotherProgramChangedSinceTheOpen) {
  PutGame(TestTable(4));
  UnitDocument mine = Open().Document;
  UnitDocument theirs = Open().Document;
  theirs.Units[2].Armor = 777;
  theirs.Units[2].Names[0] = "Theirs";
  SaveRun theirRun(false);
  SaveUnitDocument(theirs, theirRun);

  mine.Units[0].Armor = 321;
  const auto before = Files();
  SaveRun run(false);
  try {
    SaveUnitDocument(mine, run);
    FAIL() << "saved over the other program's changes";
  } catch (const ChangedOnDiskError& e) {
    EXPECT_EQ(e.Files, (std::vector<std::string>{UnitFile(), NamesFile()}));  // the weapon names came out the same
    EXPECT_NE(std::string(e.what()).find(UnitFile()), std::string::npos);
  }
  EXPECT_EQ(Files(), before);

  SaveUnitDocument(mine, run, OnDiskChanges::Overwrite);
  EXPECT_EQ(DecodeUnitFile(ReadFileBytes(UnitFile()))[0].Armor, 321);
  // What it wrote is what it knows now: the next save has nothing to ask.
  EXPECT_TRUE(ChangedOnDisk(mine).empty());
  mine.Units[1].Armor = 5;
  SaveUnitDocument(mine, run);
  // The other side, open since before, is refused in turn.
  EXPECT_THROW(SaveUnitDocument(theirs, theirRun), ChangedOnDiskError);
}

// Content counts, not the time: a file rewritten with its own bytes is no change, a removed file is.
TEST_F(OnDisk, ChangedMeansOtherBytes) {
  PutGame(TestTable(3));
  const UnitDocument doc = Open().Document;
  WriteFileBytes(NamesFile(), ReadFileBytes(NamesFile()));
  fs::last_write_time(UnitFile(), fs::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_TRUE(ChangedOnDisk(doc).empty());
  fs::remove(WeaponsFile());
  EXPECT_EQ(ChangedOnDisk(doc), std::vector<std::string>{WeaponsFile()});
}

// Save As to a new place checks only the files the document read; the new files are the user's choice.
TEST_F(OnDisk, SaveAsChecksTheFilesItReadOnly) {
  PutGame(TestTable(3));
  UnitDocument doc = Open().Document;
  FDir.Put("LIB" + kSep + "unit1.dat", "elsewhere");
  SaveRun run(false);
  // Same folder: the names files are this document's and unchanged, unit1.dat is new to it.
  SaveUnitDocumentAs(doc, FDir.Path("LIB" + kSep + "unit1.dat"), 0, run);
  EXPECT_EQ(doc.UnitFileName, FDir.Path("LIB" + kSep + "unit1.dat"));
  EXPECT_TRUE(ChangedOnDisk(doc).empty());
  WriteFileBytes(NamesFile(), "changed");
  EXPECT_THROW(SaveUnitDocumentAs(doc, FDir.Path("LIB" + kSep + "unit2.dat"), 0, run), ChangedOnDiskError);
  EXPECT_FALSE(fs::exists(FDir.Path("LIB" + kSep + "unit2.dat")));
}

// Reading (dump, check, diff, git's textconv) leaves a read-only file read-only; an open for
// editing makes it writable and says so once a file.
TEST_F(OnDisk, OnlyAnOpenForEditingMakesReadOnlyFilesWritable) {
  PutGame(TestTable(3));
  for (const std::string& path : {UnitFile(), NamesFile(), WeaponsFile()})
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
  const OpenedDocument read = Open(OpenFor::Reading);
  EXPECT_TRUE(read.Warnings.empty());
  for (const std::string& path : {UnitFile(), NamesFile(), WeaponsFile()})
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read)
        << path;

  const OpenedDocument edited = Open(OpenFor::Editing);
  ASSERT_EQ(edited.Warnings.size(), 3u);
  std::vector<std::string> paths;
  for (const DocumentWarning& w : edited.Warnings) {
    EXPECT_EQ(w.Kind, WarningKind::MadeWritable);
    EXPECT_NE(w.Message().find(w.Path), std::string::npos);
    EXPECT_NE(fs::status(w.Path).permissions() & fs::perms::owner_write, fs::perms::none);
    paths.push_back(w.Path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{UnitFile(), NamesFile(), WeaponsFile()}));
  EXPECT_TRUE(Open(OpenFor::Editing).Warnings.empty());  // writable now: nothing more to say
}

// A names file cut short opens with a warning that names it and the units without a line.
TEST_F(OnDisk, NamesFilesThatEndEarlyAreSaid) {
  const UnitTable table = TestTable(8);
  PutGame(table);
  // Lines for units 0..4 only: units 5..7 have none of their three names.
  FDir.Put("GER" + kSep + "UNIT000.TXT", BuildUnitNamesFile(TestTable(5), true, kDefaultScrambleKey));
  FDir.Put("GER" + kSep + "WC000.DAT", BuildWeaponNamesFile(TestTable(7), kDefaultScrambleKey));

  const OpenedDocument opened = Open();
  ASSERT_EQ(opened.Warnings.size(), 2u);
  EXPECT_EQ(opened.Warnings[0].Kind, WarningKind::MissingNamesLines);
  EXPECT_EQ(opened.Warnings[0].Units, (std::vector<std::size_t>{5, 6, 7}));
  EXPECT_NE(opened.Warnings[0].Message().find(NamesFile() + " holds no line for a name of units 5 to 7"),
            std::string::npos)
      << opened.Warnings[0].Message();
  EXPECT_EQ(opened.Warnings[1].Kind, WarningKind::MissingWeaponNamesLines);
  EXPECT_NE(opened.Warnings[1].Message().find(WeaponsFile() + " holds no line for unit 7 "), std::string::npos)
      << opened.Warnings[1].Message();
  EXPECT_EQ(opened.Document.Units[4].Names, table[4].Names);
}

TEST_F(OnDisk, NoReaderTakesInputWithoutEnd) {
#if defined(_WIN32)
  GTEST_SKIP() << "devices such as /dev/zero: a Linux rule";
#endif
  // A device that never ends, and a file far larger than any of a game (sparse: no disk is used).
  const std::string big = FDir.Path("big.dat");
  {
    std::ofstream out(big, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(kMaxReadBytes) + 10);
    out.put('x');
  }
  for (const std::string& path : {std::string("/dev/zero"), big}) {
    SCOPED_TRACE(path);
    try {
      (void)OpenUnitDocument(path, 0, kDefaultScrambleKey);
      FAIL() << "read without end";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(path), std::string::npos) << what;
      EXPECT_NE(what.find("16 MiB"), std::string::npos) << what;
    }
  }
}
