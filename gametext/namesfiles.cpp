/*
 * Moves unit names and weapon texts between a unit table and two text files of numbered lines.
 * Reading finds the companion file, parses its bytes into lines, indexes them by number and fills
 * the table; the bytes functions do the same for data already in memory. Saving runs the other
 * way: the table becomes checked lines, then file bytes, then one atomic write. Unit names are
 * converted between the DOS and ANSI character sets on the way, weapon texts are not. The number
 * rules of the readers and the line builders mirror each other and have to be changed together.
 */
#include "gametext/namesfiles.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "fileio/fileio.h"
#include "gametext/companion.h"
#include "gametext/taggedtext.h"
#include "unitdata/unitfile.h"

namespace {

// First names, second names and short names are numbered in blocks of 64.
constexpr std::array<std::uint16_t, 3> kNameBlockStart = {0, 64, 128};
// Indexed by the same name number as kNameBlockStart: 16 characters for first and second names, 4
// for short names.
constexpr std::array<std::uint16_t, 3> kNameLimit = {16, 16, 4};
// Written for Pic 0; a reader takes both this number and -1 as Pic 0.
constexpr int kNoPicture = 100;
// Stands in a weapon line for an empty name, and is turned back into one on reading.
constexpr std::string_view kNoName = "-";

// Text that holds lines but not one tagged line comes from a file scrambled with another key
// (or no names file at all); reading it would give empty names that a save then writes.
bool IsUnreadable(const LineViews& lines, const TaggedTextIndex& index) {
  // Text with no lines, or only empty ones, is not unreadable: it is read, and its units are
  // reported as missing.
  if (index.HasTaggedLine()) return false;
  return std::any_of(lines.begin(), lines.end(), [](std::string_view line) { return !line.empty(); });
}

// Cuts the next ":"-separated field off the front of `rest`.
std::string_view NextField(std::string_view& rest) {
  // Without a colon the whole rest is the field and `rest` becomes empty, so further calls give
  // empty fields instead of failing.
  const std::size_t colon = rest.find(':');
  const std::string_view field = rest.substr(0, colon);
  rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  return field;
}

// Accepts hex letters whatever the base; the caller must reject a digit that is too large for its
// base.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Picture and name of the four weapons of one unit type.
using WeaponTexts = std::array<std::pair<std::uint8_t, std::string>, 4>;

// Takes four picture and name pairs. "4:Gun:100:-" gives the first weapon Pic 5 and "Gun", the
// second Pic 0 and no name. Absent fields read as number 0 and an empty name, hence Pic 1.
WeaponTexts ParseWeaponLine(std::string_view rest, std::size_t unit, const std::string& fileName) {
  WeaponTexts weapons;
  for (std::size_t w = 0; w < weapons.size(); ++w) {
    const std::string_view picture = NextField(rest);
    const long long number = ReadPictureNumber(picture);
    if (!PictureNumberToPic(number, weapons[w].first))
      throw std::out_of_range("Picture number " + std::to_string(number) + " (\"" + std::string(picture) +
                              "\") of unit type " + std::to_string(unit) + ", weapon " + std::to_string(w + 1) +
                              " in \"" + fileName + "\" is out of range (-1 to 254)");
    const std::string_view name = NextField(rest);
    weapons[w].second = name == kNoName ? std::string() : std::string(name);
  }
  return weapons;
}

// A line break or NUL inside a text would end its line (and NUL the whole file) on reading,
// and a ":" in a weapon name would shift the fields after it: such a file would not read back
// as it was written, so it is refused before anything is written.
// `what` makes the name of the text only when it is refused: a save checks every name.
template <typename What>
void CheckWritable(std::string_view text, std::string_view forbidden, const What& what) {
  // Finds the first forbidden character, the one the message names.
  const auto it = std::find_if(text.begin(), text.end(),
                               [forbidden](char c) { return forbidden.find(c) != std::string_view::npos; });
  if (it == text.end()) return;
  const std::size_t bad = static_cast<std::size_t>(it - text.begin());
  std::string shown;
  switch (text[bad]) {
    // Control characters are described in words because they would not show in a message.
    case '\0':
      shown = "a NUL byte";
      break;
    case '\r':
      shown = "a carriage return";
      break;
    case '\n':
      shown = "a line feed";
      break;
    default:
      shown = std::string("\"") + text[bad] + "\"";
  }
  throw std::invalid_argument(what() + " holds " + shown + ", which the file cannot hold");
}

// The length is spelt out because the literal starts with NUL; without it the view would be empty
// and forbid nothing.
constexpr std::string_view kLineBreaks("\0\r\n", 3);
constexpr std::string_view kWeaponFieldBreaks("\0\r\n:", 4);

}  // namespace

