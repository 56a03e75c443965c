#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "document/documentcheck.h"
#include "document/unitdocument.h"
#include "gametext/codepage.h"
#include "samplefiles.h"
#include "testutil.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(UE_EXAMPLES_DIR) + "/sample/";
const std::string kSource = std::string(UE_EXAMPLES_DIR) + "/source";

// Every file under `root`, by its path below it.
std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).generic_string());
  return files;
}

}  // namespace

// The folder in the repository is what the generator makes of the source, byte for byte, and
// holds nothing else (a companion file in LIB would hide those of the language folders).
TEST(Sample, GeneratedFromItsSource) {
  ScratchDir out;
  WriteSampleFiles(kSource, out.Root());
  const std::set<std::string> expected = {"LIB/UNIT.DAT", "GER/UNIT000.TXT", "GER/WC000.DAT", "ENG/UNIT000.TXT",
                                          "ENG/WC000.DAT"};
  ASSERT_EQ(FilesUnder(out.Root()), expected);
  EXPECT_EQ(FilesUnder(kSample), expected);
  for (const std::string& file : expected) {
    SCOPED_TRACE(file);
    EXPECT_EQ(ReadFileBytes(out.Path(file)), ReadFileBytes(kSample + file));
  }
}

// Both versions open with every name and nothing the window could not show as stored.
TEST(Sample, OpensCleanInBothVersions) {
  struct Case {
    int Version;
    std::string Folder;
    std::string FirstName;  // UTF-8
  };
  const Case cases[] = {{0, "GER", "Spähtrupp"}, {1, "ENG", "Scout Squad"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Folder);
    const std::string unitFile = kSample + "LIB/UNIT.DAT";
    const OpenedDocument opened = OpenUnitDocument(unitFile, c.Version, kDefaultScrambleKey);
    const UnitDocument& doc = opened.Document;
    EXPECT_TRUE(opened.Warnings.empty());
    EXPECT_EQ(doc.NamesFileName, kSample + c.Folder + kSep + "UNIT000.TXT");
    EXPECT_EQ(doc.WeaponNamesFileName, kSample + c.Folder + kSep + "WC000.DAT");
    EXPECT_TRUE(doc.Scrambled);
    ASSERT_GE(doc.Units.Count(), 30u);
    EXPECT_EQ(AnsiToUtf8(doc.Units[0].Names[0]), c.FirstName);
    for (std::size_t i = 0; i < doc.Units.Count(); ++i) {
      const TMemUnit& u = doc.Units[i];
      EXPECT_TRUE(!u.Names[0].empty() && !u.Names[1].empty() && !u.Names[2].empty()) << "unit " << i;
      EXPECT_FALSE(u.Weapons[0].Name.empty()) << "unit " << i;
    }
    for (const DocumentFinding& f : CheckDocument(opened, ReadFileBytes(unitFile)))
      ADD_FAILURE() << f.File << ": " << f.Message;
  }
}
