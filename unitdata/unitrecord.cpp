/*
 * Converts one 88-byte record between its disk bytes and TMemUnit, and packs or unpacks each
 * weapon's 32-bit word. DecodeFileUnit and MemUnitToFileUnit mirror each other offset by offset,
 * so a field moved in one must move in the other. Both use the little-endian helpers for 16- and
 * 32-bit fields, and DecodeBits and EncodeBits for the weapon word.
 */
#include "unitdata/unitrecord.h"

#include <bit>
#include <cstring>

// Fields are read and written one by one at fixed offsets: a table of member pointers walked in
// a loop cost the decode several times the work of the fields themselves.
namespace {

// Little-endian fields; on a little-endian machine a field is one load or store.
template <typename T>
T Get(const std::uint8_t* f, std::size_t at) {
  T v;
  // A copy works at any alignment, where reading through a cast pointer would not be defined.
  std::memcpy(&v, f + at, sizeof v);
  if constexpr (std::endian::native != std::endian::little) {
    v = 0;
    // Lowest byte first: bytes 34 12 (hex) give 0x34 | 0x12 << 8 = 0x1234.
    for (std::size_t k = 0; k < sizeof v; ++k) v = static_cast<T>(v | (static_cast<T>(f[at + k]) << (8 * k)));
  }
  return v;
}

template <typename T>
void Put(std::uint8_t* f, std::size_t at, T v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(f + at, &v, sizeof v);
  } else {
    for (std::size_t k = 0; k < sizeof v; ++k) f[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  }
}

std::uint16_t GetU16(const std::uint8_t* f, std::size_t at) { return Get<std::uint16_t>(f, at); }
std::uint32_t GetU32(const std::uint8_t* f, std::size_t at) { return Get<std::uint32_t>(f, at); }
void PutU16(std::uint8_t* f, std::size_t at, std::uint16_t v) { Put(f, at, v); }
void PutU32(std::uint8_t* f, std::size_t at, std::uint32_t v) { Put(f, at, v); }

// One-hot groups of the weapon word are held as index + 1, 0 for none (or several bits).
bool OneBit(std::uint32_t mask) { return mask != 0 && (mask & (mask - 1)) == 0; }

// Adding 1 keeps 0 free for "none": a group value of 4 has only bit 2 set and gives 3.
std::uint8_t GroupToIndex(std::uint32_t group) {
  return OneBit(group) ? static_cast<std::uint8_t>(std::countr_zero(group) + 1) : 0;
}

// Undoes GroupToIndex and moves the bit to its place in the word: 3 with firstBit 11 becomes index
// 2, mask 4, then 0x2000. A value of 0 becomes index -1, for which IndexToBit returns 0, so the
// group stays empty.
std::uint32_t IndexToGroup(std::uint8_t value, int firstBit) {
  return IndexToBit(static_cast<std::int32_t>(value) - 1) << firstBit;
}

// Targets may have several bits set and is kept as a plain mask; the one-hot groups become
// indexes. Bit 30 belongs to no field here, and EncodeBits leaves it 0.
inline void DecodeBits(std::uint32_t word, TWeapon& w) {
  w.SpecialUse = GroupToIndex(word & 0xF);
  w.Targets = (word >> 4) & 0x7Fu;
  w.SpecialType = GroupToIndex((word >> 11) & 0x1FFu);
  w.GeneralType = GroupToIndex((word >> 23) & 0x7Fu);
  w.Range = GroupToIndex((word >> 20) & 0x7u);
  w.UnknownFlag = static_cast<std::uint8_t>(word >> 31);
}

// A SpecialUse of 5, for example, yields 0x10, which the 0x0F mask drops instead of letting it set
// the lowest Targets bit.
inline std::uint32_t EncodeBits(const TWeapon& w) {
  // Values beyond a group's width are masked to it, so they never spill into a neighbour.
  return (IndexToGroup(w.SpecialUse, 0) & 0x0000000Fu) | ((w.Targets & 0x7Fu) << 4) |
         (IndexToGroup(w.SpecialType, 11) & 0x000FF800u) | (IndexToGroup(w.Range, 20) & 0x00700000u) |
         (IndexToGroup(w.GeneralType, 23) & 0x3F800000u) | ((w.UnknownFlag & 1u) << 31);
}

}  // namespace

std::int32_t BitToIndex(std::uint32_t mask) { return OneBit(mask) ? std::countr_zero(mask) : -1; }

// The range test comes before the shift because shifting by a negative count or by 32 and more is
// undefined.
std::uint32_t IndexToBit(std::int32_t index) { return (index >= 0 && index <= 31) ? (1u << index) : 0u; }

// Shifts the unwanted high bits out at the top, then brings the rest down: first 4 and count 7
// shift left by 21 and right by 25, leaving bits 4..10 at 0..6.
std::uint32_t GetBits(std::uint32_t value, std::uint8_t first, std::uint8_t count) {
  // Shifts by 32 are undefined in C++; the count 32 case is the whole word.
  const unsigned left = 32u - count - first;
  const unsigned right = 32u - count;
  std::uint32_t v = left >= 32 ? 0 : value << left;
  return right >= 32 ? v : v >> right;
}

