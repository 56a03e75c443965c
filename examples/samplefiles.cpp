/*
 * Turns two JSON sources into the bytes of the sample game's files and writes them in one atomic
 * save. The German source is applied to a document of default records sized to fit it; the English
 * one is then applied to a copy of that result, so it needs to give only what differs. Both
 * documents are serialised, and the unit file they share is kept once, after a check that both
 * gave the same bytes. An error in a source is rethrown with that source's path in front.
 */
#include "samplefiles.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "document/documentedit.h"
#include "document/unitdocument.h"
#include "document/unitjson.h"
#include "fileio/fileio.h"
#include "gametext/namesfiles.h"
#include "unitdata/unitfile.h"

namespace {

// Lets later code append names directly: "out" gains a separator, while "out/" stays as it is, on
// Windows too.
std::string WithSeparator(std::string dir) {
  if (dir.empty()) throw std::invalid_argument("No folder given for the sample");
  if (dir.back() != kPathSeparator && dir.back() != '/') dir += kPathSeparator;
  return dir;
}

// A document of `count` default records in the language folder `language` of `out`, numbered as
// a save numbers them, so that a source holding those ids sets them without complaint.
UnitDocument FreshDocument(const std::string& out, const std::string& language, std::size_t count) {
  UnitDocument doc;
  doc.UnitFileName = out + "LIB" + kPathSeparator + "UNIT.DAT";
  doc.NamesFileName = out + language + kPathSeparator + kUnitNamesFileName;
  doc.WeaponNamesFileName = out + language + kPathSeparator + kWeaponNamesFileName;
  doc.Scrambled = true;
  doc.Key = kDefaultScrambleKey;
  for (std::size_t i = 0; i < count; ++i) {
    TMemUnit unit;
    // Record 5 gets the ids 5, 69 and 133. The three ranges stay apart only while there are at
    // most 64 records.
    unit.NameIds = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64),
                    static_cast<std::uint16_t>(i + 128)};
    doc.Units.Append(unit);
  }
  return doc;
}

// `document` with the changes of the JSON file `path` made, as apply makes them.
void Apply(UnitDocument& document, const std::string& path) {
  try {
    document.Units = EditedUnits(document, JsonToEdits(ReadWholeFile(path), document));
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

// The units the source numbers: one more than the highest, read as apply reads it.
std::size_t SourceUnitCount(const std::string& path) {
  try {
    // The reader resolves edits against a document, so a throwaway one of the largest size stands
    // in until the real count is known.
    const UnitDocument all = FreshDocument("", "GER", kMaxWritableUnits);
    std::size_t count = 0;
    // Units count from 0, so a highest unit of 11 gives 12 records. Numbers the source skips below
    // it still get default records.
    for (const FieldEdit& edit : JsonToEdits(ReadWholeFile(path), all)) count = std::max(count, edit.Unit + 1);
    if (count == 0) throw std::invalid_argument("the source holds no unit");
    return count;
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> BuildSampleFiles(const std::string& sourceDir,
                                                                  const std::string& outDir) {
  const std::string source = WithSeparator(sourceDir);
  const std::string out = WithSeparator(outDir);
  const std::string german = source + kSampleSourceName;
  const std::string english = source + kSampleEnglishName;

  UnitDocument ger = FreshDocument(out, "GER", SourceUnitCount(german));
  Apply(ger, german);
  // Copied only after the German changes are in, because the unit file check below needs equal
  // records on both sides.
  UnitDocument eng = ger;
  eng.NamesFileName = out + "ENG" + kPathSeparator + kUnitNamesFileName;
  eng.WeaponNamesFileName = out + "ENG" + kPathSeparator + kWeaponNamesFileName;
  Apply(eng, english);

  std::vector<std::pair<std::string, std::string>> files = BuildDocumentFiles(ger);
  std::vector<std::pair<std::string, std::string>> engFiles = BuildDocumentFiles(eng);
  // Both versions share the one unit file.
  if (engFiles.front().second != files.front().second)
    throw std::runtime_error(english + ": changes fields of the unit file; it may give names and pictures only");
  // Leaves out the first entry, the shared unit file, which is already in the list from the German
  // document.
  files.insert(files.end(), engFiles.begin() + 1, engFiles.end());
  return files;
}

std::vector<std::string> WriteSampleFiles(const std::string& sourceDir, const std::string& outDir) {
  const auto files = BuildSampleFiles(sourceDir, outDir);
  std::vector<std::string> paths;
  for (const auto& file : files) {
    const std::filesystem::path folder = std::filesystem::path(file.first).parent_path();
    std::error_code ec;
    // A folder that already exists is no error here. Folders made before a later failure are left
    // in place.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw std::runtime_error(folder.string() + ": cannot create the folder: " + ec.message());
    paths.push_back(file.first);
  }
  WriteFilesAtomic(files);
  return paths;
}
