/*
 * Lists what is unusual in an opened document: the warnings from opening it, names and values the
 * window or a save would not keep or show, and record bits a save would change. Checker turns the
 * warnings into findings when it is constructed, then Run goes through the units in order. The
 * checks on names and shown values use the decoded units; CheckSaved also needs the file's bytes,
 * which must be those the document was read from.
 */
#include "document/documentcheck.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "document/documentedit.h"
#include "document/fieldvalues.h"
#include "gametext/codepage.h"
#include "unitdata/shownlimits.h"
#include "unitdata/unitfile.h"
#include "unitdata/unitrecord.h"

namespace {

// Holds a reference to the document and a view of the bytes, so both must outlive it. Run moves
// the findings out and can therefore be used once.
class Checker {
 public:
  Checker(const OpenedDocument& opened, std::string_view bytes) : FDoc(opened.Document), FBytes(bytes) {
    // One finding a line: a warning's lines are joined.
    for (const DocumentWarning& w : opened.Warnings) {
      std::string message = w.Message();
      std::replace(message.begin(), message.end(), '\n', ' ');
      // A warning belongs to no unit or field, and one without a path is reported against the unit
      // file.
      Add(WarningCode(w.Kind), w.Path.empty() ? FDoc.UnitFileName : w.Path, {}, nullptr, std::move(message));
    }
  }

  std::vector<DocumentFinding> Run() {
    // A partial record at the end and too many records come with the open's warnings.
    const std::size_t count = FDoc.Units.Count();
    for (std::size_t i = 0; i < count; ++i) CheckUnit(i);
    return std::move(FFindings);
  }

 private:
  // The switch has no default, so compilers that check for it can point out a new WarningKind
  // without a case; until it has one, the finding gets the code "warning".
  static const char* WarningCode(WarningKind kind) {
    switch (kind) {
      case WarningKind::TrailingBytes:
        return "trailing-bytes";
      case WarningKind::TooManyRecords:
        return "too-many-records";
      case WarningKind::NoNamesFile:
        return "no-names-file";
      case WarningKind::NoWeaponNamesFile:
        return "no-weapon-names-file";
      case WarningKind::UnreadableNamesFile:
        return "unreadable-names-file";
      case WarningKind::UnreadableWeaponNamesFile:
        return "unreadable-weapon-names-file";
      case WarningKind::MadeWritable:
        return "made-writable";
      case WarningKind::MissingNamesLines:
        return "missing-names-lines";
      case WarningKind::MissingWeaponNamesLines:
        return "missing-weapon-names-lines";
    }
    return "warning";
  }

  void Add(const char* code, const std::string& file, std::optional<std::size_t> unit, const UnitField* field,
           std::string message) {
    FFindings.push_back({code, file, unit, field, std::move(message)});
  }
  // The finding names the file that holds the field: a names field leads to its companion file,
  // while a record field or no field at all leads to the unit file.
  void Unit(const char* code, std::size_t i, const UnitField* field, const std::string& message) {
    std::string where = UnitLabel(FDoc, i);
    if (field != nullptr) where += ", " + field->Name;
    const std::string& file = field == nullptr || field->Home == FieldHome::Record ? FDoc.UnitFileName
                              : field->Home == FieldHome::UnitNamesFile            ? FDoc.NamesFileName
                                                                                   : FDoc.WeaponNamesFileName;
    Add(code, file, i, field, where + ": " + message);
  }
  // The lookup is not tested for null, so the name must be one that exists in the field table.
  static const UnitField& Field(const char* name) { return *FindUnitField(name); }

  void CheckUnit(std::size_t i) {
    const TMemUnit& u = FDoc.Units[i];
    if (FDoc.HaveNames()) CheckNames(i, u);
    CheckShown(i, u);
    // The division counts whole records only. A unit without a complete record in the bytes has
    // nothing to compare, and CheckSaved would read past the end for it.
    if (i < FBytes.size() / kFileUnitSize) CheckSaved(i, u);
  }

  void CheckNames(std::size_t i, const TMemUnit& u) {
    // The three names of unit 3 are expected to have the ids 3, 67 and 131.
    const std::array<std::uint16_t, 3> ids = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                                              static_cast<std::uint16_t>(i + 128)};
    if (u.NameIds != ids)
      Unit("name-ids", i, &Field("NameIds[0]"),
           "the name ids " + Ids(u.NameIds) + " are not " + Ids(ids) +
               "; a save numbers them so and writes the names in that order");
    for (std::size_t k = 0; k < u.Names.size(); ++k) {
      const UnitField& f = Field(("Names[" + std::to_string(k) + "]").c_str());
      // Measured on the ANSI text, where each character is one byte; the UTF-8 form in the message
      // can be longer.
      if (u.Names[k].size() > f.TextLimit)
        Unit("name-too-long", i, &f,
             QuoteText(AnsiToUtf8(u.Names[k])) + " is " + std::to_string(u.Names[k].size()) +
                 " characters long; the window and a save keep the first " + std::to_string(f.TextLimit));
    }
  }

