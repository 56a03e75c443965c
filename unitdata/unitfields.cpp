/*
 * Builds a table that describes the fields of a unit and serves lookups and edits from it.
 * MakeFields fills the table on the first call of UnitFields, giving each entry its place in the
 * record, its limits and pointers to small accessor functions. Searches by name, byte or bit walk
 * that table and hand out pointers into it. Reads and writes go through an entry's accessors; the
 * setters check a value before they store it, so a refused one leaves the unit as it was.
 */
#include "unitdata/unitfields.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "unitdata/unitrecord.h"

namespace {

// The member pointer is a template argument, so each instance is an ordinary function whose
// address fits UnitField::GetNumber. The index is ignored, as the member is no array.
template <auto M>
std::uint32_t GetPlain(const TMemUnit& u, std::size_t) {
  return u.*M;
}
template <auto M>
void PutPlain(TMemUnit& u, std::size_t, std::uint32_t v) {
  // The cast drops whatever the member's type cannot hold without a word, so the range has to be
  // checked before PutNumber is called.
  u.*M = static_cast<std::remove_reference_t<decltype(u.*M)>>(v);
}
template <auto M>
std::uint32_t GetElement(const TMemUnit& u, std::size_t i) {
  return (u.*M)[i];
}
template <auto M>
void PutElement(TMemUnit& u, std::size_t i, std::uint32_t v) {
  (u.*M)[i] = static_cast<std::remove_reference_t<decltype((u.*M)[i])>>(v);
}
template <auto M>
std::uint32_t GetWeapon(const TMemUnit& u, std::size_t w) {
  return u.Weapons[w].*M;
}
template <auto M>
void PutWeapon(TMemUnit& u, std::size_t w, std::uint32_t v) {
  u.Weapons[w].*M = static_cast<std::remove_reference_t<decltype(u.Weapons[w].*M)>>(v);
}
const std::string& GetName(const TMemUnit& u, std::size_t k) { return u.Names[k]; }
std::string& NameRef(TMemUnit& u, std::size_t k) { return u.Names[k]; }
const std::string& GetWeaponName(const TMemUnit& u, std::size_t w) { return u.Weapons[w].Name; }
std::string& WeaponNameRef(TMemUnit& u, std::size_t w) { return u.Weapons[w].Name; }

constexpr std::uint32_t kByteMax = 0xFF;
constexpr std::uint32_t kWordMax = 0xFFFF;
// Limits for Names[0], Names[1] and Names[2], in that order; SetFieldText refuses longer text.
constexpr std::size_t kNameLimits[3] = {16, 16, 4};

// A whole byte or 16-bit word of the record.
UnitField Whole(const char* member, std::size_t offset, std::size_t size) {
  UnitField f;
  f.Name = f.Member = member;
  // Any size other than 1 gets the 16-bit maximum, so this helper suits one and two byte fields;
  // the four byte weapon words go through WeaponNumber.
  f.Max = size == 1 ? kByteMax : kWordMax;
  f.Offset = offset;
  f.Size = size;
  f.BitCount = static_cast<std::uint8_t>(8 * size);
  return f;
}

template <auto M>
UnitField Plain(const char* name, std::size_t offset, std::size_t size) {
  UnitField f = Whole(name, offset, size);
  f.GetNumber = &GetPlain<M>;
  f.PutNumber = &PutPlain<M>;
  return f;
}

template <auto M>
UnitField Element(const char* member, int index, std::size_t offset, std::size_t size) {
  UnitField f = Whole(member, offset, size);
  // The index becomes part of the name that FindUnitField compares, as in "SpecialFlags[0]", while
  // Member stays bare.
  f.Name = std::string(member) + "[" + std::to_string(index) + "]";
  f.Index = index;
  f.GetNumber = &GetElement<M>;
  f.PutNumber = &PutElement<M>;
  return f;
}

UnitField Weapon(const char* member, int w) {
  UnitField f;
  // Names count weapons from 1 and Index counts from 0: "W1.Power" has Index 0.
  f.Name = "W" + std::to_string(w + 1) + "." + member;
  f.Member = "Weapons";
  f.Index = w;
  f.WeaponMember = member;
  return f;
}

template <auto M>
UnitField WeaponNumber(const char* member, int w, std::size_t offset, std::size_t size, std::uint8_t firstBit,
                       std::uint8_t bitCount, FieldCoding coding = FieldCoding::Number) {
  UnitField f = Weapon(member, w);
  f.Coding = coding;
  f.Offset = offset;
  f.Size = size;
  f.FirstBit = firstBit;
  f.BitCount = bitCount;
  // A one-hot group stores a bit's position plus one, so 4 bits allow 0..4, where a plain number
  // of 7 bits allows 0..127. All 32 bits are a case of their own because shifting a 32-bit value
  // by 32 is undefined.
  f.Max = coding == FieldCoding::OneHot ? bitCount : (bitCount == 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1);
  f.GetNumber = &GetWeapon<M>;
  f.PutNumber = &PutWeapon<M>;
  return f;
}

// The captions of the window's check boxes, bit 0 first.
using Captions = std::vector<const char*>;
const Captions kSpecialCaptions[4] = {
    {"build roads popup", "build fort. popup", "build rail popup", "conquer shops", "cargo popup", "04-5", "04-6",
     "04-7 (only UX)"},
    {"05-0", "05-1", "repair popup", "refuel popup", "no lane", "05-5", "05-6 (can fuel ammo)", "05-7 (only Regio)"},
    {"06-0", "can't fire after move", "can move after fire", "06-3 (only aircrafts)", "can refuel aircrafts",
     "06-5 (only Mine)", "06-6 (only Planum)", "06-7"},
    {"climb capable", "dive capable", "07-2 (only cargo units)", "07-3", "07-4 (only trains)", "07-5",
     "07-6 (only Aldinium)", "07-7 (only ships)"},
};
const Captions kTerrainCaptions[3] = {
    {"08-0", "08-1", "08-2", "rail", "rough", "ruins", "other mountains", "brown mountains"},
    {"09-0", "normal flat land", "forest", "09-3", "swamp 1", "swamp 2", "09-6", "stones in water"},
    {"shallow water", "medium water", "deep water", "0A-3", "buildings other hexs", "buildings flak hexs",
     "buildings entrance", "0A-7 (no unit)"},
};
const Captions kShopCaptions = {"HQ", "Airport", "Port", "Factory", "Depot", "Town", "Academy", "Town 2"};
const Captions kEnterCaptions = {"Foot",       "Mines", "Aldinium",  "Light Veh.",
                                 "Heavy Veh.", "Other", "Aircrafts", "Unloadable"};
// Seven captions for the seven bits of Targets; Flags makes one part per caption, so the count
// must match the field's bits.
const Captions kTargetCaptions = {"HiA", "LoA", "Gnd", "Sea", "USu", "Rds", "Bui"};

// A caption's position in the list is its bit in the field's value, counted after the field's
// FirstBit is taken off. Reordering a list therefore moves captions to other bits.
UnitField Flags(UnitField f, const char* title, const Captions& captions) {
  f.PartsTitle = title;
  for (std::size_t bit = 0; bit < captions.size(); ++bit)
    f.Parts.push_back({static_cast<std::uint8_t>(bit), 1, captions[bit]});
  return f;
}

UnitField Grouped(UnitField f, const char* title, std::vector<FieldPart> parts) {
  f.PartsTitle = title;
  f.Parts = std::move(parts);
  return f;
}

// The order of the push_back calls is the order callers see, and FieldsAtByte sorts by it. Offsets
// are written out by hand here, so moving an entry changes the listing but not where its bits lie
// in the record.
std::vector<UnitField> MakeFields() {
  std::vector<UnitField> fields;
  for (int k = 0; k < 4; ++k)
    fields.push_back(
        Flags(Element<&TMemUnit::SpecialFlags>("SpecialFlags", k, 0x04 + k, 1), "Special", kSpecialCaptions[k]));
  for (int k = 0; k < 3; ++k)
    fields.push_back(
        Flags(Element<&TMemUnit::TerrainFlags>("TerrainFlags", k, 0x08 + k, 1), "Terrain", kTerrainCaptions[k]));
  fields.push_back(Plain<&TMemUnit::Unknown0C>("Unknown0C", 0x0C, 1));
  fields.push_back(Plain<&TMemUnit::Unknown0D>("Unknown0D", 0x0D, 1));
  fields.push_back(Plain<&TMemUnit::Unknown0E>("Unknown0E", 0x0E, 1));
  fields.push_back(Plain<&TMemUnit::Unknown0F>("Unknown0F", 0x0F, 1));
  // Two byte elements, hence the step of 2: the three ids lie at 0x10, 0x12 and 0x14.
  for (int k = 0; k < 3; ++k) fields.push_back(Element<&TMemUnit::NameIds>("NameIds", k, 0x10 + 2 * k, 2));
  for (int k = 0; k < 3; ++k) {
    UnitField f;
    f.Name = "Names[" + std::to_string(k) + "]";
    f.Member = "Names";
    f.Index = k;
    // With a home outside the record, Offset, Size and BitCount stay 0, and the searches by byte
    // or bit pass the entry over.
    f.Home = FieldHome::UnitNamesFile;
    f.Coding = FieldCoding::Text;
    f.TextLimit = kNameLimits[k];
    f.GetText = &GetName;
    f.TextRef = &NameRef;
    fields.push_back(f);
  }
  fields.push_back(Plain<&TMemUnit::TankSize>("TankSize", 0x16, 2));
  // Bit 0 has no control.
  fields.push_back(Grouped(Plain<&TMemUnit::MoveByte>("MoveByte", 0x18, 1), "Move",
                           {{1, 1, "18-1"}, {2, 1, "18-2"}, {3, 5, "Move"}}));
  fields.push_back(Plain<&TMemUnit::Consumption>("Consumption", 0x19, 1));
  fields.push_back(Plain<&TMemUnit::Energy>("Energy", 0x1A, 1));
  fields.push_back(Plain<&TMemUnit::Material>("Material", 0x1B, 1));
  for (int w = 0; w < 4; ++w) {
    // One 32-bit word per weapon, so weapon index 2 has its word at 0x3C. The fields below share
    // it: bits 0..3 SpecialUse, 4..10 Targets, 11..19 SpecialType, 20..22 Range, 23..29
    // GeneralType and 31 UnknownFlag. Bit 30 belongs to no field.
    const std::size_t bits = 0x34 + 4 * w;  // the weapon's bit word
    fields.push_back(WeaponNumber<&TWeapon::Power>("Power", w, 0x1C + 2 * w, 2, 0, 16));
    fields.push_back(WeaponNumber<&TWeapon::Min>("Min", w, 0x24 + w, 1, 0, 8));
    fields.push_back(WeaponNumber<&TWeapon::Max>("Max", w, 0x28 + w, 1, 0, 8));
    fields.push_back(WeaponNumber<&TWeapon::Ammo>("Ammo", w, 0x2C + 2 * w, 2, 0, 16));
    fields.push_back(WeaponNumber<&TWeapon::SpecialUse>("SpecialUse", w, bits, 4, 0, 4, FieldCoding::OneHot));
    fields.push_back(Flags(WeaponNumber<&TWeapon::Targets>("Targets", w, bits, 4, 4, 7), "Target", kTargetCaptions));
    fields.push_back(WeaponNumber<&TWeapon::SpecialType>("SpecialType", w, bits, 4, 11, 9, FieldCoding::OneHot));
    fields.push_back(WeaponNumber<&TWeapon::GeneralType>("GeneralType", w, bits, 4, 23, 7, FieldCoding::OneHot));
    fields.push_back(WeaponNumber<&TWeapon::Range>("Range", w, bits, 4, 20, 3, FieldCoding::OneHot));
    fields.push_back(WeaponNumber<&TWeapon::UnknownFlag>("UnknownFlag", w, bits, 4, 31, 1));
    // Built from Weapon, not WeaponNumber, as it has no place in the record. Its Size of 0 makes
    // RawFieldBits return 0 and PutFieldBits work with a width of 32 bits.
    UnitField pic = Weapon("Pic", w);
    pic.Home = FieldHome::WeaponNamesFile;
    pic.Max = kByteMax;
    pic.GetNumber = &GetWeapon<&TWeapon::Pic>;
    pic.PutNumber = &PutWeapon<&TWeapon::Pic>;
    fields.push_back(pic);
    // TextLimit stays 0, so SetFieldText checks a weapon name for its characters but not for its
    // length.
    UnitField name = Weapon("Name", w);
    name.Home = FieldHome::WeaponNamesFile;
    name.Coding = FieldCoding::Text;
    name.GetText = &GetWeaponName;
    name.TextRef = &WeaponNameRef;
    fields.push_back(name);
  }
  fields.push_back(Plain<&TMemUnit::Mass>("Mass", 0x44, 1));
  fields.push_back(Plain<&TMemUnit::CargoSize>("CargoSize", 0x45, 1));
  fields.push_back(
      Grouped(Plain<&TMemUnit::Composition>("Composition", 0x46, 2), "Composition", {{0, 8, "Lo"}, {8, 8, "Hi"}}));
  fields.push_back(Plain<&TMemUnit::Armor>("Armor", 0x48, 2));
  fields.push_back(Plain<&TMemUnit::CargoType>("CargoType", 0x4A, 1));
  fields.push_back(Flags(Plain<&TMemUnit::Shops>("Shops", 0x4B, 1), "Shops", kShopCaptions));
  fields.push_back(Plain<&TMemUnit::Jamming>("Jamming", 0x4C, 1));
  // Bits 0 and 7 have no control.
  fields.push_back(Grouped(Plain<&TMemUnit::ViewByte>("ViewByte", 0x4D, 1), "View",
                           {{1, 1, "4D-1"}, {2, 1, "4D-2"}, {3, 4, "View"}}));
  fields.push_back(Plain<&TMemUnit::Unknown4E>("Unknown4E", 0x4E, 1));
  fields.push_back(Plain<&TMemUnit::SpecialMarker>("SpecialMarker", 0x4F, 1));
  fields.push_back(Flags(Plain<&TMemUnit::EnterFlags>("EnterFlags", 0x50, 1), "Units can enter", kEnterCaptions));
  fields.push_back(Plain<&TMemUnit::Unknown52>("Unknown52", 0x52, 1));
  fields.push_back(Plain<&TMemUnit::Unknown53>("Unknown53", 0x53, 1));
  fields.push_back(Plain<&TMemUnit::Unknown54>("Unknown54", 0x54, 1));
  fields.push_back(Plain<&TMemUnit::Unknown55>("Unknown55", 0x55, 1));
  return fields;
}

// Turns the -1 of a field that is no array element into 0, which the plain accessors ignore.
// Without this the cast would give a huge index.
std::size_t Index(const UnitField& f) { return f.Index < 0 ? 0 : static_cast<std::size_t>(f.Index); }

[[noreturn]] void ThrowUnwritable(const std::string& what) {
  throw std::invalid_argument("The text holds " + what + ", which its file cannot hold");
}

}  // namespace

