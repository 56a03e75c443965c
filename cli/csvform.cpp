/*
 * Writes a unit table as CSV and reads a CSV of changes back into edits. Reading keeps a fixed
 * order: the bytes become UTF-8 without a mark, a "sep=" line is cut off, the separator is
 * settled, the header is turned into columns, and then the rows are pulled one at a time from
 * CsvSplitter. The header gives each position a ColumnKind, and that kind decides what the cells
 * below it may hold. Input that cannot be read ends the work with an exception.
 */
#include "csvform.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "fileio/fileio.h"
#include "gametext/codepage.h"

namespace {

constexpr const char* kUnitColumn = "Unit";
// What a spreadsheet keeps of the mark when it opens UTF-8 as Windows-1252 and saves UTF-8.
constexpr std::string_view kBomReadAs1252 = "\u00EF\u00BB\u00BF";

// The first candidate in the first line wins, not the most frequent one: "Unit;Armor" gives ';'. A
// header of a single column reaches the line end and gets the comma.
char DetectSeparator(std::string_view text) {
  for (char c : text) {
    if (c == '\r' || c == '\n') break;
    if (c == ',' || c == ';' || c == '\t' || c == '|') return c;
  }
  return ',';
}

// A first line "sep=;" (quoted or not) names the separator; it is cut from the text, whose
// line numbers stay as they were.
std::optional<char> TakeSeparatorLine(std::string_view& text) {
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  std::string_view inner = line;
  if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') inner = inner.substr(1, inner.size() - 2);
  // Exactly five characters: "sep=;" has its separator at index 4, while "sep=" and "sep=;;" are
  // left in place and read as a header.
  if (inner.size() != 5 || !inner.starts_with("sep=")) return std::nullopt;
  text.remove_prefix(line.size());
  return inner[4];
}

std::string LineText(std::size_t line) { return "Line " + std::to_string(line); }

// As a spreadsheet names it: A..Z, AA..
std::string ColumnLetters(std::size_t column) {
  std::string letters;
  // Counts from 1 because there is no letter for zero. Column 25 gives n = 26, so 'Z' and an end;
  // column 26 gives n = 27, so 'A', then n = 1 and another 'A': "AA".
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
  return letters;
}

// Unit and Field cells must be present in every row that is read, Unnamed cells must be blank, and
// Index and Note cells may hold anything.
enum class ColumnKind { Unit, Field, Index, Unnamed, Note };

// A header that begins with this heads a column apply passes over: notes kept beside the data.
constexpr char kNoteMark = '#';

struct Column {
  ColumnKind Kind = ColumnKind::Unnamed;
  // Set for ColumnKind::Field alone; null for the other kinds.
  const UnitField* Field = nullptr;
  std::string Name;  // as the header spells it
};

// Adds one Column for each header cell, also for those passed over, so that an index into the
// result is an index into the cells of a row too.
std::vector<Column> ReadHeader(const CsvRow& header) {
  std::vector<Column> columns;
  std::map<const UnitField*, std::size_t> seen;  // nullptr: "Unit"
  bool haveUnit = false;
  for (std::size_t c = 0; c < header.Cells.size(); ++c) {
    Column column;
    column.Name = std::string(TrimBlanks(header.Cells[c]));
    if (column.Name.empty()) {
      // pandas writes its index first, under no name.
      column.Kind = c == 0 ? ColumnKind::Index : ColumnKind::Unnamed;
      columns.push_back(column);
      continue;
    }
    // Stands before the field lookup and the check for duplicates, so several columns may carry
    // the same "# Notes".
    if (column.Name.front() == kNoteMark) {
      column.Kind = ColumnKind::Note;
      columns.push_back(column);
      continue;
    }
    if (c == 0 && column.Name.starts_with(kBomReadAs1252))
      throw std::invalid_argument(LineText(header.Line) +
                                  ": the header begins with \"\u00EF\u00BB\u00BF\", a UTF-8 byte-order mark read as "
                                  "Windows-1252: the file went through the wrong code page. Open the dump as UTF-8");
    const bool unit = EqualsIgnoringAsciiCase(column.Name, kUnitColumn);
    column.Field = unit ? nullptr : FindFieldIgnoringCase(column.Name);
    column.Kind = unit ? ColumnKind::Unit : ColumnKind::Field;
    if (!unit && column.Field == nullptr)
      throw std::invalid_argument(LineText(header.Line) + ": the column " + QuoteExcerpt(column.Name) +
                                  " is no field of a unit type (column " + ColumnLetters(c) +
                                  "; is the separator right?). A column of notes is headed with \"#\", such as "
                                  "\"# Notes\"");
    // Keyed by the field and not by the spelling, so "Armor" and "armor" collide. "Unit" goes in
    // as nullptr, which catches a second "Unit" column in the same way.
    if (const auto [at, fresh] = seen.emplace(column.Field, c); !fresh)
      throw std::invalid_argument(LineText(header.Line) + ": the columns " + ColumnLetters(at->second) + " (" +
                                  QuoteExcerpt(columns[at->second].Name) + ") and " + ColumnLetters(c) + " (" +
                                  QuoteExcerpt(column.Name) + ") are the same field; keep one");
    haveUnit = haveUnit || unit;
    columns.push_back(column);
  }
  if (!haveUnit) throw std::invalid_argument(LineText(header.Line) + ": the header has no column \"Unit\"");
  return columns;
}

bool Blank(std::string_view cell) { return TrimBlanks(cell).empty(); }

// UTF-16 read without its mark, and UTF-32, hold NUL bytes; no CSV of changes does.
void RefuseNulBytes(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return;
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + nul, '\n'));
  throw std::invalid_argument(LineText(line) +
                              ": a NUL byte: the file is no CSV text as apply reads it, perhaps UTF-16 without its "
                              "byte-order mark. Save the sheet as CSV in UTF-8");
}

