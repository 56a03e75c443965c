#pragma once
// The CSV form: one row per unit type under a header of field names, weapons flattened
// ("W1.Power"), names as UTF-8 (or Windows-1252), for spreadsheets.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/documentedit.h"
#include "document/fieldvalues.h"
#include "document/unitdocument.h"
#include "encodings.h"

struct CsvStyle {
  char Separator = ',';
  bool Bom = false;  // the UTF-8 byte-order mark first, which some spreadsheets need to read UTF-8
  CsvEncoding Encoding = CsvEncoding::Utf8;
};

// The column "Unit", then `fields`. Rows end in LF. Every name is quoted, so that a spreadsheet
// that imports quoted cells as text keeps "007" and "1E5" as they are; a quote in it is doubled.
std::string DocumentToCsv(const UnitDocument& document, const std::vector<const UnitField*>& fields,
                          const CsvStyle& style);

struct CsvReading {
  std::optional<char> Separator;  // none: a "sep=" first line, else the one after the first header cell
  CsvEncoding Encoding = CsvEncoding::Utf8;
};

// A change file: a header row with the column "Unit" and any field columns, matched without
// regard to case, then one row per unit type to change. As spreadsheets and pandas write it: a
// byte-order mark, a "sep=;" first line, an unnamed first column (an index), unnamed empty
// columns at the end and rows with no value at all are passed over. Throws
// std::invalid_argument naming the line and column, or the unit, field and value.
ChangeSet CsvToEdits(std::string_view text, const UnitDocument& document, const CsvReading& reading);

// Splits CSV text into rows of cells, each with the line it starts on; empty lines are skipped.
struct CsvRow {
  std::size_t Line = 0;
  std::vector<std::string> Cells;
};
std::vector<CsvRow> SplitCsv(std::string_view text, char separator);
