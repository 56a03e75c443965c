/*
 * Checks the conversion between the packed file record and the unit struct in both directions, and
 * the bit helpers. The weapon tests go from single words to the columns that the four weapons
 * share, and on to values too large for their bits. The record tests use byte patterns that show a
 * wrong offset and pin down what encoding drops. The random test joins these rules: it builds
 * records that keep them and expects the same bytes back.
 */
#include <gtest/gtest.h>

#include <random>

#include "unitdata/unitrecord.h"

namespace {

// The top byte is widened before its shift: as an int, 0x80 or more shifted by 24 would run into
// the sign bit.
std::uint32_t WordAt(const TFileUnit& f, std::size_t at) {
  return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<std::uint32_t>(f[at + 3]) << 24);
}

// A one-hot group decodes to the index of its set bit plus one, or to 0 when no bit or several are
// set; Targets is a plain 7-bit mask.
struct WeaponWordCase {
  std::uint32_t Word;
  std::uint8_t SpecialUse, SpecialType, GeneralType, Range, Unknown;
  std::uint32_t Targets;
  bool RoundTrips;  // encoding the decoded weapon gives the word back
};

}  // namespace

TEST(UnitRecord, WeaponWordsDecodeAndEncode) {
  // The first word traced: bit 1 gives SpecialUse 2, bits 6 and 7 give Targets 4 + 8 = 12, bit 19
  // gives SpecialType 19 - 11 + 1 = 9, bit 21 gives Range 2, bit 24 gives GeneralType 2.
  const WeaponWordCase cases[] = {
      {0x012800C2, 2, 9, 2, 2, 0, 12, true},   {0xA04807F8, 4, 9, 7, 3, 1, 127, true},
      {0xFFFFFFFF, 0, 0, 0, 0, 1, 127, false},                                         // every one-hot group overfull
      {0x40000000, 0, 0, 0, 0, 0, 0, false},                                           // bit 30 is not carried
      {0x00000010, 0, 0, 0, 0, 0, 1, true},    {0x00001800, 0, 0, 0, 0, 0, 0, false},  // two special-type bits
      {0x00400000, 0, 0, 0, 3, 0, 0, true},    {0x00000000, 0, 0, 0, 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Word);
    TWeapon w;
    DecodeWeaponBits(c.Word, w);
    EXPECT_EQ(w.SpecialUse, c.SpecialUse);
    EXPECT_EQ(w.Targets, c.Targets);
    EXPECT_EQ(w.SpecialType, c.SpecialType);
    EXPECT_EQ(w.GeneralType, c.GeneralType);
    EXPECT_EQ(w.Range, c.Range);
    EXPECT_EQ(w.UnknownFlag, c.Unknown);
    if (c.RoundTrips) {
      EXPECT_EQ(EncodeWeaponBits(w), c.Word);
    }
  }
}

TEST(UnitRecord, WeaponFieldsLandInTheirColumns) {
  TMemUnit u;
  for (int w = 0; w < 4; ++w) {
    // High and low bytes differ, and so do the weapons (0x1101 for the first, 0x4401 for the
    // last), so swapped bytes or a wrong column shows.
    u.Weapons[w].Power = static_cast<std::uint16_t>(0x1100 * (w + 1) + 1);
    u.Weapons[w].Min = static_cast<std::uint8_t>(10 + w);
    u.Weapons[w].Max = static_cast<std::uint8_t>(20 + w);
    u.Weapons[w].Ammo = static_cast<std::uint16_t>(0x2200 * (w + 1) + 2);
    u.Weapons[w].SpecialUse = 2;
    u.Weapons[w].Targets = 12;
    u.Weapons[w].SpecialType = 9;
    u.Weapons[w].GeneralType = 2;
    u.Weapons[w].Range = 2;
  }
  const TFileUnit f = MemUnitToFileUnit(u);
  for (int w = 0; w < 4; ++w) {
    EXPECT_EQ(f[0x1C + 2 * w] | (f[0x1D + 2 * w] << 8), u.Weapons[w].Power);
    EXPECT_EQ(f[0x24 + w], 10 + w);
    EXPECT_EQ(f[0x28 + w], 20 + w);
    EXPECT_EQ(f[0x2C + 2 * w] | (f[0x2D + 2 * w] << 8), u.Weapons[w].Ammo);
    EXPECT_EQ(WordAt(f, 0x34 + 4 * w), 0x012800C2u);
  }
  EXPECT_EQ(FileUnitToMemUnit(f), u);
}

TEST(UnitRecord, ZeroRecordAndFieldOffsets) {
  TFileUnit zero{};
  TMemUnit u = FileUnitToMemUnit(zero);
  EXPECT_EQ(u, TMemUnit{});
  EXPECT_EQ(MemUnitToFileUnit(u), zero);

  // Each carried byte at its offset; words little-endian.
  TFileUnit f{};
  // An expected value is thus its offset plus one: 0x1211 comes from offsets 0x10 and 0x11, low
  // byte first.
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<std::uint8_t>(i + 1);
  u = FileUnitToMemUnit(f);
  EXPECT_EQ(u.SpecialFlags[0], 5);
  EXPECT_EQ(u.TerrainFlags[2], 11);
  EXPECT_EQ(u.Unknown0C, 13);
  EXPECT_EQ(u.NameIds[0], 0x1211);
  EXPECT_EQ(u.NameIds[2], 0x1615);
  EXPECT_EQ(u.TankSize, 0x1817);
  EXPECT_EQ(u.MoveByte, 0x19);
  EXPECT_EQ(u.Material, 0x1C);
  EXPECT_EQ(u.Mass, 0x45);
  EXPECT_EQ(u.Composition, 0x4847);
  EXPECT_EQ(u.Armor, 0x4A49);
  EXPECT_EQ(u.CargoType, 0x4B);
  EXPECT_EQ(u.Shops, 0x4C);
  EXPECT_EQ(u.ViewByte, 0x4E);
  EXPECT_EQ(u.SpecialMarker, 0x50);
  EXPECT_EQ(u.EnterFlags, 0x51);
  EXPECT_EQ(u.Unknown52, 0x53);
  EXPECT_EQ(u.Unknown55, 0x56);
}

