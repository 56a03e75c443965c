/*
 * Merges three versions of a names file line by line. Each version is decoded to lines, and each
 * line gets a key made of its number and its place among lines with that number, so lines are
 * matched by key and not by position. A first pass over ours settles the lines ours has; a second
 * over theirs inserts its additions and reports changes to lines ours removed. Conflicts are
 * collected along the way and do not stop the merge. The result is encoded again only when it
 * differs from the lines of ours.
 */
#include "gametext/namesmerge.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "gametext/codepage.h"

namespace {

// First names, second names and short names are numbered in blocks of 64.
constexpr unsigned kNameBlock = 64;
// Together the blocks cover the numbers 0 to 191.
constexpr unsigned kNameBlocks = 3;
// Cannot clash with a tag, which is four digits.
constexpr std::string_view kUntagged = "~";

// The line's four-digit number as the lookup reads it (characters 2..5), or empty.
std::string_view TagOf(std::string_view line) {
  if (line.size() < 5) return {};
  for (std::size_t i = 1; i <= 4; ++i)
    if (line[i] < '0' || line[i] > '9') return {};
  return line.substr(1, 4);
}

// A line stands for its number and, as lookups take the first, for its place among the lines of
// that number; lines without one are matched by their place among such lines.
struct KeyedLine {
  // Tag, slash and a count from zero: "0069/0" is the first line numbered 0069, "~/2" the third
  // without a number.
  std::string Key;
  std::string Line;
};
using KeyedLines = std::vector<KeyedLine>;

KeyedLines Keyed(const LineList& lines) {
  std::map<std::string, int> seen;
  KeyedLines keyed;
  keyed.reserve(lines.size());
  for (const std::string& line : lines) {
    const std::string_view tag = TagOf(line);
    std::string key(tag.empty() ? kUntagged : tag);
    // The count is looked up under the bare tag, before the suffix is appended; a tag not seen
    // before starts at zero.
    key += "/" + std::to_string(seen[key]++);
    keyed.push_back({std::move(key), line});
  }
  return keyed;
}

// The pointer leads into `lines` and holds only while that vector is unchanged; null means no such
// line.
const std::string* Find(const KeyedLines& lines, const std::string& key) {
  const auto it = std::find_if(lines.begin(), lines.end(), [&](const KeyedLine& l) { return l.Key == key; });
  return it == lines.end() ? nullptr : &it->Line;
}

std::string Where(const std::string& key, NamesFileKind kind) {
  const std::string tag = key.substr(0, key.find('/'));
  // Skips "~/" and turns the count from zero into one from one.
  if (tag == kUntagged) return "line " + std::to_string(std::stoi(key.substr(2)) + 1) + " of those without a number";
  const unsigned number = static_cast<unsigned>(std::stoul(tag));
  std::string where = "line #" + tag;
  if (key.substr(key.find('/') + 1) != "0") where += " (repeated)";
  if (kind == NamesFileKind::WeaponNames) return where + " (weapons of unit type " + std::to_string(number) + ")";
  // Number 69 gives unit type 5, name 2. From 192 up a number belongs to no name block and is
  // shown alone.
  if (number < kNameBlock * kNameBlocks)
    where += " (unit type " + std::to_string(number % kNameBlock) + ", name " +
             std::to_string(number / kNameBlock + 1) + ")";
  return where;
}

// An absent line must look different from an empty one, which shows as two quotes.
std::string Shown(const std::string* line) { return line == nullptr ? "(no line)" : QuoteText(AnsiToUtf8(*line)); }

}  // namespace

NamesFileLines DecodeNamesFile(std::string bytes, NamesFileKind kind, const ScrambleKey& key, const std::string& path) {
  NamesFileLines file;
  if (kind == NamesFileKind::UnitNames && bytes.size() < 4) {
    // Too short for the marker: plain text (an empty file has no lines).
    file.Lines = SplitTextLines(bytes);
  } else {
    TextContainer text = ParseTextContainer(
        std::move(bytes), kind == NamesFileKind::UnitNames ? ReadMode::MarkerTested : ReadMode::MarkerAssumed, key,
        path);
    file.Lines = std::move(text.Lines);
    file.Marker = text.Marker;
  }
  // Matches the editor's reading; the merge converts back before it encodes.
  if (kind == NamesFileKind::UnitNames) DosToAnsi(file.Lines);
  const bool anyText =
      std::any_of(file.Lines.begin(), file.Lines.end(), [](const std::string& line) { return !line.empty(); });
  if (anyText && !TaggedTextIndex(file.Lines).HasTaggedLine())
    throw std::runtime_error(path +
                             ": not one name can be read: the file is scrambled with another key. Give its key "
                             "with --key (14 capitals), or set it in the editor's settings");
  return file;
}

