// Files of any content, valid ones damaged at random: every reader either reads them or fails
// with a standard exception, never crashes; what reads also writes back. Run under the sanitizers too.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "gametext/namesfiles.h"
#include "settings/settings.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace {

// A valid file damaged by a few random byte changes, cuts and insertions.
std::string Damage(std::string bytes, std::mt19937& rng) {
  // Zero to five edits, so about one file in six comes back untouched and the readers also meet
  // valid input.
  const int edits = static_cast<int>(rng() % 6);
  for (int e = 0; e < edits; ++e) {
    // The index is always below the size unless the string is empty, so the cut in case 1 drops at
    // least the last byte.
    const std::size_t at = bytes.empty() ? 0 : rng() % bytes.size();
    switch (rng() % 4) {
      case 0:
        if (!bytes.empty()) bytes[at] = static_cast<char>(rng());
        break;
      case 1:
        bytes.resize(at);
        break;
      case 2:
        // The literal holds nine characters, counting the embedded NUL, so the modulus must change
        // with it; a larger one would reach the terminator or run past it.
        bytes.insert(at, 1, "\r\n\0:#{}$-"[rng() % 9]);
        break;
      default:
        bytes.insert(at, std::string(rng() % 20, static_cast<char>('0' + rng() % 10)));
        break;
    }
  }
  return bytes;
}

UnitTable RandomTable(std::mt19937& rng) {
  UnitTable table;
  const std::size_t count = 1 + rng() % 8;
  for (std::size_t i = 0; i < count; ++i) {
    TMemUnit u;
    for (auto& id : u.NameIds) id = static_cast<std::uint16_t>(rng() % 200);
    // Up to 19 characters, deliberately beyond the 16 and 4 that the round trip below expects to
    // survive, so cutting is exercised too.
    for (auto& n : u.Names) n = std::string(rng() % 20, static_cast<char>('A' + rng() % 26));
    for (auto& w : u.Weapons) {
      w.Pic = static_cast<std::uint8_t>(rng() % 40);
      w.Name = std::string(rng() % 10, static_cast<char>('a' + rng() % 26));
    }
    table.Append(u);
  }
  return table;
}

}  // namespace

TEST(StrangeFiles, NamesFilesReadOrFailCleanly) {
  ScratchDir dir;
  const std::string unitFile = dir.Path("UNIT.DAT");
  // The fixed seed repeats the same sequence on each run, so the iteration number in a failure
  // message is enough to find the case again.
  std::mt19937 rng(99);
  int read = 0;
  for (int iter = 0; iter < 1500; ++iter) {
    UnitTable source = RandomTable(rng);
    const bool scrambled = rng() % 2;
    dir.Put(kUnitNamesFileName, Damage(BuildUnitNamesFile(source, scrambled, kDefaultScrambleKey), rng));
    dir.Put(kWeaponNamesFileName, Damage(BuildWeaponNamesFile(source, kDefaultScrambleKey), rng));
    // Drawn independently of the source, so the unit count and name ids usually don't match those
    // the files were built from.
    UnitTable table = RandomTable(rng);
    try {
      // UNIT.DAT itself is never created here; its path only leads the readers to the names files
      // beside it.
      const NamesFileInfo names = ReadUnitNamesFile(unitFile, 0, kDefaultScrambleKey, table);
      const NamesFileInfo weapons = ReadWeaponNamesFile(unitFile, 0, kDefaultScrambleKey, table);
      if (names.Status == NamesFileStatus::Read && weapons.Status == NamesFileStatus::Read) {
        ++read;
        // What was read can be written and reads back the same.
        dir.Put(kUnitNamesFileName, BuildUnitNamesFile(table, names.Marker, kDefaultScrambleKey));
        dir.Put(kWeaponNamesFileName, BuildWeaponNamesFile(table, kDefaultScrambleKey));
        UnitTable back = table;
        // Renumbers the ids the way a save does. With at most 8 units the ranges 0-7, 64-71 and
        // 128-135 stay apart, so no two names share an id.
        for (std::size_t i = 0; i < back.Count(); ++i)
          back[i].NameIds = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                             static_cast<std::uint16_t>(i + 128)};
        UnitTable expected = back;
        ReadUnitNamesFile(unitFile, 0, kDefaultScrambleKey, back);
        ReadWeaponNamesFile(unitFile, 0, kDefaultScrambleKey, back);
        for (std::size_t i = 0; i < back.Count(); ++i) {
          // The third name keeps 4 characters and the others 16; a shorter name is compared whole.
          for (int k = 0; k < 3; ++k)
            ASSERT_EQ(back[i].Names[k], expected[i].Names[k].substr(0, k == 2 ? 4 : 16)) << "iteration " << iter;
          ASSERT_EQ(back[i].Weapons, expected[i].Weapons) << "iteration " << iter;
        }
      }
    } catch (const std::exception&) {
      // A clean refusal: a damaged file may be one the editor cannot read or write back.
    }
  }
  EXPECT_GT(read, 100);  // the damage must leave enough files readable to test the way back
}

TEST(StrangeFiles, UnitFilesOfAnyBytesDecode) {
  std::mt19937 rng(5);
  for (int iter = 0; iter < 500; ++iter) {
    std::string bytes(rng() % 400, '\0');
    for (auto& b : bytes) b = static_cast<char>(rng());
    const UnitTable table = DecodeUnitFile(bytes);
    // A trailing partial record is dropped: 399 bytes give 4 units and leave 47 bytes over.
    ASSERT_EQ(table.Count(), bytes.size() / 88);
    if (table.Count() <= kMaxWritableUnits) {
      EXPECT_EQ(EncodeUnitFile(table).size(), table.Count() * 88);
    }
  }
}

TEST(StrangeFiles, SettingsFilesReadOrFailCleanly) {
  ScratchDir dir;
  const std::string ini = dir.Path("unitedit.ini");
  std::mt19937 rng(17);
  // The key has 14 letters, the one non-empty length accepted below.
  const std::string valid =
      "; comment\r\n[General]\r\nQuorvelDir=C:\\QV3\\\r\nQuorvelVersion=1\r\n"
      "ScrambleKey=ABCDEFGHIJKLMN\r\n[Other]\r\nx = y\r\n";
  for (int iter = 0; iter < 1500; ++iter) {
    WriteFileBytes(ini, Damage(valid, rng));
    try {
      Settings s = ReadSettings(ini);
      ASSERT_TRUE(s.Version == 0 || s.Version == 1);
      ASSERT_TRUE(s.ScrambleKey.empty() || s.ScrambleKey.size() == 14);
      // Replaces the damaged file, so the second read sees only what the writer produced. A throw
      // here also counts as a refusal.
      WriteSettings(ini, s);
      const Settings back = ReadSettings(ini);
      ASSERT_EQ(back.GameDir, s.GameDir) << "iteration " << iter;
      ASSERT_EQ(back.Version, s.Version);
    } catch (const std::exception&) {
    }
  }
}
