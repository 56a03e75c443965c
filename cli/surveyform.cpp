/*
 * Turns survey entries into text lines, JSON or CSV. The three forms share one rule: an entry with
 * a negative Bit describes a whole byte and uses Values, any other describes one bit and uses
 * Units. The text form shortens long unit lists and adds names, the JSON form copies ready-made
 * unit objects, and the CSV form gives bare unit numbers.
 */
#include "surveyform.h"

#include "document/fieldvalues.h"
#include "gametext/codepage.h"

namespace {

std::string OffsetText(const SurveyEntry& e) { return HexText(static_cast<std::uint32_t>(e.Offset), 2); }

// The unit's number, and its first name where the unit-names file was read.
std::string UnitText(const UnitDocument& document, std::size_t unit) {
  std::string text = std::to_string(unit);
  if (document.HaveNames() && unit < document.Units.Count())
    text += " " + QuoteText(AnsiToUtf8(document.Units[unit].Names[0]));
  return text;
}

// Needs the unit numbers in ascending order without duplicates, because the complement is found by
// walking both sequences together. With 5 units and the list 0, 1, 2, 4, the result is "all but
// 3". An empty list gives an empty text.
std::string UnitListText(const UnitDocument& document, const std::vector<std::size_t>& units, std::size_t total) {
  // Without this case a full list would end as "all but " with nothing after it.
  if (!units.empty() && units.size() == total) return "every unit";
  // The few that differ are what a reader looks for.
  const bool others = units.size() * 2 > total;
  std::string text = others ? "all but " : "";
  std::size_t listed = 0;
  auto add = [&](std::size_t unit) { text += (listed++ == 0 ? "" : ", ") + UnitText(document, unit); };
  if (!others) {
    for (std::size_t unit : units) add(unit);
    return text;
  }
  std::size_t next = 0;
  for (std::size_t unit = 0; unit < total; ++unit) {
    // next moves on only when its unit is met, so each number passed over is one missing from the
    // list.
    if (next < units.size() && units[next] == unit)
      ++next;
    else
      add(unit);
  }
  return text;
}

std::string BitLine(const UnitDocument& document, const SurveyEntry& e, std::size_t total) {
  std::string line = OffsetText(e) + " bit " + std::to_string(e.Bit) + "  ";
  if (e.Field.empty())
    line += "no field; a save clears it";
  else
    line += e.Field + (e.Caption.empty() ? "" : " " + QuoteText(e.Caption));
  line += ": set in " + std::to_string(e.Units.size()) + " of " + std::to_string(total) + " units";
  // Without units the line ends at the count, with no dangling colon.
  if (!e.Units.empty()) line += ": " + UnitListText(document, e.Units, total);
  return line;
}

// Each value is followed by its number of units and their list. If unit 3 of 5 holds 7 and the
// others 0, the line ends "2 values in 5 units: 0 x4 (all but 3); 7 x1 (3)".
std::string ByteLine(const UnitDocument& document, const SurveyEntry& e, std::size_t total) {
  std::string line = OffsetText(e) + "  " + (e.Field.empty() ? "no field; a save writes 0" : e.Field) + ": " +
                     std::to_string(e.Values.size()) + (e.Values.size() == 1 ? " value" : " values") + " in " +
                     std::to_string(total) + " units";
  for (std::size_t k = 0; k < e.Values.size(); ++k) {
    const ValueUse& v = e.Values[k];
    line += (k == 0 ? ": " : "; ") + std::to_string(v.Value) + " x" + std::to_string(v.Units.size()) + " (" +
            UnitListText(document, v.Units, total) + ")";
  }
  return line;
}

// Each unit's object, made once: a unit stands in many lists.
std::vector<Json> UnitObjects(const UnitDocument& document) {
  std::vector<Json> objects;
  objects.reserve(document.Units.Count());
  for (std::size_t unit = 0; unit < document.Units.Count(); ++unit)
    objects.push_back(
        {{"unit", unit},
         {"name", document.HaveNames() ? Json(AnsiToUtf8(document.Units[unit].Names[0])) : Json(nullptr)}});
  return objects;
}

// Each unit number is the index of its object, as UnitObjects adds them in order. at() throws for
// a number outside the document instead of reading past the end.
Json UnitsJson(const std::vector<Json>& objects, const std::vector<std::size_t>& units) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(units.size());
  for (std::size_t unit : units) list.push_back(objects.at(unit));
  return list;
}