// Bytes that Windows-1252 leaves undefined rule it out.
bool MayBeCp1252(std::string_view text) { return text.find_first_of("\x81\x8D\x8F\x90\x9D") == std::string_view::npos; }

}  // namespace

// The text a"b becomes "a""b", which CsvSplitter undoes. An empty text becomes "", which is read
// back as a quoted cell and so as an empty name, not as a missing value.
std::string QuotedCell(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string DocumentToCsv(const UnitDocument& document, const std::vector<const UnitField*>& fields,
                          const CsvStyle& style) {
  const char separator = style.Separator;
  std::string csv = style.Bom ? std::string(kUtf8Bom) : std::string();
  csv += kUnitColumn;
  for (const UnitField* f : fields) (csv += separator) += f->Name;
  csv += '\n';
  // The index written here is the unit number that CsvToEdits expects in the "Unit" column; rows
  // may therefore be sorted or deleted in between.
  for (std::size_t i = 0; i < document.Units.Count(); ++i) {
    const TMemUnit& unit = document.Units[i];
    csv += std::to_string(i);
    for (const UnitField* f : fields) {
      csv += separator;
      if (!f->IsText()) {
        csv += std::to_string(GetFieldNumber(*f, unit));
      } else {
        // The stored bytes are already in the Windows code page, so only the UTF-8 form needs a
        // conversion.
        const std::string& bytes = GetFieldText(*f, unit);
        csv += QuotedCell(style.Encoding == CsvEncoding::Cp1252 ? bytes : AnsiToUtf8(bytes));
      }
    }
    csv += '\n';
  }
  return csv;
}

// Keeps a view and no copy: the text must outlive the splitter.
CsvSplitter::CsvSplitter(std::string_view text, char separator) : FText(text), FSeparator(separator) {}

// FAt and FLine carry the position from one call to the next, so the text is read once, front to
// back.
bool CsvSplitter::Next(CsvRow& row) {
  row = CsvRow{};
  std::string cell;
  // Tells "" from a cell with nothing in it, which look the same once the quotes are gone.
  bool cellQuoted = false;
  bool quoted = false;    // inside quotes
  bool anything = false;  // the row has begun
  std::size_t quoteLine = 0;
  // The clear is needed after the move, which leaves the string valid but with unspecified
  // content.
  auto endCell = [&] {
    row.Cells.push_back(std::move(cell));
    row.Quoted.push_back(cellQuoted);
    cell.clear();
    cellQuoted = false;
  };
  for (; FAt < FText.size(); ++FAt) {
    const char c = FText[FAt];
    // Follows the current line until the row's first character and then stays, so a row whose
    // quoted cell runs over several lines is reported where it starts.
    if (!anything) row.Line = FLine;
    if (quoted) {
      // Looks one character ahead: two quotes stand for one in the cell, a single one ends the
      // quoted part. Separators and line ends in here are plain content.
      if (c == '"' && FAt + 1 < FText.size() && FText[FAt + 1] == '"') {
        cell += '"';
        ++FAt;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++FLine;
        cell += c;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      // CR LF is taken as one line end, so it counts as one line; a lone CR or LF ends a row as
      // well.
      if (c == '\r' && FAt + 1 < FText.size() && FText[FAt + 1] == '\n') ++FAt;
      ++FLine;
      if (anything) {
        // The return skips the loop's own step, so the line end is passed by hand; otherwise the
        // next call would meet it again and count the line twice.
        ++FAt;
        endCell();
        return true;
      }
      continue;
    }
    anything = true;
    if (c == FSeparator) {
      endCell();
    } else if (c == '"' && cell.empty()) {
      // A quote opens a quoted cell only while the cell has no content; in 5" it is an ordinary
      // character.
      quoted = cellQuoted = true;
      quoteLine = FLine;
    } else {
      cell += c;
    }
  }
  if (quoted) throw std::invalid_argument(LineText(quoteLine) + ": a quoted cell is not closed");
  // Reaching the end with a row begun means a last row without a line end, which is still
  // delivered below.
  if (!anything) return false;
  endCell();
  return true;
}

std::vector<CsvRow> SplitCsv(std::string_view text, char separator) {
  std::vector<CsvRow> rows;
  CsvSplitter splitter(text, separator);
  for (CsvRow row; splitter.Next(row);) rows.push_back(std::move(row));
  return rows;
}

ChangeSet CsvToEdits(std::string_view text, const UnitDocument& document, const CsvReading& reading,
                     const ChangeCheck& check) {
  // Lives as long as the function because `text`, and with it the splitter, may be a view into it.
  std::string converted;
  const std::string utf16 = Utf16Mark(text);
  if (!utf16.empty()) {
    if (reading.Encoding == CsvEncoding::Cp1252)
      throw std::invalid_argument("The file begins with the byte-order mark of " + utf16 +
                                  ", so it is UTF-16 (\"Unicode text\"): leave out --encoding cp1252");
    converted = Utf16ToUtf8(text.substr(2), utf16 == "UTF-16 BE");
    text = converted;
  }
  // Must follow the UTF-16 conversion: plain letters in UTF-16 have a zero byte each and would be
  // refused here.
  RefuseNulBytes(text);
  if (reading.Encoding == CsvEncoding::Cp1252) {
    if (text.starts_with(kUtf8Bom))
      throw std::invalid_argument(
          "The file begins with the UTF-8 byte-order mark, so it is UTF-8: leave out --encoding cp1252");
    // `text` still views the caller's bytes at this point, since UTF-16 together with cp1252 was
    // refused above, so the assignment does not overwrite its own source.
    converted = AnsiToUtf8(text);
    text = converted;
  } else {
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    RequireUtf8(text, MayBeCp1252(text) ? "save the CSV as UTF-8, or give --encoding cp1252 if it is Windows-1252 "
                                          "(\"Western Europe\")"
                                        : "save the CSV as UTF-8");
  }
  const std::optional<char> named = TakeSeparatorLine(text);
  // Naming the same separator twice is accepted; only a contradiction is refused.
  if (named && reading.Separator && *named != *reading.Separator)
    throw std::invalid_argument(LineText(1) + ": \"sep=" + std::string(1, *named) +
                                "\" names another separator than --sep; leave out one of them");
  const char separator = reading.Separator ? *reading.Separator : named ? *named : DetectSeparator(text);
  // Row by row: the first change that cannot be made ends the reading.
  CsvSplitter rows(text, separator);
  CsvRow header;
  if (!rows.Next(header)) throw std::invalid_argument("The changes hold no header row");
  const std::vector<Column> columns = ReadHeader(header);
  // The search needs no bound, as ReadHeader throws for a header without "Unit".
  std::size_t unitColumn = 0;
  while (columns[unitColumn].Kind != ColumnKind::Unit) ++unitColumn;

  ChangeSet changes;
  // Unit number to the line that changes it. The number is the key, so "7" and "007" count as the
  // same unit.
  std::map<std::size_t, std::size_t> unitLines;
  for (CsvRow row; rows.Next(row);) {
    // A value in an unnamed first column counts as content: a row holding just an index goes on
    // and fails for want of a unit number.
    bool empty = true;
    for (std::size_t c = 0; c < row.Cells.size(); ++c)
      empty = empty && (Blank(row.Cells[c]) || (c < columns.size() && columns[c].Kind == ColumnKind::Note));
    if (empty) continue;  // a spreadsheet's blank row (";;;"), or notes alone

    // Extra cells at the end pass while they are blank, as in "5,10,," under two columns; one with
    // content has no field to go to.
    for (std::size_t c = columns.size(); c < row.Cells.size(); ++c)
      if (!Blank(row.Cells[c]))
        throw std::invalid_argument(LineText(row.Line) + ": " + std::to_string(row.Cells.size()) + " cells, but " +
                                    std::to_string(columns.size()) + " columns in the header (column " +
                                    ColumnLetters(c) + " holds " + QuoteExcerpt(row.Cells[c]) + ")");
    // A short row may lack trailing notes or unnamed cells, but no unit or field. This also keeps
    // the access to row.Cells[unitColumn] below in range.
    for (std::size_t c = row.Cells.size(); c < columns.size(); ++c)
      if (columns[c].Kind == ColumnKind::Unit || columns[c].Kind == ColumnKind::Field)
        throw std::invalid_argument(LineText(row.Line) + ": " + std::to_string(row.Cells.size()) + " cells, but " +
                                    std::to_string(columns.size()) + " columns in the header");

    const std::string unitCell(TrimBlanks(row.Cells[unitColumn]));
    // Nine digits make at most 999999999, which fits even a 32-bit unsigned long, so stoul cannot
    // overflow.
    if (unitCell.empty() || unitCell.find_first_not_of("0123456789") != std::string::npos || unitCell.size() > 9)
      throw std::invalid_argument(LineText(row.Line) + ": " + QuoteExcerpt(unitCell) + " is no unit number");
    const std::size_t unit = std::stoul(unitCell);
    if (const auto [at, fresh] = unitLines.emplace(unit, row.Line); !fresh)
      throw std::invalid_argument("Lines " + std::to_string(at->second) + " and " + std::to_string(row.Line) +
                                  " both change unit " + unitCell + "; keep one row per unit");

    for (std::size_t c = 0; c < columns.size() && c < row.Cells.size(); ++c) {
      const Column& column = columns[c];
      const std::string& cell = row.Cells[c];
      if (column.Kind == ColumnKind::Unnamed && !Blank(cell))
        throw std::invalid_argument(LineText(row.Line) + ", column " + ColumnLetters(c) + ": " + QuoteExcerpt(cell) +
                                    " stands in a column without a name; name its field in the header, head it "
                                    "with \"#\" to keep it as notes, or clear the column");
      if (column.Kind != ColumnKind::Field) continue;
      const UnitField& field = *column.Field;
      // One rule for every column: only a quoted empty cell ("") clears a name.
      if (Blank(cell) && !row.Quoted[c])
        ThrowValueError(document, unit, field,
                        "the cell in line " + std::to_string(row.Line) + ", column " + ColumnLetters(c) +
                            " is empty; " + kEmptyCellAdvice);
      // The cell goes in untrimmed, unlike headers and unit numbers, so blanks around a name are
      // part of the edit.
      changes.Edits.push_back(field.IsText() ? TextEdit(document, unit, field, cell)
                                             : NumberTextEdit(document, unit, field, cell));
      // Without a check the edits pile up and are returned together. With one, each edit is handed
      // over alone and the returned set has no edits left in it.
      if (!check) continue;
      check(changes);
      changes.Edits.clear();  // made already: a long file holds no list of them
    }
  }
  return changes;
}
