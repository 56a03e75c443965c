#pragma once
// One step of the undo history: a unit's record before and after a change of the document (a
// panel stored, an edit in the weapon row, a revert). Undo and redo put the record back through
// the edit session's setter, whose followers show the unit and the weapon the step changed.
#include <QUndoCommand>

#include "unitdata/unitrecord.h"

class TEditSession;

class UnitChange : public QUndoCommand {
 public:
  // `weapon`: the weapon the step shows (-1: the selection stays).
  // `run`: a typing run in one weapon control (`column` of the grid, `run` the session's count of
  // focus changes); steps of the same run merge. `run` < 0: a step of its own.
  // `showOnPush`: the first redo shows the unit too (false: the screen already shows the change).
  // `parent`: the step this one is part of (several units changed at once).
  UnitChange(TEditSession& session, int unit, const TMemUnit& before, const TMemUnit& after, int weapon,
             bool showOnPush, int column = -1, int run = -1, QUndoCommand* parent = nullptr);

  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;

  int Unit() const { return FUnit; }

 private:
  TEditSession& FSession;
  int FUnit;
  TMemUnit FBefore;
  TMemUnit FAfter;
  int FWeapon;
  bool FShow;  // false until the first redo has run when the push should not re-show
  int FColumn;
  int FRun;
};
