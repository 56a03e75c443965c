/*
 * Turns text from outside into field choices and edits, and field values into text for messages.
 * ChosenFields looks up each name of a comma list as a single field first and as a group second.
 * NumberTextEdit and TextEdit build a FieldEdit from one cell but only check that the text can be
 * read; whether the field can store the value is settled when ApplyEdit makes the edit. What they
 * refuse goes through ThrowValueError, which puts unit and field in front.
 */
#include "document/fieldvalues.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "fileio/fileio.h"
#include "gametext/codepage.h"

std::vector<const UnitField*> DocumentFields(const UnitDocument& document) {
  std::vector<const UnitField*> fields;
  for (const UnitField& f : UnitFields()) {
    if (f.Home == FieldHome::UnitNamesFile && !document.HaveNames()) continue;
    if (f.Home == FieldHome::WeaponNamesFile && !document.HaveWeaponNames()) continue;
    fields.push_back(&f);
  }
  return fields;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

const UnitField* FindFieldIgnoringCase(std::string_view name) {
  // An exact spelling wins over the scan below, which returns the first match in table order.
  if (const UnitField* exact = FindUnitField(name)) return exact;
  for (const UnitField& f : UnitFields())
    if (EqualsIgnoringAsciiCase(f.Name, name)) return &f;
  return nullptr;
}

void RequireUtf8(std::string_view text, const std::string& advice) {
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\n') ++line;
    // Length 0 means that no valid character starts here. Otherwise the loop jumps over the whole
    // character, so its later bytes are not tested on their own.
    const std::size_t length = Utf8CharacterLength(text, at);
    if (length == 0) {
      throw std::invalid_argument("Line " + std::to_string(line) + ": byte " +
                                  HexText(static_cast<std::uint8_t>(text[at])) + " is not UTF-8; " + advice);
    }
    at += length;
  }
}

namespace {

// The fields of a group name: an array member ("Names", "Weapons" for all four) or a weapon ("W2").
std::vector<const UnitField*> GroupFields(std::string_view name) {
  std::vector<const UnitField*> fields;
  for (const UnitField& f : UnitFields()) {
    // Index counts from 0 and the label from 1: a Weapons field with Index 1 answers to "W2".
    const std::string weapon = f.Member == "Weapons" ? "W" + std::to_string(f.Index + 1) : std::string();
    if ((f.Index >= 0 && EqualsIgnoringAsciiCase(f.Member, name)) ||
        (!weapon.empty() && EqualsIgnoringAsciiCase(weapon, name)))
      fields.push_back(&f);
  }
  return fields;
}

bool Held(const UnitDocument& document, const UnitField& field) {
  if (field.Home == FieldHome::UnitNamesFile) return document.HaveNames();
  if (field.Home == FieldHome::WeaponNamesFile) return document.HaveWeaponNames();
  return true;
}

}  // namespace

std::vector<const UnitField*> ChosenFields(const UnitDocument& document, std::string_view list) {
  std::vector<const UnitField*> chosen;
  std::set<const UnitField*> seen;
  // `asked` is the list entry as typed, which shows where a repeat came from: "W1.Power,W1" fails
  // on W1.Power with "W1" in the message.
  auto take = [&](const UnitField* f, std::string_view asked) {
    if (!seen.insert(f).second)
      throw std::invalid_argument("--fields: " + f->Name + " is chosen twice (\"" + std::string(asked) + "\")");
    chosen.push_back(f);
  };
  // The last entry has no comma, so `comma` becomes the size and `start` the size plus 1, which
  // ends the loop. For "A,B" `start` runs 0, 2, 4. After a trailing comma one empty entry follows
  // and is skipped.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = TrimBlanks(list.substr(start, comma - start));
    start = comma + 1;
    if (name.empty() || EqualsIgnoringAsciiCase(name, "Unit")) continue;
    if (const UnitField* f = FindFieldIgnoringCase(name)) {
      if (!Held(document, *f))
        throw std::invalid_argument("--fields: " + f->Name + ": its file (" +
                                    (f->Home == FieldHome::UnitNamesFile ? "UNIT000.TXT" : "WC000.DAT") +
                                    ") was not read; check --lang, or leave the field out");
      take(f, name);
      continue;
    }
    const std::vector<const UnitField*> group = GroupFields(name);
    if (group.empty())
      throw std::invalid_argument("--fields: \"" + std::string(name) +
                                  "\" is no field of a unit type (the names are those of a dump's header)");
    // A group silently leaves out fields whose file was not read, while such a field named alone
    // is an error above. A group that yields nothing and stands alone ends in the "at least one
    // field" error.
    for (const UnitField* f : group)
      if (Held(document, *f)) take(f, name);
  }
  if (chosen.empty()) throw std::invalid_argument("--fields: name at least one field, e.g. --fields Armor,W1.Power");
  return chosen;
}

