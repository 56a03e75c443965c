// survey on four records written byte by byte: its lines, its JSON and its CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "gametext/namesfiles.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace {

// Outcome of one run. Out and Err are kept apart so that a test can demand an empty Err while it
// reads Out.
struct Result {
  int Status = -1;
  std::string Out, Err;
};

// Unit 0 sets 04-5 and "conquer shops" (0x04 bit 3), unit 1 "conquer shops", unit 2 04-5 and
// unit 3 "conquer shops"; Unknown0C is 0, 7, 200, 7; byte 0x51, which no field holds, is 0x12 in
// unit 1; bit 30 of weapon 1's word (0x37 bit 6), which no field holds, is set in unit 3.
class Survey : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so every test gets its own game folder and may
  // delete files in it.
  Survey() {
    // Every byte starts at 0, so an offset that is never set holds one value in all four units.
    // The expected counts rely on that.
    std::string bytes(4 * kFileUnitSize, '\0');
    // `offset` counts from the start of the unit's own record. A value above 127 keeps its bit
    // pattern in the char: 200 is stored as 0xC8 and the survey must report it as 200 again.
    auto set = [&](std::size_t unit, std::size_t offset, int value) {
      bytes[unit * kFileUnitSize + offset] = static_cast<char>(value);
    };
    set(0, 0x04, 0x28);
    set(1, 0x04, 0x08);
    set(2, 0x04, 0x20);
    set(3, 0x04, 0x08);
    set(1, 0x0C, 7);
    set(2, 0x0C, 200);
    set(3, 0x0C, 7);
    set(1, 0x51, 0x12);
    set(3, 0x37, 0x40);
    UnitTable names;
    // The names are in the game's code page: 0xE4 is the a-umlaut, which the output must show as
    // UTF-8. The quotes in the third name test the escaping in text and JSON.
    const char* firstNames[] = {"Sp\xE4her", "Walker", "Tank \"A\"", "Zug"};
    for (std::size_t i = 0; i < 4; ++i) {
      // Only the low byte of each id is written to the record. The largest is 3 + 128 = 131, so
      // the high byte can stay 0.
      const auto id = static_cast<std::uint16_t>(i);
      set(i, 0x10, id);
      set(i, 0x12, id + 64);
      set(i, 0x14, id + 128);
      // This unit serves only to build the names files. Its ids must equal those just put in the
      // record, or the names would not be found for it.
      TMemUnit unit;
      unit.NameIds = {id, static_cast<std::uint16_t>(id + 64), static_cast<std::uint16_t>(id + 128)};
      unit.Names[0] = firstNames[i];
      names.Append(unit);
    }
    FUnitFile = FGame.Put("LIB" + kSep + "UNIT.DAT", bytes);
    FGame.Put("GER" + kSep + "UNIT000.TXT", BuildUnitNamesFile(names, true, kDefaultScrambleKey));
    // The units have no weapon names, but the file is written all the same, as the text test
    // expects a run without warnings.
    FGame.Put("GER" + kSep + "WC000.DAT", BuildWeaponNamesFile(names, kDefaultScrambleKey));
  }

  // `options` follow the command and the unit file, so an empty list runs a plain survey. The ini
  // path lies in the scratch folder, which keeps the user's own settings out of the result.
  Result Run(std::vector<std::string> options) {
    options.insert(options.begin(), {"survey", FUnitFile});
    std::istringstream in;
    std::ostringstream out, err;
    const int status = RunCli(options, in, out, err, FGame.Path("unitedit.ini"));
    return {status, out.str(), err.str()};
  }

  ScratchDir FGame;
  std::string FUnitFile;
};

// A '\r' before the line end would stay in the line and make the comparisons fail.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The whole line must match, so text added at its end fails too; the order of the lines is not
// checked.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

// Units by number and first name, or by number alone when the unit-names file is not there; a
// list of more than half the units names the others.
TEST_F(Survey, TextNamesTheUnitsOfEachBitAndValue) {
  const Result named = Run({"--format", "text"});
  ASSERT_EQ(named.Status, kExitOk) << named.Err;
  EXPECT_EQ(named.Err, "");
  const std::vector<std::string> lines = Lines(named.Out);
  EXPECT_EQ(lines.front(), "0x00  no field; a save writes 0: 1 value in 4 units: 0 x4 (every unit)");
  // Bit 3 is set in 3 of 4 units, more than half, so the one other unit is named; bit 5 is set in
  // 2, exactly half, so its units are listed.
  for (const char* line : {
           "0x04 bit 3  SpecialFlags[0] \"conquer shops\": set in 3 of 4 units: all but 2 \"Tank \\\"A\\\"\"",
           "0x04 bit 5  SpecialFlags[0] \"04-5\": set in 2 of 4 units: 0 \"Sp\u00E4her\", 2 \"Tank \\\"A\\\"\"",
           "0x04 bit 6  SpecialFlags[0] \"04-6\": set in 0 of 4 units",
           "0x0C  Unknown0C: 3 values in 4 units: 0 x1 (0 \"Sp\u00E4her\"); 7 x2 (1 \"Walker\", 3 \"Zug\"); 200 x1 "
           "(2 \"Tank \\\"A\\\"\")",
           "0x37 bit 6  no field; a save clears it: set in 1 of 4 units: 3 \"Zug\"",
           "0x37 bit 7  W1.UnknownFlag: set in 0 of 4 units",
           "0x51  no field; a save writes 0: 2 values in 4 units: 0 x3 (all but 1 \"Walker\"); 18 x1 (1 \"Walker\")",
       })
    EXPECT_TRUE(HasLine(lines, line)) << line << "\nin\n" << named.Out;

  // Without this file the run still succeeds: it warns and falls back to bare numbers.
  std::filesystem::remove(FsPath(FGame.Path("GER" + kSep + "UNIT000.TXT")));
  const Result numbers = Run({"--format", "text"});
  ASSERT_EQ(numbers.Status, kExitOk) << numbers.Err;
  EXPECT_NE(numbers.Err.find("warning"), std::string::npos) << numbers.Err;
  for (const char* line : {
           "0x04 bit 5  SpecialFlags[0] \"04-5\": set in 2 of 4 units: 0, 2",
           "0x51  no field; a save writes 0: 2 values in 4 units: 0 x3 (all but 1); 18 x1 (1)",
       })
    EXPECT_TRUE(HasLine(Lines(numbers.Out), line)) << line << "\nin\n" << numbers.Out;
}

