#include "document/saveas.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileio/filefaults.h"
#include "gametext/namesfiles.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

const ScrambleKey kKey = {'Q', 'W', 'E', 'R', 'T', 'Z', 'U', 'I', 'O', 'P', 'A', 'S', 'D', 'F'};

// Paths under the scratch folder are written with "/" in the tables.
std::string Native(std::string relative) {
  for (char& c : relative)
    if (c == '/') c = kPathSeparator;
  return relative;
}

// A game in "game/": its unit file in LIB, its names files in GER (or, `beside`, in LIB).
class SaveAs : public testing::Test {
 protected:
  std::string P(const std::string& relative) const { return FDir->Path(Native(relative)); }
  std::string Put(const std::string& relative, const std::string& bytes = "x") const {
    return FDir->Put(Native(relative), bytes);
  }
  // The text with each "~/" made the scratch folder's path: the tables are written before their folder.
  std::string Rooted(std::string text) const {
    for (std::size_t at = text.find("~/"); at != std::string::npos; at = text.find("~/", at + FDir->Root().size()))
      text.replace(at, 2, FDir->Root());
    return Native(text);
  }
  void MakeDir(const std::string& relative) const { FDir->MakeDir(Native(relative)); }
  // A new scratch folder, for the next case of a table.
  void Fresh() {
    FDir = std::make_unique<ScratchDir>();
    FGame.clear();
  }
  UnitDocument OpenGame(bool beside = false, bool weapons = true, int version = 0) {
    const std::string names = beside ? "game/LIB/" : version == 0 ? "game/GER/" : "game/ENG/";
    Put("game/LIB/unit0.dat", EncodeUnitFile(TestTable(5), NameIdRule::Keep));
    Put(names + "UNIT000.TXT", BuildUnitNamesFile(TestTable(5), true, kKey));
    if (weapons) Put(names + "WC000.DAT", BuildWeaponNamesFile(TestTable(5), kKey));
    FGame = Files("game");
    return OpenUnitDocument(P("game/LIB/unit0.dat"), version, kKey).Document;
  }
  // Every file under the folder with its bytes, by path relative to the scratch folder.
  std::map<std::string, std::string> Files(const std::string& under = {}) const {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(P(under), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file())
        files[fs::relative(it->path(), FDir->Dir()).generic_string()] = ReadFileBytes(it->path().string());
    return files;
  }
  std::string Game(const std::string& relative) const { return FGame.at(relative); }

  std::unique_ptr<ScratchDir> FDir = std::make_unique<ScratchDir>();
  std::map<std::string, std::string> FGame;  // the game's files as they were before the save
};

}  // namespace

