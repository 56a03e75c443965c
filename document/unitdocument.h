#pragma once
// One open document: a unit file with the two companion files found for it. Opened whole and
// saved whole; every front end opens and saves only through here.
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

  bool HaveNames() const { return !NamesFileName.empty(); }
  bool HaveWeaponNames() const { return !WeaponNamesFileName.empty(); }
};

// A companion file the open went on without.
struct DocumentWarning {
  enum class Kind { NoNamesFile, NoWeaponNamesFile, UnreadableNamesFile, UnreadableWeaponNamesFile };
  Kind kind;
  std::string path;  // the file that could not be read; empty when none was found
  std::string Message() const;
};

struct OpenedDocument {
  UnitDocument document;
  std::vector<DocumentWarning> warnings;  // unit names first, then weapon names
};

// Reads the unit file and the companion files of the language version (0 German, 1 English).
// Throws naming the file when the unit file cannot be read or holds no whole record, or when a
// companion file that was found cannot be read or holds a value out of range; nothing is
// returned in part.
OpenedDocument OpenUnitDocument(const std::string& unitFile, int version, const ScrambleKey& key);

// The files a save writes, in memory and in order: the unit file, then the unit-names file and
// the weapon-names file where the open found them. Name ids are renumbered only when the
// unit-names file is written in that order. Throws before anything is written (more than 64
// records, a name that a names file cannot hold).
std::vector<std::pair<std::string, std::string>> BuildDocumentFiles(const UnitDocument& document);

// Builds every file, then writes them together (see WriteFilesAtomic).
void SaveUnitDocument(const UnitDocument& document);
