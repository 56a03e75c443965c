/*
 * Opens a unit file with its unit-names and weapon-names files, and saves the set again.
 * OpenUnitDocument decodes the records first and then lets the two companion readers fill names
 * into those same records, while the raw bytes of each file it read go into OnDisk.
 * SaveUnitDocument compares OnDisk with the disk, encodes everything in memory through
 * BuildDocumentFiles, writes it, and only then renews OnDisk and marks the files in the SaveRun.
 * An empty companion path means that the file was not read, and both the build and the check on
 * disk pass over it.
 */
#include "document/unitdocument.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "fileio/fileio.h"
#include "fileio/savelock.h"
#include "gametext/companion.h"
#include "gametext/namesfiles.h"
#include "unitdata/unitfile.h"

namespace {

// The second line of a missing file's warning: "Looked in: A and B."
std::string LookedIn(const std::vector<std::string>& folders) {
  if (folders.empty()) return {};
  std::string text = "\nLooked in: ";
  // The first folder gets no separator, the last one " and ", those between ", ": three folders
  // give "A, B and C". The test for i == 0 comes first, so a single folder gets no "and".
  for (std::size_t i = 0; i < folders.size(); ++i)
    text += (i == 0 ? "" : i + 1 == folders.size() ? " and " : ", ") + folders[i];
  return text + ".";
}

// "unit 3", "units 3, 5 and 7", "units 32 to 37", "units 1, 4 and 30 to 37".
std::string UnitList(const std::vector<std::size_t>& units) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < units.size();) {
    // Grows a run from i to j while the numbers follow each other. The list has to be ascending
    // for runs to be found: 1, 4, 30..37 gives the runs 1, 4 and 30..37.
    std::size_t j = i;
    while (j + 1 < units.size() && units[j + 1] == units[j] + 1) ++j;
    // Three or more numbers in a row become one range. A pair such as 5, 6 has j - i == 1: this
    // line adds "5" and the next one adds "6" as a part of its own.
    parts.push_back(j - i >= 2 ? std::to_string(units[i]) + " to " + std::to_string(units[j])
                               : std::to_string(units[i]));
    if (j - i == 1) parts.push_back(std::to_string(units[j]));
    i = j + 1;
  }
  // Counts the units, not the parts: "32 to 37" is one part but still needs the plural.
  std::string text = units.size() == 1 ? "unit " : "units ";
  for (std::size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

}  // namespace

// Kind decides which other fields count: Count for the two size warnings, Searched for a file not
// found, Units for missing lines. Whoever builds a warning has to fill the fields that its kind
// reads here.
std::string DocumentWarning::Message() const {
  switch (Kind) {
    case WarningKind::TrailingBytes:
      return "The file " + Path + " ends with " + std::to_string(Count) +
             (Count == 1 ? " byte that is" : " bytes that are") + " not a whole record; they are kept as they are.";
    case WarningKind::TooManyRecords:
      return "The file " + Path + " holds " + std::to_string(Count) + " records; a unit file holds at most " +
             std::to_string(kMaxWritableUnits) + ", so it cannot be saved. It may be no unit file.";
    case WarningKind::NoNamesFile:
      return "Can't find units names file (unit000.txt)!" + LookedIn(Searched);
    case WarningKind::NoWeaponNamesFile:
      return "Can't find weapons names file (wc000.dat)!" + LookedIn(Searched);
    case WarningKind::UnreadableNamesFile:
      return "Can't read units names file (" + Path +
             ")! It holds no unit names in the expected form; it may be scrambled with another key. The units are "
             "shown without names.";
    case WarningKind::UnreadableWeaponNamesFile:
      return "Can't read weapons names file (" + Path +
             ")! It holds no weapon names in the expected form; it may be scrambled with another key. The weapons "
             "are shown without pictures and names.";
    case WarningKind::MadeWritable:
      return "The file " + Path +
             " was read-only (as files copied from a CD are); it is made writable so that it can "
             "be saved.";
    case WarningKind::MissingNamesLines:
      return "The units names file " + Path + " holds no line for a name of " + UnitList(Units) +
             " (it may end early). Those names are shown empty, and a save writes them empty; restore the file "
             "from a backup first if they should have names.";
    case WarningKind::MissingWeaponNamesLines:
      return "The weapons names file " + Path + " holds no line for " + UnitList(Units) +
             " (it may end early). Their weapons are shown without names, and a save writes them so; restore the "
             "file from a backup first if they should have names.";
  }
  // Reached only by a value that is none of the enumerators, since each case returns.
  return {};
}

