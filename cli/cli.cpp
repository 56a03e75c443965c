#include "cli.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "csvform.h"
#include "document/documentcheck.h"
#include "document/documentdiff.h"
#include "document/documentedit.h"
#include "document/fieldvalues.h"
#include "document/filemerge.h"
#include "document/namecuts.h"
#include "document/unitdocument.h"
#include "document/unitjson.h"
#include "encodings.h"
#include "fileio/fileio.h"
#include "fileio/savelock.h"
#include "gametext/codepage.h"
#include "gametext/textcontainer.h"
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
  std::string Lang;
  std::string Key;
  std::string Format;
  std::string Separator;
  std::string Encoding;
  std::string Fields;
  bool Bom = false;
  bool DryRun = false;
  bool NoBackup = false;
  std::string File;
  std::string Other;  // apply: the changes ("-" standard input); diff: the second unit file
  // merge: File is the common ancestor; the path in the work tree, or the kind, names the file.
  std::string Ours;
  std::string Theirs;
  std::string WorkPath;
  std::string Kind;
};

class Commands {
 public:
  Commands(const Options& options, const Settings& settings, std::istream& in, std::ostream& out, std::ostream& err)
      : FOptions(options), FIn(in), FOut(out), FErr(err) {
    FVersion = settings.Version;
    FBackups = settings.Backups && !FOptions.NoBackup;
    if (!ParseScrambleKey(settings.ScrambleKey, FKey)) FKey = kDefaultScrambleKey;
    if (!FOptions.Lang.empty()) FVersion = FOptions.Lang == "eng" ? 1 : 0;
    if (!FOptions.Key.empty() && !ParseScrambleKey(FOptions.Key, FKey))
      throw std::invalid_argument("--key: \"" + FOptions.Key + "\" is not 14 capital letters A..Z");
  }

  int Dump() {
    const std::string format = FOptions.Format.empty() ? "json" : FOptions.Format;
    if (format != "csv" && !FOptions.Encoding.empty())
      throw std::invalid_argument("--encoding is for CSV; " + format + " is always UTF-8");
    if (Encoding() == CsvEncoding::Cp1252 && FOptions.Bom)
      throw std::invalid_argument("--bom marks UTF-8; leave it out with --encoding cp1252");
    const OpenedDocument opened = Open(FOptions.File);
    const UnitDocument& doc = opened.Document;
    const std::vector<const UnitField*> fields =
        FOptions.Fields.empty() ? DocumentFields(doc) : ChosenFields(doc, FOptions.Fields);
    if (format == "json") {
      Warn(opened);
      FOut << DocumentToJson(opened, fields, Language(doc)).dump(2) << '\n';
    } else if (format == "csv") {
      Warn(opened);
      FOut << DocumentToCsv(doc, fields, {Separator().value_or(','), FOptions.Bom, Encoding()});
    } else {
      for (const UnitField* f : fields)
        if (!FOptions.Fields.empty() && f->Home != FieldHome::Record)
          throw std::invalid_argument("--fields: " + f->Name + ": the text form holds the unit file's own fields only");
      // Quiet about companion files: git runs the filter on copies that have none.
      FOut << DocumentToText(doc, fields);
    }
    return kExitOk;
  }

