/*
 * Tests the search for a file that belongs to a unit file, using real folders in a scratch
 * directory. FindCompanionFile looks first in the unit file's own folder and then, if that
 * folder's name ends in LIB, in the language folder beside it: GER for version 0, ENG for the
 * other versions tried. The result is the path as spelt on disk, or an empty string. FileExists
 * and FindFileNoCase, which match a file name without regard to case, are checked at the end.
 */
#include "gametext/companion.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "testutil.h"

namespace {

namespace fs = std::filesystem;

class Companion : public testing::Test {
 protected:
  std::string Path(const std::string& relative) const { return FDir.Root() + relative; }
  std::string Find(const std::string& unitFile, int version, const char* name = "UNIT000.TXT") const {
    return FindCompanionFile(Path(unitFile), name, version);
  }
  ScratchDir FDir;
};

TEST_F(Companion, LanguageDirectoryBesideLib) {
  FDir.MakeDir("QV3" + kSep + "LIB");
  FDir.Put("QV3" + kSep + "GER" + kSep + "UNIT000.TXT");
  const std::string unit = "QV3" + kSep + "LIB" + kSep + "UNIT.DAT";
  EXPECT_EQ(Find(unit, 0), Path("QV3" + kSep + "GER" + kSep + "UNIT000.TXT"));
  // GER already holds the file here, so an empty result shows that the search does not fall back
  // to the other language.
  EXPECT_EQ(Find(unit, 1), "");
  EXPECT_EQ(Find(unit, 7), "");  // every version but 0 is English

  FDir.Put("QV3" + kSep + "ENG" + kSep + "UNIT000.TXT");
  EXPECT_EQ(Find(unit, 1), Path("QV3" + kSep + "ENG" + kSep + "UNIT000.TXT"));

  // The unit file's own directory wins; the two names are searched apart.
  FDir.Put("QV3" + kSep + "LIB" + kSep + "UNIT000.TXT");
  FDir.Put("QV3" + kSep + "GER" + kSep + "WC000.DAT");
  EXPECT_EQ(Find(unit, 0), Path("QV3" + kSep + "LIB" + kSep + "UNIT000.TXT"));
  EXPECT_EQ(Find(unit, 0, "WC000.DAT"), Path("QV3" + kSep + "GER" + kSep + "WC000.DAT"));
}

TEST_F(Companion, OnlyLibSpeltInCapitalsLeadsToTheLanguageDirectory) {
  FDir.Put("Q" + kSep + "GER" + kSep + "UNIT000.TXT");
  // Only the last three letters of the folder name are exchanged: MYLIB leads to MYGER, although a
  // plain GER with the same file stands beside it.
  FDir.Put("Q" + kSep + "MYGER" + kSep + "UNIT000.TXT");
  FDir.MakeDir("Q" + kSep + "Lib");
  FDir.MakeDir("Q" + kSep + "MYLIB");
  EXPECT_EQ(Find("Q" + kSep + "Lib" + kSep + "UNIT.DAT", 0), "");
  FDir.Put("Q" + kSep + "Lib" + kSep + "UNIT000.TXT");
  EXPECT_EQ(Find("Q" + kSep + "Lib" + kSep + "UNIT.DAT", 0), Path("Q" + kSep + "Lib" + kSep + "UNIT000.TXT"));
  EXPECT_EQ(Find("Q" + kSep + "MYLIB" + kSep + "UNIT.DAT", 0), Path("Q" + kSep + "MYGER" + kSep + "UNIT000.TXT"));
}

// The whole language folder's name counts without regard to case, whatever stands before
// "LIB"; a folder named like the prefix alone plays no part.
TEST_F(Companion, LanguageFolderBesideAPrefixedLibInAnyCase) {
#if defined(_WIN32)
  GTEST_SKIP() << "names that differ only in case: a Linux rule";
#endif
  for (const std::string prefix : {"", "MY", "Old_"}) {
    for (const std::string ger : {"GER", "ger", "Ger", "gER"}) {
      // A new directory for each spelling, because a language folder left from an earlier round
      // would match as well.
      ScratchDir dir;
      std::string language = prefix + ger;
      // Changes the case of the prefix too: "MY" with "GER" becomes "mYGER", and "Old_" becomes
      // "old_GER". The match must therefore ignore case in the prefix as well as in the last three
      // letters.
      if (!prefix.empty()) language[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(language[0])));
      dir.MakeDir("GAME" + kSep + prefix + "LIB");
      dir.Put("GAME" + kSep + language + kSep + "UNIT000.TXT");
      const std::string unit = dir.Root() + "GAME" + kSep + prefix + "LIB" + kSep + "UNIT.DAT";
      EXPECT_EQ(FindCompanionFile(unit, "UNIT000.TXT", 0), dir.Root() + "GAME" + kSep + language + kSep + "UNIT000.TXT")
          << language;
      if (!prefix.empty()) {
        // A decoy such as GAME/MY/ger, which would be found if the prefix were taken for a folder
        // of its own.
        dir.Put("GAME" + kSep + prefix + kSep + ger + kSep + "UNIT000.TXT");
        EXPECT_EQ(FindCompanionFile(unit, "UNIT000.TXT", 0),
                  dir.Root() + "GAME" + kSep + language + kSep + "UNIT000.TXT")
            << "with GAME" << kSep << prefix << kSep << ger;
      }
      EXPECT_EQ(FindCompanionFile(unit, "UNIT000.TXT", 1), "");
    }
  }
}