namespace {

// A directory the companion search used, as the user finds it: absolute, with no separator at its end.
std::string ShownFolder(const std::string& dir) {
  std::error_code ec;
  // An empty directory stands for the current one. Normalizing works on the text alone, so "." and
  // ".." go away but links are not followed.
  std::filesystem::path path = std::filesystem::absolute(FsPath(dir.empty() ? "." : dir), ec).lexically_normal();
  if (ec) path = dir;
  std::string text = Utf8Path(path);
  // A root keeps its separator: without it "C:\" would become "C:", which Windows reads as the
  // current folder of that drive.
  if (text.size() > 1 && IsPathSeparator(text.back()) && path != path.root_path()) text.pop_back();
  return text;
}

// The path of a companion file that was read; a warning for one that was not, with the folders
// the search looked in.
std::string Companion(const NamesFileInfo& info, WarningKind notFound, WarningKind unreadable,
                      const std::vector<std::string>& searched, std::vector<DocumentWarning>& warnings) {
  switch (info.Status) {
    case NamesFileStatus::Read:
      return info.Path;
    case NamesFileStatus::NotFound: {
      // Path stays empty, as there is no file to name; the folders take its place in the message.
      DocumentWarning warning{notFound, {}};
      for (const std::string& dir : searched) warning.Searched.push_back(ShownFolder(dir));
      warnings.push_back(std::move(warning));
      break;
    }
    case NamesFileStatus::Unreadable:
      warnings.push_back({unreadable, info.Path});
      break;
  }
  // Both failures end here. The caller stores the empty path, which turns HaveNames or
  // HaveWeaponNames false and so keeps a save from writing that file.
  return {};
}

[[noreturn]] void NotAUnitFile(const std::string& path) {
  throw std::runtime_error(
      "The file " + path +
      " is a names file, not a unit file. Open the unit file (unit*.dat) in the game's LIB folder.");
}

// weakly_canonical also accepts a path whose last parts do not exist yet, so a file that is still
// to be written can be looked up too. Errors of the file system go into ec and are not thrown.
std::filesystem::path Canonical(const std::string& path) {
  std::error_code ec;
  return std::filesystem::weakly_canonical(std::filesystem::absolute(FsPath(path), ec), ec);
}

// The same file, also under another name, through a link or in another case.
bool SameFile(const std::string& a, const std::string& b) {
  // equivalent compares the files themselves and gives false when it fails, for example when
  // neither file exists; then the resolved paths decide.
  std::error_code ec;
  return std::filesystem::equivalent(FsPath(a), FsPath(b), ec) || Canonical(a) == Canonical(b);
}

}  // namespace

