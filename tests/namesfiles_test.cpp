/*
 * Checks how unit names and weapon names travel between a UnitTable and their two text files.
 * Names become numbered lines such as "#0064:0016{text}", the lines are packed into a container
 * that is either scrambled behind a marker or plain, and reading goes the same way back. Unit
 * names are found by the NameIds of each unit but written under numbers made from its index. A
 * weapon line holds four pairs of picture number and name, the number being one less than Pic,
 * with 100 standing for Pic 0. Many tests compare whole tables to show that a failed read changes
 * nothing.
 */
#include "gametext/namesfiles.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

#include "fileio/fileio.h"
#include "testutil.h"

namespace {

// Must differ from kDefaultScrambleKey: FilesWithTextButNoTaggedLineAreUnreadable scrambles with
// that key and expects noise when reading with this one.
const ScrambleKey kKey = {'Z', 'Y', 'X', 'W', 'V', 'U', 'T', 'S', 'R', 'Q', 'P', 'O', 'N', 'M'};

// Builds units whose ids are the numbers UnitNamesLines writes for them: unit 2 gets 2, 66 and
// 130. A file written from a table of up to 64 units can therefore be read straight into TableOf
// of the same count. Names start empty and weapons at their defaults.
UnitTable TableOf(std::size_t count) {
  UnitTable table;
  for (std::size_t i = 0; i < count; ++i) {
    TMemUnit unit;
    unit.NameIds = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                    static_cast<std::uint16_t>(i + 128)};
    table.Append(unit);
  }
  return table;
}

// The key can be chosen so that a test can make a file that does not fit the key it is read with.
std::string Marked(const LineList& lines, const ScrambleKey& key = kKey) {
  return BuildTextContainer(lines, true, key);
}
std::string Plain(const LineList& lines) { return BuildTextContainer(lines, false, kKey); }

// The unit file sits in LIB; its text files beside it.
class NamesFiles : public testing::Test {
 protected:
  // No test here creates this file; the readers use its path to find the text files.
  std::string UnitFile() const { return FDir.Root() + "LIB" + kSep + "UNIT.DAT"; }
  std::string PutNames(const std::string& bytes) const { return FDir.Put("LIB" + kSep + "UNIT000.TXT", bytes); }
  std::string PutWeapons(const std::string& bytes) const { return FDir.Put("LIB" + kSep + "WC000.DAT", bytes); }
  NamesFileInfo ReadNames(UnitTable& table, const ScrambleKey& key = kKey) const {
    return ReadUnitNamesFile(UnitFile(), 0, key, table);
  }
  NamesFileInfo ReadWeapons(UnitTable& table, const ScrambleKey& key = kKey) const {
    return ReadWeaponNamesFile(UnitFile(), 0, key, table);
  }
  // Reads a weapon-names file of the given lines (numbered from 0) into a table of `count` units.
  UnitTable WeaponsFromLines(const std::vector<std::string>& weaponLines, std::size_t count) const {
    // The list starts with an empty line, as the lists from WeaponNamesLines do, so the line of
    // unit i stands at index i + 1. The limit 0 given below is written as 0000 and cuts nothing.
    LineList lines{""};
    for (std::size_t i = 0; i < weaponLines.size(); ++i)
      AddTaggedLine(lines, weaponLines[i], static_cast<std::uint16_t>(i), 0);
    PutWeapons(Marked(lines));
    UnitTable table = TableOf(count);
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // a table.
    EXPECT_EQ(ReadWeapons(table).Status, NamesFileStatus::Read);
    return table;
  }
  ScratchDir FDir;
};

TEST_F(NamesFiles, MarkedUnitNamesAreReadAndWrittenBackMarked) {
  const std::string path =
      PutNames(Marked({"", "#0000:0016{Scout Walker}", "#0064:0016{Scout Walker II}", "#0128:0004{SCW}"}));
  UnitTable table = TableOf(1);
  const NamesFileInfo info = ReadNames(table);
  EXPECT_EQ(info.Status, NamesFileStatus::Read);
  EXPECT_EQ(info.Path, path);
  EXPECT_TRUE(info.Marker);
  EXPECT_EQ(table[0].Names, (std::array<std::string, 3>{"Scout Walker", "Scout Walker II", "SCW"}));
  // Passing on the marker flag found when reading is what makes a file go back in the form it came
  // in.
  EXPECT_EQ(BuildUnitNamesFile(table, info.Marker, kKey),
            Marked({"", "#0000:0016{Scout Walker}", "#0064:0016{Scout Walker II}", "#0128:0004{SCW}"}));
}

