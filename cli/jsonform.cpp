/*
 * Writes a document as one JSON tree and reads change files back into edits. DocumentToJson takes
 * its fields from DocumentFields, and UnitToJson groups the indexed and weapon fields into arrays
 * and objects. EditReader undoes that grouping: it rebuilds each flat field name, looks it up and
 * collects one edit per value. The first thing it cannot read throws, so a caller gets all the
 * edits or none.
 */
#include "jsonform.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "fieldvalues.h"
#include "gametext/codepage.h"

namespace {

Json CompanionJson(const std::string& path, bool marked) {
  if (path.empty()) return nullptr;
  return Json{{"path", path}, {"form", marked ? "marked" : "plain"}};
}

// Values are appended as the fields come, so the fields of an array must be in ascending index
// order and no weapon may be left out before a later one.
Json UnitToJson(const std::vector<const UnitField*>& fields, const TMemUnit& unit, std::size_t number) {
  Json object;
  object["Unit"] = number;
  for (const UnitField* f : fields) {
    if (f->member == "Weapons") {
      Json& weapons = object["Weapons"];
      // The first field of weapon index 1 finds one object and appends the second; the further
      // fields of that weapon find two and reuse it.
      if (weapons.size() <= static_cast<std::size_t>(f->index)) weapons.push_back(Json::object());
      weapons[static_cast<std::size_t>(f->index)][f->weaponMember] = JsonValue(*f, unit);
    } else if (f->index >= 0) {
      object[f->member].push_back(JsonValue(*f, unit));
    } else {
      object[f->name] = JsonValue(*f, unit);
    }
  }
  return object;
}

// Serves one Read, which moves the collected edits out. It keeps only a reference to the document,
// which must outlive it.
class EditReader {
 public:
  explicit EditReader(const UnitDocument& document) : doc_(document) {}

  std::vector<FieldEdit> Read(const Json& root) {
    const Json* units = &root;
    if (root.is_object()) {
      if (!root.contains("units")) throw std::invalid_argument("The changes hold no \"units\" array");
      units = &root["units"];
    }
    if (!units->is_array()) throw std::invalid_argument("\"units\" is not an array of unit objects");
    for (std::size_t entry = 0; entry < units->size(); ++entry) ReadUnit((*units)[entry], entry);
    return std::move(edits_);
  }

 private:
  void ReadUnit(const Json& object, std::size_t entry) {
    const std::string where = "Entry " + std::to_string(entry + 1) + " of \"units\"";
    if (!object.is_object()) throw std::invalid_argument(where + " is not an object");
    // Looked up before the other keys, so "Unit" may stand anywhere in the object. The parser
    // stores 3 as unsigned, -3 as signed and 3.0 as a floating-point number; only the first
    // passes.
    const auto number = object.find("Unit");
    if (number == object.end() || !number->is_number_unsigned())
      throw std::invalid_argument(where + " has no \"Unit\" number (0 or more)");
    const std::size_t unit = number->get<std::size_t>();
    // "Names" is known as an array because "Names[0]" is a field. The flat key "Names[0]" is tried
    // as "Names[0][0]", which fails, and then found by its own name.
    for (const auto& [key, value] : object.items()) {
      if (key == "Unit") continue;
      if (key == "Weapons") {
        ReadWeapons(unit, value);
      } else if (const UnitField* array = ArrayField(key, 0)) {
        ReadArray(unit, array->member, value);
      } else if (const UnitField* field = FindUnitField(key)) {
        Add(unit, *field, value);
      } else {
        throw std::invalid_argument(UnitLabel(doc_, unit) + ": \"" + key + "\" is no field of a unit type");
      }
    }
  }

  static const UnitField* ArrayField(const std::string& member, std::size_t index) {
    return FindUnitField(member + "[" + std::to_string(index) + "]");
  }

  void ReadArray(std::size_t unit, const std::string& member, const Json& value) {
    // The length is not stored anywhere here: indexes are tried from 0 until one names no field.
    std::size_t length = 0;
    while (ArrayField(member, length) != nullptr) ++length;
    if (!value.is_array() || value.size() > length)
      throw std::invalid_argument(UnitLabel(doc_, unit) + ", " + member + ": " + value.dump() +
                                  " is not an array of at most " + std::to_string(length) + " values");
    // A shorter array edits only its first elements; the rest get no edit.
    for (std::size_t k = 0; k < value.size(); ++k) Add(unit, *ArrayField(member, k), value[k]);
  }

