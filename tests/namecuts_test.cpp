#include "document/namecuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gametext/namesfiles.h"
#include "gametext/taggedtext.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace {

struct Names {
  std::string First, Second, ShortName;
};

// A unit file with its unit-names file beside it.
OpenedDocument OpenGame(const ScratchDir& dir, const std::vector<Names>& names, bool namesFile = true) {
  UnitTable table;
  for (std::size_t i = 0; i < names.size(); ++i) {
    TMemUnit u;
    u.NameIds = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                 static_cast<std::uint16_t>(i + 128)};
    u.Names = {names[i].First, names[i].Second, names[i].ShortName};
    table.Append(u);
  }
  dir.Put("unit0.dat", EncodeUnitFile(table, NameIdRule::Keep));
  if (namesFile) {
    // The file holds the names whole, as another program may have written them.
    LineList lines{""};
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t i = 0; i < table.Count(); ++i)
        AddTaggedLine(lines, table[i].Names[k], static_cast<std::uint16_t>(64 * k + i), 0);
    AnsiToDos(lines);
    dir.Put("UNIT000.TXT", BuildTextContainer(lines, true, kDefaultScrambleKey));
  }
  return OpenUnitDocument(dir.Path("unit0.dat"), 0, kDefaultScrambleKey);
}

}  // namespace

// The cuts listed are exactly what a save leaves out: after the cut, the document equals the
// saved files read back, and nothing is left to cut.
TEST(NameCuts, ListWhatASaveCutsAndTheCutDocumentReadsBackFromTheSavedFiles) {
  const std::string sixteen = "ABCDEFGHIJKLMNOP";
  ScratchDir dir;
  OpenedDocument opened = OpenGame(dir, {
                                            {sixteen, sixteen, "WXYZ"},               // at the limits: kept
                                            {sixteen + "Q", "short", "W\xE4lke"},     // first and short cut
                                            {"", sixteen + "\xFC\xFC\xFC", "ABCDE"},  // second and short cut
                                        });
  UnitDocument& doc = opened.Document;
  ASSERT_TRUE(doc.HaveNames());

  const std::vector<NameCut> cuts = NameCuts(doc);
  struct Expected {
    std::size_t Unit, Name;
    std::string Kept;
  };
  const Expected expected[] = {{1, 0, sixteen}, {1, 2, "W\xE4lk"}, {2, 1, sixteen}, {2, 2, "ABCD"}};
  ASSERT_EQ(cuts.size(), std::size(expected));
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cuts[i].Unit, expected[i].Unit);
    EXPECT_EQ(cuts[i].Name, expected[i].Name);
    EXPECT_EQ(cuts[i].Kept, expected[i].Kept);
  }
  EXPECT_STREQ(NameCutTitle(0), "first name");
  EXPECT_STREQ(NameCutTitle(2), "short name");

  SaveUnitDocument(doc);
  EXPECT_EQ(CutNames(doc).size(), cuts.size());
  EXPECT_TRUE(NameCuts(doc).empty());
  const OpenedDocument reread = OpenUnitDocument(doc.UnitFileName, 0, kDefaultScrambleKey);
  for (std::size_t i = 0; i < doc.Units.Count(); ++i) EXPECT_EQ(reread.Document.Units[i].Names, doc.Units[i].Names);
}

// Without the unit-names file a save writes no names, so it cuts none.
TEST(NameCuts, NoneWithoutTheUnitNamesFile) {
  ScratchDir dir;
  OpenedDocument opened = OpenGame(dir, {{"x", "y", "z"}}, false);
  opened.Document.Units[0].Names[0] = std::string(40, 'L');
  EXPECT_TRUE(NameCuts(opened.Document).empty());
  EXPECT_TRUE(CutNames(opened.Document).empty());
  EXPECT_EQ(opened.Document.Units[0].Names[0].size(), 40u);
}
