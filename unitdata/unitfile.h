#pragma once
// The unit file: N back-to-back 88-byte records, no header.
#include <cstddef>
#include <string>
#include <string_view>

#include "unitdata/unittable.h"

// Name ids are numbered i, i + 64, i + 128, so a written file holds at most this many records.
constexpr std::size_t kMaxWritableUnits = 64;

// What a write puts into each record's name ids.
enum class NameIdRule {
  Renumber,  // i, i + 64, i + 128: the unit-names file is written alongside in that order
  Keep,      // the ids read with the record: the unit-names file, if any, is left as it is
};

// Decodes whole records; a tail of 1..87 bytes is ignored.
UnitTable DecodeUnitFile(std::string_view bytes);
// Throws std::length_error when the table holds more than kMaxWritableUnits records.
std::string EncodeUnitFile(const UnitTable& table, NameIdRule ids = NameIdRule::Renumber);

// Replaces the table's content only when the whole file was read.
// Clears the read-only state first (a failure there is ignored).
void ReadUnitFile(const std::string& path, UnitTable& table);
// Refuses tables over the limit before touching the file; writes atomically. The program saves
// through the document (all files of a save as one); this stays as the unit file's own writer by
// its given name, and for the tests of the file on its own.
void WriteUnitFile(const std::string& path, const UnitTable& table, NameIdRule ids = NameIdRule::Renumber);
