#pragma once
// Every field of a unit type by its name in TMemUnit and TWeapon: where it is kept, what it can
// store, and how to read and set it. One table serves the command line, checks and tooltips.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "unitdata/unitrecord.h"

enum class FieldHome {
  Record,           // the 88-byte record of the unit file
  UnitNamesFile,    // UNIT000.TXT
  WeaponNamesFile,  // WC000.DAT
};

enum class FieldCoding {
  Number,  // the value as it is (bytes little-endian; bits moved down to bit 0)
  OneHot,  // 0 for no bit of the group, k + 1 for bit k alone
  Text,    // code page 1252 bytes
};

// A part of a record field that the window edits on its own: one flag, or a group of bits.
struct FieldPart {
  std::uint8_t FirstBit = 0;  // of the field's value (bit 0 is the field's FirstBit)
  std::uint8_t BitCount = 1;
  std::string Caption;  // as the window captions it: "cargo popup", "HiA", "Move"
};

struct UnitField {
  std::string Name;          // "MoveByte", "SpecialFlags[0]", "Names[2]", "W1.Power"
  std::string Member;        // the TMemUnit member: "MoveByte", "SpecialFlags", "Weapons"
  int Index = -1;            // element of an array member (the weapon 0..3 for "Weapons"); -1 for none
  std::string WeaponMember;  // the TWeapon member ("Power"); empty outside the weapons
  FieldHome Home = FieldHome::Record;
  FieldCoding Coding = FieldCoding::Number;
  std::uint32_t Max = 0;      // numbers: the largest value the field stores
  std::size_t TextLimit = 0;  // text: the characters its file keeps, 0 for no limit
  // Record fields: `Size` bytes from `Offset`, read as a little-endian number of which bits
  // FirstBit..FirstBit + BitCount - 1 hold the field. Companion-file fields: all 0.
  std::size_t Offset = 0;
  std::size_t Size = 0;
  std::uint8_t FirstBit = 0;
  std::uint8_t BitCount = 0;

  // Flag bytes and bit groups, in the window's terms: a check box per flag, a control per group.
  // Bits that no part holds form no part. Empty: the field is one value.
  std::string PartsTitle;  // the window's group of them: "Special", "Terrain", "Target"
  std::vector<FieldPart> Parts;

  bool IsText() const { return Coding == FieldCoding::Text; }

  // Access, for the functions below; index is the element (or weapon) above.
  std::uint32_t (*GetNumber)(const TMemUnit&, std::size_t index) = nullptr;
  void (*PutNumber)(TMemUnit&, std::size_t index, std::uint32_t value) = nullptr;
  const std::string& (*GetText)(const TMemUnit&, std::size_t index) = nullptr;
  std::string& (*TextRef)(TMemUnit&, std::size_t index) = nullptr;
};

// In the order of TMemUnit, weapons flattened weapon by weapon.
const std::vector<UnitField>& UnitFields();
// The field of a name as UnitField::Name spells it; nullptr when there is none.
const UnitField* FindUnitField(std::string_view name);
// The field's bits as they stand in a record of the file (record fields only), moved down to bit 0.
std::uint32_t RawFieldBits(const UnitField& field, const TFileUnit& record);

// Per byte of the record, the bits that some field holds; the others a save writes as 0.
const std::array<std::uint8_t, kFileUnitSize>& FieldBitsOfRecord();
// The record field that holds bit `bit` (0..7) of byte `offset`; nullptr where none does.
const UnitField* FieldAtBit(std::size_t offset, int bit);
// The bit of the field's value that is bit `bit` of byte `offset` (the field holds it).
int FieldValueBit(const UnitField& field, std::size_t offset, int bit);
// The record fields with a bit in byte `offset`, in the table's order.
std::vector<const UnitField*> FieldsAtByte(std::size_t offset);
// The part of the field that holds bit `valueBit` of its value; nullptr where none does.
const FieldPart* PartAtBit(const UnitField& field, int valueBit);

std::uint32_t GetFieldNumber(const UnitField& field, const TMemUnit& unit);
const std::string& GetFieldText(const UnitField& field, const TMemUnit& unit);
// Throws std::out_of_range ("Value N is out of range (0..max)") when the field cannot store it.
void SetFieldNumber(const UnitField& field, TMemUnit& unit, long long value);

// What one control of the window binds: bits firstBit..firstBit + bitCount - 1 of a number
// field's value (as GetFieldNumber gives it), moved down to bit 0; bitCount 0 for the whole value.
std::uint32_t GetFieldBits(const UnitField& field, const TMemUnit& unit, int firstBit = 0, int bitCount = 0);
// Puts `value` there. The whole value (bitCount 0) is set as SetFieldNumber sets it. A part keeps
// every other bit of the value, also bits beyond what the field stores that a record in memory may
// hold; a part's value wider than bitCount reaches into the bits above it (a View of 31 sets bit
// 7 of its byte). Throws std::out_of_range for a part or a value beyond the field's width.
void PutFieldBits(const UnitField& field, TMemUnit& unit, int firstBit, int bitCount, std::uint32_t value);
// Throws std::length_error for a unit name longer than its limit and std::invalid_argument for
// text its names file could not give back as written (NUL or a line break; in a weapon name
// also ":" and the "-" that stands for no name).
void SetFieldText(const UnitField& field, TMemUnit& unit, std::string bytes);
