#pragma once
// One step of the undo history: a unit's record before and after a change of the document (a
// panel stored, an edit in the weapon row, a revert). Undo and redo put the record back through
// the window, which also shows the unit and the weapon the step changed.
#include <QUndoCommand>
#include <functional>

#include "unitdata/unitrecord.h"

class UnitChange : public QUndoCommand {
 public:
  // Writes `record` as unit `unit` of the document; with `show`, the window shows that unit and
  // selects `weapon` (-1: the selection stays).
  using Apply = std::function<void(int unit, const TMemUnit& record, int weapon, bool show)>;

  // `run`: a typing run in one weapon control (`column` of the grid, `run` the window's count of
  // focus changes); steps of the same run merge. `run` < 0: a step of its own.
  // `showOnPush`: the first redo shows the unit too (false: the screen already shows the change).
  UnitChange(Apply apply, int unit, const TMemUnit& before, const TMemUnit& after, int weapon, bool showOnPush,
             int column = -1, int run = -1);

  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;

  int Unit() const { return FUnit; }

 private:
  Apply FApply;
  int FUnit;
  TMemUnit FBefore;
  TMemUnit FAfter;
  int FWeapon;
  bool FShow;  // false until the first redo has run when the push should not re-show
  int FColumn;
  int FRun;
};
