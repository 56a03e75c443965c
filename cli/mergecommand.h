#pragma once
// merge: a git merge driver for the game's files.
#include <string>
#include <utility>
#include <vector>

#include "command.h"
#include "document/filemerge.h"

class MergeCommand final : public Command {
 public:
  MergeCommand();
  void AddOptions(CLI::App& command) override;
  int Run(const CommandContext& context) override;

 private:
  std::string FBase;
  std::string FOurs;
  std::string FTheirs;
  std::string FWorkPath;  // the path in the work tree, which names the file's kind
  std::string FKind;
};

// The kind `kindOption` (--kind) names among `kinds`, else the one the file's name gives.
MergeKind KindOfFile(const std::string& path, const std::string& kindOption,
                     const std::vector<std::pair<std::string, MergeKind>>& kinds);
