#include "unitdata/unitfields.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

// The table's offsets and bits must be where the record codec puts each value.
TEST(UnitFields, EachRecordFieldSitsWhereTheRecordKeepsIt) {
  std::set<std::string> names;
  std::array<std::uint8_t, kFileUnitSize> claimed{};
  for (const UnitField& f : UnitFields()) {
    SCOPED_TRACE(f.Name);
    EXPECT_TRUE(names.insert(f.Name).second);
    EXPECT_EQ(FindUnitField(f.Name), &f);
    if (f.Home != FieldHome::Record) continue;
    for (std::uint32_t value : {1u, f.Max}) {
      TMemUnit unit;
      SetFieldNumber(f, unit, value);
      EXPECT_EQ(GetFieldNumber(f, unit), value);
      TFileUnit record = MemUnitToFileUnit(unit);
      if (f.Member == "NameIds") {  // the unit-file writer puts the ids
        record[f.Offset] = static_cast<std::uint8_t>(value & 0xFF);
        record[f.Offset + 1] = static_cast<std::uint8_t>(value >> 8);
      }
      const std::uint32_t raw = RawFieldBits(f, record);
      EXPECT_EQ(raw, f.Coding == FieldCoding::OneHot ? 1u << (value - 1) : value);
      // Nothing outside the field's bits.
      TFileUnit others = record;
      for (unsigned bit = f.FirstBit; bit < f.FirstBit + f.BitCount; ++bit)
        others[f.Offset + bit / 8] &= static_cast<std::uint8_t>(~(1u << (bit % 8)));
      EXPECT_EQ(others, TFileUnit{});
    }
    // No two fields share a bit.
    for (unsigned bit = f.FirstBit; bit < f.FirstBit + f.BitCount; ++bit) {
      const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
      EXPECT_EQ(claimed[f.Offset + bit / 8] & mask, 0) << bit;
      claimed[f.Offset + bit / 8] |= mask;
    }
  }
  // 4 + 3 + 4 bytes, 3 ids, 3 names, 5 fields up to the weapons, 4 weapons of 12, 15 fields after them.
  EXPECT_EQ(UnitFields().size(), 85u);
  EXPECT_EQ(FindUnitField("W5.Power"), nullptr);
  EXPECT_EQ(FindUnitField("Names"), nullptr);
}

// Flag bytes and bit groups as the window edits them: parts within their field, none sharing a
// bit, every flag of a flag byte a part of its own, captioned as its check box.
TEST(UnitFields, FlagsAndBitGroupsAreTheWindowsParts) {
  for (const UnitField& f : UnitFields()) {
    SCOPED_TRACE(f.Name);
    std::uint32_t claimed = 0;
    for (const FieldPart& part : f.Parts) {
      EXPECT_LE(part.FirstBit + part.BitCount, f.BitCount);
      const std::uint32_t bits = ((1u << part.BitCount) - 1) << part.FirstBit;
      EXPECT_EQ(claimed & bits, 0u);
      claimed |= bits;
      EXPECT_FALSE(part.Caption.empty());
    }
    const bool flags = f.Member == "SpecialFlags" || f.Member == "TerrainFlags" || f.Member == "Shops" ||
                       f.Member == "EnterFlags" || f.WeaponMember == "Targets";
    if (flags) {
      EXPECT_EQ(claimed, (1u << f.BitCount) - 1);
    }
    if (f.Parts.empty()) {
      EXPECT_TRUE(f.PartsTitle.empty());
    }
  }
  struct Case {
    const char* Field;
    std::size_t Part;
    unsigned FirstBit, BitCount;
    const char* Title;
    const char* Caption;
  };
  const Case cases[] = {
      {"SpecialFlags[0]", 4, 4, 1, "Special", "cargo popup"},
      {"SpecialFlags[3]", 7, 7, 1, "Special", "07-7 (only ships)"},
      {"TerrainFlags[2]", 0, 0, 1, "Terrain", "shallow water"},
      {"Shops", 3, 3, 1, "Shops", "Factory"},
      {"EnterFlags", 6, 6, 1, "Units can enter", "Aircrafts"},
      {"W3.Targets", 2, 2, 1, "Target", "Gnd"},
      {"MoveByte", 2, 3, 5, "Move", "Move"},
      {"ViewByte", 0, 1, 1, "View", "4D-1"},
      {"Composition", 1, 8, 8, "Composition", "Hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    const UnitField& f = *FindUnitField(c.Field);
    ASSERT_LT(c.Part, f.Parts.size());
    EXPECT_EQ(f.Parts[c.Part].FirstBit, c.FirstBit);
    EXPECT_EQ(f.Parts[c.Part].BitCount, c.BitCount);
    EXPECT_EQ(f.PartsTitle, c.Title);
    EXPECT_EQ(f.Parts[c.Part].Caption, c.Caption);
  }
  EXPECT_TRUE(FindUnitField("Armor")->Parts.empty());
  EXPECT_TRUE(FindUnitField("W1.SpecialType")->Parts.empty());  // one value of a list
}

TEST(UnitFields, ValuesBeyondWhatAFieldStoresAreRefused) {
  struct Case {
    const char* Field;
    long long Max;
  };
  const Case cases[] = {{"MoveByte", 255},     {"Armor", 65535},      {"NameIds[2]", 65535},   {"W1.Targets", 127},
                        {"W2.SpecialUse", 4},  {"W3.SpecialType", 9}, {"W4.GeneralType", 7},   {"W1.Range", 3},
                        {"W1.UnknownFlag", 1}, {"W1.Pic", 255},       {"SpecialFlags[3]", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    const UnitField& f = *FindUnitField(c.Field);
    TMemUnit unit;
    SetFieldNumber(f, unit, c.Max);
    EXPECT_EQ(GetFieldNumber(f, unit), c.Max);
    for (long long bad : {c.Max + 1, -1LL}) {
      try {
        SetFieldNumber(f, unit, bad);
        ADD_FAILURE();
      } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Value " + std::to_string(bad) + " is out of range (0.." + std::to_string(c.Max) + ")");
      }
    }
    EXPECT_EQ(GetFieldNumber(f, unit), c.Max);
  }
}

TEST(UnitFields, NamesTakeWhatTheirFileGivesBack) {
  TMemUnit unit;
  const UnitField& shortName = *FindUnitField("Names[2]");
  const UnitField& weaponName = *FindUnitField("W2.Name");
  SetFieldText(shortName, unit, "Abcd");
  SetFieldText(weaponName, unit, std::string(40, 'x') + "\xE4-");
  EXPECT_EQ(unit.Names[2], "Abcd");
  EXPECT_EQ(unit.Weapons[1].Name, std::string(40, 'x') + "\xE4-");

  EXPECT_THROW(SetFieldText(shortName, unit, "Abcde"), std::length_error);
  EXPECT_THROW(SetFieldText(*FindUnitField("Names[0]"), unit, std::string(17, 'x')), std::length_error);
  for (const std::string& bad : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)}) {
    EXPECT_THROW(SetFieldText(shortName, unit, bad), std::invalid_argument);
    EXPECT_THROW(SetFieldText(weaponName, unit, bad), std::invalid_argument);
  }
  EXPECT_THROW(SetFieldText(weaponName, unit, "a:b"), std::invalid_argument);
  EXPECT_THROW(SetFieldText(weaponName, unit, "-"), std::invalid_argument);
  SetFieldText(shortName, unit, "a:b");
  EXPECT_EQ(unit.Names[2], "a:b");
  EXPECT_EQ(unit.Weapons[1].Name, std::string(40, 'x') + "\xE4-");
}

