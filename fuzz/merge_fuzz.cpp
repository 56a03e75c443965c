// The three-way merges of the merge driver on any bytes. Ours and theirs are the base with a few
// bytes changed (and a record more or less), since sides that share nothing never merge cleanly:
//   byte 0: bit 0 names file (else unit file), bit 1 weapon names, bit 2 ours adds a record,
//           bit 3 theirs adds a record, bit 4 ours drops the last record
//   bytes 1, 2: number of changes to ours and to theirs, then 3 bytes each (offset low, high, value)
//   the rest: the base
// A unit file merge without conflicts holds, bit by bit, ours where ours changed and theirs
// elsewhere, and does not depend on which side is ours; a side left alone gives the other side.
// With or without conflicts, a field of a record all three hold that one side alone changed has
// that side's value in the result.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/filemerge.h"
#include "fuzzcheck.h"
#include "unitdata/unitfields.h"
#include "unitdata/unitfile.h"

namespace {

struct Reader {
  const std::uint8_t* At;
  std::size_t Left;
  bool Take(std::size_t n) {
    if (Left < n) return false;
    At += n;
    Left -= n;
    return true;
  }
};

std::string Changed(std::string bytes, const std::uint8_t* changes, std::size_t count) {
  if (bytes.empty()) return bytes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = (changes[3 * i] | (static_cast<std::size_t>(changes[3 * i + 1]) << 8)) % bytes.size();
    bytes[at] = static_cast<char>(changes[3 * i + 2]);
  }
  return bytes;
}

TFileUnit RecordOf(const std::string& bytes, std::size_t unit) {
  TFileUnit record;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(unit * kFileUnitSize), kFileUnitSize, record.begin());
  return record;
}

void CheckOneSidedFields(const std::string& base, const std::string& ours, const std::string& theirs,
                         const std::string& merged) {
  const std::size_t common = std::min({base.size(), ours.size(), theirs.size()}) / kFileUnitSize;
  FUZZ_CHECK(merged.size() >= common * kFileUnitSize);
  for (std::size_t unit = 0; unit < common; ++unit) {
    const TFileUnit b = RecordOf(base, unit), o = RecordOf(ours, unit), t = RecordOf(theirs, unit),
                    m = RecordOf(merged, unit);
    for (const UnitField& f : UnitFields()) {
      if (f.Home != FieldHome::Record || f.Size == 0) continue;
      const std::uint32_t bv = RawFieldBits(f, b), ov = RawFieldBits(f, o), tv = RawFieldBits(f, t);
      if (ov == bv) FUZZ_CHECK(RawFieldBits(f, m) == tv);
      if (tv == bv) FUZZ_CHECK(RawFieldBits(f, m) == ov);
    }
  }
}

void CheckUnitFiles(const std::string& base, const std::string& ours, const std::string& theirs) {
  const MergeOutcome leftAlone = MergeUnitFiles(base, ours, base);
  FUZZ_CHECK(leftAlone.Conflicts.empty() && leftAlone.Bytes == ours);
  const MergeOutcome takenOver = MergeUnitFiles(base, base, theirs);
  FUZZ_CHECK(takenOver.Conflicts.empty() && takenOver.Bytes == theirs);
  const MergeOutcome same = MergeUnitFiles(base, ours, ours);
  FUZZ_CHECK(same.Conflicts.empty() && same.Bytes == ours);

  const MergeOutcome merged = MergeUnitFiles(base, ours, theirs);
  const MergeOutcome swapped = MergeUnitFiles(base, theirs, ours);
  FUZZ_CHECK(merged.Conflicts.empty() == swapped.Conflicts.empty());
  CheckOneSidedFields(base, ours, theirs, merged.Bytes);
  if (!merged.Conflicts.empty()) {
    // Records added or removed merge on their own; with the same records, the result has ours's.
    if (ours.size() == base.size() && theirs.size() == base.size()) FUZZ_CHECK(merged.Bytes.size() == ours.size());
    return;
  }
  FUZZ_CHECK(merged.Bytes == swapped.Bytes);
  if (ours.size() != base.size() || theirs.size() != base.size()) return;
  FUZZ_CHECK(merged.Bytes.size() == base.size());
  for (std::size_t i = 0; i < base.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(base[i]), o = static_cast<std::uint8_t>(ours[i]);
    const auto t = static_cast<std::uint8_t>(theirs[i]);
    const auto oursChanged = static_cast<std::uint8_t>(o ^ b);
    FUZZ_CHECK(static_cast<std::uint8_t>(merged.Bytes[i]) ==
               static_cast<std::uint8_t>((o & oursChanged) | (t & ~oursChanged)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  if (size < 3) return 0;
  const std::uint8_t mode = data[0];
  const std::size_t oursCount = data[1] % 16, theirsCount = data[2] % 16;
  in.Take(3);
  const std::uint8_t* oursChanges = in.At;
  if (!in.Take(3 * oursCount)) return 0;
  const std::uint8_t* theirsChanges = in.At;
  if (!in.Take(3 * theirsCount)) return 0;
  const std::string base(reinterpret_cast<const char*>(in.At), in.Left);

  std::string ours = Changed(base, oursChanges, oursCount);
  std::string theirs = Changed(base, theirsChanges, theirsCount);
  const std::string record = base.substr(0, kFileUnitSize);
  if (mode & 4) ours += record;
  if (mode & 8) theirs += record;
  if ((mode & 16) && ours.size() >= kFileUnitSize) ours.resize(ours.size() - kFileUnitSize);

  if (!(mode & 1)) {
    CheckUnitFiles(base, ours, theirs);
    return 0;
  }
  // Names files: lines in any form; a file that does not decode is refused, nothing else.
  const NamesFileKind kind = (mode & 2) ? NamesFileKind::WeaponNames : NamesFileKind::UnitNames;
  try {
    const MergeOutcome merged =
        MergeNamesFiles(base, ours, theirs, kind, kDefaultScrambleKey, {"base", "ours", "theirs"});
    if (merged.Conflicts.empty() && theirs == base) FUZZ_CHECK(merged.Bytes == ours);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
