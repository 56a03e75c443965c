#pragma once
// apply: sets the fields a JSON or CSV change file gives, and saves.
#include <string>

#include "command.h"
#include "document/fieldvalues.h"

class ApplyCommand final : public Command {
 public:
  ApplyCommand();
  void AddOptions(CLI::App& command) override;
  int Run(const CommandContext& context) override;
  bool Saves() const override { return true; }

 private:
  // The changes' name in messages.
  std::string ChangesName() const;
  ChangeSet ReadChanges(const CommandContext& context, const UnitDocument& document, const ChangeCheck& check) const;
  // A save puts a new file in the unit file's place: other hard links keep the old bytes.
  void WarnOfHardLinks(const CommandContext& context) const;

  std::string FFile;
  std::string FChanges;  // a file, or "-" for standard input
  std::string FFormat;
  std::string FSeparator;
  std::string FEncoding;
  bool FDryRun = false;
  bool FNoBackup = false;
};
