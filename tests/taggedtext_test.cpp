/*
 * Checks finding and building numbered text lines such as "#0003:0016{Tank}", and swapping umlaut
 * bytes between the DOS and ANSI code pages. A lookup can go through the scan of FindTaggedText or
 * through a TaggedTextIndex built beforehand, and the tests hold both to the same answers, on
 * fixed cases and on seeded random lines. Lines made by AddTaggedLine are fed back to the lookup.
 * The code page tests change lists in place and rely on the swap being its own inverse.
 */
#include "gametext/taggedtext.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// An empty Expected stands both for a match without text and for no match at all. What only labels
// a failure.
struct FindCase {
  const char* What;
  LineList Lines;
  std::uint16_t Number;
  std::string Expected;
};

// Every lookup case is checked through the scan and through the index, on strings and on views.
TEST(TaggedText, FindGivesTheTextOfTheFirstMatchingLine) {
  // The key is the first four digits of the number, padded to four, and is compared with the
  // characters after the first. The text runs from the twelfth character to the one before the
  // last: in "#0003:0016{Tank} " the blank is dropped instead of the brace, which leaves "Tank}".
  const std::vector<FindCase> cases = {
      {"plain", {"", "#0003:0016{Recon Walker}"}, 3, "Recon Walker"},
      {"first match wins", {"#0007:0016{First}", "#0007:0016{Second}"}, 7, "First"},
      {"empty text", {"#0003:0016{}"}, 3, ""},
      {"five characters match with no text", {"#0003"}, 3, ""},
      {"twelve characters give no text", {"#0003:0016{x", "#0003:0016{Later}"}, 3, ""},
      {"four characters never match", {"#000", "#0000:0016{Zero}"}, 0, "Zero"},
      {"position 1 is not examined", {"X0003:0016{Text}"}, 3, "Text"},
      {"exactly one last character dropped", {"#0003:0016{Tank} "}, 3, "Tank}"},
      {"braces and colons are text", {"#0004:0000{a}:{b}"}, 4, "a}:{b"},
      {"length field not read", {"#0005:zzzz{Tank}"}, 5, "Tank"},
      {"zero padding counts", {"#003:0016{No}", "#0003:0016{Yes}"}, 3, "Yes"},
      {"five-digit number keeps four digits", {"#1000:0016{Thousand}"}, 10000, "Thousand"},
      {"largest number", {"#6553:0016{Key}"}, 65535, "Key"},
      {"no match", {"#0001:0016{One}"}, 2, ""},
      {"empty list", {}, 0, ""},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(FindTaggedText(c.Number, c.Lines), c.Expected) << c.What;
    EXPECT_EQ(TaggedTextIndex(c.Lines).Find(c.Number), c.Expected) << c.What << " (index)";
    const LineViews views(c.Lines.begin(), c.Lines.end());
    EXPECT_EQ(FindTaggedText(c.Number, views), c.Expected) << c.What << " (views)";
    EXPECT_EQ(TaggedTextIndex(views).FindView(c.Number), c.Expected) << c.What << " (index on views)";
  }
}

TEST(TaggedText, IndexAgreesWithTheScanForEveryNumber) {
  std::mt19937 rng(7);
  // The last shape is not padded, so it matches only from four digits on: 250 gives "#250:{5}",
  // whose key reads "250:".
  const char* shapes[] = {"#%04d:0016{N%d}", "#%04d:0016{N%d} ", "X%04d{%d}", "#%04d", "#%04d:0016{", "#%d:{%d}"};
  LineList lines{"", "#12a4:0016{x}", "#"};
  for (int i = 0; i < 60; ++i) {
    char buf[64];
    // Sixty lines draw on 40 values, so numbers repeat and the first match matters. Every third
    // value is multiplied by 250, at most 9750; a line numbered 1000 also answers 10000 to 10009,
    // which share its four digits.
    const int number = static_cast<int>(rng() % 40) * (i % 3 == 0 ? 250 : 1);
    std::snprintf(buf, sizeof buf, shapes[rng() % 6], number, i);
    lines.push_back(buf);
  }
  const TaggedTextIndex index(lines);
  // n is wider than 16 bits because a uint16_t counter would wrap after 65535 and never end the
  // loop.
  for (unsigned n = 0; n <= 65535; ++n)
    ASSERT_EQ(index.Find(static_cast<std::uint16_t>(n)), FindTaggedText(static_cast<std::uint16_t>(n), lines)) << n;
}

// Stricter than the lookup: "X0003:0016{Tank}" and "#0003" would match there but do not count
// here, nor does a five-digit number.
TEST(TaggedText, HasTaggedLineAsksForTheWholeLayout) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"#0003:0016{Tank}", true},
      {"#0003:0016{}", true},
      {"#0003:0016{a}b}", true},
      {"#12345:0016{Tank}", false},
      {"#0003:0016{Tank} ", false},
      {"X0003:0016{Tank}", false},
      {"#00a3:0016{Tank}", false},
      {"#0003;0016{Tank}", false},
      {"#0003:016{Tank}}", false},
      {"#0003:0016(Tank}", false},
      {"#0003", false},
      {"", false},
  };
  for (const auto& [line, tagged] : cases)
    EXPECT_EQ(TaggedTextIndex(LineList{"", line}).HasTaggedLine(), tagged) << line;
  EXPECT_FALSE(TaggedTextIndex(LineList{}).HasTaggedLine());
}

