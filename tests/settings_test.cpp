#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "fileio/fileio.h"
#include "settings/samplegame.h"
#include "testutil.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& p) { return ReadFileBytes(p); }
void Spit(const std::string& p, const std::string& bytes) { WriteFileBytes(p, bytes); }

std::string General(const std::string& dir, const std::string& version) {
  return "[General]\r\nQuorvelDir=" + dir + "\r\nQuorvelVersion=" + version + "\r\n";
}

class SettingsFile : public ::testing::Test {
 protected:
  ScratchDir scratch_;
  fs::path dir_ = scratch_.Dir();
  std::string path_ = scratch_.Path("unitedit.ini");
};

TEST_F(SettingsFile, NoFileGivesDefaultsAndWriteCreatesBothKeys) {
  const Settings s = ReadSettings(path_);
  EXPECT_EQ(s.GameDir, DefaultGameDir());
  EXPECT_EQ(s.Version, 0);
  EXPECT_EQ(s.ScrambleKey, "");
  EXPECT_FALSE(fs::exists(path_)) << "reading must not create the file";

  WriteSettings(path_, s);
  EXPECT_EQ(Slurp(path_), General(DefaultGameDir(), "0"));
}

TEST_F(SettingsFile, GameDirGetsOneTrailingSeparatorAndIsWrittenBack) {
  const std::string sep(1, kPathSeparator);
  struct Case {
    std::string stored, held;
  };
  const Case cases[] = {
      {"", ""},  // empty stays empty
      {"/games", "/games" + sep},
      {"/games" + sep, "/games" + sep},
      {"Games Dir" + sep + sep, "Games Dir" + sep + sep},
#if defined(_WIN32)
      {"D:\\GAMES", "D:\\GAMES\\"},
      {"d:\\games\\", "d:\\games\\"},
#else
      // A backslash is an ordinary character here: kept verbatim, and the rule still applies.
      {"D:\\GAMES", "D:\\GAMES/"},
      {"d:\\games\\", "d:\\games\\/"},
#endif
  };
  for (const Case& c : cases) {
    Spit(path_, General(c.stored, "1"));
    const Settings s = ReadSettings(path_);
    EXPECT_EQ(s.GameDir, c.held) << c.stored;
    WriteSettings(path_, s);
    EXPECT_EQ(Slurp(path_), General(c.held, "1")) << c.stored;
  }
}

TEST_F(SettingsFile, LongGameDirIsCutTo1023Characters) {
  Spit(path_, General(std::string(2000, 'g'), "0"));
  EXPECT_EQ(ReadSettings(path_).GameDir, std::string(1023, 'g') + kPathSeparator);
}

TEST_F(SettingsFile, VersionIsZeroOrOne) {
  struct Case {
    const char* text;
    int version;
  };
  const Case cases[] = {
      {"1", 1},  {"0x1", 1}, {"0X1", 1}, {"$1", 1}, {" 1", 1}, {"+1", 1}, {"0", 0},
      {"2", 0},  {"-1", 0},  {"1a", 0},  {"0x", 0}, {"", 0},   {"0x100000001", 0},
      {"\"1\"", 1}, {"'1'", 1}, {"\"1'", 0},
  };
  for (const Case& c : cases) {
    Spit(path_, General("/g/", c.text));
    EXPECT_EQ(ReadSettings(path_).Version, c.version) << '"' << c.text << '"';
  }
  Spit(path_, "[General]\r\nQuorvelDir=/g/\r\n");
  EXPECT_EQ(ReadSettings(path_).Version, 0);
}

TEST_F(SettingsFile, QuotedDirectoryReadsWithoutItsQuotes) {
  Spit(path_, "[General]\r\nQuorvelDir=\"D:\\GAMES\\QV3\\\"\r\nQuorvelVersion=1\r\n");
  EXPECT_EQ(ReadSettings(path_).GameDir, "D:\\GAMES\\QV3\\" + std::string(kPathSeparator == '/' ? "/" : ""));
}

TEST_F(SettingsFile, ScrambleKeyOnlyWhenFourteenCapitals) {
  struct Case {
    std::optional<std::string> stored;
    std::string held;
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},
      {"  QWERTZUIOPASDF  ", "QWERTZUIOPASDF"},  // blanks around a value are not part of it
      {"ABCDEFGHIJKLM", ""},
      {"ABCDEFGHIJKLMNO", ""},
      {"ABCDEFGHIJKLMn", ""},
      {"ABCDEFGHIJKLM1", ""},
      {"ABCDEFGHIJKL\xC4N", ""},
      {"", ""},
      {std::nullopt, ""},
  };
  for (const Case& c : cases) {
    Spit(path_, General("/g/", "0") + (c.stored ? "ScrambleKey=" + *c.stored + "\r\n" : ""));
    EXPECT_EQ(ReadSettings(path_).ScrambleKey, c.held) << c.stored.value_or("(missing)");
  }
}