  static std::string Ids(const std::array<std::uint16_t, 3>& ids) {
    return std::to_string(ids[0]) + ", " + std::to_string(ids[1]) + ", " + std::to_string(ids[2]);
  }

  void CheckShown(std::size_t i, const TMemUnit& u) {
    // The two bytes are checked separately: 261 is 0x0105 and so splits into Hi 1 and Lo 5.
    const std::uint32_t hi = u.Composition >> 8, lo = u.Composition & 0xFF;
    if (hi > kShownCompositionByte || lo > kShownCompositionByte)
      Unit("composition-shown", i, &Field("Composition"),
           std::to_string(u.Composition) + " (Hi " + std::to_string(hi) + ", Lo " + std::to_string(lo) +
               "): the window shows each byte only up to " + std::to_string(kShownCompositionByte));
    if (u.Jamming > kShownJamming)
      Unit("jamming-shown", i, &Field("Jamming"),
           std::to_string(u.Jamming) + ": the window shows at most " + std::to_string(kShownJamming));
    // Zero is let through before BitToIndex is asked, as it has no bit set and is not the case
    // reported here.
    if (u.CargoType != 0 && BitToIndex(u.CargoType) < 0)
      Unit("cargo-type-bits", i, &Field("CargoType"),
           std::to_string(u.CargoType) + " (" + HexText(u.CargoType, 2) +
               ") has several bits set; the window's list shows one class only and no entry for this value");
    if (u.SpecialMarker >= kShownSpecialMarkers)
      Unit("special-marker-shown", i, &Field("SpecialMarker"),
           std::to_string(u.SpecialMarker) +
               ": the window's list holds 0..2 only; it shows no entry and keeps the value until one is picked");
    // This leaves the whole method, so a check that does not depend on the weapon-names file must
    // stand above it.
    if (!FDoc.HaveWeaponNames()) return;
    for (std::size_t w = 0; w < u.Weapons.size(); ++w) {
      // Pictures count from 0, so kShownPictures itself is the first one outside the list.
      if (u.Weapons[w].Pic < kShownPictures) continue;
      Unit("picture-shown", i, &Field(("W" + std::to_string(w + 1) + ".Pic").c_str()),
           std::to_string(u.Weapons[w].Pic) + ": the window's list of pictures ends at " +
               std::to_string(kShownPictures - 1));
    }
  }

  // Decoding and encoding again shows what a save would write differently in the record.
  void CheckSaved(std::size_t i, const TMemUnit& u) {
    TFileUnit raw;
    std::memcpy(raw.data(), FBytes.data() + i * kFileUnitSize, kFileUnitSize);
    const TFileUnit saved = MemUnitToFileUnit(u);
    for (const UnitField& f : UnitFields()) {
      // Name ids are skipped because a save numbers them anew; CheckNames reports them. Fields
      // from companion files have no bits in the record.
      if (f.Home != FieldHome::Record || f.Member == "NameIds") continue;
      // Raw bits are compared, not decoded numbers, because decoding already drops the difference
      // this looks for.
      const std::uint32_t was = RawFieldBits(f, raw);
      if (was == RawFieldBits(f, saved)) continue;
      // The range includes both ends: FirstBit 4 with BitCount 3 is shown as "bits 4..6".
      Unit("group-bits", i, &f,
           "bits " + std::to_string(f.FirstBit) + ".." + std::to_string(f.FirstBit + f.BitCount - 1) +
               " of the word at " + HexText(static_cast<std::uint32_t>(f.Offset), 2) + " hold " + HexText(was, 1) +
               ", several bits of a group that takes one; it reads as " + std::to_string(GetFieldNumber(f, u)) +
               " and a save writes no bit");
    }
    const auto& fieldBits = FieldBitsOfRecord();
    for (std::size_t at = 0; at < kFileUnitSize; ++at) {
      // Keeps the bits set in the file that belong to no field. With field bits 0x0F, a byte 0x35
      // leaves 0x30, reported as reserved bits; with field bits 0 the whole byte is reported. The
      // cast is needed because ~ works on an int and would set the higher bits as well.
      const std::uint8_t reserved = raw[at] & static_cast<std::uint8_t>(~fieldBits[at]);
      if (reserved == 0) continue;
      Unit(fieldBits[at] == 0 ? "reserved-byte" : "reserved-bits", i, nullptr,
           fieldBits[at] == 0
               ? "byte " + HexText(static_cast<std::uint32_t>(at), 2) + ", which no field holds, is " +
                     HexText(reserved, 2) + "; a save writes 0"
               : "bits " + HexText(reserved, 2) + " of byte " + HexText(static_cast<std::uint32_t>(at), 2) +
                     ", which no field holds, are set; a save clears them");
    }
  }

  const UnitDocument& FDoc;
  std::string_view FBytes;
  std::vector<DocumentFinding> FFindings;
};

}  // namespace

// The checker lives only for this expression, so its reference and view need the arguments no
// longer than the call.
std::vector<DocumentFinding> CheckDocument(const OpenedDocument& opened, std::string_view unitFileBytes) {
  return Checker(opened, unitFileBytes).Run();
}