MergeOutcome MergeNamesFiles(const std::string& base, const std::string& ours, const std::string& theirs,
                             NamesFileKind kind, const ScrambleKey& key, const std::vector<std::string>& paths) {
  // Whole files are compared as bytes first, so a change on one side only is taken exactly,
  // without decoding.
  if (ours == theirs || theirs == base) return {ours, {}};
  if (ours == base) return {theirs, {}};
  auto path = [&](std::size_t i) { return i < paths.size() ? paths[i] : std::string(); };
  const NamesFileLines baseFile = DecodeNamesFile(base, kind, key, path(0));
  const NamesFileLines oursFile = DecodeNamesFile(ours, kind, key, path(1));
  const NamesFileLines theirsFile = DecodeNamesFile(theirs, kind, key, path(2));
  const KeyedLines baseLines = Keyed(baseFile.Lines), theirsLines = Keyed(theirsFile.Lines);

  MergeOutcome outcome;
  auto conflict = [&](const std::string& k, const std::string* b, const std::string* o, const std::string* t) {
    outcome.Conflicts.push_back({Where(k, kind), Shown(b), Shown(o), Shown(t)});
  };
  KeyedLines merged;
  for (const KeyedLine& o : Keyed(oursFile.Lines)) {
    const std::string* b = Find(baseLines, o.Key);
    const std::string* t = Find(theirsLines, o.Key);
    if (b == nullptr) {  // ours added it
      // Both sides added the line; only different texts conflict.
      if (t != nullptr && *t != o.Line) conflict(o.Key, b, &o.Line, t);
      merged.push_back(o);
    } else if (t == nullptr) {  // theirs removed it
      // If ours left the line alone, the removal by theirs wins and nothing is pushed.
      if (o.Line != *b) {
        conflict(o.Key, b, &o.Line, t);
        merged.push_back(o);
      }
    } else if (o.Line == *b) {
      // Ours is unchanged here, so the text of theirs is right whether it changed or not.
      merged.push_back({o.Key, *t});
    } else {
      // The same change on both sides is no conflict.
      if (*t != *b && *t != o.Line) conflict(o.Key, b, &o.Line, t);
      merged.push_back(o);
    }
  }
  // Lines ours has not: removed by ours, or added by theirs after the line they follow there.
  const KeyedLines oursLines = Keyed(oursFile.Lines);
  // Key of the last line of theirs that has a place in the result; while empty, additions go to
  // the front.
  std::optional<std::string> previous;
  for (const KeyedLine& t : theirsLines) {
    const std::string* o = Find(oursLines, t.Key);
    const std::string* b = Find(baseLines, t.Key);
    // Ours removed a line that theirs changed: it stays out but is reported. A line theirs left
    // alone goes silently.
    if (o == nullptr && b != nullptr && *b != t.Line) conflict(t.Key, b, o, &t.Line);
    if (o == nullptr && b == nullptr) {
      auto at = merged.begin();
      if (previous)
        at = std::find_if(merged.begin(), merged.end(), [&](const KeyedLine& l) { return l.Key == *previous; }) + 1;
      merged.insert(at, t);
    }
    // Set only to keys present in `merged`, which never loses lines here, so the search above
    // always finds one and its + 1 is valid. An inserted line becomes the next anchor, which keeps
    // a run of additions in order.
    if (Find(merged, t.Key) != nullptr) previous = t.Key;
  }

  LineList lines;
  lines.reserve(merged.size());
  for (KeyedLine& l : merged) lines.push_back(std::move(l.Line));
  // Compared before the conversion to DOS, as the lines of ours are ANSI. Returning the original
  // bytes avoids differences that come only from encoding again.
  if (lines == oursFile.Lines) {
    outcome.Bytes = ours;
    return outcome;
  }
  if (kind == NamesFileKind::UnitNames) AnsiToDos(lines);
  outcome.Bytes = BuildTextContainer(lines, oursFile.Marker, key);
  return outcome;
}
