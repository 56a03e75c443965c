/*
 * Turns a document's units into file records and finds from them which values and bits are in use.
 * The records come either as a save encodes them or, where the loaded file held the unit, as its
 * raw bytes. The survey walks the record byte by byte and lets the field table decide whether a
 * byte is listed whole, bit by bit or not at all. Units in the results are positions in the vector
 * passed in.
 */
#include "document/recordsurvey.h"

#include <algorithm>
#include <cstring>

#include "unitdata/unitfields.h"

TFileUnit UnitRecordBytes(const TMemUnit& unit) {
  TFileUnit record = MemUnitToFileUnit(unit);
  for (std::size_t k = 0; k < unit.NameIds.size(); ++k) {
    // Ids are stored low byte first from 0x10 on: a second id (k = 1) of 0x0142 puts 0x42 at 0x12
    // and 0x01 at 0x13.
    record[0x10 + 2 * k] = static_cast<std::uint8_t>(unit.NameIds[k] & 0xFF);
    record[0x11 + 2 * k] = static_cast<std::uint8_t>(unit.NameIds[k] >> 8);
  }
  return record;
}

std::vector<TFileUnit> DocumentRecords(const UnitDocument& document) {
  std::vector<TFileUnit> records;
  records.reserve(document.Units.Count());
  for (std::size_t i = 0; i < document.Units.Count(); ++i) {
    // A copy, so that the renumbering below does not reach the document; unit 5's second id
    // becomes 5 + 64 = 69.
    TMemUnit unit = document.Units[i];
    if (document.HaveNames())
      for (std::size_t k = 0; k < unit.NameIds.size(); ++k) unit.NameIds[k] = static_cast<std::uint16_t>(i + 64 * k);
    records.push_back(UnitRecordBytes(unit));
  }
  return records;
}

std::vector<TFileUnit> FileRecords(const UnitDocument& document) {
  // Encoded records come first, so that a unit beyond the end of the file still has one.
  std::vector<TFileUnit> records = DocumentRecords(document);
  const auto file = std::find_if(document.OnDisk.begin(), document.OnDisk.end(),
                                 [&](const auto& known) { return known.first == document.UnitFileName; });
  if (file == document.OnDisk.end() || !file->second) return records;
  const std::string& bytes = *file->second;
  // Whole records only: one cut short at the end of the file is not copied.
  for (std::size_t i = 0; i < records.size() && (i + 1) * kFileUnitSize <= bytes.size(); ++i)
    std::memcpy(records[i].data(), bytes.data() + i * kFileUnitSize, kFileUnitSize);
  return records;
}

std::vector<ValueUse> ByteValues(const std::vector<TFileUnit>& records, std::size_t offset) {
  // One bucket for each byte value gives values in order and units in order without a sort.
  std::vector<std::vector<std::size_t>> byValue(256);
  for (std::size_t i = 0; i < records.size(); ++i) byValue[records[i].at(offset)].push_back(i);
  std::vector<ValueUse> values;
  for (std::size_t v = 0; v < byValue.size(); ++v)
    if (!byValue[v].empty()) values.push_back({static_cast<std::uint8_t>(v), std::move(byValue[v])});
  return values;
}

std::vector<std::size_t> UnitsWithBit(const std::vector<TFileUnit>& records, std::size_t offset, int bit) {
  std::vector<std::size_t> units;
  for (std::size_t i = 0; i < records.size(); ++i)
    if ((records[i].at(offset) >> bit) & 1u) units.push_back(i);
  return units;
}

namespace {

// An unknown field that shares its byte with another field does not make the byte unknown; its
// bits are then looked at singly.
bool UnknownByte(std::size_t offset) {
  const std::vector<const UnitField*> fields = FieldsAtByte(offset);
  return fields.empty() || (fields.size() == 1 && fields[0]->Name.rfind("Unknown", 0) == 0);
}

// A bit the survey lists on its own: a flag, or a bit of no known meaning beside bits that have one
// (bit 0 of the move byte, bit 30 of a weapon word).
bool SurveyedBit(std::size_t offset, int bit, std::string& caption) {
  const UnitField* field = FieldAtBit(offset, bit);
  if (field == nullptr) return FieldBitsOfRecord()[offset] != 0;
  if (field->BitCount == 1) return true;  // a one-bit field: W1.UnknownFlag
  if (field->Parts.empty()) return false;
  // Parts count bits within the field's value, not within this byte, hence the conversion.
  const FieldPart* part = PartAtBit(*field, FieldValueBit(*field, offset, bit));
  if (part == nullptr) return true;
  if (part->BitCount != 1) return false;
  caption = part->Caption;
  return true;
}

}  // namespace

std::vector<SurveyEntry> SurveyRecords(const std::vector<TFileUnit>& records) {
  std::vector<SurveyEntry> entries;
  for (std::size_t offset = 0; offset < kFileUnitSize; ++offset) {
    if (UnknownByte(offset)) {
      const UnitField* field = FieldAtBit(offset, 0);
      entries.push_back(
          {offset, -1, field != nullptr ? field->Name : std::string(), {}, ByteValues(records, offset), {}});
      continue;
    }
    for (int bit = 0; bit < 8; ++bit) {
      std::string caption;
      if (!SurveyedBit(offset, bit, caption)) continue;
      const UnitField* field = FieldAtBit(offset, bit);
      entries.push_back({offset,
                         bit,
                         field != nullptr ? field->Name : std::string(),
                         caption,
                         {},
                         UnitsWithBit(records, offset, bit)});
    }
  }
  return entries;
}
