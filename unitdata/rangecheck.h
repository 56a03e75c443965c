#pragma once
// The range error: a value that does not fit its byte or 16-bit field is refused before it is stored.
#include <cstdint>

// Throws std::out_of_range ("Value N is out of range (0..255)") when v is not 0..255.
std::uint8_t CheckedByte(long long v);
// Throws std::out_of_range when v is not 0..65535.
std::uint16_t CheckedWord(long long v);