TEST(UnitRecord, UncarriedBytesAndNameIdsEncodeAsZero) {
  TFileUnit f;
  f.fill(0xFF);
  // Name ids are decoded but written back as zero, so 0x10 to 0x15 stand in the list beside the
  // reserved offsets.
  const TFileUnit out = MemUnitToFileUnit(FileUnitToMemUnit(f));
  for (std::size_t at : {0u, 1u, 2u, 3u, 11u, 81u, 86u, 87u, 0x10u, 0x11u, 0x12u, 0x13u, 0x14u, 0x15u})
    EXPECT_EQ(out[at], 0) << "offset " << at;
  for (int w = 0; w < 4; ++w) EXPECT_EQ(WordAt(out, 0x34 + 4 * w) & 0x40000000u, 0u);
}

// Any record with clear reserved bytes, bit 30 clear and at most one bit per one-hot group
// survives decode then encode, except the name ids.
TEST(UnitRecord, RandomValidRecordsRoundTrip) {
  std::mt19937 rng(12345);
  // Drawing n equal to width stands for an empty group: oneHot(3) gives 1, 2, 4 or 0.
  auto oneHot = [&](int width) -> std::uint32_t {
    int n = static_cast<int>(rng() % (width + 1));
    return n == width ? 0 : (1u << n);
  };
  for (int iter = 0; iter < 5000; ++iter) {
    TFileUnit f;
    for (auto& b : f) b = static_cast<std::uint8_t>(rng());
    for (std::size_t at : {0u, 1u, 2u, 3u, 11u, 81u, 86u, 87u}) f[at] = 0;
    for (int w = 0; w < 4; ++w) {
      // Replaces the random bytes at these offsets, as most random words would have an overfull
      // group and not survive. No term covers bit 30, so it stays clear.
      std::uint32_t word = oneHot(4) | ((rng() & 0x7Fu) << 4) | (oneHot(9) << 11) | (oneHot(3) << 20) |
                           (oneHot(7) << 23) | ((rng() & 1u) << 31);
      for (int k = 0; k < 4; ++k) f[0x34 + 4 * w + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    const TMemUnit u = FileUnitToMemUnit(f);
    TFileUnit expected = f;
    for (std::size_t at = 0x10; at < 0x16; ++at) expected[at] = 0;
    ASSERT_EQ(MemUnitToFileUnit(u), expected) << "iteration " << iter;
    EXPECT_EQ(u.NameIds[1], f[0x12] | (f[0x13] << 8));
  }
}

TEST(UnitRecord, OutOfRangeWeaponValuesDoNotSpillIntoNeighbours) {
  TWeapon w;
  w.SpecialUse = 5;    // would be bit 4, a target bit
  w.SpecialType = 10;  // would be bit 20, a range bit
  w.Range = 4;         // would be bit 23
  w.GeneralType = 8;   // would be bit 30
  w.Targets = 0xFF;    // bit 7 would be bit 11
  w.UnknownFlag = 2;
  // What is left is 0x7F0, the low seven target bits at bits 4 to 10; the overlarge indexes and
  // the flag value 2 set nothing.
  EXPECT_EQ(EncodeWeaponBits(w), 0x7Fu << 4);
}

TEST(BitHelpers, Values) {
  EXPECT_EQ(BitToIndex(0), -1);
  EXPECT_EQ(BitToIndex(3), -1);
  EXPECT_EQ(BitToIndex(1), 0);
  EXPECT_EQ(BitToIndex(0x80000000u), 31);
  EXPECT_EQ(IndexToBit(31), 0x80000000u);
  EXPECT_EQ(IndexToBit(0), 1u);
  // An index outside 0 to 31 must not reach the shift, which is undefined for such counts.
  EXPECT_EQ(IndexToBit(32), 0u);
  EXPECT_EQ(IndexToBit(-1), 0u);
  EXPECT_EQ(GetBits(0x80000000u, 31, 1), 1u);
  EXPECT_EQ(GetBits(0xFFFFFFFFu, 4, 7), 127u);
  EXPECT_EQ(GetBits(0x12345678u, 0, 32), 0x12345678u);
  EXPECT_EQ(GetBits(0x00400000u, 20, 3), 4u);
  std::uint32_t word = 0x10;
  SetBit(word, 3, false);
  EXPECT_EQ(word, 0x10u);
  SetBit(word, 31, true);
  EXPECT_EQ(word, 0x80000010u);
  SetBit(word, 4, false);
  EXPECT_EQ(word, 0x80000000u);
  EXPECT_EQ(MinInt(-5, 3), -5);
  EXPECT_EQ(MinInt(300, 255), 255);
  EXPECT_EQ(MinInt(7, 7), 7);
}
