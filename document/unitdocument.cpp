#include "document/unitdocument.h"

#include <stdexcept>

#include "fileio/fileio.h"
#include "gametext/namesfiles.h"
#include "unitdata/unitfile.h"

std::string DocumentWarning::Message() const {
  switch (kind) {
    case Kind::NoNamesFile: return "Can't find units names file (unit000.txt)!";
    case Kind::NoWeaponNamesFile: return "Can't find weapons names file (wc000.dat)!";
    case Kind::UnreadableNamesFile:
      return "Can't read units names file (" + path +
             ")! It holds no unit names in the expected form; it may be scrambled with another key. The units are "
             "shown without names.";
    case Kind::UnreadableWeaponNamesFile:
      return "Can't read weapons names file (" + path +
             ")! It holds no weapon names in the expected form; it may be scrambled with another key. The weapons "
             "are shown without pictures and names.";
  }
  return {};
}

namespace {

// The path of a companion file that was read; a warning for one that was not.
std::string Companion(const NamesFileInfo& info, DocumentWarning::Kind notFound, DocumentWarning::Kind unreadable,
                      std::vector<DocumentWarning>& warnings) {
  switch (info.status) {
    case NamesFileStatus::Read: return info.path;
    case NamesFileStatus::NotFound: warnings.push_back({notFound, {}}); break;
    case NamesFileStatus::Unreadable: warnings.push_back({unreadable, info.path}); break;
  }
  return {};
}

}  // namespace

OpenedDocument OpenUnitDocument(const std::string& unitFile, int version, const ScrambleKey& key) {
  OpenedDocument opened;
  UnitDocument& doc = opened.document;
  doc.UnitFileName = unitFile;
  doc.Key = key;
  ReadUnitFile(unitFile, doc.Units);
  if (doc.Units.Count() == 0)
    throw std::runtime_error("The file " + unitFile + " holds no unit records (a record is " +
                             std::to_string(kFileUnitSize) + " bytes).");

  // A reader that does not read its file leaves the records as decoded: without names or pictures.
  const NamesFileInfo names = ReadUnitNamesFile(unitFile, version, key, doc.Units);
  doc.NamesFileName = Companion(names, DocumentWarning::Kind::NoNamesFile, DocumentWarning::Kind::UnreadableNamesFile,
                                opened.warnings);
  doc.Scrambled = doc.HaveNames() && names.marker;
  const NamesFileInfo weapons = ReadWeaponNamesFile(unitFile, version, key, doc.Units);
  doc.WeaponNamesFileName = Companion(weapons, DocumentWarning::Kind::NoWeaponNamesFile,
                                      DocumentWarning::Kind::UnreadableWeaponNamesFile, opened.warnings);
  return opened;
}

std::vector<std::pair<std::string, std::string>> BuildDocumentFiles(const UnitDocument& document) {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back(document.UnitFileName,
                     EncodeUnitFile(document.Units, document.HaveNames() ? NameIdRule::Renumber : NameIdRule::Keep));
  if (document.HaveNames())
    files.emplace_back(document.NamesFileName,
                       BuildUnitNamesFile(document.Units, document.Scrambled, document.Key));
  if (document.HaveWeaponNames())
    files.emplace_back(document.WeaponNamesFileName, BuildWeaponNamesFile(document.Units, document.Key));
  return files;
}

void SaveUnitDocument(const UnitDocument& document) { WriteFilesAtomic(BuildDocumentFiles(document)); }
