#pragma once
// One unit or one weapon as clipboard text, in unitedit-cli's JSON form: a copy is the dump's
// object for the unit (or its weapon), a paste is read as a change of the unit on screen and
// checked as `apply` checks it. Texts are UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

#include "document/unitdocument.h"

// The characters a weapon name takes, typed or pasted.
inline constexpr std::size_t kWeaponNameLimit = 16;

// The unit `number` as dump prints it, names included where their files were read. `language`
// ("ger", "eng", or empty when the names lie beside the unit file) goes with it, so that a paste
// into the other language's files leaves the names out.
std::string UnitClipboardText(const UnitDocument& document, const TMemUnit& unit, std::size_t number,
                              const std::string& language);
// Weapon 0..3 of the unit as dump prints it: every field, picture and name included where the
// weapon-names file was read.
std::string WeaponClipboardText(const UnitDocument& document, const TMemUnit& unit, int weapon,
                                const std::string& language);

// A pasted record, and what was left out of it (empty when nothing was): a sentence for the user.
struct Pasted {
  TMemUnit Unit;
  std::string LeftOut;
};

// `shown`, the unit `number` as the screen shows it, with the values the text gives: a unit
// object as Copy Unit writes it or as cut from a dump (white space and one trailing comma around
// it), a whole dump or "units" array holding one unit, or any part of one. Its "Unit" number, its
// names and name ids are passed over; weapon names of the other language (`language` is the
// document's) are left out, and so are pictures and weapon names where no weapon-names file was
// read. Throws (std::invalid_argument and kin) with the whole message: text that is no unit, a
// weapon name longer than kWeaponNameLimit, and the first value `apply` would refuse.
Pasted PastedUnit(const UnitDocument& document, std::size_t number, const TMemUnit& shown, std::string_view text,
                  const std::string& language);
// `shown` with weapon 0..3 set from a weapon object (or any part of one); as PastedUnit.
Pasted PastedWeapon(const UnitDocument& document, std::size_t number, const TMemUnit& shown, int weapon,
                    std::string_view text, const std::string& language);
