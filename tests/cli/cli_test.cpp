/*
 * Runs the command-line program in process, through RunCli with string streams, and checks its
 * exit status, its text and the files it leaves. A test puts a UnitTable into a Game, a scratch
 * folder with the unit file and its names files, then calls Cli::Run and compares the bytes, dates
 * or decoded units of that folder. Names files are scrambled with the key that Run passes, so they
 * can be read unless a test withholds it. Untouched judges file dates, so FilesDatedBack has to
 * come before the run in question. The git test starts the built executable, since git must call
 * it.
 */
#include "cli.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "document/unitdocument.h"
#include "gametext/namesfiles.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

// Fourteen capitals, the length a key has in the settings. It must differ from the built-in key:
// several tests count on names being unreadable when this one is not passed.
const std::string kKeyText = "QWERTZUIOPASDF";

// Parsed from the same text that Run passes as --key, so the files a test writes and the program
// that reads them cannot drift apart.
ScrambleKey Key() {
  ScrambleKey key;
  ParseScrambleKey(kKeyText, key);
  return key;
}

// A game folder: the unit file in LIB, its names files in GER (or ENG).
class Game {
 public:
  std::string UnitFile() const { return FDir.Path("LIB" + kSep + "unit0.dat"); }
  // Follows the language of the last Put. A names file put earlier under another language stays on
  // disk, but this path no longer leads to it.
  std::string NamesFile() const { return FDir.Path(FLanguage + kSep + "UNIT000.TXT"); }
  std::string WeaponsFile() const { return FDir.Path(FLanguage + kSep + "WC000.DAT"); }
  const ScratchDir& Dir() const { return FDir; }

  // Any number of records, with the ids they hold; a companion file not wanted is removed.
  void Put(const UnitTable& table, bool names = true, bool weapons = true, const std::string& language = "GER") {
    // Set before anything else, because NamesFile() and WeaponsFile() below build their paths from
    // it.
    FLanguage = language;
    std::string bytes;
    for (std::size_t i = 0; i < table.Count(); ++i) {
      // Records are encoded one at a time and joined. That lets a test store 65 of them, one more
      // than a unit file may hold, and Keep leaves swapped name ids as the test set them.
      UnitTable one;
      one.Append(table[i]);
      bytes += EncodeUnitFile(one, NameIdRule::Keep);
    }
    FDir.Put("LIB" + kSep + "unit0.dat", bytes);
    // Removing comes before writing, so a companion file from an earlier Put cannot be read by a
    // test that asked for none. A file that is not there is no error for remove.
    fs::remove(NamesFile());
    fs::remove(WeaponsFile());
    if (names) FDir.Put(language + kSep + "UNIT000.TXT", BuildUnitNamesFile(table, true, Key()));
    if (weapons) FDir.Put(language + kSep + "WC000.DAT", BuildWeaponNamesFile(table, Key()));
  }
  // Changes bytes of the unit file as they stand.
  void EditUnitBytes(const std::function<void(std::string&)>& edit) const {
    // Works on the raw bytes, past the encoder, so a test can set bits that no field holds or
    // leave a partial record at the end.
    std::string bytes = ReadFileBytes(UnitFile());
    edit(bytes);
    WriteFileBytes(UnitFile(), bytes);
  }
  // Opens with language 0, German. After a Put into ENG the names seen here are not the ones just
  // put, so those tests compare numbers alone.
  UnitTable Units() const { return OpenUnitDocument(UnitFile(), 0, Key()).Document.Units; }

  // Every file with its bytes; its time of last change dates back an hour, so that a write shows.
  std::map<std::string, std::string> Files() const {
    // Keyed by path, so two maps differ when a file was added or removed as well as when its bytes
    // changed; a stray .bak file shows up too.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(FDir.Dir()))
      if (entry.is_regular_file()) files[entry.path().string()] = ReadFileBytes(entry.path().string());
    return files;
  }
  std::map<std::string, std::string> FilesDatedBack() const {
    for (const auto& entry : fs::recursive_directory_iterator(FDir.Dir()))
      if (entry.is_regular_file()) fs::last_write_time(entry.path(), kOldTime);
    return Files();
  }
  // True when every file still has the time FilesDatedBack gave it (as closely as the file system
  // keeps a time: Windows in steps of 100 ns, FAT of 2 s).
  bool Untouched() const {
    // A file written during the test is dated about an hour after kOldTime, far beyond the
    // one-minute margin, so even a rewrite with the same bytes is noticed. A file created by the
    // run counts as a touch as well.
    for (const auto& entry : fs::recursive_directory_iterator(FDir.Dir()))
      if (entry.is_regular_file() && fs::last_write_time(entry.path()) > kOldTime + std::chrono::minutes(1))
        return false;
    return true;
  }

 private:
  // One value for the whole process: setting the dates and judging them must use the same moment,
  // or the margin would mean nothing.
  static inline const fs::file_time_type kOldTime = fs::file_time_type::clock::now() - std::chrono::hours(1);
  ScratchDir FDir;
  std::string FLanguage = "GER";
};

struct Result {
  int Status = -1;
  std::string Out, Err;
};

// googletest builds a new fixture for each test, so game folder, work folder and settings start
// fresh and no test depends on what another left behind.
class Cli : public testing::Test {
 protected:
  // With our key unless told otherwise; settings from the scratch folder's unitedit.ini.
  Result Run(std::vector<std::string> args, bool withKey = true, const std::string& input = "") {
    // The key goes in front of the command name, as an option of the program as a whole. Tests of
    // the built-in key or of the settings pass false to leave it out.
    if (withKey) args.insert(args.begin(), {"--key", kKeyText});
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunCli(args, in, out, err, FWork.Path("unitedit.ini"));
    return {status, out.str(), err.str()};
  }
  std::string Changes(const std::string& name, const std::string& content) { return FWork.Put(name, content); }
  // The dump written to a file for apply.
  std::string DumpTo(const std::string& name, std::vector<std::string> options) {
    // The options come in by value, so the caller's list stays as it was and can be looked at
    // again when the apply command is put together.
    options.insert(options.begin(), {"dump", FGame.UnitFile()});
    const Result r = Run(options);
    // EXPECT rather than ASSERT: a fatal googletest assertion returns without a value and would
    // not compile in a function that returns a string.
    EXPECT_EQ(r.Status, kExitOk) << r.Err;
    return Changes(name, r.Out);
  }

  Game FGame;
  // Kept apart from the game folder, so changes files and settings written here do not appear in
  // FGame.Files() and upset a comparison of the game's files.
  ScratchDir FWork;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline gives no extra empty line after a final line feed, so the size is the number of lines
  // printed: "a\nb\n" gives 2.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

// A dump applied to its own file changes nothing, so nothing is written, even where a save
// would write other bytes (name ids out of order, a reserved byte set).
TEST_F(Cli, ApplyingItsOwnDumpWritesNothing) {
  // Apply is given neither --sep nor --bom for these, so it has to recognise the separator and the
  // mark from the file's own content.
  const std::vector<std::pair<std::string, std::vector<std::string>>> forms = {
      {"d.json", {}},
      {"d.csv", {"--format", "csv"}},
      {"d.csv", {"--format", "csv", "--sep", ";", "--bom"}},
      {"d.txt", {"--format", "csv", "--sep", "tab"}},
      {"d.csv", {"--format", "csv", "--sep", ";", "--encoding", "cp1252"}},
      {"d.csv", {"--format", "csv", "--fields", "Names,W2.Name,Armor"}},
      {"d.json", {"--fields", "W3,NameIds[1],names[2]"}},
  };
  // The second round stores a file that a save would tidy up. If apply saved in spite of finding
  // no change, the bytes would differ there.
  for (bool odd : {false, true}) {
    UnitTable table = TestTable(5);
    // Unit 0 now holds the ids 3, 67, 131 and unit 3 holds 0, 64, 128; a save would number them by
    // position again.
    if (odd) std::swap(table[0].NameIds, table[3].NameIds);
    FGame.Put(table);
    // Records are 88 bytes long, so offset 0x51 (81) falls into the first one. No field holds that
    // byte, and a save would write 0 there.
    if (odd) FGame.EditUnitBytes([](std::string& b) { b[0x51] = 0x7F; });
    for (const auto& [name, options] : forms) {
      SCOPED_TRACE(name + (odd ? " odd" : "") + (options.empty() ? "" : " " + options.back()));
      const std::string dump = DumpTo(name, options);
      const auto before = FGame.FilesDatedBack();
      std::vector<std::string> args = {"apply", FGame.UnitFile(), dump};
      // The ending .txt names no form, so apply has to be told; .csv and .json speak for
      // themselves.
      if (name == "d.txt") args.insert(args.end(), {"--format", "csv"});
      // Windows-1252 text is not recognised by itself: without this option its bytes above 0x7F
      // would be refused as bad UTF-8.
      if (!options.empty() && options.back() == "cp1252") args.insert(args.end(), {"--encoding", "cp1252"});
      const Result r = Run(args);
      EXPECT_EQ(r.Status, kExitOk) << r.Err;
      EXPECT_EQ(r.Out, "No change; nothing written.\n");
      EXPECT_EQ(FGame.Files(), before);
      // Comparing bytes alone would miss a rewrite with identical content; the dates catch it.
      EXPECT_TRUE(FGame.Untouched());
    }
  }
}

// Names hold every byte their files can carry; a dump taken before an edit, applied after it,
// gives back every file byte for byte.
TEST_F(Cli, DumpThenApplyRoundTripsEveryByte) {
  std::string unitBytes, weaponBytes;
  for (int b = 1; b < 256; ++b) {
    // A name holding a line break is refused by apply, and so is a colon in a weapon name, so
    // neither can be part of a round trip. Byte 0 is left out by starting at 1.
    if (b == '\r' || b == '\n') continue;
    unitBytes += static_cast<char>(b);
    if (b != ':') weaponBytes += static_cast<char>(b);
  }
  // 8 units take 288 unit-name and 256 weapon-name bytes: the first ones come twice.
  unitBytes += unitBytes;
  // The loop gave 253 unit-name bytes and 252 weapon-name bytes, fewer than the 288 and 256
  // needed. Without doubling, substr would run short for the last unit.
  weaponBytes += weaponBytes;
  UnitTable table = TestTable(8);
  for (std::size_t i = 0; i < 8; ++i) {
    // The slices have the full lengths the file keeps: 16, 16 and 4. For unit 1 they start at 36,
    // 52 and 68, and unit 2 goes on at 72, so no byte value is skipped.
    table[i].Names = {unitBytes.substr(36 * i, 16), unitBytes.substr(36 * i + 16, 16),
                      unitBytes.substr(36 * i + 32, 4)};
    table[i].Weapons[1].Name = weaponBytes.substr(32 * i, 32);
  }
  for (const std::string format : {"json", "csv"}) {
    SCOPED_TRACE(format);
    // Put again for each form, so the CSV round does not build on files that the JSON round has
    // saved.
    FGame.Put(table);
    const auto original = FGame.Files();
    const std::string dump = DumpTo("before." + format, {"--format", format});

    const std::string edit = Changes("edit.json", R"([{"Unit": 0, "Armor": 1, "Names": ["x", "y", "z"]},
                                                     {"Unit": 7, "Weapons": [null, {"Name": "w", "Pic": 0}]}])");
    // Without --no-backup the .bak and .orig files would be in the folder too, and the comparison
    // with the original map below would fail.
    ASSERT_EQ(Run({"apply", FGame.UnitFile(), edit, "--no-backup"}).Status, kExitOk);
    // Makes sure the edit really changed something; otherwise applying the dump would have nothing
    // to undo and the round trip would prove nothing.
    ASSERT_NE(FGame.Files(), original);

    const Result r = Run({"apply", FGame.UnitFile(), dump, "--no-backup"});
    EXPECT_EQ(r.Status, kExitOk) << r.Err;
    EXPECT_EQ(FGame.Files(), original);
    EXPECT_EQ(FGame.Units(), table);
  }
}

