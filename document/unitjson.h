#pragma once
// The JSON form: a whole document with its companion files, and change files read back.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "document/documentedit.h"
#include "document/fieldvalues.h"
#include "document/unitdocument.h"

using Json = nlohmann::ordered_json;

// The field's value: a number, or a name as UTF-8 text.
Json JsonValue(const UnitField& field, const TMemUnit& unit);

// The dump's object for one record: "Unit" its number, then `fields` (given in the field table's order).
Json UnitJson(const std::vector<const UnitField*>& fields, const TMemUnit& unit, std::size_t number);

// `fields` of every record by their TMemUnit names ("Unit" its number, arrays as arrays, weapons
// as objects with their TWeapon names; elements not chosen are null), the companion files read
// and their form, the language version whose folder the names came from ("ger", "eng", or null)
// and the warnings.
Json DocumentToJson(const OpenedDocument& opened, const std::vector<const UnitField*>& fields,
                    const std::string& language);

// A change file: a dump, its "units" array alone, or any part of either. Each unit object needs
// "Unit"; its other keys are the dump's or the flat field names of the CSV form ("W1.Power",
// "Names[0]"). null leaves a value as it is, wherever it stands (an element, a weapon, a field:
// what pandas writes for an empty cell); a number with a fraction of zero (1500.0) is that whole
// number. A unit given twice, a key given twice in one object and a field given both flat and
// nested are refused. Throws std::invalid_argument naming what cannot be read (the unit and
// field where there is one), quoting a value by its excerpt. `check` sees each edit as it is read.
ChangeSet JsonToChanges(std::string_view text, const UnitDocument& document, const ChangeCheck& check = {});
// Throws std::invalid_argument naming the first key given twice in one object of the JSON text
// (a parse keeps the last and says nothing).
void RefuseDuplicateKeys(std::string_view text);
// The edits alone.
std::vector<FieldEdit> JsonToEdits(std::string_view text, const UnitDocument& document);
