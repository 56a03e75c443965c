#include "editsession.h"

#include <QApplication>
#include <QUndoStack>
#include <memory>
#include <utility>

#include "document/namecuts.h"
#include "document/saveas.h"
#include "unitchange.h"

TEditSession::TEditSession(QObject* parent) : QObject(parent), FUndo(new QUndoStack(this)) {
  FUndo->setUndoLimit(kUndoSteps);
  // The stack moves its index after a step has run: only then can the followers read it.
  connect(FUndo, &QUndoStack::indexChanged, this, [this] { emit EditingChanged(); });
}

// The steps hold a reference to the session: they go first.
TEditSession::~TEditSession() {
  disconnect(FUndo, nullptr, this, nullptr);
  delete FUndo;
}

TMemUnit TEditSession::ShownUnit(FieldResult* error) const {
  TMemUnit shown = FDoc.Units[FCurUnit];
  FieldResult result;
  if (FPendingStore) result = FPendingStore(shown);
  if (error != nullptr) *error = result;
  return shown;
}

void TEditSession::PendingChanged() {
  if (!FOpen || static_cast<std::size_t>(FCurUnit) >= FDoc.Units.Count()) return;
  FieldResult error;
  const TMemUnit shown = ShownUnit(&error);
  FHasPending = error.has_value() || !(shown == FDoc.Units[FCurUnit]);
  // A number that cannot be stored was typed: a change all the same.
  FShownDiffers = error.has_value() || !(shown == FSavedUnits[FCurUnit]);
  UpdateModified();
  emit EditingChanged();
}

FieldResult TEditSession::CommitPending() {
  if (!FOpen) return std::nullopt;
  FieldResult error;
  const TMemUnit shown = ShownUnit(&error);
  Apply(FCurUnit, shown, -1, false);
  if (error) PendingChanged();  // the step, if any, left the value that did not fit
  return error;
}

void TEditSession::DropPending() {
  if (!FOpen) return;
  emit UnitChanged(FCurUnit, -1, true);
  PendingChanged();
}

void TEditSession::Push(int unit, const TMemUnit& before, const TMemUnit& after, int weapon, bool show, int column,
                        bool typed) {
  if (before == after) return;
  FUndo->push(new UnitChange(*this, unit, before, after, weapon, show, column, typed ? FTypingRun : -1));
}

void TEditSession::Apply(int unit, const TMemUnit& after, int weapon, bool show, int column, bool typed) {
  const TMemUnit before = FDoc.Units[unit];
  if (before == after) return;
  Push(unit, before, after, weapon, show, column, typed);
}

void TEditSession::ApplyAll(const QString& text, const UnitTable& after) {
  auto step = std::make_unique<QUndoCommand>(text);
  for (std::size_t unit = 0; unit < after.Count(); ++unit)
    if (!(after[unit] == FDoc.Units[unit]))
      // The unit on screen shows it at once; the others when the step is undone or redone.
      new UnitChange(*this, static_cast<int>(unit), FDoc.Units[unit], after[unit], -1,
                     static_cast<int>(unit) == FCurUnit, -1, -1, step.get());
  if (step->childCount() > 0) FUndo->push(step.release());
}

FieldResult TEditSession::RevertUnit() {
  if (!FOpen) return std::nullopt;
  FieldResult error;
  const TMemUnit shown = ShownUnit(&error);
  if (error) return error;
  const TMemUnit& saved = FSavedUnits[FCurUnit];
  if (shown == saved)
    DropPending();  // a weapon value typed and refused goes too
  else
    Push(FCurUnit, shown, saved, -1, true);
  return std::nullopt;
}

void TEditSession::Undo() {
  if (!FOpen) return;
  if (FHasPending) {
    FieldResult error;
    const TMemUnit shown = ShownUnit(&error);
    if (error) {
      DropPending();  // nothing that can be kept: it goes
      return;
    }
    // Typing the document already holds is no step: the undo takes the last one.
    if (!(shown == FDoc.Units[FCurUnit])) {
      Apply(FCurUnit, shown, -1, false);
    } else {
      FHasPending = false;
    }
  }
  FUndo->undo();
}

FieldResult TEditSession::Redo() {
  if (!FOpen) return std::nullopt;
  if (FieldResult error = CommitPending()) return error;
  FUndo->redo();
  return std::nullopt;
}

bool TEditSession::CanUndo() const { return FOpen && (FUndo->canUndo() || FHasPending); }

bool TEditSession::CanRedo() const { return FOpen && FUndo->canRedo(); }

void TEditSession::SetUnit(int unit, const TMemUnit& record, int weapon, bool show) {
  FDoc.Units.At(static_cast<std::size_t>(unit)) = record;
  MarkUnit(unit);
  const bool moved = show && unit != FCurUnit;
  if (show) FCurUnit = unit;
  emit UnitChanged(unit, weapon, show);
  if (moved) emit CurrentUnitChanged(unit);
  PendingChanged();
}

void TEditSession::Reset(UnitDocument document) {
  FOpen = false;
  FDoc = std::move(document);
  FSavedUnits = FDoc.Units;
  FCurUnit = 0;
  FUndo->clear();
  MarkAll();
  FOpen = FDoc.Units.Count() > 0;
  emit DocumentReset();
  emit CurrentUnitChanged(FCurUnit);
  PendingChanged();
  UpdateModified();
}

void TEditSession::Close() {
  FOpen = false;
  FDoc.Units.Clear();
  FSavedUnits.Clear();
  MarkAll();
  FHasPending = FShownDiffers = false;
  emit DocumentReset();
  UpdateModified();
}

void TEditSession::SetCurrentUnit(int unit) {
  FCurUnit = unit;
  emit CurrentUnitChanged(unit);
  PendingChanged();
}

SaveReport TEditSession::Save(SaveRun& run, OnDiskChanges changes, const std::string& saveAs, int version) {
  SaveReport report =
      saveAs.empty() ? SaveUnitDocument(FDoc, run, changes) : SaveUnitDocumentAs(FDoc, saveAs, version, run, changes);
  // The document holds the names as the file does now, so the next save has nothing to ask.
  UnitDocument cut = FDoc;
  CutNames(cut);
  ApplyAll(QStringLiteral("Cut names"), cut.Units);
  FSavedUnits = FDoc.Units;
  MarkAll();
  FUndo->setClean();  // a typing run after the save is a step of its own
  emit Saved();
  PendingChanged();
  return report;
}

void TEditSession::MarkUnit(int unit) {
  const auto u = static_cast<std::size_t>(unit);
  const char differs = u < FSavedUnits.Count() && !(FDoc.Units[u] == FSavedUnits[u]);
  FDifferCount += static_cast<std::size_t>(differs) - static_cast<std::size_t>(FDiffers[u]);
  FDiffers[u] = differs;
}

void TEditSession::MarkAll() {
  FDiffers.assign(FDoc.Units.Count(), 0);
  FDifferCount = 0;
  for (std::size_t u = 0; u < FDoc.Units.Count(); ++u) MarkUnit(static_cast<int>(u));
}

void TEditSession::UpdateModified() {
  bool modified = false;
  if (FOpen && static_cast<std::size_t>(FCurUnit) < FDiffers.size())
    modified = FDifferCount > static_cast<std::size_t>(FDiffers[FCurUnit]) || FShownDiffers;
  if (modified == FModified) return;
  FModified = modified;
  emit ModifiedChanged(modified);
}
