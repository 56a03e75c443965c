/*
 * Writes a unit or weapon as JSON text and reads such text back as a changed copy of the record on
 * screen. A paste parses the text, narrows it down to one object, drops keys that must not carry
 * over and filters weapon names and pictures the document cannot take. What remains is run through
 * the change-file reader on a copy of the document. The document itself is not modified; the
 * caller gets the new record and a sentence on what was left out.
 */
#include "document/unitclipboard.h"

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
  // Trimmed again after the comma, since blanks may stand before it: "{...} ,\n" ends as "{...}".
  // A second comma stays and makes the parse fail.
  auto trim = [&] {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  };
  trim();
  if (!text.empty() && text.back() == ',') text.remove_suffix(1);
  trim();
  return text;
}

// Nothing for text that is no JSON; a key given twice throws.
std::optional<Json> Parse(std::string_view text) {
  text = CutOut(text);
  // With false as the third argument a syntax error gives a discarded value instead of an
  // exception.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) return std::nullopt;
  // The parsed object holds each key once, so a repeated key can only be found in the text itself.
  RefuseDuplicateKeys(text);
  return root;
}

constexpr char kLanguageKey[] = "language";

// Weapon 1 stands for every slot here: "Power" is looked up as "W1.Power".
bool IsWeaponKey(const std::string& key) { return key == kLanguageKey || FindUnitField("W1." + key) != nullptr; }

bool IsWeaponObject(const Json& object) {
  // An empty object would pass the loop below, so it is turned away first; PastedUnit then reports
  // it as no unit.
  if (!object.is_object() || object.empty()) return false;
  for (const auto& [key, value] : object.items())
    if (!IsWeaponKey(key)) return false;
  return true;
}

// A key of a unit object: "Unit", "Weapons", a field ("Armor", "W1.Power") or an array ("Names").
bool IsUnitKey(const std::string& key) {
  // An array has no field under its bare name, so its first element is tried: "SpecialFlags" is
  // found as "SpecialFlags[0]".
  return key == "Unit" || key == "units" || key == "Weapons" || key == kLanguageKey || FindUnitField(key) != nullptr ||
         FindUnitField(key + "[0]") != nullptr;
}

bool IsNameKey(const std::string& key) {
  if (key == "Names" || key == "NameIds") return true;
  // Catches keys that name a single element, whose field belongs to one of the two arrays.
  const UnitField* field = FindUnitField(key);
  return field != nullptr && (field->Member == "Names" || field->Member == "NameIds");
}

// The shown record with one unit object's values, read and checked as `apply` reads a change file.
TMemUnit Edited(const UnitDocument& document, std::size_t number, const TMemUnit& shown, Json object) {
  // Replaces any number in the text, so that the paste goes to the unit on screen and not to the
  // one it was copied from.
  object["Unit"] = number;
  UnitDocument base = document;
  // Values the text does not give must come from the screen, which may differ from the document,
  // so the shown record is put into the copy first.
  base.Units.At(number) = shown;
  Json changes = Json::array();
  changes.push_back(std::move(object));
  return EditedUnits(base, JsonToEdits(changes.dump(), base))[number];
}

// Characters of UTF-8 text, as a name edit counts them.
std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  // Counts the bytes that are not continuation bytes (10xxxxxx): the two bytes 0xC3 0xA4 count as
  // one character.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string LanguageName(const std::string& language) { return language == "eng" ? "English" : "German"; }

// Takes out of one weapon object what the document cannot take, saying what; refuses a name
// longer than typing allows.
class WeaponFilter {
 public:
  WeaponFilter(const UnitDocument& document, const std::string& language, const Json& from) {
    FNoFile = !document.HaveWeaponNames();
    const Json* given = from.is_object() && from.contains(kLanguageKey) ? &from[kLanguageKey] : nullptr;
    // Names are held back only when both languages are known and differ. Text marked "eng" pasted
    // into "ger" files sets FOtherLanguage to "eng"; with either side unknown it stays empty and
    // the names are kept.
    if (given != nullptr && given->is_string() && !language.empty() && *given != language) {
      FOtherLanguage = given->get<std::string>();
      FLanguage = language;
    }
  }

  // Changes the weapon in place. The language key goes in each case, as it is no field of the
  // record; entries that are not objects, such as null, are left for the later check.
  void Apply(Json& weapon, std::size_t w) {
    if (!weapon.is_object()) return;
    weapon.erase(kLanguageKey);
    const bool hasName = weapon.contains("Name") && !weapon["Name"].is_null();
    if (FNoFile) {
      // A null picture or name loses nothing, so it does not lead to a message.
      FDropped = FDropped || hasName || (weapon.contains("Pic") && !weapon["Pic"].is_null());
      weapon.erase("Pic");
      weapon.erase("Name");
      return;
    }
    if (!hasName) return;
    if (!FOtherLanguage.empty()) {
      FDropped = true;
      weapon.erase("Name");
      return;
    }
    const Json& name = weapon["Name"];
    // Sixteen characters pass and seventeen throw. A name that is not a string is left to the
    // change-file check.
    if (name.is_string() && CharacterCount(name.get<std::string>()) > kWeaponNameLimit)
      throw std::length_error("Weapon " + std::to_string(w + 1) + ", Name: " + QuoteExcerpt(name.get<std::string>()) +
                              " is longer than the " + std::to_string(kWeaponNameLimit) +
                              " characters a weapon name takes. Shorten it and copy again.");
  }

