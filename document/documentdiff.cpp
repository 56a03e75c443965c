/*
 * Compares two unit tables position by position and returns one entry per differing field in
 * scope, then one entry without a field for each unit that only the longer table has. The entries
 * point at the elements of UnitFields().
 */
#include "document/documentdiff.h"

#include <algorithm>

namespace {

bool InScope(const UnitField& field, DiffScope scope) {
  switch (field.Home) {
    case FieldHome::Record:
      return true;
    case FieldHome::UnitNamesFile:
      return scope.UnitNames;
    case FieldHome::WeaponNamesFile:
      return scope.WeaponNames;
  }
  return false;
}

bool Differs(const UnitField& field, const TMemUnit& a, const TMemUnit& b) {
  return field.IsText() ? GetFieldText(field, a) != GetFieldText(field, b)
                        : GetFieldNumber(field, a) != GetFieldNumber(field, b);
}

}  // namespace

std::vector<UnitDifference> DiffUnitTables(const UnitTable& a, const UnitTable& b, DiffScope scope) {
  std::vector<UnitDifference> differences;
  const std::size_t common = std::min(a.Count(), b.Count());
  for (std::size_t i = 0; i < common; ++i) {
    // Equal records skip the field loop. Unequal ones can still add nothing, when only fields
    // outside the scope differ.
    if (a[i] == b[i]) continue;
    for (const UnitField& field : UnitFields())
      if (InScope(field, scope) && Differs(field, a[i], b[i])) differences.push_back({i, &field});
  }
  for (std::size_t i = common; i < std::max(a.Count(), b.Count()); ++i) differences.push_back({i, nullptr});
  return differences;
}
