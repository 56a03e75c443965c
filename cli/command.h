#pragma once
// A command of unitedit-cli: its name, its description, its own arguments and options on its
// subcommand, and Run; and what every command runs with.
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "cli.h"
#include "csvform.h"
#include "document/unitdocument.h"
#include "encodings.h"
#include "gametext/textcontainer.h"

namespace CLI {
class App;
}

inline constexpr const char* kProgram = "unitedit-cli";
inline constexpr const char* kStandardInput = "-";

// An error that belongs to a file: the message is shown after its path.
struct FileError : std::runtime_error {
  FileError(const std::string& path, const std::string& message)
      : std::runtime_error(message.find(path) == std::string::npos ? path + ": " + message : message) {}
};

// Runs `body`; its exceptions become errors of `path`.
template <class Body>
auto ForFile(const std::string& path, Body body) {
  try {
    return body();
  } catch (const FileError&) {
    throw;
  } catch (const std::exception& e) {
    throw FileError(path, e.what());
  }
}

// What a command runs with: the streams, and the editor's settings as --lang and --key left them.
struct CommandContext {
  std::istream& In;
  std::ostream& Out;
  std::ostream& Err;
  int Version = 0;  // of the companion files: 0 German, 1 English
  ScrambleKey Key = kDefaultScrambleKey;
  bool Backups = true;  // the settings' word on NAME.bak

  OpenedDocument Open(const std::string& path, OpenFor purpose = OpenFor::Reading) const;
  // Prints the warnings of an open to Err.
  void Warn(const OpenedDocument& opened) const;
  // The language version whose folder the names came from; empty when they lie beside the unit file.
  std::string Language(const UnitDocument& document) const { return NamesLanguage(document, Version); }
};

class Command {
 public:
  Command(std::string name, std::string description) : FName(std::move(name)), FDescription(std::move(description)) {}
  virtual ~Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  const std::string& Name() const { return FName; }
  const std::string& Description() const { return FDescription; }
  // Declares the command's arguments and options on its subcommand.
  virtual void AddOptions(CLI::App& command) = 0;
  // The exit status (kExitOk, kExitFindings); failures are exceptions.
  virtual int Run(const CommandContext& context) = 0;
  // A command that saves says, after a failure of a file, that nothing was written.
  virtual bool Saves() const { return false; }

 private:
  std::string FName;
  std::string FDescription;
};

// --sep: one character, "tab" or "\t"; nothing when not given.
std::optional<char> SeparatorOption(const std::string& text);
// --encoding: "cp1252", else UTF-8.
CsvEncoding EncodingOption(const std::string& text);
// --sep, --bom and --encoding of a command that writes CSV.
struct CsvOptions {
  std::string Separator;
  bool Bom = false;
  std::string Encoding;

  void AddTo(CLI::App& command);
  // The style of `format` ("csv", "json", "text"); throws std::invalid_argument for --encoding
  // with another format and for --bom with Windows-1252.
  CsvStyle Style(const std::string& format) const;
};

// "English" or "German" for a language of names ("eng", "ger").
std::string LanguageName(const std::string& language);
