/*
 * Turns an opened document into JSON, and JSON back into a list of field edits. On the way out,
 * UnitJson builds one object per unit and nests array elements and weapon fields. On the way in,
 * JsonToChanges checks the encoding, parses the text, scans it a second time for repeated keys and
 * hands the tree to EditReader, which finds the field for each key and makes a FieldEdit of each
 * value that is not null. Input it cannot use ends in an exception that says where the trouble is.
 * Given a ChangeCheck, the reader passes on each edit at once and keeps no list.
 */
#include "document/unitjson.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "gametext/codepage.h"

namespace {

// A companion that was not read becomes null, so a reader of the JSON can tell it from one that
// was.
Json CompanionJson(const std::string& path, bool marked) {
  if (path.empty()) return nullptr;
  return Json{{"path", path}, {"form", marked ? "marked" : "plain"}};
}

}  // namespace

Json UnitJson(const std::vector<const UnitField*>& fields, const TMemUnit& unit, std::size_t number) {
  Json object;
  object["Unit"] = number;
  for (const UnitField* f : fields) {
    // Elements before the chosen ones stay null.
    const auto index = static_cast<std::size_t>(f->Index);
    // Writing to an index past the end makes the JSON array grow, with null in the gap. If only
    // fields of the weapon at index 2 are chosen, the result is [null, null, {...}].
    if (f->Member == "Weapons") {
      object["Weapons"][index][f->WeaponMember] = JsonValue(*f, unit);
    } else if (f->Index >= 0) {
      object[f->Member][index] = JsonValue(*f, unit);
    } else {
      // A plain field has a negative Index. Its cast above gives a huge number, but this branch
      // does not use it.
      object[f->Name] = JsonValue(*f, unit);
    }
  }
  return object;
}

namespace {

// Finds a key given twice in one object, which a parse would pass over, keeping the last.
class DuplicateKeys : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Element(); }
  bool boolean(bool) override { return Element(); }
  bool number_integer(number_integer_t) override { return Element(); }
  bool number_unsigned(number_unsigned_t) override { return Element(); }
  bool number_float(number_float_t, const string_t&) override { return Element(); }
  bool string(string_t&) override { return Element(); }
  bool binary(binary_t&) override { return Element(); }
  // Counts the object as an element of the array around it first; after Push the top frame would
  // be the new object itself.
  bool start_object(std::size_t) override {
    Element();
    Push(true);
    return true;
  }
  bool key(string_t& key) override {
    Frame& frame = FFrames.back();
    if (!frame.Keys.insert(key).second) {
      // The frame of the object goes first, so that Path ends at the object and not at one of its
      // keys.
      FFrames.pop_back();
      throw std::invalid_argument("The object at " + Path() + " gives the key " + QuoteExcerpt(key) +
                                  " twice; keep one");
    }
    // Kept while the value is read, so that Path can name the way down to anything nested in it.
    frame.Key = key;
    return true;
  }
  bool end_object() override {
    FFrames.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    Element();
    Push(false);
    return true;
  }
  bool end_array() override {
    FFrames.pop_back();
    return true;
  }
  // Ends the scan without an error. Broken syntax is therefore not reported from here;
  // JsonToChanges parses the text beforehand for that.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  struct Frame {
    bool Object = false;
    std::size_t Count = 0;  // arrays: elements begun
    std::string Key;        // objects: the key of the value being read
    std::set<std::string> Keys;
  };
  void Push(bool object) {
    FFrames.emplace_back();
    FFrames.back().Object = object;
  }
  bool Element() {
    // Only arrays count their elements; in an object the key gives the position.
    if (!FFrames.empty() && !FFrames.back().Object) ++FFrames.back().Count;
    return true;
  }
  // As jq writes it: .units[2].Weapons[0]
  std::string Path() const {
    std::string path;
    // Count already includes the element being read, hence the minus one. With "units" at its
    // third element and "Weapons" at its first, the frames give .units[2].Weapons[0].
    for (const Frame& f : FFrames) path += f.Object ? "." + f.Key : "[" + std::to_string(f.Count - 1) + "]";
    // Keeps the leading dot when the outermost value is an array, as in ".[0]", and gives "." for
    // the outermost object itself.
    return path.empty() || path[0] == '[' ? "." + path : path;
  }
  std::vector<Frame> FFrames;
};

