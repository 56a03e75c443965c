/*
 * Converts between code page 1252 bytes and UTF-8, and quotes UTF-8 for display. Both directions
 * meet at a Unicode number: bytes pass through AnsiByteToUnicode to the encoder, while text passes
 * through the strict decoder, Utf8CharacterLength, to UnicodeToAnsiByte. One table serves both
 * ways for 0x80..0x9F, so a change to it changes both conversions together. No state is kept
 * between calls.
 */
#include "gametext/codepage.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

// Unicode of the bytes 0x80..0x9F; the undefined ones keep their own number, as Windows maps them.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Writes one to three bytes; there is no four-byte form, so `c` must not exceed U+FFFF. For
// example 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Every character of the page lies in the basic plane.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

[[noreturn]] void ThrowNotUtf8(std::size_t at) {
  // `at` counts from zero, the message from one.
  throw std::invalid_argument("The text is not UTF-8 (at byte " + std::to_string(at + 1) + ")");
}

// The character starting at `at`, which is moved past it.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
  char32_t c = 0;
  const std::size_t length = Utf8CharacterLength(text, at, &c);
  if (length == 0) ThrowNotUtf8(at);
  at += length;
  return c;
}

}  // namespace

char32_t AnsiByteToUnicode(std::uint8_t byte) {
  // Outside this range the byte value and the Unicode number are the same, as in Latin-1.
  if (byte >= 0x80 && byte <= 0x9F) return kHighControlRange[byte - 0x80];
  return byte;
}

// `at` must be below text.size(), since the lead byte is read without a check. The lead byte gives
// the number of following bytes and the top bits of the value.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at, char32_t* character) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t more = 0;
  // `least` is the smallest value that needs the chosen length. C0 80 decodes to 0, below 0x80,
  // and is refused as overlong.
  char32_t c = 0, least = 0;
  if (lead < 0x80) {
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    // A continuation byte (0x80..0xBF) or 0xF8 and above cannot begin a character.
    return 0;
  }
  for (std::size_t k = 1; k <= more; ++k) {
    // The size test comes first, so a character cut off by the end of the text is not read past
    // it.
    if (at + k >= text.size() || (byte(at + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(at + k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  // Written only on success; on a return of 0 the caller's variable keeps its value.
  if (character != nullptr) *character = c;
  return more + 1;
}

bool UnicodeToAnsiByte(char32_t c, std::uint8_t& byte) {
  // U+0080..U+009F must not pass straight through: byte 0x80 is U+20AC, so U+0080 has no byte,
  // while U+0081 is found in the table at index 1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    byte = static_cast<std::uint8_t>(c);
    return true;
  }
  for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] == c) {
      byte = static_cast<std::uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string AnsiToUtf8(std::string_view bytes) {
  std::string text;
  // Only a lower bound, as bytes from 0x80 up grow to two or three.
  text.reserve(bytes.size());
  for (char b : bytes) AppendUtf8(text, AnsiByteToUnicode(static_cast<std::uint8_t>(b)));
  return text;
}

std::string Utf8ToAnsi(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  // The loop has no step of its own: NextCharacter moves `at` by at least one byte or throws.
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextCharacter(text, at);
    std::uint8_t b = 0;
    if (!UnicodeToAnsiByte(c, b)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      throw std::invalid_argument(std::string("Character ") + code + " cannot be stored in code page 1252");
    }
    bytes += static_cast<char>(b);
  }
  return bytes;
}

std::string QuoteText(std::string_view utf8) {
  std::string quoted = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // C1 controls are U+0080..U+009F, in UTF-8 0xC2 0x80..0x9F.
    const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c1) {
      const unsigned code = c1 ? static_cast<unsigned char>(utf8[++i]) : c;
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", code);
      quoted += escape;
    } else {
      // Other bytes of multi-byte characters are copied as they are, without a check that they
      // form UTF-8.
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}
