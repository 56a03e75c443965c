// The text container on any bytes, in both read modes, and the line splitter on any text. The lines
// read, as strings and as views, are those of a plain reference splitter, and a container written
// from them reads back as the same lines with the same marker.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "gametext/textcontainer.h"

namespace {

const std::string kPath = "fuzz/TEXT.DAT";
constexpr std::string_view kMarker = "TPWM";

// Line ends made into LF, then cut at each LF; text after NUL does not count, and a final line end
// opens no empty last line.
LineList ReferenceLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string unified;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    unified += text[i] == '\r' ? '\n' : text[i];
  }
  LineList lines;
  std::size_t start = 0;
  while (start < unified.size()) {
    const std::size_t lf = unified.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back(unified.substr(start));
      break;
    }
    lines.push_back(unified.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

void CheckRead(const std::string& bytes, ReadMode mode) {
  const bool tested = mode == ReadMode::MarkerTested;
  TextContainer read;
  try {
    read = ParseTextContainer(bytes, mode, kDefaultScrambleKey, kPath);
  } catch (const std::runtime_error& e) {
    FUZZ_CHECK(tested && bytes.size() < kMarker.size());
    FUZZ_CHECK(std::string_view(e.what()).find(kPath) != std::string_view::npos);
    return;
  }
  FUZZ_CHECK(!(tested && bytes.size() < kMarker.size()));
  const bool marked = bytes.starts_with(kMarker);
  FUZZ_CHECK(read.Marker == (tested ? marked : true));

  std::string text = read.Marker ? bytes.substr(std::min(bytes.size(), kMarker.size())) : bytes;
  if (read.Marker) ScrambleStream(text, 0, kDefaultScrambleKey);
  FUZZ_CHECK(read.Lines == ReferenceLines(text));

  // The view-based read gives the same lines and marker, viewing its own buffer, also when moved.
  TextLines views = ParseTextLines(bytes, mode, kDefaultScrambleKey, kPath);
  const TextLines moved = std::move(views);
  FUZZ_CHECK(moved.Marker == read.Marker);
  FUZZ_CHECK(LineList(moved.Lines.begin(), moved.Lines.end()) == read.Lines);
  for (std::string_view line : moved.Lines)
    FUZZ_CHECK(line.data() >= moved.Text.data() && line.data() + line.size() <= moved.Text.data() + moved.Text.size());

  // Written as a save writes it and read in the same mode: the same lines and marker. A plain
  // text of fewer than four bytes is refused when the marker is tested, by rule (the names files
  // this editor writes plain are always longer).
  const std::string written = BuildTextContainer(read.Lines, read.Marker, kDefaultScrambleKey);
  if (tested && written.size() < kMarker.size()) {
    FUZZ_CHECK(!read.Marker);
    bool refused = false;
    try {
      (void)ParseTextContainer(written, mode, kDefaultScrambleKey, kPath);
    } catch (const std::runtime_error&) {
      refused = true;
    }
    FUZZ_CHECK(refused);
    return;
  }
  const TextContainer back = ParseTextContainer(written, mode, kDefaultScrambleKey, kPath);
  FUZZ_CHECK(back.Marker == read.Marker);
  FUZZ_CHECK(back.Lines == read.Lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const LineList lines = SplitTextLines(bytes);
  FUZZ_CHECK(lines == ReferenceLines(bytes));
  const LineViews views = SplitTextViews(bytes);
  FUZZ_CHECK(LineList(views.begin(), views.end()) == lines);

  CheckRead(bytes, ReadMode::MarkerTested);
  CheckRead(bytes, ReadMode::MarkerAssumed);
  return 0;
}
