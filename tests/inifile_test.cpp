/*
 * Checks how ini values are read from and written to real files, and how their integer text is
 * parsed. The fixture gives each test a path in a scratch directory; a test usually puts raw bytes
 * there, calls the reader or the writer, then compares the value or the whole file. Comparing
 * whole files shows that a write changes one line and leaves the other lines, their line ends and
 * a byte order mark as they were. A refused write must leave the bytes alone too. Integer parsing
 * has its own table and needs no file.
 */
#include "settings/inifile.h"

#include <gtest/gtest.h>

#include "testutil.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

class IniFile : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in the order they are declared, and the
  // two below are built from this one.
  ScratchDir FScratch;
  fs::path FDir = FScratch.Dir();
  // Only a name at first; MissingFileOrDirectoryGivesDefault counts on no file being there until a
  // test writes one.
  std::string FPath = FScratch.Path("unitedit.ini");
};

// Comments, blanks, case, another section holding the same key, CR LF and LF lines.
const std::string kSample =
    "; QuorvelDir=commented\r\n"
    "[Other]\r\n"
    "QuorvelDir=wrong section\r\n"
    "\r\n"
    "  [ general ]  \n"
    "  quorveldir =  C:\\QV3\\  \r\n"
    "Empty=\r\n"
    "Blank=   \r\n"
    "Eq=a=b;c\r\n"
    "Quoted=  \" x y \"  \r\n"
    "Single='D:\\GAMES\\QV3\\'\r\n"
    "Mixed=\"x'\r\n"
    "Lone=\"\r\n"
    "Inner=a \"b\"\r\n"
    ";Hidden=1\r\n"
    "[General]\r\n"
    "Later=duplicate section\r\n";

TEST_F(IniFile, ReadsValuesVerbatimWithCaseInsensitiveNames) {
  WriteFileBytes(FPath, kSample);
  struct Case {
    const char* Section;
    const char* Key;
    const char* Expected;
  };
  const Case cases[] = {
      {"General", "QuorvelDir", "C:\\QV3\\"},
      {"GENERAL", "QUORVELDIR", "C:\\QV3\\"},
      {"Other", "quorveldir", "wrong section"},
      {"General", "Empty", ""},  // present but empty: not the default
      {"General", "Blank", ""},
      {"General", "Eq", "a=b;c"},
      // One pair of matching quotes around the value goes, as the profile functions drop it.
      {"General", "Quoted", " x y "},
      {"General", "Single", "D:\\GAMES\\QV3\\"},
      {"General", "Mixed", "\"x'"},
      {"General", "Lone", "\""},
      {"General", "Inner", "a \"b\""},
      {"General", "Hidden", "DEF"},  // commented out
      {"General", "Later", "DEF"},   // only the first section of a name counts
      {"General", "Missing", "DEF"},
      {"Nowhere", "QuorvelDir", "DEF"},
  };
  // "DEF" occurs nowhere in kSample, so getting it back proves that the default was used and not
  // some text of the file.
  for (const Case& c : cases)
    EXPECT_EQ(IniReadString(FPath, c.Section, c.Key, "DEF"), c.Expected) << c.Section << "/" << c.Key;
}

TEST_F(IniFile, MissingFileOrDirectoryGivesDefault) {
  EXPECT_EQ(IniReadString(FPath, "General", "QuorvelDir", "DEF"), "DEF");
  // The path of a directory counts as a missing file. On Linux a directory can be opened for
  // reading and only the read itself fails, so this is a different case from the line above.
  EXPECT_EQ(IniReadString(FDir.string(), "General", "QuorvelDir", "DEF"), "DEF");
  EXPECT_EQ(IniReadInteger(FPath, "General", "QuorvelVersion", 7), 7);
}

TEST_F(IniFile, ReadsAtMost1023Characters) {
  // The limit falls among the b's: the expected value is 1000 a's and 23 b's, so a limit that is
  // off by one shows.
  const std::string longValue = std::string(1000, 'a') + std::string(1000, 'b');
  WriteFileBytes(FPath, "[General]\r\nQuorvelDir=" + longValue + "\r\n");
  EXPECT_EQ(IniReadString(FPath, "General", "QuorvelDir", ""), longValue.substr(0, 1023));
}

TEST_F(IniFile, ByteOrderMarkBeforeFirstSection) {
  // If the three mark bytes were taken as part of the first line, "[General]" would not be seen as
  // a section, the key would not be found, and the write would append a second section.
  WriteFileBytes(FPath, "\xEF\xBB\xBF[General]\r\nKey=v\r\n");
  EXPECT_EQ(IniReadString(FPath, "General", "Key", ""), "v");
  IniWriteString(FPath, "General", "Key", "w");
  EXPECT_EQ(ReadFileBytes(FPath), "\xEF\xBB\xBF[General]\r\nKey=w\r\n");
}

