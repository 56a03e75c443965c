#pragma once
// Tooltips that say where a control's value lives in the 88-byte record. The places come from the
// record's field table, so a tip cannot drift from the bytes its control edits.
#include <QString>
#include <string_view>

struct UnitField;

// The field of the table by its name; a name missing from the table is a programming error.
const UnitField& RecordField(std::string_view name);

// "offset 0x48, 16-bit", "offset 0x47, 8-bit", "offset 0x18, bits 3-7", "offset 0x04, bit 3",
// "offset 0x38, bits 4-10 of the 32-bit weapon word". The bits count from bit 0 of the field's
// little-endian number; firstBit < 0 takes the field's own bits.
QString RecordPlace(const UnitField& field, int firstBit = -1, int bitCount = 0);

// "Title: place, range. Meaning" with the parts that are empty left out.
QString FieldTip(const QString& title, const QString& place, const QString& range, const QString& meaning = {});

// The caption a flag box shows, read for its tip: "04-5" marks an unknown meaning, a note in
// brackets ("04-7 (only UX)") tells where it was seen.
QString FlagMeaning(const QString& caption);
