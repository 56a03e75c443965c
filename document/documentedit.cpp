/*
 * Makes field edits on a unit table and words the errors for them. EditedUnits copies the
 * document's records and passes each edit to ApplyEdit, which checks field and unit index before
 * Edit checks the kind of value and stores it. The document itself only tells which companion
 * files were read and supplies the unit names for messages. An error from storing a text is led by
 * the value first, then by unit and field on its way out.
 */
#include "document/documentedit.h"

#include <stdexcept>

#include "document/fieldvalues.h"
#include "gametext/codepage.h"

namespace {

std::string Quoted(const std::string& bytes) { return QuoteExcerpt(AnsiToUtf8(bytes)); }

// The same kind of exception, its message led by unit and field.
[[noreturn]] void Rethrow(const std::exception& e, const std::string& where) {
  const std::string message = where + ": " + e.what();
  // Anything but these two becomes std::invalid_argument, so Rethrow ends in one of three kinds.
  if (dynamic_cast<const std::length_error*>(&e)) throw std::length_error(message);
  if (dynamic_cast<const std::out_of_range*>(&e)) throw std::out_of_range(message);
  throw std::invalid_argument(message);
}

// Messages name the value: the range error of a number does so itself, text is named here.
void Edit(const UnitDocument& document, TMemUnit& unit, const FieldEdit& edit) {
  const UnitField& field = *edit.Field;
  const auto* number = std::get_if<long long>(&edit.Value);
  const auto* text = std::get_if<std::string>(&edit.Value);
  const std::string value = number != nullptr ? std::to_string(*number) : Quoted(*text);
  if (field.Home == FieldHome::UnitNamesFile && !document.HaveNames())
    throw std::invalid_argument(value + ": no unit-names file was read, so names cannot be set");
  if (field.Home == FieldHome::WeaponNamesFile && !document.HaveWeaponNames())
    throw std::invalid_argument(value + ": no weapon-names file was read, so pictures and weapon names cannot be set");
  if (field.IsText()) {
    if (text == nullptr) throw std::invalid_argument(value + " is not text; a name is");
    try {
      SetFieldText(field, unit, *text);
    } catch (const std::exception& e) {
      Rethrow(e, value);
    }
    return;
  }
  if (number == nullptr) throw std::invalid_argument(value + " is not a whole number");
  // An id equal to the stored one passes, so a change that repeats the unchanged id is not
  // refused.
  if (field.Member == "NameIds" && document.HaveNames() && *number != GetFieldNumber(field, unit))
    throw std::invalid_argument(value +
                                ": a save numbers the name ids itself (i, i + 64, i + 128) when it writes "
                                "the unit-names file, so they cannot be set");
  SetFieldNumber(field, unit, *number);
}

}  // namespace

std::string UnitLabel(std::size_t unit, std::string_view name) {
  std::string label = "Unit " + std::to_string(unit);
  if (!name.empty()) label += " " + QuoteText(name);
  return label;
}

std::string UnitLabel(const UnitDocument& document, std::size_t unit) {
  // ApplyEdit asks for a label before it has checked the index, so a unit past the end gets its
  // bare number.
  if (!document.HaveNames() || unit >= document.Units.Count()) return UnitLabel(unit);
  return UnitLabel(unit, AnsiToUtf8(document.Units[unit].Names[0]));
}

void ApplyEdit(const UnitDocument& document, UnitTable& units, const FieldEdit& edit) {
  // The field has to be known first: the messages below read its name.
  if (edit.Field == nullptr) throw std::invalid_argument(UnitLabel(document, edit.Unit) + ": no field named");
  if (edit.Unit >= units.Count())
    throw std::out_of_range(UnitLabel(edit.Unit) + ", " + edit.Field->Name + ": the file " + document.UnitFileName +
                            " holds " + std::to_string(units.Count()) + " units, numbered from 0");
  try {
    Edit(document, units[edit.Unit], edit);
  } catch (const std::exception& e) {
    Rethrow(e, UnitLabel(document, edit.Unit) + ", " + edit.Field->Name);
  }
}

UnitTable EditedUnits(const UnitDocument& document, const std::vector<FieldEdit>& edits) {
  // Edits go to this copy, so an exception part way drops them all. Of two edits to one field the
  // later one stands.
  UnitTable units = document.Units;
  for (const FieldEdit& edit : edits) ApplyEdit(document, units, edit);
  return units;
}
