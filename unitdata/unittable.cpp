/*
 * Bounds-checked access to the unit records: both At overloads, which operator[] also goes
 * through, report a bad index by way of IndexError.
 */
#include "unitdata/unittable.h"

#include <stdexcept>
#include <string>

namespace {
[[noreturn]] void IndexError(std::size_t index, std::size_t count) {
  throw std::out_of_range("Unit index " + std::to_string(index) + " out of bounds (" + std::to_string(count) +
                          " units)");
}
}  // namespace

TMemUnit& UnitTable::At(std::size_t index) {
  // On an empty table even index 0 throws.
  if (index >= FRecords.size()) IndexError(index, FRecords.size());
  return FRecords[index];
}

const TMemUnit& UnitTable::At(std::size_t index) const {
  if (index >= FRecords.size()) IndexError(index, FRecords.size());
  return FRecords[index];
}
