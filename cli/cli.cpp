#include "cli.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "csvform.h"
#include "document/documentcheck.h"
#include "document/documentdiff.h"
#include "document/documentedit.h"
#include "document/namecuts.h"
#include "document/unitdocument.h"
#include "encodings.h"
#include "fieldvalues.h"
#include "fileio/fileio.h"
#include "gametext/codepage.h"
#include "gametext/textcontainer.h"
#include "jsonform.h"
#include "settings/settings.h"
#include "textform.h"

#ifndef UE_VERSION
#define UE_VERSION "unknown"
#endif

namespace {

constexpr const char* kProgram = "unitedit-cli";
constexpr const char* kStandardInput = "-";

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

struct Options {
  std::string lang;
  std::string key;
  std::string format;
  std::string separator;
  std::string encoding;
  std::string fields;
  bool bom = false;
  bool dryRun = false;
  bool noBackup = false;
  std::string file;
  std::string other;  // apply: the changes ("-" standard input); diff: the second unit file
};

class Commands {
 public:
  Commands(const Options& options, const Settings& settings, std::istream& in, std::ostream& out, std::ostream& err)
      : o_(options), in_(in), out_(out), err_(err) {
    version_ = settings.Version;
    backups_ = settings.Backups && !o_.noBackup;
    if (!ParseScrambleKey(settings.ScrambleKey, key_)) key_ = kDefaultScrambleKey;
    if (!o_.lang.empty()) version_ = o_.lang == "eng" ? 1 : 0;
    if (!o_.key.empty() && !ParseScrambleKey(o_.key, key_))
      throw std::invalid_argument("--key: \"" + o_.key + "\" is not 14 capital letters A..Z");
  }

  int Dump() {
    const std::string format = o_.format.empty() ? "json" : o_.format;
    if (format != "csv" && !o_.encoding.empty())
      throw std::invalid_argument("--encoding is for CSV; " + format + " is always UTF-8");
    if (Encoding() == CsvEncoding::Cp1252 && o_.bom)
      throw std::invalid_argument("--bom marks UTF-8; leave it out with --encoding cp1252");
    const OpenedDocument opened = Open(o_.file);
    const UnitDocument& doc = opened.document;
    const std::vector<const UnitField*> fields = o_.fields.empty() ? DocumentFields(doc) : ChosenFields(doc, o_.fields);
    if (format == "json") {
      Warn(opened);
      out_ << DocumentToJson(opened, fields, Language(doc)).dump(2) << '\n';
    } else if (format == "csv") {
      Warn(opened);
      out_ << DocumentToCsv(doc, fields, {Separator().value_or(','), o_.bom, Encoding()});
    } else {
      for (const UnitField* f : fields)
        if (!o_.fields.empty() && f->home != FieldHome::Record)
          throw std::invalid_argument("--fields: " + f->name + ": the text form holds the unit file's own fields only");
      // Quiet about companion files: git runs the filter on copies that have none.
      out_ << DocumentToText(doc, fields);
    }
    return kExitOk;
  }

