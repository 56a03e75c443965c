#include "document/filemerge.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>

#include "fileio/fileio.h"
#include "gametext/namesfiles.h"
#include "unitdata/unitfields.h"
#include "unitdata/unitrecord.h"

namespace {

using ByteMask = std::array<std::uint8_t, kFileUnitSize>;

// What merges as one: a field of the table, or the bits of a byte that no field holds.
struct Piece {
  std::string Name;
  const UnitField* Field = nullptr;
  ByteMask Mask{};
};

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::vector<Piece> MakePieces() {
  std::vector<Piece> pieces;
  ByteMask covered{};
  for (const UnitField& f : UnitFields()) {
    if (f.Home != FieldHome::Record || f.Size == 0) continue;
    Piece piece{f.Name, &f, {}};
    const std::uint64_t bits = ((std::uint64_t{1} << f.BitCount) - 1) << f.FirstBit;
    for (std::size_t k = 0; k < f.Size; ++k) {
      piece.Mask[f.Offset + k] = static_cast<std::uint8_t>(bits >> (8 * k));
      covered[f.Offset + k] |= piece.Mask[f.Offset + k];
    }
    pieces.push_back(std::move(piece));
  }
  // Reserved bytes and bits merge too: nothing of a record may be lost.
  for (std::size_t at = 0; at < kFileUnitSize; ++at) {
    if (covered[at] == 0xFF) continue;
    Piece piece;
    piece.Name = "Byte " + Hex(static_cast<unsigned>(at));
    if (covered[at] != 0) piece.Name += " (bits " + Hex(static_cast<std::uint8_t>(~covered[at])) + ")";
    piece.Mask[at] = static_cast<std::uint8_t>(~covered[at]);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

const std::vector<Piece>& Pieces() {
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
    return Hex(value);
  }
  const std::uint32_t raw = RawFieldBits(*piece.Field, record);
  if (piece.Field->Coding == FieldCoding::OneHot && std::popcount(raw) > 1) return "bits " + Hex(raw);
  return std::to_string(GetFieldNumber(*piece.Field, FileUnitToMemUnit(record)));
}

std::string ShownBytes(std::string_view bytes) {
  if (bytes.empty()) return "none";
  std::string shown = std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte:" : " bytes:");
  for (char c : bytes) shown += " " + Hex(static_cast<std::uint8_t>(c)).substr(2);
  return shown;
}

std::string Units(std::size_t size) {
  std::string shown = std::to_string(size / kFileUnitSize) + " unit types";
  if (size % kFileUnitSize != 0) shown += " and " + std::to_string(size % kFileUnitSize) + " bytes";
  return shown;
}

const std::uint8_t* At(std::string_view bytes, std::size_t offset) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
}

}  // namespace

std::optional<MergeKind> MergeKindOfPath(const std::string& path) {
  const std::string name = path.substr(DirectoryPart(path).size());
  auto named = [&name](std::string_view fileName) {
    if (EqualsIgnoringAsciiCase(name, fileName)) return true;
    return name.size() > fileName.size() && name[name.size() - fileName.size() - 1] == '_' &&
           EqualsIgnoringAsciiCase(std::string_view(name).substr(name.size() - fileName.size()), fileName);
  };
  if (named(kUnitNamesFileName)) return MergeKind::UnitNames;
  if (named(kWeaponNamesFileName)) return MergeKind::WeaponNames;
  if (name.size() >= 8 && EqualsIgnoringAsciiCase(std::string_view(name).substr(0, 4), "unit") &&
      EqualsIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".dat"))
    return MergeKind::UnitFile;
  return std::nullopt;
}

MergeOutcome MergeUnitFiles(std::string_view base, std::string_view ours, std::string_view theirs) {
  if (ours == theirs || theirs == base) return {std::string(ours), {}};
  if (ours == base) return {std::string(theirs), {}};
  MergeOutcome outcome{std::string(ours), {}};
  const std::size_t count = base.size() / kFileUnitSize;
  if (ours.size() / kFileUnitSize != count || theirs.size() / kFileUnitSize != count) {
    outcome.Conflicts.push_back(
        {"The number of unit types", Units(base.size()), Units(ours.size()), Units(theirs.size())});
    return outcome;
  }
  for (std::size_t unit = 0; unit < count; ++unit) {
    const std::size_t offset = unit * kFileUnitSize;
    const std::uint8_t *b = At(base, offset), *o = At(ours, offset), *t = At(theirs, offset);
    std::uint8_t* merged = reinterpret_cast<std::uint8_t*>(outcome.Bytes.data()) + offset;
    for (const Piece& piece : Pieces()) {
      if (SameUnder(piece.Mask, o, b)) {
        for (std::size_t i = 0; i < kFileUnitSize; ++i)
          merged[i] = static_cast<std::uint8_t>((merged[i] & ~piece.Mask[i]) | (t[i] & piece.Mask[i]));
      } else if (!SameUnder(piece.Mask, t, b) && !SameUnder(piece.Mask, t, o)) {
        outcome.Conflicts.push_back(
            {"Unit " + std::to_string(unit) + ": " + piece.Name, Shown(piece, b), Shown(piece, o), Shown(piece, t)});
      }
    }
  }
  const std::size_t tailAt = count * kFileUnitSize;
  const std::string_view baseTail = base.substr(tailAt), oursTail = ours.substr(tailAt),
                         theirsTail = theirs.substr(tailAt);
  if (oursTail == baseTail) {
    outcome.Bytes.replace(tailAt, std::string::npos, theirsTail);
  } else if (theirsTail != baseTail && theirsTail != oursTail) {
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
  if (outcome.Bytes != oursBytes) WriteFileAtomic(ours, outcome.Bytes);
  return std::move(outcome.Conflicts);
}
