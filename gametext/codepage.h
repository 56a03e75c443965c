#pragma once
// Code page 1252 bytes and UTF-8 text, one-to-one over all 256 byte values: the five bytes 1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control characters of the same
// number, so every byte comes back as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The character of one byte.
char32_t AnsiByteToUnicode(std::uint8_t byte);
// The byte of a character; false when code page 1252 cannot hold it.
bool UnicodeToAnsiByte(char32_t c, std::uint8_t& byte);

// The length of the UTF-8 character at `at`, which it puts in `character`; 0 when the bytes there
// are none (strict: no overlong forms, no surrogates, nothing beyond U+10FFFF).
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at, char32_t* character = nullptr);

std::string AnsiToUtf8(std::string_view bytes);
// Throws std::invalid_argument for text that is not UTF-8 and for a character code page 1252
// cannot hold (naming it as U+XXXX).
std::string Utf8ToAnsi(std::string_view text);

// Text for messages and listings: in double quotes, with quote, backslash and the control
// characters (C0, DEL and C1) escaped as in JSON.
std::string QuoteText(std::string_view utf8);