  int Apply() {
    const OpenedDocument opened = Open(o_.file);
    Warn(opened);
    const UnitDocument& original = opened.document;
    UnitDocument edited = original;
    edited.Units = ForFile(ChangesName(), [&] {
      const ChangeSet changes = ReadChanges(original);
      RefuseEncodingMixUps(original, changes.edits);
      RefuseOtherLanguage(original, changes);
      return EditedUnits(original, changes.edits);
    });
    if (edited.Units == original.Units) {
      out_ << "No change; nothing written.\n";
      return kExitOk;
    }
    for (const UnitDifference& d : DiffUnitTables(original.Units, edited.Units))
      out_ << DifferenceLine(original, original, edited.Units, d) << '\n';
    const auto files = ForFile(o_.file, [&] { return BuildDocumentFiles(edited); });
    if (o_.dryRun) {
      // A save writes every file; some of them may come out as they are.
      for (const auto& [path, bytes] : files) {
        const bool same = ForFile(path, [&] { return ReadWholeFile(path) == bytes; });
        out_ << "Would write " << path << (same ? ": the same bytes as now" : ": its bytes change") << '\n';
      }
      return kExitOk;
    }
    const std::vector<NameCut> cuts = NameCuts(edited);
    // A save that fails leaves every file as it was, its backups too.
    SaveRun run(backups_);
    const SaveReport report = ForFile(o_.file, [&] { return SaveUnitDocument(edited, run); });
    for (const auto& file : files) out_ << "Wrote " << file.first << '\n';
    for (const NameCut& cut : cuts)
      out_ << "Cut " << UnitLabel(edited, cut.unit) << ", " << NameCutTitle(cut.name) << ": "
           << QuoteText(AnsiToUtf8(edited.Units[cut.unit].Names[cut.name])) << " is saved as "
           << QuoteText(AnsiToUtf8(cut.kept)) << '\n';
    for (const std::string& backup : report.backups) out_ << "Kept the previous file as " << backup << '\n';
    for (const std::string& warning : report.warnings) err_ << kProgram << ": warning: " << warning << '\n';
    return kExitOk;
  }

  int Check() {
    const OpenedDocument opened = Open(o_.file);
    const std::string bytes = ForFile(o_.file, [&] { return ReadWholeFile(o_.file); });
    const std::vector<DocumentFinding> findings = CheckDocument(opened, bytes);
    for (const DocumentFinding& f : findings) out_ << f.file << ": " << f.message << '\n';
    return findings.empty() ? kExitOk : kExitFindings;
  }

  int Diff() {
    const UnitDocument a = Open(o_.file).document;
    const UnitDocument b = Open(o_.other).document;
    const DiffScope scope{a.HaveNames() && b.HaveNames(), a.HaveWeaponNames() && b.HaveWeaponNames()};
    const std::vector<UnitDifference> differences = DiffUnitTables(a.Units, b.Units, scope);
    if (o_.format == "json") {
      Json root;
      root["a"] = a.UnitFileName;
      root["b"] = b.UnitFileName;
      root["unitNamesCompared"] = scope.unitNames;
      root["weaponNamesCompared"] = scope.weaponNames;
      Json& list = root["differences"] = Json::array();
      for (const UnitDifference& d : differences) list.push_back(DifferenceJson(a, b, d));
      out_ << root.dump(2) << '\n';
    } else {
      if (!scope.unitNames) err_ << kProgram << ": note: unit names are not compared (a unit-names file is missing)\n";
      if (!scope.weaponNames)
        err_ << kProgram << ": note: pictures and weapon names are not compared (a weapon-names file is missing)\n";
      for (const UnitDifference& d : differences) out_ << DifferenceLine(a.HaveNames() ? a : b, a, b.Units, d) << '\n';
    }
    return differences.empty() ? kExitOk : kExitFindings;
  }

 private:
  OpenedDocument Open(const std::string& path) const {
    return ForFile(path, [&] { return OpenUnitDocument(path, version_, key_); });
  }

  void Warn(const OpenedDocument& opened) const {
    for (const DocumentWarning& w : opened.warnings)
      err_ << kProgram << ": warning: " << opened.document.UnitFileName << ": " << w.Message() << '\n';
  }

  std::optional<char> Separator() const {
    if (o_.separator.empty()) return std::nullopt;
    if (o_.separator == "\\t" || o_.separator == "tab") return '\t';
    if (o_.separator.size() != 1 || o_.separator == "\"" || o_.separator == "\r" || o_.separator == "\n")
      throw std::invalid_argument("--sep: \"" + o_.separator + "\" is not one character (or \"tab\")");
    return o_.separator[0];
  }

  CsvEncoding Encoding() const { return o_.encoding == "cp1252" ? CsvEncoding::Cp1252 : CsvEncoding::Utf8; }

