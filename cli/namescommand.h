#pragma once
// names: a names file as text, each line decoded, in UTF-8 (git's textconv).
#include <string>

#include "command.h"

class NamesCommand final : public Command {
 public:
  NamesCommand();
  void AddOptions(CLI::App& command) override;
  int Run(const CommandContext& context) override;

 private:
  std::string FFile;
  std::string FKind;
};
