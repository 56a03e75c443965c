/*
 * Opens a unit file, has the document checked against the raw bytes of that file, and prints the
 * findings as text or as a JSON array. The exit status depends only on whether there were
 * findings, whatever the format, so scripts can rely on it.
 */
#include "checkcommand.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <vector>

#include "document/documentcheck.h"
#include "document/unitjson.h"
#include "fileio/fileio.h"

CheckCommand::CheckCommand() : Command("check", "List what the editor cannot show as stored, or a save would change") {}

void CheckCommand::AddOptions(CLI::App& command) {
  command.add_option("UNITFILE", FFile, "The unit file")->required();
  command.add_option("--format", FFormat, "text (default) or json (an array of findings, each with a stable code)")
      ->check(CLI::IsMember({"text", "json"}));
}

int CheckCommand::Run(const CommandContext& context) {
  const OpenedDocument opened = context.Open(FFile);
  const std::string bytes = ForFile(FFile, [&] { return ReadWholeFile(FFile); });
  const std::vector<DocumentFinding> findings = CheckDocument(opened, bytes);
  // Without --format the string is empty and falls to the text branch.
  if (FFormat == "json") {
    Json list = Json::array();
    for (const DocumentFinding& f : findings) {
      Json item;
      item["code"] = f.Code;
      item["file"] = f.File;
      // A finding without a unit or field gets null instead of a missing key, so each item has the
      // same five keys.
      item["unit"] = f.Unit ? Json(*f.Unit) : Json(nullptr);
      item["field"] = f.Field != nullptr ? Json(f.Field->Name) : Json(nullptr);
      item["message"] = f.Message;
      list.push_back(std::move(item));
    }
    context.Out << list.dump(2) << '\n';
  } else {
    // A warning of the open that begins with its file needs no path before it.
    for (const DocumentFinding& f : findings) {
      // For the file "unit0.dat", a message beginning "unit0.dat" or "The file unit0.dat" is
      // printed as it is; another gets "unit0.dat: " before it.
      const bool led = f.Message.starts_with(f.File) || f.Message.starts_with("The file " + f.File);
      context.Out << (led ? "" : f.File + ": ") << f.Message << '\n';
    }
  }
  return findings.empty() ? kExitOk : kExitFindings;
}