TEST_F(Cli, JsonDumpNamesEveryFieldAndTheCompanionFiles) {
  FGame.Put(TestTable(2));
  const nlohmann::json dump = nlohmann::json::parse(Run({"dump", FGame.UnitFile()}).Out);
  EXPECT_EQ(dump["unitFile"], FGame.UnitFile());
  // The whole object is compared, so an extra or missing key fails as well as a wrong value.
  EXPECT_EQ(dump["unitNamesFile"], (nlohmann::json{{"path", FGame.NamesFile()}, {"form", "marked"}}));
  EXPECT_EQ(dump["weaponNamesFile"]["path"], FGame.WeaponsFile());
  EXPECT_EQ(dump["warnings"], nlohmann::json::array());
  const nlohmann::json& unit = dump["units"][1];
  EXPECT_EQ(unit["Unit"], 1);
  // Flags appear as plain numbers, not as hex text or booleans: 0x81 is 129 in the JSON.
  EXPECT_EQ(unit["SpecialFlags"], (nlohmann::json{1, 0x81, 0, 3}));
  EXPECT_EQ(unit["Names"], (nlohmann::json{"Walker 1", "Walk\u00e4r 1", "W1"}));
  // A unit's three name ids lie 64 apart: for unit 1 they are 1, 1 + 64 and 1 + 128.
  EXPECT_EQ(unit["NameIds"], (nlohmann::json{1, 65, 129}));
  EXPECT_EQ(unit["Weapons"][0], (nlohmann::json{{"Power", 7},
                                                {"Min", 1},
                                                {"Max", 3},
                                                {"Ammo", 20},
                                                {"SpecialUse", 1},
                                                {"Targets", 0x15},
                                                {"SpecialType", 2},
                                                {"GeneralType", 3},
                                                {"Range", 1},
                                                {"UnknownFlag", 1},
                                                {"Pic", 2},
                                                {"Name", "Gun 1"}}));
  // One number for two bytes: 0x0305 is 773 in the dump, high byte 3 and low byte 5.
  EXPECT_EQ(unit["Composition"], 0x0305);
  EXPECT_EQ(unit["Unknown55"], 0xFF);
  EXPECT_EQ(unit.size(), 30u);  // Unit, 5 arrays, 9 single fields before the weapons, 15 after them

  // Without companion files: no names, no pictures; the warnings say why.
  Game bare;
  // Nothing is put into GER here, yet the warning has to name that folder among those searched.
  bare.Put(TestTable(2), false, false);
  const Result bareRun = Run({"dump", bare.UnitFile()});
  const nlohmann::json plain = nlohmann::json::parse(bareRun.Out);
  EXPECT_TRUE(plain["unitNamesFile"].is_null());
  EXPECT_EQ(plain["warnings"].size(), 2u);
  // Each line of a warning carries the prefix; the second names the folders searched, in order.
  const std::string prefix = "unitedit-cli: warning: " + bare.UnitFile() + ": ";
  const std::string searched = "Looked in: " + bare.Dir().Path("LIB") + " and " + bare.Dir().Path("GER") + ".";
  // Two warnings of two lines each make four lines here, while the JSON list holds two entries,
  // each with its line break inside and without the program's prefix.
  EXPECT_EQ(Lines(bareRun.Err),
            (std::vector<std::string>{prefix + "Can't find units names file (unit000.txt)!", prefix + searched,
                                      prefix + "Can't find weapons names file (wc000.dat)!", prefix + searched}));
  EXPECT_EQ(plain["warnings"][0], "Can't find units names file (unit000.txt)!\n" + searched);
  // The keys are absent rather than null or empty, so a reader of the dump can tell a name that
  // was not read from a name that is blank.
  EXPECT_FALSE(plain["units"][0].contains("Names"));
  EXPECT_FALSE(plain["units"][0]["Weapons"][0].contains("Pic"));
  EXPECT_FALSE(plain["units"][0]["Weapons"][0].contains("Name"));
}

TEST_F(Cli, CsvDumpIsOneRowPerUnitUnderItsFieldNames) {
  UnitTable table = TestTable(3);
  // Holds both the separator in use and a quote, the characters that force quoting: in the row it
  // stands as "A;B""C", with its quote doubled.
  table[2].Names[0] = "A;B\"C";
  FGame.Put(table);
  const Result r = Run({"dump", FGame.UnitFile(), "--format", "csv", "--sep", ";", "--bom"});
  ASSERT_EQ(r.Status, kExitOk) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  // One header and three rows. No name can hold a line break, so counting lines is the same as
  // counting rows.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].starts_with("\xEF\xBB\xBFUnit;SpecialFlags[0];SpecialFlags[1];SpecialFlags[2];"));
  EXPECT_TRUE(Contains(lines[0], ";Names[2];TankSize;MoveByte;Consumption;Energy;Material;W1.Power;W1.Min;"));
  EXPECT_TRUE(Contains(lines[0], ";W4.Pic;W4.Name;Mass;"));
  // Names quoted, so that a spreadsheet keeps "007" as text.
  EXPECT_TRUE(
      lines[1].starts_with("0;0;129;0;3;64;0;2;0;0;9;0;0;64;128;\"Walker 0\";\"Walk\u00e4r 0\";\"W0\";600;42;"));
  EXPECT_TRUE(Contains(lines[3], ";\"A;B\"\"C\";"));
  // The search starts at offset 1, past the mark at offset 0, so a second one before a later row
  // would be found.
  EXPECT_EQ(r.Out.find("\xEF\xBB\xBF", 1), std::string::npos);
  // The first five bytes show two defaults at once: a comma as separator and no byte-order mark.
  EXPECT_EQ(Run({"dump", FGame.UnitFile(), "--format", "csv"}).Out.substr(0, 5), "Unit,");
}