TEST_F(SettingsFile, WriteKeepsEverythingElseAndNeverWritesScrambleKey) {
  const std::string before =
      "; editor settings\r\n"
      "[Window]\r\n"
      "Left=10\r\n"
      "\r\n"
      "[general]\r\n"
      "scramblekey=not a valid key\r\n"
      "quorveldir=/old/\r\n"
      "; keep me\r\n"
      "Other=x\r\n"
      "\r\n"
      "[Last]\r\n"
      "Y=2\r\n";
  Spit(path_, before);
  Settings s = ReadSettings(path_);
  ASSERT_EQ(s.ScrambleKey, "");
  s.GameDir = "C:\\Games\\QV3\\";
  s.Version = 1;
  s.ScrambleKey = "ABCDEFGHIJKLMN";
  WriteSettings(path_, s);
  EXPECT_EQ(Slurp(path_),
            "; editor settings\r\n"
            "[Window]\r\n"
            "Left=10\r\n"
            "\r\n"
            "[general]\r\n"
            "scramblekey=not a valid key\r\n"
            "quorveldir=C:\\Games\\QV3\\\r\n"
            "; keep me\r\n"
            "Other=x\r\n"
            "QuorvelVersion=1\r\n"
            "\r\n"
            "[Last]\r\n"
            "Y=2\r\n");
}

