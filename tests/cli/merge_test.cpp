// The merge driver and the names' text form: the merges on bytes in memory, the command's files
// and exit codes, and real git with the lines the README gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "document/filemerge.h"
#include "gametext/namesfiles.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

using Edit = std::function<void(std::string&)>;

// Sets one byte of a record; offsets as in the record (Armor 0x48, Energy 0x1A, W1's bit word 0x34).
Edit Set(std::size_t unit, std::size_t offset, std::uint8_t value) {
  // The closure copies its arguments, so an edit can outlive the call that made it. at() throws
  // when the record isn't there: with a base of three records, Set(3, ...) works only after an
  // Append of a whole record.
  return [=](std::string& bytes) { bytes.at(unit * kFileUnitSize + offset) = static_cast<char>(value); };
}
// Runs the edits in the order given, each on the bytes the one before left. The order matters
// where the length changes: All({Append(record), Set(3, 0x48, 5)}) first makes record 3, then
// writes into it.
Edit All(std::vector<Edit> edits) {
  return [=](std::string& bytes) {
    for (const Edit& e : edits) e(bytes);
  };
}
// Adds the bytes as they are, so the tail may be a whole record or a few bytes that form none; the
// merge has to tell these apart by length.
Edit Append(const std::string& tail) {
  return [=](std::string& bytes) { bytes += tail; };
}
// Cuts one record's length off the end, wherever the records stand. It needs at least one whole
// record, and no trailing bytes if the last record is to go cleanly; a shorter string would make
// the subtraction wrap around.
Edit DropLast() {
  return [=](std::string& bytes) { bytes.resize(bytes.size() - kFileUnitSize); };
}
// Leaves a side equal to the base, for a case where just the other side changes.
const Edit kNone = [](std::string&) {};

// Takes the bytes by value, so one base serves for ours, theirs and the expected result without
// being changed.
std::string Edited(std::string bytes, const Edit& edit) {
  edit(bytes);
  return bytes;
}

