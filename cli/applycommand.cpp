/*
 * Reads a set of field changes, applies them to a copy of the opened document and saves the copy
 * if it differs from the original. Run drives it all: ReadChanges picks the parser and calls back
 * after each edit, and the callback checks that edit and applies it in memory. Files are written
 * only after every edit has been accepted and the bytes of every output file have been built. The
 * state of the files is noted before the save, because the closing report compares against it. A
 * dry run takes the same path up to that point and then stops.
 */
#include "applycommand.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include "csvform.h"
#include "diffcommand.h"
#include "document/documentedit.h"
#include "document/namecuts.h"
#include "document/unitjson.h"
#include "fileio/fileio.h"
#include "fileio/savelock.h"
#include "gametext/codepage.h"

namespace {

// An error is not thrown but gives the smallest file time. The result only chooses the wording of
// the report, so it must not stop a save.
std::filesystem::file_time_type LastWriteTime(const std::string& path) {
  std::error_code error;
  return std::filesystem::last_write_time(FsPath(path), error);
}

// Up to a limit no real change file comes near, so that a runaway pipe ends with a message.
std::string ReadStandardInput(std::istream& in) {
  std::string text;
  char block[65536];
  // The last block is usually short, which makes read() fail although bytes arrived; gcount()
  // keeps them. With 70000 bytes the first pass takes 65536, the second 4464, and the third finds
  // 0 and ends the loop.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    // Tested before the append, so the text never grows past the limit.
    if (text.size() + static_cast<std::size_t>(in.gcount()) > kMaxReadBytes)
      throw std::invalid_argument(TooLargeMessage("Standard input"));
    text.append(block, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

// Names of one language are not written into the files of the other.
void RefuseOtherLanguage(const std::string& language, const std::string& changesLanguage, const FieldEdit& edit) {
  // Only text fields are refused; numbers may pass between languages. If either language is
  // unknown (empty), there is nothing to compare and the edit passes.
  if (changesLanguage.empty() || language.empty() || changesLanguage == language || !edit.Field->IsText()) return;
  throw std::invalid_argument("The names in the changes come from the " + LanguageName(changesLanguage) +
                              " files (\"language\": \"" + changesLanguage + "\"), but the " + LanguageName(language) +
                              " ones are open: give --lang " + changesLanguage +
                              ", or leave the names out of the changes");
}

}  // namespace

ApplyCommand::ApplyCommand() : Command("apply", "Set the fields a JSON or CSV change file gives, and save") {}

void ApplyCommand::AddOptions(CLI::App& command) {
  command.add_option("UNITFILE", FFile, "The unit file")->required();
  command
      .add_option("CHANGES", FChanges, "A JSON or CSV file: a dump, or only the fields to change; - for standard input")
      ->required();
  command.add_option("--format", FFormat, "json or csv (default: by the extension of CHANGES)")
      ->check(CLI::IsMember({"json", "csv"}));
  command.add_option("--sep", FSeparator,
                     "CSV separator (default: a \"sep=\" line, else the one after the first header cell)");
  command.add_option("--encoding", FEncoding, "CSV: utf-8 (default) or cp1252 (Windows-1252)")
      ->check(CLI::IsMember({"utf-8", "cp1252"}));
  command.add_flag("--dry-run", FDryRun, "Print what would change; write nothing");
  command.add_flag("--no-backup", FNoBackup, "Keep no NAME.bak or NAME.orig of the files the save replaces");
}

int ApplyCommand::Run(const CommandContext& context) {
  std::ostream& out = context.Out;
  // Held from the read to the last rename, so that no other save comes between them.
  std::optional<SaveLock> lock;
  // A dry run writes nothing, so it leaves the lock empty and does not hold up a save elsewhere.
  if (!FDryRun) lock.emplace(FFile);
  // Only a run that may save makes a read-only file writable.
  const OpenedDocument opened = context.Open(FFile, FDryRun ? OpenFor::Reading : OpenFor::Editing);
  context.Warn(opened);
  // Stays untouched while the edits go into the copy: the checks, the comparison and the printed
  // differences all need the values as they were opened.
  const UnitDocument& original = opened.Document;
  UnitDocument edited = original;
  ForFile(ChangesName(), [&] {
    // Each edit is made as it is read: the first that cannot be made ends the reading.
    ReadChanges(context, original, [&](const ChangeSet& read) {
      // The newest edit is the last one; those before it were handled in earlier calls. Both
      // checks come before ApplyEdit, and a throw from any of them leaves the files alone, as only
      // memory has changed so far.
      const FieldEdit& edit = read.Edits.back();
      RefuseEncodingMixUps(original, {edit});
      RefuseOtherLanguage(context.Language(original), read.Language, edit);
      ApplyEdit(original, edited.Units, edit);
    });
  });
  // Compares the tables, not the number of edits: a full dump applied unchanged holds many edits
  // but ends here.
  if (edited.Units == original.Units) {
    out << "No change; nothing written.\n";
    return kExitOk;
  }
  for (const UnitDifference& d : DiffUnitTables(original.Units, edited.Units))
    out << DifferenceLine(original, original, edited.Units, d) << '\n';
  // Every file's bytes are built before the first is written, so a document that cannot be built
  // ends the run with nothing replaced.
  const auto files = ForFile(FFile, [&] { return BuildDocumentFiles(edited); });
  WarnOfHardLinks(context);
  struct Before {
    bool Same = false;
    std::filesystem::file_time_type Time;
  };
  // Entry i belongs to files[i]. It has to be filled before the save, which replaces the bytes and
  // times it records.
  std::vector<Before> before;
  for (const auto& [path, bytes] : files)
    before.push_back(ForFile(path, [&] { return Before{ReadWholeFile(path) == bytes, LastWriteTime(path)}; }));
  if (FDryRun) {
    // A save writes every file; some of them may come out as they are.
    for (std::size_t i = 0; i < files.size(); ++i)
      out << "Would write " << files[i].first << (before[i].Same ? ": the same bytes as now" : ": its bytes change")
          << '\n';
    return kExitOk;
  }
  // Worked out from the edited names before the save, but printed only after it.
  const std::vector<NameCut> cuts = NameCuts(edited);
  // A save that fails leaves every file as it was, its backups too.
  SaveRun run(context.Backups && !FNoBackup);
  const SaveReport report = ForFile(FFile, [&] { return SaveUnitDocument(edited, run); });
  // Three outcomes: the bytes differed, so the file was written; same bytes and same time, so it
  // was left alone; same bytes but a new time, so it was written again.
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].first;
    if (!before[i].Same)
      out << "Wrote " << path << '\n';
    else if (LastWriteTime(path) == before[i].Time)
      out << "Left " << path << " as it was\n";
    else
      out << "Wrote " << path << " again: the same bytes as before\n";
  }
  for (const NameCut& cut : cuts)
    out << "Cut " << UnitLabel(edited, cut.Unit) << ", " << NameCutTitle(cut.Name) << ": "
        << QuoteText(AnsiToUtf8(edited.Units[cut.Unit].Names[cut.Name])) << " is saved as "
        << QuoteText(AnsiToUtf8(cut.Kept)) << '\n';
  for (const std::string& backup : report.Backups) out << "Kept the previous file as " << backup << '\n';
  for (const std::string& kept : report.Originals) out << "Kept the original file as " << kept << '\n';
  for (const std::string& warning : report.Warnings) context.Err << kProgram << ": warning: " << warning << '\n';
  return kExitOk;
}

