#include "csvform.h"

#include <set>
#include <stdexcept>

#include "fieldvalues.h"
#include "gametext/codepage.h"

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kUnitColumn = "Unit";

std::string Cell(const std::string& text, char separator) {
  if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

char DetectSeparator(std::string_view text) {
  for (char c : text) {
    if (c == '\r' || c == '\n') break;
    if (c == ',' || c == ';' || c == '\t' || c == '|') return c;
  }
  return ',';
}

std::string LineText(std::size_t line) { return "Line " + std::to_string(line); }

}  // namespace

std::string DocumentToCsv(const UnitDocument& document, char separator, bool bom) {
  const std::vector<const UnitField*> fields = DocumentFields(document);
  std::string csv = bom ? std::string(kBom) : std::string();
  csv += kUnitColumn;
  for (const UnitField* f : fields) (csv += separator) += f->name;
  csv += '\n';
  for (std::size_t i = 0; i < document.Units.Count(); ++i) {
    const TMemUnit& unit = document.Units[i];
    csv += std::to_string(i);
    for (const UnitField* f : fields) {
      csv += separator;
      csv +=
          f->IsText() ? Cell(AnsiToUtf8(GetFieldText(*f, unit)), separator) : std::to_string(GetFieldNumber(*f, unit));
    }
    csv += '\n';
  }
  return csv;
}

std::vector<CsvRow> SplitCsv(std::string_view text, char separator) {
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string cell;
  bool quoted = false;    // inside quotes
  bool anything = false;  // the row has begun
  std::size_t line = 1;
  std::size_t quoteLine = 0;
  auto endRow = [&] {
    if (anything) {
      row.cells.push_back(std::move(cell));
      rows.push_back(std::move(row));
    }
    row = CsvRow{};
    cell.clear();
    anything = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!anything) row.line = line;
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        cell += c;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
      ++line;
      continue;
    }
    anything = true;
    if (c == separator) {
      row.cells.push_back(std::move(cell));
      cell.clear();
    } else if (c == '"' && cell.empty()) {
      quoted = true;
      quoteLine = line;
    } else {
      cell += c;
    }
  }
  if (quoted) throw std::invalid_argument(LineText(quoteLine) + ": a quoted cell is not closed");
  endRow();
  return rows;
}

std::vector<FieldEdit> CsvToEdits(std::string_view text, const UnitDocument& document, std::optional<char> separator) {
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  const std::vector<CsvRow> rows = SplitCsv(text, separator.value_or(DetectSeparator(text)));
  if (rows.empty()) throw std::invalid_argument("The changes hold no header row");

  const CsvRow& header = rows.front();
  std::vector<const UnitField*> columns;
  std::optional<std::size_t> unitColumn;
  std::set<std::string> seen;
  for (std::size_t c = 0; c < header.cells.size(); ++c) {
    const std::string& name = header.cells[c];
    if (!seen.insert(name).second)
      throw std::invalid_argument(LineText(header.line) + ": the column \"" + name + "\" comes twice");
    if (name == kUnitColumn) unitColumn = c;
    const UnitField* field = FindUnitField(name);
    if (field == nullptr && name != kUnitColumn)
      throw std::invalid_argument(LineText(header.line) + ": the column \"" + name +
                                  "\" is no field of a unit type (is the separator right?)");
    columns.push_back(field);
  }
  if (!unitColumn) throw std::invalid_argument(LineText(header.line) + ": the header has no column \"Unit\"");

  std::vector<FieldEdit> edits;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    if (row.cells.size() != columns.size())
      throw std::invalid_argument(LineText(row.line) + ": " + std::to_string(row.cells.size()) + " cells, but " +
                                  std::to_string(columns.size()) + " columns in the header");
    const std::string& unitCell = row.cells[*unitColumn];
    std::size_t unit = 0;
    if (unitCell.empty() || unitCell.find_first_not_of("0123456789") != std::string::npos || unitCell.size() > 9)
      throw std::invalid_argument(LineText(row.line) + ": \"" + unitCell + "\" is no unit number");
    unit = std::stoul(unitCell);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (columns[c] == nullptr) continue;
      const UnitField& field = *columns[c];
      edits.push_back(field.IsText() ? TextEdit(document, unit, field, row.cells[c])
                                     : NumberTextEdit(document, unit, field, row.cells[c]));
    }
  }
  return edits;
}
