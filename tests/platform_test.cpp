// Paths and files as each system takes them: '/' on Windows, names outside the ANSI code page, and
// the rules only Windows has (the read-only attribute, a file another program holds open).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "document/filemerge.h"
#include "document/unitdocument.h"
#include "fileio/filefaults.h"
#include "fileio/fileio.h"
#include "gametext/companion.h"
#include "gametext/namesfiles.h"
#include "settings/settings.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

const ScrambleKey kKey = kDefaultScrambleKey;

// A game of the test units under `dir`: LIB\UNIT.DAT and its German names beside it in GER.
std::string PutGame(const ScratchDir& scratch, const std::string& dir) {
  const UnitTable units = TestTable(5);
  scratch.Put(dir + "GER" + kSep + "UNIT000.TXT", BuildUnitNamesFile(units, true, kKey));
  scratch.Put(dir + "GER" + kSep + "WC000.DAT", BuildWeaponNamesFile(units, kKey));
  return scratch.Put(dir + "LIB" + kSep + "UNIT.DAT", EncodeUnitFile(units));
}

std::vector<std::string> Leftovers(const ScratchDir& scratch) {
  std::vector<std::string> found;
  for (const auto& [path, bytes] : FilesBelow(scratch.Root()))
    if (path.find(".~ue-") != std::string::npos) found.push_back(path);
  return found;
}

}  // namespace

// On Windows '/' separates folders as '\' does (git gives paths with it, and so do users); on
// Linux '\' is a character of a name.
TEST(PathSeparators, SlashSeparatesFoldersOnWindows) {
  const struct {
    std::string Path, Directory, WithSeparator;
  } cases[] = {
#if defined(_WIN32)
    {"LIB/UNIT.DAT", "LIB/", "LIB/UNIT.DAT\\"},
    {"C:/games/", "C:/games/", "C:/games/"},
    {"C:/games", "C:/", "C:/games\\"},
    {"C:\\QV3\\LIB\\UNIT.DAT", "C:\\QV3\\LIB\\", "C:\\QV3\\LIB\\UNIT.DAT\\"},
    {"C:UNIT.DAT", "C:", "C:UNIT.DAT\\"},
#else
    {"LIB/UNIT.DAT", "LIB/", "LIB/UNIT.DAT/"},
    {"/games/", "/games/", "/games/"},
    {"C:\\QV3\\", "", "C:\\QV3\\/"},
#endif
    {"UNIT.DAT", "", "UNIT.DAT" + kSep},
    {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryPart(c.Path), c.Directory) << c.Path;
    EXPECT_EQ(AddTrailingSeparator(c.Path), c.WithSeparator) << c.Path;
  }
}

// The game folder of the settings file, written with '/' by hand, keeps its own separator.
TEST(PathSeparators, GameFolderWithSlashesGetsNoSecondSeparator) {
  ScratchDir dir;
  const std::string ini = dir.Put("unitedit.ini", "[General]\r\nQuorvelDir=C:/games/\r\n");
  EXPECT_EQ(ReadSettings(ini).GameDir, "C:/games/");
}

// Only "LIB" followed by a separator, spelt so, leads to the language folder; on Windows the
// separator may be '/'.
TEST(PathSeparators, LanguageFolderBesideLib) {
  ScratchDir dir;
  dir.MakeDir("GER");
  const std::string ger = dir.Path("GER") + kSep;
  EXPECT_EQ(LanguageDirectory(dir.Path("LIB" + kSep + "UNIT.DAT"), 0), ger);
#if defined(_WIN32)
  EXPECT_EQ(LanguageDirectory(dir.Root() + "LIB/UNIT.DAT", 0), ger);
#endif
  EXPECT_EQ(LanguageDirectory(dir.Path("Lib" + kSep + "UNIT.DAT"), 0), "");
  EXPECT_EQ(LanguageDirectory(dir.Path("XLIB.DAT"), 0), "");
}

// git's %P names the file in the work tree with '/', on Windows too.
TEST(PathSeparators, MergeKindFromAWorkTreePath) {
  EXPECT_EQ(MergeKindOfPath("game/GER/UNIT000.TXT"), MergeKind::UnitNames);
  EXPECT_EQ(MergeKindOfPath("game/GER/WC000.DAT"), MergeKind::WeaponNames);
  EXPECT_EQ(MergeKindOfPath("game/LIB/UNIT.DAT"), MergeKind::UnitFile);
}

