/*
 * Prints one unit file as JSON, CSV or text. Run settles the format and the CSV style before it
 * opens the file, so contradictory options fail first; then it chooses the fields and hands them
 * to the writer of that form. Warnings go to Err, apart from the document on Out.
 */
#include "dumpcommand.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <vector>

#include "csvform.h"
#include "document/fieldvalues.h"
#include "document/unitjson.h"
#include "textform.h"

DumpCommand::DumpCommand() : Command("dump", "Print the whole document: every field of every unit type") {}

void DumpCommand::AddOptions(CLI::App& command) {
  command.add_option("UNITFILE", FFile, "The unit file")->required();
  command.add_option("--format", FFormat, "json (default), csv, or text (one field per line, for git)")
      ->check(CLI::IsMember({"json", "csv", "text"}));
  FCsv.AddTo(command);
  command.add_option("--fields", FFields,
                     "Only these columns or keys, e.g. Armor,MoveByte,W1.Power,Names[0] (groups: Names, W1, ...)");
}

int DumpCommand::Run(const CommandContext& context) {
  // The default is filled in first because Style compares the name with "csv" and shows it in its
  // message.
  const std::string format = FFormat.empty() ? "json" : FFormat;
  const CsvStyle style = FCsv.Style(format);
  const OpenedDocument opened = context.Open(FFile);
  const UnitDocument& doc = opened.Document;
  const std::vector<const UnitField*> fields = FFields.empty() ? DocumentFields(doc) : ChosenFields(doc, FFields);
  if (format == "json") {
    context.Warn(opened);
    context.Out << DocumentToJson(opened, fields, context.Language(doc)).dump(2) << '\n';
  } else if (format == "csv") {
    context.Warn(opened);
    context.Out << DocumentToCsv(doc, fields, style);
  } else {
    // Only fields asked for with --fields are refused, and before any output is written; the
    // default list passes untested.
    for (const UnitField* f : fields)
      if (!FFields.empty() && f->Home != FieldHome::Record)
        throw std::invalid_argument("--fields: " + f->Name + ": the text form holds the unit file's own fields only");
    // Quiet about companion files: git runs the filter on copies that have none.
    context.Out << DocumentToText(doc, fields);
  }
  return kExitOk;
}
