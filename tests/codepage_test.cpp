/*
 * Tests AnsiToUtf8 and Utf8ToAnsi, which convert text between the Windows-1252 code page and
 * UTF-8. One test goes from bytes to text and back, the other feeds in text that has no byte in
 * the page or is malformed UTF-8 and expects std::invalid_argument.
 */
#include "gametext/codepage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(CodePage, EveryByteComesBackAndTheUndefinedOnesAreTheirC1Controls) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The round trip alone would also pass with two wrongly mapped but matching tables, so the cases
  // below pin single characters.
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);

  struct Case {
    std::uint8_t Byte;
    const char* Utf8;
  };
  const Case cases[] = {
      {0x41, "A"},      {0x80, "\u20AC"}, {0x81, "\u0081"}, {0x8D, "\u008D"}, {0x8F, "\u008F"},
      {0x90, "\u0090"}, {0x9D, "\u009D"}, {0x9F, "\u0178"}, {0x8A, "\u0160"}, {0xA0, "\u00A0"},
      {0xE4, "\u00E4"}, {0xFF, "\u00FF"}, {0x01, "\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Byte));
    EXPECT_EQ(AnsiToUtf8(std::string(1, static_cast<char>(c.Byte))), c.Utf8);
    EXPECT_EQ(Utf8ToAnsi(c.Utf8), std::string(1, static_cast<char>(c.Byte)));
  }
}

TEST(CodePage, RefusesWhatThePageCannotHoldAndWhatIsNotUtf8) {
  const std::pair<const char*, const char*> cases[] = {
      {"\u2603", "U+2603"},           // a character outside the page
      {"\U0001F600", "U+1F600"},      // outside the basic plane
      {"\u0100", "U+0100"},           // just above Latin-1
      {"ab\xE4", "not UTF-8"},        // a Latin-1 byte
      {"\xC3", "not UTF-8"},          // cut short
      {"\xC0\x80", "not UTF-8"},      // overlong NUL
      {"\xED\xA0\x80", "not UTF-8"},  // a surrogate
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      Utf8ToAnsi(text);
      ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
      // Only a part of the message is compared, so its other wording may change.
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}