// Only the fields a change names are set; every other field of every unit stays as it was.
TEST_F(Cli, PartialApplyChangesExactlyTheNamedFields) {
  // Expected makes on a fresh table the changes that Content should make on the file. Options go
  // to the apply command after the changes file.
  struct Case {
    std::string File, Content;
    std::function<void(UnitTable&)> Expected;
    std::vector<std::string> Options = {};
  };
  const Case cases[] = {
      {"c.csv", "Unit;Armor;W2.Power;Names[0]\r\n1;1500;42;Neu\r\n3; 0 ;65535;\"Semi;colon\"\r\n",
       [](UnitTable& t) {
         t[1].Armor = 1500;
         t[1].Weapons[1].Power = 42;
         t[1].Names[0] = "Neu";
         // The blanks around " 0 " are dropped, 65535 is the largest value a 16-bit field takes,
         // and the quotes keep the semicolon in the name from starting a new cell.
         t[3].Armor = 0;
         t[3].Weapons[1].Power = 65535;
         t[3].Names[0] = "Semi;colon";
       }},
      {"c.json",
       R"({"units": [{"Unit": 0, "Weapons": [null, {"Targets": 127}], "SpecialFlags": [null, 5], "MoveByte": 255,
                      "Names": [null, "Zw\u00f6lf \u20ac"]},
                     {"Unit": 2, "W4.Name": "Neu", "Composition": 2570, "TerrainFlags[2]": 0, "W1.SpecialType": 9}]})",
       [](UnitTable& t) {
         // The null before the object holds the place of W1, so the object counts for W2, index 1
         // here.
         t[0].Weapons[1].Targets = 127;
         t[0].SpecialFlags[1] = 5;
         t[0].MoveByte = 255;
         // Names are stored as Windows-1252: U+00F6 becomes the byte F6 and the euro sign U+20AC
         // becomes 80. The null in front leaves Names[0] alone.
         t[0].Names[1] = "Zw\xF6lf \x80";
         // A flat key such as "W4.Name" reaches the same field as an entry in "Weapons"; the
         // number in the key starts at 1, the index here at 0.
         t[2].Weapons[3].Name = "Neu";
         // 2570 is 0x0A0A, so both bytes stand at 10, the highest value the window shows.
         t[2].Composition = 2570;
         t[2].TerrainFlags[2] = 0;
         t[2].Weapons[0].SpecialType = 9;
       }},
      // Values the window shows narrower are stored as given.
      {"c.json", R"([{"Unit": 4, "Jamming": 255, "SpecialMarker": 7, "CargoType": 255, "W3.Pic": 255}])",
       [](UnitTable& t) {
         // Apply goes by what the field can store, not by what the window can show. Several of
         // these values are ones that the check command would report.
         t[4].Jamming = 255;
         t[4].SpecialMarker = 7;
         t[4].CargoType = 255;
         t[4].Weapons[2].Pic = 255;
       }},
      // As spreadsheets and pandas write CSV: an unnamed index column, a "sep=" line, headers in
      // any case, blanks around the unit, empty columns and rows at the end.
      {"c.csv", ",Unit,Armor\n0,1,1500\n1,3,0\n",
       [](UnitTable& t) {
         // The first column has no header and is passed over. Its 0 and 1 must not be taken for
         // units: the rows change units 1 and 3.
         t[1].Armor = 1500;
         t[3].Armor = 0;
       }},
      {"c.csv", "sep=;\r\nunit;ARMOR;w2.power;names[0];;\r\n 1 ;1500;42;\"007\";;\r\n;;;;;\r\n",
       [](UnitTable& t) {
         // The unit number is read from " 1 " in spite of its blanks, the header names match in
         // other cases, and the row of bare separators changes nothing.
         t[1].Armor = 1500;
         t[1].Weapons[1].Power = 42;
         t[1].Names[0] = "007";
       }},
      {"c.csv", "\"sep=|\"\nUnit|Names[1]\n2|\"1E5\"||\n",  // cells beyond the header, empty
       [](UnitTable& t) { t[2].Names[1] = "1E5"; }},
      {"c.csv",
       "Unit;W1.Name\n0;Kan\xF6ne\n",
       [](UnitTable& t) { t[0].Weapons[0].Name = "Kan\xF6ne"; },
       {"--encoding", "cp1252"}},
      // A quoted empty cell clears a name; a column headed "#" holds notes; 1500.0 is 1500.
      {"c.csv", "Unit,Armor,Names[0],# Notes,#\n1,1500.0,\"\",anything,x\n2, 7.00 ,Neu,,\n,,,only notes,\n",
       [](UnitTable& t) {
         t[1].Armor = 1500;
         t[1].Names[0] = "";
         t[2].Armor = 7;
         t[2].Names[0] = "Neu";
       }},
      // "Unicode text": UTF-16 LE with its mark, separated by tabs.
      {"c.csv", std::string("\xFF\xFEU\0n\0i\0t\0\t\0N\0a\0m\0e\0s\0[\0\x30\0]\0\n\0\x32\0\t\0\xE4\0\n\0", 38),
       [](UnitTable& t) { t[2].Names[0] = "\xE4"; }},
      // null leaves a value as it is, wherever it stands; a fraction of zero is a whole number.
      {"c.json",
       R"([{"Unit": 1.0, "Armor": 1500.0, "Energy": null, "Names": null, "Weapons": [{"Power": null}],
           "Names[1]": null, "W2.Name": null}])",
       [](UnitTable& t) { t[1].Armor = 1500; }},
      // A dump's language says nothing while the names come from beside the unit file.
      {"c.json", R"({"language": null, "units": [{"Unit": 1, "Names": ["Neu"]}]})",
       [](UnitTable& t) { t[1].Names[0] = "Neu"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Content);
    // The same five units are put again for each case, so no case sees what an earlier one
    // applied.
    FGame.Put(TestTable(5));
    std::vector<std::string> args = {"apply", FGame.UnitFile(), Changes(c.File, c.Content)};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const Result r = Run(args);
    EXPECT_EQ(r.Status, kExitOk) << r.Err;
    UnitTable expected = TestTable(5);
    c.Expected(expected);
    // Whole tables are compared, so a field changed by accident in another unit fails too. Name
    // ids do not get in the way here, as expected and stored tables start from the same ids.
    EXPECT_EQ(FGame.Units(), expected);
  }
}