  void ReadWeapons(std::size_t unit, const Json& value) {
    if (!value.is_array() || value.size() > 4)
      throw std::invalid_argument(UnitLabel(doc_, unit) + ", Weapons: not an array of at most 4 weapon objects");
    for (std::size_t w = 0; w < value.size(); ++w) {
      // A null holds a weapon's place: [null, {"Power": 5}] edits W2.Power and leaves the first
      // weapon alone.
      if (value[w].is_null()) continue;
      if (!value[w].is_object())
        throw std::invalid_argument(UnitLabel(doc_, unit) + ", weapon " + std::to_string(w + 1) + ": " +
                                    value[w].dump() + " is not a weapon object");
      for (const auto& [key, item] : value[w].items()) {
        const std::string name = "W" + std::to_string(w + 1) + "." + key;
        const UnitField* field = FindUnitField(name);
        if (field == nullptr)
          throw std::invalid_argument(UnitLabel(doc_, unit) + ", weapon " + std::to_string(w + 1) + ": \"" + key +
                                      "\" is no field of a weapon");
        Add(unit, *field, item);
      }
    }
  }

  // null leaves the value as it is.
  void Add(std::size_t unit, const UnitField& field, const Json& value) {
    if (value.is_null()) return;
    if (field.IsText()) {
      if (!value.is_string()) ThrowValueError(doc_, unit, field, value.dump() + " is not text; a name is");
      edits_.push_back(TextEdit(doc_, unit, field, value.get<std::string>()));
      return;
    }
    // Asked first because is_number_integer() is true for unsigned numbers too. Parsed numbers
    // that reach the second branch are therefore negative ones.
    if (value.is_number_unsigned()) {
      const auto n = value.get<std::uint64_t>();
      // Must come before the cast: a larger number does not fit the long long of the edit.
      if (n > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
        ThrowValueError(doc_, unit, field,
                        "Value " + value.dump() + " is out of range (0.." + std::to_string(field.max) + ")");
      edits_.push_back({unit, &field, static_cast<long long>(n)});
    } else if (value.is_number_integer()) {
      edits_.push_back({unit, &field, value.get<long long>()});
    } else {
      ThrowValueError(doc_, unit, field, value.dump() + " is not a whole number");
    }
  }

  const UnitDocument& doc_;
  std::vector<FieldEdit> edits_;
};

}  // namespace

Json JsonValue(const UnitField& field, const TMemUnit& unit) {
  if (field.IsText()) return AnsiToUtf8(GetFieldText(field, unit));
  return GetFieldNumber(field, unit);
}

Json DocumentToJson(const OpenedDocument& opened) {
  const UnitDocument& doc = opened.document;
  Json root;
  root["unitFile"] = doc.UnitFileName;
  root["unitNamesFile"] = CompanionJson(doc.NamesFileName, doc.Scrambled);
  // The weapon-names file is always read and written marked.
  root["weaponNamesFile"] = CompanionJson(doc.WeaponNamesFileName, true);
  root["warnings"] = Json::array();
  for (const DocumentWarning& w : opened.warnings) root["warnings"].push_back(w.Message());
  const std::vector<const UnitField*> fields = DocumentFields(doc);
  // An ordered_json object keeps its members in a vector, so adding a key to root may move them.
  // "units" is added last, and the reference stays valid while it is filled.
  Json& units = root["units"] = Json::array();
  for (std::size_t i = 0; i < doc.Units.Count(); ++i) units.push_back(UnitToJson(fields, doc.Units[i], i));
  return root;
}

std::vector<FieldEdit> JsonToEdits(std::string_view text, const UnitDocument& document) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw std::invalid_argument(std::string("The changes are not JSON: ") + e.what());
  }
  // Outside the try block, so that only syntax errors get the "not JSON" text and EditReader's
  // messages arrive unchanged.
  return EditReader(document).Read(root);
}
