/*
 * Turns the bytes of a unit file into a UnitTable and back. Reading decodes each 88-byte slice
 * through FileUnitToMemUnit and swaps the finished table in; writing builds the full byte string
 * before it hands it on in one call. Name ids are filled in here, after MemUnitToFileUnit has
 * built the record.
 */
#include "unitdata/unitfile.h"

#include <cstring>
#include <stdexcept>

#include "fileio/fileio.h"

namespace {

// Converts to the decoded record right where the table constructs it, so that no record is
// built aside and moved in.
struct RecordAt {
  // Borrowed, not owned: kFileUnitSize bytes must be readable from here when the conversion runs.
  const char* Bytes;
  operator TMemUnit() const {
    TFileUnit f;
    std::memcpy(f.data(), Bytes, kFileUnitSize);
    return FileUnitToMemUnit(f);
  }
};

}  // namespace

UnitTable DecodeUnitFile(std::string_view bytes) {
  UnitTable table;
  const std::size_t count = bytes.size() / kFileUnitSize;
  table.Reserve(count);
  for (std::size_t i = 0; i < count; ++i) table.Emplace(RecordAt{bytes.data() + i * kFileUnitSize});
  return table;
}

std::string EncodeUnitFile(const UnitTable& table, NameIdRule ids) {
  // The limit applies under Keep as well as Renumber.
  if (table.Count() > kMaxWritableUnits)
    throw std::length_error("Cannot write " + std::to_string(table.Count()) +
                            " unit types: a unit file holds at most " + std::to_string(kMaxWritableUnits));
  std::string bytes;
  bytes.reserve(table.Count() * kFileUnitSize);
  for (std::size_t i = 0; i < table.Count(); ++i) {
    TFileUnit f = MemUnitToFileUnit(table.At(i));
    for (std::size_t k = 0; k < 3; ++k) {
      // Record 5 gets 5, 69 and 133; with i at most 63 the three ranges cannot overlap.
      const auto id = ids == NameIdRule::Renumber ? static_cast<std::uint16_t>(i + 64 * k) : table.At(i).NameIds[k];
      f[0x10 + 2 * k] = static_cast<std::uint8_t>(id & 0xFF);
      f[0x11 + 2 * k] = static_cast<std::uint8_t>(id >> 8);
    }
    bytes.append(reinterpret_cast<const char*>(f.data()), f.size());
  }
  return bytes;
}

void ReadUnitFile(const std::string& path, UnitTable& table) {
  ResetFileAttributes(path);
  UnitTable fresh = DecodeUnitFile(ReadWholeFile(path));
  table.Swap(fresh);
}

void WriteUnitFile(const std::string& path, const UnitTable& table, NameIdRule ids) {
  WriteFileAtomic(path, EncodeUnitFile(table, ids));
}