// The first value that does not fit refuses the whole change: status 2, the message names the
// changes file, the unit, the field and the value, and no file is written.
TEST_F(Cli, ApplyRefusesAValueThatDoesNotFitAndWritesNothing) {
  // Message is the part of the error text that tells this case from the others; the path in front
  // and the closing words are the same for each and are checked in the loop.
  struct Case {
    std::string File, Content, Message;
    // False leaves the unit-names file out, for the case in which a name is given but there is no
    // file to keep it.
    bool Names = true;
    std::vector<std::string> Options = {};
  };
  const Case cases[] = {
      {"c.csv", "Unit,Armor\n0,5\n2,65536\n", "Unit 2 \"Walker 2\", Armor: Value 65536 is out of range (0..65535)"},
      {"c.csv", "Unit,MoveByte\n1,256\n", "Unit 1 \"Walker 1\", MoveByte: Value 256 is out of range (0..255)"},
      {"c.csv", "Unit,Energy\n1,-1\n", "Energy: Value -1 is out of range (0..255)"},
      {"c.csv", "Unit,Energy\n1,99999999999999999999\n", "Energy: Value 99999999999999999999 is out of range"},
      {"c.csv", "Unit,Energy\n1,12a\n", "Unit 1 \"Walker 1\", Energy: \"12a\" is not a whole number"},
      {"c.csv", "Unit,Energy\n1,\n", "Unit 1 \"Walker 1\", Energy: the cell in line 2, column B is empty"},
      // An empty cell blanks no name: refused, saying how to clear one on purpose.
      {"c.csv", "Unit,Armor,Names[0]\n1,1600,\n",
       "Unit 1 \"Walker 1\", Names[0]: the cell in line 2, column C is empty; an empty cell sets no value. Give the "
       "value, or leave the column or the row out; to clear a name on purpose, write it as \"\" (two quotes)"},
      {"c.csv", "Unit;Names[0]\n1;  \n", "Names[0]: the cell in line 2, column B is empty"},
      {"c.csv", "Unit,Armor\n1,1500.5\n", "Armor: \"1500.5\" is not a whole number"},
      {"c.csv", "Unit,Armor\n1,1500.\n", "Armor: \"1500.\" is not a whole number"},
      {"c.json", R"([{"Unit": 1, "Armor": 1500.5}])", "Armor: 1500.5 is not a whole number"},
      {"c.json", R"([{"Unit": 1.5, "Armor": 1}])", "\"Unit\" is 1.5, not a unit number"},
      // Notes are kept only under a header that says so; other unknown columns are refused by name.
      {"c.csv", "Unit,Armor,Notes\n1,5,x\n", "Line 1: the column \"Notes\" is no field of a unit type (column C"},
      {"c.csv", "Unit,Armor,Notes\n1,5,x\n", "A column of notes is headed with \"#\", such as \"# Notes\""},
      // UTF-16 and NUL bytes: never the advice of an encoding that cannot be right.
      {"c.csv", std::string("U\0n\0i\0t\0\n\0", 10), "Line 1: a NUL byte: the file is no CSV text"},
      {"c.csv", "\xFF\xFEU\0n\0i", "the file ends in half a UTF-16 character"},
      {"c.csv", "Unit,Names[0]\n1,\x81\n", "Line 2: byte 0x81 is not UTF-8; save the CSV as UTF-8; nothing"},
      {"c.json", "\xFF\xFE[\0]\0", "byte-order mark of UTF-16 LE, but JSON is read as UTF-8: save the file as UTF-8"},
      // The first change that cannot be made ends the reading: the unclosed quote after it is never reached.
      {"c.csv", "Unit,Armor\n1,5\n99,1\n2,\"never closed\n", "Unit 99, Armor: the file "},
      {"c.json", R"([{"Unit": 1, "Weapons": [{"Targets": 128}]}])", "W1.Targets: Value 128 is out of range (0..127)"},
      {"c.json", R"([{"Unit": 1, "W2.SpecialUse": 5}])", "W2.SpecialUse: Value 5 is out of range (0..4)"},
      {"c.json", R"([{"Unit": 1, "W2.Range": 4}])", "W2.Range: Value 4 is out of range (0..3)"},
      {"c.json", R"([{"Unit": 1, "Armor": 1.5}])", "Armor: 1.5 is not a whole number"},
      {"c.json", R"([{"Unit": 1, "Armor": "12"}])", "Armor: \"12\" is not a whole number"},
      {"c.json", R"([{"Unit": 1, "Names": [null, null, "ABCDE"]}])",
       "Unit 1 \"Walker 1\", Names[2]: \"ABCDE\": The text is 5 characters long; its file keeps 4"},
      {"c.json", R"([{"Unit": 1, "Names": ["Seventeen letters"]}])", "Names[0]: \"Seventeen letters\": The text is 17"},
      {"c.json", R"([{"Unit": 1, "Names": [7]}])", "Names[0]: 7 is not text"},
      {"c.json", R"([{"Unit": 1, "Names": ["Snow\u2603"]}])", "Names[0]: \"Snow\u2603\": Character U+2603 cannot"},
      {"c.json", R"([{"Unit": 1, "W1.Name": "a:b"}])", "W1.Name: \"a:b\": The text holds \":\""},
      {"c.json", R"([{"Unit": 1, "Names": ["a\nb"]}])", "Names[0]: \"a\\u000ab\": The text holds a line feed"},
      {"c.json", R"([{"Unit": 1, "NameIds": [7]}])", "NameIds[0]: 7: a save numbers the name ids itself"},
      {"c.json", R"([{"Unit": 1, "Names": ["x"]}])", "Names[0]: \"x\": no unit-names file was read", false},
      {"c.csv", "Unit,Armor\n5,1\n", "Unit 5, Armor: the file " + FGame.UnitFile() + " holds 5 units"},
      {"c.csv", "Unit,Armour\n1,1\n", "Line 1: the column \"Armour\" is no field of a unit type"},
      {"c.csv", "Armor\n1\n", "Line 1: the header has no column \"Unit\""},
      {"c.csv", "Unit,Armor\n1,1,2\n", "Line 2: 3 cells, but 2 columns in the header"},
      {"c.csv", "Unit,Armor\nx,1\n", "Line 2: \"x\" is no unit number"},
      {"c.json", R"([{"Unit": 1, "Armour": 1}])", "Unit 1 \"Walker 1\": \"Armour\" is no field of a unit type"},
      {"c.json", R"([{"Armor": 1}])", "Entry 1 of \"units\" has no \"Unit\" number"},
      {"c.json", R"([{"Unit": 1, "Armor": 1})", "The changes are not JSON"},
      {"c.txt", "Unit,Armor\n1,1\n", "--format json or --format csv"},
      // Given twice: refused naming both places, even where the second is the unchanged value.
      {"c.csv", "Unit,Armor\n1,5\n2,5\n1,1001\n", "Lines 2 and 4 both change unit 1; keep one row per unit"},
      {"c.csv", "Unit;Armor;armor\n1;5;5\n", "Line 1: the columns B (\"Armor\") and C (\"armor\") are the same field"},
      {"c.csv", "Unit,unit\n1,1\n", "Line 1: the columns A (\"Unit\") and B (\"unit\") are the same field"},
      {"c.json", R"([{"Unit": 1, "Armor": 5}, {"Unit": 1, "Armor": 1001}])",
       "Entries 1 and 2 of \"units\" both give unit 1; keep one entry per unit"},
      {"c.json", R"([{"Unit": 1, "Armor": 5, "Armor": 1001}])", "The object at .[0] gives the key \"Armor\" twice"},
      {"c.json", R"({"units": [{"Unit": 1, "Weapons": [null, {"Power": 1, "Power": 2}]}]})",
       "The object at .units[0].Weapons[1] gives the key \"Power\" twice"},
      {"c.json", R"([{"Unit": 1, "W1.Power": 7, "Weapons": [{"Power": 7}]}])",
       "Unit 1 \"Walker 1\", W1.Power: given twice, as \"W1.Power\" and in \"Weapons\"; keep one"},
      {"c.json", R"([{"Unit": 1, "Names": [null, "x"], "Names[1]": "y"}])",
       "Names[1]: given twice, in \"Names\" and as \"Names[1]\""},
      // The unit's number as text or null.
      {"c.json", R"([{"Unit": "10", "Armor": 1}])",
       "Entry 1 of \"units\": \"Unit\" is the text \"10\"; write the unit's number without quotes"},
      {"c.json", R"([{"Unit": null}])", "Entry 1 of \"units\": \"Unit\" is null, not a unit number"},
      // Encodings: the byte in hex and what to do; a name read through the wrong code page.
      {"c.csv", "Unit,Names[0]\n1,ok\n2,Sp\xE4h\n",
       "Line 3: byte 0xE4 is not UTF-8; save the CSV as UTF-8, or give --encoding cp1252"},
      {"c.json", "[{\"Unit\": 1,\n \"Names\": [\"Sp\xE4h\"]}]",
       "Line 2: byte 0xE4 is not UTF-8; JSON is read as UTF-8"},
      {"c.csv", "Unit,Names[1]\n1,\"Walk\u00c3\u00a4r 1\"\n",
       "Unit 1 \"Walker 1\", Names[1]: \"Walk\u00c3\u00a4r 1\" is \"Walk\u00e4r 1\" with its UTF-8 bytes read as "
       "Windows-1252"},
      {"c.csv",
       "\xEF\xBB\xBFUnit,Armor\n1,1\n",
       "it is UTF-8: leave out --encoding cp1252",
       true,
       {"--encoding", "cp1252"}},
      {"c.json", "[]", "--encoding is for CSV", true, {"--encoding", "cp1252"}},
      {"c.csv", "\u00EF\u00BB\u00BFUnit,Armor\n1,1\n",
       "Line 1: the header begins with \"\u00EF\u00BB\u00BF\", a UTF-8 "
       "byte-order mark read as Windows-1252"},
      // Spreadsheet forms stop where a cell is not a field's.
      {"c.csv", "Unit,Armor,\n1,5,x\n", "Line 2, column C: \"x\" stands in a column without a name"},
      {"c.csv", "Unit,Armor\n1,5,,x\n", "Line 2: 4 cells, but 2 columns in the header (column D holds \"x\")"},
      {"c.csv", "sep=;\nUnit;Armor\n1;5\n", "\"sep=;\" names another separator than --sep", true, {"--sep", ","}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Content);
    FGame.Put(TestTable(5), c.Names);
    const std::string changes = Changes(c.File, c.Content);
    // Taken after the changes file is written and right before the run, so a later date on a game
    // file can come from that run alone.
    const auto before = FGame.FilesDatedBack();
    std::vector<std::string> args = {"apply", FGame.UnitFile(), changes};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const Result r = Run(args);
    EXPECT_EQ(r.Status, kExitError);
    // No list of changes may appear on standard output, even when earlier rows were fine, as with
    // unit 0 in the first case.
    EXPECT_EQ(r.Out, "");
    EXPECT_TRUE(Contains(r.Err, changes + ": ")) << r.Err;
    EXPECT_TRUE(Contains(r.Err, c.Message)) << r.Err;
    EXPECT_TRUE(Contains(r.Err, "; nothing was written\n")) << r.Err;
    EXPECT_EQ(r.Err.find('\xE4'), std::string::npos) << "a byte that is not UTF-8 is shown in hex, not copied";
    EXPECT_EQ(FGame.Files(), before);
    EXPECT_TRUE(FGame.Untouched());
  }
}