void SetBit(std::uint32_t& word, std::uint8_t bit, bool flag) {
  // Only the low five bits of the number count, so 33 addresses bit 1.
  const std::uint32_t mask = 1u << (bit & 31u);
  word = flag ? (word | mask) : (word & ~mask);
}

std::int32_t MinInt(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

void DecodeWeaponBits(std::uint32_t word, TWeapon& w) { DecodeBits(word, w); }

std::uint32_t EncodeWeaponBits(const TWeapon& w) { return EncodeBits(w); }

TMemUnit FileUnitToMemUnit(const TFileUnit& file) {
  TMemUnit u;
  DecodeFileUnit(file, u);
  return u;
}

void DecodeFileUnit(const TFileUnit& file, TMemUnit& u) {
  const std::uint8_t* f = file.data();
  std::memcpy(u.SpecialFlags.data(), f + 0x04, 4);
  std::memcpy(u.TerrainFlags.data(), f + 0x08, 3);
  u.Unknown0C = f[0x0C];
  u.Unknown0D = f[0x0D];
  u.Unknown0E = f[0x0E];
  u.Unknown0F = f[0x0F];
  for (std::size_t k = 0; k < 3; ++k) u.NameIds[k] = GetU16(f, 0x10 + 2 * k);
  u.TankSize = GetU16(f, 0x16);
  u.MoveByte = f[0x18];
  u.Consumption = f[0x19];
  u.Energy = f[0x1A];
  u.Material = f[0x1B];
  // The weapons are stored as parallel arrays, not one after another: weapon 2 has its Power at
  // 0x20, Min at 0x26, Max at 0x2A, Ammo at 0x30 and bit word at 0x3C.
  for (std::size_t w = 0; w < 4; ++w) {
    TWeapon& weapon = u.Weapons[w];
    weapon.Power = GetU16(f, 0x1C + 2 * w);
    weapon.Min = f[0x24 + w];
    weapon.Max = f[0x28 + w];
    weapon.Ammo = GetU16(f, 0x2C + 2 * w);
    DecodeBits(GetU32(f, 0x34 + 4 * w), weapon);
  }
  u.Mass = f[0x44];
  u.CargoSize = f[0x45];
  u.Composition = GetU16(f, 0x46);
  u.Armor = GetU16(f, 0x48);
  u.CargoType = f[0x4A];
  u.Shops = f[0x4B];
  u.Jamming = f[0x4C];
  u.ViewByte = f[0x4D];
  u.Unknown4E = f[0x4E];
  u.SpecialMarker = f[0x4F];
  u.EnterFlags = f[0x50];
  u.Unknown52 = f[0x52];
  u.Unknown53 = f[0x53];
  u.Unknown54 = f[0x54];
  u.Unknown55 = f[0x55];
}

TFileUnit MemUnitToFileUnit(const TMemUnit& u) {
  // The zero fill decides every byte not set below: 0x00..0x03, 0x0B, 0x51, 0x56 and 0x57, which
  // the decoder does not read either, and the name ids at 0x10..0x15.
  TFileUnit file{};
  std::uint8_t* f = file.data();
  std::memcpy(f + 0x04, u.SpecialFlags.data(), 4);
  std::memcpy(f + 0x08, u.TerrainFlags.data(), 3);
  f[0x0C] = u.Unknown0C;
  f[0x0D] = u.Unknown0D;
  f[0x0E] = u.Unknown0E;
  f[0x0F] = u.Unknown0F;
  PutU16(f, 0x16, u.TankSize);
  f[0x18] = u.MoveByte;
  f[0x19] = u.Consumption;
  f[0x1A] = u.Energy;
  f[0x1B] = u.Material;
  for (std::size_t w = 0; w < 4; ++w) {
    const TWeapon& weapon = u.Weapons[w];
    PutU16(f, 0x1C + 2 * w, weapon.Power);
    f[0x24 + w] = weapon.Min;
    f[0x28 + w] = weapon.Max;
    PutU16(f, 0x2C + 2 * w, weapon.Ammo);
    PutU32(f, 0x34 + 4 * w, EncodeBits(weapon));
  }
  f[0x44] = u.Mass;
  f[0x45] = u.CargoSize;
  PutU16(f, 0x46, u.Composition);
  PutU16(f, 0x48, u.Armor);
  f[0x4A] = u.CargoType;
  f[0x4B] = u.Shops;
  f[0x4C] = u.Jamming;
  f[0x4D] = u.ViewByte;
  f[0x4E] = u.Unknown4E;
  f[0x4F] = u.SpecialMarker;
  f[0x50] = u.EnterFlags;
  f[0x52] = u.Unknown52;
  f[0x53] = u.Unknown53;
  f[0x54] = u.Unknown54;
  f[0x55] = u.Unknown55;
  return file;
}
