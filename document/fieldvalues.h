#pragma once
// Field values as text, as the front ends show and read them: numbers in decimal, names as UTF-8.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Called by a change reader for each edit it reads, with the language read so far and that edit
// alone in Edits: a front end checks and makes the edit there, so that reading stops at the first
// change that cannot be made. A reader given one keeps no edit: its result holds the language.
using ChangeCheck = std::function<void(const ChangeSet&)>;

// A byte-order mark of UTF-16 ("Unicode text" of a spreadsheet) at the start: "UTF-16 LE",
// "UTF-16 BE", or empty for none.
std::string Utf16Mark(std::string_view text);

// Text from outside quoted for a message: at most the first kExcerptCharacters characters, then
// "…" and the whole length, so that a huge cell cannot flood the terminal.
constexpr std::size_t kExcerptCharacters = 40;
std::string QuoteExcerpt(std::string_view utf8);
// The same for text that is quoted already (JSON, a parser's message), cut after `characters`.
std::string Excerpt(std::string_view utf8, std::size_t characters = kExcerptCharacters);

// What a message says of an empty cell, and how to clear a name on purpose.
extern const char* const kEmptyCellAdvice;

// The number, or the name quoted.
std::string ShownValue(const UnitField& field, const TMemUnit& unit);

// How every message shows a byte, an offset or a bit mask: "0x4B", upper case, at least `digits`
// hex digits.
std::string HexText(std::uint32_t value, int digits = 2);

// Thrown for a change that cannot be read; the message names unit, field and value.
[[noreturn]] void ThrowValueError(const UnitDocument& document, std::size_t unit, const UnitField& field,
                                  const std::string& message);

// The edit of a number as a change file writes it: optional blanks around an optional "-" and
// decimal digits, which may end in a point and zeros ("1500.0", as pandas writes a column with
// gaps). Throws naming unit, field and text for anything else (an empty text too) and for digits
// beyond any field's range.
FieldEdit NumberTextEdit(const UnitDocument& document, std::size_t unit, const UnitField& field, std::string_view text);

// The edit of a name given as UTF-8 (throws naming unit and field when 1252 cannot hold it).
FieldEdit TextEdit(const UnitDocument& document, std::size_t unit, const UnitField& field, std::string_view utf8);
