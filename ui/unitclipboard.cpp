/*
 * Turns a unit or weapon into JSON text and pasted JSON back into a changed record. A paste is
 * parsed, sorted into unit or weapon by its keys, stripped or padded into one unit object, and
 * then run through the same edit functions as a change file. The document passed in is never
 * altered: the caller gets a new record, or an exception whose message can be shown as it is.
 */
#include "unitclipboard.h"

#include <optional>
#include <stdexcept>

#include "document/documentedit.h"
#include "document/fieldvalues.h"
#include "document/unitjson.h"
#include "unitdata/unitfields.h"

namespace {

constexpr char kNoUnit[] =
    "The clipboard holds no unit. Copy a unit with Edit > Copy Unit, or a unit's object from unitedit-cli dump, "
    "and paste again.";
constexpr char kNoWeapon[] =
    "The clipboard holds no weapon. Copy a weapon with Edit > Copy Weapon, or a weapon's object from unitedit-cli "
    "dump, and paste again.";
constexpr char kWeaponNotUnit[] =
    "The clipboard holds a weapon, not a unit. Select a weapon row in the grid and paste it there with "
    "Edit > Paste Weapon.";
constexpr char kUnitNotWeapon[] =
    "The clipboard holds a unit, not a weapon. Paste it with Edit > Paste Unit Values, or copy a weapon with "
    "Edit > Copy Weapon.";

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// As cut from a dump in a text editor: the object with the white space and comma around it.
std::string_view CutOut(std::string_view text) {
  auto trim = [&] {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  };
  // Trimmed twice, since white space may stand on both sides of the comma: "{...} , " loses the
  // outer blank, then the comma, then the blank before it.
  trim();
  if (!text.empty() && text.back() == ',') text.remove_suffix(1);
  trim();
  return text;
}

// Nothing for text that is no JSON; a key given twice throws.
std::optional<Json> Parse(std::string_view text) {
  text = CutOut(text);
  // With exceptions off, bad text gives a discarded value instead of a throw, so each caller can
  // answer with its own message for a unit or a weapon.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) return std::nullopt;
  // The parsed object can no longer show a repeated key, so the check reads the text itself.
  RefuseDuplicateKeys(text);
  return root;
}

// Weapon 1 stands for all four here: "Power" counts as a weapon key because "W1.Power" is a field.
bool IsWeaponKey(const std::string& key) { return FindUnitField("W1." + key) != nullptr; }

bool IsWeaponObject(const Json& object) {
  // An empty object would pass the loop below without one weapon key, so it is ruled out first.
  if (!object.is_object() || object.empty()) return false;
  for (const auto& [key, value] : object.items())
    if (!IsWeaponKey(key)) return false;
  return true;
}

// A key of a unit object: "Unit", "Weapons", a field ("Armor", "W1.Power") or an array ("Names").
bool IsUnitKey(const std::string& key) {
  return key == "Unit" || key == "units" || key == "Weapons" || FindUnitField(key) != nullptr ||
         FindUnitField(key + "[0]") != nullptr;
}

bool IsNameKey(const std::string& key) {
  if (key == "Names" || key == "NameIds") return true;
  const UnitField* field = FindUnitField(key);
  return field != nullptr && (field->Member == "Names" || field->Member == "NameIds");
}

// The shown record with one unit object's values, read and checked as `apply` reads a change file.
TMemUnit Edited(const UnitDocument& document, std::size_t number, const TMemUnit& shown, Json object) {
  // Sets the target's number, whatever unit the text came from.
  object["Unit"] = number;
  // The edits are applied to a copy that holds the record as shown, so values on screen that the
  // text does not mention are kept and the caller's document stays as it is.
  UnitDocument base = document;
  base.Units.At(number) = shown;
  Json changes = Json::array();
  changes.push_back(std::move(object));
  return EditedUnits(base, JsonToEdits(changes.dump(), base))[number];
}

}  // namespace

std::string UnitClipboardText(const UnitDocument& document, const TMemUnit& unit, std::size_t number) {
  return UnitJson(DocumentFields(document), unit, number).dump(2);
}

std::string WeaponClipboardText(const UnitDocument& document, const TMemUnit& unit, int weapon) {
  // Goes through the whole unit's JSON and takes one entry of its "Weapons"; the unit number 0 is
  // only a filler, as it does not appear in that entry.
  return UnitJson(DocumentFields(document), unit, 0)["Weapons"][static_cast<std::size_t>(weapon)].dump(2);
}

TMemUnit PastedUnit(const UnitDocument& document, std::size_t number, const TMemUnit& shown, std::string_view text) {
  const std::optional<Json> root = Parse(text);
  if (!root) throw std::invalid_argument(kNoUnit);
  const Json* unit = &*root;
  // Unwraps step by step: a whole dump gives its "units", and an array of exactly one gives its
  // element. A bare unit object passes both steps untouched.
  if (unit->is_object() && unit->contains("units")) unit = &(*unit)["units"];
  if (unit->is_array()) {
    if (unit->size() != 1)
      throw std::invalid_argument("The clipboard holds " + std::to_string(unit->size()) +
                                  " units. Copy one unit's object and paste again.");
    unit = &(*unit)[0];
  }
  if (!unit->is_object()) throw std::invalid_argument(kNoUnit);
  // Must come before the values are gathered, or a lone weapon would be read as a unit with odd
  // keys.
  if (IsWeaponObject(*unit)) throw std::invalid_argument(kWeaponNotUnit);
  Json values = Json::object();
  for (const auto& [key, value] : unit->items())
    if (key != "Unit" && !IsNameKey(key)) values[key] = value;
  // Text with nothing but names is still a unit and is let through with no values; {} or a lone
  // "Unit" number is refused.
  if (values.empty() && !unit->contains("Names") && !unit->contains("NameIds")) throw std::invalid_argument(kNoUnit);
  return Edited(document, number, shown, std::move(values));
}

TMemUnit PastedWeapon(const UnitDocument& document, std::size_t number, const TMemUnit& shown, int weapon,
                      std::string_view text) {
  const std::optional<Json> root = Parse(text);
  if (!root || !root->is_object() || root->empty()) throw std::invalid_argument(kNoWeapon);
  // Only a key known to belong to a unit gives this message. A key known to neither kind goes on
  // to Edited, where the edit functions judge it.
  for (const auto& [key, value] : root->items())
    if (!IsWeaponKey(key) && IsUnitKey(key)) throw std::invalid_argument(kUnitNotWeapon);
  Json object = Json::object();
  Json& weapons = object["Weapons"] = Json::array();
  // Nulls hold the places of the weapons before the target: for weapon 2 the array is [null, null,
  // object].
  for (int w = 0; w < weapon; ++w) weapons.push_back(nullptr);
  weapons.push_back(*root);
  return Edited(document, number, shown, std::move(object));
}
