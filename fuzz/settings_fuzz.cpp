// The settings reader on any file, with the integer rule. Input: section LF key LF value LF, then the
// file's bytes. A value written into that file reads back exactly as it was (up to 1023 characters:
// blanks and quotes included), and as the integer the rule makes of it; a value the writer cannot
// hold is refused.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "settings/inifile.h"

namespace {

std::string gDir;
std::string gPath;

void RemoveDir() {
  std::error_code ec;
  std::filesystem::remove_all(gDir, ec);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The integer rule, written out from its description: "0x" hex when there is more than the
// prefix; else blanks, then "$" hex or an optional sign and decimal; nothing else may follow;
// the value fits a signed 32-bit integer.
std::optional<long> ReferenceInteger(std::string_view text) {
  int base = 10;
  bool negative = false;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else {
    text = text.substr(std::min(text.size(), text.find_first_not_of(" \t")));
    if (text.starts_with('$')) {
      base = 16;
      text.remove_prefix(1);
    } else if (text.starts_with('-') || text.starts_with('+')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
    }
  }
  if (text.empty()) return std::nullopt;
  const long long limit = 2147483647LL + (negative ? 1 : 0);
  long long value = 0;
  for (char c : text) {
    if (DigitValue(c) >= base) return std::nullopt;
    value = value * base + DigitValue(c);
    if (value > limit) return std::nullopt;
  }
  return negative ? -value : value;
}

void PutFile(const std::string& bytes) {
  std::ofstream out(gPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

// Cuts the text up to the next LF off the front of `rest`; false when there is none.
bool NextPart(std::string_view& rest, std::string_view& part) {
  const std::size_t lf = rest.find('\n');
  if (lf == std::string_view::npos) return false;
  part = rest.substr(0, lf);
  rest.remove_prefix(lf + 1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gDir = "/dev/shm/uefuzz-settings-" + std::to_string(::getpid());
  std::filesystem::create_directories(gDir);
  gPath = gDir + "/unitedit.ini";
  std::atexit(RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view section, key, value;
  if (!NextPart(rest, section) || !NextPart(rest, key) || !NextPart(rest, value)) return 0;

  FUZZ_CHECK(ParseIniInteger(value) == ReferenceInteger(value));

  // The file as it is: a key that is there reads the same whatever the default.
  PutFile(std::string(rest));
  const std::string first = IniReadString(gPath, section, key, "a");
  const bool present = first == IniReadString(gPath, section, key, "b");
  FUZZ_CHECK(first.size() <= 1023);
  FUZZ_CHECK(IniReadInteger(gPath, section, key, -7) == (present ? ParseIniInteger(first).value_or(-7) : -7));

  const bool hasBreak =
      (std::string(section) + std::string(key) + std::string(value)).find_first_of("\r\n") != std::string::npos;
  const std::string_view trimmedKey = Trim(key);
  const bool badName = trimmedKey.empty() || key.find('=') != std::string_view::npos || trimmedKey.starts_with('[') ||
                       trimmedKey.starts_with(';') || Trim(section).empty() ||
                       section.find(']') != std::string_view::npos;
  try {
    IniWriteString(gPath, section, key, value);
  } catch (const std::invalid_argument&) {
    FUZZ_CHECK(hasBreak || badName);
    return 0;
  }
  FUZZ_CHECK(!hasBreak && !badName);

  // A run that changes nothing must not move a value: whatever was written reads back unchanged.
  const std::string expected(value.substr(0, 1023));
  FUZZ_CHECK(IniReadString(gPath, section, key, "a") == expected);
  FUZZ_CHECK(IniReadString(gPath, section, key, "b") == expected);
  FUZZ_CHECK(IniReadInteger(gPath, section, key, -7) == ReferenceInteger(expected).value_or(-7));
  return 0;
}