long long ReadPictureNumber(std::string_view field) {
  // Large enough to stay out of the picture range, and small enough that value * 16 + 15 cannot
  // overflow a long long.
  constexpr long long kSaturation = 1'000'000'000'000LL;
  std::size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  // Steps over either sign but remembers only the minus.
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int base = 10;
  if (i < field.size() && field[i] == '$') {
    base = 16;
    ++i;
  }
  long long value = 0;
  for (; i < field.size(); ++i) {
    const int digit = HexValue(field[i]);
    // "12AB" stops at the A and gives 12, while "$1F" gives 31. A field without digits gives 0.
    if (digit < 0 || digit >= base) break;
    value = std::min(value * base + digit, kSaturation);
  }
  return negative ? -value : value;
}

bool PictureNumberToPic(long long number, std::uint8_t& pic) {
  // Must come before the range test: 100 lies inside 0..254 and would otherwise become Pic 101.
  if (number == kNoPicture || number == -1) {
    pic = 0;
    return true;
  }
  // 254 is the largest number whose successor still fits the byte.
  if (number < 0 || number > 254) return false;
  pic = static_cast<std::uint8_t>(number + 1);
  return true;
}

NamesFileInfo ReadUnitNamesFile(const std::string& unitFile, int version, const ScrambleKey& key, UnitTable& table) {
  const std::string path = FindCompanionFile(unitFile, kUnitNamesFileName, version);
  // The default result has the status NotFound, and the table has not been touched.
  if (path.empty()) return {};
  return ReadUnitNamesBytes(ReadWholeFile(path), path, key, table);
}

NamesFileInfo ReadUnitNamesBytes(std::string bytes, const std::string& path, const ScrambleKey& key, UnitTable& table) {
  NamesFileInfo info;
  info.Path = path;
  TextLines text = ParseTextLines(std::move(bytes), ReadMode::MarkerTested, key, path);
  info.Marker = text.Marker;
  // Converted before the names are copied, so the table receives ANSI text.
  DosToAnsi(text.Text);
  const TaggedTextIndex index(text.Lines);
  // Has to precede the loop below, which overwrites the names of every record.
  if (IsUnreadable(text.Lines, index)) {
    info.Status = NamesFileStatus::Unreadable;
    return info;
  }
  for (std::size_t i = 0; i < table.Count(); ++i) {
    TMemUnit& unit = table[i];
    bool missing = false;
    for (std::size_t k = 0; k < unit.Names.size(); ++k) {
      // Lines are looked up by the numbers stored in the record. UnitNamesLines numbers by block
      // and record position instead, so the two agree where NameIds hold block start plus index.
      unit.Names[k] = index.FindView(unit.NameIds[k]);
      missing = missing || !index.Has(unit.NameIds[k]);
    }
    // A unit is listed once, however many of its three lines are absent.
    if (missing) info.MissingLines.push_back(i);
  }
  info.Status = NamesFileStatus::Read;
  return info;
}

NamesFileInfo ReadWeaponNamesFile(const std::string& unitFile, int version, const ScrambleKey& key, UnitTable& table) {
  const std::string path = FindCompanionFile(unitFile, kWeaponNamesFileName, version);
  if (path.empty()) return {};
  return ReadWeaponNamesBytes(ReadWholeFile(path), path, key, table);
}

