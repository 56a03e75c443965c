#include "gametext/textcontainer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "fileio/fileio.h"

// Our own key: the text files this editor writes are scrambled with it unless the settings name another.
const ScrambleKey kDefaultScrambleKey = {'H', 'E', 'X', 'W', 'A', 'R', 'D', 'S', 'T', 'O', 'N', 'E', 'M', 'K'};

namespace {

constexpr std::string_view kMarker = "TPWM";

}  // namespace

bool ParseScrambleKey(std::string_view text, ScrambleKey& key) {
  if (text.size() != key.size()) return false;
  for (char c : text)
    if (c < 'A' || c > 'Z') return false;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(text[i]);
  return true;
}

void ScrambleStream(std::string& bytes, std::size_t start, const ScrambleKey& key) {
  if (start >= bytes.size()) return;
  // The key laid end to end over a whole number of 16-byte words: XOR runs of fixed length
  // become wide loads instead of a byte and a key index at a time.
  constexpr std::size_t kRun = 8 * std::tuple_size_v<ScrambleKey>;
  std::array<std::uint8_t, kRun> run;
  for (std::size_t at = 0; at < kRun; at += key.size()) std::memcpy(run.data() + at, key.data(), key.size());
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data()) + start;
  std::size_t left = bytes.size() - start;
  for (; left >= kRun; left -= kRun, p += kRun)
    for (std::size_t i = 0; i < kRun; ++i) p[i] ^= run[i];
  for (std::size_t i = 0; i < left; ++i) p[i] ^= run[i];
}

LineList SplitTextLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return {};
  const char* const end = text.data() + text.size();
  LineList lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  // The next CR and the next LF are found with memchr and each is kept until the lines pass it,
  // rather than two comparisons per byte.
  auto next = [end](const char* from, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
  };
  const char* p = text.data();
  const char* cr = next(p, '\r');
  const char* lf = next(p, '\n');
  while (p < end) {
    if (cr < p) cr = next(p, '\r');
    if (lf < p) lf = next(p, '\n');
    const char* const eol = std::min(cr, lf);
    if (eol == end) break;
    lines.emplace_back(p, static_cast<std::size_t>(eol - p));
    p = eol + 1;
    if (*eol == '\r' && p < end && *p == '\n') ++p;
  }
  if (p < end) lines.emplace_back(p, static_cast<std::size_t>(end - p));
  return lines;
}

TextContainer ReadTextContainer(const std::string& path, ReadMode mode, const ScrambleKey& key) {
  ResetFileAttributes(path);
  return ParseTextContainer(ReadWholeFile(path), mode, key, path);
}

TextContainer ParseTextContainer(std::string bytes, ReadMode mode, const ScrambleKey& key, const std::string& path) {
  TextContainer result;
  std::size_t textStart = 0;
  if (mode == ReadMode::MarkerTested) {
    if (bytes.size() < kMarker.size())
      throw std::runtime_error("Cannot read the marker of \"" + path + "\": the file is shorter than four bytes");
    result.marker = std::string_view(bytes).substr(0, kMarker.size()) == kMarker;
    if (result.marker) textStart = kMarker.size();
  } else {
    result.marker = true;
    textStart = kMarker.size();
  }
  if (textStart >= bytes.size()) return result;
  if (result.marker) ScrambleStream(bytes, textStart, key);
  result.lines = SplitTextLines(std::string_view(bytes).substr(textStart));
  return result;
}

std::string BuildTextContainer(const LineList& lines, bool marked, const ScrambleKey& key) {
  // Sized once and scrambled in place behind the marker: no growth, no second copy.
  const std::size_t start = marked ? kMarker.size() : 0;
  std::size_t size = start;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  if (marked) bytes += kMarker;
  for (const std::string& line : lines) bytes.append(line).append("\r\n", 2);
  if (marked) ScrambleStream(bytes, start, key);
  return bytes;
}

void WriteTextContainer(const std::string& path, const LineList& lines, bool marked, const ScrambleKey& key) {
  WriteFileAtomic(path, BuildTextContainer(lines, marked, key));
}
