#pragma once
// The unit-names file (UNIT000.TXT) and the weapon-names file (WC000.DAT) against a unit table.
#include <string>

#include "gametext/textcontainer.h"
#include "unitdata/unittable.h"

inline constexpr const char* kUnitNamesFileName = "UNIT000.TXT";
inline constexpr const char* kWeaponNamesFileName = "WC000.DAT";

enum class NamesFileStatus {
  NotFound,    // no companion file: the window warns and goes on without it
  Read,        // read into the table
  Unreadable,  // lines but not one tagged line (likely another key): treat as not found
};

struct NamesFileInfo {
  NamesFileStatus status = NamesFileStatus::NotFound;
  std::string path;     // the file found (also when unreadable); empty when not found
  bool marker = false;  // unit-names file only: it began with "TPWM"
};

// Fills Names of every record. Throws on a file that cannot be read (short file, no access).
NamesFileInfo ReadUnitNamesFile(const std::string& unitFile, int version, const ScrambleKey& key, UnitTable& table);
// Fills Pic and Name of every weapon. Throws std::out_of_range for a picture number below -1 or above 254.
NamesFileInfo ReadWeaponNamesFile(const std::string& unitFile, int version, const ScrambleKey& key, UnitTable& table);

// File bytes as a save writes them.
std::string BuildUnitNamesFile(const UnitTable& table, bool scrambled, const ScrambleKey& key);
// Always the marked form: the reader always assumes the marker.
std::string BuildWeaponNamesFile(const UnitTable& table, const ScrambleKey& key);
