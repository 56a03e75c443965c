#pragma once
// Which units use a byte or a bit of the record: the values a byte takes and the units that set a
// bit, over the records of a document. How a modder finds out what an unknown byte or flag means.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/unitdocument.h"
#include "unitdata/unitrecord.h"

// The unit's record as a save writes it, with its name ids as read.
TFileUnit UnitRecordBytes(const TMemUnit& unit);
// The unit file's records as last read or saved, bytes no field holds included; a unit the file
// did not hold then is its record as a save writes it.
std::vector<TFileUnit> FileRecords(const UnitDocument& document);
// The document's records as a save writes them: with the unit-names file, name ids renumbered.
std::vector<TFileUnit> DocumentRecords(const UnitDocument& document);

struct ValueUse {
  std::uint8_t Value = 0;
  std::vector<std::size_t> Units;  // in unit order
};

// Each value the byte at `offset` takes, in the order of the values.
std::vector<ValueUse> ByteValues(const std::vector<TFileUnit>& records, std::size_t offset);
// The units whose byte at `offset` has bit `bit` (0..7) set.
std::vector<std::size_t> UnitsWithBit(const std::vector<TFileUnit>& records, std::size_t offset, int bit);

// One byte or one bit of the survey.
struct SurveyEntry {
  std::size_t Offset = 0;
  int Bit = -1;                    // 0..7; -1 for the whole byte
  std::string Field;               // "Unknown0C", "SpecialFlags[0]", "W2.UnknownFlag"; empty where no field holds it
  std::string Caption;             // a flag's caption in the window ("04-5"); empty for a byte
  std::vector<ValueUse> Values;    // a byte: the values it takes
  std::vector<std::size_t> Units;  // a bit: the units that set it
};

// Every byte of no known meaning (the unknown fields and the bytes no field holds) with the values
// it takes, and every flag bit (each one-bit part or field, and each bit no field holds in a byte
// some field holds) with the units that set it; by offset, then bit.
std::vector<SurveyEntry> SurveyRecords(const std::vector<TFileUnit>& records);
