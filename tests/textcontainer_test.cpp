/*
 * Checks the text container: lines ended by CR LF, optionally scrambled by XOR with a repeating
 * 14-byte key behind a plain "TPWM" head. The tests go from key parsing, scrambling and line
 * splitting to whole buffers and then to files in a scratch directory. ScrambleStream is its own
 * inverse, so it also makes the scrambled input for the readers. MarkerTested reading decides by
 * the head whether to unscramble; MarkerAssumed skips four bytes and unscrambles regardless.
 */
#include "gametext/textcontainer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testutil.h"

namespace {

// Fourteen different letters, so a key position off by less than a full turn gives a wrong byte.
const ScrambleKey kKey = {'Q', 'W', 'E', 'R', 'T', 'Z', 'U', 'I', 'O', 'P', 'A', 'S', 'D', 'F'};

TEST(ScrambleKeyText, OnlyFourteenCapitalsMakeAKey) {
  ScrambleKey key = kKey;
  EXPECT_TRUE(ParseScrambleKey("ABCDEFGHIJKLMN", key));
  EXPECT_EQ(key, (ScrambleKey{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N'}));
  for (const char* bad : {"ABCDEFGHIJKLM", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMn", "ABCDEFGHIJKLM1", "", "ABCDEFG IJKLMN",
                          "ABCDEFGHIJKLM\xC4"}) {
    // A refused text must leave the caller's key as it was.
    ScrambleKey untouched = kKey;
    EXPECT_FALSE(ParseScrambleKey(bad, untouched)) << bad;
    EXPECT_EQ(untouched, kKey) << bad;
  }
  for (std::uint8_t b : kDefaultScrambleKey) EXPECT_TRUE(b >= 'A' && b <= 'Z');
}

TEST(Scramble, KeyPositionRunOnAcrossThreeHundredBytesAndUndoesItself) {
  std::string plain;
  for (int i = 0; i < 300; ++i) plain += static_cast<char>(i * 7 + 3);
  std::string bytes = plain;
  ScrambleStream(bytes, 0, kKey);
  for (std::size_t i = 0; i < plain.size(); ++i)
    ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), static_cast<std::uint8_t>(plain[i]) ^ kKey[i % 14]) << i;
  // 256 = 18 * 14 + 4. A position kept in one byte would wrap to 0 here and use kKey[0].
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[256]), static_cast<std::uint8_t>(plain[256]) ^ kKey[4]);
  ScrambleStream(bytes, 0, kKey);
  EXPECT_EQ(bytes, plain);
}

TEST(Scramble, StartsWithKeyByteZeroAtTheStartAndLeavesTheHead) {
  std::string bytes = "TPWM" + std::string(20, 'a');
  ScrambleStream(bytes, 4, kKey);
  EXPECT_EQ(bytes.substr(0, 4), "TPWM");
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[4]), 'a' ^ kKey[0]);
  // Byte 18 is 14 past the start at 4, so the key has come round once.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[18]), 'a' ^ kKey[0]);

  std::string atEnd = "abc";
  ScrambleStream(atEnd, 3, kKey);
  ScrambleStream(atEnd, 10, kKey);
  EXPECT_EQ(atEnd, "abc");
}

TEST(SplitLines, LineEndsNulAndTheLastLine) {
  using namespace std::string_literals;
  // CR LF and LF CR count as one line end, while a repeated CR or LF counts twice. A final line
  // end opens no further line, and a NUL ends the text but keeps what stands before it in its
  // line. The cases with NUL need the s suffix, as a plain literal would stop there.
  const std::vector<std::pair<std::string, LineList>> cases = {
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r", {"a"}},
      {"a\n", {"a"}},
      {"a\r\r\n", {"a", ""}},
      {"a\n\n", {"a", ""}},
      {"\r\n", {""}},
      {"", {}},
      {"abc", {"abc"}},
      {"a\r\nb\0c\r\nd"s, {"a", "b"}},
      {"a\r\0\nb"s, {"a"}},
      {"\0abc"s, {}},
  };
  for (const auto& [text, lines] : cases) {
    EXPECT_EQ(SplitTextLines(text), lines) << testing::PrintToString(text);
    EXPECT_EQ(SplitTextViews(text), LineViews(lines.begin(), lines.end())) << testing::PrintToString(text);
  }
}

// Views must follow their buffer: a short text lives inside the string object itself.
TEST(TextLines, CopiesAndMovesViewTheirOwnBuffer) {
  // The 58 bytes of the second text normally live on the heap, where a move hands over the buffer
  // and a copy makes a new one.
  for (const std::string& plain : {std::string("a\r\nbc"), "#0000:0016{Tank}\r\n" + std::string(40, 'x')}) {
    std::string scrambled = plain;
    ScrambleStream(scrambled, 0, kKey);
    TextLines read = ParseTextLines("TPWM" + scrambled, ReadMode::MarkerTested, kKey, "T.TXT");
    const LineViews expected = SplitTextViews(plain);
    // Comparing views compares characters only, so the address range is tested as well. A failed
    // ASSERT leaves just this lambda, not the test.
    auto check = [&](const TextLines& t) {
      EXPECT_TRUE(t.Marker);
      ASSERT_EQ(t.Lines, expected) << plain;
      for (std::string_view line : t.Lines)
        EXPECT_TRUE(line.data() >= t.Text.data() && line.data() + line.size() <= t.Text.data() + t.Text.size());
    };
    check(read);
    const TextLines copy = read;
    check(copy);
    TextLines assigned;
    assigned = copy;
    check(assigned);
    const TextLines moved = std::move(read);
    check(moved);
  }
}

