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
  for (std::size_t size : {0, 1, 13, 14, 15, 111, 112, 113, 116, 117, 224, 225, 1000, 4099}) {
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

}  // namespace