TEST(IniInteger, ParsesPrefixesSignsAndWholeText) {
  struct Case {
    const char* Text;
    std::optional<long> Expected;
  };
  // Blanks and a sign may stand only before a decimal number: " 1" and "+7" pass, " 0x1" and
  // "0x-1" do not. Nothing may follow the digits, not even a blank. Values beyond the signed
  // 32-bit range are refused, so 0x80000000 does not wrap round to a negative number.
  const Case cases[] = {
      {"1", 1},
      {"0x1", 1},
      {"0X1", 1},
      {"$1", 1},
      {" 1", 1},
      {"  -1", -1},
      {"+7", 7},
      {"0xff", 255},
      {"$FF", 255},
      {"2147483647", 2147483647L},
      {"-2147483648", -2147483648L},
      {"0x7FFFFFFF", 2147483647L},
      {"", std::nullopt},
      {"1a", std::nullopt},
      {"0x", std::nullopt},
      {"0X", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"1 ", std::nullopt},
      {"0x1g", std::nullopt},
      {" 0x1", std::nullopt},
      {"0x-1", std::nullopt},
      {"-$1", std::nullopt},
      {"$-1", std::nullopt},
      {"+-1", std::nullopt},
      {"1.0", std::nullopt},
      {"2147483648", std::nullopt},
      {"0x80000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIniInteger(c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST_F(IniFile, ReadIntegerFallsBackToDefault) {
  WriteFileBytes(FPath, "[General]\r\nGood=0x10\r\nBad=1a\r\nEmpty=\r\n");
  EXPECT_EQ(IniReadInteger(FPath, "General", "Good", 5), 16);
  EXPECT_EQ(IniReadInteger(FPath, "General", "Bad", 5), 5);
  // The key is present, so IniReadString would give "" and not its default; but "" is no number,
  // so the integer reader falls back to 5.
  EXPECT_EQ(IniReadInteger(FPath, "General", "Empty", 5), 5);
  EXPECT_EQ(IniReadInteger(FPath, "General", "Missing", 5), 5);
}

TEST_F(IniFile, WriteCreatesFileWithCrLf) {
  IniWriteString(FPath, "General", "QuorvelDir", "C:\\QV3\\");
  // The section exists by now, so the second key joins it and no second header is written.
  IniWriteString(FPath, "General", "QuorvelVersion", "0");
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\r\nQuorvelDir=C:\\QV3\\\r\nQuorvelVersion=0\r\n");
  EXPECT_EQ(IniReadString(FPath, "General", "QuorvelDir", ""), "C:\\QV3\\");
}

TEST_F(IniFile, WriteChangesOnlyTheOneLine) {
  WriteFileBytes(FPath, kSample);
  IniWriteString(FPath, "general", "QUORVELDIR", "D:\\x;y=z");
  // The text to replace leaves out the CR LF, because a write keeps the line end. The new line
  // keeps the file's spelling of the key, not the caller's capitals, and drops the blanks around
  // the name and the value. This exact text occurs only once in kSample, so find() cannot hit the
  // commented line or the one in [Other].
  const std::string old = "  quorveldir =  C:\\QV3\\  ";
  std::string expected = kSample;
  expected.replace(expected.find(old), old.size(), "quorveldir=D:\\x;y=z");
  EXPECT_EQ(ReadFileBytes(FPath), expected);
  EXPECT_EQ(IniReadString(FPath, "General", "QuorvelDir", ""), "D:\\x;y=z");
  EXPECT_EQ(IniReadString(FPath, "Other", "QuorvelDir", ""), "wrong section");
}

TEST_F(IniFile, WriteAddsKeyAtEndOfItsSection) {
  WriteFileBytes(FPath, "[General]\nA=1\n; note\n\n[Next]\nB=2");
  IniWriteString(FPath, "General", "New", "v");
  // The new key follows the last key of the section, ahead of the comment and the blank line. It
  // ends in CR LF even though the rest of the file uses LF.
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\nA=1\nNew=v\r\n; note\n\n[Next]\nB=2");
  IniWriteString(FPath, "Next", "C", "3");  // last line without a line end
  // B=2 has to get a line end first or C=3 would become part of its value. The file still ends
  // without one.
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\nA=1\nNew=v\r\n; note\n\n[Next]\nB=2\r\nC=3");

  // A lone CR ends a line like LF does: it stays, and nothing joins the value.
  WriteFileBytes(FPath, "[General]\r\nQuorvelDir=x\r");
  IniWriteString(FPath, "General", "QuorvelDir", "y");
  IniWriteString(FPath, "General", "QuorvelVersion", "0");
  IniWriteString(FPath, "Other", "K", "v");
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\r\nQuorvelDir=y\rQuorvelVersion=0\r\n[Other]\r\nK=v\r\n");
  EXPECT_EQ(IniReadString(FPath, "General", "QuorvelDir", ""), "y");
}

// Files saved with lone CR line ends: every key is found, and a write replaces it in place
// rather than appending the section again.
TEST_F(IniFile, LoneCarriageReturnsEndLines) {
  WriteFileBytes(FPath, "[General]\rQuorvelDir=\"/games/qv3/\"\rQuorvelVersion='1'\r");
  EXPECT_EQ(IniReadString(FPath, "General", "QuorvelDir", ""), "/games/qv3/");
  EXPECT_EQ(IniReadInteger(FPath, "General", "QuorvelVersion", 0), 1);
  IniWriteString(FPath, "General", "QuorvelVersion", "0");
  IniWriteString(FPath, "General", "ScrambleKey", "K");
  // The replaced line loses its quotes but keeps its CR; only the added line brings a CR LF.
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\rQuorvelDir=\"/games/qv3/\"\rQuorvelVersion=0\rScrambleKey=K\r\n");
}

TEST_F(IniFile, WriteAddsKeyToEmptySectionAndAppendsSection) {
  // [General] has no key to follow, so the new line goes directly below the header. X=1 has no
  // line end and must get one before [Third] is appended.
  WriteFileBytes(FPath, "[General]\r\n[Other]\r\nX=1");
  IniWriteString(FPath, "General", "K", "v");
  IniWriteString(FPath, "Third", "K", "w");
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\r\nK=v\r\n[Other]\r\nX=1\r\n[Third]\r\nK=w\r\n");
}

TEST_F(IniFile, WriteFailureNamesThePathAndKeepsTheFile) {
  const std::string missing = (FDir / "no such dir" / "unitedit.ini").string();
  try {
    IniWriteString(missing, "General", "K", "v");
    FAIL() << "write into a missing directory succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(missing));

  WriteFileBytes(FPath, "[General]\r\nK=old\r\n");
  // Only the file loses its write permission, not the directory. Renaming a temporary file over it
  // would therefore still work on Linux, yet the write has to fail.
  fs::permissions(FPath, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  try {
    IniWriteString(FPath, "General", "K", "new");
    FAIL() << "write to a read-only file succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(FPath), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\r\nK=old\r\n");
  // The ini file must be the only entry, so a failed write has to remove whatever it created
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1) << "temporary file left";
}

TEST_F(IniFile, WriteRefusesLineBreaks) {
  WriteFileBytes(FPath, "[General]\r\nK=old\r\n");
  // Written as it stands, the first value would add a line that reads back as a key of its own,
  // Evil. A lone CR is refused as well, since it ends a line for the reader.
  for (const char* value : {"a\r\nEvil=1", "a\nb", "a\rb"})
    EXPECT_THROW(IniWriteString(FPath, "General", "K", value), std::invalid_argument) << value;
  EXPECT_THROW(IniWriteString(FPath, "General", "K\nX", "v"), std::invalid_argument);
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\r\nK=old\r\n");
}

// Every name the writer takes reads back: names are trimmed on both sides, and a key that a
// read would take for a section or a comment is refused.
TEST_F(IniFile, WrittenNamesReadBack) {
  WriteFileBytes(FPath, "[General]\r\nK=old\r\n");
  // The blanks around the names must not keep them from matching: this replaces K=old and adds
  // neither a second section nor a second key.
  IniWriteString(FPath, " General ", "  K ", "new");
  IniWriteString(FPath, "Other\t", " L", "v");
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\r\nK=new\r\n[Other]\r\nL=v\r\n");
  EXPECT_EQ(IniReadString(FPath, " general", "k  ", ""), "new");
  EXPECT_EQ(IniReadString(FPath, "Other", "L", ""), "v");
  // "a=b" would read back as key a with the value "b=v", because the first equals sign ends the
  // name.
  for (const char* key : {"[K", " [K]", ";K", "  ;", "", "  ", "a=b"})
    EXPECT_THROW(IniWriteString(FPath, "General", key, "v"), std::invalid_argument) << '"' << key << '"';
  for (const char* section : {"", " ", "a]b"})
    EXPECT_THROW(IniWriteString(FPath, section, "K", "v"), std::invalid_argument) << '"' << section << '"';
  EXPECT_EQ(ReadFileBytes(FPath), "[General]\r\nK=new\r\n[Other]\r\nL=v\r\n");
}

}  // namespace