TEST_F(NamesFiles, PlainUnitNamesStayPlainAndUmlautsGoBackAsTheyCame) {
  // The literals are split because a hex escape takes in every hex digit that follows: in one
  // piece, the f and e of "fer" would belong to the escape.
  PutNames(Plain({"", "#0000:0016{Fl\x81gel}",
                  "#0064:0016{K\xE4"
                  "fer}",
                  "#0128:0004{\xE1\xDF}"}));
  UnitTable table = TableOf(1);
  const NamesFileInfo info = ReadNames(table);
  EXPECT_FALSE(info.Marker);
  // Reading exchanges bytes in pairs, 81 with FC and 84 with E4, and writing does the same again.
  // So even an E4 that was already in the file goes back unchanged. E1 and DF are left alone in
  // both directions.
  EXPECT_EQ(table[0].Names, (std::array<std::string, 3>{"Fl\xFCgel",
                                                        "K\x84"
                                                        "fer",
                                                        "\xE1\xDF"}));
  EXPECT_EQ(BuildUnitNamesFile(table, info.Marker, kKey), Plain({"", "#0000:0016{Fl\x81gel}",
                                                                 "#0064:0016{K\xE4"
                                                                 "fer}",
                                                                 "#0128:0004{\xE1\xDF}"}));
}

TEST_F(NamesFiles, NamesAreLookedUpByTheirIdsAndRenumberedOnWriting) {
  // Number 5 occurs twice and the first line wins. No unit of the table has the id 2, so "Stale"
  // is not read into any name.
  PutNames(Marked(
      {"", "#0005:0016{First}", "#0070:0016{Second}", "#0200:0004{Shrt}", "#0002:0016{Stale}", "#0005:0016{Later}"}));
  UnitTable table = TableOf(3);
  table[2].NameIds = {5, 70, 200};
  ASSERT_EQ(ReadNames(table).Status, NamesFileStatus::Read);
  EXPECT_EQ(table[2].Names, (std::array<std::string, 3>{"First", "Second", "Shrt"}));
  EXPECT_EQ(table[0].Names, (std::array<std::string, 3>{"", "", ""}));
  // Reading leaves the ids as they were; the new numbers appear only in the written lines.
  EXPECT_EQ(table[2].NameIds, (std::array<std::uint16_t, 3>{5, 70, 200}));

  // Numbers now come from the index, so unit 2 writes 2, 66 and 130 whatever its ids are. Units
  // without a name still get their lines, with empty text.
  EXPECT_EQ(UnitNamesLines(table),
            (LineList{"", "#0000:0016{}", "#0001:0016{}", "#0002:0016{First}", "#0064:0016{}", "#0065:0016{}",
                      "#0066:0016{Second}", "#0128:0004{}", "#0129:0004{}", "#0130:0004{Shrt}"}));
}

TEST_F(NamesFiles, NamesAreCutToSixteenSixteenAndFour) {
  UnitTable table = TableOf(1);
  table[0].Names = {"Heavy Assault Hovercraft", "Heavy Assault Hovercraft II", "ABCDEF"};
  // The second number in each tag is the limit used for the cut. Both long names end up as the
  // same 16 characters, which is allowed.
  EXPECT_EQ(UnitNamesLines(table),
            (LineList{"", "#0000:0016{Heavy Assault Ho}", "#0064:0016{Heavy Assault Ho}", "#0128:0004{ABCD}"}));
}

TEST_F(NamesFiles, SixtyFourUnitTypesGiveOneHundredNinetyThreeAndSixtyFiveLines) {
  const UnitTable table = TableOf(64);
  const LineList names = UnitNamesLines(table);
  // One empty line and three names for each of 64 units: 1 + 3 * 64 = 193.
  ASSERT_EQ(names.size(), 193u);
  EXPECT_EQ(names[0], "");
  std::set<int> numbers;
  for (std::size_t i = 1; i < names.size(); ++i) numbers.insert(std::stoi(names[i].substr(1, 4)));
  // 192 different numbers with 0 as the lowest and 191 as the highest leave no gap and no
  // duplicate.
  EXPECT_EQ(numbers.size(), 192u);
  EXPECT_EQ(*numbers.begin(), 0);
  EXPECT_EQ(*numbers.rbegin(), 191);

  const LineList weapons = WeaponNamesLines(table);
  ASSERT_EQ(weapons.size(), 65u);
  EXPECT_EQ(weapons[0], "");
  // Weapons that were never set have Pic 0 and no name, written as "100:-".
  EXPECT_EQ(weapons[64], "#0063:0000{100:-:100:-:100:-:100:-}");

  // A 65th unit type would share number 64 with the second name of unit type 0.
  EXPECT_THROW(UnitNamesLines(TableOf(65)), std::length_error);
}

