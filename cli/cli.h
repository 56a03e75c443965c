#pragma once
// unitedit-cli: unit files as JSON, CSV and text, for version control, spreadsheets and scripts.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFindings = 1;  // check: findings; diff: differences; merge: conflicts
constexpr int kExitError = 2;

// Runs one command line (without the program name). Defaults for --lang and --key come from the
// editor's settings file beside the program.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with the settings read from `settingsPath`.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::string& settingsPath);
// The same with `in` for standard input (apply's changes "-").
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           const std::string& settingsPath);
