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
  if (const UnitField* exact = FindUnitField(name)) return exact;
  for (const UnitField& f : UnitFields())
    if (EqualsIgnoringAsciiCase(f.Name, name)) return &f;
  return nullptr;
}

void RequireUtf8(std::string_view text, const std::string& advice) {
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\n') ++line;
    const std::size_t length = Utf8CharacterLength(text, at);
    if (length == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(text[at])));
      throw std::invalid_argument("Line " + std::to_string(line) + ": byte " + hex + " is not UTF-8; " + advice);
    }
    at += length;
  }
}

namespace {

// The fields of a group name: an array member ("Names", "Weapons" for all four) or a weapon ("W2").
std::vector<const UnitField*> GroupFields(std::string_view name) {
  std::vector<const UnitField*> fields;
  for (const UnitField& f : UnitFields()) {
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
  auto take = [&](const UnitField* f, std::string_view asked) {
    if (!seen.insert(f).second)
      throw std::invalid_argument("--fields: " + f->Name + " is chosen twice (\"" + std::string(asked) + "\")");
    chosen.push_back(f);
  };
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
    for (const UnitField* f : group)
      if (Held(document, *f)) take(f, name);
  }
  if (chosen.empty()) throw std::invalid_argument("--fields: name at least one field, e.g. --fields Armor,W1.Power");
  return chosen;
}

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
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  const std::size_t digits = at;
  long long value = 0;
  bool tooLarge = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (value > (0x7FFFFFFFFFFFFFFFLL - 9) / 10) tooLarge = true;
    if (!tooLarge) value = value * 10 + (text[at] - '0');
  }
  const bool number = at > digits;
  blanks();
  if (!number || at != text.size()) ThrowValueError(document, unit, field, QuoteText(text) + " is not a whole number");
  if (tooLarge)
    ThrowValueError(document, unit, field,
                    "Value " + std::string(text) + " is out of range (0.." + std::to_string(field.Max) + ")");
  return {unit, &field, negative ? -value : value};
}

FieldEdit TextEdit(const UnitDocument& document, std::size_t unit, const UnitField& field, std::string_view utf8) {
  try {
    return {unit, &field, Utf8ToAnsi(utf8)};
  } catch (const std::invalid_argument& e) {
    ThrowValueError(document, unit, field, QuoteText(utf8) + ": " + e.what());
  }
}
