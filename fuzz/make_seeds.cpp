// Writes the seed corpus of every fuzz target into OUTDIR/<target>/: files as this editor writes
// them from a small invented table, and the odd forms the readers take (other line ends, short
// files, far name ids, quoted and numeric settings).
// Usage: make_seeds OUTDIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gametext/namesfiles.h"
#include "gametext/textcontainer.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

// Builds fuzz inputs in memory and writes each one to a file named target/name under the folder in
// gOut. The program sets gOut from its argument, then runs the five seed functions in turn; they
// share that folder but do not depend on each other. Seeds made from a table start at SampleTable,
// whose values follow from the unit's index alone, so repeated runs start from the same data.
// Names and merge seeds put a short binary header before the payload, and settings seeds put three
// lines of text there, so these layouts must stay in step with the targets that read them.
fs::path gOut;

// A folder that exists already is no error, and a file of the same name is overwritten, so two
// seeds of one target need different names. Binary mode keeps the bytes as given; text mode on
// Windows would turn each \n into \r\n and spoil the seeds about line ends. A failed open also
// shows at the test after the write, as the stream stays failed.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path dir = gOut / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("Cannot write seed " + (dir / name).string());
}

// Each row holds the three names of one unit. The fourth row has single bytes above 0x7F; the
// fifth has an empty second name and a third of seven characters. Tables of three units or fewer
// do not reach those two rows.
const char* const kNames[][3] = {
    {"Marsh Strider", "Marsh Strider II", "MST"},
    {"Dune Buggy", "Dune Buggy Heavy", "DBG"},
    {"Kestrel Glider", "Kestrel Glider B", "KGL"},
    {"Flu\xFC"
     "gelboot",
     "R\xE4"
     "umer",
     "\xC4\xD6\xDC"},
    {"Harbour Barge With A Long Name", "", "TOOLONG"},
};
// Seven names for four weapon slots, so each unit starts one entry further on: unit 0 takes
// entries 0 to 3, unit 5 takes 5, 6, 0 and 1.
const char* const kWeaponNames[] = {"Lance", "Twin Cannon", "", "Mortar $2", "Flak-8", "Depth Charge", "Hook"};

// A table of `count` invented unit types, every field set to something that varies.
UnitTable SampleTable(std::size_t count) {
  UnitTable table;
  for (std::size_t i = 0; i < count; ++i) {
    TMemUnit u;
    // As 37 is odd, the value does not repeat within 256 units: unit 0 gets 5, unit 1 gets 42, and
    // unit 7 wraps from 264 to 8.
    const auto b = static_cast<std::uint8_t>(i * 37 + 5);
    u.SpecialFlags = {b, static_cast<std::uint8_t>(b ^ 0x5A), 0x81, static_cast<std::uint8_t>(i)};
    u.TerrainFlags = {0x0F, b, 0xF0};
    u.Unknown0C = b;
    // The three id ranges stay apart up to 64 units, where the last unit holds 63, 127 and 191. A
    // unit 64 would take 64, which is already the second id of unit 0.
    u.NameIds = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                 static_cast<std::uint16_t>(i + 128)};
    const auto& names = kNames[i % std::size(kNames)];
    u.Names = {names[0], names[1], names[2]};
    u.TankSize = static_cast<std::uint16_t>(1000 + 17 * i);
    u.MoveByte = b;
    u.Energy = 200;
    u.Mass = static_cast<std::uint8_t>(i);
    u.Composition = 0x1234;
    u.Armor = static_cast<std::uint16_t>(300 + i);
    // Exactly one bit is set: unit 10 gets 1 << 2, which is 4.
    u.CargoType = static_cast<std::uint8_t>(1u << (i % 8));
    u.ViewByte = 0x56;
    u.EnterFlags = 0xA5;
    for (std::size_t w = 0; w < 4; ++w) {
      TWeapon& weapon = u.Weapons[w];
      weapon.Power = static_cast<std::uint16_t>(50 * (w + 1) + i);
      weapon.Min = static_cast<std::uint8_t>(w);
      weapon.Max = static_cast<std::uint8_t>(w + 2);
      weapon.Ammo = static_cast<std::uint16_t>(10 * w);
      weapon.SpecialUse = static_cast<std::uint8_t>((i + w) % 5);
      weapon.Targets = static_cast<std::uint32_t>((i * 13 + w) & 0x7F);
      weapon.SpecialType = static_cast<std::uint8_t>((i + w) % 10);
      weapon.GeneralType = static_cast<std::uint8_t>((i + 2 * w) % 8);
      weapon.Range = static_cast<std::uint8_t>(w % 4);
      weapon.UnknownFlag = static_cast<std::uint8_t>(i % 2);
      // The fourth slot has picture 0; the others wrap at a byte, so the first weapon of unit 37
      // gets 259 % 256 = 3.
      weapon.Pic = static_cast<std::uint8_t>(w == 3 ? 0 : (i * 7 + w) % 256);
      weapon.Name = kWeaponNames[(i + w) % std::size(kWeaponNames)];
    }
    table.Append(u);
  }
  return table;
}

