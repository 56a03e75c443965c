/*
 * Turns an argument list into one run of one command and an exit status. RunCli registers each
 * command as a subcommand, parses the arguments, builds a context from the settings file and the
 * shared options, and calls Run on the command that was parsed. Exceptions from the command end
 * here as a message on the error stream. The shorter overloads fill in standard input and the
 * settings path, then call the full one.
 */
#include "cli.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>

#include "applycommand.h"
#include "checkcommand.h"
#include "command.h"
#include "diffcommand.h"
#include "dumpcommand.h"
#include "mergecommand.h"
#include "namescommand.h"
#include "settings/settings.h"
#include "surveycommand.h"

#ifndef UE_VERSION
// Used when the build does not define a version.
#define UE_VERSION "unknown"
#endif

namespace {

// Every command, in the order the help lists them.
std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(std::make_unique<DumpCommand>());
  commands.push_back(std::make_unique<SurveyCommand>());
  commands.push_back(std::make_unique<ApplyCommand>());
  commands.push_back(std::make_unique<CheckCommand>());
  commands.push_back(std::make_unique<DiffCommand>());
  commands.push_back(std::make_unique<MergeCommand>());
  commands.push_back(std::make_unique<NamesCommand>());
  return commands;
}

// The options of every command: they override the editor's settings.
struct SharedOptions {
  // One pair of strings is bound to the main parser and to every subcommand, so the option lands
  // in the same place wherever it stands. Empty means not given. The object must outlive the
  // parse, as the parser writes into it.
  std::string Lang;
  std::string Key;

  // Before or after the command alike, and listed in each command's help.
  void AddTo(CLI::App& command) {
    command.add_option("--lang", Lang, "Language version of the companion files (default: the editor's settings)")
        ->check(CLI::IsMember({"ger", "eng"}));
    command.add_option("--key", Key, "Key of scrambled companion files, 14 capitals (default: the editor's settings)");
  }
};

// A settings file that cannot be read gives the defaults, so that it does not stop a command.
Settings ReadSettingsQuietly(const std::string& path) {
  try {
    return ReadSettings(path);
  } catch (const std::exception&) {
    return Settings{};
  }
}

CommandContext MakeContext(const SharedOptions& options, const Settings& settings, std::istream& in, std::ostream& out,
                           std::ostream& err) {
  CommandContext context{in, out, err};
  context.Version = settings.Version;
  context.Backups = settings.Backups;
  // A bad key in the settings quietly gives way to the default, but a bad --key throws: the user
  // asked for that one explicitly. The options come after the settings, so they win.
  if (!ParseScrambleKey(settings.ScrambleKey, context.Key)) context.Key = kDefaultScrambleKey;
  if (!options.Lang.empty()) context.Version = options.Lang == "eng" ? 1 : 0;
  if (!options.Key.empty() && !ParseScrambleKey(options.Key, context.Key))
    throw std::invalid_argument("--key: \"" + options.Key + "\" is not 14 capital letters A..Z");
  return context;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           const std::string& settingsPath) {
  SharedOptions shared;
  CLI::App app{"Unit files as JSON, CSV and text: for version control, spreadsheets and scripts.", kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + UE_VERSION);
  app.require_subcommand(1);
  // On Windows CLI11 would take "/x" for an option and drop it; an argument is a path (Git Bash, %P).
  app.allow_windows_style_options(false);
  shared.AddTo(app);

  const std::vector<std::unique_ptr<Command>> commands = AllCommands();
  std::vector<std::pair<Command*, CLI::App*>> subcommands;
  for (const std::unique_ptr<Command>& command : commands) {
    CLI::App* subcommand = app.add_subcommand(command->Name(), command->Description());
    shared.AddTo(*subcommand);
    command->AddOptions(*subcommand);
    subcommands.emplace_back(command.get(), subcommand);
  }

  try {
    // CLI11 takes a vector in reverse order, last argument first: "dump a.dat" goes in as
    // {"a.dat", "dump"}. The program's own name must not be in args.
    app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::ParseError& e) {
    // --help and --version also arrive as a ParseError, with status 0. All other codes of the
    // library become kExitError.
    const int status = app.exit(e, out, err);
    return status == 0 ? kExitOk : kExitError;
  }
  // require_subcommand(1): exactly one was given.
  Command* chosen = nullptr;
  for (const auto& [command, subcommand] : subcommands)
    if (subcommand->parsed()) chosen = command;

  try {
    // Caught below by the general handler, which does not use chosen. The FileError handler does,
    // and can, since past this line it is set.
    if (chosen == nullptr) throw std::logic_error("no command was parsed");
    return chosen->Run(MakeContext(shared, ReadSettingsQuietly(settingsPath), in, out, err));
  } catch (const FileError& e) {
    const std::string what = e.what();
    // Fits the addition to the message's ending: after a full stop a new sentence, otherwise a
    // clause after a semicolon. Commands that never save get neither.
    const bool sentence = !what.empty() && what.back() == '.';
    err << kProgram << ": " << what
        << (chosen->Saves() ? (sentence ? " Nothing was written." : "; nothing was written") : "") << '\n';
  } catch (const std::exception& e) {
    err << kProgram << ": " << e.what() << '\n';
  }
  return kExitError;
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& settingsPath) {
  return RunCli(args, std::cin, out, err, settingsPath);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string settingsPath;
  try {
    settingsPath = SettingsPath();
  } catch (const std::exception&) {
    // No settings file to be found: the built-in defaults.
  }
  return RunCli(args, out, err, settingsPath);
}
