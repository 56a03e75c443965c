/*
 * Plans and carries out a save under another unit file name. Planning changes only paths in a copy
 * of the document and refuses targets where a later open would pick up the wrong names files.
 * Before the save, the same plan can be used to find neighbouring unit files whose names it would
 * change. The save runs on the planned copy, and the caller's document takes over the new paths
 * and disk state only once that has succeeded.
 */
#include "document/saveas.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "fileio/fileio.h"
#include "fileio/fileops.h"
#include "gametext/companion.h"
#include "gametext/namesfiles.h"
#include "gametext/textcontainer.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

std::string FileName(const std::string& path) { return path.substr(DirectoryPart(path).size()); }

// The weak form also resolves a path whose last parts do not exist yet, as a new unit file's does
// not.
fs::path Canonical(const std::string& path) {
  std::error_code ec;
  return fs::weakly_canonical(fs::absolute(FsPath(path.empty() ? std::string(".") : path), ec), ec);
}

// The same file or folder, also under another name or through a link.
bool SameEntry(const std::string& a, const std::string& b) {
  std::error_code ec;
  // The equivalent test compares existing entries and so sees through hard links; the comparison
  // of resolved paths covers targets that are still to be created.
  return fs::equivalent(FsPath(a.empty() ? "." : a), FsPath(b.empty() ? "." : b), ec) || Canonical(a) == Canonical(b);
}

[[noreturn]] void Refuse(const std::string& unitFile, const std::string& why) {
  throw std::runtime_error("Cannot save as " + unitFile + ": " + why);
}

// Ties the name an open looks for to the document member that holds the path, so that both names
// files go through the same loops.
struct Role {
  const char* FileName;
  std::string UnitDocument::*Path;
  const char* Title;
};

constexpr Role kRoles[] = {
    {kUnitNamesFileName, &UnitDocument::NamesFileName, "unit-names file"},
    {kWeaponNamesFileName, &UnitDocument::WeaponNamesFileName, "weapon-names file"},
};

}  // namespace

SaveAsPlan PlanSaveAs(const UnitDocument& document, const std::string& unitFile, int version) {
  SaveAsPlan plan{document, {}};
  // Returns with the document's own spelling of the path, even when the chosen one reaches the
  // file through a link or another name.
  if (SameEntry(unitFile, document.UnitFileName)) return plan;
  const std::string name = FileName(unitFile);
  for (const Role& role : kRoles) {
    const std::string& own = document.*role.Path;
    if (!own.empty() && SameEntry(unitFile, own))
      Refuse(unitFile, std::string("it is this document's ") + role.Title + ". Choose a unit file (unit*.dat).");
    // An open would take the unit file itself for that names file, and refuse it.
    if (EqualsIgnoringAsciiCase(name, role.FileName))
      Refuse(unitFile, std::string("a unit file of that name would be taken for its own ") + role.Title +
                           ". Choose a unit file name (unit*.dat).");
  }

  plan.Document.UnitFileName = unitFile;
  const std::string dir = DirectoryPart(unitFile);
  const std::string language = LanguageDirectory(unitFile, version);
  for (const Role& role : kRoles) {
    const std::string& own = document.*role.Path;
    // What an open of the new unit file finds, in its order: beside it, then in the language folder.
    const std::string beside = FindFileNoCase(dir + role.FileName);
    const std::string inLanguage = language.empty() ? std::string() : FindFileNoCase(language + role.FileName);
    // The lookup beside the unit file wins over the language folder, so the message names the file
    // an open would really take.
    if (own.empty()) {
      // Written nowhere, so an open must find none: it would attach another game's names.
      if (const std::string& found = beside.empty() ? inLanguage : beside; !found.empty())
        Refuse(unitFile, "an open of it would take " + found + " for its " + role.Title +
                             ", and this document has none. Choose another folder, or move that file away.");
      continue;
    }
    std::string target;
    // The layout is read from the document's old paths: names files that lay beside the old unit
    // file stay beside the new one, even where a language folder is available.
    if (language.empty() || SameEntry(DirectoryPart(own), DirectoryPart(document.UnitFileName))) {
      // A file found under another case is the one replaced, so that an open finds what was written.
      target = beside.empty() ? dir + FileName(own) : beside;
    } else {
      // A file beside the unit file would hide the one written to the language folder.
      if (!beside.empty())
        Refuse(unitFile, std::string("its ") + role.Title + " goes to " + language + ", but an open of it would take " +
                             beside + " first. Choose another folder, or move that file away.");
      target = inLanguage.empty() ? language + FileName(own) : inLanguage;
      std::error_code ec;
      // Only noted here, without its trailing separator; SaveUnitDocumentAs makes the folder, so a
      // plan can be dropped without leaving anything behind.
      if (!fs::is_directory(FsPath(language), ec)) plan.NewFolder = language.substr(0, language.size() - 1);
    }
    plan.Document.*role.Path = target;
  }
  return plan;
}