NamesFileInfo ReadWeaponNamesBytes(std::string bytes, const std::string& path, const ScrambleKey& key,
                                   UnitTable& table) {
  NamesFileInfo info;
  info.Path = path;
  const TextLines text = ParseTextLines(std::move(bytes), ReadMode::MarkerAssumed, key, path);
  info.Marker = text.Marker;
  const TaggedTextIndex index(text.Lines);
  if (IsUnreadable(text.Lines, index)) {
    info.Status = NamesFileStatus::Unreadable;
    return info;
  }
  // Parse everything first: a bad picture number leaves the table as it was.
  std::vector<WeaponTexts> parsed;
  parsed.reserve(table.Count());
  for (std::size_t i = 0; i < table.Count(); ++i) {
    // A weapon line's number is simply the index of its unit type.
    const auto number = static_cast<std::uint16_t>(i);
    if (!index.Has(number)) info.MissingLines.push_back(i);
    parsed.push_back(ParseWeaponLine(index.FindView(number), i, info.Path));
  }
  // Nothing in this pass parses or rejects input, so a bad picture number cannot leave half of the
  // units changed.
  for (std::size_t i = 0; i < table.Count(); ++i) {
    for (std::size_t w = 0; w < parsed[i].size(); ++w) {
      table[i].Weapons[w].Pic = parsed[i][w].first;
      table[i].Weapons[w].Name = std::move(parsed[i][w].second);
    }
  }
  info.Status = NamesFileStatus::Read;
  return info;
}

// The result points into `name`, which must outlive it. A shorter name comes back whole, and a `k`
// above 2 throws std::out_of_range.
std::string_view KeptUnitName(std::string_view name, std::size_t k) { return name.substr(0, kNameLimit.at(k)); }

LineList UnitNamesLines(const UnitTable& table) {
  // With 65 records, the first name of record 64 would get number 64, which already belongs to the
  // second name of record 0.
  if (table.Count() > kMaxWritableUnits)
    throw std::length_error("The unit names of " + std::to_string(table.Count()) +
                            " unit types cannot be numbered apart (at most " + std::to_string(kMaxWritableUnits) + ")");
  LineList lines{""};
  // All first names come first, then all second names, then all short names; record 5 gets the
  // numbers 5, 69 and 133.
  for (std::size_t k = 0; k < kNameBlockStart.size(); ++k) {
    for (std::size_t i = 0; i < table.Count(); ++i) {
      // Cut before the check, so a forbidden character beyond the limit does not stop a save that
      // would drop it anyway.
      const std::string_view kept = KeptUnitName(table[i].Names[k], k);
      CheckWritable(kept, kLineBreaks, [&] {
        return "Name " + std::to_string(k + 1) + " of unit type " + std::to_string(i) + " in " + kUnitNamesFileName;
      });
      AddTaggedLine(lines, std::string(kept), static_cast<std::uint16_t>(kNameBlockStart[k] + i), kNameLimit[k]);
    }
  }
  return lines;
}

LineList WeaponNamesLines(const UnitTable& table) {
  LineList lines{""};
  for (std::size_t i = 0; i < table.Count(); ++i) {
    std::string line;
    for (std::size_t w = 0; w < 4; ++w) {
      const TWeapon& weapon = table[i].Weapons[w];
      // Weapon names are not cut, so the whole name is checked.
      CheckWritable(weapon.Name, kWeaponFieldBreaks, [&] {
        return "The name of weapon " + std::to_string(w + 1) + " of unit type " + std::to_string(i) + " in " +
               kWeaponNamesFileName;
      });
      // The inverse of PictureNumberToPic: Pic 5 is written as 4 and Pic 0 as 100.
      line += std::to_string(weapon.Pic == 0 ? kNoPicture : weapon.Pic - 1);
      line += ':';
      line += weapon.Name.empty() ? std::string(kNoName) : weapon.Name;
      // No colon follows the last name, so a line has exactly seven.
      if (w < 3) line += ':';
    }
    AddTaggedLine(lines, line, static_cast<std::uint16_t>(i), 0);
  }
  return lines;
}

std::string BuildUnitNamesFile(const UnitTable& table, bool scrambled, const ScrambleKey& key) {
  LineList lines = UnitNamesLines(table);
  // Done last, as cutting and checking work on the ANSI text of the table.
  AnsiToDos(lines);
  return BuildTextContainer(lines, scrambled, key);
}

std::string BuildWeaponNamesFile(const UnitTable& table, const ScrambleKey& key) {
  return BuildTextContainer(WeaponNamesLines(table), true, key);
}

void WriteUnitNamesFile(const std::string& path, const UnitTable& table, bool scrambled, const ScrambleKey& key) {
  // The bytes are complete before the write begins, so a refused name throws while the file on
  // disk is still untouched.
  WriteFileAtomic(path, BuildUnitNamesFile(table, scrambled, key));
}

void WriteWeaponNamesFile(const std::string& path, const UnitTable& table, const ScrambleKey& key) {
  WriteFileAtomic(path, BuildWeaponNamesFile(table, key));
}
