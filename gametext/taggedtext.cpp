#include "gametext/taggedtext.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::size_t kKeyCount = 10000;

// Four-digit key of a number: more digits keep the first four, fewer are zero-padded.
// Numbers are at most five digits (u16), so the key of a five-digit number is number / 10.
int KeyOf(std::uint16_t number) { return number > 9999 ? number / 10 : number; }

std::string KeyText(std::uint16_t number) {
  std::string key = std::to_string(KeyOf(number));
  return std::string(4 - key.size(), '0') + key;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters 2..5 as a key, or -1 when they are not four digits (such a line matches no key).
int KeyOfLine(std::string_view line) {
  if (line.size() < 5) return -1;
  int key = 0;
  for (std::size_t i = 1; i <= 4; ++i) {
    if (!IsDigit(line[i])) return -1;
    key = key * 10 + (line[i] - '0');
  }
  return key;
}

// Text between position 12 and the last character; lines of 12 characters or fewer hold none.
std::string_view TextOfLine(std::string_view line) {
  if (line.size() <= 12) return {};
  return line.substr(11, line.size() - 12);
}

// "#", 4 digits, ":", 4 digits, "{", text, "}".
bool IsStrictTaggedLine(std::string_view line) {
  if (line.size() < 12 || line[0] != '#' || line[5] != ':' || line[10] != '{' || line.back() != '}') return false;
  for (std::size_t i : {1, 2, 3, 4, 6, 7, 8, 9})
    if (!IsDigit(line[i])) return false;
  return true;
}

std::string ZeroPadded(unsigned value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits;
}

// The six umlauts, DOS byte and ANSI byte. The exchange is done both ways, so that
// converting twice gives every byte back.
constexpr std::array<std::array<unsigned char, 2>, 6> kUmlauts = {{
    {0x81, 0xFC},  // u umlaut
    {0x84, 0xE4},  // a umlaut
    {0x8E, 0xC4},  // A umlaut
    {0x94, 0xF6},  // o umlaut
    {0x99, 0xD6},  // O umlaut
    {0x9A, 0xDC},  // U umlaut
}};

constexpr std::array<unsigned char, 256> MakeUmlautSwap() {
  std::array<unsigned char, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<unsigned char>(i);
  for (const auto& pair : kUmlauts) {
    table[pair[0]] = pair[1];
    table[pair[1]] = pair[0];
  }
  return table;
}

constexpr std::array<unsigned char, 256> kUmlautSwap = MakeUmlautSwap();

void SwapUmlauts(std::string& bytes) {
  for (char& c : bytes) c = static_cast<char>(kUmlautSwap[static_cast<unsigned char>(c)]);
}

void SwapUmlauts(LineList& lines) {
  for (std::string& line : lines) SwapUmlauts(line);
}

template <typename Lines>
std::string FindIn(std::uint16_t number, const Lines& lines) {
  const std::string key = KeyText(number);
  for (std::string_view line : lines)
    if (line.size() >= 5 && line.substr(1, 4) == key) return std::string(TextOfLine(line));
  return {};
}

}  // namespace

std::string FindTaggedText(std::uint16_t number, const LineList& lines) { return FindIn(number, lines); }

std::string FindTaggedText(std::uint16_t number, const LineViews& lines) { return FindIn(number, lines); }

void AddTaggedLine(LineList& lines, const std::string& text, std::uint16_t number, std::uint16_t limit) {
  const std::size_t kept = (limit != 0 && text.size() > limit) ? limit : text.size();
  std::string line;
  line.reserve(kept + 13);
  line.append(1, '#').append(ZeroPadded(number)).append(1, ':').append(ZeroPadded(limit)).append(1, '{');
  line.append(text, 0, kept).append(1, '}');
  lines.push_back(std::move(line));
}

void DosToAnsi(LineList& lines) { SwapUmlauts(lines); }

void DosToAnsi(std::string& bytes) { SwapUmlauts(bytes); }

void AnsiToDos(LineList& lines) { SwapUmlauts(lines); }

TaggedTextIndex::TaggedTextIndex(const LineList& lines) : FStrings(lines.data()) { Build(lines); }

TaggedTextIndex::TaggedTextIndex(const LineViews& lines) : FViews(lines.data()) { Build(lines); }

template <typename Lines>
void TaggedTextIndex::Build(const Lines& lines) {
  FFirstLineOfKey.assign(kKeyCount, -1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int key = KeyOfLine(line);
    if (key >= 0 && FFirstLineOfKey[key] < 0) FFirstLineOfKey[key] = static_cast<std::int32_t>(i);
    if (!FHasTaggedLine && IsStrictTaggedLine(line)) FHasTaggedLine = true;
  }
}

bool TaggedTextIndex::Has(std::uint16_t number) const { return FFirstLineOfKey[KeyOf(number)] >= 0; }

std::string_view TaggedTextIndex::FindView(std::uint16_t number) const {
  const std::int32_t line = FFirstLineOfKey[KeyOf(number)];
  return line < 0 ? std::string_view() : TextOfLine(Line(static_cast<std::size_t>(line)));
}