TEST_F(Companion, NamesAreMatchedWithoutCaseAndFoundAsSpeltOnDisk) {
#if defined(_WIN32)
  GTEST_SKIP() << "names that differ only in case: a Linux rule";
#endif
  FDir.MakeDir("Q" + kSep + "LIB");
  FDir.Put("Q" + kSep + "LIB" + kSep + "unit000.txt");
  // The folder and the file both differ in case from what is asked for, and the expected path
  // keeps the disk's spelling of each.
  FDir.Put("Q" + kSep + "Ger" + kSep + "Wc000.Dat");
  const std::string unit = "Q" + kSep + "LIB" + kSep + "UNIT.DAT";
  EXPECT_EQ(Find(unit, 0), Path("Q" + kSep + "LIB" + kSep + "unit000.txt"));
  EXPECT_EQ(Find(unit, 0, "WC000.DAT"), Path("Q" + kSep + "Ger" + kSep + "Wc000.Dat"));
  EXPECT_EQ(Find(unit, 1, "WC000.DAT"), "");
}

TEST_F(Companion, DirectoriesNamedLikeTheFileDoNotCount) {
  FDir.MakeDir("Q" + kSep + "LIB" + kSep + "UNIT000.TXT");
  // The second directory differs only in case, so the search that ignores case must pass over
  // directories too.
  FDir.MakeDir("Q" + kSep + "LIB" + kSep + "unit000.TXT");
  EXPECT_EQ(Find("Q" + kSep + "LIB" + kSep + "UNIT.DAT", 0), "");
  FDir.Put("Q" + kSep + "GER" + kSep + "UNIT000.TXT");
  EXPECT_EQ(Find("Q" + kSep + "LIB" + kSep + "UNIT.DAT", 0), Path("Q" + kSep + "GER" + kSep + "UNIT000.TXT"));

  // A file named like the language directory is no directory.
  FDir.Put("R" + kSep + "ger", "x");
  FDir.MakeDir("R" + kSep + "LIB");
  EXPECT_EQ(Find("R" + kSep + "LIB" + kSep + "UNIT.DAT", 0), "");
}

TEST_F(Companion, RelativeUnitFilePath) {
  FDir.Put("LIB" + kSep + "UNIT000.TXT");
  FDir.Put("GER" + kSep + "WC000.DAT");
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it is put back before the results are
  // compared. Results for a relative unit file stay relative.
  fs::current_path(FDir.Root());
  const std::string names = FindCompanionFile("LIB" + kSep + "UNIT.DAT", "UNIT000.TXT", 0);
  const std::string weapons = FindCompanionFile("LIB" + kSep + "UNIT.DAT", "WC000.DAT", 0);
  // Without a folder part the search covers the current folder, the scratch root, which holds only
  // LIB and GER.
  const std::string bare = FindCompanionFile("UNIT.DAT", "unit000.txt", 0);
  fs::current_path(before);
  EXPECT_EQ(names, "LIB" + kSep + "UNIT000.TXT");
  EXPECT_EQ(weapons, "GER" + kSep + "WC000.DAT");
  EXPECT_EQ(bare, "");
}

TEST_F(Companion, FileExistsForFilesOnly) {
  const std::string file = FDir.Put("D" + kSep + "Unit000.Txt");
  fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);  // read-only counts
  FDir.MakeDir("D" + kSep + "SUB");
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(Path("D" + kSep + "UNIT000.TXT")));
  EXPECT_EQ(FindFileNoCase(Path("D" + kSep + "UNIT000.TXT")), file);
  EXPECT_FALSE(FileExists(Path("D" + kSep + "SUB")));
  EXPECT_FALSE(FileExists(Path("D" + kSep + "sub")));
  // The trailing separator leaves no file name to look for.
  EXPECT_FALSE(FileExists(Path("D" + kSep)));
  EXPECT_FALSE(FileExists(Path("D" + kSep + "UNIT000.TX")));
  EXPECT_FALSE(FileExists(Path("missing" + kSep + "UNIT000.TXT")));
  EXPECT_FALSE(FileExists(""));
  fs::permissions(file, fs::perms::owner_all, fs::perm_options::replace);
}

}  // namespace