// A short sheet for a balancing pass: only the chosen columns, "Unit" first; in JSON only those
// keys, nested as in the whole dump.
TEST_F(Cli, DumpWritesOnlyTheChosenFields) {
  FGame.Put(TestTable(3));
  // The blank after the first comma is on purpose: names in the list are trimmed. The CSV columns
  // must follow this order, not that of the full dump.
  const std::vector<std::string> fields = {"--fields", "Armor, MoveByte,W3.Power,Names[2]"};
  std::vector<std::string> args = {"dump", FGame.UnitFile(), "--format", "csv"};
  args.insert(args.end(), fields.begin(), fields.end());
  const Result csv = Run(args);
  EXPECT_EQ(csv.Status, kExitOk) << csv.Err;
  EXPECT_EQ(Lines(csv.Out)[0], "Unit,Armor,MoveByte,W3.Power,Names[2]");
  // Index 2 is the row of unit 1, as the header takes index 0 and unit 0 takes index 1.
  EXPECT_EQ(Lines(csv.Out)[2], "1,1001,42,300,\"W1\"");

  args = {"dump", FGame.UnitFile()};
  args.insert(args.end(), fields.begin(), fields.end());
  // The plain json type sorts keys by name; ordered_json keeps them as printed, which the
  // comparison of the text below depends on.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(Run(args).Out);
  // JSON keeps the order of the full dump, so "Names" comes before "Armor" though chosen after it.
  // The nulls hold the places of what was not chosen, and apply reads them as no change.
  EXPECT_EQ(json["units"][1].dump(),
            R"({"Unit":1,"Names":[null,null,"W1"],"MoveByte":42,"Weapons":[null,null,{"Power":300}],"Armor":1001})");
  EXPECT_EQ(json["units"].size(), 3u);

  // The sheet edited and applied back.
  std::string sheet = csv.Out;
  // Seven characters replace seven, and the text occurs in the row of unit 1 alone. The other
  // cells go back unchanged.
  sheet.replace(sheet.find("1,1001,"), 7, "1,1234,");
  const Result r = Run({"apply", FGame.UnitFile(), Changes("sheet.csv", sheet)});
  EXPECT_EQ(r.Status, kExitOk) << r.Err;
  UnitTable expected = TestTable(3);
  expected[1].Armor = 1234;
  EXPECT_EQ(FGame.Units(), expected);

  struct Refused {
    std::string Fields, Format, Message;
  };
  // A game without a unit-names file, for the case that asks for a name which cannot be read
  // there.
  Game bare;
  bare.Put(TestTable(2), false);
  const Refused refused[] = {
      {"Armour", "csv", "--fields: \"Armour\" is no field of a unit type"},
      {"Armor,W1,armor", "json", "--fields: Armor is chosen twice (\"armor\")"},
      {"W1,W1.Power", "csv", "--fields: W1.Power is chosen twice"},
      {",", "csv", "--fields: name at least one field"},
      {"Names[0]", "csv", "--fields: Names[0]: its file (UNIT000.TXT) was not read; check --lang"},
      {"W1.Name", "text", "--fields: W1.Name: the text form holds the unit file's own fields only"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.Fields);
    const Result e = Run({"dump", c.Fields == "Names[0]" ? bare.UnitFile() : FGame.UnitFile(), "--format", c.Format,
                          "--fields", c.Fields});
    EXPECT_EQ(e.Status, kExitError);
    // A refused choice of fields must leave standard output empty, or a script that redirects it
    // would keep half a dump.
    EXPECT_EQ(e.Out, "");
    EXPECT_TRUE(Contains(e.Err, c.Message)) << e.Err;
  }
}

// Older spreadsheets read and write Windows-1252: the names in it, each byte as it is.
TEST_F(Cli, Cp1252CsvForOlderSpreadsheets) {
  FGame.Put(TestTable(2));
  const Result dump =
      Run({"dump", FGame.UnitFile(), "--format", "csv", "--encoding", "cp1252", "--fields", "Names[1]"});
  EXPECT_EQ(dump.Status, kExitOk) << dump.Err;
  // The letter is the single byte E4, as in the game's own file, where UTF-8 would take two bytes.
  EXPECT_EQ(dump.Out, "Unit,Names[1]\n0,\"Walk\xE4r 0\"\n1,\"Walk\xE4r 1\"\n");

  // The same sheet is applied twice, first without the option and refused, then with it, so the
  // option alone makes the difference.
  const std::string sheet = Changes("sheet.csv", "Unit,Names[1]\n1,\"K\xF6nig\"\n");
  const Result asUtf8 = Run({"apply", FGame.UnitFile(), sheet});
  EXPECT_EQ(asUtf8.Status, kExitError);
  EXPECT_TRUE(Contains(asUtf8.Err, "Line 2: byte 0xF6 is not UTF-8")) << asUtf8.Err;
  EXPECT_EQ(Run({"apply", FGame.UnitFile(), sheet, "--encoding", "cp1252"}).Status, kExitOk);
  EXPECT_EQ(FGame.Units()[1].Names[1], "K\xF6nig");

  // Two contradictions follow: a UTF-8 mark on text that is not UTF-8, and a code page for JSON.
  // Both are refused instead of one option silently winning.
  const Result bom = Run({"dump", FGame.UnitFile(), "--format", "csv", "--encoding", "cp1252", "--bom"});
  EXPECT_TRUE(Contains(bom.Err, "--bom marks UTF-8; leave it out with --encoding cp1252")) << bom.Err;
  const Result json = Run({"dump", FGame.UnitFile(), "--encoding", "cp1252"});
  EXPECT_TRUE(Contains(json.Err, "--encoding is for CSV; json is always UTF-8")) << json.Err;
  EXPECT_EQ(json.Status, kExitError);
}

// "-" reads the changes from standard input, in the form --format names.
TEST_F(Cli, ChangesFromStandardInput) {
  FGame.Put(TestTable(2));
  EXPECT_EQ(Run({"apply", FGame.UnitFile(), "-", "--format", "json"}, true, R"([{"Unit": 1, "Armor": 7}])").Status,
            kExitOk);
  // Builds on the run before it: the file already holds Armor 7 for unit 1, which is why the
  // expected table carries both changes.
  EXPECT_EQ(Run({"apply", FGame.UnitFile(), "-", "--format", "csv"}, true, "Unit;Energy\n0;99\n").Status, kExitOk);
  UnitTable expected = TestTable(2);
  expected[1].Armor = 7;
  expected[0].Energy = 99;
  EXPECT_EQ(FGame.Units(), expected);

  // Standard input has no file name whose ending could tell the form, so the form has to be given.
  const Result unnamed = Run({"apply", FGame.UnitFile(), "-"}, true, "[]");
  EXPECT_EQ(unnamed.Status, kExitError);
  EXPECT_TRUE(Contains(unnamed.Err, "standard input: Name its form: --format json or --format csv")) << unnamed.Err;
  const Result bad = Run({"apply", FGame.UnitFile(), "-", "--format", "json"}, true, R"([{"Unit": 1, "Armor": -1}])");
  EXPECT_TRUE(Contains(bad.Err, "standard input: Unit 1 \"Walker 1\", Armor: Value -1")) << bad.Err;

  // A runaway pipe ends at a limit no change file comes near.
  const Result endless =
      Run({"apply", FGame.UnitFile(), "-", "--format", "csv"}, true, "Unit,Armor\n" + std::string(16 << 20, '\n'));
  EXPECT_EQ(endless.Status, kExitError);
  EXPECT_TRUE(Contains(endless.Err, "Standard input is larger than 16 MiB")) << endless.Err;
  // Still the table from the two good runs: none of the three refused ones wrote anything.
  EXPECT_EQ(FGame.Units(), expected);
}

// A message quotes a short excerpt of a value, however long the value is.
TEST_F(Cli, MessagesQuoteAnExcerptOfAValue) {
  FGame.Put(TestTable(2));
  const std::string huge(100000, '7');
  // Two characters in three bytes, then the filling. The excerpt is cut at 40 characters, here the
  // two and 38 x, while the size in the message counts bytes: 100003.
  const std::string name = "N\xC3\xA4" + std::string(100000, 'x');
  std::string ones;
  // Makes an array of 50001 numbers. Its excerpt counts the opening bracket as one of the 40
  // characters, so a value that is no text is cut the same way.
  for (int i = 0; i < 50000; ++i) ones += "1,";
  struct Case {
    std::string File, Content, Message;
  };
  // Where a letter x stands before the digits, 39 of them fill the excerpt and the size is 100001.
  // The last case is a number too large for the JSON library, so the message comes from the parser
  // and must stay short as well.
  const Case cases[] = {
      {"c.csv", "Unit,Armor\n1,x" + huge + "\n",
       "Armor: \"x" + huge.substr(0, 39) + "\u2026\" (100001 bytes in all) is not"},
      {"c.csv", "Unit,Armor\n1," + huge + "\n",
       "Armor: Value \"" + huge.substr(0, 40) + "\u2026\" (100000 bytes in all)"},
      {"c.csv", "Unit,Names[0]\n1," + name + "\n",
       "Names[0]: \"N\xC3\xA4" + std::string(38, 'x') + "\u2026\" (100003 bytes"},
      {"c.csv", "Unit,Armor," + huge + "\n", "the column \"" + huge.substr(0, 40) + "\u2026\" (100000 bytes in all)"},
      {"c.json", "[{\"Unit\": 1, \"Armor\": \"" + huge + "\"}]", "Armor: \"" + huge.substr(0, 40) + "\u2026\""},
      {"c.json", "[{\"Unit\": 1, \"Armor\": [" + ones + "1]}]",
       "Armor: [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\u2026 ("},
      {"c.json", "[{\"Unit\": 1, \"Armor\": " + huge + "}]", "The changes are not JSON: [json.exception"},
  };
  for (const Case& c : cases) {
    // A short piece of the message names the case; tracing the content would print 100000
    // characters on a failure.
    SCOPED_TRACE(c.Message.substr(0, 20));
    const Result r = Run({"apply", FGame.UnitFile(), Changes(c.File, c.Content)});
    EXPECT_EQ(r.Status, kExitError);
    EXPECT_TRUE(Contains(r.Err, c.Message)) << r.Err.substr(0, 400);
    // The limit covers the whole message with its path, so a value quoted in full anywhere in it
    // would fail.
    EXPECT_LT(r.Err.size(), 600u);
  }
}

