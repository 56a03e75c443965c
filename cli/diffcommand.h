#pragma once
// diff: the field-by-field differences of two unit files.
#include <string>

#include "command.h"
#include "document/documentdiff.h"

class DiffCommand final : public Command {
 public:
  DiffCommand();
  void AddOptions(CLI::App& command) override;
  int Run(const CommandContext& context) override;

 private:
  std::string FFirst;
  std::string FSecond;
  std::string FFormat;
};

// "Unit 3 "Name": Field: a -> b", or the unit found in one table only; `named` gives the unit's
// name. Apply lists its changes in the same lines.
std::string DifferenceLine(const UnitDocument& named, const UnitDocument& a, const UnitTable& b,
                           const UnitDifference& d);
