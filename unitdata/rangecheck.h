#pragma once
// The range error: a value that does not fit its byte field is refused before it is stored (fields
// of any width: SetFieldNumber).
#include <cstdint>

// Throws std::out_of_range ("Value N is out of range (0..255)") when v is not 0..255.
std::uint8_t CheckedByte(long long v);
