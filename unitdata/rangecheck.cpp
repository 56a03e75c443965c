/*
 * Refuses a number outside 0..255 before the narrowing cast, which would turn 256 into 0.
 */
#include "unitdata/rangecheck.h"

#include <stdexcept>
#include <string>

namespace {
long long Checked(long long v, long long max) {
  if (v < 0 || v > max)
    throw std::out_of_range("Value " + std::to_string(v) + " is out of range (0.." + std::to_string(max) + ")");
  return v;
}
}  // namespace

std::uint8_t CheckedByte(long long v) { return static_cast<std::uint8_t>(Checked(v, 255)); }
