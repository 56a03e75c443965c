#pragma once
// Field values as text, as the front ends show and read them: numbers in decimal, names as UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/documentedit.h"
#include "document/unitdocument.h"
#include "unitdata/unitfields.h"

// The fields a document holds: the record's always, names and pictures where their file was read.
std::vector<const UnitField*> DocumentFields(const UnitDocument& document);

// Throws std::invalid_argument at the first byte that is not UTF-8, naming its line and showing
// it in hex (never the byte itself, which would garble the terminal), followed by `advice`.
void RequireUtf8(std::string_view text, const std::string& advice);

// The text without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);

// The field of a name spelt in any case ("armor", "w1.power"); nullptr when there is none.
const UnitField* FindFieldIgnoringCase(std::string_view name);

// The fields of a list such as "Armor,MoveByte,W1.Power,Names[0]", in its order. A group name
// stands for its elements ("Names", "SpecialFlags", "W2", "Weapons"), as far as the document
// holds them; "Unit" is left out (every form writes it first). Throws std::invalid_argument for a
// name that is no field, a field named twice, an empty list, and a name or picture whose
// companion file was not read.
std::vector<const UnitField*> ChosenFields(const UnitDocument& document, std::string_view list);

// Edits read from a change file, and the language version whose names it carries ("ger" or
// "eng"; empty when it does not say).
struct ChangeSet {
  std::vector<FieldEdit> Edits;
  std::string Language;
};

// The number, or the name quoted.
std::string ShownValue(const UnitField& field, const TMemUnit& unit);

// Thrown for a change that cannot be read; the message names unit, field and value.
[[noreturn]] void ThrowValueError(const UnitDocument& document, std::size_t unit, const UnitField& field,
                                  const std::string& message);

// The edit of a number as a change file writes it: optional blanks around an optional "-" and
// decimal digits. Throws naming unit, field and text for anything else and for digits beyond
// any field's range.
FieldEdit NumberTextEdit(const UnitDocument& document, std::size_t unit, const UnitField& field, std::string_view text);

// The edit of a name given as UTF-8 (throws naming unit and field when 1252 cannot hold it).
FieldEdit TextEdit(const UnitDocument& document, std::size_t unit, const UnitField& field, std::string_view utf8);
