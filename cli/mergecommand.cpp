/*
 * Merges two changed versions of a game file for git and reports what could not be merged. Run
 * settles the file's kind with KindOfFile, hands the three versions to MergeGameFiles and writes
 * each conflict, then a summary, to the error stream. The exit code tells git whether conflicts
 * are left.
 */
#include "mergecommand.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>

// An option that was not given is empty and matches no entry of kinds. The kind found from the
// path is not checked against kinds, so a caller that takes fewer kinds must refuse the others
// itself, as NamesCommand::Run does.
MergeKind KindOfFile(const std::string& path, const std::string& kindOption,
                     const std::vector<std::pair<std::string, MergeKind>>& kinds) {
  for (const auto& [name, kind] : kinds)
    if (kindOption == name) return kind;
  if (const std::optional<MergeKind> kind = MergeKindOfPath(path)) return *kind;
  std::string names;
  for (const auto& entry : kinds) names += (names.empty() ? "" : ", ") + entry.first;
  // Only the merge command passes three kinds, and only it has --path, so the hint is left out for
  // others.
  throw FileError(path, "its name does not say which file of the game it is: give --kind (" + names + ")" +
                            (kinds.size() == 3 ? ", or its path in the work tree with --path (git: %P)" : ""));
}

MergeCommand::MergeCommand()
    : Command("merge", "Merge two changed versions of a game file (a git merge driver): the result goes over OURS") {}

void MergeCommand::AddOptions(CLI::App& command) {
  command.add_option("BASE", FBase, "The common ancestor (git: %O)")->required();
  command.add_option("OURS", FOurs, "Our version, replaced by the result (git: %A)")->required();
  command.add_option("THEIRS", FTheirs, "Their version (git: %B)")->required();
  command.add_option("--path", FWorkPath, "The file's path in the work tree, which says its kind (git: %P)");
  command.add_option("--kind", FKind, "unit, names (UNIT000.TXT) or weapons (WC000.DAT); default: by --path")
      ->check(CLI::IsMember({"unit", "names", "weapons"}));
}

// The result goes over OURS; conflicts keep ours and are listed.
int MergeCommand::Run(const CommandContext& context) {
  // Git hands the driver temporary files, whose names say nothing about the kind; the work-tree
  // path serves both for finding the kind and in the messages.
  const std::string shownPath = FWorkPath.empty() ? FOurs : FWorkPath;
  const MergeKind kind =
      KindOfFile(shownPath, FKind,
                 {{"unit", MergeKind::UnitFile}, {"names", MergeKind::UnitNames}, {"weapons", MergeKind::WeaponNames}});
  const std::vector<MergeConflict> conflicts =
      ForFile(shownPath, [&] { return MergeGameFiles(kind, FBase, FOurs, FTheirs, context.Key, shownPath); });
  for (const MergeConflict& c : conflicts)
    context.Err << kProgram << ": conflict: " << shownPath << ": " << c.Where << ": ours " << c.Ours << ", theirs "
                << c.Theirs << " (base " << c.Base << ")\n";
  if (conflicts.empty()) return kExitOk;
  // During a rebase ours is the upstream side: HEAD and "merged in" read right in both.
  context.Err << kProgram << ": " << shownPath << ": " << conflicts.size()
              << (conflicts.size() == 1 ? " conflict" : " conflicts")
              << ": the file holds ours (HEAD) at each of them, so the values of theirs (the branch merged in) "
                 "listed above are not in it; every other change of both sides is. Compare the sides with git diff :1:"
              << shownPath << " :3:" << shownPath << " (base and theirs) or :2:" << shownPath
              << " (ours); set what is missing, then git add the file\n";
  // Git takes status 0 from a merge driver as a clean merge and marks the path as conflicted
  // otherwise, so this must differ from the result without conflicts.
  return kExitFindings;
}
