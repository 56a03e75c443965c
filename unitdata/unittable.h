#pragma once
// The records of the open unit file, in file order; index = unit number.
#include <cstddef>
#include <utility>
#include <vector>

#include "unitdata/unitrecord.h"

class UnitTable {
 public:
  std::size_t Count() const { return FRecords.size(); }
  // Index outside 0..Count()-1 throws std::out_of_range.
  TMemUnit& At(std::size_t index);
  const TMemUnit& At(std::size_t index) const;
  TMemUnit& operator[](std::size_t index) { return At(index); }
  const TMemUnit& operator[](std::size_t index) const { return At(index); }
  void Clear() { FRecords.clear(); }
  void Append(TMemUnit record) { FRecords.push_back(std::move(record)); }
  void Reserve(std::size_t count) { FRecords.reserve(count); }
  // Constructs the record in place from `from` (a record, or what converts to one).
  template <typename From>
  void Emplace(From&& from) {
    FRecords.emplace_back(std::forward<From>(from));
  }
  void Swap(UnitTable& other) noexcept { FRecords.swap(other.FRecords); }

  bool operator==(const UnitTable&) const = default;

 private:
  std::vector<TMemUnit> FRecords;
};