  // Meaningful only after the last Apply, since that is what sets FDropped.
  std::string LeftOut() const {
    if (!FDropped) return {};
    if (FNoFile)
      return "The weapons' pictures and names were left out: no weapon-names file (WC000.DAT) was read for this "
             "unit file. The other values are pasted.";
    return "The weapon names were left out: they come from the " + LanguageName(FOtherLanguage) + " files, and the " +
           LanguageName(FLanguage) + " ones are open. The other values are pasted.";
  }

 private:
  bool FNoFile = false;
  // Shared by all weapons of one paste, so several dropped names still give one sentence.
  bool FDropped = false;
  std::string FOtherLanguage;
  std::string FLanguage;
};

}  // namespace

std::string UnitClipboardText(const UnitDocument& document, const TMemUnit& unit, std::size_t number,
                              const std::string& language) {
  Json object = UnitJson(DocumentFields(document), unit, number);
  if (!language.empty()) object[kLanguageKey] = language;
  return object.dump(2);
}

std::string WeaponClipboardText(const UnitDocument& document, const TMemUnit& unit, int weapon,
                                const std::string& language) {
  Json object = UnitJson(DocumentFields(document), unit, 0)["Weapons"][static_cast<std::size_t>(weapon)];
  if (!language.empty() && document.HaveWeaponNames()) object[kLanguageKey] = language;
  return object.dump(2);
}

Pasted PastedUnit(const UnitDocument& document, std::size_t number, const TMemUnit& shown, std::string_view text,
                  const std::string& language) {
  const std::optional<Json> root = Parse(text);
  if (!root) throw std::invalid_argument(kNoUnit);
  // Moves inward step by step: for {"language":"eng","units":[{"Armor":3}]} it ends at
  // {"Armor":3}, while dump keeps the root, where the language is.
  const Json* unit = &*root;
  const Json* dump = nullptr;  // a whole dump gives the language at its root
  if (unit->is_object() && unit->contains("units")) {
    dump = unit;
    unit = &(*unit)["units"];
  }
  if (unit->is_array()) {
    // An empty array is refused here too, as holding 0 units.
    if (unit->size() != 1)
      throw std::invalid_argument("The clipboard holds " + std::to_string(unit->size()) +
                                  " units. Copy one unit's object and paste again.");
    unit = &(*unit)[0];
  }
  if (!unit->is_object()) throw std::invalid_argument(kNoUnit);
  // Checked before the values are gathered, so that a copied weapon gets its own message instead
  // of being tried as a unit.
  if (IsWeaponObject(*unit)) throw std::invalid_argument(kWeaponNotUnit);
  Json values = Json::object();
  for (const auto& [key, value] : unit->items())
    if (key != "Unit" && key != kLanguageKey && !IsNameKey(key)) values[key] = value;
  // An object with only a number or language is refused, but one holding just names is a unit and
  // passes with no values to set.
  if (values.empty() && !unit->contains("Names") && !unit->contains("NameIds")) throw std::invalid_argument(kNoUnit);
  // A language in the unit's own object goes before the one at the root of the dump.
  WeaponFilter filter(document, language, unit->contains(kLanguageKey) || dump == nullptr ? *unit : *dump);
  if (values.contains("Weapons") && values["Weapons"].is_array())
    for (std::size_t w = 0; w < values["Weapons"].size(); ++w) filter.Apply(values["Weapons"][w], w);
  return {Edited(document, number, shown, std::move(values)), filter.LeftOut()};
}

Pasted PastedWeapon(const UnitDocument& document, std::size_t number, const TMemUnit& shown, int weapon,
                    std::string_view text, const std::string& language) {
  const std::optional<Json> root = Parse(text);
  if (!root || !root->is_object() || root->empty()) throw std::invalid_argument(kNoWeapon);
  // Only a key that belongs to a unit and not to a weapon gives this message; a key known to
  // neither goes on to the change-file check.
  for (const auto& [key, value] : root->items())
    if (!IsWeaponKey(key) && IsUnitKey(key)) throw std::invalid_argument(kUnitNotWeapon);
  Json object = Json::object();
  Json& weapons = object["Weapons"] = Json::array();
  // Nulls hold the places before the weapon, because its position in the array picks the slot:
  // weapon 2 gives [null, null, {...}].
  for (int w = 0; w < weapon; ++w) weapons.push_back(nullptr);
  weapons.push_back(*root);
  WeaponFilter filter(document, language, *root);
  filter.Apply(weapons.back(), static_cast<std::size_t>(weapon));
  // Braces evaluate from left to right, and the filter has already run, so both parts describe the
  // same paste.
  return {Edited(document, number, shown, std::move(object)), filter.LeftOut()};
}
