#include "gametext/companion.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "testutil.h"

namespace {

namespace fs = std::filesystem;

const std::string S(1, kPathSeparator);

class Companion : public testing::Test {
 protected:
  std::string Path(const std::string& relative) const { return dir_.Root() + relative; }
  std::string Find(const std::string& unitFile, int version, const char* name = "UNIT000.TXT") const {
    return FindCompanionFile(Path(unitFile), name, version);
  }
  ScratchDir dir_;
};

TEST_F(Companion, LanguageDirectoryBesideLib) {
  dir_.MakeDir("QV3" + S + "LIB");
  dir_.Put("QV3" + S + "GER" + S + "UNIT000.TXT");
  const std::string unit = "QV3" + S + "LIB" + S + "UNIT.DAT";
  EXPECT_EQ(Find(unit, 0), Path("QV3" + S + "GER" + S + "UNIT000.TXT"));
  EXPECT_EQ(Find(unit, 1), "");
  EXPECT_EQ(Find(unit, 7), "");  // every version but 0 is English

  dir_.Put("QV3" + S + "ENG" + S + "UNIT000.TXT");
  EXPECT_EQ(Find(unit, 1), Path("QV3" + S + "ENG" + S + "UNIT000.TXT"));

  // The unit file's own directory wins; the two names are searched apart.
  dir_.Put("QV3" + S + "LIB" + S + "UNIT000.TXT");
  dir_.Put("QV3" + S + "GER" + S + "WC000.DAT");
  EXPECT_EQ(Find(unit, 0), Path("QV3" + S + "LIB" + S + "UNIT000.TXT"));
  EXPECT_EQ(Find(unit, 0, "WC000.DAT"), Path("QV3" + S + "GER" + S + "WC000.DAT"));
}

TEST_F(Companion, OnlyLibSpeltInCapitalsLeadsToTheLanguageDirectory) {
  dir_.Put("Q" + S + "GER" + S + "UNIT000.TXT");
  dir_.Put("Q" + S + "MYGER" + S + "UNIT000.TXT");
  dir_.MakeDir("Q" + S + "Lib");
  dir_.MakeDir("Q" + S + "MYLIB");
  EXPECT_EQ(Find("Q" + S + "Lib" + S + "UNIT.DAT", 0), "");
  dir_.Put("Q" + S + "Lib" + S + "UNIT000.TXT");
  EXPECT_EQ(Find("Q" + S + "Lib" + S + "UNIT.DAT", 0), Path("Q" + S + "Lib" + S + "UNIT000.TXT"));
  EXPECT_EQ(Find("Q" + S + "MYLIB" + S + "UNIT.DAT", 0), Path("Q" + S + "MYGER" + S + "UNIT000.TXT"));
}

// The whole language folder's name counts without regard to case, whatever stands before
// "LIB"; a folder named like the prefix alone plays no part.
TEST_F(Companion, LanguageFolderBesideAPrefixedLibInAnyCase) {
  for (const std::string prefix : {"", "MY", "Old_"}) {
    for (const std::string ger : {"GER", "ger", "Ger", "gER"}) {
      ScratchDir dir;
      std::string language = prefix + ger;
      if (!prefix.empty()) language[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(language[0])));
      dir.MakeDir("GAME" + S + prefix + "LIB");
      dir.Put("GAME" + S + language + S + "UNIT000.TXT");
      const std::string unit = dir.Root() + "GAME" + S + prefix + "LIB" + S + "UNIT.DAT";
      EXPECT_EQ(FindCompanionFile(unit, "UNIT000.TXT", 0), dir.Root() + "GAME" + S + language + S + "UNIT000.TXT")
          << language;
      if (!prefix.empty()) {
        dir.Put("GAME" + S + prefix + S + ger + S + "UNIT000.TXT");
        EXPECT_EQ(FindCompanionFile(unit, "UNIT000.TXT", 0), dir.Root() + "GAME" + S + language + S + "UNIT000.TXT")
            << "with GAME" << S << prefix << S << ger;
      }
      EXPECT_EQ(FindCompanionFile(unit, "UNIT000.TXT", 1), "");
    }
  }
}

TEST_F(Companion, NamesAreMatchedWithoutCaseAndFoundAsSpeltOnDisk) {
  dir_.MakeDir("Q" + S + "LIB");
  dir_.Put("Q" + S + "LIB" + S + "unit000.txt");
  dir_.Put("Q" + S + "Ger" + S + "Wc000.Dat");
  const std::string unit = "Q" + S + "LIB" + S + "UNIT.DAT";
  EXPECT_EQ(Find(unit, 0), Path("Q" + S + "LIB" + S + "unit000.txt"));
  EXPECT_EQ(Find(unit, 0, "WC000.DAT"), Path("Q" + S + "Ger" + S + "Wc000.Dat"));
  EXPECT_EQ(Find(unit, 1, "WC000.DAT"), "");
}

TEST_F(Companion, DirectoriesNamedLikeTheFileDoNotCount) {
  dir_.MakeDir("Q" + S + "LIB" + S + "UNIT000.TXT");
  dir_.MakeDir("Q" + S + "LIB" + S + "unit000.TXT");
  EXPECT_EQ(Find("Q" + S + "LIB" + S + "UNIT.DAT", 0), "");
  dir_.Put("Q" + S + "GER" + S + "UNIT000.TXT");
  EXPECT_EQ(Find("Q" + S + "LIB" + S + "UNIT.DAT", 0), Path("Q" + S + "GER" + S + "UNIT000.TXT"));

  // A file named like the language directory is no directory.
  dir_.Put("R" + S + "ger", "x");
  dir_.MakeDir("R" + S + "LIB");
  EXPECT_EQ(Find("R" + S + "LIB" + S + "UNIT.DAT", 0), "");
}

TEST_F(Companion, RelativeUnitFilePath) {
  dir_.Put("LIB" + S + "UNIT000.TXT");
  dir_.Put("GER" + S + "WC000.DAT");
  const fs::path before = fs::current_path();
  fs::current_path(dir_.Root());
  const std::string names = FindCompanionFile("LIB" + S + "UNIT.DAT", "UNIT000.TXT", 0);
  const std::string weapons = FindCompanionFile("LIB" + S + "UNIT.DAT", "WC000.DAT", 0);
  const std::string bare = FindCompanionFile("UNIT.DAT", "unit000.txt", 0);
  fs::current_path(before);
  EXPECT_EQ(names, "LIB" + S + "UNIT000.TXT");
  EXPECT_EQ(weapons, "GER" + S + "WC000.DAT");
  EXPECT_EQ(bare, "");
}

TEST_F(Companion, FileExistsForFilesOnly) {
  const std::string file = dir_.Put("D" + S + "Unit000.Txt");
  fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);  // read-only counts
  dir_.MakeDir("D" + S + "SUB");
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(Path("D" + S + "UNIT000.TXT")));
  EXPECT_EQ(FindFileNoCase(Path("D" + S + "UNIT000.TXT")), file);
  EXPECT_FALSE(FileExists(Path("D" + S + "SUB")));
  EXPECT_FALSE(FileExists(Path("D" + S + "sub")));
  EXPECT_FALSE(FileExists(Path("D" + S)));
  EXPECT_FALSE(FileExists(Path("D" + S + "UNIT000.TX")));
  EXPECT_FALSE(FileExists(Path("missing" + S + "UNIT000.TXT")));
  EXPECT_FALSE(FileExists(""));
  fs::permissions(file, fs::perms::owner_all, fs::perm_options::replace);
}

}  // namespace
