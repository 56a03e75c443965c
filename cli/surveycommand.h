#pragma once
// survey: which units set each flag bit and the values each byte of no known meaning takes.
#include <string>

#include "command.h"

class SurveyCommand final : public Command {
 public:
  SurveyCommand();
  void AddOptions(CLI::App& command) override;
  int Run(const CommandContext& context) override;

 private:
  std::string FFile;
  std::string FFormat;
  CsvOptions FCsv;
};
