#pragma once
// check: what the editor cannot show as stored, or a save would change.
#include <string>

#include "command.h"

class CheckCommand final : public Command {
 public:
  CheckCommand();
  void AddOptions(CLI::App& command) override;
  int Run(const CommandContext& context) override;

 private:
  std::string FFile;
  std::string FFormat;
};