OpenedDocument OpenUnitDocument(const std::string& unitFile, int version, const ScrambleKey& key, OpenFor purpose) {
  OpenedDocument opened;
  UnitDocument& doc = opened.Document;
  doc.UnitFileName = unitFile;
  doc.Key = key;
  // Called before each file is read. Without OpenFor::Editing the first operand is false, so
  // ResetFileAttributes is not called at all and the file keeps its mode.
  const auto madeWritable = [&](const std::string& path) {
    if (purpose == OpenFor::Editing && ResetFileAttributes(path))
      opened.Warnings.push_back({WarningKind::MadeWritable, path});
  };
  madeWritable(unitFile);
  const std::string bytes = ReadWholeFile(unitFile);
  // Tested before decoding, which would otherwise cut the container's bytes into records.
  if (BeginsWithContainerMarker(bytes)) NotAUnitFile(unitFile);
  doc.Units = DecodeUnitFile(bytes);
  if (doc.Units.Count() == 0)
    throw std::runtime_error("The file " + unitFile + " holds no unit records (a record is " +
                             std::to_string(kFileUnitSize) + " bytes).");
  // Whatever the whole records leave over. If a record had 100 bytes, a file of 250 would give 2
  // records and 50 trailing bytes; an exact multiple gives an empty string and no warning.
  doc.TrailingBytes = bytes.substr(doc.Units.Count() * kFileUnitSize);
  if (!doc.TrailingBytes.empty())
    opened.Warnings.push_back({WarningKind::TrailingBytes, unitFile, doc.TrailingBytes.size()});
  // Only a warning, so that such a file can still be looked at; the refusal comes when a save
  // encodes it.
  if (doc.Units.Count() > kMaxWritableUnits)
    opened.Warnings.push_back({WarningKind::TooManyRecords, unitFile, doc.Units.Count()});
  doc.OnDisk.emplace_back(unitFile, bytes);

  std::string companions[2];
  for (int i = 0; i < 2; ++i) {
    // Index 0 is the unit-names file, 1 the weapon-names file. Both are searched for and compared
    // with the unit file before either is read or made writable. The comparison catches a names
    // file that does not begin with the marker but is found as its own companion.
    companions[i] = FindCompanionFile(unitFile, i == 0 ? kUnitNamesFileName : kWeaponNamesFileName, version);
    if (!companions[i].empty() && SameFile(unitFile, companions[i])) NotAUnitFile(unitFile);
  }

  // A reader that does not read its file leaves the records as decoded: without names or pictures.
  const std::vector<std::string> searched = CompanionDirectories(unitFile, version);
  // The path of a companion file read, with what it held; a warning for one that was not.
  const auto read = [&](const std::string& path, auto reader, WarningKind notFound, WarningKind unreadable,
                        WarningKind missing, bool& marker) {
    // The empty info stands for a search without a result, which relies on NotFound being the
    // default status.
    if (path.empty()) return Companion({}, notFound, unreadable, searched, opened.Warnings);
    madeWritable(path);
    std::string fileBytes = ReadWholeFile(path);
    // The reader writes the names straight into doc.Units, so the unit file has to be decoded by
    // now.
    const NamesFileInfo info = reader(fileBytes, path, key, doc.Units);
    std::string found = Companion(info, notFound, unreadable, searched, opened.Warnings);
    // An unreadable file gets no OnDisk entry and leaves marker as it was; its warning has been
    // added already.
    if (found.empty()) return found;
    marker = info.Marker;
    if (!info.MissingLines.empty()) opened.Warnings.push_back({missing, path, 0, {}, info.MissingLines});
    // Moved only here, after the reader has used the bytes.
    doc.OnDisk.emplace_back(path, std::move(fileBytes));
    return found;
  };
  bool weaponsMarker = false;  // the weapon-names file is always written marked
  doc.NamesFileName = read(companions[0], ReadUnitNamesBytes, WarningKind::NoNamesFile,
                           WarningKind::UnreadableNamesFile, WarningKind::MissingNamesLines, doc.Scrambled);
  doc.WeaponNamesFileName =
      read(companions[1], ReadWeaponNamesBytes, WarningKind::NoWeaponNamesFile, WarningKind::UnreadableWeaponNamesFile,
           WarningKind::MissingWeaponNamesLines, weaponsMarker);
  return opened;
}

std::string NamesLanguage(const UnitDocument& document, int version) {
  const std::string home = DirectoryPart(document.UnitFileName);
  // One companion outside the unit file's folder is enough. The folders are compared as text, not
  // resolved through links.
  const bool inFolder = (document.HaveNames() && DirectoryPart(document.NamesFileName) != home) ||
                        (document.HaveWeaponNames() && DirectoryPart(document.WeaponNamesFileName) != home);
  return inFolder ? (version == 1 ? "eng" : "ger") : "";
}

std::vector<std::pair<std::string, std::string>> BuildDocumentFiles(const UnitDocument& document) {
  std::vector<std::pair<std::string, std::string>> files;
  // Without a names file to write, the ids must stay as they are, or they would no longer fit the
  // names file left on disk.
  files.emplace_back(document.UnitFileName,
                     EncodeUnitFile(document.Units, document.HaveNames() ? NameIdRule::Renumber : NameIdRule::Keep) +
                         document.TrailingBytes);
  if (document.HaveNames())
    files.emplace_back(document.NamesFileName, BuildUnitNamesFile(document.Units, document.Scrambled, document.Key));
  if (document.HaveWeaponNames())
    files.emplace_back(document.WeaponNamesFileName, BuildWeaponNamesFile(document.Units, document.Key));
  return files;
}