namespace {

// Eight characters keep the prefix and the ending from overlapping: "unit.dat" is the shortest
// name that passes.
bool IsUnitFileName(const std::string& name) {
  return name.size() >= 8 && EqualsIgnoringAsciiCase(name.substr(0, 4), "unit") &&
         EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".dat");
}

// The names a unit table reads from a names file's bytes; none when there is no file or it
// cannot be read.
UnitTable NamesRead(UnitTable units, const std::optional<std::string>& bytes, const std::string& path,
                    const ScrambleKey& key, bool weapons) {
  if (!bytes) return units;
  try {
    if (weapons)
      ReadWeaponNamesBytes(*bytes, path, key, units);
    else
      ReadUnitNamesBytes(*bytes, path, key, units);
  } catch (const std::exception&) {
    // Read as no names.
  }
  return units;
}

// A file that cannot be read gives nothing instead of throwing, so one bad neighbour does not stop
// the scan.
std::optional<std::string> BytesOf(const std::string& path) {
  if (path.empty()) return std::nullopt;
  try {
    return ReadWholeFile(path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Reads each neighbour's names twice, once from the file it finds now and once from the bytes the
// save would write, and reports it when the two tables differ.
std::vector<std::string> UnitFilesWhoseNamesChange(const SaveAsPlan& plan, int version, const ScrambleKey& key) {
  const UnitDocument& doc = plan.Document;
  if (!doc.HaveNames() && !doc.HaveWeaponNames()) return {};
  const auto files = BuildDocumentFiles(doc);
  const auto written = [&](const std::string& path) -> const std::string& {
    // Targets are matched as exact strings, which works because the paths looked up are the
    // planned document's own.
    for (const auto& [target, bytes] : files)
      if (target == path) return bytes;
    throw std::logic_error("not written: " + path);
  };
  const std::string dir = DirectoryPart(doc.UnitFileName);
  std::vector<std::string> found;
  std::error_code ec;
  // With an error code, a folder that cannot be listed ends the loop instead of throwing.
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : FsPath(dir), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = Utf8Path(it->path().filename());
    const std::string path = dir + name;
    std::error_code typeError;
    if (!IsUnitFileName(name) || !it->is_regular_file(typeError) || SameEntry(path, doc.UnitFileName)) continue;
    const std::optional<std::string> bytes = BytesOf(path);
    if (!bytes || BeginsWithContainerMarker(*bytes)) continue;
    const UnitTable units = DecodeUnitFile(*bytes);
    bool changes = false;
    for (const Role& role : kRoles) {
      const std::string& target = doc.*role.Path;
      if (target.empty()) continue;
      // What it reads now; a file it finds nowhere now is the one the Save As makes.
      const std::string now = FindCompanionFile(path, role.FileName, version);
      // A neighbour that reads some other names file is not touched by this save. When it finds
      // none, its table without names is compared with the one the new file would give.
      if (!now.empty() && !SameEntry(now, target)) continue;
      const bool weapons = role.Path == &UnitDocument::WeaponNamesFileName;
      // Both tables start from the same decoded units, so a difference can only come from the
      // names; rewriting a file with the same names reports nothing.
      changes = changes || !(NamesRead(units, BytesOf(now), target, key, weapons) ==
                             NamesRead(units, written(target), target, key, weapons));
    }
    if (changes) found.push_back(path);
  }
  // Directory iteration has no set order.
  std::sort(found.begin(), found.end());
  return found;
}

SaveReport SaveUnitDocumentAs(UnitDocument& document, const std::string& unitFile, int version, SaveRun& run,
                              OnDiskChanges changes) {
  SaveAsPlan plan = PlanSaveAs(document, unitFile, version);
  // Remembers whether the folder was made by this call, so that a failed save does not remove one
  // that was there before.
  bool madeFolder = false;
  if (!plan.NewFolder.empty()) {
    try {
      madeFolder = MakeFolder(plan.NewFolder);
    } catch (const FileOpError& e) {
      throw std::runtime_error("Cannot create folder " + plan.NewFolder +
                               " for the names files: " + std::strerror(e.Err) + ". Choose a folder you may write to.");
    }
  }
  try {
    // Saves the planned copy. The caller's document is assigned to only after this returns, so a
    // throw leaves its paths and disk state alone.
    SaveReport report = SaveUnitDocument(plan.Document, run, changes);
    document.UnitFileName = plan.Document.UnitFileName;
    document.NamesFileName = plan.Document.NamesFileName;
    document.WeaponNamesFileName = plan.Document.WeaponNamesFileName;
    // The disk state is looked up by file path, so it has to move together with the new paths.
    document.OnDisk = std::move(plan.Document.OnDisk);
    return report;
  } catch (...) {
    if (madeFolder) RemoveEmptyFolder(plan.NewFolder);
    throw;
  }
}
