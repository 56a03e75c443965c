/*
 * Merges base, ours and theirs of a game file and lists where both sides changed the same thing
 * differently. Unit files are merged record by record at the same position, in pieces: bit masks
 * that together cover the whole record, built once from the field table. A piece that ours left as
 * in base takes the bits of theirs; otherwise ours stays. Records beyond the shortest file, and
 * the bytes after the last whole record, are settled afterwards by rules of their own.
 * MergeGameFiles reads the three files, hands names files to MergeNamesFiles and writes the result
 * over ours.
 */
#include "document/filemerge.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "document/documentedit.h"
#include "document/fieldvalues.h"
#include "fileio/fileio.h"
#include "gametext/namesfiles.h"
#include "unitdata/unitfields.h"
#include "unitdata/unitrecord.h"

namespace {

using ByteMask = std::array<std::uint8_t, kFileUnitSize>;

// What merges as one: a field of the table, a flag or bit group of one, or the bits of a byte
// that no field holds.
struct Piece {
  std::string Name;
  // nullptr for bits that no field holds; such a piece lies within one byte.
  const UnitField* Field = nullptr;
  bool Whole = true;  // the field's value; else bits FirstBit.. of its word
  // Counted from the lowest bit of the field's stored word, so a part's position has the field's
  // own FirstBit added.
  unsigned FirstBit = 0;
  unsigned BitCount = 0;
  ByteMask Mask{};
};

std::string BitsText(unsigned first, unsigned count) {
  return count == 1 ? "bit " + std::to_string(first)
                    : "bits " + std::to_string(first) + "-" + std::to_string(first + count - 1);
}

// Bits first.. of the field's little-endian word as a mask of the record.
ByteMask FieldMask(const UnitField& f, unsigned first, unsigned count) {
  ByteMask mask{};
  // The 64-bit type keeps a count of 32 defined. With first 6 and count 4 the bits are 0x3C0, so a
  // two-byte field gets the mask bytes 0xC0 and 0x03.
  const std::uint64_t bits = ((std::uint64_t{1} << count) - 1) << first;
  for (std::size_t k = 0; k < f.Size; ++k) mask[f.Offset + k] = static_cast<std::uint8_t>(bits >> (8 * k));
  return mask;
}

// A flag byte merges bit by bit, as the window's check boxes edit it.
void AddFieldPieces(const UnitField& f, std::vector<Piece>& pieces) {
  if (f.Parts.empty()) {
    pieces.push_back({f.Name, &f, true, f.FirstBit, f.BitCount, FieldMask(f, f.FirstBit, f.BitCount)});
    return;
  }
  // Shifting a 32-bit 1 by 32 is undefined, hence the separate case. `left` holds the bits that no
  // part has claimed yet; each one remaining becomes a piece of its own, so a change there is
  // merged too.
  std::uint32_t left = f.BitCount == 32 ? 0xFFFFFFFFu : (1u << f.BitCount) - 1;
  for (const FieldPart& part : f.Parts) {
    const unsigned first = f.FirstBit + part.FirstBit;
    const std::string caption =
        part.Caption == f.PartsTitle ? part.Caption : f.PartsTitle + ": \"" + part.Caption + "\"";
    // The name counts bits within the field, the mask within the stored word.
    pieces.push_back({f.Name + " " + BitsText(part.FirstBit, part.BitCount) + " (" + caption + ")", &f, false, first,
                      part.BitCount, FieldMask(f, first, part.BitCount)});
    left &= ~(((1u << part.BitCount) - 1) << part.FirstBit);
  }
  for (unsigned bit = 0; bit < f.BitCount; ++bit)
    if (left & (1u << bit))
      pieces.push_back(
          {f.Name + " " + BitsText(bit, 1), &f, false, f.FirstBit + bit, 1, FieldMask(f, f.FirstBit + bit, 1)});
}

std::vector<Piece> MakePieces() {
  std::vector<Piece> pieces;
  ByteMask covered{};
  for (const UnitField& f : UnitFields()) {
    if (f.Home != FieldHome::Record || f.Size == 0) continue;
    const ByteMask mask = FieldMask(f, f.FirstBit, f.BitCount);
    for (std::size_t at = 0; at < kFileUnitSize; ++at) covered[at] |= mask[at];
    AddFieldPieces(f, pieces);
  }
  // Reserved bytes and bits merge too: nothing of a record may be lost.
  for (std::size_t at = 0; at < kFileUnitSize; ++at) {
    if (covered[at] == 0xFF) continue;
    Piece piece;
    piece.Name = "Byte " + HexText(static_cast<unsigned>(at));
    if (covered[at] != 0) piece.Name += " (bits " + HexText(static_cast<std::uint8_t>(~covered[at])) + ")";
    // With 0x0F covered, the mask is 0xF0 and the name ends in "(bits 0xF0)". A byte that no field
    // touches gets 0xFF and no such ending.
    piece.Mask[at] = static_cast<std::uint8_t>(~covered[at]);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

const std::vector<Piece>& Pieces() {
  // Built at the first call and then shared. The pieces keep pointers into UnitFields(), so its
  // elements have to stay where they are.
  static const std::vector<Piece> kPieces = MakePieces();
  return kPieces;
}

bool SameUnder(const ByteMask& mask, const std::uint8_t* a, const std::uint8_t* b) {
  for (std::size_t i = 0; i < kFileUnitSize; ++i)
    if (((a[i] ^ b[i]) & mask[i]) != 0) return false;
  return true;
}

// The value as dump and diff show it; bits no single value stands for as they are.
std::string Shown(const Piece& piece, const std::uint8_t* bytes) {
  TFileUnit record;
  std::copy(bytes, bytes + kFileUnitSize, record.begin());
  if (piece.Field == nullptr) {
    unsigned value = 0;
    for (std::size_t i = 0; i < kFileUnitSize; ++i)
      if (piece.Mask[i] != 0) value = bytes[i] & piece.Mask[i];
    return HexText(value);
  }
  if (!piece.Whole) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < piece.Field->Size; ++k)
      word |= std::uint64_t{bytes[piece.Field->Offset + k]} << (8 * k);
    // Moves the part down to bit 0: a word of 0x280 with FirstBit 6 and BitCount 4 shows as 10.
    return std::to_string((word >> piece.FirstBit) & ((std::uint64_t{1} << piece.BitCount) - 1));
  }
  const std::uint32_t raw = RawFieldBits(*piece.Field, record);
  // One number could not stand for several set bits, and two different records might look equal in
  // the conflict.
  if (piece.Field->Coding == FieldCoding::OneHot && std::popcount(raw) > 1) return "bits " + HexText(raw);
  return std::to_string(GetFieldNumber(*piece.Field, FileUnitToMemUnit(record)));
}

std::string ShownBytes(std::string_view bytes) {
  if (bytes.empty()) return "none";
  std::string shown = std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte:" : " bytes:");
  for (char c : bytes) shown += " " + HexText(static_cast<std::uint8_t>(c)).substr(2);
  return shown;
}

const std::uint8_t* At(std::string_view bytes, std::size_t offset) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
}