TEST(TaggedText, AddTaggedLineBuildsNumberLimitAndCutText) {
  struct AddCase {
    std::string Text;
    std::uint16_t Number, Limit;
    std::string Expected;
  };
  // The limit cuts the text and is written as given; 0 means no cut. Four digits are a minimum
  // width, so 12345 is written whole.
  const std::vector<AddCase> cases = {
      {"Heavy Assault Hovercraft", 5, 16, "#0005:0016{Heavy Assault Ho}"},
      {"Tank", 130, 4, "#0130:0004{Tank}"},
      {"ABCDEF", 130, 4, "#0130:0004{ABCD}"},
      {"Heavy Assault Hovercraft", 2, 0, "#0002:0000{Heavy Assault Hovercraft}"},
      {"", 0, 16, "#0000:0016{}"},
      {"x", 9999, 12345, "#9999:12345{x}"},
      {"Tank", 12345, 0, "#12345:0000{Tank}"},
  };
  LineList lines{"first"};
  for (const AddCase& c : cases) {
    AddTaggedLine(lines, c.Text, c.Number, c.Limit);
    EXPECT_EQ(lines.back(), c.Expected);
  }
  EXPECT_EQ(lines.size(), cases.size() + 1);
  EXPECT_EQ(lines.front(), "first");
}

TEST(TaggedText, NumbersUpToNineThousandNineHundredNinetyNineAreFoundAgain) {
  const std::vector<std::pair<std::uint16_t, std::string>> texts = {{0, "T0"}, {7, "T7"}, {64, "T64"}, {9999, "T9999"}};
  LineList lines;
  for (const auto& [n, text] : texts) AddTaggedLine(lines, text, n, 16);
  for (const auto& [n, text] : texts) EXPECT_EQ(FindTaggedText(n, lines), text);
  // Five digits shift the text by one place: the key "1234" matches, the brace becomes text.
  AddTaggedLine(lines, "Tank", 12345, 0);
  EXPECT_EQ(FindTaggedText(12345, lines), "{Tank");
  EXPECT_EQ(TaggedTextIndex(lines).Find(12345), "{Tank");
}

TEST(CodePage, SixUmlautsChangeAndEveryOtherByteStays) {
  const std::vector<std::pair<unsigned char, unsigned char>> pairs = {{0x81, 0xFC}, {0x84, 0xE4}, {0x8E, 0xC4},
                                                                      {0x94, 0xF6}, {0x99, 0xD6}, {0x9A, 0xDC}};
  // The sharp s, 0xE1 in DOS and 0xDF in ANSI, is not converted. Its literals are split because
  // the e after the escape would be read as another hex digit.
  LineList dos{"Fl\x81gel",
               "Stra\xE1"
               "e",
               "Stra\xDF"
               "e"};
  DosToAnsi(dos);
  EXPECT_EQ(dos, (LineList{"Fl\xFCgel",
                           "Stra\xE1"
                           "e",
                           "Stra\xDF"
                           "e"}));
  AnsiToDos(dos);
  EXPECT_EQ(dos, (LineList{"Fl\x81gel",
                           "Stra\xE1"
                           "e",
                           "Stra\xDF"
                           "e"}));

  for (unsigned b = 0; b < 256; ++b) {
    unsigned char toAnsi = static_cast<unsigned char>(b), toDos = static_cast<unsigned char>(b);
    for (const auto& [d, a] : pairs) {
      // Both directions swap the pair: 0x84 becomes 0xE4 and 0xE4 becomes 0x84. The conditions
      // look at b, which does not change, so one swap cannot undo the other.
      if (b == d) toAnsi = a, toDos = a;
      if (b == a) toAnsi = d, toDos = d;
    }
    LineList line{std::string(1, static_cast<char>(b))};
    DosToAnsi(line);
    EXPECT_EQ(static_cast<unsigned char>(line[0][0]), toAnsi) << b;
    line = {std::string(1, static_cast<char>(b))};
    AnsiToDos(line);
    EXPECT_EQ(static_cast<unsigned char>(line[0][0]), toDos) << b;
  }

  // A whole buffer at once gives what its lines give one by one.
  LineList lines{
      "Fl\x81gel\r\nT\x9A"
      "r",
      "\xE4\xFC"};
  // Joined before the list is converted, so both overloads start from the same DOS bytes.
  std::string buffer = lines[0] + lines[1];
  DosToAnsi(lines);
  DosToAnsi(buffer);
  EXPECT_EQ(buffer, lines[0] + lines[1]);
}

TEST(CodePage, BothDirectionsGiveEveryByteBack) {
  std::string all;
  for (unsigned b = 0; b < 256; ++b) all += static_cast<char>(b);
  LineList lines{all, "", all.substr(128)};
  const LineList original = lines;

  DosToAnsi(lines);
  AnsiToDos(lines);
  EXPECT_EQ(lines, original);
  AnsiToDos(lines);
  DosToAnsi(lines);
  EXPECT_EQ(lines, original);

  // A DOS file holding the ANSI byte of an umlaut gets that byte back on writing.
  LineList e4{"\xE4"};
  // 0xE4 turns into 0x84 here and back on writing. Were it left alone on reading, AnsiToDos would
  // write 0x84 instead.
  DosToAnsi(e4);
  AnsiToDos(e4);
  EXPECT_EQ(e4, LineList{"\xE4"});

  LineList empty;
  DosToAnsi(empty);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