  // The language version whose folder the names came from; empty when they lie beside the unit file.
  std::string Language(const UnitDocument& doc) const {
    const std::string home = DirectoryPart(doc.UnitFileName);
    const bool inFolder = (doc.HaveNames() && DirectoryPart(doc.NamesFileName) != home) ||
                          (doc.HaveWeaponNames() && DirectoryPart(doc.WeaponNamesFileName) != home);
    return inFolder ? (version_ == 1 ? "eng" : "ger") : "";
  }

  void RefuseOtherLanguage(const UnitDocument& doc, const ChangeSet& changes) const {
    const std::string language = Language(doc);
    if (changes.language.empty() || language.empty() || changes.language == language) return;
    for (const FieldEdit& e : changes.edits) {
      if (!e.field->IsText()) continue;
      auto version = [](const std::string& l) { return std::string(l == "eng" ? "English" : "German"); };
      throw std::invalid_argument("The names in the changes come from the " + version(changes.language) +
                                  " files (\"language\": \"" + changes.language + "\"), but the " +
                                  version(language) + " ones are open: give --lang " + changes.language +
                                  ", or leave the names out of the changes");
    }
  }

  std::string ChangesName() const { return o_.other == kStandardInput ? "standard input" : o_.other; }

  ChangeSet ReadChanges(const UnitDocument& document) const {
    const bool standardInput = o_.other == kStandardInput;
    std::string format = o_.format;
    if (format.empty() && standardInput)
      throw std::invalid_argument("Name its form: --format json or --format csv");
    if (format.empty()) {
      const std::string name = o_.other.substr(DirectoryPart(o_.other).size());
      const std::size_t dot = name.rfind('.');
      const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
      if (EqualsIgnoringAsciiCase(extension, "json")) format = "json";
      if (EqualsIgnoringAsciiCase(extension, "csv")) format = "csv";
      if (format.empty()) throw std::invalid_argument("Name the form of the changes: --format json or --format csv");
    }
    if (format == "json" && !o_.encoding.empty()) throw std::invalid_argument("--encoding is for CSV; JSON is always UTF-8");
    const std::string text = standardInput ? std::string(std::istreambuf_iterator<char>(in_), {}) : ReadWholeFile(o_.other);
    if (format == "json") return JsonToChanges(text, document);
    if (format == "csv") return CsvToEdits(text, document, {Separator(), Encoding()});
    throw std::invalid_argument("Changes are read as json or csv, not " + format);
  }

  // "Unit 3 "Name": Field: a -> b", or the unit found in one table only.
  static std::string DifferenceLine(const UnitDocument& named, const UnitDocument& a, const UnitTable& b,
                                    const UnitDifference& d) {
    const std::string label = UnitLabel(d.unit < named.Units.Count() ? named : a, d.unit);
    if (d.field == nullptr) return label + ": only in " + (d.unit < a.Units.Count() ? "the first" : "the second");
    return label + ": " + d.field->name + ": " + ShownValue(*d.field, a.Units[d.unit]) + " -> " +
           ShownValue(*d.field, b[d.unit]);
  }

  static Json DifferenceJson(const UnitDocument& a, const UnitDocument& b, const UnitDifference& d) {
    const bool inA = d.unit < a.Units.Count(), inB = d.unit < b.Units.Count();
    const UnitDocument& named = inA && a.HaveNames() ? a : inB ? b : a;
    Json item;
    item["unit"] = d.unit;
    item["name"] = named.HaveNames() ? JsonValue(*FindUnitField("Names[0]"), named.Units[d.unit]) : Json(nullptr);
    if (d.field == nullptr) {
      item["onlyIn"] = inA ? "a" : "b";
      return item;
    }
    item["field"] = d.field->name;
    item["a"] = JsonValue(*d.field, a.Units[d.unit]);
    item["b"] = JsonValue(*d.field, b.Units[d.unit]);
    return item;
  }

