/*
 * Compares each unit name with what KeptUnitName leaves of it and records the shorter form;
 * cutting applies that same list, so what is listed and what is cut cannot differ.
 */
#include "document/namecuts.h"

#include <iterator>
#include <string_view>

#include "gametext/namesfiles.h"

const char* NameCutTitle(std::size_t name) {
  static const char* const kTitles[] = {"first name", "second name", "short name"};
  return name < std::size(kTitles) ? kTitles[name] : "name";
}

std::vector<NameCut> NameCuts(const UnitDocument& document) {
  std::vector<NameCut> cuts;
  if (!document.HaveNames()) return cuts;
  for (std::size_t i = 0; i < document.Units.Count(); ++i) {
    const TMemUnit& unit = document.Units[i];
    for (std::size_t k = 0; k < unit.Names.size(); ++k) {
      const std::string_view kept = KeptUnitName(unit.Names[k], k);
      // Kept as its own string, because CutNames overwrites the name that the view was made from.
      if (kept.size() < unit.Names[k].size()) cuts.push_back({i, k, std::string(kept)});
    }
  }
  return cuts;
}

std::vector<NameCut> CutNames(UnitDocument& document) {
  std::vector<NameCut> cuts = NameCuts(document);
  for (const NameCut& cut : cuts) document.Units[cut.Unit].Names[cut.Name] = cut.Kept;
  return cuts;
}