TEST_F(Survey, JsonHasEveryUnitOfABitAndOfAValue) {
  // With no --format the output is JSON.
  const Result r = Run({});
  ASSERT_EQ(r.Status, kExitOk) << r.Err;
  const nlohmann::json survey = nlohmann::json::parse(r.Out);
  EXPECT_EQ(survey["unitFile"], FUnitFile);
  EXPECT_EQ(survey["unitCount"], 4);
  // A negative `bit` finds a byte entry. It must be tested first, because those entries have no
  // "bit" key and a const json may not be indexed by a missing one. ADD_FAILURE does not end the
  // test, so a null is returned for the caller to compare.
  auto find = [&](const char* list, int offset, int bit) {
    for (const nlohmann::json& e : survey[list])
      if (e["offset"] == offset && (bit < 0 || e["bit"] == bit)) return e;
    ADD_FAILURE() << list << " has no " << offset << " bit " << bit;
    return nlohmann::json();
  };
  // The whole object is compared: a missing or extra key fails, key order does not matter, and the
  // order of the units does.
  EXPECT_EQ(find("bits", 0x04, 5), nlohmann::json::parse(R"({"offset": 4, "offsetHex": "0x04", "bit": 5,
      "field": "SpecialFlags[0]", "caption": "04-5", "count": 2,
      "units": [{"unit": 0, "name": "Sp\u00e4her"}, {"unit": 2, "name": "Tank \"A\""}]})"));
  EXPECT_EQ(find("bits", 0x37, 6), nlohmann::json::parse(R"({"offset": 55, "offsetHex": "0x37", "bit": 6,
      "field": null, "caption": null, "count": 1, "units": [{"unit": 3, "name": "Zug"}]})"));
  // The values come in ascending order, each with its own units.
  EXPECT_EQ(find("bytes", 0x0C, -1), nlohmann::json::parse(R"({"offset": 12, "offsetHex": "0x0C", "field": "Unknown0C",
      "values": [
        {"value": 0, "count": 1, "units": [{"unit": 0, "name": "Sp\u00e4her"}]},
        {"value": 7, "count": 2, "units": [{"unit": 1, "name": "Walker"}, {"unit": 3, "name": "Zug"}]},
        {"value": 200, "count": 1, "units": [{"unit": 2, "name": "Tank \"A\""}]}]})"));
  const nlohmann::json reserved = find("bytes", 0x51, -1);
  EXPECT_TRUE(reserved["field"].is_null());
  // Index 1 is the value 18 (0x12), since 0, held by the other three units, comes first.
  EXPECT_EQ(reserved["values"][1], nlohmann::json::parse(R"({"value": 18, "count": 1,
      "units": [{"unit": 1, "name": "Walker"}]})"));
}

TEST_F(Survey, CsvRowPerEntryWithTheDumpsSeparatorAndMark) {
  const Result r = Run({"--format", "csv", "--sep", ";", "--bom"});
  ASSERT_EQ(r.Status, kExitOk) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  // The byte order mark is still joined to the first heading, as Lines strips nothing.
  EXPECT_EQ(lines.front(), "\xEF\xBB\xBFOffset;Bit;Field;Caption;Count;Values;Units");
  // Count has two senses: for a bit, the units that set it; for a byte, its different values, so
  // 0x0C gives 3 for 0, 7 and 200. Units are listed in full here, even for 0 at 0x51, which three
  // of the four hold.
  for (const char* line : {
           R"("0x04";5;"SpecialFlags[0]";"04-5";2;;"0 2")",
           R"("0x04";6;"SpecialFlags[0]";"04-6";0;;"")",
           R"("0x0C";;"Unknown0C";"";3;"0:1 7:2 200:1";"0: 0; 7: 1 3; 200: 2")",
           R"("0x51";;"";"";2;"0:3 18:1";"0: 0 2 3; 18: 1")",
       })
    EXPECT_TRUE(HasLine(lines, line)) << line << "\nin\n" << r.Out;
}

TEST_F(Survey, RefusesWhatItCannotDo) {
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{"survey", FGame.Path("LIB" + kSep + "NONE.DAT")}, FGame.Path("LIB" + kSep + "NONE.DAT")},
      {{"survey", FUnitFile, "--format", "text", "--encoding", "cp1252"}, "--encoding is for CSV"},
      {{"survey", FUnitFile, "--format", "csv", "--encoding", "cp1252", "--bom"}, "--bom marks UTF-8"},
  };
  // The arguments go to RunCli directly, because Run would always put the existing unit file
  // first. A refusal must leave the output empty, not cut off part way.
  for (const Case& c : cases) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(RunCli(c.Args, in, out, err, FGame.Path("unitedit.ini")), kExitError) << c.Message;
    EXPECT_EQ(out.str(), "") << c.Message;
    EXPECT_NE(err.str().find(c.Message), std::string::npos) << err.str();
  }
}
