#include "unitdata/unitrecord.h"

namespace {

std::uint16_t GetU16(const TFileUnit& f, std::size_t at) {
  return static_cast<std::uint16_t>(f[at] | (f[at + 1] << 8));
}

std::uint32_t GetU32(const TFileUnit& f, std::size_t at) {
  return static_cast<std::uint32_t>(f[at]) | (static_cast<std::uint32_t>(f[at + 1]) << 8) |
         (static_cast<std::uint32_t>(f[at + 2]) << 16) | (static_cast<std::uint32_t>(f[at + 3]) << 24);
}

void PutU16(TFileUnit& f, std::size_t at, std::uint16_t v) {
  f[at] = static_cast<std::uint8_t>(v & 0xFF);
  f[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(TFileUnit& f, std::size_t at, std::uint32_t v) {
  for (std::size_t k = 0; k < 4; ++k) f[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// One-hot groups of the weapon word are held as index + 1, 0 for none.
std::uint8_t GroupToIndex(std::uint32_t group) {
  std::int32_t n = BitToIndex(group);
  return n >= 0 ? static_cast<std::uint8_t>(n + 1) : 0;
}

std::uint32_t IndexToGroup(std::uint8_t value, int firstBit) {
  return IndexToBit(static_cast<std::int32_t>(value) - 1) << firstBit;
}

// The single bytes carried whole, with their offsets.
struct ByteField {
  std::size_t offset;
  std::uint8_t TMemUnit::*field;
};

constexpr ByteField kByteFields[] = {
    {0x0C, &TMemUnit::Unknown0C},   {0x0D, &TMemUnit::Unknown0D},   {0x0E, &TMemUnit::Unknown0E},
    {0x0F, &TMemUnit::Unknown0F},   {0x18, &TMemUnit::MoveByte},    {0x19, &TMemUnit::Consumption},
    {0x1A, &TMemUnit::Energy},      {0x1B, &TMemUnit::Material},    {0x44, &TMemUnit::Mass},
    {0x45, &TMemUnit::CargoSize},   {0x4A, &TMemUnit::CargoType},   {0x4B, &TMemUnit::Shops},
    {0x4C, &TMemUnit::Jamming},     {0x4D, &TMemUnit::ViewByte},    {0x4E, &TMemUnit::Unknown4E},
    {0x4F, &TMemUnit::SpecialMarker}, {0x50, &TMemUnit::EnterFlags}, {0x52, &TMemUnit::Unknown52},
    {0x53, &TMemUnit::Unknown53},   {0x54, &TMemUnit::Unknown54},   {0x55, &TMemUnit::Unknown55},
};

struct WordField {
  std::size_t offset;
  std::uint16_t TMemUnit::*field;
};

constexpr WordField kWordFields[] = {
    {0x16, &TMemUnit::TankSize},
    {0x46, &TMemUnit::Composition},
    {0x48, &TMemUnit::Armor},
};

}  // namespace

std::int32_t BitToIndex(std::uint32_t mask) {
  if (mask == 0 || (mask & (mask - 1)) != 0) return -1;
  std::int32_t n = 0;
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++n;
  }
  return n;
}

std::uint32_t IndexToBit(std::int32_t index) {
  return (index >= 0 && index <= 31) ? (1u << index) : 0u;
}

std::uint32_t GetBits(std::uint32_t value, std::uint8_t first, std::uint8_t count) {
  // Shifts by 32 are undefined in C++; the count 32 case is the whole word.
  const unsigned left = 32u - count - first;
  const unsigned right = 32u - count;
  std::uint32_t v = left >= 32 ? 0 : value << left;
  return right >= 32 ? v : v >> right;
}

void SetBit(std::uint32_t& word, std::uint8_t bit, bool flag) {
  const std::uint32_t mask = 1u << (bit & 31u);
  word = flag ? (word | mask) : (word & ~mask);
}

std::int32_t MinInt(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

void DecodeWeaponBits(std::uint32_t word, TWeapon& w) {
  w.SpecialUse = GroupToIndex(word & 0xF);
  w.Targets = GetBits(word, 4, 7);
  w.SpecialType = GroupToIndex(GetBits(word, 11, 9));
  w.GeneralType = GroupToIndex(GetBits(word, 23, 7));
  w.Range = GroupToIndex(GetBits(word, 20, 3));
  w.UnknownFlag = static_cast<std::uint8_t>(GetBits(word, 31, 1));
}

std::uint32_t EncodeWeaponBits(const TWeapon& w) {
  // Values beyond a group's width are masked to it, so they never spill into a neighbour.
  return (IndexToGroup(w.SpecialUse, 0) & 0x0000000Fu) | ((w.Targets & 0x7Fu) << 4) |
         (IndexToGroup(w.SpecialType, 11) & 0x000FF800u) | (IndexToGroup(w.Range, 20) & 0x00700000u) |
         (IndexToGroup(w.GeneralType, 23) & 0x3F800000u) | ((w.UnknownFlag & 1u) << 31);
}

TMemUnit FileUnitToMemUnit(const TFileUnit& f) {
  TMemUnit u;
  for (std::size_t k = 0; k < 4; ++k) u.SpecialFlags[k] = f[0x04 + k];
  for (std::size_t k = 0; k < 3; ++k) u.TerrainFlags[k] = f[0x08 + k];
  for (std::size_t k = 0; k < 3; ++k) u.NameIds[k] = GetU16(f, 0x10 + 2 * k);
  for (const auto& b : kByteFields) u.*b.field = f[b.offset];
  for (const auto& w : kWordFields) u.*w.field = GetU16(f, w.offset);
  for (std::size_t w = 0; w < 4; ++w) {
    TWeapon& weapon = u.Weapons[w];
    weapon.Power = GetU16(f, 0x1C + 2 * w);
    weapon.Min = f[0x24 + w];
    weapon.Max = f[0x28 + w];
    weapon.Ammo = GetU16(f, 0x2C + 2 * w);
    DecodeWeaponBits(GetU32(f, 0x34 + 4 * w), weapon);
  }
  return u;
}

TFileUnit MemUnitToFileUnit(const TMemUnit& u) {
  TFileUnit f{};
  for (std::size_t k = 0; k < 4; ++k) f[0x04 + k] = u.SpecialFlags[k];
  for (std::size_t k = 0; k < 3; ++k) f[0x08 + k] = u.TerrainFlags[k];
  for (const auto& b : kByteFields) f[b.offset] = u.*b.field;
  for (const auto& w : kWordFields) PutU16(f, w.offset, u.*w.field);
  for (std::size_t w = 0; w < 4; ++w) {
    const TWeapon& weapon = u.Weapons[w];
    PutU16(f, 0x1C + 2 * w, weapon.Power);
    f[0x24 + w] = weapon.Min;
    f[0x28 + w] = weapon.Max;
    PutU16(f, 0x2C + 2 * w, weapon.Ammo);
    PutU32(f, 0x34 + 4 * w, EncodeWeaponBits(weapon));
  }
  return f;
}