Json TextOrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

std::string NumberList(const std::vector<std::size_t>& units) {
  std::string text;
  // The inner += adds the separator first, and only when a number already stands before it.
  for (std::size_t unit : units) (text += text.empty() ? "" : " ") += std::to_string(unit);
  return text;
}

}  // namespace

std::string SurveyToText(const UnitDocument& document, const std::vector<SurveyEntry>& entries) {
  const std::size_t total = document.Units.Count();
  std::string text;
  for (const SurveyEntry& e : entries)
    (text += e.Bit < 0 ? ByteLine(document, e, total) : BitLine(document, e, total)) += '\n';
  return text;
}

Json SurveyToJson(const UnitDocument& document, const std::vector<SurveyEntry>& entries) {
  // Built once before the loop, so names are converted once per unit and not once per list.
  const std::vector<Json> objects = UnitObjects(document);
  Json root;
  root["unitFile"] = document.UnitFileName;
  root["unitCount"] = document.Units.Count();
  Json& bytes = root["bytes"] = Json::array();
  Json& bits = root["bits"] = Json::array();
  for (const SurveyEntry& e : entries) {
    Json item;
    item["offset"] = e.Offset;
    item["offsetHex"] = OffsetText(e);
    if (e.Bit < 0) {
      item["field"] = TextOrNull(e.Field);
      Json& values = item["values"] = Json::array();
      for (const ValueUse& v : e.Values)
        values.push_back({{"value", v.Value}, {"count", v.Units.size()}, {"units", UnitsJson(objects, v.Units)}});
      // Moved only after values, a reference into item, has been filled.
      bytes.push_back(std::move(item));
    } else {
      item["bit"] = e.Bit;
      item["field"] = TextOrNull(e.Field);
      item["caption"] = TextOrNull(e.Caption);
      item["count"] = e.Units.size();
      item["units"] = UnitsJson(objects, e.Units);
      bits.push_back(std::move(item));
    }
  }
  return root;
}

std::string SurveyToCsv(const std::vector<SurveyEntry>& entries, const CsvStyle& style) {
  const char sep = style.Separator;
  std::string csv = style.Bom ? std::string(kUtf8Bom) : std::string();
  csv += "Offset";
  for (const char* column : {"Bit", "Field", "Caption", "Count", "Values", "Units"}) (csv += sep) += column;
  csv += '\n';
  // Only the field and caption go through the conversion; the other cells are built from numbers
  // and ASCII signs, which are the same bytes in both encodings.
  auto text = [&](const std::string& utf8) {
    return QuotedCell(style.Encoding == CsvEncoding::Cp1252 ? Utf8ToAnsi(utf8) : utf8);
  };
  for (const SurveyEntry& e : entries) {
    // The Bit cell stays empty for a byte, but its separator is still written, so both kinds of
    // row keep seven columns.
    csv += QuotedCell(OffsetText(e)) + sep + (e.Bit < 0 ? "" : std::to_string(e.Bit)) + sep + text(e.Field) + sep +
           text(e.Caption) + sep;
    if (e.Bit >= 0) {
      // The two separators in a row leave the Values cell empty, since a bit has only a count and
      // its units.
      csv += std::to_string(e.Units.size()) + sep + sep + QuotedCell(NumberList(e.Units));
    } else {
      std::string counts, units;
      for (const ValueUse& v : e.Values) {
        // Both cells are built in one pass, so their values stand in the same order. Value 0 in
        // units 0, 4, 5 and value 7 in units 1, 3 give "0:3 7:2" and "0: 0 4 5; 7: 1 3". The
        // second cell holds semicolons, so it must be quoted where that is the separator.
        const std::string value = std::to_string(v.Value);
        (counts += counts.empty() ? "" : " ") += value + ":" + std::to_string(v.Units.size());
        (units += units.empty() ? "" : "; ") += value + ": " + NumberList(v.Units);
      }
      csv += std::to_string(e.Values.size()) + sep + QuotedCell(counts) + sep + QuotedCell(units);
    }
    csv += '\n';
  }
  return csv;
}