// A save puts new files in place of the old: a hard link to the unit file keeps the old bytes,
// which apply says once.
TEST_F(Cli, ApplyWarnsOfAHardLinkedUnitFile) {
  FGame.Put(TestTable(2));
  const std::string link = FGame.Dir().Path("linked.dat");
  // Both names now lead to the same file, which is why the warning counts 2 links.
  fs::create_hard_link(FGame.UnitFile(), link);
  const std::string old = ReadFileBytes(link);
  const Result r = Run({"apply", FGame.UnitFile(), Changes("c.csv", "Unit,Armor\n1,5\n"), "--no-backup"});
  EXPECT_EQ(r.Status, kExitOk) << r.Err;
  const std::string warning = "warning: " + FGame.UnitFile() + " has 2 hard links: the save writes a new file";
  EXPECT_TRUE(Contains(r.Err, warning)) << r.Err;
  // The first and the last place found are the same, so the warning stands there exactly once.
  EXPECT_EQ(r.Err.find(warning), r.Err.rfind(warning));
  // The save gives the unit file's name to a new file; the link still leads to the old one with
  // its old bytes.
  EXPECT_EQ(ReadFileBytes(link), old);
  EXPECT_EQ(FGame.Units()[1].Armor, 5);
}

// A JSON dump says which language's files its names came from; they go back only into those.
TEST_F(Cli, NamesGoBackOnlyIntoTheirLanguage) {
  UnitTable english = TestTable(2);
  // One name differs between the languages. Without it, German names applied to the English files
  // would change nothing and the test could not tell the two apart.
  english[1].Names[0] = "Runner 1";
  FGame.Put(english, true, true, "ENG");
  // Written through Dir() and not Put, which would turn the game's language to GER and store the
  // unit file anew.
  FGame.Dir().Put("GER" + kSep + "UNIT000.TXT", BuildUnitNamesFile(TestTable(2), true, Key()));
  FGame.Dir().Put("GER" + kSep + "WC000.DAT", BuildWeaponNamesFile(TestTable(2), Key()));

  const std::string german = DumpTo("ger.json", {"--lang", "ger"});
  EXPECT_EQ(nlohmann::json::parse(ReadFileBytes(german))["language"], "ger");
  const auto before = FGame.FilesDatedBack();
  // The changes come from the German files while the English ones are open. Going ahead would put
  // German names into the English file.
  const Result r = Run({"apply", FGame.UnitFile(), german, "--lang", "eng"});
  EXPECT_EQ(r.Status, kExitError);
  EXPECT_TRUE(Contains(r.Err,
                       "The names in the changes come from the German files (\"language\": \"ger\"), but the "
                       "English ones are open: give --lang ger, or leave the names out of the changes"))
      << r.Err;
  EXPECT_EQ(FGame.Files(), before);
  // The same changes with the matching language are accepted and find nothing to do, so the
  // refusal above was about the language alone.
  EXPECT_EQ(Run({"apply", FGame.UnitFile(), german, "--lang", "ger"}).Out, "No change; nothing written.\n");

  // Numbers alone go into either.
  const std::string numbers = Changes("n.json", R"({"language": "ger", "units": [{"Unit": 1, "Armor": 5}]})");
  EXPECT_EQ(Run({"apply", FGame.UnitFile(), numbers, "--lang", "eng"}).Status, kExitOk);
  EXPECT_EQ(FGame.Units()[1].Armor, 5);
  // An unknown language is refused even though the list of units is empty and no name depends on
  // it.
  const Result odd = Run({"apply", FGame.UnitFile(), Changes("o.json", R"({"language": "fra", "units": []})")});
  EXPECT_TRUE(Contains(odd.Err, "\"language\" is \"fra\", not \"ger\" or \"eng\"")) << odd.Err;

  // Names beside the unit file belong to no language folder.
  Game beside;
  beside.Put(TestTable(1), false, false);
  // The names file lies in LIB next to the unit file, so the dump has no language to give and
  // writes null.
  beside.Dir().Put("LIB" + kSep + "UNIT000.TXT", BuildUnitNamesFile(TestTable(1), true, Key()));
  EXPECT_TRUE(nlohmann::json::parse(Run({"dump", beside.UnitFile()}).Out)["language"].is_null());
}

TEST_F(Cli, DryRunPrintsTheChangesAndWritesNothing) {
  FGame.Put(TestTable(3));
  // Two of the four values are the ones already stored: "Gun 1" for unit 1 and 1002 for unit 2.
  // They must not be listed as changes.
  const std::string changes = Changes("c.csv", "Unit,Armor,W1.Name\n1,1500,Gun 1\n2,1002,Cannon\n");
  const auto before = FGame.FilesDatedBack();
  // Used for the dry run and for the real one, so both have to announce the changes in the same
  // words.
  const std::string expected =
      "Unit 1 \"Walker 1\": Armor: 1001 -> 1500\n"
      "Unit 2 \"Walker 2\": W1.Name: \"Gun 2\" -> \"Cannon\"\n";
  const Result dry = Run({"apply", FGame.UnitFile(), changes, "--dry-run"});
  // A save writes the three files together. No unit name changes here, so the names file would be
  // written again with the bytes it has.
  EXPECT_EQ(dry.Status, kExitOk) << dry.Err;
  // Every file the save writes, and which of them change.
  EXPECT_EQ(dry.Out, expected + "Would write " + FGame.UnitFile() + ": its bytes change\nWould write " +
                         FGame.NamesFile() + ": the same bytes as now\nWould write " + FGame.WeaponsFile() +
                         ": its bytes change\n");
  EXPECT_EQ(FGame.Files(), before);
  EXPECT_TRUE(FGame.Untouched());

  // The first real save in this folder, so it leaves both copies of each file: .bak for the one
  // just replaced and .orig for the original.
  const Result r = Run({"apply", FGame.UnitFile(), changes});
  EXPECT_EQ(r.Status, kExitOk) << r.Err;
  // Which files changed, and which kept their bytes.
  EXPECT_EQ(r.Out, expected + "Wrote " + FGame.UnitFile() + "\nWrote " + FGame.NamesFile() +
                       " again: the same bytes as before\nWrote " + FGame.WeaponsFile() +
                       "\nKept the previous file as " + FGame.UnitFile() + ".bak\nKept the previous file as " +
                       FGame.NamesFile() + ".bak\nKept the previous file as " + FGame.WeaponsFile() +
                       ".bak\nKept the original file as " + FGame.UnitFile() + ".orig\nKept the original file as " +
                       FGame.NamesFile() + ".orig\nKept the original file as " + FGame.WeaponsFile() + ".orig\n");
  EXPECT_EQ(FGame.Units()[1].Armor, 1500);
  EXPECT_EQ(FGame.Units()[2].Weapons[0].Name, "Cannon");
}