using PicSet = std::array<std::uint8_t, 4>;
using WeaponNames = std::array<std::string, 4>;

PicSet PicsOf(const TMemUnit& unit) {
  PicSet pics;
  for (std::size_t w = 0; w < 4; ++w) pics[w] = unit.Weapons[w].Pic;
  return pics;
}
WeaponNames WeaponNamesOf(const TMemUnit& unit) {
  WeaponNames names;
  for (std::size_t w = 0; w < 4; ++w) names[w] = unit.Weapons[w].Name;
  return names;
}

TEST_F(NamesFiles, WeaponLinesGivePicturesAndNames) {
  struct Case {
    std::string Line;
    PicSet Pics;
    WeaponNames Names;
    std::string Written;
  };
  // In the third line -1 gives Pic 0, $1f is 31 and gives 32, " +7x" stops after the 7 and gives
  // 8, "abc" counts as 0 and gives 1; the fifth pair is ignored. In the fourth, "-" and an empty
  // field both mean no name, and the missing last pair gives picture 0. The fifth shows that
  // braces may stand in a name, that "--" is a real name, and that byte 84 is not exchanged as it
  // is in unit names.
  const std::vector<Case> cases = {
      {"5:Autocannon:100:-:100:-:100:-", {6, 0, 0, 0}, {"Autocannon", "", "", ""}, "5:Autocannon:100:-:100:-:100:-"},
      {"0:MG", {1, 1, 1, 1}, {"MG", "", "", ""}, "0:MG:0:-:0:-:0:-"},
      {"-1:A:$1f:B: +7x:C:abc:D:99:E", {0, 32, 8, 1}, {"A", "B", "C", "D"}, "100:A:31:B:7:C:0:D"},
      {"1:-:2::3", {2, 3, 4, 1}, {"", "", "", ""}, "1:-:2:-:3:-:0:-"},
      {"254:\x84{}\xFF:0:--", {255, 1, 1, 1}, {"\x84{}\xFF", "--", "", ""}, "254:\x84{}\xFF:0:--:0:-:0:-"},
      {"", {1, 1, 1, 1}, {"", "", "", ""}, "0:-:0:-:0:-:0:-"},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.Line);
  // One unit more than there are lines, for the check after the loop.
  UnitTable table = WeaponsFromLines(lines, cases.size() + 1);
  const LineList written = WeaponNamesLines(table);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(PicsOf(table[i]), cases[i].Pics) << cases[i].Line;
    EXPECT_EQ(WeaponNamesOf(table[i]), cases[i].Names) << cases[i].Line;
    // What is written is the tidied form, not the line as read: all four pairs are there, numbers
    // are decimal, and a missing name is "-".
    EXPECT_EQ(FindTaggedText(static_cast<std::uint16_t>(i), written), cases[i].Written) << cases[i].Line;
  }
  // A unit type without a line: picture 0 and no name for all four weapons.
  EXPECT_EQ(PicsOf(table[cases.size()]), (PicSet{1, 1, 1, 1}));
  EXPECT_EQ(WeaponNamesOf(table[cases.size()]), (WeaponNames{"", "", "", ""}));
}

