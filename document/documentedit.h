#pragma once
// Edits by field name for front ends that change a document without the window: each value is
// checked against what its field can store, and the edits are made all or none.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/unitdocument.h"
#include "unitdata/unitfields.h"

// A value for one field of one unit type.
struct FieldEdit {
  std::size_t Unit = 0;
  const UnitField* Field = nullptr;
  std::variant<long long, std::string> Value;  // a number, or text as code page 1252 bytes
};

// How every message names a unit: "Unit 3", and with a name (UTF-8) "Unit 3 \"Walker\"", the
// name quoted as QuoteText quotes it.
std::string UnitLabel(std::size_t unit, std::string_view name = {});
// The same with the unit's first name when the unit-names file was read.
std::string UnitLabel(const UnitDocument& document, std::size_t unit);

// The document's records with the edits made in order; the document itself is not touched.
// Throws on the first edit that cannot be made, naming the unit, the field and the value:
// std::out_of_range for a unit the file does not hold or a value the field cannot store,
// std::length_error for a name longer than its limit, std::invalid_argument for a number given
// to a text or text to a number, a name or picture whose companion file was not read, text
// a names file cannot hold, and new name ids while the unit-names file is read (a save numbers
// them itself then).
UnitTable EditedUnits(const UnitDocument& document, const std::vector<FieldEdit>& edits);
// One edit made on `units` (the document's records, edited so far), checked and refused as above:
// for readers that stop at the first change that cannot be made.
void ApplyEdit(const UnitDocument& document, UnitTable& units, const FieldEdit& edit);