// A value as a message shows it: the JSON text, cut after a short excerpt.
std::string Shown(const Json& value) {
  if (value.is_string()) return QuoteExcerpt(value.get_ref<const std::string&>());
  return Excerpt(value.dump());
}

// A whole number, also when written with a fraction of zero (pandas writes 1500.0).
std::optional<long long> WholeNumber(const Json& value) {
  // Also true for unsigned numbers. One above the range of long long turns negative here, so Add
  // handles unsigned values before it calls this, and ReadUnit refuses negative ones.
  if (value.is_number_integer()) return value.get<long long>();
  if (!value.is_number_float()) return std::nullopt;
  const double d = value.get<double>();
  // 1500.0 passes and 1500.5 does not. The limit of 9.2e18 lies just below 2^63, about 9.223e18,
  // so the cast that follows cannot overflow.
  if (!std::isfinite(d) || d != std::floor(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
  return static_cast<long long>(d);
}

class EditReader {
 public:
  // Both arguments are kept as references and have to outlive the reader.
  EditReader(const UnitDocument& document, const ChangeCheck& check) : FDoc(document), FCheck(check) {}

  ChangeSet Read(const Json& root) {
    const Json* units = &root;
    // Two forms are accepted: an object with a "units" array, or the bare array, which carries no
    // language. The language is read before the units, so a check sees it from the first edit on.
    if (root.is_object()) {
      if (!root.contains("units")) throw std::invalid_argument("The changes hold no \"units\" array");
      units = &root["units"];
      ReadLanguage(root);
    }
    if (!units->is_array()) throw std::invalid_argument("\"units\" is not an array of unit objects");
    for (std::size_t entry = 0; entry < units->size(); ++entry) ReadUnit((*units)[entry], entry);
    // Moves the result out, so a reader serves for one call.
    return std::move(FChanges);
  }

 private:
  void ReadLanguage(const Json& root) {
    const auto language = root.find("language");
    if (language == root.end() || language->is_null()) return;
    if (!language->is_string() || (*language != "ger" && *language != "eng"))
      throw std::invalid_argument("\"language\" is " + Shown(*language) + ", not \"ger\" or \"eng\" (or null)");
    FChanges.Language = language->get<std::string>();
  }

  // Counts entries from 1 for the message, while the unit numbers themselves start at 0.
  static std::string EntryText(std::size_t entry) { return "Entry " + std::to_string(entry + 1) + " of \"units\""; }

  void ReadUnit(const Json& object, std::size_t entry) {
    const std::string where = EntryText(entry);
    if (!object.is_object()) throw std::invalid_argument(where + " is not an object");
    const auto number = object.find("Unit");
    if (number == object.end()) throw std::invalid_argument(where + " has no \"Unit\" number (0 or more)");
    // Tested ahead of the number check to give a more helpful message; WholeNumber would refuse a
    // text as well.
    if (number->is_string())
      throw std::invalid_argument(where + ": \"Unit\" is the text " + Shown(*number) +
                                  "; write the unit's number without quotes (pandas writes text for a sheet read "
                                  "with dtype=str)");
    const std::optional<long long> whole = WholeNumber(*number);
    if (!whole || *whole < 0)
      throw std::invalid_argument(where + ": \"Unit\" is " + Shown(*number) + ", not a unit number (0 or more)");
    const auto unit = static_cast<std::size_t>(*whole);
    // emplace leaves an existing entry alone, so at->second is the earlier one. Unit 5 in the
    // first and third entry gives "Entries 1 and 3".
    if (const auto [at, fresh] = FEntries.emplace(unit, entry); !fresh)
      throw std::invalid_argument("Entries " + std::to_string(at->second + 1) + " and " + std::to_string(entry + 1) +
                                  " of \"units\" both give unit " + std::to_string(unit) + "; keep one entry per unit");
    // Fields may repeat from one unit to the next, but not within one entry.
    FGiven.clear();
    for (const auto& [key, value] : object.items()) {
      if (key == "Unit") continue;
      if (key == "Weapons") {
        ReadWeapons(unit, value);
      } else if (const UnitField* array = ArrayField(key, 0)) {
        // The key is an array's name when a field called key[0] exists. A single element can also
        // be given under its full name with the index, which the next branch finds.
        ReadArray(unit, array->Member, value);
      } else if (const UnitField* field = FindUnitField(key)) {
        Add(unit, *field, value, key);
      } else {
        // Used only for the hint in the message; a key in the wrong case is still refused.
        const UnitField* near = FindFieldIgnoringCase(key);
        throw std::invalid_argument(UnitLabel(FDoc, unit) + ": \"" + key + "\" is no field of a unit type" +
                                    (near != nullptr ? " (is \"" + near->Name + "\" meant?)" : ""));
      }
    }
  }

  static const UnitField* ArrayField(const std::string& member, std::size_t index) {
    return FindUnitField(member + "[" + std::to_string(index) + "]");
  }

  // A null element keeps its value: jq fills the elements before one it sets with null.
  void ReadArray(std::size_t unit, const std::string& member, const Json& value) {
    // The length is not stored in this code but found by trying indices until no field answers. A
    // shorter array is accepted, and the elements it leaves out keep their values.
    std::size_t length = 0;
    while (ArrayField(member, length) != nullptr) ++length;
    if (value.is_null()) return;
    if (!value.is_array() || value.size() > length)
      throw std::invalid_argument(UnitLabel(FDoc, unit) + ", " + member + ": " + Shown(value) +
                                  " is not an array of at most " + std::to_string(length) + " values");
    // The pointer is not null here, since k stays below the length just counted. Null elements do
    // not reach Add, so they do not count as given.
    for (std::size_t k = 0; k < value.size(); ++k)
      if (!value[k].is_null()) Add(unit, *ArrayField(member, k), value[k], member);
  }

  void ReadWeapons(std::size_t unit, const Json& value) {
    if (value.is_null()) return;
    if (!value.is_array() || value.size() > 4)
      throw std::invalid_argument(UnitLabel(FDoc, unit) + ", Weapons: not an array of at most 4 weapon objects");
    for (std::size_t w = 0; w < value.size(); ++w) {
      if (value[w].is_null()) continue;
      if (!value[w].is_object())
        throw std::invalid_argument(UnitLabel(FDoc, unit) + ", weapon " + std::to_string(w + 1) + ": " +
                                    Shown(value[w]) + " is not a weapon object");
      for (const auto& [key, item] : value[w].items()) {
        // Weapons count from 1 in field names: a key K in the second weapon object is looked up as
        // "W2.K".
        const std::string name = "W" + std::to_string(w + 1) + "." + key;
        const UnitField* field = FindUnitField(name);
        if (field == nullptr)
          throw std::invalid_argument(UnitLabel(FDoc, unit) + ", weapon " + std::to_string(w + 1) + ": \"" + key +
                                      "\" is no field of a weapon");
        Add(unit, *field, item, "Weapons");
      }
    }
  }

  // `key`: the unit's key that gave the value, for a field given twice.
  void Add(std::size_t unit, const UnitField& field, const Json& value, const std::string& key) {
    // The same field can arrive by two ways, say inside "Weapons" and under its own full name.
    // This comes before the test for null, so a null under the full name counts as given too.
    // Fields are told apart by address, which needs FindUnitField to return the same object each
    // time.
    if (const auto [at, fresh] = FGiven.emplace(&field, key); !fresh)
      ThrowValueError(FDoc, unit, field,
                      "given twice, " + Place(at->second, field) + " and " + Place(key, field) + "; keep one");
    if (value.is_null()) return;  // pandas writes an empty cell so
    if (field.IsText()) {
      if (!value.is_string()) ThrowValueError(FDoc, unit, field, Shown(value) + " is not text; a name is");
      Push(TextEdit(FDoc, unit, field, value.get<std::string>()));
      return;
    }
    // Unsigned values come first because 9223372036854775808 would turn negative as a long long.
    // Only what does not fit that type is refused here; the value is not compared with the field's
    // Max.
    if (value.is_number_unsigned()) {
      const auto n = value.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
        ThrowValueError(FDoc, unit, field,
                        "Value " + value.dump() + " is out of range (0.." + std::to_string(field.Max) + ")");
      Push({unit, &field, static_cast<long long>(n)});
    } else if (const std::optional<long long> whole = WholeNumber(value)) {
      Push({unit, &field, *whole});
    } else {
      ThrowValueError(FDoc, unit, field, Shown(value) + " is not a whole number");
    }
  }

  void Push(FieldEdit edit) {
    FChanges.Edits.push_back(std::move(edit));
    if (!FCheck) return;
    // The change set holds just this one edit, and the language if one was given. An exception
    // from the check ends the reading, while the edits before it have been handed over already.
    FCheck(FChanges);
    FChanges.Edits.clear();  // made already: a long file holds no list of them
  }

  // A field given under its own name reads as "W1.K", one from an array or a weapon object reads
  // in "Weapons".
  static std::string Place(const std::string& key, const UnitField& field) {
    return key == field.Name ? "as \"" + key + "\"" : "in \"" + key + "\"";
  }

  const UnitDocument& FDoc;
  const ChangeCheck& FCheck;
  ChangeSet FChanges;
  // Kept over the whole input, unlike FGiven, which is emptied for each entry.
  std::map<std::size_t, std::size_t> FEntries;     // unit -> its entry
  std::map<const UnitField*, std::string> FGiven;  // the entry's fields -> the key that gave each
};

}  // namespace

Json JsonValue(const UnitField& field, const TMemUnit& unit) {
  // JSON text has to be UTF-8, while the record holds its text in an ANSI code page.
  if (field.IsText()) return AnsiToUtf8(GetFieldText(field, unit));
  return GetFieldNumber(field, unit);
}

Json DocumentToJson(const OpenedDocument& opened, const std::vector<const UnitField*>& fields,
                    const std::string& language) {
  const UnitDocument& doc = opened.Document;
  Json root;
  root["unitFile"] = doc.UnitFileName;
  root["unitNamesFile"] = CompanionJson(doc.NamesFileName, doc.Scrambled);
  // The weapon-names file is always read and written marked.
  root["weaponNamesFile"] = CompanionJson(doc.WeaponNamesFileName, true);
  root["language"] = language.empty() ? Json(nullptr) : Json(language);
  root["warnings"] = Json::array();
  for (const DocumentWarning& w : opened.Warnings) root["warnings"].push_back(w.Message());
  // In the table's order, which nests arrays and weapons as the whole dump does.
  std::vector<const UnitField*> ordered = fields;
  // Sorts by address, which matches the table's order as long as the fields are elements of one
  // array. std::less gives a total order for pointers, which a plain < does not promise.
  std::sort(ordered.begin(), ordered.end(), std::less<const UnitField*>());
  // Set to an array first, so that a document without units would give [] and not null. The
  // reference stays valid because root gets no further keys.
  Json& units = root["units"] = Json::array();
  for (std::size_t i = 0; i < doc.Units.Count(); ++i) units.push_back(UnitJson(ordered, doc.Units[i], i));
  return root;
}

ChangeSet JsonToChanges(std::string_view text, const UnitDocument& document, const ChangeCheck& check) {
  // Comes before the UTF-8 check so that UTF-16 text is named as such in the message.
  if (const std::string mark = Utf16Mark(text); !mark.empty())
    throw std::invalid_argument("The changes begin with the byte-order mark of " + mark +
                                ", but JSON is read as UTF-8: save the file as UTF-8");
  RequireUtf8(text, "JSON is read as UTF-8: save the file as UTF-8");
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    // The parser quotes what it read last, which may be a whole huge value.
    throw std::invalid_argument("The changes are not JSON: " + Excerpt(e.what(), 4 * kExcerptCharacters));
  }
  // Runs after the parse, when the syntax is known to be good. The parsed tree cannot show
  // repeated keys any more, as it keeps one value per key.
  RefuseDuplicateKeys(text);
  return EditReader(document, check).Read(root);
}

void RefuseDuplicateKeys(std::string_view text) {
  DuplicateKeys duplicates;
  // The result is not needed: a repeated key leaves the scan as an exception thrown by
  // DuplicateKeys.
  Json::sax_parse(text, &duplicates);
}

// Passes no check, so the edits are collected and returned together; a language in the text is
// still checked but then dropped.
std::vector<FieldEdit> JsonToEdits(std::string_view text, const UnitDocument& document) {
  return JsonToChanges(text, document).Edits;
}