TEST(PictureNumbers, ReadingAndMapping) {
  // Reads as far as the text makes sense and gives 0 if there is no digit, unlike the strict ini
  // parser: "12x" is 12 and "4 2" is 4. Huge numbers stop at a fixed large value, so they cannot
  // overflow into one that would pass as a picture.
  const std::vector<std::pair<std::string, long long>> reads = {
      {"", 0},       {"12x", 12},   {"  -1", -1}, {"+3", 3},  {"$1F", 31},
      {"-$a", -10},  {"$", 0},      {"-", 0},     {"x5", 0},  {"$g", 0},
      {"0100", 100}, {" \t42", 42}, {"4 2", 4},   {"- 1", 0}, {"99999999999999999999999", 1'000'000'000'000LL}};
  for (const auto& [field, value] : reads) EXPECT_EQ(ReadPictureNumber(field), value) << field;

  // A second value of -1 means the number is refused. 100 and -1 both give Pic 0, other numbers
  // give one more than themselves, and 254 is the highest because 255 + 1 does not fit in a byte.
  const std::vector<std::pair<long long, int>> maps = {
      {100, 0}, {-1, 0}, {0, 1}, {99, 100}, {101, 102}, {254, 255}, {255, -1}, {-2, -1}, {1'000'000'000'000LL, -1}};
  for (const auto& [number, pic] : maps) {
    // 77 is none of the expected results and is set afresh each time, so a call that reports
    // success without storing a value is noticed.
    std::uint8_t got = 77;
    EXPECT_EQ(PictureNumberToPic(number, got), pic >= 0) << number;
    if (pic >= 0) {
      EXPECT_EQ(got, pic) << number;
    }
  }
}