namespace {

// The bytes of the first `characters` characters.
std::size_t ExcerptLength(std::string_view utf8, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t n = 0; at < utf8.size() && n < characters; ++n) {
    const std::size_t length = Utf8CharacterLength(utf8, at);
    // A byte that starts no valid character counts as one, so the loop advances on broken text
    // too.
    at += length == 0 ? 1 : length;
  }
  return at;
}

std::string AllOf(std::size_t size) { return " (" + std::to_string(size) + " bytes in all)"; }

}  // namespace

std::string QuoteExcerpt(std::string_view utf8) {
  const std::size_t length = ExcerptLength(utf8, kExcerptCharacters);
  if (length >= utf8.size()) return QuoteText(utf8);
  std::string quoted = QuoteText(utf8.substr(0, length));
  // Goes in before the closing quote, the last character of what QuoteText returns. The limit
  // counts characters, the size given after it bytes.
  quoted.insert(quoted.size() - 1, "\u2026");
  return quoted + AllOf(utf8.size());
}

std::string Excerpt(std::string_view utf8, std::size_t characters) {
  const std::size_t length = ExcerptLength(utf8, characters);
  if (length >= utf8.size()) return std::string(utf8);
  return std::string(utf8.substr(0, length)) + "\u2026" + AllOf(utf8.size());
}

std::string Utf16Mark(std::string_view text) {
  if (text.starts_with("\xFF\xFE")) return "UTF-16 LE";
  if (text.starts_with("\xFE\xFF")) return "UTF-16 BE";
  return "";
}

const char* const kEmptyCellAdvice =
    "an empty cell sets no value. Give the value, or leave the column or the row out; to clear a name on purpose, "
    "write it as \"\" (two quotes) in the CSV, or \"\" in JSON";

std::string ShownValue(const UnitField& field, const TMemUnit& unit) {
  return field.IsText() ? QuoteText(AnsiToUtf8(GetFieldText(field, unit)))
                        : std::to_string(GetFieldNumber(field, unit));
}

void ThrowValueError(const UnitDocument& document, std::size_t unit, const UnitField& field,
                     const std::string& message) {
  throw std::invalid_argument(UnitLabel(document, unit) + ", " + field.Name + ": " + message);
}

FieldEdit NumberTextEdit(const UnitDocument& document, std::size_t unit, const UnitField& field,
                         std::string_view text) {
  std::size_t at = 0;
  auto blanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  };
  blanks();
  // The sign has to touch the digits: after "- 5" no digit is found at `digits`, and the text is
  // refused as no whole number. A "+" fails the same way.
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  const std::size_t digits = at;
  long long value = 0;
  bool tooLarge = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Tested before the multiplication, so that value * 10 + 9 still fits. Once the flag is set
    // the value stays as it is, but the digits are still read to find what follows them.
    if (value > (0x7FFFFFFFFFFFFFFFLL - 9) / 10) tooLarge = true;
    if (!tooLarge) value = value * 10 + (text[at] - '0');
  }
  const bool number = at > digits;
  // A fraction of zeros only: pandas writes a column with gaps as floats.
  if (number && at < text.size() && text[at] == '.') {
    const std::size_t point = ++at;
    while (at < text.size() && text[at] == '0') ++at;
    // A position past the end makes the comparison with text.size() below fail. "1500.0" ends
    // exactly at the size, and "1500.5" stops at the 5 and is refused as well.
    if (at == point) at = text.size() + 1;  // "1500." is no number a sheet writes
  }
  blanks();
  // Comes before the number test, which an empty cell would fail too, so that the message can say
  // how to clear a name.
  if (TrimBlanks(text).empty())
    ThrowValueError(document, unit, field, std::string("the cell is empty; ") + kEmptyCellAdvice);
  if (!number || at != text.size())
    ThrowValueError(document, unit, field, QuoteExcerpt(text) + " is not a whole number");
  // Comes last, so a huge number with letters after it is reported as no number rather than as out
  // of range.
  if (tooLarge) {
    const std::string_view digitsText = TrimBlanks(text);
    ThrowValueError(document, unit, field,
                    "Value " +
                        (digitsText.size() <= kExcerptCharacters ? std::string(digitsText) : QuoteExcerpt(digitsText)) +
                        " is out of range (0.." + std::to_string(field.Max) + ")");
  }
  // A negative number is passed on as it is; the field's own range is applied when the edit is
  // made.
  return {unit, &field, negative ? -value : value};
}

FieldEdit TextEdit(const UnitDocument& document, std::size_t unit, const UnitField& field, std::string_view utf8) {
  try {
    return {unit, &field, Utf8ToAnsi(utf8)};
  } catch (const std::invalid_argument& e) {
    ThrowValueError(document, unit, field, QuoteExcerpt(utf8) + ": " + e.what());
  }
}

std::string HexText(std::uint32_t value, int digits) {
  char text[16];
  // `digits` is a least width, so nothing is cut: 0x1A4 with 2 digits still shows three. The
  // buffer has room for a width of up to 13.
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}