std::string Lines(const LineList& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The three header bytes of the names targets (see namesinput.h): count, id base, form.
std::string NamesHeader(std::size_t count, std::uint8_t idBase, bool scrambleText) {
  // The count is stored less one, so 64 becomes 63 and 256 still fits the byte, while 0 would wrap
  // to 255. The braces build a string of exactly three characters, zero bytes included.
  return {static_cast<char>(count - 1), static_cast<char>(idBase), static_cast<char>(scrambleText ? 1 : 0)};
}

void UnitFileSeeds() {
  Put("unitfile", "empty", "");
  Put("unitfile", "one", EncodeUnitFile(SampleTable(1)));
  Put("unitfile", "five-with-tail", EncodeUnitFile(SampleTable(5)) + std::string(40, '\x7F'));
  Put("unitfile", "sixty-four", EncodeUnitFile(SampleTable(64)));
  // Beyond what a save writes: two tables back to back.
  Put("unitfile", "seventy", EncodeUnitFile(SampleTable(64)) + EncodeUnitFile(SampleTable(6)));
  // Bytes the record does not carry, bit 30 and one-hot groups of several bits.
  std::string raw = EncodeUnitFile(SampleTable(2));
  for (std::size_t at : {0, 1, 2, 3, 11, 81, 86, 87}) raw[at] = static_cast<char>(0xC3);
  // Sets the last byte of each of the four 4-byte groups from 0x34 on in the second record, which
  // is why the table needs two units.
  for (std::size_t w = 0; w < 4; ++w) raw[kFileUnitSize + 0x34 + 4 * w + 3] = static_cast<char>(0xFF);
  // The first record gets the four low bits set together in one byte.
  raw[0x34] = 0x0F;
  Put("unitfile", "reserved-and-groups", raw);
  Put("unitfile", "all-ones", std::string(3 * kFileUnitSize, '\xFF'));
}

void TextContainerSeeds() {
  const LineList lines = {"", "#0000:0016{Marsh Strider}", "plain line", "#0001:0000{12:Lance:100:-:3:Hook:-1:-}"};
  Put("textcontainer", "marked", BuildTextContainer(lines, true, kDefaultScrambleKey));
  Put("textcontainer", "plain", BuildTextContainer(lines, false, kDefaultScrambleKey));
  Put("textcontainer", "plain-lf", Lines(lines, "\n"));
  Put("textcontainer", "plain-cr", Lines(lines, "\r"));
  Put("textcontainer", "mixed-ends-and-nul", std::string("a\r\n\r\nb\n\rc\r\r\nd\0after\nthe nul", 31));
  Put("textcontainer", "marker-only", "TPWM");
  // One byte short of the four in the seed before it.
  Put("textcontainer", "short", "TPW");
  Put("textcontainer", "empty", "");
  Put("textcontainer", "other-key",
      BuildTextContainer(lines, true, {'Z', 'Y', 'X', 'W', 'V', 'U', 'T', 'S', 'R', 'Q', 'P', 'O', 'N', 'M'}));
}

void NamesSeeds() {
  for (std::size_t count : {1, 3, 64}) {
    const UnitTable table = SampleTable(count);
    LineList names = UnitNamesLines(table);
    // Converts the lines in place, so it must run before they are joined for the marked-text seed;
    // the table itself keeps its names as they were.
    AnsiToDos(names);
    const std::string n = std::to_string(count);
    Put("unitnames", "plain-" + n,
        NamesHeader(count, 0, false) + BuildUnitNamesFile(table, false, kDefaultScrambleKey));
    Put("unitnames", "marked-" + n,
        NamesHeader(count, 0, false) + BuildUnitNamesFile(table, true, kDefaultScrambleKey));
    // Form byte 1 goes with bare lines of text, where the two seeds before it carry a complete
    // built file under form 0.
    Put("unitnames", "marked-text-" + n, NamesHeader(count, 0, true) + Lines(names, "\r\n"));

    const LineList weapons = WeaponNamesLines(table);
    Put("weaponnames", "marked-" + n, NamesHeader(count, 0, false) + BuildWeaponNamesFile(table, kDefaultScrambleKey));
    Put("weaponnames", "marked-text-" + n, NamesHeader(count, 0, true) + Lines(weapons, "\r\n"));
  }
  // Ids of five digits, which share the four-digit keys of smaller ones.
  Put("unitnames", "far-ids",
      NamesHeader(2, 40, false) +
          Lines({"", "#1024:0016{Far First}", "#1028:0016{Far Second}", "#1033:0004{FAR}", "#10240:0016{Five Digits}"},
                "\n"));
  Put("unitnames", "untagged", NamesHeader(1, 0, false) + "not a names file\r\n");
  Put("unitnames", "short", NamesHeader(1, 0, false) + "ab");
  // Picture numbers of every form the reader takes, one out of range, and lines that do not fit the layout.
  Put("weaponnames", "picture-forms",
      NamesHeader(3, 0, true) + Lines({"", "#0000:0000{-1:A:100:-:$1F:Hex: 7 :Blank}", "#0001:0000{+3:B:254:C}",
                                       "#0002:0000{255:Out}", "#0003}"},
                                      "\r\n"));
  Put("weaponnames", "untagged", NamesHeader(2, 0, true) + "no tags here\r\n");
}

void SettingsSeeds() {
  const std::string file =
      "; written by hand\r\n[General]\r\nQuorvelDir=/home/player/QV3/\r\nQuorvelVersion=1\r\n"
      "ScrambleKey=ABCDEFGHIJKLMN\r\n\r\n[Other]\r\nKey = value \r\n";
  // The first three lines are section, key and value, each ended by \n; the settings file follows.
  // Here the key is in the file already, while the next two seeds name a missing key and a missing
  // section.
  Put("settings", "replace", "General\nQuorvelDir\n/srv/games/QV3/\n" + file);
  Put("settings", "add-key", "general\nNewKey\n  \"quoted value\"  \n" + file);
  Put("settings", "add-section", "Window\nWidth\n0x1F\n" + file);
  Put("settings", "integers", "General\nQuorvelVersion\n$ff\n[General]\nQuorvelVersion= -2147483648\n");
  Put("settings", "lf-and-cr", "General\nQuorvelVersion\n'1'\n[General]\rQuorvelVersion=0\r[Other]\nX=1");
  Put("settings", "bom-no-end", "General\nQuorvelDir\nC:\\QV3\\\n\xEF\xBB\xBF[General]\r\nQuorvelDir=x");
  // Nothing follows the third line end, so the settings file is empty.
  Put("settings", "empty-file", "General\nQuorvelDir\n+42\n");
  // The section names differ only in case and both hold the key k, with a third k commented out.
  Put("settings", "two-sections", "A\nk\nv\n[a]\nk=1\n[A]\nk=2\n;k=3\n");
}

// The merge target: mode, the number of changes to ours and theirs, the changes, then the base.
std::string MergeInput(std::uint8_t mode, const std::vector<std::uint16_t>& ours,
                       const std::vector<std::uint16_t>& theirs, const std::string& base) {
  // The sizes are stored in one byte each, so a side can hold at most 255 changes.
  std::string in{static_cast<char>(mode), static_cast<char>(ours.size()), static_cast<char>(theirs.size())};
  // Ours come before theirs, in the order of the two counts. Each change takes three bytes, low
  // byte of the position first: units-same-field starts 00 01 02, then 48 00 5A, 48 00 5A, 49 00
  // 5A, then the base.
  for (const auto* side : {&ours, &theirs})
    for (std::uint16_t at : *side) in += {static_cast<char>(at & 0xFF), static_cast<char>(at >> 8), '\x5A'};
  return in + base;
}

void MergeSeeds() {
  const std::string units = EncodeUnitFile(SampleTable(3));
  // The same offset in the first and second record, so the two sides touch different units.
  Put("merge", "units-apart", MergeInput(0, {0x48}, {kFileUnitSize + 0x48}, units));
  Put("merge", "units-same-field", MergeInput(0, {0x48}, {0x48, 0x49}, units));
  Put("merge", "units-added", MergeInput(8, {0x20}, {}, units + std::string(10, '\x7F')));
  const UnitTable table = SampleTable(3);
  Put("merge", "names-marked", MergeInput(1, {40}, {90}, BuildUnitNamesFile(table, true, kDefaultScrambleKey)));
  Put("merge", "names-plain", MergeInput(1, {30}, {30}, BuildUnitNamesFile(table, false, kDefaultScrambleKey)));
  Put("merge", "weapons", MergeInput(3, {20}, {60}, BuildWeaponNamesFile(table, kDefaultScrambleKey)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  try {
    // Set before the first seed function runs, as Put builds its paths from it.
    gOut = argv[1];
    UnitFileSeeds();
    TextContainerSeeds();
    NamesSeeds();
    SettingsSeeds();
    MergeSeeds();
  } catch (const std::exception& e) {
    // The first failure ends the run with 1, and seeds written before it stay on disk; a wrong
    // argument count returns 2 instead.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
