// The unit file reader on any bytes. What it reads, a save writes back with exactly the documented
// losses (reserved bytes, bit 30, one-hot groups of several bits) and new name ids, and that file
// reads back as the same records.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "unitdata/unitfile.h"

namespace {

std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// The bytes a save writes for record `index` read from `in`, worked out from the file layout alone:
// the record's bytes, with the bytes it does not carry and bit 30 of each weapon word at 0, a
// one-hot group of two or more bits emptied, and the name ids of the given rule.
TFileUnit ExpectedRecord(const std::uint8_t* in, std::size_t index, NameIdRule ids) {
  TFileUnit f;
  std::memcpy(f.data(), in, f.size());
  for (std::size_t at : {0, 1, 2, 3, 11, 81, 86, 87}) f[at] = 0;
  for (std::size_t w = 0; w < 4; ++w) {
    std::uint32_t word = GetU32(&f[0x34 + 4 * w]) & ~(1u << 30);
    struct Group {
      unsigned First, Width;
    };
    for (const Group g : {Group{0, 4}, Group{11, 9}, Group{20, 3}, Group{23, 7}}) {
      const std::uint32_t mask = ((1u << g.Width) - 1) << g.First;
      if (std::popcount(word & mask) > 1) word &= ~mask;
    }
    PutU32(&f[0x34 + 4 * w], word);
  }
  if (ids == NameIdRule::Renumber) {
    for (std::size_t k = 0; k < 3; ++k) {
      const auto id = static_cast<std::uint16_t>(index + 64 * k);
      f[0x10 + 2 * k] = static_cast<std::uint8_t>(id & 0xFF);
      f[0x11 + 2 * k] = static_cast<std::uint8_t>(id >> 8);
    }
  }
  return f;
}

void CheckWritten(const std::string& written, const std::uint8_t* in, std::size_t count, NameIdRule ids) {
  FUZZ_CHECK(written.size() == count * kFileUnitSize);
  for (std::size_t i = 0; i < count; ++i) {
    const TFileUnit expected = ExpectedRecord(in + i * kFileUnitSize, i, ids);
    FUZZ_CHECK(std::memcmp(written.data() + i * kFileUnitSize, expected.data(), kFileUnitSize) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const UnitTable read = DecodeUnitFile(bytes);
  FUZZ_CHECK(read.Count() == size / kFileUnitSize);

  // The writer refuses more records than it can number apart; a save never gets that far, so the
  // round trip runs on the records it accepts.
  UnitTable table;
  if (read.Count() > kMaxWritableUnits) {
    bool refused = false;
    try {
      (void)EncodeUnitFile(read);
    } catch (const std::length_error&) {
      refused = true;
    }
    FUZZ_CHECK(refused);
    for (std::size_t i = 0; i < kMaxWritableUnits; ++i) table.Append(read[i]);
  } else {
    table = read;
  }
  const std::size_t count = table.Count();

  const std::string saved = EncodeUnitFile(table, NameIdRule::Renumber);
  CheckWritten(saved, data, count, NameIdRule::Renumber);
  CheckWritten(EncodeUnitFile(table, NameIdRule::Keep), data, count, NameIdRule::Keep);

  // Read again: the same records, with the ids the save gave them; and writing those changes nothing.
  const UnitTable again = DecodeUnitFile(saved);
  UnitTable expected = table;
  for (std::size_t i = 0; i < count; ++i)
    expected[i].NameIds = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                           static_cast<std::uint16_t>(i + 128)};
  FUZZ_CHECK(again == expected);
  FUZZ_CHECK(EncodeUnitFile(again, NameIdRule::Renumber) == saved);
  FUZZ_CHECK(EncodeUnitFile(again, NameIdRule::Keep) == saved);
  return 0;
}
