#pragma once
// One open document: a unit file with the two companion files found for it. Opened whole and
// saved whole; every front end opens and saves only through here.
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gametext/textcontainer.h"
#include "unitdata/unittable.h"

struct UnitDocument {
  std::string UnitFileName;
  // Companion files that were read; empty when none was found or it could not be read, and a
  // save then leaves that file alone.
  std::string NamesFileName;
  std::string WeaponNamesFileName;
  bool Scrambled = false;  // the unit-names file carried the marker: it is written back marked
  ScrambleKey Key = kDefaultScrambleKey;
  UnitTable Units;
  // Bytes after the last whole record (fewer than a record), written back after the records.
  std::string TrailingBytes;
  // What each file a save writes held when it was read or last saved (nothing: it was missing).
  // A save checks them first, so that it never writes over another program's changes unasked.
  std::vector<std::pair<std::string, std::optional<std::string>>> OnDisk;

  bool HaveNames() const { return !NamesFileName.empty(); }
  bool HaveWeaponNames() const { return !WeaponNamesFileName.empty(); }
};

// Something the open went on with: the unit file is not quite what it should be, or a companion
// file is missing.
enum class WarningKind {
  TrailingBytes,   // count bytes after the last whole record
  TooManyRecords,  // count records, more than a save can write
  NoNamesFile,
  NoWeaponNamesFile,
  UnreadableNamesFile,
  UnreadableWeaponNamesFile,
  MadeWritable,            // a read-only file, made writable for a save
  MissingNamesLines,       // the unit-names file holds no line for Units
  MissingWeaponNamesLines  // the weapon-names file holds no line for Units
};
struct DocumentWarning {
  WarningKind Kind;
  std::string Path;  // the file it is about; empty when none was found
  std::size_t Count = 0;
  // NoNamesFile, NoWeaponNamesFile: the folders searched, in search order, absolute.
  std::vector<std::string> Searched = {};
  // MissingNamesLines, MissingWeaponNamesLines: the units without a line.
  std::vector<std::size_t> Units = {};
  // Its text; a missing file's warning has a second line naming the folders searched.
  std::string Message() const;
};

struct OpenedDocument {
  UnitDocument Document;
  std::vector<DocumentWarning> Warnings;  // the unit file first, then unit names, then weapon names
};

// The language of the document's names ("ger" for version 0, "eng" for 1) when they come from a
// language folder; empty when they lie beside the unit file, as no language is known then.
std::string NamesLanguage(const UnitDocument& document, int version);

// What the open is for: a read leaves every file and its mode as it found them; an open that may
// be followed by a save makes a read-only file writable and says so in a warning.
enum class OpenFor { Reading, Editing };

// Reads the unit file and the companion files of the language version (0 German, 1 English).
// Throws naming the file when the unit file cannot be read or holds no whole record, when it is a
// names file (it begins with the container's marker, or it is one of its own companion files), or
// when a companion file that was found cannot be read or holds a value out of range; nothing is
// returned in part.
OpenedDocument OpenUnitDocument(const std::string& unitFile, int version, const ScrambleKey& key,
                                OpenFor purpose = OpenFor::Reading);

// The files a save writes, in memory and in order: the unit file, then the unit-names file and
// the weapon-names file where the open found them. Name ids are renumbered only when the
// unit-names file is written in that order. Throws before anything is written (more than 64
// records, a name that a names file cannot hold).
std::vector<std::pair<std::string, std::string>> BuildDocumentFiles(const UnitDocument& document);

// The saves of one run of a front end (one window session, one command). The first save of the run
// that replaces a file keeps that file's previous bytes as NAME.bak beside it; later saves leave
// the backups alone, so they hold the files as they were when the run began. That first save also
// keeps them as NAME.orig where there is none: the file as it was before it was ever saved.
class SaveRun {
 public:
  explicit SaveRun(bool backups = true) : FBackups(backups) {}
  bool Backups() const { return FBackups; }
  // Whether the file was saved in this run already (its backup, if any, is made).
  bool Saved(const std::string& path) const;
  void MarkSaved(const std::string& path);

 private:
  bool FBackups;
  std::set<std::string> FSaved;  // absolute, links followed
};

struct SaveReport {
  std::vector<std::string> Backups;    // the NAME.bak files written
  std::vector<std::string> Originals;  // the NAME.orig files written
  // Said once a run: backups and originals that could not be made; the save went on without them.
  // Files whose owner and group could not be kept.
  std::vector<std::string> Warnings;
};

// The files of the document that hold other bytes now than when they were read or last saved
// (a file that was missing counts when it is there now).
std::vector<std::string> ChangedOnDisk(const UnitDocument& document);

// A save refused because files changed on disk since the open or the last save.
struct ChangedOnDiskError : std::runtime_error {
  explicit ChangedOnDiskError(std::vector<std::string> files);
  std::vector<std::string> Files;
};

enum class OnDiskChanges {
  Refuse,     // throw ChangedOnDiskError, before anything is written
  Overwrite,  // the user chose to write over them
};

// Under the game's save lock (fileio/savelock.h; SaveLockBusy when another save holds it): checks the files on disk
// (see ChangedOnDisk), builds every file, then writes them together with their backups (see WriteFilesWithBackups). The
// document then remembers what it wrote.
SaveReport SaveUnitDocument(UnitDocument& document, SaveRun& run, OnDiskChanges changes = OnDiskChanges::Refuse);
// A save that keeps no backup.
void SaveUnitDocument(UnitDocument& document);