std::string_view Record(std::string_view file, std::size_t unit) {
  return file.substr(unit * kFileUnitSize, kFileUnitSize);
}

// Every piece in which `theirs` differs from `from`: the changes of theirs a result without
// their record leaves out.
void ListLeftOut(std::size_t unit, std::string_view from, std::string_view theirs, const std::string& base,
                 const std::string& ours, std::vector<MergeConflict>& conflicts) {
  for (const Piece& piece : Pieces()) {
    const std::uint8_t *f = At(from, 0), *t = At(theirs, 0);
    if (SameUnder(piece.Mask, f, t)) continue;
    // A text given for `base` or `ours`, such as "none" or "removed", replaces the value in that
    // column; when empty, the value of `from` is shown.
    conflicts.push_back({UnitLabel(unit) + ": " + piece.Name, base.empty() ? Shown(piece, f) : base,
                         ours.empty() ? Shown(piece, f) : ours, Shown(piece, t)});
  }
}

}  // namespace

std::optional<MergeKind> MergeKindOfPath(const std::string& path) {
  const std::string name = path.substr(DirectoryPart(path).size());
  auto named = [&name](std::string_view fileName) {
    if (EqualsIgnoringAsciiCase(name, fileName)) return true;
    // Accepts a prefix that ends in an underscore, as long as the whole file name follows it.
    return name.size() > fileName.size() && name[name.size() - fileName.size() - 1] == '_' &&
           EqualsIgnoringAsciiCase(std::string_view(name).substr(name.size() - fileName.size()), fileName);
  };
  if (named(kUnitNamesFileName)) return MergeKind::UnitNames;
  if (named(kWeaponNamesFileName)) return MergeKind::WeaponNames;
  // The shortest name that fits is "unit.dat", with 8 characters. A prefix before "unit" is not
  // accepted here, unlike for the names files.
  if (name.size() >= 8 && EqualsIgnoringAsciiCase(std::string_view(name).substr(0, 4), "unit") &&
      EqualsIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".dat"))
    return MergeKind::UnitFile;
  return std::nullopt;
}

