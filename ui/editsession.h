#pragma once
// The edit session: the one owner of an open document's editing. It holds the document, the
// records as last opened or saved, the undo stack, the unit on screen and the rule for edits the
// screen holds and the document does not yet (the fields panel's typing). Every change of the
// document is a step pushed here (UnitChange), whose undo and redo come back through SetUnit.
// The window's tools follow its signals; none is told of a change by hand.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "document/unitdocument.h"
#include "fielderror.h"

class QUndoStack;

// Steps Edit > Undo can take back; the oldest go first.
constexpr int kUndoSteps = 1000;

class TEditSession : public QObject {
  Q_OBJECT

 public:
  // The edits the screen holds and the document does not, written into `record` (the unit on
  // screen as stored). The first value that does not fit is returned; the fields before it are
  // written.
  using PendingStore = std::function<FieldResult(TMemUnit& record)>;

  explicit TEditSession(QObject* parent = nullptr);
  ~TEditSession() override;

  // ---- What is open
  bool IsOpen() const { return FOpen; }
  // The document with the steps taken so far; the edits not yet stored are not in it.
  const UnitDocument& Document() const { return FDoc; }
  // The records as last opened or saved, against which changes are marked.
  const UnitTable& SavedUnits() const { return FSavedUnits; }
  const TMemUnit& Record(int unit) const { return FDoc.Units[unit]; }
  int CurrentUnit() const { return FCurUnit; }
  QUndoStack& UndoStack() const { return *FUndo; }

  // ---- Edits not yet stored
  void SetPendingStore(PendingStore store) { FPendingStore = std::move(store); }
  // The unit on screen as the screen shows it: the record with the pending edits that fit.
  TMemUnit ShownUnit(FieldResult* error = nullptr) const;
  // The screen holds an edit the document does not (a value that does not fit included).
  bool HasPending() const { return FHasPending; }
  // The pending edits changed (typing): the modified state follows.
  void PendingChanged();
  // Stores the pending edits as one step. A value that does not fit comes back; the fields
  // before it are stored all the same.
  FieldResult CommitPending();
  // Drops the pending edits: the unit on screen is shown again as stored.
  void DropPending();

  // ---- Changes, each one step of the undo history
  // Unit `unit` from `before` to `after`; nothing when they are the same. `weapon`: the weapon
  // the step shows (-1: the selection stays). `show`: the first redo shows the unit (false: the
  // screen already shows the change). `column` and `typed`: an edit of a weapon column, whose
  // typing between two focus changes is one step.
  void Push(int unit, const TMemUnit& before, const TMemUnit& after, int weapon = -1, bool show = true, int column = -1,
            bool typed = false);
  // From the record as the document holds it.
  void Apply(int unit, const TMemUnit& after, int weapon = -1, bool show = true, int column = -1, bool typed = false);
  // Several units as one step (a save's cut names).
  void ApplyAll(const QString& text, const UnitTable& after);
  // The unit on screen back to its record as last opened or saved, its pending edits in the
  // step's "before". A value that does not fit comes back and nothing changes.
  FieldResult RevertUnit();
  // Undo takes the pending edits back first, as a step of their own that redo brings back; a
  // value that does not fit is dropped. Redo stores them first (a new step ends what was to redo).
  void Undo();
  FieldResult Redo();
  bool CanUndo() const;
  bool CanRedo() const;

  // What undo and redo call: writes the record; with `show`, unit `unit` is the one on screen
  // and shows `weapon`.
  void SetUnit(int unit, const TMemUnit& record, int weapon, bool show);

  // ---- The document's life
  // Another document (an open): the history is cleared, unit 0 is on screen.
  void Reset(UnitDocument document);
  // The end of the run: no document.
  void Close();
  // The unit on screen changes (the selector); the pending edits must have been stored.
  void SetCurrentUnit(int unit);
  // Stores nothing: the caller commits the pending edits first. Saves the document (under
  // `saveAs` when given) and takes what the save cut from the names as one step; the files as
  // saved become the records changes are marked against. Throws as SaveUnitDocument does, with
  // everything kept.
  SaveReport Save(SaveRun& run, OnDiskChanges changes, const std::string& saveAs = {}, int version = 0);

  // Differs from what was last opened or saved, by value, the pending edits included.
  bool IsModified() const { return FModified; }
  // A typing run ends (the focus moved): the next typed weapon edit is a step of its own.
  void EndTypingRun() { ++FTypingRun; }

 signals:
  // Unit `unit` changed by a step; with `show` it is the unit on screen and shows `weapon`.
  void UnitChanged(int unit, int weapon, bool show);
  // The unit on screen is another one; after UnitChanged when a step brought it.
  void CurrentUnitChanged(int unit);
  // Another document, or none.
  void DocumentReset();
  // A save: the files as saved are what changes are marked against.
  void Saved();
  void ModifiedChanged(bool modified);
  // Undo, redo or the pending edits changed: what the Edit menu offers may differ.
  void EditingChanged();

 private:
  void MarkUnit(int unit);  // whether the unit differs from the saved record
  void MarkAll();
  void UpdateModified();

  UnitDocument FDoc;
  UnitTable FSavedUnits;
  QUndoStack* FUndo = nullptr;
  PendingStore FPendingStore;
  int FCurUnit = 0;
  bool FOpen = false;
  int FTypingRun = 0;
  // Per unit, the record differs from the saved one; their count. So the modified state costs
  // one unit a change, not the table.
  std::vector<char> FDiffers;
  std::size_t FDifferCount = 0;
  bool FHasPending = false;
  bool FShownDiffers = false;  // the unit on screen as shown differs from its saved record
  bool FModified = false;
};
