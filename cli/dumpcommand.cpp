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
  command.add_option("--sep", FSeparator, "CSV separator (default \",\"; \";\" for German spreadsheets; \"tab\")");
  command.add_flag("--bom", FBom, "CSV: begin with the UTF-8 byte-order mark");
  command.add_option("--encoding", FEncoding, "CSV: utf-8 (default) or cp1252 (Windows-1252, for older spreadsheets)")
      ->check(CLI::IsMember({"utf-8", "cp1252"}));
  command.add_option("--fields", FFields,
                     "Only these columns or keys, e.g. Armor,MoveByte,W1.Power,Names[0] (groups: Names, W1, ...)");
}

int DumpCommand::Run(const CommandContext& context) {
  const std::string format = FFormat.empty() ? "json" : FFormat;
  if (format != "csv" && !FEncoding.empty())
    throw std::invalid_argument("--encoding is for CSV; " + format + " is always UTF-8");
  const CsvEncoding encoding = EncodingOption(FEncoding);
  if (encoding == CsvEncoding::Cp1252 && FBom)
    throw std::invalid_argument("--bom marks UTF-8; leave it out with --encoding cp1252");
  const OpenedDocument opened = context.Open(FFile);
  const UnitDocument& doc = opened.Document;
  const std::vector<const UnitField*> fields = FFields.empty() ? DocumentFields(doc) : ChosenFields(doc, FFields);
  if (format == "json") {
    context.Warn(opened);
    context.Out << DocumentToJson(opened, fields, context.Language(doc)).dump(2) << '\n';
  } else if (format == "csv") {
    context.Warn(opened);
    context.Out << DocumentToCsv(doc, fields, {SeparatorOption(FSeparator).value_or(','), FBom, encoding});
  } else {
    for (const UnitField* f : fields)
      if (!FFields.empty() && f->Home != FieldHome::Record)
        throw std::invalid_argument("--fields: " + f->Name + ": the text form holds the unit file's own fields only");
    // Quiet about companion files: git runs the filter on copies that have none.
    context.Out << DocumentToText(doc, fields);
  }
  return kExitOk;
}
