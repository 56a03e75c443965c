/*
 * Decodes a names file and prints its lines as UTF-8. Run finds the kind through the merge
 * command's KindOfFile, reads and decodes the whole file, and only then writes, so a file that
 * fails to decode prints nothing.
 */
#include "namescommand.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "fileio/fileio.h"
#include "gametext/codepage.h"
#include "gametext/namesmerge.h"
#include "mergecommand.h"

NamesCommand::NamesCommand() : Command("names", "Print a names file as text: each line decoded, in UTF-8 (for git)") {}

void NamesCommand::AddOptions(CLI::App& command) {
  command.add_option("FILE", FFile, "UNIT000.TXT or WC000.DAT")->required();
  command.add_option("--kind", FKind, "names (UNIT000.TXT) or weapons (WC000.DAT); default: by the file's name")
      ->check(CLI::IsMember({"names", "weapons"}));
}

int NamesCommand::Run(const CommandContext& context) {
  const MergeKind kind =
      KindOfFile(FFile, FKind, {{"names", MergeKind::UnitNames}, {"weapons", MergeKind::WeaponNames}});
  // --kind cannot give this kind, but the file's own name can, since KindOfFile does not limit
  // that result to the two kinds passed.
  if (kind == MergeKind::UnitFile)
    throw FileError(FFile, "a unit file, not a names file: show it with dump --format text");
  const NamesFileLines file = ForFile(FFile, [&] {
    return DecodeNamesFile(ReadWholeFile(FFile),
                           kind == MergeKind::UnitNames ? NamesFileKind::UnitNames : NamesFileKind::WeaponNames,
                           context.Key, FFile);
  });
  for (const std::string& line : file.Lines) context.Out << AnsiToUtf8(line) << '\n';
  return kExitOk;
}
