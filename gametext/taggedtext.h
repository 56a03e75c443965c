#pragma once
// Tagged lines "#NNNN:LLLL{text}" and the six-umlaut code-page exchange.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using LineList = std::vector<std::string>;
// Lines as views into a buffer that outlives them.
using LineViews = std::vector<std::string_view>;

// Text of the first line whose characters 2..5 equal the four-digit key of `number`; empty otherwise.
std::string FindTaggedText(std::uint16_t number, const LineList& lines);
std::string FindTaggedText(std::uint16_t number, const LineViews& lines);
// Appends "#" number ":" limit "{" text cut to limit (0 = no limit) "}".
void AddTaggedLine(LineList& lines, const std::string& text, std::uint16_t number, std::uint16_t limit);
// Swap the six umlaut byte pairs; each is the exact inverse of the other.
void DosToAnsi(LineList& lines);
// The same on a whole buffer: byte for byte, so its lines need not be taken apart first.
void DosToAnsi(std::string& bytes);
void AnsiToDos(LineList& lines);

// Lookup index over a line list: same results as FindTaggedText (first match, four-digit key),
// without a scan per call. The list must outlive the index and stay unchanged.
class TaggedTextIndex {
 public:
  explicit TaggedTextIndex(const LineList& lines);
  explicit TaggedTextIndex(const LineViews& lines);
  std::string Find(std::uint16_t number) const { return std::string(FindView(number)); }
  // The text as a view into the line it is on.
  std::string_view FindView(std::uint16_t number) const;
  // True when a line carries the number (its text may be empty).
  bool Has(std::uint16_t number) const;
  // True when at least one line has the tagged layout.
  bool HasTaggedLine() const { return FHasTaggedLine; }

 private:
  template <typename Lines>
  void Build(const Lines& lines);
  std::string_view Line(std::size_t i) const { return FStrings ? std::string_view(FStrings[i]) : FViews[i]; }

  const std::string* FStrings = nullptr;  // one of the two is the list given
  const std::string_view* FViews = nullptr;
  std::vector<std::int32_t> FFirstLineOfKey;  // 10000 keys, -1 = none
  bool FHasTaggedLine = false;
};