std::string ApplyCommand::ChangesName() const { return FChanges == kStandardInput ? "standard input" : FChanges; }

// Settles the format and refuses bad option combinations before any input is read, then hands the
// whole text to the parser, which calls check as the edits come in.
ChangeSet ApplyCommand::ReadChanges(const CommandContext& context, const UnitDocument& document,
                                    const ChangeCheck& check) const {
  const bool standardInput = FChanges == kStandardInput;
  std::string format = FFormat;
  if (format.empty() && standardInput) throw std::invalid_argument("Name its form: --format json or --format csv");
  if (format.empty()) {
    // The folder is cut off first, so that a dot in it is not taken for an extension:
    // "my.json/changes" has none and needs --format, while "CHANGES.CSV" is read as csv.
    const std::string name = FChanges.substr(DirectoryPart(FChanges).size());
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (EqualsIgnoringAsciiCase(extension, "json")) format = "json";
    if (EqualsIgnoringAsciiCase(extension, "csv")) format = "csv";
    if (format.empty()) throw std::invalid_argument("Name the form of the changes: --format json or --format csv");
  }
  if (format == "json" && !FEncoding.empty())
    throw std::invalid_argument("--encoding is for CSV; JSON is always UTF-8");
  const std::string text = standardInput ? ReadStandardInput(context.In) : ReadWholeFile(FChanges);
  if (format == "json") return JsonToChanges(text, document, check);
  if (format == "csv")
    return CsvToEdits(text, document, {SeparatorOption(FSeparator), EncodingOption(FEncoding)}, check);
  // The option parser admits only json and csv, so this is reached only if another format is
  // allowed there without a reader here.
  throw std::invalid_argument("Changes are read as json or csv, not " + format);
}

// Looks at the unit file alone, not its companions. If the count cannot be read, it stays silent
// instead of failing the run. It is called before the dry run returns, so a dry run warns too.
void ApplyCommand::WarnOfHardLinks(const CommandContext& context) const {
  std::error_code error;
  const auto links = HardLinkCount(FFile, error);
  if (error || links <= 1) return;
  context.Err << kProgram << ": warning: " << FFile << " has " << links
              << " hard links: the save writes a new file in its place, so the other links keep the old bytes\n";
}