TEST_F(SettingsFile, FailedWriteNamesThePathAndWritesNothing) {
  // A missing folder is made (the user's configuration folder); one that cannot be is an error.
  const std::string missing = scratch_.Put("gone") + "/unitedit.ini";
  try {
    WriteSettings(missing, Settings{"/g/", 1, ""});
    FAIL() << "write into a folder that cannot be made succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }

  // Without the owner's write permission the file is read-only, also for a superuser.
  const std::string before = "[General]\r\nQuorvelDir=/old/\r\n";
  Spit(path_, before);
  fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  try {
    WriteSettings(path_, Settings{"/new/", 1, ""});
    FAIL() << "write to a read-only file succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
  }
  EXPECT_EQ(Slurp(path_), before) << "QuorvelVersion must not follow a failed QuorvelDir";
}

TEST(SettingsPath, FormedFromTheExecutableDirectory) {
  struct Case {
    std::string exe, ini;
  };
#if defined(_WIN32)
  const Case cases[] = {{"C:\\Tools\\unitedit.exe", "C:\\Tools\\unitedit.ini"},
                        {"C:unitedit.exe", "C:unitedit.ini"},
                        {"unitedit.exe", "unitedit.ini"}};
#else
  const Case cases[] = {{"/opt/ue/unitedit", "/opt/ue/unitedit.ini"},
                        {"/unitedit", "/unitedit.ini"},
                        {"/a b/c\\d/unitedit", "/a b/c\\d/unitedit.ini"},
                        {"unitedit", "unitedit.ini"}};
#endif
  for (const Case& c : cases) EXPECT_EQ(SettingsPathFor(c.exe), c.ini) << c.exe;
}

TEST(SettingsPath, FoundFromTheRunningExecutableWhateverTheCurrentDirectory) {
  const fs::path exe = ExecutablePath();
  ASSERT_TRUE(exe.is_absolute()) << exe;
  ASSERT_TRUE(fs::is_regular_file(exe)) << exe;
  // Beside the tests when their folder takes files (the build tree); otherwise, as for a user who
  // may not write there, in the user's configuration folder.
  const fs::path expected = CanCreateFilesIn(exe.parent_path().string()) || fs::exists(exe.parent_path() / "unitedit.ini")
                                ? exe.parent_path() / "unitedit.ini"
                                : fs::path(UserConfigDir(CurrentUserEnvironment())) / "unitedit.ini";
  EXPECT_EQ(fs::path(SettingsPath()), expected);

  const fs::path cwd = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  const std::string elsewhere = SettingsPath();
  fs::current_path(cwd);
  EXPECT_EQ(fs::path(elsewhere), expected);
}


// Where the settings file goes, by the file beside the program and whether its folder takes one.
TEST(SettingsPath, BesideTheProgramOrInTheUserConfigFolder) {
  ScratchDir scratch;
  const std::string exe = scratch.Path("bin/unitedit");
  scratch.MakeDir("bin");
  const std::string beside = scratch.Path("bin/unitedit.ini");
  struct Case {
    bool fileThere, folderTakesFiles;
    UserEnvironment env;
    std::string expected;
  };
  const Case cases[] = {
      {false, true, {"/home/ana", "", ""}, beside},  // a portable copy
      {true, false, {"/home/ana", "", ""}, beside},  // an existing file is never moved
      {false, false, {"/home/ana", "", ""}, "/home/ana/.config/unitedit/unitedit.ini"},
      {false, false, {"/home/ana/", "/cfg", ""}, "/cfg/unitedit/unitedit.ini"},
      {false, false, {"/home/ana", "cfg", ""}, "/home/ana/.config/unitedit/unitedit.ini"},  // relative: ignored
  };
  for (const Case& c : cases) {
    if (c.fileThere) {
      WriteFileBytes(beside, "[General]\r\n");
    }
    std::string asked;
    const FolderTakesFiles takes = [&](const std::string& dir) {
      asked = dir;
      return c.folderTakesFiles;
    };
    EXPECT_EQ(SettingsPathFor(exe, c.env, takes), c.expected) << c.fileThere << c.folderTakesFiles;
    if (!c.fileThere) {
      EXPECT_EQ(asked, scratch.Path("bin/"));
    }
    fs::remove(beside);
  }
  EXPECT_EQ(UserDataDir({"/home/ana", "", ""}), "/home/ana/.local/share/unitedit/");
  EXPECT_EQ(UserDataDir({"/home/ana", "", "/data"}), "/data/unitedit/");
  EXPECT_TRUE(CanCreateFilesIn(scratch.Path("bin")));
}

TEST_F(SettingsFile, WriteCreatesTheUserConfigFolder) {
  const std::string path = scratch_.Path("home/.config/unitedit/unitedit.ini");
  WriteSettings(path, {"/games/", 1, ""});
  EXPECT_EQ(Slurp(path), General("/games/", "1"));
}

// Defaults from an unreadable file would be written over it at the end of the run.
TEST_F(SettingsFile, AFileThatIsThereButCannotBeReadIsAnError) {
  fs::create_directory(path_);
  try {
    ReadSettings(path_);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
  }
  fs::remove(path_);
#if !defined(_WIN32)
  if (::geteuid() != 0) {
    Spit(path_, General("/g/", "1"));
    fs::permissions(path_, fs::perms::none);
    EXPECT_THROW(ReadSettings(path_), std::runtime_error);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  }
#endif
}

TEST(SampleGame, FoundBesideTheProgramAndCopiedOnceIntoTheUserFolder) {
  ScratchDir scratch;
  scratch.MakeDir("bin");
  EXPECT_EQ(ShippedSampleDir(scratch.Path("bin/unitedit")), "");
  scratch.Put("share/unitedit/sample/LIB/UNIT.DAT", std::string(88, '\1'));
  scratch.Put("share/unitedit/sample/GER/UNIT000.TXT", "names");
  const std::string shipped = ShippedSampleDir(scratch.Path("bin/unitedit"));
  EXPECT_EQ(fs::path(shipped), fs::path(scratch.Path("share/unitedit/sample/")));

  // Installed read-only: the copy must still take the editor's saves.
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
  fs::permissions(shipped + "LIB/UNIT.DAT", fs::perms::owner_read);
  fs::permissions(shipped + "LIB", readOnly);
  scratch.Put("data/unitedit/.~ue-new.sample/LIB/half", "cut short");
  const std::string copy = CopySampleGame(shipped, scratch.Path("data/unitedit/"));
  fs::permissions(shipped + "LIB", fs::perms::owner_all);
  EXPECT_EQ(copy, scratch.Path("data/unitedit/sample/"));
  EXPECT_EQ(Slurp(copy + "LIB/UNIT.DAT"), std::string(88, '\1'));
  EXPECT_EQ(Slurp(copy + "GER/UNIT000.TXT"), "names");
  EXPECT_FALSE(fs::exists(scratch.Path("data/unitedit/.~ue-new.sample")));
  EXPECT_TRUE(CanCreateFilesIn(copy + "LIB"));
  EXPECT_NE(fs::status(copy + "LIB/UNIT.DAT").permissions() & fs::perms::owner_write, fs::perms::none);

  // A copy that is there keeps the user's edits.
  Spit(copy + "LIB/UNIT.DAT", "edited");
  EXPECT_EQ(CopySampleGame(shipped, scratch.Path("data/unitedit/")), copy);
  EXPECT_EQ(Slurp(copy + "LIB/UNIT.DAT"), "edited");

  EXPECT_THROW(CopySampleGame(shipped, scratch.Put("file") + "/"), std::runtime_error);
}

#if !defined(_WIN32)
TEST(SettingsDefaultDir, HomeFollowedByQV3) {
  const char* saved = std::getenv("HOME");
  const std::optional<std::string> home = saved ? std::optional<std::string>(saved) : std::nullopt;
  struct Case {
    const char* home;
    const char* dir;
  };
  const Case cases[] = {{"/home/ana", "/home/ana/QV3/"}, {"/home/ana/", "/home/ana/QV3/"},
                        {"", "QV3/"}, {nullptr, "QV3/"}};
  for (const Case& c : cases) {
    if (c.home)
      setenv("HOME", c.home, 1);
    else
      unsetenv("HOME");
    EXPECT_EQ(DefaultGameDir(), c.dir) << (c.home ? c.home : "(unset)");
  }
  if (home)
    setenv("HOME", home->c_str(), 1);
  else
    unsetenv("HOME");
}
#endif

}  // namespace