// A game in a folder whose name the ANSI code page cannot hold (Greek, Chinese, an umlaut, a
// blank) opens, finds its names, saves, and opens again with the edit.
TEST(UnicodePaths, GameFolderOutsideTheCodePageOpensAndSaves) {
  ScratchDir scratch;
  const std::string folder = "Spiel \xC3\xBC \xCE\xA9\xCE\xBB \xE6\xB8\xB8\xE6\x88\x8F" + kSep;
  const std::string unitFile = PutGame(scratch, folder);
  OpenedDocument opened = OpenUnitDocument(unitFile, 0, kKey, OpenFor::Editing);
  EXPECT_TRUE(opened.Warnings.empty());
  EXPECT_EQ(opened.Document.NamesFileName, scratch.Path(folder + "GER" + kSep + "UNIT000.TXT"));
  EXPECT_EQ(opened.Document.Units[1].Names[1], "Walk\xE4r 1");
  opened.Document.Units[2].Armor = 4321;
  opened.Document.Units[2].Names[0] = "Gr\xFCn";
  SaveUnitDocument(opened.Document);
  const UnitDocument again = OpenUnitDocument(unitFile, 0, kKey).Document;
  EXPECT_EQ(again.Units[2].Armor, 4321);
  EXPECT_EQ(again.Units[2].Names[0], "Gr\xFCn");
  EXPECT_EQ(Leftovers(scratch), std::vector<std::string>());
}

#if defined(_WIN32)
// The settings file of a portable copy is beside the executable, by the path Windows gives it.
TEST(WindowsRules, SettingsFileBesideTheExecutableByItsBackslashPath) {
  const std::string exe = ExecutablePath();
  ASSERT_GT(exe.size(), 3u);
  EXPECT_EQ(exe.substr(1, 2), ":\\") << exe;
  EXPECT_EQ(exe.find('/'), std::string::npos) << exe;
  const std::string beside = exe.substr(0, exe.rfind('\\') + 1) + "unitedit.ini";
  EXPECT_EQ(SettingsPathFor(exe), beside);
  const PathProbes probes{[](const std::string&) { return false; }, [](const std::string&) { return true; }};
  EXPECT_EQ(SettingsPathFor(exe, CurrentUserEnvironment(), probes), beside);
}

// The unzipped package: the sample game and the install marker are in the program's own folder.
TEST(WindowsRules, ProgramDataInTheExecutablesFolder) {
  EXPECT_EQ(ProgramDataDir("C:\\Tools\\Unit Editor\\unitedit.exe"), "C:\\Tools\\Unit Editor\\");
  EXPECT_EQ(InstallMarkerPath("D:/ue/unitedit.exe"), "D:/ue/installed");
}

// The attribute reset of an open for editing clears the read-only attribute, and only that.
TEST(WindowsRules, AttributeResetClearsReadOnly) {
  ScratchDir dir;
  const std::string file = dir.Put("UNIT.DAT", "x");
  const std::wstring wide = FsPath(file).wstring();
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(ResetFileAttributes(file));
  EXPECT_EQ(::GetFileAttributesW(wide.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_FALSE(ResetFileAttributes(file));
}

// Another program holds a file of the game open without letting others write or delete it: the
// save is refused, names it, and every file is as it was, with nothing left beside them.
TEST(WindowsRules, FileHeldOpenByAnotherProgramRefusesTheSave) {
  for (const char* held : {"LIB\\UNIT.DAT", "GER\\UNIT000.TXT", "GER\\WC000.DAT"}) {
    SCOPED_TRACE(held);
    ScratchDir scratch;
    const std::string unitFile = PutGame(scratch, "");
    UnitDocument doc = OpenUnitDocument(unitFile, 0, kKey).Document;
    doc.Units = TestTable(7);
    const auto before = FilesBelow(scratch.Root());
    const HANDLE handle = ::CreateFileW(FsPath(scratch.Path(held)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    try {
      SaveUnitDocument(doc);
      ADD_FAILURE() << "saved over a file another program holds";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(scratch.Path(held)), std::string::npos) << e.what();
    }
    ::CloseHandle(handle);
    EXPECT_EQ(FilesBelow(scratch.Root()), before);
  }
}

// A step that fails while the new file is open: the temporary file is closed before it is removed
// (Windows removes no open file), so that none is left.
TEST(WindowsRules, FailedWriteLeavesNoTemporaryFile) {
  for (const FileOp failing : {FileOp::Write, FileOp::Sync, FileOp::Flush}) {
    ScratchDir scratch;
    const std::string unitFile = PutGame(scratch, "");
    UnitDocument doc = OpenUnitDocument(unitFile, 0, kKey).Document;
    doc.Units = TestTable(7);
    const auto before = FilesBelow(scratch.Root());
    SetFileFaultHook([&](FileOp op, const std::string& path) {
      return op == failing && path.find("UNIT000.TXT") != std::string::npos ? EIO : 0;
    });
    EXPECT_THROW(SaveUnitDocument(doc), std::runtime_error);
    SetFileFaultHook({});
    EXPECT_EQ(FilesBelow(scratch.Root()), before) << FileOpName(failing);
  }
}
#endif