TEST(ContainerBytes, MarkedAndPlainForms) {
  const LineList lines{"", "#0000:0016{Tank}"};
  EXPECT_EQ(BuildTextContainer(lines, false, kKey), "\r\n#0000:0016{Tank}\r\n");
  std::string expected = "\r\n#0000:0016{Tank}\r\n";
  ScrambleStream(expected, 0, kKey);
  EXPECT_EQ(BuildTextContainer(lines, true, kKey), "TPWM" + expected);
  EXPECT_EQ(BuildTextContainer({}, true, kKey), "TPWM");
  EXPECT_EQ(BuildTextContainer({}, false, kKey), "");
}

class ContainerFile : public testing::Test {
 protected:
  std::string Scrambled(std::string text) {
    ScrambleStream(text, 0, kKey);
    return "TPWM" + text;
  }
  ScratchDir FDir;
};

TEST_F(ContainerFile, MarkerTestedMode) {
  struct Case {
    std::string Bytes;
    bool Marker;
    LineList Lines;
  };
  // The head is compared with its case, and a file of exactly four bytes is long enough: "TPWM"
  // gives no lines, "ABCD" is text.
  const std::vector<Case> cases = {
      {"TPWM", true, {}},
      {"ABCD", false, {"ABCD"}},
      {"tpwm\r\nText", false, {"tpwm", "Text"}},
      {"\r\n#0000:0016{Tank}\r\n", false, {"", "#0000:0016{Tank}"}},
      {Scrambled("\r\n#0000:0016{Tank}\r\n"), true, {"", "#0000:0016{Tank}"}},
  };
  for (const Case& c : cases) {
    const std::string path = FDir.Put("f.txt", c.Bytes);
    const TextContainer read = ReadTextContainer(path, ReadMode::MarkerTested, kKey);
    EXPECT_EQ(read.Marker, c.Marker) << c.Bytes;
    EXPECT_EQ(read.Lines, c.Lines) << c.Bytes;
  }
}

TEST_F(ContainerFile, MarkerAssumedModeUnscramblesFromTheFifthByte) {
  EXPECT_EQ(ReadTextContainer(FDir.Put("a", Scrambled("x\r\ny")), ReadMode::MarkerAssumed, kKey).Lines,
            (LineList{"x", "y"}));
  // The head is skipped unread, whatever it holds.
  std::string other = Scrambled("x\r\ny");
  other.replace(0, 4, "abcd");
  EXPECT_EQ(ReadTextContainer(FDir.Put("b", other), ReadMode::MarkerAssumed, kKey).Lines, (LineList{"x", "y"}));
  // Nothing follows the head in these, so there are no lines. Unlike in MarkerTested mode, a file
  // shorter than the head is no error.
  for (const char* small : {"", "T", "TPWM"})
    EXPECT_TRUE(ReadTextContainer(FDir.Put("c", small), ReadMode::MarkerAssumed, kKey).Lines.empty()) << small;
}

TEST_F(ContainerFile, ShortOrMissingFilesFailNamingThePath) {
  const std::string shortFile = FDir.Put("short.txt", "TPW");
  const std::string missing = FDir.Root() + "missing.txt";
  for (const std::string& path : {shortFile, missing}) {
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand to find the path
    // in it.
    try {
      ReadTextContainer(path, ReadMode::MarkerTested, kKey);
      ADD_FAILURE() << path;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ReadTextContainer(missing, ReadMode::MarkerAssumed, kKey), std::runtime_error);
}

TEST_F(ContainerFile, WrittenFilesReadBackInEveryModeAndForm) {
  // The last empty line survives because it gets its own CR LF, and 0x81 and 0xFF show that the
  // container converts no code page.
  const LineList lines{"", "#0000:0016{Tank}", "#0001:0016{\x81\xFF{}:}", ""};
  const std::string path = FDir.Root() + "w.txt";

  WriteTextContainer(path, lines, true, kKey);
  EXPECT_EQ(ReadWholeFile(path), BuildTextContainer(lines, true, kKey));
  TextContainer read = ReadTextContainer(path, ReadMode::MarkerTested, kKey);
  EXPECT_TRUE(read.Marker);
  EXPECT_EQ(read.Lines, lines);
  EXPECT_EQ(ReadTextContainer(path, ReadMode::MarkerAssumed, kKey).Lines, lines);

  // Another key gives other bytes, not the lines.
  ScrambleKey other = kKey;
  // Key byte 3 goes from R to A, so every fourteenth byte from the fourth on reads wrong: the
  // first 0 of "#0000" becomes '#' (0x30 ^ 0x52 ^ 0x41 = 0x23).
  other[3] = 'A';
  EXPECT_NE(ReadTextContainer(path, ReadMode::MarkerTested, other).Lines, lines);

  WriteTextContainer(path, lines, false, kKey);
  EXPECT_EQ(ReadWholeFile(path), "\r\n#0000:0016{Tank}\r\n#0001:0016{\x81\xFF{}:}\r\n\r\n");
  read = ReadTextContainer(path, ReadMode::MarkerTested, kKey);
  EXPECT_FALSE(read.Marker);
  EXPECT_EQ(read.Lines, lines);
}

TEST_F(ContainerFile, AFailedWriteLeavesNothingBehind) {
  // The parent directory does not exist, and the write must fail without creating it.
  const std::string path = FDir.Root() + "nodir" + kPathSeparator + "w.txt";
  EXPECT_THROW(WriteTextContainer(path, {"a"}, true, kKey), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(FDir.Root() + "nodir"));
}

}  // namespace
