#pragma once
// The unit-names file (UNIT000.TXT) and the weapon-names file (WC000.DAT) against a unit table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  NamesFileStatus Status = NamesFileStatus::NotFound;
  std::string Path;     // the file found (also when unreadable); empty when not found
  bool Marker = false;  // unit-names file only: it began with "TPWM"
  // Read: the units for which the file holds no line (a file cut short); their texts are empty.
  std::vector<std::size_t> MissingLines;
};

// Fills Names of every record. Neither changes the file's attributes. Throws std::runtime_error on a file that cannot
// be read (short file, no access). NotFound and Unreadable leave the table as it was.
NamesFileInfo ReadUnitNamesFile(const std::string& unitFile, int version, const ScrambleKey& key, UnitTable& table);
// Fills Pic and Name of every weapon. Throws std::out_of_range for a picture number below -1 or above
// 254, and then, as for NotFound and Unreadable, the table is as it was.
NamesFileInfo ReadWeaponNamesFile(const std::string& unitFile, int version, const ScrambleKey& key, UnitTable& table);
// The same on the bytes of the file found at `path`, already in memory (status Read or Unreadable).
NamesFileInfo ReadUnitNamesBytes(std::string bytes, const std::string& path, const ScrambleKey& key, UnitTable& table);
NamesFileInfo ReadWeaponNamesBytes(std::string bytes, const std::string& path, const ScrambleKey& key,
                                   UnitTable& table);

// What the unit-names file keeps of name k (0 first, 1 second, 2 short name) of a unit: its
// first 16, 16 or 4 characters. A save writes this and no more.
std::string_view KeptUnitName(std::string_view name, std::size_t k);

// File bytes as a save writes them. A name that the file could not give back as written (a line
// break or NUL in what is kept of a name; also ":" in a weapon name) throws std::invalid_argument.
std::string BuildUnitNamesFile(const UnitTable& table, bool scrambled, const ScrambleKey& key);
// Always the marked form: the reader always assumes the marker.
std::string BuildWeaponNamesFile(const UnitTable& table, const ScrambleKey& key);

// Atomic writes of the bytes above.
void WriteUnitNamesFile(const std::string& path, const UnitTable& table, bool scrambled, const ScrambleKey& key);
void WriteWeaponNamesFile(const std::string& path, const UnitTable& table, const ScrambleKey& key);

// Lines as a save writes them: an empty line, then the tagged lines (unit names still in ANSI).
// UnitNamesLines throws std::length_error for more than 64 records, whose numbers would collide.
LineList UnitNamesLines(const UnitTable& table);
LineList WeaponNamesLines(const UnitTable& table);
// Pic of a picture number read from the file: 100 and -1 give 0, 0..254 give n + 1; else nothing (false).
bool PictureNumberToPic(long long number, std::uint8_t& pic);
// The integer at the head of a picture field: blanks, sign, decimal digits or "$" and hex digits,
// stopping at the first character that does not fit. Saturates far outside the picture range.
long long ReadPictureNumber(std::string_view field);
