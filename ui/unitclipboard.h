#pragma once
// One unit or one weapon as clipboard text, in unitedit-cli's JSON form: a copy is the dump's
// object for the unit (or its weapon), a paste is read as a change of the unit on screen and
// checked as `apply` checks it. Texts are UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

#include "document/unitdocument.h"

// The unit `number` as dump prints it, names included where their files were read.
std::string UnitClipboardText(const UnitDocument& document, const TMemUnit& unit, std::size_t number);
// Weapon 0..3 of the unit as dump prints it: every field, picture and name included where the
// weapon-names file was read.
std::string WeaponClipboardText(const UnitDocument& document, const TMemUnit& unit, int weapon);

// `shown`, the unit `number` as the screen shows it, with the values the text gives: a unit
// object as Copy Unit writes it or as cut from a dump (white space and one trailing comma around
// it), a whole dump or "units" array holding one unit, or any part of one. Its "Unit" number, its
// names and name ids are passed over. Throws (std::invalid_argument and kin) with the whole
// message: text that is no unit, and the first value `apply` would refuse.
TMemUnit PastedUnit(const UnitDocument& document, std::size_t number, const TMemUnit& shown, std::string_view text);
// `shown` with weapon 0..3 set from a weapon object (or any part of one); throws as PastedUnit.
TMemUnit PastedWeapon(const UnitDocument& document, std::size_t number, const TMemUnit& shown, int weapon,
                      std::string_view text);
