/*
 * Keeps whole copies of the record from before and after a change, so undo and redo each come down
 * to one SetUnit call on the session. Typing steps of one run merge into the first, which keeps
 * its own before and takes the newest after.
 */
#include "unitchange.h"

#include "editsession.h"

namespace {
constexpr int kTypingId = 24;  // the one kind of step that merges
}

UnitChange::UnitChange(TEditSession& session, int unit, const TMemUnit& before, const TMemUnit& after, int weapon,
                       bool showOnPush, int column, int run, QUndoCommand* parent)
    : QUndoCommand(parent),
      FSession(session),
      FUnit(unit),
      FBefore(before),
      FAfter(after),
      FWeapon(weapon),
      FShow(showOnPush),
      FColumn(column),
      FRun(run) {}

void UnitChange::undo() { FSession.SetUnit(FUnit, FBefore, FWeapon, true); }

void UnitChange::redo() {
  FSession.SetUnit(FUnit, FAfter, FWeapon, FShow);
  // QUndoStack::push runs redo at once, so a false FShow holds back only that first call.
  FShow = true;
}

// Qt does not try to merge commands whose id is -1.
int UnitChange::id() const { return FRun >= 0 ? kTypingId : -1; }

bool UnitChange::mergeWith(const QUndoCommand* other) {
  const auto* next = static_cast<const UnitChange*>(other);
  if (next->FUnit != FUnit || next->FWeapon != FWeapon || next->FColumn != FColumn || next->FRun != FRun) return false;
  FAfter = next->FAfter;
  // Typed back to where the run began: no step is left.
  setObsolete(FAfter == FBefore);
  return true;
}
