#pragma once
// Field-by-field differences of two sets of unit records.
#include <cstddef>
#include <vector>

#include "unitdata/unitfields.h"
#include "unitdata/unittable.h"

struct UnitDifference {
  std::size_t Unit = 0;
  const UnitField* Field = nullptr;  // nullptr: the unit is in one table only
};

// What is compared: the record fields always, names and pictures only where both sides have them.
struct DiffScope {
  bool UnitNames = true;
  bool WeaponNames = true;
};

// In unit order, then in field order; units beyond the shorter table are listed once each.
std::vector<UnitDifference> DiffUnitTables(const UnitTable& a, const UnitTable& b, DiffScope scope = {});
