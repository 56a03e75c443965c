// Change files as LibreOffice Calc and pandas really write them, made once from the sample game
// by data/make_spreadsheet_csv.sh and committed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "document/unitdocument.h"
#include "testutil.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(UE_CLI_DATA_DIR) + "/";
const std::string kSample = std::string(UE_EXAMPLES_DIR) + "/sample";

struct Result {
  int Status = -1;
  std::string Out, Err;
};

// A copy of the sample game to apply to.
class Spreadsheet : public testing::Test {
 protected:
  Spreadsheet() { Fresh(); }
  void Fresh() const {
    for (const auto& entry : fs::directory_iterator(FGame.Dir())) fs::remove_all(entry.path());
    fs::copy(kSample, FGame.Dir(), fs::copy_options::recursive);
  }

  std::string UnitFile() const { return FGame.Path("LIB/UNIT.DAT"); }
  UnitTable Units() const { return OpenUnitDocument(UnitFile(), 0, kDefaultScrambleKey).Document.Units; }
  std::string Bytes(const std::string& file) const { return ReadFileBytes(FGame.Path(file)); }

  Result Apply(const std::string& data, std::vector<std::string> options) {
    options.insert(options.begin(), {"--lang", "ger", "apply", UnitFile(), kData + data});
    std::istringstream in;
    std::ostringstream out, err;
    const int status = RunCli(options, in, out, err, FGame.Path("unitedit.ini"));
    return {status, out.str(), err.str()};
  }

  ScratchDir FGame;
};

}  // namespace

// Each file carries the same four edits; everything else of the sample stays as it was, and the
// English files are not touched.
TEST_F(Spreadsheet, EveryFormAppliesExactlyTheEdits) {
  struct Case {
    std::string File;
    std::vector<std::string> Options;
  };
  const Case cases[] = {
      {"lo-utf8-comma.csv", {}},
      {"lo-utf8-semicolon-from-bom.csv", {}},
      {"lo-cp1252-comma.csv", {"--encoding", "cp1252"}},
      {"lo-cp1252-semicolon.csv", {"--encoding", "cp1252"}},
      {"pandas-index.csv", {}},
      {"pandas-semicolon-bom.csv", {}},
      {"pandas-cp1252.csv", {"--encoding", "cp1252"}},
      {"lo-notes.csv", {}},         // a column "# Notes" beside the data
      {"lo-utf16-tab.csv", {}},     // "Unicode text": UTF-16 with its mark, tabs
      {"pandas-records.json", {}},  // to_json: 130.0 for 130; null for the gaps of units 5 and 6
  };
  UnitTable expected = Units();
  expected[0].Armor = static_cast<std::uint16_t>(expected[0].Armor + 10);
  expected[1].Names[0] = "007";
  expected[2].Names[0] = "1E5";
  expected[3].Names[0] =
      "Gr\xF6\xDF"
      "e";
  const std::string english = Bytes("ENG/UNIT000.TXT") + Bytes("ENG/WC000.DAT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    Fresh();
    const Result r = Apply(c.File, c.Options);
    EXPECT_EQ(r.Status, kExitOk) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_NE(r.Out.find("Unit 3 \"Fallschirmj\u00e4ger\": Names[0]: \"Fallschirmj\u00e4ger\" -> \"Gr\u00f6\u00dfe\""),
              std::string::npos)
        << r.Out;
    EXPECT_EQ(Units(), expected);
    EXPECT_EQ(Bytes("ENG/UNIT000.TXT") + Bytes("ENG/WC000.DAT"), english);
    // Applied again: nothing left to change.
    EXPECT_EQ(Apply(c.File, c.Options).Out, "No change; nothing written.\n");
  }
}

// What goes wrong on the way through a spreadsheet is refused, and nothing is written.
TEST_F(Spreadsheet, WrongCodePagesAreRefused) {
  struct Case {
    std::string File;
    std::vector<std::string> Options;
    std::string Message;
  };
  const Case cases[] = {
      {"lo-wrong-codepage.csv",
       {},
       "Unit 0 \"Sp\u00e4htrupp\", Names[0]: \"Sp\u00c3\u00a4htrupp\" is \"Sp\u00e4htrupp\" with its UTF-8 bytes read "
       "as Windows-1252"},
      {"lo-cp1252-comma.csv", {}, "Line 2: byte 0xE4 is not UTF-8; save the CSV as UTF-8, or give --encoding cp1252"},
      {"pandas-semicolon-bom.csv", {"--encoding", "cp1252"}, "it is UTF-8: leave out --encoding cp1252"},
      {"lo-utf16-tab.csv", {"--encoding", "cp1252"}, "so it is UTF-16 (\"Unicode text\"): leave out --encoding cp1252"},
      // A name cell left empty blanks no name.
      {"lo-notes-gap.csv",
       {},
       "Unit 5 \"Panzerj\u00e4gertrupp\", Names[0]: the cell in line 7, column B is empty; an empty cell sets no "
       "value"},
  };
  const std::string before = Bytes("LIB/UNIT.DAT") + Bytes("GER/UNIT000.TXT") + Bytes("GER/WC000.DAT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const Result r = Apply(c.File, c.Options);
    EXPECT_EQ(r.Status, kExitError);
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    EXPECT_EQ(Bytes("LIB/UNIT.DAT") + Bytes("GER/UNIT000.TXT") + Bytes("GER/WC000.DAT"), before);
  }
}
