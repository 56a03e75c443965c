#pragma once
// Unit names longer than the unit-names file keeps: a save writes only their first characters.
// Front ends list them before a save and cut them in the document after it, so that the
// document holds what the files hold.
#include <cstddef>
#include <string>
#include <vector>

#include "document/unitdocument.h"

struct NameCut {
  std::size_t Unit = 0;
  std::size_t Name = 0;  // 0 first, 1 second, 2 short name
  std::string Kept;      // what the file keeps, code page 1252 bytes
};

// "first name", "second name", "short name".
const char* NameCutTitle(std::size_t name);

// Every name a save of the document would cut, unit by unit, first names first. None when the
// document has no unit-names file: a save then writes no names.
std::vector<NameCut> NameCuts(const UnitDocument& document);

// Cuts those names in the document as a save writes them, and returns them.
std::vector<NameCut> CutNames(UnitDocument& document);
