#pragma once
// The 88-byte unit record on disk and its in-memory form, with the bit helpers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t kFileUnitSize = 88;

// One on-disk record, raw bytes; fields are read and written little-endian by offset.
using TFileUnit = std::array<std::uint8_t, kFileUnitSize>;

struct TWeapon {
  std::uint16_t Power = 0;
  std::uint8_t Min = 0;
  std::uint8_t Max = 0;
  std::uint16_t Ammo = 0;
  std::uint8_t SpecialUse = 0;   // 0 weapon, 1..4 = bit 0..3 of the group
  std::uint32_t Targets = 0;     // bits 0..6
  std::uint8_t SpecialType = 0;  // 0 none, k+1 = bit 11+k
  std::uint8_t GeneralType = 0;  // 0 none, k+1 = bit 23+k
  std::uint8_t Range = 0;        // 0 none, k+1 = bit 20+k
  std::uint8_t UnknownFlag = 0;  // bit 31
  std::uint8_t Pic = 0;          // 0 none, n+1 = picture n (weapon-names file)
  std::string Name;              // weapon-names file, bytes as stored

  bool operator==(const TWeapon&) const = default;
};

struct TMemUnit {
  std::array<std::uint8_t, 4> SpecialFlags{};
  std::array<std::uint8_t, 3> TerrainFlags{};
  std::uint8_t Unknown0C = 0;
  std::uint8_t Unknown0D = 0;
  std::uint8_t Unknown0E = 0;
  std::uint8_t Unknown0F = 0;
  std::array<std::uint16_t, 3> NameIds{};
  std::array<std::string, 3> Names;  // ANSI (code page 1252) bytes
  std::uint16_t TankSize = 0;
  std::uint8_t MoveByte = 0;
  std::uint8_t Consumption = 0;
  std::uint8_t Energy = 0;
  std::uint8_t Material = 0;
  std::array<TWeapon, 4> Weapons{};
  std::uint8_t Mass = 0;
  std::uint8_t CargoSize = 0;
  std::uint16_t Composition = 0;
  std::uint16_t Armor = 0;
  std::uint8_t CargoType = 0;
  std::uint8_t Shops = 0;
  std::uint8_t Jamming = 0;
  std::uint8_t ViewByte = 0;
  std::uint8_t Unknown4E = 0;
  std::uint8_t SpecialMarker = 0;
  std::uint8_t EnterFlags = 0;
  std::uint8_t Unknown52 = 0;
  std::uint8_t Unknown53 = 0;
  std::uint8_t Unknown54 = 0;
  std::uint8_t Unknown55 = 0;

  bool operator==(const TMemUnit&) const = default;
};

TMemUnit FileUnitToMemUnit(const TFileUnit& file);
// The same into a record that exists; what the names files give (names, weapon names and
// pictures) is left as it was.
void DecodeFileUnit(const TFileUnit& file, TMemUnit& unit);
// Name ids are left 0; the unit file writer sets them.
TFileUnit MemUnitToFileUnit(const TMemUnit& unit);

// Bit number of a one-hot mask, -1 for 0 or several bits.
std::int32_t BitToIndex(std::uint32_t mask);
// Mask with only bit `index` set; 0 outside 0..31.
std::uint32_t IndexToBit(std::int32_t index);
// Bits first..first+count-1 moved down to bit 0 (count 1..32, first+count <= 32).
std::uint32_t GetBits(std::uint32_t value, std::uint8_t first, std::uint8_t count);
void SetBit(std::uint32_t& word, std::uint8_t bit, bool flag);
std::int32_t MinInt(std::int32_t a, std::int32_t b);

// Weapon bit word packing, exposed for tests.
std::uint32_t EncodeWeaponBits(const TWeapon& w);
void DecodeWeaponBits(std::uint32_t word, TWeapon& w);
