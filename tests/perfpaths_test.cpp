// The fast paths against their plain definitions, at the edges of the blocks they work in.
#include <gtest/gtest.h>

#include <cstring>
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
        const auto want = i < start ? static_cast<std::uint8_t>(plain[i])
                                    : static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) ^ key[(i - start) % 14]);
        ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), want) << "size " << size << ", start " << start << ", byte " << i;
      }
    }
  }
}

TEST(FastPaths, UnitFileDecodesEachRecordAsOnItsOwn) {
  std::mt19937 rng(11);
  std::string bytes(300 * kFileUnitSize + 5, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  const UnitTable table = DecodeUnitFile(bytes);
  ASSERT_EQ(table.Count(), 300u);
  for (std::size_t i = 0; i < table.Count(); ++i) {
    TFileUnit f;
    std::memcpy(f.data(), bytes.data() + i * kFileUnitSize, kFileUnitSize);
    ASSERT_EQ(table[i], FileUnitToMemUnit(f)) << "record " << i;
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
