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

// What a CSV form begins with under --bom.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A text cell as the CSV forms write it: in quotes, a quote in it doubled.
std::string QuotedCell(std::string_view text);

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
// UTF-8 or UTF-16 byte-order mark, a "sep=;" first line, an unnamed first column (an index),
// unnamed empty columns at the end, columns headed "#..." (notes) and rows with no value at all
// are passed over. An empty cell of a field is refused; a quoted one ("") clears a name. Throws
// std::invalid_argument naming the line and column, or the unit, field and value (an excerpt of
// it), at the first row that cannot be read; `check` sees each edit as it is read.
ChangeSet CsvToEdits(std::string_view text, const UnitDocument& document, const CsvReading& reading,
                     const ChangeCheck& check = {});

// CSV text as rows of cells, each with the line it starts on and whether each cell was quoted;
// empty lines are skipped.
struct CsvRow {
  std::size_t Line = 0;
  std::vector<std::string> Cells;
  std::vector<bool> Quoted;
};
// One row at a time, so that a long file is never held as cells all at once.
class CsvSplitter {
 public:
  CsvSplitter(std::string_view text, char separator);
  // The next row; false at the end. Throws std::invalid_argument for a quoted cell not closed.
  bool Next(CsvRow& row);

 private:
  std::string_view FText;
  char FSeparator;
  std::size_t FAt = 0;
  std::size_t FLine = 1;
};
std::vector<CsvRow> SplitCsv(std::string_view text, char separator);
