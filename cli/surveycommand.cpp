#include "surveycommand.h"

#include <CLI/CLI.hpp>
#include <iomanip>
#include <ostream>
#include <vector>

#include "document/recordsurvey.h"
#include "surveyform.h"

SurveyCommand::SurveyCommand()
    : Command("survey",
              "For every unknown byte and every flag bit: how many units set it and which, and the values a byte "
              "takes") {}

void SurveyCommand::AddOptions(CLI::App& command) {
  command.add_option("UNITFILE", FFile, "The unit file")->required();
  command.add_option("--format", FFormat, "json (default), csv, or text (one line per byte or bit)")
      ->check(CLI::IsMember({"json", "csv", "text"}));
  FCsv.AddTo(command);
}

int SurveyCommand::Run(const CommandContext& context) {
  const std::string format = FFormat.empty() ? "json" : FFormat;
  const CsvStyle style = FCsv.Style(format);
  const OpenedDocument opened = context.Open(FFile);
  const UnitDocument& doc = opened.Document;
  context.Warn(opened);
  // The bytes as the file holds them: a save would clear what no field holds.
  const std::vector<SurveyEntry> entries = SurveyRecords(FileRecords(doc));
  // Streamed, not made into one string first: the survey's text is larger than the dump's.
  if (format == "json")
    context.Out << std::setw(2) << SurveyToJson(doc, entries) << '\n';
  else if (format == "csv")
    context.Out << SurveyToCsv(entries, style);
  else
    context.Out << SurveyToText(doc, entries);
  return kExitOk;
}
