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

#include "fileio/fileio.h"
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
  const std::string missing = (dir_ / "gone" / "unitedit.ini").string();
  try {
    WriteSettings(missing, Settings{"/g/", 1, ""});
    FAIL() << "write into a missing directory succeeded";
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

TEST(SettingsPath, BesideTheRunningExecutableWhateverTheCurrentDirectory) {
  const fs::path exe = ExecutablePath();
  ASSERT_TRUE(exe.is_absolute()) << exe;
  ASSERT_TRUE(fs::is_regular_file(exe)) << exe;
  EXPECT_EQ(fs::path(SettingsPath()), exe.parent_path() / "unitedit.ini");

  const fs::path cwd = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  const std::string elsewhere = SettingsPath();
  fs::current_path(cwd);
  EXPECT_EQ(fs::path(elsewhere), exe.parent_path() / "unitedit.ini");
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
