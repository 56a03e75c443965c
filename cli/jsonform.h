#pragma once
// The JSON form: a whole document with its companion files, and change files read back.
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "document/documentedit.h"
#include "document/unitdocument.h"

using Json = nlohmann::ordered_json;

// The field's value: a number, or a name as UTF-8 text.
Json JsonValue(const UnitField& field, const TMemUnit& unit);

// Every field of every record by its TMemUnit name ("Unit" its number, arrays as arrays, weapons
// as objects with their TWeapon names), the companion files read and their form, the warnings.
Json DocumentToJson(const OpenedDocument& opened);

// A change file: a dump, its "units" array alone, or any part of either. Each unit object needs
// "Unit"; its other keys are the dump's (null or a missing element leaves a value as it is) or the
// flat field names of the CSV form ("W1.Power", "Names[0]"). Throws std::invalid_argument
// naming what cannot be read (the unit and field where there is one).
std::vector<FieldEdit> JsonToEdits(std::string_view text, const UnitDocument& document);