  const Options& o_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  int version_ = 0;
  bool backups_ = true;
  ScrambleKey key_ = kDefaultScrambleKey;
};

Settings ReadSettingsQuietly(const std::string& path) {
  try {
    return ReadSettings(path);
  } catch (const std::exception&) {
    return Settings{};
  }
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           const std::string& settingsPath) {
  Options o;
  CLI::App app{"Unit files as JSON, CSV and text: for version control, spreadsheets and scripts.", kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + UE_VERSION);
  app.require_subcommand(1);
  // Before or after the command alike, and listed in each command's help.
  auto shared = [&o](CLI::App* command) {
    command->add_option("--lang", o.lang, "Language version of the companion files (default: the editor's settings)")
        ->check(CLI::IsMember({"ger", "eng"}));
    command->add_option("--key", o.key,
                        "Key of scrambled companion files, 14 capitals (default: the editor's settings)");
  };
  shared(&app);

  auto* dump = app.add_subcommand("dump", "Print the whole document: every field of every unit type");
  shared(dump);
  dump->add_option("UNITFILE", o.file, "The unit file")->required();
  dump->add_option("--format", o.format, "json (default), csv, or text (one field per line, for git)")
      ->check(CLI::IsMember({"json", "csv", "text"}));
  dump->add_option("--sep", o.separator, "CSV separator (default \",\"; \";\" for German spreadsheets; \"tab\")");
  dump->add_flag("--bom", o.bom, "CSV: begin with the UTF-8 byte-order mark");
  dump->add_option("--encoding", o.encoding, "CSV: utf-8 (default) or cp1252 (Windows-1252, for older spreadsheets)")
      ->check(CLI::IsMember({"utf-8", "cp1252"}));
  dump->add_option("--fields", o.fields,
                   "Only these columns or keys, e.g. Armor,MoveByte,W1.Power,Names[0] (groups: Names, W1, ...)");

  auto* apply = app.add_subcommand("apply", "Set the fields a JSON or CSV change file gives, and save");
  shared(apply);
  apply->add_option("UNITFILE", o.file, "The unit file")->required();
  apply->add_option("CHANGES", o.other, "A JSON or CSV file: a dump, or only the fields to change; - for standard input")
      ->required();
  apply->add_option("--format", o.format, "json or csv (default: by the extension of CHANGES)")
      ->check(CLI::IsMember({"json", "csv"}));
  apply->add_option("--sep", o.separator, "CSV separator (default: a \"sep=\" line, else the one after the first header cell)");
  apply->add_option("--encoding", o.encoding, "CSV: utf-8 (default) or cp1252 (Windows-1252)")
      ->check(CLI::IsMember({"utf-8", "cp1252"}));
  apply->add_flag("--dry-run", o.dryRun, "Print what would change; write nothing");
  apply->add_flag("--no-backup", o.noBackup, "Keep no NAME.bak of the files the save replaces");

  auto* check = app.add_subcommand("check", "List what the editor cannot show as stored, or a save would change");
  shared(check);
  check->add_option("UNITFILE", o.file, "The unit file")->required();

  auto* diff = app.add_subcommand("diff", "Field-by-field differences of two unit files");
  shared(diff);
  diff->add_option("A", o.file, "The first unit file")->required();
  diff->add_option("B", o.other, "The second unit file")->required();
  diff->add_option("--format", o.format, "text (default) or json")->check(CLI::IsMember({"text", "json"}));

  try {
    app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e, out, err);
    return status == 0 ? kExitOk : kExitError;
  }

  try {
    Commands commands(o, ReadSettingsQuietly(settingsPath), in, out, err);
    if (dump->parsed()) return commands.Dump();
    if (apply->parsed()) return commands.Apply();
    if (check->parsed()) return commands.Check();
    return commands.Diff();
  } catch (const FileError& e) {
    const std::string what = e.what();
    const bool sentence = !what.empty() && what.back() == '.';
    err << kProgram << ": " << what
        << (apply->parsed() ? (sentence ? " Nothing was written." : "; nothing was written") : "") << '\n';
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
