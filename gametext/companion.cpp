#include "gametext/companion.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "fileio/fileio.h"

namespace fs = std::filesystem;

namespace {

enum class EntryKind { File, Directory };

// Only regular files count as files (symbolic links followed): a directory, a pipe or a device
// named like a text file is not one we can read.
bool IsKind(const std::string& path, EntryKind kind) {
  std::error_code ec;
  const fs::file_status status = fs::status(FsPath(path), ec);
  if (ec) return false;
  return kind == EntryKind::File ? fs::is_regular_file(status) : fs::is_directory(status);
}

// Name of the entry of `dir` (a directory part: empty or ending in a separator) that is `name`
// exactly, or else equals it without regard to case, and is of the kind asked for; empty when none.
// Of several spellings the smallest in byte order wins, so the choice does not depend on the
// order in which the directory lists them.
std::string FindEntry(const std::string& dir, const std::string& name, EntryKind kind) {
  if (name.empty()) return {};
#if !defined(_WIN32)
  if (IsKind(dir + name, kind)) return name;  // Windows finds any case: its listing gives the spelling
#endif
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : FsPath(dir), ec);
  std::string found;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string entry = Utf8Path(it->path().filename());
    if (!EqualsIgnoringAsciiCase(entry, name) || !IsKind(dir + entry, kind)) continue;
    if (found.empty() || entry < found) found = entry;
  }
  return found;
}

}  // namespace

std::string FindFileNoCase(const std::string& path) {
  const std::string dir = DirectoryPart(path);
  const std::string name = FindEntry(dir, path.substr(dir.size()), EntryKind::File);
  return name.empty() ? std::string() : dir + name;
}

bool FileExists(const std::string& path) { return !FindFileNoCase(path).empty(); }

std::string LanguageDirectory(const std::string& unitFile, int version) {
  const std::string dir = DirectoryPart(unitFile);
  // Only a directory spelt exactly "LIB" leads to the language directory beside it.
  const std::string lib = "LIB";
  if (dir.size() < lib.size() + 1 || !IsPathSeparator(dir.back()) ||
      dir.compare(dir.size() - lib.size() - 1, lib.size(), lib) != 0)
    return {};
  // The language directory takes the place of "LIB" in the last folder's name ("MYLIB" beside
  // "MYGER"); that whole name is matched without regard to case in the folder above.
  const std::string stem = dir.substr(0, dir.size() - lib.size() - 1);
  const std::string parent = DirectoryPart(stem);
  const std::string languageName = stem.substr(parent.size()) + (version == 0 ? "GER" : "ENG");
  const std::string language = FindEntry(parent, languageName, EntryKind::Directory);
  return parent + (language.empty() ? languageName : language) + kPathSeparator;
}

std::vector<std::string> CompanionDirectories(const std::string& unitFile, int version) {
  std::vector<std::string> dirs{DirectoryPart(unitFile)};
  if (std::string language = LanguageDirectory(unitFile, version); !language.empty())
    dirs.push_back(std::move(language));
  return dirs;
}

std::string FindCompanionFile(const std::string& unitFile, const std::string& fileName, int version) {
  for (const std::string& dir : CompanionDirectories(unitFile, version))
    if (std::string found = FindFileNoCase(dir + fileName); !found.empty()) return found;
  return {};
}
