/*
 * Writes each unit's record fields as separate lines, repeating the unit number on each; fields
 * kept in companion files are skipped, and ShownValue formats the values.
 */
#include "textform.h"

#include "document/fieldvalues.h"

std::string DocumentToText(const UnitDocument& document, const std::vector<const UnitField*>& fields) {
  std::string text = "# " + std::to_string(document.Units.Count()) + " unit types\n";
  for (std::size_t i = 0; i < document.Units.Count(); ++i) {
    const std::string lead = "Unit " + std::to_string(i) + ": ";
    for (const UnitField* f : fields)
      if (f->Home == FieldHome::Record) text += lead + f->Name + " = " + ShownValue(*f, document.Units[i]) + "\n";
  }
  return text;
}
