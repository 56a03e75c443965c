#pragma once
// Tagged lines "#NNNN:LLLL{text}" and the six-umlaut code-page exchange.
#include <cstdint>
#include <string>
#include <vector>

using LineList = std::vector<std::string>;

// Text of the first line whose characters 2..5 equal the four-digit key of `number`; empty otherwise.
std::string FindTaggedText(std::uint16_t number, const LineList& lines);
// Appends "#" number ":" limit "{" text cut to limit (0 = no limit) "}".
void AddTaggedLine(LineList& lines, const std::string& text, std::uint16_t number, std::uint16_t limit);
// Swap the six umlaut byte pairs; each is the exact inverse of the other.
void DosToAnsi(LineList& lines);
void AnsiToDos(LineList& lines);

// Lookup index over a line list: same results as FindTaggedText (first match, four-digit key),
// without a scan per call. The list must outlive the index and stay unchanged.
class TaggedTextIndex {
 public:
  explicit TaggedTextIndex(const LineList& lines);
  std::string Find(std::uint16_t number) const;
  // True when at least one line has the tagged layout.
  bool HasTaggedLine() const { return hasTaggedLine_; }

 private:
  const LineList& lines_;
  std::vector<std::int32_t> firstLineOfKey_;  // 10000 keys, -1 = none
  bool hasTaggedLine_ = false;
};