  int Apply() {
    // Held from the read to the last rename, so that no other save comes between them.
    std::optional<SaveLock> lock;
    if (!FOptions.DryRun) lock.emplace(FOptions.File);
    // Only a run that may save makes a read-only file writable.
    const OpenedDocument opened = Open(FOptions.File, FOptions.DryRun ? OpenFor::Reading : OpenFor::Editing);
    Warn(opened);
    const UnitDocument& original = opened.Document;
    UnitDocument edited = original;
    ForFile(ChangesName(), [&] {
      // Each edit is made as it is read: the first that cannot be made ends the reading.
      ReadChanges(original, [&](const ChangeSet& read) {
        const FieldEdit& edit = read.Edits.back();
        RefuseEncodingMixUps(original, {edit});
        RefuseOtherLanguage(original, read.Language, edit);
        ApplyEdit(original, edited.Units, edit);
      });
    });
    if (edited.Units == original.Units) {
      FOut << "No change; nothing written.\n";
      return kExitOk;
    }
    for (const UnitDifference& d : DiffUnitTables(original.Units, edited.Units))
      FOut << DifferenceLine(original, original, edited.Units, d) << '\n';
    const auto files = ForFile(FOptions.File, [&] { return BuildDocumentFiles(edited); });
    WarnOfHardLinks();
    struct Before {
      bool Same = false;
      std::filesystem::file_time_type Time;
    };
    std::vector<Before> before;
    for (const auto& [path, bytes] : files)
      before.push_back(ForFile(path, [&] { return Before{ReadWholeFile(path) == bytes, LastWriteTime(path)}; }));
    if (FOptions.DryRun) {
      // A save writes every file; some of them may come out as they are.
      for (std::size_t i = 0; i < files.size(); ++i)
        FOut << "Would write " << files[i].first << (before[i].Same ? ": the same bytes as now" : ": its bytes change")
             << '\n';
      return kExitOk;
    }
    const std::vector<NameCut> cuts = NameCuts(edited);
    // A save that fails leaves every file as it was, its backups too.
    SaveRun run(FBackups);
    const SaveReport report = ForFile(FOptions.File, [&] { return SaveUnitDocument(edited, run); });
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string& path = files[i].first;
      if (!before[i].Same)
        FOut << "Wrote " << path << '\n';
      else if (LastWriteTime(path) == before[i].Time)
        FOut << "Left " << path << " as it was\n";
      else
        FOut << "Wrote " << path << " again: the same bytes as before\n";
    }
    for (const NameCut& cut : cuts)
      FOut << "Cut " << UnitLabel(edited, cut.Unit) << ", " << NameCutTitle(cut.Name) << ": "
           << QuoteText(AnsiToUtf8(edited.Units[cut.Unit].Names[cut.Name])) << " is saved as "
           << QuoteText(AnsiToUtf8(cut.Kept)) << '\n';
    for (const std::string& backup : report.Backups) FOut << "Kept the previous file as " << backup << '\n';
    for (const std::string& original : report.Originals) FOut << "Kept the original file as " << original << '\n';
    for (const std::string& warning : report.Warnings) FErr << kProgram << ": warning: " << warning << '\n';
    return kExitOk;
  }

  int Check() {
    const OpenedDocument opened = Open(FOptions.File);
    const std::string bytes = ForFile(FOptions.File, [&] { return ReadWholeFile(FOptions.File); });
    const std::vector<DocumentFinding> findings = CheckDocument(opened, bytes);
    if (FOptions.Format == "json") {
      Json list = Json::array();
      for (const DocumentFinding& f : findings) {
        Json item;
        item["code"] = f.Code;
        item["file"] = f.File;
        item["unit"] = f.Unit ? Json(*f.Unit) : Json(nullptr);
        item["field"] = f.Field != nullptr ? Json(f.Field->Name) : Json(nullptr);
        item["message"] = f.Message;
        list.push_back(std::move(item));
      }
      FOut << list.dump(2) << '\n';
    } else {
      // A warning of the open that begins with its file needs no path before it.
      for (const DocumentFinding& f : findings) {
        const bool led = f.Message.starts_with(f.File) || f.Message.starts_with("The file " + f.File);
        FOut << (led ? "" : f.File + ": ") << f.Message << '\n';
      }
    }
    return findings.empty() ? kExitOk : kExitFindings;
  }

  int Diff() {
    const UnitDocument a = Open(FOptions.File).Document;
    const UnitDocument b = Open(FOptions.Other).Document;
    const DiffScope scope{a.HaveNames() && b.HaveNames(), a.HaveWeaponNames() && b.HaveWeaponNames()};
    const std::vector<UnitDifference> differences = DiffUnitTables(a.Units, b.Units, scope);
    if (FOptions.Format == "json") {
      Json root;
      root["a"] = a.UnitFileName;
      root["b"] = b.UnitFileName;
      root["unitNamesCompared"] = scope.UnitNames;
      root["weaponNamesCompared"] = scope.WeaponNames;
      Json& list = root["differences"] = Json::array();
      for (const UnitDifference& d : differences) list.push_back(DifferenceJson(a, b, d));
      FOut << root.dump(2) << '\n';
    } else {
      if (!scope.UnitNames) FErr << kProgram << ": note: unit names are not compared (a unit-names file is missing)\n";
      if (!scope.WeaponNames)
        FErr << kProgram << ": note: pictures and weapon names are not compared (a weapon-names file is missing)\n";
      for (const UnitDifference& d : differences) FOut << DifferenceLine(a.HaveNames() ? a : b, a, b.Units, d) << '\n';
    }
    return differences.empty() ? kExitOk : kExitFindings;
  }

  // A git merge driver: the result goes over OURS; conflicts keep ours and are listed.
  int Merge() {
    const std::string shownPath = FOptions.WorkPath.empty() ? FOptions.Ours : FOptions.WorkPath;
    const MergeKind kind =
        KindOf(shownPath,
               {{"unit", MergeKind::UnitFile}, {"names", MergeKind::UnitNames}, {"weapons", MergeKind::WeaponNames}});
    const std::vector<MergeConflict> conflicts = ForFile(shownPath, [&] {
      return MergeGameFiles(kind, FOptions.File, FOptions.Ours, FOptions.Theirs, FKey, shownPath);
    });
    for (const MergeConflict& c : conflicts)
      FErr << kProgram << ": conflict: " << shownPath << ": " << c.Where << ": ours " << c.Ours << ", theirs "
           << c.Theirs << " (base " << c.Base << ")\n";
    if (conflicts.empty()) return kExitOk;
    // During a rebase ours is the upstream side: HEAD and "merged in" read right in both.
    FErr << kProgram << ": " << shownPath << ": " << conflicts.size()
         << (conflicts.size() == 1 ? " conflict" : " conflicts")
         << ": the file holds ours (HEAD) at each of them, so the values of theirs (the branch merged in) listed "
            "above are not in it; every other change of both sides is. Compare the sides with git diff :1:"
         << shownPath << " :3:" << shownPath << " (base and theirs) or :2:" << shownPath
         << " (ours); set what is missing, then git add the file\n";
    return kExitFindings;
  }

  // The text form of a names file for git (textconv): each line decoded, in UTF-8.
  int Names() {
    const MergeKind kind =
        KindOf(FOptions.File, {{"names", MergeKind::UnitNames}, {"weapons", MergeKind::WeaponNames}});
    if (kind == MergeKind::UnitFile)
      throw FileError(FOptions.File, "a unit file, not a names file: show it with dump --format text");
    const NamesFileLines file = ForFile(FOptions.File, [&] {
      return DecodeNamesFile(ReadWholeFile(FOptions.File),
                             kind == MergeKind::UnitNames ? NamesFileKind::UnitNames : NamesFileKind::WeaponNames, FKey,
                             FOptions.File);
    });
    for (const std::string& line : file.Lines) FOut << AnsiToUtf8(line) << '\n';
    return kExitOk;
  }

 private:
  // The kind --kind names, else the one the file's name gives.
  MergeKind KindOf(const std::string& path, const std::vector<std::pair<std::string, MergeKind>>& kinds) const {
    for (const auto& [name, kind] : kinds)
      if (FOptions.Kind == name) return kind;
    if (const std::optional<MergeKind> kind = MergeKindOfPath(path)) return *kind;
    std::string names;
    for (const auto& entry : kinds) names += (names.empty() ? "" : ", ") + entry.first;
    throw FileError(path, "its name does not say which file of the game it is: give --kind (" + names + ")" +
                              (kinds.size() == 3 ? ", or its path in the work tree with --path (git: %P)" : ""));
  }

  OpenedDocument Open(const std::string& path, OpenFor purpose = OpenFor::Reading) const {
    return ForFile(path, [&] { return OpenUnitDocument(path, FVersion, FKey, purpose); });
  }

  void Warn(const OpenedDocument& opened) const {
    // Every line of a warning carries the prefix, so a script that picks out warnings by it
    // keeps the folders a missing file was looked for in.
    for (const DocumentWarning& w : opened.Warnings) {
      std::istringstream lines(w.Message());
      for (std::string line; std::getline(lines, line);)
        FErr << kProgram << ": warning: " << opened.Document.UnitFileName << ": " << line << '\n';
    }
  }

  std::optional<char> Separator() const {
    if (FOptions.Separator.empty()) return std::nullopt;
    if (FOptions.Separator == "\\t" || FOptions.Separator == "tab") return '\t';
    if (FOptions.Separator.size() != 1 || FOptions.Separator == "\"" || FOptions.Separator == "\r" ||
        FOptions.Separator == "\n")
      throw std::invalid_argument("--sep: \"" + FOptions.Separator + "\" is not one character (or \"tab\")");
    return FOptions.Separator[0];
  }

  CsvEncoding Encoding() const { return FOptions.Encoding == "cp1252" ? CsvEncoding::Cp1252 : CsvEncoding::Utf8; }

  // The language version whose folder the names came from; empty when they lie beside the unit file.
  std::string Language(const UnitDocument& doc) const { return NamesLanguage(doc, FVersion); }

  void RefuseOtherLanguage(const UnitDocument& doc, const std::string& changesLanguage, const FieldEdit& edit) const {
    const std::string language = Language(doc);
    if (changesLanguage.empty() || language.empty() || changesLanguage == language || !edit.Field->IsText()) return;
    auto version = [](const std::string& l) { return std::string(l == "eng" ? "English" : "German"); };
    throw std::invalid_argument("The names in the changes come from the " + version(changesLanguage) +
                                " files (\"language\": \"" + changesLanguage + "\"), but the " + version(language) +
                                " ones are open: give --lang " + changesLanguage +
                                ", or leave the names out of the changes");
  }

  // A save puts a new file in the unit file's place: other hard links keep the old bytes.
  void WarnOfHardLinks() const {
    std::error_code error;
    const auto links = std::filesystem::hard_link_count(FOptions.File, error);
    if (error || links <= 1) return;
    FErr << kProgram << ": warning: " << FOptions.File << " has " << links
         << " hard links: the save writes a new file in its place, so the other links keep the old bytes\n";
  }

  static std::filesystem::file_time_type LastWriteTime(const std::string& path) {
    std::error_code error;
    return std::filesystem::last_write_time(path, error);
  }

  std::string ChangesName() const { return FOptions.Other == kStandardInput ? "standard input" : FOptions.Other; }

  ChangeSet ReadChanges(const UnitDocument& document, const ChangeCheck& check) const {
    const bool standardInput = FOptions.Other == kStandardInput;
    std::string format = FOptions.Format;
    if (format.empty() && standardInput) throw std::invalid_argument("Name its form: --format json or --format csv");
    if (format.empty()) {
      const std::string name = FOptions.Other.substr(DirectoryPart(FOptions.Other).size());
      const std::size_t dot = name.rfind('.');
      const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
      if (EqualsIgnoringAsciiCase(extension, "json")) format = "json";
      if (EqualsIgnoringAsciiCase(extension, "csv")) format = "csv";
      if (format.empty()) throw std::invalid_argument("Name the form of the changes: --format json or --format csv");
    }
    if (format == "json" && !FOptions.Encoding.empty())
      throw std::invalid_argument("--encoding is for CSV; JSON is always UTF-8");
    const std::string text = standardInput ? ReadStandardInput() : ReadWholeFile(FOptions.Other);
    if (format == "json") return JsonToChanges(text, document, check);
    if (format == "csv") return CsvToEdits(text, document, {Separator(), Encoding()}, check);
    throw std::invalid_argument("Changes are read as json or csv, not " + format);
  }

  // Up to a limit no real change file comes near, so that a runaway pipe ends with a message.
  std::string ReadStandardInput() const {
    std::string text;
    char block[65536];
    while (FIn.read(block, sizeof block) || FIn.gcount() > 0) {
      if (text.size() + static_cast<std::size_t>(FIn.gcount()) > kMaxReadBytes)
        throw std::invalid_argument(TooLargeMessage("Standard input"));
      text.append(block, static_cast<std::size_t>(FIn.gcount()));
    }
    return text;
  }

  // "Unit 3 "Name": Field: a -> b", or the unit found in one table only.
  static std::string DifferenceLine(const UnitDocument& named, const UnitDocument& a, const UnitTable& b,
                                    const UnitDifference& d) {
    const std::string label = UnitLabel(d.Unit < named.Units.Count() ? named : a, d.Unit);
    if (d.Field == nullptr) return label + ": only in " + (d.Unit < a.Units.Count() ? "the first" : "the second");
    return label + ": " + d.Field->Name + ": " + ShownValue(*d.Field, a.Units[d.Unit]) + " -> " +
           ShownValue(*d.Field, b[d.Unit]);
  }

  static Json DifferenceJson(const UnitDocument& a, const UnitDocument& b, const UnitDifference& d) {
    const bool inA = d.Unit < a.Units.Count(), inB = d.Unit < b.Units.Count();
    const UnitDocument& named = inA && a.HaveNames() ? a : inB ? b : a;
    Json item;
    item["unit"] = d.Unit;
    item["name"] = named.HaveNames() ? JsonValue(*FindUnitField("Names[0]"), named.Units[d.Unit]) : Json(nullptr);
    if (d.Field == nullptr) {
      item["onlyIn"] = inA ? "a" : "b";
      return item;
    }
    item["field"] = d.Field->Name;
    item["a"] = JsonValue(*d.Field, a.Units[d.Unit]);
    item["b"] = JsonValue(*d.Field, b.Units[d.Unit]);
    return item;
  }

  const Options& FOptions;
  std::istream& FIn;
  std::ostream& FOut;
  std::ostream& FErr;
  int FVersion = 0;
  bool FBackups = true;
  ScrambleKey FKey = kDefaultScrambleKey;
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
  // On Windows CLI11 would take "/x" for an option and drop it; an argument is a path (Git Bash, %P).
  app.allow_windows_style_options(false);
  // Before or after the command alike, and listed in each command's help.
  auto shared = [&o](CLI::App* command) {
    command->add_option("--lang", o.Lang, "Language version of the companion files (default: the editor's settings)")
        ->check(CLI::IsMember({"ger", "eng"}));
    command->add_option("--key", o.Key,
                        "Key of scrambled companion files, 14 capitals (default: the editor's settings)");
  };
  shared(&app);

  auto* dump = app.add_subcommand("dump", "Print the whole document: every field of every unit type");
  shared(dump);
  dump->add_option("UNITFILE", o.File, "The unit file")->required();
  dump->add_option("--format", o.Format, "json (default), csv, or text (one field per line, for git)")
      ->check(CLI::IsMember({"json", "csv", "text"}));
  dump->add_option("--sep", o.Separator, "CSV separator (default \",\"; \";\" for German spreadsheets; \"tab\")");
  dump->add_flag("--bom", o.Bom, "CSV: begin with the UTF-8 byte-order mark");
  dump->add_option("--encoding", o.Encoding, "CSV: utf-8 (default) or cp1252 (Windows-1252, for older spreadsheets)")
      ->check(CLI::IsMember({"utf-8", "cp1252"}));
  dump->add_option("--fields", o.Fields,
                   "Only these columns or keys, e.g. Armor,MoveByte,W1.Power,Names[0] (groups: Names, W1, ...)");

  auto* apply = app.add_subcommand("apply", "Set the fields a JSON or CSV change file gives, and save");
  shared(apply);
  apply->add_option("UNITFILE", o.File, "The unit file")->required();
  apply
      ->add_option("CHANGES", o.Other, "A JSON or CSV file: a dump, or only the fields to change; - for standard input")
      ->required();
  apply->add_option("--format", o.Format, "json or csv (default: by the extension of CHANGES)")
      ->check(CLI::IsMember({"json", "csv"}));
  apply->add_option("--sep", o.Separator,
                    "CSV separator (default: a \"sep=\" line, else the one after the first header cell)");
  apply->add_option("--encoding", o.Encoding, "CSV: utf-8 (default) or cp1252 (Windows-1252)")
      ->check(CLI::IsMember({"utf-8", "cp1252"}));
  apply->add_flag("--dry-run", o.DryRun, "Print what would change; write nothing");
  apply->add_flag("--no-backup", o.NoBackup, "Keep no NAME.bak or NAME.orig of the files the save replaces");

  auto* check = app.add_subcommand("check", "List what the editor cannot show as stored, or a save would change");
  shared(check);
  check->add_option("UNITFILE", o.File, "The unit file")->required();
  check->add_option("--format", o.Format, "text (default) or json (an array of findings, each with a stable code)")
      ->check(CLI::IsMember({"text", "json"}));

  auto* diff = app.add_subcommand("diff", "Field-by-field differences of two unit files");
  shared(diff);
  diff->add_option("A", o.File, "The first unit file")->required();
  diff->add_option("B", o.Other, "The second unit file")->required();
  diff->add_option("--format", o.Format, "text (default) or json")->check(CLI::IsMember({"text", "json"}));

  auto* merge = app.add_subcommand(
      "merge", "Merge two changed versions of a game file (a git merge driver): the result goes over OURS");
  shared(merge);
  merge->add_option("BASE", o.File, "The common ancestor (git: %O)")->required();
  merge->add_option("OURS", o.Ours, "Our version, replaced by the result (git: %A)")->required();
  merge->add_option("THEIRS", o.Theirs, "Their version (git: %B)")->required();
  merge->add_option("--path", o.WorkPath, "The file's path in the work tree, which says its kind (git: %P)");
  merge->add_option("--kind", o.Kind, "unit, names (UNIT000.TXT) or weapons (WC000.DAT); default: by --path")
      ->check(CLI::IsMember({"unit", "names", "weapons"}));

  auto* names = app.add_subcommand("names", "Print a names file as text: each line decoded, in UTF-8 (for git)");
  shared(names);
  names->add_option("FILE", o.File, "UNIT000.TXT or WC000.DAT")->required();
  names->add_option("--kind", o.Kind, "names (UNIT000.TXT) or weapons (WC000.DAT); default: by the file's name")
      ->check(CLI::IsMember({"names", "weapons"}));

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
    if (merge->parsed()) return commands.Merge();
    if (names->parsed()) return commands.Names();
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