TEST_F(NamesFiles, APictureNumberOutOfRangeFailsAndLeavesTheTable) {
  for (const std::string bad : {"255", "-2", "$FF", "99999999999999999999"}) {
    LineList lines{""};
    // The line of unit 0 is good and only that of unit 1 is bad. A reader that filled the table
    // line by line would already have replaced "Before" when it fails.
    AddTaggedLine(lines, "5:Good:5:Good:5:Good:5:Good", 0, 0);
    AddTaggedLine(lines, "5:Good:" + bad + ":Bad", 1, 0);
    const std::string path = PutWeapons(Marked(lines));
    UnitTable table = TableOf(2);
    table[0].Weapons[0].Name = "Before";
    const UnitTable before = table;
    try {
      ReadWeapons(table);
      ADD_FAILURE() << bad;
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      // The message must quote the field as the file has it, "$FF" rather than 255, so that a user
      // can search for it.
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
    EXPECT_EQ(table, before) << bad;
  }
}

TEST_F(NamesFiles, TinyWeaponFilesHoldNoLines) {
  // No bytes, fewer bytes than the marker, and the marker alone all count as a file without lines.
  // Each unit then gets picture 0, which is Pic 1, as if its own line were missing.
  for (const char* bytes : {"", "TPW", "TPWM"}) {
    PutWeapons(bytes);
    UnitTable table = TableOf(2);
    EXPECT_EQ(ReadWeapons(table).Status, NamesFileStatus::Read) << bytes;
    EXPECT_EQ(PicsOf(table[1]), (PicSet{1, 1, 1, 1})) << bytes;
  }
}

TEST_F(NamesFiles, WeaponNamesAreAlwaysWrittenMarked) {
  UnitTable table = TableOf(2);
  // Pic 36 is written as picture number 35.
  table[1].Weapons[2] = TWeapon{.Pic = 36, .Name = "SA Miss"};
  const std::string bytes = BuildWeaponNamesFile(table, kKey);
  EXPECT_EQ(bytes.substr(0, 4), "TPWM");
  EXPECT_EQ(bytes, Marked({"", "#0000:0000{100:-:100:-:100:-:100:-}", "#0001:0000{100:-:100:-:35:SA Miss:100:-}"}));
}

TEST_F(NamesFiles, MissingFilesAreReportedAndLeaveTheTable) {
  UnitTable table = TableOf(2);
  // Values that differ from a fresh table, so that a reader which clears the table before looking
  // for the file is caught.
  table[0].Names[0] = "Kept";
  table[0].Weapons[0].Pic = 9;
  const UnitTable before = table;
  for (const NamesFileInfo& info : {ReadNames(table), ReadWeapons(table)}) {
    EXPECT_EQ(info.Status, NamesFileStatus::NotFound);
    EXPECT_EQ(info.Path, "");
  }
  EXPECT_EQ(table, before);

  // The language version picks the directory beside LIB.
  const std::string path = FDir.Put("GER" + kSep + "unit000.txt", Marked({"", "#0000:0016{Ger}"}));
  // The same file is invisible to version 1 and found by version 0. It is found although its name
  // is in lower case here, and the path comes back as it is spelled on disk.
  EXPECT_EQ(ReadUnitNamesFile(UnitFile(), 1, kKey, table).Status, NamesFileStatus::NotFound);
  const NamesFileInfo info = ReadUnitNamesFile(UnitFile(), 0, kKey, table);
  EXPECT_EQ(info.Path, path);
  EXPECT_EQ(table[0].Names[0], "Ger");
}

// A file scrambled with another key reads as noise: it must not pass for a file without names.
TEST_F(NamesFiles, FilesWithTextButNoTaggedLineAreUnreadable) {
  const ScrambleKey other = kDefaultScrambleKey;
  const std::string names = PutNames(Marked({"", "#0000:0016{Scout Walker}", "#0064:0016{Walker}"}, other));
  const std::string weapons = PutWeapons(Marked({"", "#0000:0000{5:Autocannon:100:-:100:-:100:-}"}, other));
  UnitTable table = TableOf(1);
  // Were noise taken for a file without names, these would be emptied, and a later save would
  // write the empty names out.
  table[0].Names = {"Kept", "Kept", "Kept"};
  table[0].Weapons[0] = TWeapon{.Pic = 3, .Name = "Kept"};
  const UnitTable before = table;

  NamesFileInfo info = ReadNames(table);
  EXPECT_EQ(info.Status, NamesFileStatus::Unreadable);
  // Unlike a missing file, an unreadable one is reported with its path.
  EXPECT_EQ(info.Path, names);
  info = ReadWeapons(table);
  EXPECT_EQ(info.Status, NamesFileStatus::Unreadable);
  EXPECT_EQ(info.Path, weapons);
  EXPECT_EQ(table, before);

  // A plain weapon-names file is unscrambled all the same and turns into noise.
  PutWeapons(Plain({"", "#0000:0000{5:Autocannon:100:-:100:-:100:-}"}));
  // The weapon reader does not go by the marker, whereas the unit-names reader accepts plain
  // files.
  EXPECT_EQ(ReadWeapons(table).Status, NamesFileStatus::Unreadable);
  // Lines of five-digit numbers alone are no tagged lines either.
  PutNames(Plain({"", "#12345:0016{Tank}"}));
  EXPECT_EQ(ReadNames(table).Status, NamesFileStatus::Unreadable);
  EXPECT_EQ(table, before);
}

TEST_F(NamesFiles, EmptyFilesAndStrayLinesAreStillRead) {
  UnitTable table = TableOf(1);
  table[0].Names[0] = "Old";
  // None of these holds any text besides the marker and line ends, which is what sets them apart
  // from an unreadable file. They are read as having no names, so the old name is cleared.
  for (const std::string& bytes : {std::string("TPWM"), Marked({"", "", ""}), Plain({"\r\n"})}) {
    PutNames(bytes);
    EXPECT_EQ(ReadNames(table).Status, NamesFileStatus::Read);
    EXPECT_EQ(table[0].Names[0], "");
  }
  // One tagged line is enough for the file to count as readable; the lines around it are skipped.
  PutNames(Plain({"; names", "#0000:0016{Tank}", "junk"}));
  EXPECT_EQ(ReadNames(table).Status, NamesFileStatus::Read);
  EXPECT_EQ(table[0].Names[0], "Tank");
}

TEST_F(NamesFiles, AShortUnitNamesFileFailsNamingIt) {
  // The same three bytes are accepted as an empty weapon-names file in TinyWeaponFilesHoldNoLines,
  // but here they are an error.
  const std::string path = PutNames("TPW");
  UnitTable table = TableOf(1);
  try {
    ReadNames(table);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST_F(NamesFiles, TextsThatWouldNotReadBackAreRefusedBeforeWriting) {
  using namespace std::string_literals;
  const std::string path = PutNames("old");
  // The s suffix keeps the whole of "A\0B"; made from a plain literal, the string would end at the
  // NUL and be just "A".
  for (const std::string& bad : {"A\rB"s, "A\nB"s, "A\0B"s}) {
    UnitTable table = TableOf(2);
    table[1].Names[1] = bad;
    EXPECT_THROW(WriteUnitNamesFile(path, table, true, kKey), std::invalid_argument);
    table = TableOf(2);
    table[1].Weapons[3].Name = bad;
    EXPECT_THROW(BuildWeaponNamesFile(table, kKey), std::invalid_argument);
  }
  // The texts are checked before the file is opened for writing, so a refused table does not cost
  // the user the old file.
  EXPECT_EQ(ReadWholeFile(path), "old");

  UnitTable table = TableOf(1);
  // The colon separates the fields of a weapon line, so this name would come back as "A" with "B"
  // taken for the next picture number.
  table[0].Weapons[0].Name = "A:B";
  EXPECT_THROW(BuildWeaponNamesFile(table, kKey), std::invalid_argument);
  // ":" is plain text in a unit name, and what the limit cuts off is never written.
  table = TableOf(1);
  table[0].Names = {"a:b", "x", "ABCD\r\n"};
  EXPECT_EQ(UnitNamesLines(table), (LineList{"", "#0000:0016{a:b}", "#0064:0016{x}", "#0128:0004{ABCD}"}));
}

// Random bytes except the line ends and NUL, which no line can hold.
std::string RandomText(std::mt19937& rng, std::size_t maxLength, bool weaponName) {
  std::string text(rng() % (maxLength + 1), '\0');
  for (char& c : text) {
    // The remainder plus 1 lies in 1 to 255, which rules out NUL; line ends, and the colon in
    // weapon names, are drawn again.
    do c = static_cast<char>(rng() % 255 + 1);
    while (c == '\r' || c == '\n' || (weaponName && c == ':'));
  }
  // A weapon name of just "-" would read back as no name.
  return weaponName && text == "-" ? "+" : text;
}

TEST_F(NamesFiles, WrittenFilesReadBackAsTheyWereWritten) {
  std::vector<UnitTable> tables;
  // Every byte that a line can hold, in first names.
  UnitTable allBytes = TableOf(16);
  std::string bytes;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
  // 253 bytes are left without NUL, CR and LF. Sixteen units of 16 characters hold them all, the
  // last one taking the remaining 13.
  for (std::size_t i = 0; i < 16; ++i) allBytes[i].Names[0] = bytes.substr(i * 16, 16);
  tables.push_back(allBytes);

  // The directory has to exist before the first write below, and nothing else in this test creates
  // it.
  FDir.MakeDir("LIB");
  // A fixed seed gives the same tables on every run, so a failure can be repeated.
  std::mt19937 rng(2024);
  for (int round = 0; round < 30; ++round) {
    UnitTable table = TableOf(rng() % 64 + 1);
    for (std::size_t i = 0; i < table.Count(); ++i) {
      table[i].Names = {RandomText(rng, 16, false), RandomText(rng, 16, false), RandomText(rng, 4, false)};
      for (TWeapon& w : table[i].Weapons) {
        w.Pic = static_cast<std::uint8_t>(rng() % 256);
        // Pic 101 would be written as number 100 and read back as Pic 0, so it cannot make the
        // round trip.
        if (w.Pic == 101) w.Pic = 0;  // picture 100 is the file's "no picture"
        w.Name = RandomText(rng, 24, true);
      }
    }
    tables.push_back(table);
  }

  for (std::size_t t = 0; t < tables.size(); ++t) {
    const UnitTable& table = tables[t];
    // Tables take turns between scrambled and plain unit names, which tests the marker flag both
    // ways. Weapon names have no such choice.
    const bool scrambled = t % 2 == 0;
    WriteUnitNamesFile(FDir.Root() + "LIB" + kSep + "UNIT000.TXT", table, scrambled, kKey);
    WriteWeaponNamesFile(FDir.Root() + "LIB" + kSep + "WC000.DAT", table, kKey);

    // A fresh table has the ids that match the numbers just written, so names can only come from
    // the files.
    UnitTable read = TableOf(table.Count());
    const NamesFileInfo names = ReadNames(read);
    ASSERT_EQ(names.Status, NamesFileStatus::Read);
    EXPECT_EQ(names.Marker, scrambled);
    ASSERT_EQ(ReadWeapons(read).Status, NamesFileStatus::Read);
    for (std::size_t i = 0; i < table.Count(); ++i) {
      ASSERT_EQ(read[i].Names, table[i].Names) << "table " << t << ", unit " << i;
      ASSERT_EQ(PicsOf(read[i]), PicsOf(table[i])) << "table " << t << ", unit " << i;
      ASSERT_EQ(WeaponNamesOf(read[i]), WeaponNamesOf(table[i])) << "table " << t << ", unit " << i;
    }
    // Reading and writing again gives the same bytes.
    EXPECT_EQ(BuildUnitNamesFile(read, names.Marker, kKey), ReadWholeFile(names.Path));
    EXPECT_EQ(BuildWeaponNamesFile(read, kKey), ReadWholeFile(FDir.Root() + "LIB" + kSep + "WC000.DAT"));
  }
}

}  // namespace