const std::vector<UnitField>& UnitFields() {
  // Built once and not changed afterwards, so pointers to its entries stay valid until the program
  // ends.
  static const std::vector<UnitField> kFields = MakeFields();
  return kFields;
}

// The comparison is exact, including case and brackets: "W1.Power" is found, "w1.power" is not.
const UnitField* FindUnitField(std::string_view name) {
  for (const UnitField& f : UnitFields())
    if (f.Name == name) return &f;
  return nullptr;
}

std::uint32_t RawFieldBits(const UnitField& field, const TFileUnit& record) {
  std::uint32_t word = 0;
  // The lowest byte comes first: bytes 0x2C, 0x01 of TankSize give 0x012C, which is 300. The
  // result holds at most four bytes, the largest Size in the table.
  for (std::size_t k = 0; k < field.Size; ++k) word |= static_cast<std::uint32_t>(record[field.Offset + k]) << (8 * k);
  // One-hot groups come out as raw bits, not decoded: a Range with its bit 2 alone set gives 4
  // here, while its number is 3.
  return field.Size == 0 ? 0 : GetBits(word, field.FirstBit, field.BitCount);
}

const std::array<std::uint8_t, kFileUnitSize>& FieldBitsOfRecord() {
  static const std::array<std::uint8_t, kFileUnitSize> kMask = [] {
    std::array<std::uint8_t, kFileUnitSize> mask{};
    for (const UnitField& f : UnitFields()) {
      if (f.Home != FieldHome::Record) continue;
      // The bits count from the field's first byte and may run into the next ones. Targets of the
      // first weapon, bits 4..10 from 0x34, sets 0xF0 in the mask of byte 0x34 and 0x07 in that of
      // 0x35.
      for (unsigned bit = f.FirstBit; bit < static_cast<unsigned>(f.FirstBit) + f.BitCount; ++bit)
        mask[f.Offset + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    }
    return mask;
  }();
  return kMask;
}

// Bit 3 of byte 0x35 is bit 0 of the first weapon's SpecialType: 8 * 1 + 3 - 11 = 0. A result
// below 0 or from BitCount up means the bit lies outside the field, which FieldAtBit tests for.
// The byte must not lie before the field's Offset.
int FieldValueBit(const UnitField& field, std::size_t offset, int bit) {
  return static_cast<int>(8 * (offset - field.Offset)) + bit - field.FirstBit;
}

const UnitField* FieldAtBit(std::size_t offset, int bit) {
  for (const UnitField& f : UnitFields()) {
    // Fields of one weapon word share Offset and Size, so this test lets them all through and the
    // bit range below picks the right one.
    if (f.Home != FieldHome::Record || offset < f.Offset || offset >= f.Offset + f.Size) continue;
    const int valueBit = FieldValueBit(f, offset, bit);
    if (valueBit >= 0 && valueBit < f.BitCount) return &f;
  }
  return nullptr;
}

// Asks for each bit in turn and keeps a field once, however many of the bits it holds. Byte 0x36
// meets SpecialType, Range and GeneralType in bit order; the sort then puts GeneralType before
// Range, as the table has them.
std::vector<const UnitField*> FieldsAtByte(std::size_t offset) {
  std::vector<const UnitField*> fields;
  for (int bit = 0; bit < 8; ++bit)
    if (const UnitField* f = FieldAtBit(offset, bit);
        f != nullptr && std::find(fields.begin(), fields.end(), f) == fields.end())
      fields.push_back(f);
  std::sort(fields.begin(), fields.end());  // the table is one vector: its order is the address order
  return fields;
}

// Takes a bit of the value, as FieldValueBit gives it, not a bit of the record byte. In MoveByte
// bits 3..7 lead to the part "Move", and bit 0 to nullptr.
const FieldPart* PartAtBit(const UnitField& field, int valueBit) {
  for (const FieldPart& part : field.Parts)
    if (valueBit >= part.FirstBit && valueBit < part.FirstBit + part.BitCount) return &part;
  return nullptr;
}

std::uint32_t GetFieldNumber(const UnitField& field, const TMemUnit& unit) {
  // A missing accessor is what marks a text field here; asking it for a number is a mistake of the
  // caller, hence logic_error and not a range error.
  if (field.GetNumber == nullptr) throw std::logic_error(field.Name + " is not a number");
  return field.GetNumber(unit, Index(field));
}

const std::string& GetFieldText(const UnitField& field, const TMemUnit& unit) {
  if (field.GetText == nullptr) throw std::logic_error(field.Name + " is not a text");
  return field.GetText(unit, Index(field));
}

void SetFieldNumber(const UnitField& field, TMemUnit& unit, long long value) {
  if (field.PutNumber == nullptr) throw std::logic_error(field.Name + " is not a number");
  // Compared as a signed 64-bit number before the conversion, so that -1 is refused and does not
  // become 4294967295.
  if (value < 0 || value > static_cast<long long>(field.Max))
    throw std::out_of_range("Value " + std::to_string(value) + " is out of range (0.." + std::to_string(field.Max) +
                            ")");
  field.PutNumber(unit, Index(field), static_cast<std::uint32_t>(value));
}

namespace {

// A count of 32 needs its own answer because the shift would be undefined; a count of 0 gives 0.
std::uint32_t LowBits(int count) { return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1; }

}  // namespace

std::uint32_t GetFieldBits(const UnitField& field, const TMemUnit& unit, int firstBit, int bitCount) {
  const std::uint32_t value = GetFieldNumber(field, unit);
  if (bitCount == 0) return value;
  // Keeps the shift below 32. The limit is the 32 bits of the returned number, not the width of
  // the field.
  if (firstBit < 0 || bitCount < 0 || firstBit + bitCount > 32)
    throw std::out_of_range(field.Name + " has no bits " + std::to_string(firstBit) + ".." +
                            std::to_string(firstBit + bitCount - 1));
  // For View, bits 3..6 of ViewByte, a byte of 0x58 gives (88 >> 3) & 15 = 11.
  return (value >> firstBit) & LowBits(bitCount);
}

void PutFieldBits(const UnitField& field, TMemUnit& unit, int firstBit, int bitCount, std::uint32_t value) {
  if (bitCount == 0) {
    SetFieldNumber(field, unit, value);
    return;
  }
  // The width of the number the field is read from: its bytes, or a value of its own.
  const int width = field.Size != 0 ? static_cast<int>(8 * field.Size) : 32;
  if (firstBit < 0 || bitCount < 0 || firstBit + bitCount > width)
    throw std::out_of_range(field.Name + " has no bits " + std::to_string(firstBit) + ".." +
                            std::to_string(firstBit + bitCount - 1));
  // Measured up to the top of the field, not by bitCount: View starts at bit 3 of 8, so 31 passes
  // although the part has 4 bits, and 32 is refused.
  if (value > LowBits(width - firstBit))
    throw std::out_of_range("Value " + std::to_string(value) + " does not fit bit " + std::to_string(firstBit) +
                            " and above of " + field.Name);
  const std::uint32_t old = GetFieldNumber(field, unit);
  // Clears the part's own bits and ORs the value in. With 0x05 in ViewByte, a View of 31 gives
  // 0x05 | 0xF8 = 0xFD. Bit 7 lies outside the cleared bits, so a smaller View set later leaves it
  // on. PutNumber is called directly because SetFieldNumber would refuse an old value whose kept
  // bits exceed Max.
  field.PutNumber(unit, Index(field), (old & ~(LowBits(bitCount) << firstBit)) | (value << firstBit));
}

void SetFieldText(const UnitField& field, TMemUnit& unit, std::string bytes) {
  if (field.TextRef == nullptr) throw std::logic_error(field.Name + " is not a text");
  if (field.TextLimit != 0 && bytes.size() > field.TextLimit)
    throw std::length_error("The text is " + std::to_string(bytes.size()) + " characters long; its file keeps " +
                            std::to_string(field.TextLimit));
  const bool weapon = field.Home == FieldHome::WeaponNamesFile;
  // The lengths are given because the sets begin with a NUL, at which a string_view made from the
  // bare literal would end, leaving nothing to search for.
  const std::size_t bad = bytes.find_first_of(weapon ? std::string_view("\0\r\n:", 4) : std::string_view("\0\r\n", 3));
  if (bad != std::string::npos) {
    // Reports the first bad byte found. No case needs a break, since ThrowUnwritable does not
    // return, and the default can only be the colon of a weapon name.
    switch (bytes[bad]) {
      case '\0':
        ThrowUnwritable("a NUL byte");
      case '\r':
        ThrowUnwritable("a carriage return");
      case '\n':
        ThrowUnwritable("a line feed");
      default:
        ThrowUnwritable("\":\"");
    }
  }
  // Only the lone dash is refused; a name such as "-5" passes.
  if (weapon && bytes == "-")
    throw std::invalid_argument("A weapon name \"-\" would read back empty: the file writes it for no name");
  // Reached after all checks, so a text that was refused leaves the old one in place.
  field.TextRef(unit, Index(field)) = std::move(bytes);
}
