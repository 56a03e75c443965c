#pragma once
// Input of the names-file targets: three bytes that shape the table and the file, then the text.
//   byte 0: number of records, 1 + n % 64 (a save holds 1 to 64)
//   byte 1: name ids of record i are i + 64k + 256 * n (0: as a save numbers them; else far off,
//           up to five digits)
//   byte 2: bit 0 set: the file is "TPWM" and the text scrambled; clear: the file is the text as it is
// The text is taken as plain, so that the fuzzer sees the lines it builds even in a scrambled file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gametext/textcontainer.h"
#include "unitdata/unitfile.h"

struct NamesInput {
  UnitTable Table;
  std::string File;
};

inline constexpr std::size_t kNamesInputHeader = 3;

// A record with the given name ids whose names hold a line break, which no reader gives, so that
// a record left alone is told from one that was read.
inline TMemUnit UnreadUnit(std::uint16_t firstId) {
  TMemUnit unit;
  for (std::size_t k = 0; k < 3; ++k) unit.NameIds[k] = static_cast<std::uint16_t>(firstId + 64 * k);
  unit.Names = {"\n", "\n", "\n"};
  for (TWeapon& w : unit.Weapons) {
    w.Pic = 42;
    w.Name = "\n";
  }
  return unit;
}

// False when the input is too short to hold the header.
inline bool ParseNamesInput(const std::uint8_t* data, std::size_t size, NamesInput& input) {
  if (size < kNamesInputHeader) return false;
  const std::size_t count = 1 + data[0] % kMaxWritableUnits;
  const unsigned idBase = 256u * data[1];
  for (std::size_t i = 0; i < count; ++i) input.Table.Append(UnreadUnit(static_cast<std::uint16_t>(idBase + i)));
  input.File.assign(reinterpret_cast<const char*>(data) + kNamesInputHeader, size - kNamesInputHeader);
  if (data[2] & 1) {
    ScrambleStream(input.File, 0, kDefaultScrambleKey);
    input.File.insert(0, "TPWM");
  }
  return true;
}

// The table a save reads back: ids as the save sets them, names and weapons not yet read.
inline UnitTable FreshTableAsSaved(std::size_t count) {
  UnitTable table;
  for (std::size_t i = 0; i < count; ++i) table.Append(UnreadUnit(static_cast<std::uint16_t>(i)));
  return table;
}