TEST_F(Cli, CheckFindsWhatTheWindowCannotShowOrASaveWouldChange) {
  using Table5 = std::function<void(UnitTable&)>;
  // Table changes the units before they are stored; Files changes what lies on disk afterwards,
  // for states that no table can express, such as a reserved bit. Finding need only be part of the
  // output, so Count guards against further findings.
  struct Case {
    const char* What;
    Table5 Table;
    std::function<void(Game&)> Files;  // after the game is put
    std::string Finding;
    std::size_t Count = 1;  // findings in all
  };
  auto none = [](UnitTable&) {};
  auto noFiles = [](Game&) {};
  const Case cases[] = {
      {"Composition high byte", [](UnitTable& t) { t[1].Composition = 0x0B00; }, noFiles,
       "unit0.dat: Unit 1 \"Walker 1\", Composition: 2816 (Hi 11, Lo 0): the window shows each byte only up to 10"},
      {"Composition low byte", [](UnitTable& t) { t[1].Composition = 0x000B; }, noFiles,
       "Composition: 11 (Hi 0, Lo 11)"},
      {"Jamming", [](UnitTable& t) { t[2].Jamming = 128; }, noFiles, "Unit 2 \"Walker 2\", Jamming: 128: the window"},
      {"CargoType", [](UnitTable& t) { t[0].CargoType = 5; }, noFiles, "CargoType: 5 (0x05) has several bits set"},
      {"SpecialMarker", [](UnitTable& t) { t[0].SpecialMarker = 3; }, noFiles, "SpecialMarker: 3: the window's list"},
      {"picture", [](UnitTable& t) { t[1].Weapons[3].Pic = 36; }, noFiles,
       "WC000.DAT: Unit 1 \"Walker 1\", W4.Pic: 36: the window's list of pictures ends at 35"},
      {"long name", none,
       [](Game& g) {
         LineList lines{""};
         // Built line by line, since a save cuts a unit name to 16 characters. The number 64 * k +
         // i is the name's id: for unit 3's third name it is 131. Unit 0's first name, where i and
         // k are both 0, gets the long text.
         for (std::uint16_t k = 0; k < 3; ++k)
           for (std::uint16_t i = 0; i < 5; ++i)
             AddTaggedLine(lines, i + k == 0 ? "Seventeen letters" : TestUnit(i).Names[k],
                           static_cast<std::uint16_t>(64 * k + i), 0);
         g.Dir().Put("GER" + kSep + "UNIT000.TXT", BuildTextContainer(lines, true, Key()));
       },
       "UNIT000.TXT: Unit 0 \"Seventeen letters\", Names[0]: \"Seventeen letters\" is 17 characters long"},
      {"65 records", [](UnitTable& t) { t.Append(TestUnit(5)); }, noFiles,
       "holds 65 records; a unit file holds at most 64, so it cannot be saved", 2},  // and no names file
      {"partial record", none, [](Game& g) { g.EditUnitBytes([](std::string& b) { b += std::string(10, 'x'); }); },
       "unit0.dat ends with 10 bytes that are not a whole record; they are kept as they are"},
      {"name ids", [](UnitTable& t) { std::swap(t[0].NameIds, t[2].NameIds); }, noFiles,
       "Unit 0 \"Walker 2\", NameIds[0]: the name ids 2, 66, 130 are not 0, 64, 128", 2},
      {"no names file", none, [](Game& g) { fs::remove(g.NamesFile()); }, "Can't find units names file"},
      {"unreadable weapons file", none,
       [](Game& g) {
         // Scrambled with the built-in key while the run passes another, so the file is there but
         // makes no sense to the reader.
         g.Dir().Put("GER" + kSep + "WC000.DAT", BuildWeaponNamesFile(TestTable(5), kDefaultScrambleKey));
       },
       "WC000.DAT: Can't read weapons names file"},
      {"reserved byte", none, [](Game& g) { g.EditUnitBytes([](std::string& b) { b[88 + 0x51] = 0x12; }); },
       "Unit 1 \"Walker 1\": byte 0x51, which no field holds, is 0x12; a save writes 0"},
      {"reserved bit", none, [](Game& g) { g.EditUnitBytes([](std::string& b) { b[0x3B] |= 0x40; }); },
       "Unit 0 \"Walker 0\": bits 0x40 of byte 0x3B, which no field holds, are set"},
      {"two bits in a group", none,
       [](Game& g) { g.EditUnitBytes([](std::string& b) { b[0x35] = static_cast<char>(b[0x35] | 0x18); }); },
       "Unit 0 \"Walker 0\", W1.SpecialType: bits 11..19 of the word at 0x34 hold 0x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A game of its own for each case: a file removed or replaced by one case cannot show up as a
    // finding in the next.
    Game game;
    UnitTable table = TestTable(5);
    // For this one case the table grows from 5 to 64 units here, and the case's own Table function
    // adds the 65th.
    for (std::size_t i = 5; i < 64 && std::string(c.What) == "65 records"; ++i) table.Append(TestUnit(i));
    c.Table(table);
    game.Put(table, table.Count() <= 64);  // a names file cannot number more
    // Has to follow Put, which writes the files anew and would undo a change made to them before.
    c.Files(game);
    const Result r = Run({"check", game.UnitFile()});
    // Findings have an exit status of their own, so a script can tell a doubtful file from one
    // that could not be checked at all.
    EXPECT_EQ(r.Status, kExitFindings) << r.Err;
    EXPECT_TRUE(Contains(r.Out, c.Finding)) << r.Out;
    // Each finding takes one line, so a second, unwanted finding fails the case even when the
    // expected text is there.
    EXPECT_EQ(Lines(r.Out).size(), c.Count) << r.Out;
  }

  // A finding of the open names its file once.
  Game partial;
  partial.Put(TestTable(2));
  partial.EditUnitBytes([](std::string& b) { b += "xy"; });
  const Result tail = Run({"check", partial.UnitFile()});
  EXPECT_EQ(Lines(tail.Out).size(), 1u);
  EXPECT_EQ(tail.Out.find(partial.UnitFile()), tail.Out.rfind(partial.UnitFile())) << tail.Out;

  // For scripts: one object per finding, with a stable code, and the same exit codes.
  Game several;
  UnitTable table = TestTable(3);
  table[1].Jamming = 200;
  several.Put(table);
  // Offset 2 * 88 + 0x51 is the byte 0x51 of the third record, unit 2. The finding about unit 1
  // has to come before it in the list.
  several.EditUnitBytes([](std::string& b) { b[2 * 88 + 0x51] = 1; });
  const Result json = Run({"check", several.UnitFile(), "--format", "json"});
  EXPECT_EQ(json.Status, kExitFindings);
  const auto findings = nlohmann::json::parse(json.Out);
  ASSERT_EQ(findings.size(), 2u) << json.Out;
  EXPECT_EQ(findings[0]["code"], "jamming-shown");
  EXPECT_EQ(findings[0]["file"], several.UnitFile());
  EXPECT_EQ(findings[0]["unit"], 1);
  EXPECT_EQ(findings[0]["field"], "Jamming");
  EXPECT_EQ(findings[1]["code"], "reserved-byte");
  EXPECT_EQ(findings[1]["unit"], 2);
  // The byte belongs to no field, so "field" is null though the unit is known. Trailing bytes
  // further down belong to no unit either, so "unit" is null there.
  EXPECT_TRUE(findings[1]["field"].is_null());
  EXPECT_TRUE(Contains(findings[1]["message"], "byte 0x51, which no field holds"));
  const auto partialJson = nlohmann::json::parse(Run({"check", partial.UnitFile(), "--format", "json"}).Out);
  EXPECT_EQ(partialJson.at(0)["code"], "trailing-bytes");
  EXPECT_TRUE(partialJson.at(0)["unit"].is_null());

  FGame.Put(TestTable(5));
  const Result cleanJson = Run({"check", FGame.UnitFile(), "--format", "json"});
  EXPECT_EQ(cleanJson.Status, kExitOk);
  // An empty array and not empty output, so a script can parse the result in both cases; the text
  // form below prints nothing.
  EXPECT_EQ(cleanJson.Out, "[]\n");
  const Result clean = Run({"check", FGame.UnitFile()});
  EXPECT_EQ(clean.Status, kExitOk);
  EXPECT_EQ(clean.Out, "");
  // A file that is not there is an error and not a finding.
  EXPECT_EQ(Run({"check", FGame.Dir().Path("none.dat")}).Status, kExitError);
}

TEST_F(Cli, DiffShowsExactlyTheChangedFields) {
  FGame.Put(TestTable(4));
  UnitTable changed = TestTable(4);
  changed[1].Armor = 1500;
  changed[2].Weapons[2].Name = "Mortar";
  changed[3].Names[0] = "Runner";
  Game other;
  other.Put(changed);

  const Result r = Run({"diff", FGame.UnitFile(), other.UnitFile()});
  // Differences give the same exit status as findings of check, and equal files give kExitOk.
  EXPECT_EQ(r.Status, kExitFindings) << r.Err;
  // The name after the unit number comes from the first file: unit 3 is still "Walker 3" though it
  // is "Runner" in the second.
  EXPECT_EQ(r.Out,
            "Unit 1 \"Walker 1\": Armor: 1001 -> 1500\n"
            "Unit 2 \"Walker 2\": W3.Name: \"\" -> \"Mortar\"\n"
            "Unit 3 \"Walker 3\": Names[0]: \"Walker 3\" -> \"Runner\"\n");
  EXPECT_EQ(r.Err, "");

  const nlohmann::json json =
      nlohmann::json::parse(Run({"diff", FGame.UnitFile(), other.UnitFile(), "--format", "json"}).Out);
  // Values keep their type, numbers for Armor and text for names, so a script need not parse the
  // arrow form.
  EXPECT_EQ(json["differences"], nlohmann::json::parse(R"([
      {"unit": 1, "name": "Walker 1", "field": "Armor", "a": 1001, "b": 1500},
      {"unit": 2, "name": "Walker 2", "field": "W3.Name", "a": "", "b": "Mortar"},
      {"unit": 3, "name": "Walker 3", "field": "Names[0]", "a": "Walker 3", "b": "Runner"}])"));

  const Result same = Run({"diff", FGame.UnitFile(), FGame.UnitFile()});
  EXPECT_EQ(same.Status, kExitOk);
  EXPECT_EQ(same.Out, "");

  // Names only where both sides have them; a unit on one side only is listed once.
  Game bare;
  // Unit 4 exists in the second file alone. That file has no unit names either, so the changed
  // first name of unit 3 must drop out, while the weapon name is still compared.
  changed.Append(TestUnit(4));
  bare.Put(changed, false);
  const Result partly = Run({"diff", FGame.UnitFile(), bare.UnitFile()});
  EXPECT_EQ(partly.Status, kExitFindings);
  EXPECT_EQ(partly.Out,
            "Unit 1 \"Walker 1\": Armor: 1001 -> 1500\n"
            "Unit 2 \"Walker 2\": W3.Name: \"\" -> \"Mortar\"\n"
            "Unit 4: only in the second\n");
  EXPECT_TRUE(Contains(partly.Err, "unit names are not compared")) << partly.Err;

  const Result missing = Run({"diff", FGame.UnitFile(), bare.Dir().Path("none.dat")});
  EXPECT_EQ(missing.Status, kExitError);
  EXPECT_TRUE(Contains(missing.Err, bare.Dir().Path("none.dat"))) << missing.Err;
}

TEST_F(Cli, TextFormHasOneRecordFieldPerLine) {
  FGame.Put(TestTable(2));
  const Result r = Run({"dump", FGame.UnitFile(), "--format", "text"});
  EXPECT_EQ(r.Status, kExitOk);
  const std::vector<std::string> lines = Lines(r.Out);
  // 85 fields less 3 names, 4 pictures and 4 weapon names leave 74 for a unit; two units and the
  // heading line make 149.
  EXPECT_EQ(lines.size(), 1u + 2 * (85 - 3 - 8));  // all but the names, pictures and weapon names
  EXPECT_EQ(lines[0], "# 2 unit types");
  EXPECT_EQ(lines[1], "Unit 0: SpecialFlags[0] = 0");
  EXPECT_TRUE(Contains(r.Out, "\nUnit 1: Armor = 1001\n"));
  EXPECT_TRUE(Contains(r.Out, "\nUnit 1: W1.SpecialType = 2\n"));
  EXPECT_FALSE(Contains(r.Out, "Names[0]"));
  EXPECT_FALSE(Contains(r.Out, ".Pic"));
  // The text form uses nothing from the companion files. Git runs it on lone copies, where
  // warnings about missing files would only be noise.
  EXPECT_EQ(r.Err, "");
}

// git runs the filter on copies without companion files; both sides must still read alike.
TEST_F(Cli, GitDiffShowsChangedFieldsThroughTheTextFilter) {
  if (std::system("git --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  const std::string repo = FGame.Dir().Root();
  // The -c options give the commits an identity and turn colour off, so the test does not depend
  // on the user's git settings and its output can be compared as plain text.
  const std::string git = "git -C '" + repo + "' -c user.name=Test -c user.email=test@example.org -c color.ui=false ";
  auto sh = [](const std::string& command) { return std::system(command.c_str()); };
  FGame.Put(TestTable(3));
  FGame.Dir().Put(".gitattributes", "*.dat diff=unitdat\n");
  ASSERT_EQ(sh(git + "init -q"), 0);
  // Git adds the path of a temporary copy to this command. No key is passed and none is needed, as
  // the text form shows no names.
  ASSERT_EQ(sh(git + "config diff.unitdat.textconv '" UE_CLI_EXE " dump --format text'"), 0);
  ASSERT_EQ(sh(git + "add -A && " + git + "commit -q -m start"), 0);

  // The change also sets a name, which goes into the names file; the comparison below must show
  // the armour alone.
  ASSERT_EQ(Run({"apply", FGame.UnitFile(), Changes("c.csv", "Unit,Armor,Names[0]\n1,1500,Neu\n")}).Status, kExitOk);
  const std::string out = FWork.Path("diff.txt");
  ASSERT_EQ(sh(git + "diff -- LIB/unit0.dat > '" + out + "'"), 0);
  std::vector<std::string> changed;
  // Keeps added and removed lines and drops the file headings. An empty line is no danger: line[0]
  // of an empty std::string is the null character.
  for (const std::string& line : Lines(ReadFileBytes(out)))
    if ((line[0] == '-' || line[0] == '+') && !line.starts_with("---") && !line.starts_with("+++"))
      changed.push_back(line);
  EXPECT_EQ(changed, (std::vector<std::string>{"-Unit 1: Armor = 1001", "+Unit 1: Armor = 1500"}));

  // The -a option commits files git already tracks, so the backups left by apply stay out of the
  // commit.
  ASSERT_EQ(sh(git + "commit -q -a -m armour"), 0);
  ASSERT_EQ(sh(git + "log -p -1 -- LIB/unit0.dat > '" + out + "'"), 0);
  EXPECT_TRUE(Contains(ReadFileBytes(out), "\n+Unit 1: Armor = 1500\n"));
}

TEST_F(Cli, OptionsSettingsAndErrors) {
  const Result version = Run({"--version"}, false);
  EXPECT_EQ(version.Status, kExitOk);
  EXPECT_EQ(version.Out, "unitedit-cli " UE_VERSION "\n");
  for (const std::string command : {"dump", "apply", "check", "diff", "merge", "names"}) {
    const Result help = Run({command, "--help"});
    EXPECT_EQ(help.Status, kExitOk) << command;
    EXPECT_TRUE(Contains(help.Out, command)) << help.Out;
  }
  // The key is still passed here, so this is a command line with an option but no command.
  EXPECT_EQ(Run({}).Status, kExitError);
  EXPECT_EQ(Run({"dump"}).Status, kExitError);
  EXPECT_EQ(Run({"frobnicate"}).Status, kExitError);
  FGame.Put(TestTable(2), true, true, "ENG");
  EXPECT_EQ(Run({"dump", FGame.UnitFile(), "--format", "xml"}).Status, kExitError);
  EXPECT_EQ(Run({"dump", FGame.UnitFile(), "--lang", "fra"}).Status, kExitError);
  const Result badKey = Run({"--key", "SHORT", "dump", FGame.UnitFile()}, false);
  EXPECT_EQ(badKey.Status, kExitError);
  EXPECT_TRUE(Contains(badKey.Err, "--key")) << badKey.Err;

  // Tells whether the unit names could be read. A wrong language or key does not fail the dump;
  // the entry for the names file is then null and the status stays kExitOk.
  auto namesRead = [&](std::vector<std::string> options, bool withKey) {
    options.insert(options.begin(), {"dump", FGame.UnitFile()});
    const Result r = Run(options, withKey);
    EXPECT_EQ(r.Status, kExitOk) << r.Err;
    return !nlohmann::json::parse(r.Out)["unitNamesFile"].is_null();
  };
  // German and the built-in key without settings; the options and the settings choose others.
  EXPECT_FALSE(namesRead({}, true));
  EXPECT_TRUE(namesRead({"--lang", "eng"}, true));
  // The right language but the built-in key: the names file is found and cannot be read.
  EXPECT_FALSE(namesRead({"--lang", "eng"}, false));
  // From here on the settings name English and the test key, so a run without options reads the
  // names.
  FWork.Put("unitedit.ini", "[General]\r\nQuorvelVersion=1\r\nScrambleKey=" + kKeyText + "\r\n");
  EXPECT_TRUE(namesRead({}, false));
  // The option wins over the settings: it points to GER, where no names file was put.
  EXPECT_FALSE(namesRead({"--lang", "ger"}, false));
  // A well-formed but wrong key on the command line replaces the right one from the settings, so
  // the names are lost again.
  EXPECT_FALSE(namesRead({"--key", "ABCDEFGHIJKLMN"}, false));

  const Result missing = Run({"dump", FGame.Dir().Path("none.dat")});
  EXPECT_EQ(missing.Status, kExitError);
  EXPECT_EQ(missing.Out, "");
  EXPECT_TRUE(Contains(missing.Err, FGame.Dir().Path("none.dat"))) << missing.Err;
}

// Each apply is a run: its save keeps what it replaces as NAME.bak, unless told not to.
TEST_F(Cli, EachApplyKeepsTheFilesItReplacesAsBackups) {
  FGame.Put(TestTable(3));
  const auto original = FGame.Files();
  const std::string first = Changes("first.json", R"([{"Unit": 1, "Armor": 5}])");
  const std::string second = Changes("second.json", R"([{"Unit": 1, "Armor": 6}])");
  ASSERT_EQ(Run({"apply", FGame.UnitFile(), first}).Status, kExitOk);
  // The change touches the unit file alone, yet a save writes the companion files too, so each of
  // the three gets a backup.
  for (const std::string& file : {FGame.UnitFile(), FGame.NamesFile(), FGame.WeaponsFile()})
    EXPECT_EQ(ReadFileBytes(file + ".bak"), original.at(file)) << file;
  const std::string afterFirst = ReadFileBytes(FGame.UnitFile());
  ASSERT_EQ(Run({"apply", FGame.UnitFile(), second}).Status, kExitOk);
  // The backup holds the state before the latest save, Armor 5, and no longer the original; the
  // one from the first run has been replaced.
  EXPECT_EQ(ReadFileBytes(FGame.UnitFile() + ".bak"), afterFirst);

  // Off by the option or by the settings file: the backups stay as they were.
  const std::string third = Changes("third.json", R"([{"Unit": 1, "Armor": 7}])");
  ASSERT_EQ(Run({"apply", FGame.UnitFile(), third, "--no-backup"}).Status, kExitOk);
  // Switches backups off for the last apply, which runs without the option, so the settings alone
  // are tested there.
  FWork.Put("unitedit.ini", "[General]\r\nBackups=0\r\n");
  const Result r = Run({"apply", FGame.UnitFile(), first});
  ASSERT_EQ(r.Status, kExitOk) << r.Err;
  EXPECT_EQ(r.Out.find(".bak"), std::string::npos) << r.Out;
  // Two saves later the backup still holds the state after the first run.
  EXPECT_EQ(ReadFileBytes(FGame.UnitFile() + ".bak"), afterFirst);
  EXPECT_EQ(FGame.Units()[1].Armor, 5);
}

TEST_F(Cli, ApplyNamesEachNameItsSaveCuts) {
  FGame.Put(TestTable(2));
  LineList lines{""};
  // The text has 17 characters, one more than a first name keeps. The id 0 stands for the first
  // name of unit 0.
  AddTaggedLine(lines, "Seventeen letters", 0, 0);
  FGame.Dir().Put("GER" + kSep + "UNIT000.TXT", BuildTextContainer(lines, true, Key()));
  const Result r = Run({"apply", FGame.UnitFile(), Changes("c.json", R"([{"Unit": 1, "Armor": 5}])")});
  ASSERT_EQ(r.Status, kExitOk) << r.Err;
  // The change concerns the armour of unit 1, but the save writes the names file as a whole and so
  // cuts a name of unit 0. The user has to be told of that loss.
  EXPECT_NE(r.Out.find("Cut Unit 0 \"Seventeen letters\", first name: \"Seventeen letters\" is saved as "
                       "\"Seventeen letter\"\n"),
            std::string::npos)
      << r.Out;
  EXPECT_EQ(FGame.Units()[0].Names[0], "Seventeen letter");
}