// The layout follows the document's, and an open of the new unit file gives the same document
// back: each file byte for byte as the original, which is left as it was.
TEST_F(SaveAs, WritesTheFilesLaidOutAsTheDocumentsAndAnOpenFindsExactlyThem) {
  struct Case {
    const char* Label;
    bool Beside;  // the document's names files lie beside its unit file
    int Version;
    std::vector<std::string> Folders;  // made before the save
    std::string Target;
    std::string Names;    // where the names files go
    std::string Created;  // the folder the save makes; empty for none
  };
  const Case cases[] = {
      {"language folder to an empty game", false, 0, {"copy/LIB"}, "copy/LIB/copy.dat", "copy/GER/", "copy/GER"},
      {"English", false, 1, {"copy/LIB"}, "copy/LIB/copy.dat", "copy/ENG/", "copy/ENG"},
      {"MYLIB beside MYGER", false, 0, {"copy/MYLIB"}, "copy/MYLIB/unit1.dat", "copy/MYGER/", "copy/MYGER"},
      {"language folder on disk in another case",
       false,
       0,
       {"copy/LIB", "copy/ger"},
       "copy/LIB/copy.dat",
       "copy/ger/",
       ""},
      {"no LIB folder: beside", false, 0, {"flat"}, "flat/copy.dat", "flat/", ""},
      {"a folder spelt Lib is no LIB folder", false, 0, {"copy/Lib"}, "copy/Lib/copy.dat", "copy/Lib/", ""},
      {"beside stays beside", true, 0, {"copy/LIB"}, "copy/LIB/copy.dat", "copy/LIB/", ""},
      {"the game's own LIB folder, another name", false, 0, {}, "game/LIB/unit9.dat", "game/GER/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Fresh();
    UnitDocument doc = OpenGame(c.Beside, true, c.Version);
    const std::string from = c.Beside ? "game/LIB/" : c.Version == 0 ? "game/GER/" : "game/ENG/";
    for (const std::string& folder : c.Folders) MakeDir(folder);
    const UnitTable units = doc.Units;

    SaveRun run;
    SaveUnitDocumentAs(doc, P(c.Target), c.Version, run);

    EXPECT_EQ(doc.UnitFileName, P(c.Target));
    EXPECT_EQ(doc.NamesFileName, P(c.Names + "UNIT000.TXT"));
    EXPECT_EQ(doc.WeaponNamesFileName, P(c.Names + "WC000.DAT"));
    EXPECT_EQ(ReadFileBytes(P(c.Target)), Game("game/LIB/unit0.dat"));
    EXPECT_EQ(ReadFileBytes(P(c.Names + "UNIT000.TXT")), Game(from + "UNIT000.TXT"));
    EXPECT_EQ(ReadFileBytes(P(c.Names + "WC000.DAT")), Game(from + "WC000.DAT"));
    EXPECT_TRUE(c.Created.empty() || fs::is_directory(P(c.Created)));
    for (const auto& [path, bytes] : FGame) EXPECT_EQ(ReadFileBytes(P(path)), bytes) << path;

    const OpenedDocument back = OpenUnitDocument(P(c.Target), c.Version, kKey);
    EXPECT_TRUE(back.Warnings.empty());
    EXPECT_EQ(back.Document.NamesFileName, doc.NamesFileName);
    EXPECT_EQ(back.Document.WeaponNamesFileName, doc.WeaponNamesFileName);
    EXPECT_TRUE(back.Document.Units == units);
  }
}

TEST_F(SaveAs, ADocumentWithoutANamesFileWritesNone) {
  UnitDocument doc = OpenGame(false, false);
  MakeDir("copy/LIB");
  SaveRun run;
  SaveUnitDocumentAs(doc, P("copy/LIB/copy.dat"), 0, run);
  EXPECT_TRUE(doc.WeaponNamesFileName.empty());
  const auto written = Files("copy");
  EXPECT_EQ(written.size(), 2u);
  EXPECT_EQ(written.count("copy/GER/UNIT000.TXT"), 1u);
  EXPECT_TRUE(OpenUnitDocument(P("copy/LIB/copy.dat"), 0, kKey).Document.WeaponNamesFileName.empty());
}

// Refused before anything is written: the document keeps its paths and no file or folder changes.
TEST_F(SaveAs, RefusesATargetWhereAnOpenWouldFindOtherFiles) {
  struct Case {
    const char* Label;
    bool Weapons;  // the document has a weapon-names file
    std::vector<std::string> Files;
    std::string Target;
    std::string Message;  // after "Cannot save as TARGET: "
  };
  const Case cases[] = {
      {"names beside the target come before its language folder",
       true,
       {"other/LIB/UNIT000.TXT"},
       "other/LIB/copy.dat",
       "its unit-names file goes to ~/other/GER/, but an open of it would take "
       "~/other/LIB/UNIT000.TXT first. Choose another folder, or move that file away."},
      {"another game's weapon names in the language folder",
       false,
       {"other/GER/WC000.DAT"},
       "other/LIB/copy.dat",
       "an open of it would take ~/other/GER/WC000.DAT"
       " for its weapon-names file, and this document has none. Choose another folder, or move that file away."},
      {"another game's weapon names beside, in another case",
       false,
       {"flat/wc000.dat"},
       "flat/copy.dat",
       "an open of it would take ~/flat/wc000.dat"
       " for its weapon-names file, and this document has none. Choose another folder, or move that file away."},
      {"named like a names file",
       true,
       {"flat/keep"},
       "flat/unit000.txt",
       "a unit file of that name would be taken for its own unit-names file. Choose a unit file name (unit*.dat)."},
      {"the document's own names file",
       true,
       {},
       "game/GER/WC000.DAT",
       "it is this document's weapon-names file. Choose a unit file (unit*.dat)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Fresh();
    UnitDocument doc = OpenGame(false, c.Weapons);
    for (const std::string& file : c.Files) Put(file, "theirs");
    const auto before = Files();
    const UnitDocument kept = doc;
    SaveRun run;
    try {
      SaveUnitDocumentAs(doc, P(c.Target), 0, run);
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), "Cannot save as " + P(c.Target) + ": " + Rooted(c.Message));
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(doc.UnitFileName, kept.UnitFileName);
    EXPECT_EQ(doc.NamesFileName, kept.NamesFileName);
    EXPECT_EQ(doc.WeaponNamesFileName, kept.WeaponNamesFileName);
  }
}

TEST_F(SaveAs, TheDocumentsOwnFileIsAPlainSaveAndAReplacedTargetKeepsItsBackup) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links: a Linux rule";
#endif
  UnitDocument doc = OpenGame();
  const UnitDocument kept = doc;
  SaveRun run;
  doc.Units[0].Armor = 7;
  // Through a link and with ".." the same file still: a plain Save, the paths as they were.
  fs::create_directory_symlink(P("game/LIB"), P("link"));
  SaveUnitDocumentAs(doc, P("game/GER/../../link/unit0.dat"), 0, run);
  EXPECT_EQ(doc.UnitFileName, kept.UnitFileName);
  EXPECT_EQ(doc.NamesFileName, kept.NamesFileName);
  EXPECT_EQ(ReadFileBytes(P("game/LIB/unit0.dat.bak")), Game("game/LIB/unit0.dat"));
  EXPECT_EQ(OpenUnitDocument(kept.UnitFileName, 0, kKey).Document.Units[0].Armor, 7);

  // An existing file saved over is kept as NAME.bak, as Save keeps it.
  Put("copy/LIB/copy.dat", "older");
  Put("copy/GER/UNIT000.TXT", "older names");
  const SaveReport report = SaveUnitDocumentAs(doc, P("copy/LIB/copy.dat"), 0, run);
  EXPECT_EQ(report.Backups, (std::vector<std::string>{P("copy/LIB/copy.dat.bak"), P("copy/GER/UNIT000.TXT.bak")}));
  EXPECT_EQ(ReadFileBytes(P("copy/LIB/copy.dat.bak")), "older");
  EXPECT_EQ(ReadFileBytes(P("copy/GER/UNIT000.TXT.bak")), "older names");
  EXPECT_EQ(OpenUnitDocument(P("copy/LIB/copy.dat"), 0, kKey).Document.Units[0].Armor, 7);
}

