#include "document/recordsurvey.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "unitdata/unitfields.h"

namespace {

using Units = std::vector<std::size_t>;

// Four records written byte by byte: what each unit sets is in the comments.
std::vector<TFileUnit> Records() {
  std::vector<TFileUnit> r(4, TFileUnit{});
  r[0][0x04] = 0x20;  // 04-5
  r[2][0x04] = 0x21;  // 04-5, build roads popup
  r[3][0x04] = 0x01;  // build roads popup
  r[1][0x0C] = 7;
  r[3][0x0C] = 7;
  r[2][0x0C] = 200;
  r[1][0x51] = 0x12;  // no field holds it
  r[3][0x18] = 0x01;  // bit 0 of the move byte: no control
  r[0][0x37] = 0x40;  // bit 30 of weapon 1's word: no field
  r[1][0x37] = 0x80;  // W1.UnknownFlag
  r[2][0x4D] = 0x30;  // view 6: no flag
  return r;
}

const SurveyEntry& Entry(const std::vector<SurveyEntry>& entries, std::size_t offset, int bit) {
  const auto e = std::find_if(entries.begin(), entries.end(),
                              [&](const SurveyEntry& s) { return s.Offset == offset && s.Bit == bit; });
  EXPECT_NE(e, entries.end()) << offset << " bit " << bit;
  static const SurveyEntry kNone;
  return e == entries.end() ? kNone : *e;
}

bool Listed(const std::vector<SurveyEntry>& entries, std::size_t offset, int bit) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const SurveyEntry& s) { return s.Offset == offset && s.Bit == bit; });
}

}  // namespace

TEST(RecordSurvey, FlagBitsNameTheUnitsThatSetThem) {
  const std::vector<SurveyEntry> s = SurveyRecords(Records());
  struct Case {
    std::size_t Offset;
    int Bit;
    const char* Field;
    const char* Caption;
    Units Set;
  } cases[] = {
      {0x04, 5, "SpecialFlags[0]", "04-5", {0, 2}},
      {0x04, 0, "SpecialFlags[0]", "build roads popup", {2, 3}},
      {0x04, 6, "SpecialFlags[0]", "04-6", {}},
      {0x18, 0, "MoveByte", "", {3}},
      {0x18, 1, "MoveByte", "18-1", {}},
      {0x37, 6, "", "", {0}},
      {0x37, 7, "W1.UnknownFlag", "", {1}},
      {0x4D, 7, "ViewByte", "", {}},
      {0x50, 6, "EnterFlags", "Aircrafts", {}},
  };
  for (const Case& c : cases) {
    const SurveyEntry& e = Entry(s, c.Offset, c.Bit);
    EXPECT_EQ(e.Field, c.Field) << c.Offset << " bit " << c.Bit;
    EXPECT_EQ(e.Caption, c.Caption) << c.Offset << " bit " << c.Bit;
    EXPECT_EQ(e.Units, c.Set) << c.Offset << " bit " << c.Bit;
  }
  // Bits of a number are no flags: movement, view, a weapon's power, its targets' group word.
  for (const auto& [offset, bit] : {std::pair<std::size_t, int>{0x18, 3}, {0x4D, 4}, {0x1C, 0}, {0x48, 0}})
    EXPECT_FALSE(Listed(s, offset, bit)) << offset << " bit " << bit;
}

TEST(RecordSurvey, UnknownBytesTellTheirValues) {
  const std::vector<SurveyEntry> s = SurveyRecords(Records());
  const SurveyEntry& c = Entry(s, 0x0C, -1);
  EXPECT_EQ(c.Field, "Unknown0C");
  ASSERT_EQ(c.Values.size(), 3u);
  EXPECT_EQ(c.Values[0].Value, 0);
  EXPECT_EQ(c.Values[0].Units, Units{0});
  EXPECT_EQ(c.Values[1].Value, 7);
  EXPECT_EQ(c.Values[1].Units, (Units{1, 3}));
  EXPECT_EQ(c.Values[2].Value, 200);
  EXPECT_EQ(c.Values[2].Units, Units{2});
  const SurveyEntry& reserved = Entry(s, 0x51, -1);
  EXPECT_EQ(reserved.Field, "");
  ASSERT_EQ(reserved.Values.size(), 2u);
  EXPECT_EQ(reserved.Values[1].Value, 0x12);
  EXPECT_EQ(reserved.Values[1].Units, Units{1});
  // Every byte of no known meaning is listed as a byte, and only those.
  std::vector<std::size_t> bytes;
  for (const SurveyEntry& e : s)
    if (e.Bit < 0) bytes.push_back(e.Offset);
  EXPECT_EQ(bytes, (std::vector<std::size_t>{0x00, 0x01, 0x02, 0x03, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x4E, 0x51, 0x52,
                                             0x53, 0x54, 0x55, 0x56, 0x57}));
}

TEST(RecordSurvey, FieldsOfABitAndOfAByte) {
  EXPECT_EQ(FieldAtBit(0x49, 7)->Name, "Armor");
  EXPECT_EQ(FieldAtBit(0x35, 0)->Name, "W1.Targets");  // bit 8 of the word
  EXPECT_EQ(FieldAtBit(0x35, 3)->Name, "W1.SpecialType");
  EXPECT_EQ(FieldAtBit(0x3A, 6)->Name, "W2.Range");        // bit 22
  EXPECT_EQ(FieldAtBit(0x3A, 7)->Name, "W2.GeneralType");  // bit 23
  EXPECT_EQ(FieldAtBit(0x3B, 6), nullptr);                 // bit 30
  EXPECT_EQ(FieldAtBit(0x51, 0), nullptr);
  std::vector<std::string> names;
  for (const UnitField* f : FieldsAtByte(0x36)) names.push_back(f->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"W1.SpecialType", "W1.GeneralType", "W1.Range"}));
}

TEST(RecordSurvey, RecordBytesKeepNameIdsAndFileRecordsTheFileBytes) {
  TMemUnit u;
  u.NameIds = {0x0102, 3, 0x0400};
  u.Armor = 0x1234;
  const TFileUnit r = UnitRecordBytes(u);
  EXPECT_EQ(r[0x10], 0x02);
  EXPECT_EQ(r[0x11], 0x01);
  EXPECT_EQ(r[0x15], 0x04);
  EXPECT_EQ(r[0x48], 0x34);
  UnitDocument doc;
  doc.UnitFileName = "UNIT.DAT";
  doc.Units.Append(u);
  doc.Units.Append(u);
  std::string bytes(kFileUnitSize + 10, '\0');  // one record and a tail
  bytes[0x51] = 0x12;
  doc.OnDisk.emplace_back("UNIT.DAT", bytes);
  const std::vector<TFileUnit> file = FileRecords(doc);
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0][0x51], 0x12);
  EXPECT_EQ(file[0][0x48], 0);     // as read, not as edited since
  EXPECT_EQ(file[1][0x48], 0x34);  // not in the file: as a save writes it
  // With its unit-names file a save numbers the ids by the unit's place.
  EXPECT_EQ(DocumentRecords(doc)[1][0x10], 0x02);
  doc.NamesFileName = "UNIT000.TXT";
  const std::vector<TFileUnit> saved = DocumentRecords(doc);
  EXPECT_EQ(saved[1][0x10], 1);
  EXPECT_EQ(saved[1][0x12], 65);
  EXPECT_EQ(saved[1][0x14], 129);
  EXPECT_EQ(saved[1][0x15], 0);
}
