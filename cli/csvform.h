#pragma once
// The CSV form: one row per unit type under a header of field names, weapons flattened
// ("W1.Power"), names as UTF-8, for spreadsheets.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/documentedit.h"
#include "document/unitdocument.h"

// Rows end in LF; a cell is quoted when it holds the separator, a quote or a line break.
// `bom` puts the UTF-8 byte-order mark first, which some spreadsheets need to read UTF-8.
std::string DocumentToCsv(const UnitDocument& document, char separator, bool bom);

// A change file: a header row with the column "Unit" and any field columns, then one row per unit
// type to change. A byte-order mark is skipped. Without a separator, the one after the first
// header cell is taken (",", ";", tab or "|"). Throws std::invalid_argument naming the line, or
// the unit, field and value.
std::vector<FieldEdit> CsvToEdits(std::string_view text, const UnitDocument& document, std::optional<char> separator);

// Splits CSV text into rows of cells, each with the line it starts on; empty lines are skipped.
struct CsvRow {
  std::size_t line = 0;
  std::vector<std::string> cells;
};
std::vector<CsvRow> SplitCsv(std::string_view text, char separator);