MergeOutcome MergeUnitFiles(std::string_view base, std::string_view ours, std::string_view theirs) {
  // With nothing new in theirs, or the same change on both sides, ours is returned byte for byte;
  // the next line is the mirror case.
  if (ours == theirs || theirs == base) return {std::string(ours), {}};
  if (ours == base) return {std::string(theirs), {}};
  const std::size_t countB = base.size() / kFileUnitSize, countO = ours.size() / kFileUnitSize,
                    countT = theirs.size() / kFileUnitSize;
  const std::size_t common = std::min({countB, countO, countT});
  // Starts as ours, so a piece that is not touched below, a conflict included, keeps the value of
  // ours.
  MergeOutcome outcome{std::string(ours.substr(0, common * kFileUnitSize)), {}};
  for (std::size_t unit = 0; unit < common; ++unit) {
    const std::size_t offset = unit * kFileUnitSize;
    const std::uint8_t *b = At(base, offset), *o = At(ours, offset), *t = At(theirs, offset);
    std::uint8_t* merged = reinterpret_cast<std::uint8_t*>(outcome.Bytes.data()) + offset;
    for (const Piece& piece : Pieces()) {
      // Compares the inputs, not `merged`. For a flag byte split into single bits, base 0x01, ours
      // 0x03 and theirs 0x05 give 0x07: bit 1 stays from ours and bit 2 comes from theirs.
      if (SameUnder(piece.Mask, o, b)) {
        for (std::size_t i = 0; i < kFileUnitSize; ++i)
          merged[i] = static_cast<std::uint8_t>((merged[i] & ~piece.Mask[i]) | (t[i] & piece.Mask[i]));
      } else if (!SameUnder(piece.Mask, t, b) && !SameUnder(piece.Mask, t, o)) {
        outcome.Conflicts.push_back(
            {UnitLabel(unit) + ": " + piece.Name, Shown(piece, b), Shown(piece, o), Shown(piece, t)});
      }
    }
  }

  // Records beyond those all three hold: added or removed at the end. A side's addition is taken
  // and a removal the other side left alone; the rest keeps ours and lists what theirs loses.
  // A record kept after one that goes would change the numbers of the names, so that too keeps ours.
  std::vector<MergeConflict> beyond;
  std::string kept;
  bool dropped = false;
  for (std::size_t unit = common; unit < std::max({countB, countO, countT}); ++unit) {
    const bool inB = unit < countB, inO = unit < countO, inT = unit < countT;
    const std::string_view b = inB ? Record(base, unit) : "", o = inO ? Record(ours, unit) : "",
                           t = inT ? Record(theirs, unit) : "";
    const std::size_t listed = beyond.size();
    std::string_view take;     // empty: the record goes
    if (inB && inO && !inT) {  // theirs removed it
      if (o != b) beyond.push_back({UnitLabel(unit), "present", "changed", "removed"});
      // A record that ours left unchanged goes, as theirs wants; a changed one stays and is a
      // conflict.
      take = o != b ? o : "";
    } else if (inB && !inO && inT) {  // ours removed it
      // `take` stays empty, so the record goes either way; what theirs changed in it is only
      // listed. A record that both sides removed matches no branch and goes too.
      if (t != b) ListLeftOut(unit, b, t, "", "removed", beyond);
    } else if (!inB && inO && inT) {  // added on both sides
      if (o != t) ListLeftOut(unit, o, t, "none", "", beyond);
      take = o;
    } else if (!inB) {  // added on one side
      take = inO ? o : t;
    }
    if (take.empty()) {
      dropped = true;
    } else {
      // Example: base has 5 records, ours 4 and theirs 6, with unit 4 unchanged in theirs. Unit 4
      // goes, and unit 5, added by theirs, would move up to number 4, so it becomes a conflict. A
      // unit that already listed one is not listed again.
      if (dropped && beyond.size() == listed)
        beyond.push_back({UnitLabel(unit) + " (after a unit type that goes)", "none", inO ? "added" : "none",
                          inT ? "added" : "none"});
      kept += take;
    }
  }
  // One conflict here decides for all these records: `kept` is dropped and ours is appended as it
  // was, without the additions of theirs.
  if (!beyond.empty()) {
    outcome.Bytes += ours.substr(common * kFileUnitSize, (countO - common) * kFileUnitSize);
  } else {
    outcome.Bytes += kept;
  }
  outcome.Conflicts.insert(outcome.Conflicts.end(), beyond.begin(), beyond.end());

  const std::string_view baseTail = base.substr(countB * kFileUnitSize), oursTail = ours.substr(countO * kFileUnitSize),
                         theirsTail = theirs.substr(countT * kFileUnitSize);
  // The rest after the last whole record has no fields, so it is taken as one block, by the same
  // rule as a piece.
  if (oursTail == baseTail) {
    outcome.Bytes += theirsTail;
  } else {
    outcome.Bytes += oursTail;
    if (theirsTail != baseTail && theirsTail != oursTail)
      outcome.Conflicts.push_back(
          {"The bytes after the last unit type", ShownBytes(baseTail), ShownBytes(oursTail), ShownBytes(theirsTail)});
  }
  return outcome;
}

std::vector<MergeConflict> MergeGameFiles(MergeKind kind, const std::string& base, const std::string& ours,
                                          const std::string& theirs, const ScrambleKey& key, const std::string& name) {
  const std::string baseBytes = ReadWholeFile(base);
  const std::string oursBytes = ReadWholeFile(ours);
  const std::string theirsBytes = ReadWholeFile(theirs);
  MergeOutcome outcome =
      kind == MergeKind::UnitFile
          ? MergeUnitFiles(baseBytes, oursBytes, theirsBytes)
          : MergeNamesFiles(baseBytes, oursBytes, theirsBytes,
                            kind == MergeKind::UnitNames ? NamesFileKind::UnitNames : NamesFileKind::WeaponNames, key,
                            {name + " (base)", name + " (ours)", name + " (theirs)"});
  // Written even when there are conflicts, so the caller has to look at the returned list. An
  // unchanged result leaves the file alone.
  if (outcome.Bytes != oursBytes) WriteFileAtomic(ours, outcome.Bytes);
  return std::move(outcome.Conflicts);
}