// Keeps the order of the conflicts, so comparing the result with a list checks their order as well
// as their places.
std::vector<std::string> Wheres(const std::vector<MergeConflict>& conflicts) {
  std::vector<std::string> wheres;
  for (const MergeConflict& c : conflicts) wheres.push_back(c.Where);
  return wheres;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each case builds ours and theirs from one base of three records, merges them and compares both
// the bytes and the list of conflicts. A conflict keeps ours in the bytes, while what doesn't
// conflict still comes in from theirs.
TEST(UnitFileMerge, FieldByFieldAndTheRecordCount) {
  // SpecialFlags[0] of unit 0 is 8 (bit 3) and MoveByte of unit 1 0x2A (Move 5, flag 18-1).
  const std::string base = Edited(EncodeUnitFile(TestTable(3)), All({Set(0, 0x04, 8), Set(1, 0x18, 0x2A)}));
  // Unit 0's record as the base has it, flag byte 8 included. Appended to the three records of the
  // base it becomes unit 3.
  const std::string record = base.substr(0, kFileUnitSize);
  // One merge: the two sides as edits of the base, the bytes expected, and the places of the
  // conflicts in the order the merge lists them. An empty list means a merge without conflict.
  struct Case {
    const char* Name;
    Edit Ours, Theirs, Result;  // Result: applied to the base
    std::vector<std::string> Conflicts;
  };
  // Worked values: in "fields in one byte" the result 0x32 has its low four bits, 2, from ours
  // 0x52 and its high four, 3, from theirs 0x31. In "a flag beside its group" MoveByte starts as
  // 0x2A, group 5 and low bits 2; ours 0x32 makes the group 6, theirs 0x2E makes the low bits 6,
  // and 0x36 holds both. Records added on both sides have no base to compare with, so unit 3's
  // Energy conflicts although ours left it as appended.
  const std::vector<Case> cases = {
      {"different units", Set(0, 0x48, 1), Set(2, 0x1A, 9), All({Set(0, 0x48, 1), Set(2, 0x1A, 9)}), {}},
      {"different fields of one unit", Set(1, 0x48, 1), Set(1, 0x1A, 9), All({Set(1, 0x48, 1), Set(1, 0x1A, 9)}), {}},
      {"one field two ways",
       All({Set(1, 0x49, 7), Set(0, 0x1A, 3)}),
       All({Set(1, 0x49, 8), Set(2, 0x1A, 4)}),
       All({Set(1, 0x49, 7), Set(0, 0x1A, 3), Set(2, 0x1A, 4)}),
       {"Unit 1: Armor"}},
      {"one field the same way", Set(1, 0x48, 5), Set(1, 0x48, 5), Set(1, 0x48, 5), {}},
      // Fields that share a byte: SpecialUse is bits 0..3 of W1's word, Targets bits 4..10.
      {"fields in one byte", Set(0, 0x34, 0x52), Set(0, 0x34, 0x31), Set(0, 0x34, 0x32), {}},
      {"the same bits of a byte",
       Set(0, 0x34, 0x52),
       Set(0, 0x34, 0x54),
       Set(0, 0x34, 0x52),
       {"Unit 0: W1.SpecialUse"}},
      // Bytes and bits no field holds merge as pieces of their own (bit 30 of W1's word is none's).
      {"reserved bytes", Set(0, 0x00, 1), Set(0, 0x01, 2), All({Set(0, 0x00, 1), Set(0, 0x01, 2)}), {}},
      {"a reserved byte two ways", Set(0, 0x51, 1), Set(0, 0x51, 2), Set(0, 0x51, 1), {"Unit 0: Byte 0x51"}},
      {"a reserved bit beside a field", Set(0, 0x37, 0xC2), Set(0, 0x37, 0x02), Set(0, 0x37, 0x42), {}},
      {"a record added on one side", kNone, Append(record), Append(record), {}},
      {"a record added, the other side changed",
       Set(0, 0x48, 1),
       Append(record),
       All({Set(0, 0x48, 1), Append(record)}),
       {}},
      {"the same records added on both sides", Append(record + record), Append(record), Append(record + record), {}},
      {"records added on both sides in two ways",
       All({Append(record), Set(3, 0x48, 5), Set(0, 0x1A, 1)}),
       All({Append(record), Set(3, 0x48, 6), Set(3, 0x1A, 7), Set(1, 0x1A, 2)}),
       All({Append(record), Set(3, 0x48, 5), Set(0, 0x1A, 1), Set(1, 0x1A, 2)}),
       {"Unit 3: Energy", "Unit 3: Armor"}},
      {"the last record removed, the other side changed another",
       DropLast(),
       Set(0, 0x48, 1),
       All({DropLast(), Set(0, 0x48, 1)}),
       {}},
      {"the last record removed on one side, changed on the other",
       All({DropLast(), Set(0, 0x1A, 1)}),
       All({Set(2, 0x48, 1), Set(2, 0x04, 0x12), Set(1, 0x1A, 2)}),
       All({DropLast(), Set(0, 0x1A, 1), Set(1, 0x1A, 2)}),
       {"Unit 2: SpecialFlags[0] bit 4 (Special: \"cargo popup\")", "Unit 2: Armor"}},
      {"the last record changed on one side, removed on the other",
       Set(2, 0x48, 1),
       DropLast(),
       Set(2, 0x48, 1),
       {"Unit 2"}},
      {"a record removed on one side, one added on the other",
       DropLast(),
       Append(record),
       DropLast(),
       {"Unit 3 (after a unit type that goes)"}},
      // Flag bytes merge bit by bit, bit groups group by group: 8 -> 9 and 8 -> 24 give 25.
      {"flags of one byte", Set(0, 0x04, 9), Set(0, 0x04, 24), Set(0, 0x04, 25), {}},
      {"a flag set on one side, cleared on the other", Set(0, 0x04, 9), Set(0, 0x04, 0), Set(0, 0x04, 1), {}},
      {"targets of one weapon", Set(0, 0x35, 0x13), Set(0, 0x35, 0x15), Set(0, 0x35, 0x17), {}},
      {"a flag beside its group", Set(1, 0x18, 0x32), Set(1, 0x18, 0x2E), Set(1, 0x18, 0x36), {}},
      {"the group two ways",
       Set(1, 0x18, 0x32),
       Set(1, 0x18, 0x3A),
       Set(1, 0x18, 0x32),
       {"Unit 1: MoveByte bits 3-7 (Move)"}},
      {"trailing bytes on one side",
       Set(0, 0x48, 1),
       Append("\x01\x02"),
       All({Set(0, 0x48, 1), Append("\x01\x02")}),
       {}},
      {"trailing bytes two ways",
       Append("\x01"),
       Append("\x02"),
       Append("\x01"),
       {"The bytes after the last unit type"}},
  };
  // The expected bytes are the Result edit applied to the same base, so a change to TestTable
  // carries over to both sides of the comparison. Name tells the cases apart when one fails.
  for (const Case& c : cases) {
    const MergeOutcome outcome = MergeUnitFiles(base, Edited(base, c.Ours), Edited(base, c.Theirs));
    EXPECT_EQ(outcome.Bytes, Edited(base, c.Result)) << c.Name;
    EXPECT_EQ(Wheres(outcome.Conflicts), c.Conflicts) << c.Name;
  }
  // The conflict shows the values as dump does, and bits as they are.
  const MergeOutcome armor = MergeUnitFiles(base, Edited(base, Set(1, 0x49, 7)), Edited(base, Set(1, 0x49, 8)));
  // ASSERT, not EXPECT: the lines below index the first conflict, which must exist.
  ASSERT_EQ(armor.Conflicts.size(), 1u);
  EXPECT_EQ(armor.Conflicts[0].Base, "1001");
  // Set wrote the high byte of Armor, at 0x49, and left the low byte 0xE9 (233) of the base: 1001
  // is 3 * 256 + 233, ours is 7 * 256 + 233 = 2025 and theirs 8 * 256 + 233 = 2281.
  EXPECT_EQ(armor.Conflicts[0].Ours, std::to_string(7 * 256 + 0xE9));
  EXPECT_EQ(armor.Conflicts[0].Theirs, std::to_string(8 * 256 + 0xE9));
  const MergeOutcome group = MergeUnitFiles(base, Edited(base, Set(1, 0x18, 0x32)), Edited(base, Set(1, 0x18, 0x3A)));
  ASSERT_EQ(group.Conflicts.size(), 1u);
  // The values are those of the group shifted down, not of the whole byte: 0x2A, 0x32 and 0x3A,
  // each without its three low bits, give 5, 6 and 7.
  EXPECT_EQ(group.Conflicts[0].Base + " " + group.Conflicts[0].Ours + " " + group.Conflicts[0].Theirs, "5 6 7");
  // A record ours removed: theirs's values are listed against the base's.
  const MergeOutcome removed = MergeUnitFiles(base, Edited(base, DropLast()), Edited(base, Set(2, 0x48, 1)));
  ASSERT_EQ(removed.Conflicts.size(), 1u);
  EXPECT_EQ(removed.Conflicts[0].Ours, "removed");
  // The edit replaced just the low byte of Armor with 1; the high byte stays 3, so theirs is 3 *
  // 256 + 1 = 769.
  EXPECT_EQ(removed.Conflicts[0].Theirs, "769");
  // The sides differ in the length of their tails as well as in the bytes. The base ends with its
  // last record, hence "none" for it below.
  const MergeOutcome tail = MergeUnitFiles(base, base + "\x01", base + "\xAB\x02");
  EXPECT_EQ(tail.Conflicts.at(0).Base, "none");
  EXPECT_EQ(tail.Conflicts.at(0).Theirs, "2 bytes: AB 02");
}

// A key that differs from kDefaultScrambleKey. The wrong-key tests need that difference: they pair
// files written with one key with a merge that reads with the other.
ScrambleKey OurKey() {
  ScrambleKey key;
  ParseScrambleKey("QWERTZUIOPASDF", key);
  return key;
}

// Unit-names and weapon-names files, plain and scrambled: lines merge by their number.
TEST(NamesFileMerge, TaggedLinesInBothForms) {
  const ScrambleKey key = OurKey();
  const UnitTable base = TestTable(4);
  auto names = [&](const UnitTable& t, bool scrambled) { return BuildUnitNamesFile(t, scrambled, key); };
  // Reads a names file back into a fresh table of four unit types, so that what comes out can be
  // compared name by name. It fails the test if the bytes can't be read with this key.
  auto read = [&](const std::string& bytes) {
    UnitTable t = TestTable(4);
    EXPECT_EQ(ReadUnitNamesBytes(bytes, "UNIT000.TXT", key, t).Status, NamesFileStatus::Read);
    return t;
  };
  for (const bool scrambled : {false, true}) {
    UnitTable ours = base, theirs = base, both = base;
    // Names in the table hold the umlaut as the single byte E4; the conflict texts further down
    // show it in UTF-8, as C3 A4.
    ours[1].Names[0] = both[1].Names[0] = "Sp\xE4her";  // an umlaut: the file holds its DOS byte
    theirs[3].Names[2] = both[3].Names[2] = "Kr";
    const MergeOutcome clean = MergeNamesFiles(names(base, scrambled), names(ours, scrambled), names(theirs, scrambled),
                                               NamesFileKind::UnitNames, key, {});
    EXPECT_TRUE(clean.Conflicts.empty()) << scrambled;
    // The merged file must be byte for byte what a save of the table with both edits would write,
    // not just hold the same names.
    EXPECT_EQ(clean.Bytes, names(both, scrambled)) << scrambled;
    const UnitTable merged = read(clean.Bytes);
    for (std::size_t i = 0; i < both.Count(); ++i) EXPECT_EQ(merged[i].Names, both[i].Names) << scrambled;

    theirs[1].Names[0] = "Aufkl\xE4rer";
    const MergeOutcome twoWays = MergeNamesFiles(names(base, scrambled), names(ours, scrambled),
                                                 names(theirs, scrambled), NamesFileKind::UnitNames, key, {});
    ASSERT_EQ(twoWays.Conflicts.size(), 1u) << scrambled;
    EXPECT_EQ(twoWays.Conflicts[0].Where, "line #0001 (unit type 1, name 1)");
    EXPECT_EQ(twoWays.Conflicts[0].Ours, "\"#0001:0016{Sp\xC3\xA4her}\"");
    EXPECT_EQ(twoWays.Conflicts[0].Theirs, "\"#0001:0016{Aufkl\xC3\xA4rer}\"");
    EXPECT_EQ(twoWays.Bytes, names(both, scrambled)) << scrambled;
  }
  // Written in ours's form, whatever theirs has.
  UnitTable ours = base, theirs = base;
  ours[0].Names[1] = "A";
  theirs[2].Names[1] = "B";
  const MergeOutcome mixed =
      MergeNamesFiles(names(base, true), names(ours, false), names(theirs, true), NamesFileKind::UnitNames, key, {});
  // ours is plain here while the base and theirs are scrambled, so the result must not begin with
  // the container's marker. The next line checks that the edit was still read out of the scrambled
  // theirs.
  EXPECT_FALSE(BeginsWithContainerMarker(mixed.Bytes));
  EXPECT_EQ(read(mixed.Bytes)[2].Names[1], "B");

  // A unit type added on one side: its three lines go in after the ones they follow there.
  UnitTable more = base;
  // The table grows from four unit types to five, numbers 0 to 4. The other side is ours from
  // above, whose one edit, \"A\" as unit 0's second name, moreBoth takes on too.
  more.Append(TestUnit(4));
  more[4].Names[0] = "Neu";
  UnitTable moreBoth = more;
  moreBoth[0].Names[1] = "A";
  EXPECT_EQ(
      MergeNamesFiles(names(base, true), names(ours, true), names(more, true), NamesFileKind::UnitNames, key, {}).Bytes,
      names(moreBoth, true));

  // Weapon names: always scrambled.
  UnitTable w1 = base, w2 = base, wBoth = base;
  // A name changed in one file and a picture number in the other, on different unit types, so both
  // edits must come through without a conflict.
  w1[0].Weapons[1].Name = wBoth[0].Weapons[1].Name = "Flak";
  w2[3].Weapons[0].Pic = wBoth[3].Weapons[0].Pic = 9;
  const MergeOutcome weapons = MergeNamesFiles(BuildWeaponNamesFile(base, key), BuildWeaponNamesFile(w1, key),
                                               BuildWeaponNamesFile(w2, key), NamesFileKind::WeaponNames, key, {});
  EXPECT_TRUE(weapons.Conflicts.empty());
  EXPECT_EQ(weapons.Bytes, BuildWeaponNamesFile(wBoth, key));

  // Another key: nothing can be read, so nothing is merged.
  EXPECT_THROW(MergeNamesFiles(names(base, true), names(ours, true), names(theirs, true), NamesFileKind::UnitNames,
                               kDefaultScrambleKey, {"b", "o", "t"}),
               std::runtime_error);
}

// The kind comes from the last part of the path, in upper or lower case. A prefix as in
// Xy12ab_UNIT000.TXT is allowed, as on temporary copies. The names git gives a driver's files,
// such as .merge_file_a1b2c3, tell nothing, which is why the driver lines further down also pass
// --path %P.
TEST(MergeKind, ByTheFileName) {
  EXPECT_EQ(MergeKindOfPath("LIB/UNIT.DAT"), MergeKind::UnitFile);
  EXPECT_EQ(MergeKindOfPath("x/unit0.dat"), MergeKind::UnitFile);
  EXPECT_EQ(MergeKindOfPath("GER/Unit000.txt"), MergeKind::UnitNames);
  EXPECT_EQ(MergeKindOfPath("/tmp/Xy12ab_UNIT000.TXT"), MergeKind::UnitNames);
  EXPECT_EQ(MergeKindOfPath("ENG/wc000.dat"), MergeKind::WeaponNames);
  EXPECT_EQ(MergeKindOfPath(".merge_file_a1b2c3"), std::nullopt);
  EXPECT_EQ(MergeKindOfPath("LIB/units.txt"), std::nullopt);
}

// What one run of the command gave back; Status is -1 until a run sets it.
struct Result {
  int Status = -1;
  std::string Out, Err;
};

// Runs the command inside the test process through RunCli, with empty input and both outputs
// caught. The fixture is made anew for each test, so the files of one test can't reach another.
class MergeCommand : public testing::Test {
 protected:
  // Puts the key in front of the command's own arguments, so every run of this fixture reads names
  // with OurKey's key. The settings file lies in the scratch directory, which keeps the user's own
  // settings out of the test.
  Result Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--key", "QWERTZUIOPASDF"});
    std::istringstream in;
    std::ostringstream out, err;
    const int status = RunCli(args, in, out, err, FDir.Path("unitedit.ini"));
    return {status, out.str(), err.str()};
  }
  ScratchDir FDir;
};

