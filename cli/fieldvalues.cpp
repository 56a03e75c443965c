/*
 * Picks the fields a document can show, formats their values and turns typed text into FieldEdit
 * entries. NumberTextEdit and TextEdit leave the document as it is: they return an edit or end in
 * ThrowValueError, which puts the unit and field before the message.
 */
#include "fieldvalues.h"

#include <stdexcept>

#include "gametext/codepage.h"

std::vector<const UnitField*> DocumentFields(const UnitDocument& document) {
  std::vector<const UnitField*> fields;
  for (const UnitField& f : UnitFields()) {
    // Fields of a companion file that was not read are left out. The result points at the entries
    // of UnitFields() and keeps their order.
    if (f.home == FieldHome::UnitNamesFile && !document.HaveNames()) continue;
    if (f.home == FieldHome::WeaponNamesFile && !document.HaveWeaponNames()) continue;
    fields.push_back(&f);
  }
  return fields;
}

std::string ShownValue(const UnitField& field, const TMemUnit& unit) {
  return field.IsText() ? QuoteText(AnsiToUtf8(GetFieldText(field, unit)))
                        : std::to_string(GetFieldNumber(field, unit));
}

void ThrowValueError(const UnitDocument& document, std::size_t unit, const UnitField& field,
                     const std::string& message) {
  throw std::invalid_argument(UnitLabel(document, unit) + ", " + field.name + ": " + message);
}

// Takes blanks, an optional minus, digits and blanks again, so " -12 " gives -12, while "12 3",
// "-" and an empty text are refused.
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
    // Tested before multiplying: up to 922337203685477579, value * 10 + 9 still fits a long long.
    // The loop goes on to the last digit even when the number is too large, so text after it is
    // still noticed.
    if (value > (0x7FFFFFFFFFFFFFFFLL - 9) / 10) tooLarge = true;
    if (!tooLarge) value = value * 10 + (text[at] - '0');
  }
  const bool number = at > digits;
  blanks();
  if (!number || at != text.size()) ThrowValueError(document, unit, field, QuoteText(text) + " is not a whole number");
  if (tooLarge)
    ThrowValueError(document, unit, field,
                    "Value " + std::string(text) + " is out of range (0.." + std::to_string(field.max) + ")");
  return {unit, &field, negative ? -value : value};
}

FieldEdit TextEdit(const UnitDocument& document, std::size_t unit, const UnitField& field, std::string_view utf8) {
  try {
    return {unit, &field, Utf8ToAnsi(utf8)};
  } catch (const std::invalid_argument& e) {
    // The conversion's own message knows neither unit nor field, so it is thrown again with both.
    ThrowValueError(document, unit, field, QuoteText(utf8) + ": " + e.what());
  }
}