// A failed step leaves every file as it was and the document on its old paths; the language
// folder that the save made is gone again.
TEST_F(SaveAs, AFailedStepLeavesEverythingAsItWas) {
  struct Case {
    const char* Label;
    FileOp Op;
    std::string Message;
  };
  const Case cases[] = {
      {"the language folder cannot be made", FileOp::MakeFolder,
       "Cannot create folder ~/copy/GER for the names files: Permission denied. Choose a folder you may "
       "write to."},
      {"a file cannot be put in place", FileOp::Rename, "Cannot replace file ~/copy/GER/WC000.DAT: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Fresh();
    UnitDocument doc = OpenGame();
    MakeDir("copy/LIB");
    const auto before = Files();
    const UnitDocument kept = doc;
    SaveRun run;
    SetFileFaultHook([&](FileOp op, const std::string& path) {
      return op == c.Op && (op != FileOp::Rename || path.find("WC000.DAT") != std::string::npos) ? EACCES : 0;
    });
    try {
      SaveUnitDocumentAs(doc, P("copy/LIB/copy.dat"), 0, run);
      ADD_FAILURE() << "saved";
    } catch (const std::runtime_error& e) {
      const std::string message = Rooted(c.Message);
      EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message);
    }
    SetFileFaultHook({});
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(fs::exists(P("copy/GER")));
    EXPECT_TRUE(fs::is_empty(P("copy/LIB")));
    EXPECT_EQ(doc.UnitFileName, kept.UnitFileName);
    EXPECT_EQ(doc.NamesFileName, kept.NamesFileName);
    EXPECT_EQ(doc.WeaponNamesFileName, kept.WeaponNamesFileName);
    // The run saved nothing: a later save still keeps the backups.
    EXPECT_FALSE(run.Saved(P("game/LIB/unit0.dat")));
  }
}
