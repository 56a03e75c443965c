#pragma once
// The "TPWM" container: marker, then text bytes XOR a cycling 14-byte key; or plain text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gametext/taggedtext.h"

using ScrambleKey = std::array<std::uint8_t, 14>;

// Our own key; the settings may name another one.
extern const ScrambleKey kDefaultScrambleKey;
// 14 ASCII capitals give a key; anything else gives nothing (false).
bool ParseScrambleKey(std::string_view text, ScrambleKey& key);

// XOR bytes[start..] with the key, key byte 0 at `start`.
void ScrambleStream(std::string& bytes, std::size_t start, const ScrambleKey& key);

// Whether the bytes begin with the container's marker "TPWM".
bool BeginsWithContainerMarker(std::string_view bytes);

enum class ReadMode { MarkerTested, MarkerAssumed };

struct TextContainer {
  LineList Lines;
  bool Marker = false;  // MarkerTested: whether the file began with "TPWM"; MarkerAssumed: always true
};

// The same read kept in one buffer, the lines viewing into it: no heap block per line.
// Copies and moves point the views into their own buffer.
struct TextLines {
  std::string Text;  // the file's bytes, the text unscrambled behind the marker
  LineViews Lines;
  bool Marker = false;

  TextLines() = default;
  TextLines(const TextLines& other);
  TextLines(TextLines&& other) noexcept;
  TextLines& operator=(const TextLines& other);
  TextLines& operator=(TextLines&& other) noexcept;
};

// Lines end at CR LF, lone CR or lone LF; NUL ends the text; no empty last line after a final line end.
LineList SplitTextLines(std::string_view text);
// The same lines as views into `text`.
LineViews SplitTextViews(std::string_view text);
// Throws std::runtime_error naming the path (missing file; fewer than 4 bytes when the marker is tested).
TextContainer ReadTextContainer(const std::string& path, ReadMode mode, const ScrambleKey& key);
// The same on file bytes already in memory; `path` only names the file in messages.
TextContainer ParseTextContainer(std::string bytes, ReadMode mode, const ScrambleKey& key, const std::string& path);
// The same lines and marker, as views into the bytes handed over.
TextLines ParseTextLines(std::string bytes, ReadMode mode, const ScrambleKey& key, const std::string& path);
// File bytes for a line list, each line + CR LF; marked = "TPWM" + scrambled text.
std::string BuildTextContainer(const LineList& lines, bool marked, const ScrambleKey& key);
// Atomic write of BuildTextContainer's bytes.
void WriteTextContainer(const std::string& path, const LineList& lines, bool marked, const ScrambleKey& key);
