#include "settings/inifile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

#include "fileio/fileio.h"

// Syntax, as the usual profile functions read it:
// - "[name]" opens a section; "name=value" is a key; the first "=" splits them.
// - A line whose first non-blank character is ";" is a comment; other lines are ignored.
// - CR LF, LF and lone CR end lines.
// - Blanks around names and values are trimmed on read, then one pair of matching double or
//   single quotes around the value is dropped; there are no escapes.
// - Names compare without regard to ASCII case; the first matching section and the first
//   matching key in it count.
// - A write rewrites one line as "name=value" (the name spelled as in the file) or inserts
//   one; every other byte of the file stays. New lines end in CR LF. A value that the read would
//   trim or unquote is written inside one pair of double quotes, so that it reads back as it was.

namespace {

constexpr std::size_t kMaxValueLength = 1023;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

struct Line {
  std::size_t Begin;  // first byte of the content
  std::size_t End;    // one past the content, before CR LF / LF
  std::size_t Next;   // start of the following line
};

struct Entry {
  enum Kind { Other, Section, Key } Kind = Other;
  std::string_view Name;
  std::string_view Value;
};

// CR LF, lone LF and lone CR all end a line, as the profile functions take them.
std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t pos = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    std::size_t next = end;
    if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back({pos, end, next});
    pos = next;
  }
  return lines;
}

// One pair of matching quotes around a value is not part of it.
std::string_view Unquote(std::string_view value) {
  if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

Entry Classify(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == ';') return {};
  if (line.front() == '[') {
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return {};
    return {Entry::Section, Trim(line.substr(1, close - 1)), {}};
  }
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  return {Entry::Key, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// Where a key is, or where it would go.
struct Location {
  bool SectionFound = false;
  bool KeyFound = false;
  std::size_t Line = 0;  // the key's line, or the line to insert after (section header or last key)
  Entry KeyEntry;
};

// The names asked for are trimmed like the names in the file.
Location Find(const std::string& text, const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  Location loc;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Entry e = Classify(std::string_view(text).substr(lines[i].Begin, lines[i].End - lines[i].Begin));
    if (e.Kind == Entry::Section) {
      if (loc.SectionFound) break;  // later sections of the same name are not looked at
      if (EqualsIgnoringAsciiCase(e.Name, section)) {
        loc.SectionFound = true;
        loc.Line = i;
      }
    } else if (e.Kind == Entry::Key && loc.SectionFound) {
      loc.Line = i;
      if (EqualsIgnoringAsciiCase(e.Name, key)) {
        loc.KeyFound = true;
        loc.KeyEntry = e;
        break;
      }
    }
  }
  return loc;
}

// Anything that is not a readable regular file counts as missing (a directory or FIFO would
// otherwise throw or block).
std::optional<std::string> ReadFileIfPresent(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(FsPath(path), ec)) return std::nullopt;
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// Blanks at either end, or a pair of matching quotes around it: the read would change the value.
std::string AsWritten(std::string_view value) {
  const bool blankAtEnd = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  if (blankAtEnd || Unquote(value).size() != value.size()) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
  throw std::runtime_error("Cannot write \"" + path + "\": " + why);
}

// The existing file, or empty when there is none. An existing file that we may not write is a
// failure here: the atomic replace would otherwise succeed in a writable directory. A file whose
// owner lacks write permission counts as read-only even for a superuser.
std::string ExistingContent(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(FsPath(path), ec);
  if (st.type() == fs::file_type::not_found) return {};
  if (ec) Fail(path, ec.message());
  if (st.type() != fs::file_type::regular) Fail(path, "not a regular file");
  if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) Fail(path, "the file is read-only");
  if (!std::ofstream(FsPath(path), std::ios::binary | std::ios::app)) Fail(path, "the file is read-only");
  return ReadWholeFile(path);
}

}  // namespace

std::string IniReadString(const std::string& path, std::string_view section, std::string_view key,
                          const std::string& def) {
  const std::optional<std::string> text = ReadFileIfPresent(path);
  if (!text) return def;
  const Location loc = Find(*text, SplitLines(*text), section, key);
  if (!loc.KeyFound) return def;
  return std::string(Unquote(loc.KeyEntry.Value).substr(0, kMaxValueLength));
}

std::optional<long> ParseIniInteger(std::string_view text) {
  int base = 10;
  bool negative = false;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  } else {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    if (!text.empty() && text.front() == '$') {
      text.remove_prefix(1);
      base = 16;
    } else if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
    }
  }
  // from_chars takes no sign, prefix or blanks, so what is left must be digits only.
  std::uint64_t magnitude = 0;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), last, magnitude, base);
  if (text.empty() || ec != std::errc() || ptr != last) return std::nullopt;
  // The value must fit a signed 32-bit integer; larger numbers are not read as wrapped values.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return std::nullopt;
  const auto signedValue = static_cast<std::int64_t>(magnitude);
  return static_cast<long>(negative ? -signedValue : signedValue);
}

long IniReadInteger(const std::string& path, std::string_view section, std::string_view key, long def) {
  return ParseIniInteger(IniReadString(path, section, key, "")).value_or(def);
}

void IniWriteString(const std::string& path, std::string_view section, std::string_view key, std::string_view value) {
  // A line break in a value or name would split the line and plant other keys in the file.
  if (HasLineBreak(value) || HasLineBreak(section) || HasLineBreak(key))
    throw std::invalid_argument("Cannot write \"" + path + "\": line break in the value of " + std::string(key));
  section = Trim(section);
  key = Trim(key);
  // A key that a read would take for a section or a comment could never be read back.
  if (key.empty() || key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';' ||
      section.empty() || section.find(']') != std::string_view::npos)
    throw std::invalid_argument("Cannot write \"" + path + "\": invalid name [" + std::string(section) + "] " +
                                std::string(key));

  const std::string written = AsWritten(value);
  std::string text = ExistingContent(path);
  const std::vector<Line> lines = SplitLines(text);
  const Location loc = Find(text, lines, section, key);

  if (loc.KeyFound) {
    const Line& l = lines[loc.Line];
    text.replace(l.Begin, l.End - l.Begin, std::string(loc.KeyEntry.Name) + "=" + written);
  } else if (loc.SectionFound) {
    const Line& l = lines[loc.Line];
    const bool terminated = l.Next > l.End;
    text.insert(l.Next, (terminated ? "" : "\r\n") + std::string(key) + "=" + written + (terminated ? "\r\n" : ""));
  } else {
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
    text += "[" + std::string(section) + "]\r\n" + std::string(key) + "=" + written + "\r\n";
  }
  WriteFileAtomic(path, text);
}
