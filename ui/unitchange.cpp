#include "unitchange.h"

#include <utility>

namespace {
constexpr int kTypingId = 24;  // the one kind of step that merges
}

UnitChange::UnitChange(Apply apply, int unit, const TMemUnit& before, const TMemUnit& after, int weapon,
                       bool showOnPush, int column, int run)
    : FApply(std::move(apply)),
      FUnit(unit),
      FBefore(before),
      FAfter(after),
      FWeapon(weapon),
      FShow(showOnPush),
      FColumn(column),
      FRun(run) {}

void UnitChange::undo() { FApply(FUnit, FBefore, FWeapon, true); }

void UnitChange::redo() {
  FApply(FUnit, FAfter, FWeapon, FShow);
  FShow = true;
}

int UnitChange::id() const { return FRun >= 0 ? kTypingId : -1; }

bool UnitChange::mergeWith(const QUndoCommand* other) {
  const auto* next = static_cast<const UnitChange*>(other);
  if (next->FUnit != FUnit || next->FWeapon != FWeapon || next->FColumn != FColumn || next->FRun != FRun) return false;
  FAfter = next->FAfter;
  // Typed back to where the run began: no step is left.
  setObsolete(FAfter == FBefore);
  return true;
}
