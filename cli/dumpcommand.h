#pragma once
// dump: the whole document as JSON, CSV or text.
#include <string>

#include "command.h"

class DumpCommand final : public Command {
 public:
  DumpCommand();
  void AddOptions(CLI::App& command) override;
  int Run(const CommandContext& context) override;

 private:
  std::string FFile;
  std::string FFormat;
  CsvOptions FCsv;
  std::string FFields;
};