// Files b, o and t stand for base, ours and theirs. The merge writes its result over ours, and its
// exit code tells a conflict (kExitFindings) from a refusal (kExitError).
TEST_F(MergeCommand, WritesOursAndListsConflicts) {
  const std::string base = EncodeUnitFile(TestTable(3));
  const std::string b = FDir.Put("b", base);
  const std::string o = FDir.Put("o", Edited(base, All({Set(1, 0x49, 7), Set(0, 0x1A, 3)})));
  const std::string t = FDir.Put("t", Edited(base, All({Set(1, 0x49, 8), Set(2, 0x1A, 4)})));
  const Result r = Run({"merge", b, o, t, "--path", "LIB/UNIT.DAT"});
  EXPECT_EQ(r.Status, kExitFindings);
  EXPECT_TRUE(Contains(r.Err, "LIB/UNIT.DAT: Unit 1: Armor: ours 2025, theirs 2281 (base 1001)")) << r.Err;
  // Although there is a conflict, the file was written: unit 1 keeps ours's Armor, and theirs's
  // Energy of unit 2 came in.
  EXPECT_EQ(ReadFileBytes(o), Edited(base, All({Set(1, 0x49, 7), Set(0, 0x1A, 3), Set(2, 0x1A, 4)})));

  // A name that says nothing: refused, ours untouched; --kind says it.
  const std::string before = ReadFileBytes(o);
  const Result unknown = Run({"merge", b, o, t});
  EXPECT_EQ(unknown.Status, kExitError);
  EXPECT_TRUE(Contains(unknown.Err, "--kind")) << unknown.Err;
  EXPECT_EQ(ReadFileBytes(o), before);
  // ours is by now the result of the first merge. Unit 2's Energy is the same on both sides and
  // settles itself, but Armor still differs three ways, so the run finds the conflict again.
  EXPECT_EQ(Run({"merge", b, o, t, "--kind", "unit"}).Status, kExitFindings);

  // Names scrambled with another key: refused, ours untouched.
  const std::string nb = FDir.Put("nb", BuildUnitNamesFile(TestTable(2), true, kDefaultScrambleKey));
  // One table serves for both sides: it is written out with \"X\", then changed to \"Y\" and
  // written again. The files use the default key, while Run passes the other one.
  UnitTable changed = TestTable(2);
  changed[0].Names[0] = "X";
  const std::string no = FDir.Put("no", BuildUnitNamesFile(changed, true, kDefaultScrambleKey));
  changed[0].Names[0] = "Y";
  const std::string nt = FDir.Put("nt", BuildUnitNamesFile(changed, true, kDefaultScrambleKey));
  const std::string namesBefore = ReadFileBytes(no);
  const Result wrongKey = Run({"merge", nb, no, nt, "--path", "GER/UNIT000.TXT"});
  EXPECT_EQ(wrongKey.Status, kExitError);
  // The message names the base, and calls it by the path given with --path rather than by the name
  // of the file on disk.
  EXPECT_TRUE(Contains(wrongKey.Err, "GER/UNIT000.TXT (base): not one name can be read")) << wrongKey.Err;
  EXPECT_TRUE(Contains(wrongKey.Err, "--key")) << wrongKey.Err;
  EXPECT_EQ(ReadFileBytes(no), namesBefore);

  // The text form: each line decoded, in UTF-8.
  UnitTable named = TestTable(2);
  const std::string shown = FDir.Put("copy_unit000.txt", BuildUnitNamesFile(named, true, OurKey()));
  const Result text = Run({"names", shown});
  EXPECT_EQ(text.Status, kExitOk) << text.Err;
  // The line breaks around the text make it match one whole line, not a part of a longer one.
  EXPECT_TRUE(Contains(text.Out, "\n#0065:0016{Walk\xC3\xA4r 1}\n")) << text.Out;
  // b holds unit records, and neither its name nor its bytes are those of a names file.
  EXPECT_EQ(Run({"names", b}).Status, kExitError);
}

