#pragma once
// The survey's forms: which units set each flag bit and the values each byte of no known meaning
// takes, as lines to read, as JSON for scripts and as CSV for spreadsheets.
#include <string>
#include <vector>

#include "csvform.h"
#include "document/recordsurvey.h"
#include "document/unitdocument.h"
#include "document/unitjson.h"

// One line per entry, units by number and first name ("0x04 bit 5  SpecialFlags[0] \"04-5\": set in
// 2 of 38 units: 0 \"Walker\", 2 \"Tank\""); a list of more than half the units names the others
// ("all but ...").
std::string SurveyToText(const UnitDocument& document, const std::vector<SurveyEntry>& entries);

// "unitFile", "unitCount", then "bytes" (offset, offsetHex, field, values: value, count, units)
// and "bits" (offset, offsetHex, bit, field, caption, count, units); each unit as {unit, name},
// the name null without the unit-names file, and a field or caption that is not there null.
Json SurveyToJson(const UnitDocument& document, const std::vector<SurveyEntry>& entries);

// One row per entry under the header Offset, Bit, Field, Caption, Count, Values, Units: a bit's
// count of units that set it and their numbers ("0 2"); a byte's count of values, each value with
// its count ("0:36 7:2") and with its units ("0: 0 4 5; 7: 1 3"). Text cells are quoted.
std::string SurveyToCsv(const std::vector<SurveyEntry>& entries, const CsvStyle& style);
