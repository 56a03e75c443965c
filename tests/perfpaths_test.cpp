// The fast paths against their plain definitions, at the edges of the blocks they work in.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gametext/textcontainer.h"
#include "unitdata/unitfile.h"

namespace {

TEST(FastPaths, ScrambleIsTheKeyCycledFromStartAtEveryBlockEdge) {
  const ScrambleKey key = {'Z', 'Y', 'X', 'W', 'V', 'U', 'T', 'S', 'R', 'Q', 'P', 'O', 'N', 'M'};
  std::mt19937 rng(7);
  for (std::size_t size : {0, 1, 7, 8, 9, 13, 14, 15, 63, 64, 65, 71, 72, 127, 128, 129, 448, 449, 1000, 4099}) {
    for (std::size_t start : {0, 1, 4, 13, 14, 15, 200}) {
      std::string plain(size, '\0');
      for (char& c : plain) c = static_cast<char>(rng());
      std::string bytes = plain;
      ScrambleStream(bytes, start, key);
      for (std::size_t i = 0; i < size; ++i) {
        const auto want = i < start
                              ? static_cast<std::uint8_t>(plain[i])
                              : static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) ^ key[(i - start) % 14]);
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), want)
            << "size " << size << ", start " << start << ", byte " << i;
      }
    }
  }
}

// One record written out byte by byte, with the fields it holds.
const std::string kRecordBytes = std::string(
    "\xDE\xAD\xBE\xEF"                  // 0x00 kept by no field
    "\x01\x02\x03\x04"                  // 0x04 SpecialFlags
    "\x05\x06\x07"                      // 0x08 TerrainFlags
    "\xEE"                              // 0x0B kept by no field
    "\x08\x09\x0A\x0B"                  // 0x0C Unknown0C..Unknown0F
    "\x02\x01\x04\x03\x06\x05"          // 0x10 NameIds 0x0102, 0x0304, 0x0506
    "\x34\x12"                          // 0x16 TankSize 0x1234
    "\x2A\x11\x12\x13"                  // 0x18 MoveByte, Consumption, Energy, Material
    "\x64\x00\xC8\x00\x2C\x01\xFF\xFF"  // 0x1C weapon Power 100, 200, 300, 65535
    "\x01\x02\x03\x04"                  // 0x24 weapon Min
    "\x05\x06\x07\x08"                  // 0x28 weapon Max
    "\x0A\x00\x14\x00\x00\x1E\x00\x00"  // 0x2C weapon Ammo 10, 20, 0x1E00, 0
    "\x52\x21\x20\x88"                  // 0x34 W1 bits: use 2, targets 0x15, type 3, range 2, general 5, flag
    "\x00\x00\x00\x00"                  // 0x38 W2 bits: none
    "\xF3\x07\x00\x00"                  // 0x3C W3 bits: two use bits (so none), all targets
    "\x00\x00\x10\x20"                  // 0x40 W4 bits: range 1, general 7
    "\x21\x22"                          // 0x44 Mass, CargoSize
    "\x05\x03\xE8\x03"                  // 0x46 Composition 0x0305, Armor 1000
    "\x04\x05\x0C\x30\x31\x02\x81"  // 0x4A CargoType, Shops, Jamming, ViewByte, Unknown4E, SpecialMarker, EnterFlags
    "\xEE"                          // 0x51 kept by no field
    "\x41\x42\x43\x44"              // 0x52 Unknown52..Unknown55
    "\xEE\xEE",                     // 0x56 kept by no field
    kFileUnitSize);

TMemUnit RecordFields() {
  TMemUnit u;
  u.SpecialFlags = {1, 2, 3, 4};
  u.TerrainFlags = {5, 6, 7};
  u.Unknown0C = 8;
  u.Unknown0D = 9;
  u.Unknown0E = 10;
  u.Unknown0F = 11;
  u.NameIds = {0x0102, 0x0304, 0x0506};
  u.TankSize = 0x1234;
  u.MoveByte = 0x2A;
  u.Consumption = 0x11;
  u.Energy = 0x12;
  u.Material = 0x13;
  u.Weapons[0] = TWeapon{.Power = 100,
                         .Min = 1,
                         .Max = 5,
                         .Ammo = 10,
                         .SpecialUse = 2,
                         .Targets = 0x15,
                         .SpecialType = 3,
                         .GeneralType = 5,
                         .Range = 2,
                         .UnknownFlag = 1,
                         .Name = {}};
  u.Weapons[1] = TWeapon{.Power = 200, .Min = 2, .Max = 6, .Ammo = 20, .Name = {}};
  u.Weapons[2] = TWeapon{.Power = 300, .Min = 3, .Max = 7, .Ammo = 0x1E00, .Targets = 0x7F, .Name = {}};
  u.Weapons[3] = TWeapon{.Power = 65535, .Min = 4, .Max = 8, .GeneralType = 7, .Range = 1, .Name = {}};
  u.Mass = 0x21;
  u.CargoSize = 0x22;
  u.Composition = 0x0305;
  u.Armor = 1000;
  u.CargoType = 4;
  u.Shops = 5;
  u.Jamming = 12;
  u.ViewByte = 0x30;
  u.Unknown4E = 0x31;
  u.SpecialMarker = 2;
  u.EnterFlags = 0x81;
  u.Unknown52 = 0x41;
  u.Unknown53 = 0x42;
  u.Unknown54 = 0x43;
  u.Unknown55 = 0x44;
  return u;
}

// The record at every place of a file, between empty records, with a short tail after the last.
TEST(FastPaths, UnitFileDecodesEachRecordAsOnItsOwn) {
  ASSERT_EQ(kRecordBytes.size(), kFileUnitSize);
  const std::string empty(kFileUnitSize, '\0');
  const std::string bytes =
      kRecordBytes + empty + empty + kRecordBytes + empty + kRecordBytes + kRecordBytes.substr(0, 5);
  const UnitTable table = DecodeUnitFile(bytes);
  ASSERT_EQ(table.Count(), 6u);
  for (std::size_t i = 0; i < table.Count(); ++i) {
    const bool record = i == 0 || i == 3 || i == 5;
    EXPECT_EQ(table[i], record ? RecordFields() : TMemUnit{}) << "record " << i;
  }
}

// Over a record that holds other fields, names and pictures: the fields are those of the bytes,
// what the names files gave stays.
TEST(FastPaths, DecodeIntoARecordKeepsWhatTheNamesFilesGave) {
  std::mt19937 rng(13);
  TFileUnit before, bytes;
  for (auto& b : before) b = static_cast<std::uint8_t>(rng());
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  TMemUnit unit = FileUnitToMemUnit(before);
  unit.Names = {"Recon Walker", "Walker", "RW"};
  for (std::size_t w = 0; w < 4; ++w) {
    unit.Weapons[w].Pic = static_cast<std::uint8_t>(w + 3);
    unit.Weapons[w].Name = std::string(w + 1, 'G');
  }
  TMemUnit expected = FileUnitToMemUnit(bytes);
  expected.Names = unit.Names;
  for (std::size_t w = 0; w < 4; ++w) {
    expected.Weapons[w].Pic = unit.Weapons[w].Pic;
    expected.Weapons[w].Name = unit.Weapons[w].Name;
  }
  DecodeFileUnit(bytes, unit);
  EXPECT_EQ(unit, expected);
}

}  // namespace