// The README's lines in a repository holding the sample game; branches made with apply.
TEST(MergeWithGit, BranchesOfTheSampleGame) {
  // std::system gives 0 only if the shell ran git and git succeeded; otherwise the test is
  // skipped, not failed.
  if (std::system("git --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  ScratchDir dir;
  // The repository is a subdirectory, so the log, the change lists and the captured output lie
  // outside it and git status can be expected to come out empty.
  const std::string repo = dir.Path("game");
  fs::create_directories(repo);
  fs::copy(std::string(UE_EXAMPLES_DIR) + "/sample", repo, fs::copy_options::recursive);
  // As root in CI, with no configuration of the machine or the user.
  setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  // Git looks for the user's configuration under HOME. Both variables are set in this process, and
  // the shells started by std::system inherit them.
  setenv("HOME", dir.Root().c_str(), 1);
  const std::string cli = UE_CLI_EXE;
  const std::string log = dir.Path("log.txt");
  // Runs a command in the repository and returns the raw status, 0 for success. The parentheses
  // send the output of a whole chain of commands to the log, which grows through the test. The
  // paths stand in single quotes, so they must hold none themselves.
  auto sh = [&](const std::string& command) {
    return std::system(("cd '" + repo + "' && (" + command + ") >> '" + log + "' 2>&1").c_str());
  };
  // Edits the game through the real program, with the change list written over the one before.
  // Without backups, no extra files turn up in git status.
  auto apply = [&](const std::string& csv) {
    const std::string changes = dir.Put("changes.csv", csv);
    return sh("'" + cli + "' apply --no-backup LIB/UNIT.DAT '" + changes + "'");
  };
  // Like sh, but returns what the command printed, errors included, and expects it to succeed. The
  // redirection binds to the last command of a chain, so a chain needs parentheses of its own.
  auto output = [&](const std::string& command) {
    const std::string file = dir.Path("out.txt");
    EXPECT_EQ(std::system(("cd '" + repo + "' && " + command + " > '" + file + "' 2>&1").c_str()), 0) << command;
    return ReadFileBytes(file);
  };
  // Git matches these patterns by case, so each letter is given in both cases. Each line ties a
  // file to the diff and merge settings of the same name made below.
  dir.Put("game/.gitattributes",
          "[Uu][Nn][Ii][Tt]*.[Dd][Aa][Tt] diff=unitdat merge=unitdat\n"
          "[Uu][Nn][Ii][Tt]000.[Tt][Xx][Tt] diff=unitnames merge=unitnames\n"
          "[Ww][Cc]000.[Dd][Aa][Tt] diff=weaponnames merge=weaponnames\n");
  // With no configuration from outside, a commit needs a name and an address set here, and the
  // branch must be named main explicitly because the tests check it out by that name.
  ASSERT_EQ(sh("git init -q -b main && git config user.name Test && git config user.email test@example.org"), 0);
  // Git appends the file's name to a textconv command. In a driver line %O is the base, %A ours,
  // where git also expects the result, %B theirs and %P the path in the repository. Git runs these
  // through a shell, so the program's path keeps its own quotes.
  ASSERT_EQ(sh("git config diff.unitdat.textconv \"'" + cli +
               "' dump --format text\" && "
               "git config merge.unitdat.driver \"'" +
               cli +
               "' merge %O %A %B --path %P\" && "
               "git config diff.unitnames.textconv \"'" +
               cli +
               "' names\" && "
               "git config merge.unitnames.driver \"'" +
               cli +
               "' merge %O %A %B --path %P\" && "
               "git config diff.weaponnames.textconv \"'" +
               cli +
               "' names\" && "
               "git config merge.weaponnames.driver \"'" +
               cli + "' merge %O %A %B --path %P\""),
            0);
  // start stays at this commit and is the common base of the branches made below.
  ASSERT_EQ(sh("git add -A && git commit -q -m sample && git branch start"), 0);

  // One row edits three files: Armor goes to the unit file, Names[0] to UNIT000.TXT and W1.Name to
  // WC000.DAT.
  ASSERT_EQ(apply("Unit,Armor,Names[0],W1.Name\n1,1500,Sp\xC3\xA4hpanzer,Kanone A\n"), 0);
  ASSERT_EQ(sh("git commit -q -a -m ours"), 0);
  // The name edit reads in git diff and git log -p.
  const std::string shown = output("git log -p -1 --no-color -- GER/UNIT000.TXT");
  EXPECT_TRUE(Contains(shown, "\n+#0001:0016{Sp\xC3\xA4hpanzer}\n")) << shown;
  EXPECT_TRUE(Contains(shown, "\n-#0001:0016{")) << shown;
  EXPECT_TRUE(Contains(output("git diff --no-color start -- GER/WC000.DAT"), ":Kanone A:"));

  ASSERT_EQ(sh("git checkout -q -b theirs start"), 0);
  // Again an edit in all three files, on another unit type. As main has changed the same files
  // since start, git has to call a driver for each.
  ASSERT_EQ(apply("Unit,Energy,Names[0],W1.Name\n5,77,Neuer Name,Kanone B\n"), 0);
  ASSERT_EQ(sh("git commit -q -a -m theirs"), 0);
  ASSERT_EQ(sh("git checkout -q main && git merge -q --no-edit theirs"), 0) << ReadFileBytes(log);
  const std::string dump =
      output("'" + cli + "' dump --format csv --fields Armor,Energy,Names[0],W1.Name LIB/UNIT.DAT");
  EXPECT_TRUE(Contains(dump, "\n1,1500,")) << dump;
  EXPECT_TRUE(Contains(dump, "\"Sp\xC3\xA4hpanzer\",\"Kanone A\"")) << dump;
  EXPECT_TRUE(Contains(dump, ",77,\"Neuer Name\",\"Kanone B\"")) << dump;
  // Empty output means that the merge was committed whole and that neither the driver nor apply
  // left a file behind.
  EXPECT_EQ(output("git status --porcelain"), "");

  // The same field two ways: git reports the conflict, the file keeps ours.
  ASSERT_EQ(sh("git checkout -q -b other start"), 0);
  ASSERT_EQ(apply("Unit,Armor\n1,1600\n"), 0);
  ASSERT_EQ(sh("git commit -q -a -m other && git checkout -q main"), 0);
  EXPECT_NE(sh("git merge -q --no-edit other"), 0);
  EXPECT_TRUE(Contains(ReadFileBytes(log), "LIB/UNIT.DAT: Unit 1: Armor: ours 1500, theirs 1600"))
      << ReadFileBytes(log);
  EXPECT_TRUE(Contains(output("'" + cli + "' dump --format text LIB/UNIT.DAT"), "\nUnit 1: Armor = 1500\n"));
  // UU is git's mark for a path changed on both sides and not merged: the driver's exit code
  // reached git as a conflict.
  EXPECT_TRUE(Contains(output("git status --porcelain"), "UU LIB/UNIT.DAT"));
  // Ends the open merge, which would otherwise stand in the way of the checkouts that follow.
  ASSERT_EQ(sh("git merge --abort"), 0);

  // A unit type added and named on one branch, fields and flags edited on the other.
  const std::string unitFile = repo + "/LIB/UNIT.DAT";
  ASSERT_EQ(sh("git checkout -q -b added start"), 0);
  const std::string sample = ReadFileBytes(unitFile);
  // The sample has unit types 0 to 37, so a copy of the first record at the end becomes number 38.
  // It has to be there before apply can name it and set its flags.
  WriteFileBytes(unitFile, sample + sample.substr(0, kFileUnitSize));
  ASSERT_EQ(apply("Unit,Names[0],SpecialFlags[0]\n38,Neuer Typ,8\n0,Sp\xC3\xA4htrupp,9\n"), 0);
  ASSERT_EQ(sh("git commit -q -a -m added"), 0);
  ASSERT_EQ(sh("git checkout -q -b edits start"), 0);
  // Unit 0 already has Armor 120, as its copy, unit 38, shows below, so its row changes just the
  // flags, from 8 to 24. The added branch made them 9, which leaves the merge to join the bits.
  ASSERT_EQ(apply("Unit,Armor,SpecialFlags[0]\n1,1600,8\n4,1700,8\n0,120,24\n"), 0);
  ASSERT_EQ(sh("git commit -q -a -m edits"), 0);
  ASSERT_EQ(sh("git branch removed start && git checkout -q added && git merge -q --no-edit edits"), 0)
      << ReadFileBytes(log);
  const std::string fields = "--fields Armor,SpecialFlags[0],Names[0]";
  const std::string merged = output("'" + cli + "' dump --format csv " + fields + " LIB/UNIT.DAT");
  EXPECT_TRUE(Contains(merged, "\n0,120,25,\"Sp\xC3\xA4htrupp\"\n")) << merged;  // 8 -> 9 and 8 -> 24
  EXPECT_TRUE(Contains(merged, "\n1,1600,")) << merged;
  EXPECT_TRUE(Contains(merged, "\n4,1700,")) << merged;
  EXPECT_TRUE(Contains(merged, "\n38,120,8,\"Neuer Typ\"\n")) << merged;
  // Field by field against the edits: the added unit type and the flag, nothing else.
  ASSERT_EQ(sh("git show edits:LIB/UNIT.DAT > ../edits.dat"), 0);
  // The closing true makes the chain succeed whatever diff returns, as output expects a status of
  // 0. Error output is dropped because the text is compared whole.
  const std::string diff = output("('" + cli + "' diff ../edits.dat LIB/UNIT.DAT 2> /dev/null; true)");
  EXPECT_EQ(diff,
            "Unit 0 \"Sp\xC3\xA4htrupp\": SpecialFlags[0]: 24 -> 25\n"
            "Unit 38 \"Neuer Typ\": only in the second\n");

  // The last unit type removed on one branch, fields edited on the other.
  ASSERT_EQ(sh("git checkout -q removed"), 0);
  // sample was read before the record was added, so cutting one record off takes away unit 37 and
  // leaves 36 as the last.
  WriteFileBytes(unitFile, sample.substr(0, sample.size() - kFileUnitSize));
  ASSERT_EQ(sh("git commit -q -a -m removed && git merge -q --no-edit edits"), 0) << ReadFileBytes(log);
  const std::string shorter = output("'" + cli + "' dump --format csv " + fields + " LIB/UNIT.DAT");
  EXPECT_TRUE(Contains(shorter, "\n1,1600,")) << shorter;
  EXPECT_TRUE(Contains(shorter, "\n36,")) << shorter;
  EXPECT_FALSE(Contains(shorter, "\n37,")) << shorter;

  // Removed on one side and changed on the other: the conflict lists theirs's change, and the
  // lines git shows compare the sides.
  ASSERT_EQ(sh("git checkout -q -b late start"), 0);
  // Changes the very unit type that the removed branch no longer has.
  ASSERT_EQ(apply("Unit,Armor\n37,999\n"), 0);
  ASSERT_EQ(sh("git commit -q -a -m late && git checkout -q removed"), 0);
  EXPECT_NE(sh("git merge -q --no-edit late"), 0);
  const std::string said = ReadFileBytes(log);
  EXPECT_TRUE(Contains(said, "LIB/UNIT.DAT: Unit 37: Armor: ours removed, theirs 999")) << said;
  EXPECT_TRUE(Contains(said, "git diff :1:LIB/UNIT.DAT :3:LIB/UNIT.DAT")) << said;
  // The log holds the output of every command run through sh so far, so no earlier merge may have
  // printed this either.
  EXPECT_FALSE(Contains(said, "everything merged")) << said;
  // :1: is the base and :3: theirs in git's index while the merge is open. The textconv command
  // turns both into text, so the change shows as a line of the dump.
  const std::string sides = output("git diff --no-color :1:LIB/UNIT.DAT :3:LIB/UNIT.DAT");
  EXPECT_TRUE(Contains(sides, "\n+Unit 37: Armor = 999\n")) << sides;
}

}  // namespace
