#include "gametext/textcontainer.h"

#include <algorithm>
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
  for (std::size_t i = start, k = 0; i < bytes.size(); ++i, k = (k + 1 == key.size() ? 0 : k + 1))
    bytes[i] = static_cast<char>(static_cast<std::uint8_t>(bytes[i]) ^ key[k]);
}

LineList SplitTextLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  LineList lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(lineStart, i - lineStart));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lineStart = i + 1;
  }
  if (lineStart < text.size()) lines.emplace_back(text.substr(lineStart));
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
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  if (!marked) return text;
  ScrambleStream(text, 0, key);
  return std::string(kMarker) + text;
}

void WriteTextContainer(const std::string& path, const LineList& lines, bool marked, const ScrambleKey& key) {
  WriteFileAtomic(path, BuildTextContainer(lines, marked, key));
}
