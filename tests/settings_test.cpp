/*
 * Tests how settings and the table's place are read from and written to an INI file, where that
 * file goes, and how the sample game is found and copied. Most file tests put exact bytes into a
 * scratch folder, read them, write them back and compare the whole file, so line ends, key order
 * and untouched lines count as well. The path tests mostly hand in an environment and probes in
 * place of the user's own folders. Two tests change state of the whole process, the current folder
 * and HOME, and put it back afterwards.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "fileio/fileio.h"
#include "settings/inifile.h"
#include "settings/samplegame.h"
#include "testutil.h"

namespace fs = std::filesystem;

namespace {

// Gives the file text that serves both as input and as the expected result of a write to a fresh
// file. Values go in raw, without quoting, so a test can pass blanks or quotes as a user might
// have typed them.
std::string General(const std::string& dir, const std::string& version) {
  return "[General]\r\nQuorvelDir=" + dir + "\r\nQuorvelVersion=" + version + "\r\n";
}

class SettingsFile : public ::testing::Test {
 protected:
  // Must stay the first member: the two below are initialised from it, and members are initialised
  // in the order of their declaration.
  ScratchDir FScratch;
  fs::path FDir = FScratch.Dir();
  // Only a path; a test that needs a file there writes it itself.
  std::string FPath = FScratch.Path("unitedit.ini");
};

TEST_F(SettingsFile, NoFileGivesDefaultsAndWriteCreatesBothKeys) {
  const Settings s = ReadSettings(FPath);
  EXPECT_EQ(s.GameDir, DefaultGameDir());
  EXPECT_EQ(s.Version, 0);
  EXPECT_EQ(s.ScrambleKey, "");
  EXPECT_FALSE(fs::exists(FPath)) << "reading must not create the file";

  WriteSettings(FPath, s);
  EXPECT_EQ(ReadFileBytes(FPath), General(DefaultGameDir(), "0"));
}

TEST_F(SettingsFile, GameDirGetsOneTrailingSeparatorAndIsWrittenBack) {
  const std::string sep(1, kPathSeparator);
  struct Case {
    std::string Stored, Held;
  };
  // Each text is stored, read and written back. A separator is added only when the last character
  // is not one: with '/' as separator "/games" becomes "/games/", while two separators at the end
  // stay two.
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
    WriteFileBytes(FPath, General(c.Stored, "1"));
    const Settings s = ReadSettings(FPath);
    EXPECT_EQ(s.GameDir, c.Held) << c.Stored;
    // The write goes over the stored file, so the added separator reaches the disk while the
    // version stays 1.
    WriteSettings(FPath, s);
    EXPECT_EQ(ReadFileBytes(FPath), General(c.Held, "1")) << c.Stored;
  }
}

TEST_F(SettingsFile, LongGameDirIsCutTo1023Characters) {
  WriteFileBytes(FPath, General(std::string(2000, 'g'), "0"));
  // The cut comes before the separator is added: 2000 characters become 1023, and the result is
  // 1024 long.
  EXPECT_EQ(ReadSettings(FPath).GameDir, std::string(1023, 'g') + kPathSeparator);
}

TEST_F(SettingsFile, VersionIsZeroOrOne) {
  struct Case {
    const char* Text;
    int Version;
  };
  // The text is read as a number, decimal or hexadecimal after 0x, 0X or $, and whatever is not
  // exactly 1 gives 0. "0x100000001" is 2^32 + 1, whose low 32 bits are 1, so a parse that wrapped
  // around would wrongly give 1. A matching pair of quotes is dropped first; the unequal pair in
  // "1' stays and spoils the number.
  const Case cases[] = {
      {"1", 1},  {"0x1", 1}, {"0X1", 1}, {"$1", 1}, {" 1", 1},          {"+1", 1},    {"0", 0},   {"2", 0},
      {"-1", 0}, {"1a", 0},  {"0x", 0},  {"", 0},   {"0x100000001", 0}, {"\"1\"", 1}, {"'1'", 1}, {"\"1'", 0},
  };
  for (const Case& c : cases) {
    WriteFileBytes(FPath, General("/g/", c.Text));
    EXPECT_EQ(ReadSettings(FPath).Version, c.Version) << '"' << c.Text << '"';
  }
  // A missing key, unlike the empty value among the cases, has no line at all; it gives 0 too.
  WriteFileBytes(FPath, "[General]\r\nQuorvelDir=/g/\r\n");
  EXPECT_EQ(ReadSettings(FPath).Version, 0);
}

TEST_F(SettingsFile, QuotedDirectoryReadsWithoutItsQuotes) {
  WriteFileBytes(FPath, "[General]\r\nQuorvelDir=\"D:\\GAMES\\QV3\\\"\r\nQuorvelVersion=1\r\n");
  // Once the quotes are gone the value ends in a backslash. That is already a separator on
  // Windows, but an ordinary character where the separator is '/', so there a '/' follows it.
  EXPECT_EQ(ReadSettings(FPath).GameDir, "D:\\GAMES\\QV3\\" + std::string(kPathSeparator == '/' ? "/" : ""));
}

// A run that changes nothing must not move a value: blanks at its ends and quotes around it
// survive the write and the next read.
TEST_F(SettingsFile, ValuesTheReadWouldChangeAreWrittenInOnePairOfDoubleQuotes) {
  struct Case {
    std::string Value, Line;
  };
  // The read drops blanks at the ends and then one matching pair of quotes, so a value needs the
  // outer pair if it begins or ends with a blank or tab, or is itself enclosed in matching quotes.
  // For example "x followed by a blank is written as ""x " and loses only the outer pair when
  // read. A lone quote, or one with no partner at the other end, is not a pair and is written
  // bare.
  const Case cases[] = {
      {" /games/qv3/", "K=\" /games/qv3/\""},
      {"/games/qv3/ ", "K=\"/games/qv3/ \""},
      {"\t/g/\t", "K=\"\t/g/\t\""},
      {"  ", "K=\"  \""},
      {"\"D:\\GAMES\\\"", "K=\"\"D:\\GAMES\\\"\""},
      {"'x'", "K=\"'x'\""},
      {"\"\"", "K=\"\"\"\""},
      {"\"x ", "K=\"\"x \""},
      // Nothing for the read to change: written bare, as before.
      {"/games/qv3/", "K=/games/qv3/"},
      {"a b", "K=a b"},
      {"\"a'", "K=\"a'"},
      {"\" a", "K=\" a"},
      {"a\"b\"", "K=a\"b\""},
      {"\"", "K=\""},
      {"", "K="},
  };
  for (const Case& c : cases) {
    // Each case starts without a file, so the write must create section and key itself and no line
    // of the previous case can carry over.
    fs::remove(FPath);
    IniWriteString(FPath, "S", "K", c.Value);
    EXPECT_EQ(ReadFileBytes(FPath), "[S]\r\n" + c.Line + "\r\n") << '[' << c.Value << ']';
    // The fallback differs from every value in the table, so an empty value that was found is told
    // apart from a key that was not.
    EXPECT_EQ(IniReadString(FPath, "S", "K", "(missing)"), c.Value) << '[' << c.Value << ']';
    // Stands for the next run: the value read is written again, and must not gain a second pair of
    // quotes.
    IniWriteString(FPath, "S", "K", IniReadString(FPath, "S", "K", ""));
    EXPECT_EQ(ReadFileBytes(FPath), "[S]\r\n" + c.Line + "\r\n") << "second run moved [" << c.Value << ']';
  }

  // The game folder of the report: one run with no change leaves the file as it was.
  const std::string before = "[General]\r\nQuorvelDir=\" /games/qv3/\"\r\nQuorvelVersion=1\r\n";
  // The same round trip through the settings layer. The folder already ends in '/', so the read
  // adds nothing, and the blank in front must return to the file inside its quotes.
  WriteFileBytes(FPath, before);
  const Settings s = ReadSettings(FPath);
  EXPECT_EQ(s.GameDir, " /games/qv3/");
  WriteSettings(FPath, s);
  EXPECT_EQ(ReadFileBytes(FPath), before);
  EXPECT_EQ(ReadSettings(FPath).GameDir, " /games/qv3/");
}

// Backups=0 turns the backups at save off; it is the user's to write, like ScrambleKey.
TEST_F(SettingsFile, BackupsOffOnlyForZeroAndNeverWritten) {
  struct Case {
    std::optional<std::string> Stored;
    bool Backups;
  };
  // Blanks and a pair of quotes are dropped, then the text itself must be "0". "00" and "0x0" are
  // zero as numbers yet leave backups on, unlike the version, where "0x1" counts as 1.
  const Case cases[] = {
      {std::nullopt, true}, {"0", false}, {" 0 ", false}, {"\"0\"", false}, {"1", true},
      {"", true},           {"no", true}, {"00", true},   {"0x0", true},    {"off", true},
  };
  for (const Case& c : cases) {
    // General() ends with a line break inside its only section, so a line appended here belongs to
    // [General].
    const std::string text = General("/g/", "1") + (c.Stored ? "Backups=" + *c.Stored + "\r\n" : "");
    WriteFileBytes(FPath, text);
    Settings s = ReadSettings(FPath);
    EXPECT_EQ(s.Backups, c.Backups) << c.Stored.value_or("(missing)");
    // Turning the held value round before the write makes a stored value visible in the file,
    // whichever way the case began.
    s.Backups = !s.Backups;
    WriteSettings(FPath, s);
    EXPECT_EQ(ReadFileBytes(FPath), text) << "the settings file keeps what the user put there";
  }
  EXPECT_TRUE(ReadSettings(FScratch.Path("none.ini")).Backups);
}

TEST_F(SettingsFile, ScrambleKeyOnlyWhenFourteenCapitals) {
  struct Case {
    std::optional<std::string> Stored;
    std::string Held;
  };
  // A key that breaks the rule is held as empty and raises no error. The cases miss by one
  // character each: 13 or 15 letters, a small letter, a digit. The one with \xC4 has the right
  // length of 14 bytes, but that byte lies outside A to Z.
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
    WriteFileBytes(FPath, General("/g/", "0") + (c.Stored ? "ScrambleKey=" + *c.Stored + "\r\n" : ""));
    EXPECT_EQ(ReadSettings(FPath).ScrambleKey, c.Held) << c.Stored.value_or("(missing)");
  }
}

TEST_F(SettingsFile, WriteKeepsEverythingElseAndNeverWritesScrambleKey) {
  // Section and keys are in small letters here, so they must be found whatever their case. The
  // directory line is replaced where it stands and keeps its spelling; the version has no line yet
  // and goes after the last entry of its section, before the blank line that precedes [Last].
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
  WriteFileBytes(FPath, before);
  Settings s = ReadSettings(FPath);
  ASSERT_EQ(s.ScrambleKey, "");
  // Written exactly as held, even where '/' is the separator: the missing separator is added by
  // the read, not by the write.
  s.GameDir = "C:\\Games\\QV3\\";
  s.Version = 1;
  // With a valid key in memory, a write that stored it would replace the user's invalid line, and
  // the comparison below would show it.
  s.ScrambleKey = "ABCDEFGHIJKLMN";
  WriteSettings(FPath, s);
  EXPECT_EQ(ReadFileBytes(FPath),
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

// The table's place sits in a section of its own beside [General], which it leaves alone; a
// place no run writes (a missing or non-positive size, a number out of any screen's reach, a
// value that is no number) reads as never placed.
TEST_F(SettingsFile, TheTablesPlaceIsASectionOfItsOwnAndNonsenseIsNeverPlaced) {
  WriteFileBytes(FPath, General("/games/qv3/", "1"));
  EXPECT_FALSE(ReadTablePlace(FPath).Placed());
  // The negative Left must survive as it is: -8 is written and -8 is read back.
  WriteTablePlace(FPath, {-8, 20, 700, 400, true});
  EXPECT_EQ(ReadFileBytes(FPath), General("/games/qv3/", "1") +
                                      "[UnitsTable]\r\nLeft=-8\r\nTop=20\r\nWidth=700\r\nHeight=400\r\n"
                                      "FlagColumns=1\r\n");
  const TablePlace read = ReadTablePlace(FPath);
  EXPECT_EQ(std::vector<int>({read.Left, read.Top, read.Width, read.Height}), std::vector<int>({-8, 20, 700, 400}));
  EXPECT_TRUE(read.FlagColumns);
  EXPECT_EQ(ReadSettings(FPath).Version, 1);

  const char* nonsense[] = {"Width=0", "Height=-5", "Width=wide", "Left=9999999", "Top=-9999999"};
  for (const char* line : nonsense) {
    SCOPED_TRACE(line);
    // Splits the line at '=': "Width=0" gives the key "Width" of 5 characters, and the value
    // starts at index 6.
    const std::string key(line, std::string(line).find('='));
    // A complete good place is written first in each round. Otherwise Width=0 from the first round
    // would remain, and every later case would read as not placed because of it. One bad value is
    // enough to reject the whole place.
    WriteTablePlace(FPath, {10, 10, 700, 400, false});
    IniWriteString(FPath, "UnitsTable", key, std::string(line).substr(key.size() + 1));
    EXPECT_FALSE(ReadTablePlace(FPath).Placed());
  }
  EXPECT_FALSE(ReadTablePlace(FScratch.Path("missing.ini")).Placed());
}

TEST_F(SettingsFile, FailedWriteNamesThePathAndWritesNothing) {
  // A missing folder is made (the user's configuration folder); one that cannot be is an error.
  const std::string missing = FScratch.Put("gone") + "/unitedit.ini";
  // The name "gone" is taken by a regular file, so no folder of that name can be made for the
  // settings file.
  try {
    WriteSettings(missing, Settings{"/g/", 1, ""});
    FAIL() << "write into a folder that cannot be made succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }

  // Without the owner's write permission the file is read-only, also for a superuser.
  const std::string before = "[General]\r\nQuorvelDir=/old/\r\n";
  // This text has no version line, so one would appear if the write went on after its first key
  // had failed.
  WriteFileBytes(FPath, before);
  fs::permissions(FPath, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  try {
    WriteSettings(FPath, Settings{"/new/", 1, ""});
    FAIL() << "write to a read-only file succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(FPath), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(FPath), before) << "QuorvelVersion must not follow a failed QuorvelDir";
}

TEST(SettingsPath, FormedFromTheExecutableDirectory) {
  struct Case {
    std::string Exe, Ini;
  };
#if defined(_WIN32)
  // A drive letter without a backslash is a folder part too: the colon ends it, and the file name
  // follows directly.
  const Case cases[] = {{"C:\\Tools\\unitedit.exe", "C:\\Tools\\unitedit.ini"},
                        {"C:unitedit.exe", "C:unitedit.ini"},
                        {"unitedit.exe", "unitedit.ini"}};
#else
  // Only '/' ends the folder part here, so the backslash in "c\d" stays inside a folder name. A
  // bare program name gives a bare file name.
  const Case cases[] = {{"/opt/ue/unitedit", "/opt/ue/unitedit.ini"},
                        {"/unitedit", "/unitedit.ini"},
                        {"/a b/c\\d/unitedit", "/a b/c\\d/unitedit.ini"},
                        {"unitedit", "unitedit.ini"}};
#endif
  for (const Case& c : cases) EXPECT_EQ(SettingsPathFor(c.Exe), c.Ini) << c.Exe;
}

TEST(SettingsPath, FoundFromTheRunningExecutableWhateverTheCurrentDirectory) {
  const fs::path exe = ExecutablePath();
  ASSERT_TRUE(exe.is_absolute()) << exe;
  ASSERT_TRUE(fs::is_regular_file(exe)) << exe;
  // Beside the tests when their folder takes files (the build tree); otherwise, as for a user who
  // may not write there, in the user's configuration folder.
  const bool portable = !fs::exists(InstallMarkerPath(exe.string()));
  // Works out the expected place by the rule itself, since the outcome depends on where the tests
  // run: without a marker, beside the program if the folder takes files or already holds the
  // settings file; in all other cases the user's folder.
  const fs::path expected =
      portable && (CanCreateFilesIn(exe.parent_path().string()) || fs::exists(exe.parent_path() / "unitedit.ini"))
          ? exe.parent_path() / "unitedit.ini"
          : fs::path(UserConfigDir(CurrentUserEnvironment())) / "unitedit.ini";
  EXPECT_EQ(fs::path(SettingsPath()), expected);

  // The current folder belongs to the whole process, so it is put back before the result is
  // checked. A path built from it would come out in the temporary folder.
  const fs::path cwd = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  const std::string elsewhere = SettingsPath();
  fs::current_path(cwd);
  EXPECT_EQ(fs::path(elsewhere), expected);
}

// Where the settings file goes, by the file beside the program and whether its folder takes one.
TEST(SettingsPath, BesideTheProgramOrInTheUserConfigFolder) {
#if defined(_WIN32)
  GTEST_SKIP() << "the XDG folders of a Linux home: a Linux rule";
#endif
  ScratchDir scratch;
  const std::string exe = scratch.Path("bin/unitedit");
  scratch.MakeDir("bin");
  const std::string beside = scratch.Path("bin/unitedit.ini");
  struct Case {
    bool FileThere, FolderTakesFiles;
    UserEnvironment Env;
    std::string Expected;
  };
  // The three texts of an environment are the home, configuration and data folders. An empty or
  // relative configuration folder falls back to .config under home; a slash at the end of home
  // does no harm.
  const Case cases[] = {
      {false, true, {"/home/ana", "", ""}, beside},  // a portable copy
      {true, false, {"/home/ana", "", ""}, beside},  // an existing file is never moved
      {false, false, {"/home/ana", "", ""}, "/home/ana/.config/unitedit/unitedit.ini"},
      {false, false, {"/home/ana/", "/cfg", ""}, "/cfg/unitedit/unitedit.ini"},
      {false, false, {"/home/ana", "cfg", ""}, "/home/ana/.config/unitedit/unitedit.ini"},  // relative: ignored
  };
  for (const Case& c : cases) {
    if (c.FileThere) {
      WriteFileBytes(beside, "[General]\r\n");
    }
    std::string asked;
    PathProbes probes;
    // Only this probe is replaced. Whether the settings file exists is still looked up on disk,
    // which is why a case with FileThere writes a real file.
    probes.TakesFiles = [&](const std::string& dir) {
      asked = dir;
      return c.FolderTakesFiles;
    };
    EXPECT_EQ(SettingsPathFor(exe, c.Env, probes), c.Expected) << c.FileThere << c.FolderTakesFiles;
    // With the file present its place is already settled, so only the other cases require that the
    // program's own folder was asked about.
    if (!c.FileThere) {
      EXPECT_EQ(asked, scratch.Path("bin/"));
    }
    // Removed in each round, or the next case would find the file and be sent beside the program.
    // Removing a file that is not there is no error.
    fs::remove(beside);
  }
  EXPECT_EQ(UserDataDir({"/home/ana", "", ""}), "/home/ana/.local/share/unitedit/");
  EXPECT_EQ(UserDataDir({"/home/ana", "", "/data"}), "/data/unitedit/");
  EXPECT_TRUE(CanCreateFilesIn(scratch.Path("bin")));
}

// An installed copy is told apart by the file only the install puts under its prefix, never by
// whether its folder takes files (root's does): it never writes beside its executable.
TEST(SettingsPath, EachLayoutByTheInstallMarker) {
#if defined(_WIN32)
  GTEST_SKIP() << "the XDG folders of a Linux home: a Linux rule";
#endif
  const UserEnvironment ana{"/home/ana", "", ""};
  const std::string own = "/home/ana/.config/unitedit/unitedit.ini";
  struct Case {
    const char* Layout;
    std::string Exe;
    std::set<std::string> There;  // what exists besides the executable
    bool FolderTakesFiles;
    std::string Expected;
  };
  // The marker is sought from the folder above the program's: /usr/bin/unitedit leads to
  // /usr/share/unitedit/installed. The build tree has a share/unitedit folder in the same position
  // but no marker in it, so it counts as portable. The marker outranks both a folder that takes
  // files and a settings file beside the program.
  const Case cases[] = {
      {"build tree",
       "/home/ana/ue/build/ui/unitedit",
       {"/home/ana/ue/build/share/unitedit/examples/sample"},
       true,
       "/home/ana/ue/build/ui/unitedit.ini"},
      {"build tree, read-only", "/home/ana/ue/build/ui/unitedit", {}, false, own},
      {"portable folder", "/media/stick/ue/unitedit", {}, true, "/media/stick/ue/unitedit.ini"},
      {"portable folder with its file",
       "/media/stick/ue/unitedit",
       {"/media/stick/ue/unitedit.ini"},
       false,
       "/media/stick/ue/unitedit.ini"},
      {"cmake --install ~/.local",
       "/home/ana/.local/bin/unitedit",
       {"/home/ana/.local/share/unitedit/installed"},
       true,
       own},
      {"cmake --install, file of an earlier run beside",
       "/home/ana/.local/bin/unitedit",
       {"/home/ana/.local/share/unitedit/installed", "/home/ana/.local/bin/unitedit.ini"},
       true,
       own},
      {"Debian package, root", "/usr/bin/unitedit", {"/usr/share/unitedit/installed"}, true, own},
      {"Debian package, user", "/usr/bin/unitedit", {"/usr/share/unitedit/installed"}, false, own},
      {"Debian package, stale /usr/bin/unitedit.ini",
       "/usr/bin/unitedit",
       {"/usr/share/unitedit/installed", "/usr/bin/unitedit.ini"},
       true,
       own},
  };
  for (const Case& c : cases) {
    PathProbes probes;
    // Both probes answer from the case alone, so paths such as /usr/bin can be tested without
    // depending on the machine.
    probes.Exists = [&](const std::string& path) { return c.There.contains(path); };
    probes.TakesFiles = [&](const std::string&) { return c.FolderTakesFiles; };
    EXPECT_EQ(SettingsPathFor(c.Exe, ana, probes), c.Expected) << c.Layout;
  }
  EXPECT_EQ(InstallMarkerPath("/usr/bin/unitedit"), "/usr/share/unitedit/installed");
  EXPECT_EQ(ProgramDataDir("/opt/ue/bin/unitedit"), "/opt/ue/share/unitedit/");

  // The same on disk: a prefix the user may write into is still an installation.
  ScratchDir scratch;
  const std::string exe = scratch.Put("prefix/bin/unitedit");
  const UserEnvironment env{scratch.Path("home"), "", ""};
  // The folder takes files and has no marker yet, so this counts as a portable copy; adding the
  // marker is the only change before the second answer.
  EXPECT_EQ(SettingsPathFor(exe, env), scratch.Path("prefix/bin/unitedit.ini"));
  scratch.Put("prefix/share/unitedit/installed");
  EXPECT_EQ(SettingsPathFor(exe, env), scratch.Path("home/.config/unitedit/unitedit.ini"));
}

TEST_F(SettingsFile, WriteCreatesTheUserConfigFolder) {
  // None of the folders home, .config and unitedit exists yet, so the write has to make the whole
  // chain.
  const std::string path = FScratch.Path("home/.config/unitedit/unitedit.ini");
  WriteSettings(path, {"/games/", 1, ""});
  EXPECT_EQ(ReadFileBytes(path), General("/games/", "1"));
}

// Defaults from an unreadable file would be written over it at the end of the run.
TEST_F(SettingsFile, AFileThatIsThereButCannotBeReadIsAnError) {
  // A folder under the file's name exists but cannot be read as a file, whatever rights the user
  // has.
  fs::create_directory(FPath);
  try {
    ReadSettings(FPath);
    // Records the failure without leaving the test, so the folder is still removed and the second
    // half still runs.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(FPath), std::string::npos) << e.what();
  }
  fs::remove(FPath);
#if !defined(_WIN32)
  // Root reads a file whatever its mode, so the case without permissions holds only for other
  // users.
  if (::geteuid() != 0) {
    WriteFileBytes(FPath, General("/g/", "1"));
    fs::permissions(FPath, fs::perms::none);
    EXPECT_THROW(ReadSettings(FPath), std::runtime_error);
    fs::permissions(FPath, fs::perms::owner_read | fs::perms::owner_write);
  }
#endif
}

TEST(SampleGame, FoundBesideTheProgramAndCopiedOnceIntoTheUserFolder) {
#if defined(_WIN32)
  const std::string place = "bin/examples/sample/";  // the unzipped package
#else
  const std::string place = "share/unitedit/examples/sample/";
#endif
  ScratchDir scratch;
  scratch.MakeDir("bin");
  // With no sample beside the program the answer is an empty path, not an error.
  EXPECT_EQ(ShippedSampleDir(scratch.Path("bin/unitedit")), "");
  scratch.Put(place + "LIB/UNIT.DAT", std::string(88, '\1'));
  scratch.Put(place + "GER/UNIT000.TXT", "names");
  const std::string shipped = ShippedSampleDir(scratch.Path("bin/unitedit"));
  EXPECT_EQ(fs::path(shipped), fs::path(scratch.Path(place)));

  // Installed read-only: the copy must still take the editor's saves.
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
  fs::permissions(shipped + "LIB/UNIT.DAT", fs::perms::owner_read);
  fs::permissions(shipped + "LIB", readOnly);
  // What a copy cut short would leave under its temporary name. The new copy must succeed despite
  // it, take nothing from it and leave it gone.
  scratch.Put("data/unitedit/.~ue-new.sample/LIB/half", "cut short");
  const std::string copy = CopySampleGame(shipped, scratch.Path("data/unitedit/"));
  // Files in a folder without write permission cannot be deleted by an ordinary user, so the
  // folder is opened again once the copy is made.
  fs::permissions(shipped + "LIB", fs::perms::owner_all);
  EXPECT_EQ(fs::path(copy), fs::path(scratch.Path("data/unitedit/sample/")));  // either separator on Windows
  EXPECT_EQ(ReadFileBytes(copy + "LIB/UNIT.DAT"), std::string(88, '\1'));
  EXPECT_EQ(ReadFileBytes(copy + "GER/UNIT000.TXT"), "names");
  EXPECT_FALSE(fs::exists(scratch.Path("data/unitedit/.~ue-new.sample")));
  // The read-only modes of the source must not pass to the copy: its folder has to take new files
  // and its unit file has to be writable.
  EXPECT_TRUE(CanCreateFilesIn(copy + "LIB"));
  EXPECT_NE(fs::status(copy + "LIB/UNIT.DAT").permissions() & fs::perms::owner_write, fs::perms::none);

  // A copy that is there keeps the user's edits.
  WriteFileBytes(copy + "LIB/UNIT.DAT", "edited");
  EXPECT_EQ(CopySampleGame(shipped, scratch.Path("data/unitedit/")), copy);
  EXPECT_EQ(ReadFileBytes(copy + "LIB/UNIT.DAT"), "edited");

  // The target lies under a regular file, so its folder cannot be made.
  EXPECT_THROW(CopySampleGame(shipped, scratch.Put("file") + "/"), std::runtime_error);
}

// Installed with the prefix ~/.local, the program's data folder is the user's data folder: the
// user's copy must still be apart from what the next install writes.
TEST(SampleGame, UserCopyUnderThePrefixLocalIsNotTheInstalledSample) {
#if defined(_WIN32)
  GTEST_SKIP() << "an installation prefix in a Linux home: a Linux rule";
#endif
  ScratchDir scratch;
  const UserEnvironment env{scratch.Path("home"), "", ""};
  const std::string exe = scratch.Put("home/.local/bin/unitedit");
  const std::string installed = scratch.Put("home/.local/share/unitedit/examples/sample/LIB/UNIT.DAT", "shipped");
  // The precondition of the test: both folders are home/.local/share/unitedit/. If they differed,
  // the checks below would hold without showing anything.
  ASSERT_EQ(ProgramDataDir(exe), UserDataDir(env));

  const std::string copy = CopySampleGame(ShippedSampleDir(exe), UserDataDir(env));
  // Inside the shared folder the shipped files lie under examples/sample/ and the user's copy must
  // lie elsewhere, so that writing one leaves the other alone.
  EXPECT_NE(fs::path(copy), fs::path(ShippedSampleDir(exe)));
  WriteFileBytes(copy + "LIB/UNIT.DAT", "edited");
  WriteFileBytes(installed, "reinstalled");  // the next cmake --install
  EXPECT_EQ(ReadFileBytes(copy + "LIB/UNIT.DAT"), "edited");
  EXPECT_EQ(CopySampleGame(ShippedSampleDir(exe), UserDataDir(env)), copy);
  EXPECT_EQ(ReadFileBytes(copy + "LIB/UNIT.DAT"), "edited");
}

#if !defined(_WIN32)
TEST(SettingsDefaultDir, HomeFollowedByQV3) {
  const char* saved = std::getenv("HOME");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv. No value
  // means HOME was unset, which differs from set but empty.
  const std::optional<std::string> home = saved ? std::optional<std::string>(saved) : std::nullopt;
  struct Case {
    const char* Home;
    const char* Dir;
  };
  // A slash at the end of HOME is not doubled. With HOME empty or unset the result is the relative
  // folder "QV3/", not one at the root.
  const Case cases[] = {
      {"/home/ana", "/home/ana/QV3/"}, {"/home/ana/", "/home/ana/QV3/"}, {"", "QV3/"}, {nullptr, "QV3/"}};
  for (const Case& c : cases) {
    if (c.Home)
      setenv("HOME", c.Home, 1);
    else
      unsetenv("HOME");
    EXPECT_EQ(DefaultGameDir(), c.Dir) << (c.Home ? c.Home : "(unset)");
  }
  // The environment is shared by all tests of the process, so HOME goes back to its former value,
  // or to being unset.
  if (home)
    setenv("HOME", home->c_str(), 1);
  else
    unsetenv("HOME");
}
#endif

}  // namespace