// Keyed by the resolved path, as in MarkSaved, so another spelling of the same file does not count
// as a first save and replace the backup.
bool SaveRun::Saved(const std::string& path) const { return FSaved.count(Utf8Path(Canonical(path))) != 0; }

void SaveRun::MarkSaved(const std::string& path) { FSaved.insert(Utf8Path(Canonical(path))); }

// The base class is initialized before the members, so the lambda still sees the full list; Files
// takes it over afterwards.
ChangedOnDiskError::ChangedOnDiskError(std::vector<std::string> files)
    : std::runtime_error([&] {
        std::string text = "Cannot save: another program changed ";
        for (std::size_t i = 0; i < files.size(); ++i)
          text += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + files[i];
        return text + " since it was read. Nothing was written; open the file again to see the changes.";
      }()),
      Files(std::move(files)) {}

std::vector<std::string> ChangedOnDisk(const UnitDocument& document) {
  std::vector<std::string> changed;
  for (const std::string* path : {&document.UnitFileName, &document.NamesFileName, &document.WeaponNamesFileName}) {
    if (path->empty()) continue;
    // Compares the path as it was recorded, letter for letter.
    const auto known = std::find_if(document.OnDisk.begin(), document.OnDisk.end(),
                                    [&](const auto& entry) { return entry.first == *path; });
    if (known == document.OnDisk.end()) continue;  // a new place of a Save As: the user chose it
    std::error_code ec;
    std::optional<std::string> now;
    if (std::filesystem::exists(FsPath(*path), ec)) now = ReadWholeFile(*path);
    // A missing file is nullopt, which differs from an empty file. So a file deleted since the
    // open counts as changed, and one that was missing then and still is does not.
    if (now != known->second) changed.push_back(*path);
  }
  return changed;
}

SaveReport SaveUnitDocument(UnitDocument& document, SaveRun& run, OnDiskChanges changes) {
  // Held until the function returns, so that no other save that takes this lock can come between
  // the check and the write.
  const SaveLock lock(document.UnitFileName);
  if (changes == OnDiskChanges::Refuse)
    if (std::vector<std::string> changed = ChangedOnDisk(document); !changed.empty())
      throw ChangedOnDiskError(std::move(changed));
  // Encoding may throw, for example on too many records; at this point nothing has been written
  // yet.
  auto files = BuildDocumentFiles(document);
  std::vector<FileWrite> writes;
  // The original is kept by the first save of a run too: later ones would keep this run's own bytes.
  for (const auto& [path, bytes] : files) {
    const bool first = run.Backups() && !run.Saved(path);
    // Holds a pointer into files, which therefore must not be changed before WriteFilesWithBackups
    // returns.
    writes.push_back({path, &bytes, first, first});
  }
  const BackupOutcome outcome = WriteFilesWithBackups(writes);
  // Marked only now: a failed save changed nothing, so the next one still keeps the backups.
  for (const auto& [path, bytes] : files) run.MarkSaved(path);
  // Rebuilt, not updated, so that paths from before a Save As drop out.
  document.OnDisk.clear();
  for (auto& [path, bytes] : files) document.OnDisk.emplace_back(path, std::move(bytes));
  SaveReport report;
  report.Backups = outcome.Made;
  report.Originals = outcome.Originals;
  for (const auto& [target, why] : outcome.NotMade)
    report.Warnings.push_back("No backup was made of " + target + " (" + why + "); the file was saved.");
  // Where the backup could not be made either, its warning says enough.
  for (const auto& original : outcome.OriginalsNotMade) {
    const std::string& target = original.first;
    // Compares the target paths, so a file that failed both ways is reported once.
    if (std::none_of(outcome.NotMade.begin(), outcome.NotMade.end(), [&](const auto& b) { return b.first == target; }))
      report.Warnings.push_back("The original of " + target + " was not kept (" + original.second +
                                "); the file was saved.");
  }
  for (const auto& [file, why] : outcome.OwnersNotKept)
    report.Warnings.push_back("The owner and group of " + file + " could not be kept (" + why +
                              "); the file was saved and now belongs to the user who saved it.");
  return report;
}

void SaveUnitDocument(UnitDocument& document) {
  // A fresh run without backups, and Overwrite skips the check on disk; the lock and the renewal
  // of OnDisk still apply.
  SaveRun run(false);
  SaveUnitDocument(document, run, OnDiskChanges::Overwrite);
}
