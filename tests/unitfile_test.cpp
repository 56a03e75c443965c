/*
 * Tests reading a unit file into a UnitTable and writing it back, on real files in a scratch
 * folder, and at the end the byte range check. The records come from a seeded generator, so a
 * written file can be compared byte by byte with the one it was read from. Reading takes as many
 * whole 88-byte records as the file holds, while encoding refuses more than 64. The failure tests
 * then check that a refused read or write leaves the table or the file as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "fileio/fileio.h"
#include "testutil.h"
#include "unitdata/rangecheck.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

class UnitFileTest : public testing::Test {
 protected:
  std::string File(const std::string& name) const { return FScratch.Path(name); }
  // Records whose bytes survive a round trip apart from the name ids.
  static std::string ValidRecords(std::size_t n, unsigned seed) {
    // The standard fixes this generator's sequence, so the same seed gives the same records on
    // every platform.
    std::mt19937 rng(seed);
    std::string bytes;
    for (std::size_t i = 0; i < n; ++i) {
      TMemUnit u;
      u.Energy = static_cast<std::uint8_t>(rng());
      u.Armor = static_cast<std::uint16_t>(rng());
      u.NameIds = {static_cast<std::uint16_t>(rng()), 300, 12};
      u.Weapons[1].Power = static_cast<std::uint16_t>(rng());
      u.Weapons[2].SpecialType = 3;
      u.Unknown55 = static_cast<std::uint8_t>(i);
      TFileUnit f = MemUnitToFileUnit(u);
      // The record codec leaves the name ids out, so they are put in by hand, low byte first: 300
      // becomes 2C 01 at 0x12. With 64 records the renumbered second and third ids run from 64 to
      // 127 and from 128 to 191, so 300 and 12 can't pass for them.
      for (int k = 0; k < 3; ++k) {
        f[0x10 + 2 * k] = static_cast<std::uint8_t>(u.NameIds[k]);
        f[0x11 + 2 * k] = static_cast<std::uint8_t>(u.NameIds[k] >> 8);
      }
      bytes.append(reinterpret_cast<const char*>(f.data()), f.size());
    }
    return bytes;
  }
  // Reads id `k` back, low byte first; id 2 of record 1 starts at 88 + 16 + 4 = 108. Where char is
  // signed, a byte from 0x80 up would extend its sign over the high byte without the casts.
  static std::uint16_t IdAt(const std::string& bytes, std::size_t record, int k) {
    const std::size_t at = record * kFileUnitSize + 0x10 + 2 * k;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
  }
  static bool IsRoot() {
#if defined(_WIN32)
    return false;
#else
    return ::geteuid() == 0;
#endif
  }

  ScratchDir FScratch;
  // Initialized from FScratch, so it has to stay declared after it.
  fs::path FDir = FScratch.Dir();
};

}  // namespace

TEST_F(UnitFileTest, SizesGiveWholeRecordsOnly) {
  for (std::size_t size : {0u, 1u, 87u, 88u, 89u, 64u * 88u + 10u}) {
    SCOPED_TRACE(size);
    WriteFileBytes(File("unit.dat"), std::string(size, '\x01'));
    UnitTable t;
    ReadUnitFile(File("unit.dat"), t);
    EXPECT_EQ(t.Count(), size / 88);
  }
  UnitTable t;
  // The loop's last file is still there: 5642 bytes, read as 64 records. The ten bytes left over
  // are not written back.
  ReadUnitFile(File("unit.dat"), t);
  WriteUnitFile(File("out.dat"), t);
  EXPECT_EQ(fs::file_size(File("out.dat")), 64u * 88u);
}

TEST_F(UnitFileTest, WriteRenumbersNameIdsAndKeepsEveryOtherByte) {
  const std::string original = ValidRecords(64, 7);
  WriteFileBytes(File("unit.dat"), original);
  UnitTable t;
  ReadUnitFile(File("unit.dat"), t);
  ASSERT_EQ(t.Count(), 64u);
  WriteUnitFile(File("unit.dat"), t);
  const std::string written = ReadFileBytes(File("unit.dat"));
  ASSERT_EQ(written.size(), original.size());
  for (std::size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(IdAt(written, i, 0), i);
    EXPECT_EQ(IdAt(written, i, 1), i + 64);
    EXPECT_EQ(IdAt(written, i, 2), i + 128);
    for (std::size_t b = 0; b < kFileUnitSize; ++b) {
      // The three ids fill 0x10 to 0x15, the only bytes that may differ.
      if (b >= 0x10 && b < 0x16) continue;
      ASSERT_EQ(written[i * 88 + b], original[i * 88 + b]) << "record " << i << " byte " << b;
    }
  }
  // The ids in memory keep what was read.
  EXPECT_EQ(t.At(5).NameIds[1], 300);
  EXPECT_EQ(t.At(5).NameIds[2], 12);
}

// Without a unit-names file written beside it, the ids must keep pointing where they did.
TEST_F(UnitFileTest, WriteKeepingNameIdsGivesBackTheFileAndStillRefuses65) {
  const std::string original = ValidRecords(64, 7);
  WriteFileBytes(File("unit.dat"), original);
  UnitTable t;
  ReadUnitFile(File("unit.dat"), t);
  WriteUnitFile(File("unit.dat"), t, NameIdRule::Keep);
  EXPECT_EQ(ReadFileBytes(File("unit.dat")), original);

  t.Append(t.At(0));
  // The limit is checked while encoding, before any file is involved, and under either id rule.
  EXPECT_THROW(EncodeUnitFile(t, NameIdRule::Keep), std::length_error);
}

TEST_F(UnitFileTest, RefusesMoreThan64RecordsBeforeWriting) {
  WriteFileBytes(File("unit.dat"), ValidRecords(65, 3));
  UnitTable t;
  ReadUnitFile(File("unit.dat"), t);
  ASSERT_EQ(t.Count(), 65u);
  const std::string before = ReadFileBytes(File("unit.dat"));
  try {
    WriteUnitFile(File("unit.dat"), t);
    FAIL() << "65 records were written";
  } catch (const std::length_error& e) {
    EXPECT_NE(std::string(e.what()).find("64"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(File("unit.dat")), before);
}

TEST_F(UnitFileTest, ReadOnlyFileCanBeReadThenWritten) {
  WriteFileBytes(File("unit.dat"), ValidRecords(3, 1));
  fs::permissions(File("unit.dat"), fs::perms::owner_read | fs::perms::group_read);
  UnitTable t;
  ReadUnitFile(File("unit.dat"), t);
  EXPECT_EQ(t.Count(), 3u);
  // The read itself gives the owner write permission back, before anything is written.
  EXPECT_NE(fs::status(File("unit.dat")).permissions() & fs::perms::owner_write, fs::perms::none);
  t.At(1).Energy = 99;
  WriteUnitFile(File("unit.dat"), t);
  UnitTable back;
  ReadUnitFile(File("unit.dat"), back);
  EXPECT_EQ(back.At(1).Energy, 99);
}

TEST_F(UnitFileTest, FailedReadLeavesTableAsItWas) {
  WriteFileBytes(File("unit.dat"), ValidRecords(2, 9));
  UnitTable t;
  ReadUnitFile(File("unit.dat"), t);
  // An edit that is not on disk shows up a table that was emptied or loaded again.
  t.At(0).Energy = 42;
  const UnitTable before = t;
  EXPECT_THROW(ReadUnitFile(File("missing.dat"), t), std::runtime_error);
  EXPECT_THROW(ReadUnitFile(FDir.string(), t), std::runtime_error);  // a directory
  EXPECT_EQ(t, before);
}

TEST_F(UnitFileTest, ErrorsNameThePath) {
  UnitTable t;
  t.Append(TMemUnit{});
  const std::string bad = File("no/such/dir/unit.dat");
  try {
    WriteUnitFile(bad, t);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
  // With one record, index 1 is the first one refused.
  EXPECT_THROW(t.At(1), std::out_of_range);
}

// A folder that takes no new file: the file is written in place; a file that may not be
// written either stays as it was.
TEST_F(UnitFileTest, ClosedFolderIsWrittenInPlaceAndAReadOnlyFileIsKept) {
#if defined(_WIN32)
  GTEST_SKIP() << "a folder's mode is a Linux rule";
#endif
  if (IsRoot()) GTEST_SKIP() << "permission bits do not stop root";
  WriteFileBytes(File("unit.dat"), "former");
  UnitTable t;
  t.Append(TMemUnit{});
  // Without write permission on the folder no file can be created or renamed in it, but an
  // existing one can still be opened and overwritten.
  fs::permissions(FDir, fs::perms::owner_read | fs::perms::owner_exec);
  WriteUnitFile(File("unit.dat"), t);
  EXPECT_EQ(ReadFileBytes(File("unit.dat")), EncodeUnitFile(t));
  fs::permissions(File("unit.dat"), fs::perms::owner_read);
  // A second record would make the file 176 bytes, so a size of 88 below proves that the refused
  // write changed nothing.
  t.Append(TMemUnit{});
  EXPECT_THROW(WriteUnitFile(File("unit.dat"), t), std::runtime_error);
  fs::permissions(FDir, fs::perms::owner_all);
  EXPECT_EQ(ReadFileBytes(File("unit.dat")).size(), kFileUnitSize);
  // One entry means that no temporary file was left beside unit.dat.
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1);
}

// 16-bit fields are refused through SetFieldNumber, as the command line sets them (unitfields_test).
TEST(RangeCheck, Bounds) {
  EXPECT_EQ(CheckedByte(255), 255);
  // A bare cast to a byte would turn 256 into 0 and -1 into 255.
  EXPECT_THROW(CheckedByte(256), std::out_of_range);
  EXPECT_THROW(CheckedByte(-1), std::out_of_range);
  try {
    CheckedByte(300);
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Value 300 is out of range (0..255)");
  }
}
