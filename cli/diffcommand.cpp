/*
 * Compares two unit files and prints the differences as JSON or as lines of text. Run opens both,
 * limits the comparison to the names that both sides have, and passes each entry from
 * DiffUnitTables to DifferenceJson or DifferenceLine. An entry without a field stands for a unit
 * that only one table holds. The exit status tells a script whether anything differed.
 */
#include "diffcommand.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <vector>

#include "document/documentedit.h"
#include "document/fieldvalues.h"
#include "document/unitjson.h"

namespace {

Json DifferenceJson(const UnitDocument& a, const UnitDocument& b, const UnitDifference& d) {
  const bool inA = d.Unit < a.Units.Count(), inB = d.Unit < b.Units.Count();
  // Prefers the first file's name for the unit. The order of the tests keeps d.Unit in range: `b`
  // is taken only if it holds the unit, and `a` is left for a unit that `b` lacks.
  const UnitDocument& named = inA && a.HaveNames() ? a : inB ? b : a;
  Json item;
  item["unit"] = d.Unit;
  item["name"] = named.HaveNames() ? JsonValue(*FindUnitField("Names[0]"), named.Units[d.Unit]) : Json(nullptr);
  // Must return before the values are read, because one of the two tables has no entry at this
  // index.
  if (d.Field == nullptr) {
    item["onlyIn"] = inA ? "a" : "b";
    return item;
  }
  item["field"] = d.Field->Name;
  item["a"] = JsonValue(*d.Field, a.Units[d.Unit]);
  item["b"] = JsonValue(*d.Field, b.Units[d.Unit]);
  return item;
}

}  // namespace

std::string DifferenceLine(const UnitDocument& named, const UnitDocument& a, const UnitTable& b,
                           const UnitDifference& d) {
  const std::string label = UnitLabel(d.Unit < named.Units.Count() ? named : a, d.Unit);
  if (d.Field == nullptr) return label + ": only in " + (d.Unit < a.Units.Count() ? "the first" : "the second");
  return label + ": " + d.Field->Name + ": " + ShownValue(*d.Field, a.Units[d.Unit]) + " -> " +
         ShownValue(*d.Field, b[d.Unit]);
}

DiffCommand::DiffCommand() : Command("diff", "Field-by-field differences of two unit files") {}

void DiffCommand::AddOptions(CLI::App& command) {
  command.add_option("A", FFirst, "The first unit file")->required();
  command.add_option("B", FSecond, "The second unit file")->required();
  command.add_option("--format", FFormat, "text (default) or json")->check(CLI::IsMember({"text", "json"}));
}

int DiffCommand::Run(const CommandContext& context) {
  const UnitDocument a = context.Open(FFirst).Document;
  const UnitDocument b = context.Open(FSecond).Document;
  // Each kind of name is compared only if both sides have it, so a missing companion file does not
  // turn into differences.
  const DiffScope scope{a.HaveNames() && b.HaveNames(), a.HaveWeaponNames() && b.HaveWeaponNames()};
  const std::vector<UnitDifference> differences = DiffUnitTables(a.Units, b.Units, scope);
  // JSON carries the limits of the comparison as keys of its own. Text is also the form for an
  // empty FFormat, and sends them to Err so that Out holds nothing but differences.
  if (FFormat == "json") {
    Json root;
    root["a"] = a.UnitFileName;
    root["b"] = b.UnitFileName;
    root["unitNamesCompared"] = scope.UnitNames;
    root["weaponNamesCompared"] = scope.WeaponNames;
    Json& list = root["differences"] = Json::array();
    for (const UnitDifference& d : differences) list.push_back(DifferenceJson(a, b, d));
    context.Out << root.dump(2) << '\n';
  } else {
    if (!scope.UnitNames)
      context.Err << kProgram << ": note: unit names are not compared (a unit-names file is missing)\n";
    if (!scope.WeaponNames)
      context.Err << kProgram
                  << ": note: pictures and weapon names are not compared (a weapon-names file is missing)\n";
    for (const UnitDifference& d : differences)
      context.Out << DifferenceLine(a.HaveNames() ? a : b, a, b.Units, d) << '\n';
  }
  return differences.empty() ? kExitOk : kExitFindings;
}