// A control's bits of a field: the others, also bits beyond what the field stores, stay.
TEST(UnitFields, ControlsGetAndPutTheirOwnBits) {
  struct Case {
    const char* Field;
    std::uint32_t Before;
    int FirstBit, BitCount;
    std::uint32_t Put;
    std::uint32_t After;  // the field's value
    std::uint32_t Got;    // the bits read back
  };
  const Case cases[] = {
      {"MoveByte", 0x07, 3, 5, 31, 0xFF, 31},
      {"MoveByte", 0xFF, 1, 1, 0, 0xFD, 0},
      // Wider than its bits: the value reaches into the byte's top bit, which the control does not show.
      {"ViewByte", 0x01, 3, 4, 20, 0xA1, 4},
      {"Composition", 0x0A05, 8, 8, 3, 0x0305, 3},
      {"W1.Targets", 0x205, 1, 1, 1, 0x207, 1},
      {"W4.Targets", 0x205, 0, 1, 0, 0x204, 0},
      {"Armor", 7, 0, 0, 65535, 65535, 65535},
      {"W2.Range", 1, 0, 0, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " bit " + std::to_string(c.FirstBit));
    const UnitField& f = *FindUnitField(c.Field);
    TMemUnit unit;
    f.PutNumber(unit, f.Index < 0 ? 0 : static_cast<std::size_t>(f.Index), c.Before);
    const TMemUnit others = unit;
    PutFieldBits(f, unit, c.FirstBit, c.BitCount, c.Put);
    EXPECT_EQ(GetFieldNumber(f, unit), c.After);
    EXPECT_EQ(GetFieldBits(f, unit, c.FirstBit, c.BitCount), c.Got);
    TMemUnit rest = unit;
    f.PutNumber(rest, f.Index < 0 ? 0 : static_cast<std::size_t>(f.Index), c.Before);
    EXPECT_EQ(rest, others);  // no other field changed
  }
  struct Bad {
    const char* Field;
    int FirstBit, BitCount;
    std::uint32_t Put;
  };
  const Bad bad[] = {
      {"Armor", 0, 0, 65536},    // the whole value, beyond what the field stores
      {"MoveByte", 3, 5, 32},    // 32 x 8 does not fit the byte
      {"MoveByte", 6, 3, 0},     // bits beyond the byte
      {"W1.Power", 0, 17, 0},    // bits beyond the word
      {"W1.Targets", -1, 1, 0},  // no such bit
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(std::string(b.Field) + " bit " + std::to_string(b.FirstBit));
    const UnitField& f = *FindUnitField(b.Field);
    TMemUnit unit;
    EXPECT_THROW(PutFieldBits(f, unit, b.FirstBit, b.BitCount, b.Put), std::out_of_range);
    EXPECT_EQ(unit, TMemUnit{});
  }
}
