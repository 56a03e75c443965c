/*
 * Finds the sample folder shipped with the program's data and gives the user a writable copy of
 * it. The copy grows under a temporary name beside its goal and takes the final name in one
 * rename, so a folder with the final name counts as complete. File system steps report through an
 * error_code, which CopySampleGame turns into one exception after clearing away the partial
 * folder.
 */
#include "settings/samplegame.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "fileio/fileio.h"
#include "settings/settings.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& dir, const std::error_code& ec) {
  throw std::runtime_error("Cannot copy the sample game to " + Utf8Path(dir) + ": " + ec.message());
}

// Folders are made anew rather than copied with their modes: an installed sample may be
// read-only, and the copy must take its files and later the editor's saves.
void CopyTree(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::create_directory(to, ec);
  if (ec) return;
  // increment(ec) in place of ++ keeps a failed step from throwing; the loop then ends and ec
  // carries the error to the caller.
  for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path dest = to / fs::relative(it->path(), from, ec);
    if (ec) return;
    if (it->is_directory(ec)) {
      fs::create_directory(dest, ec);
    } else if (it->is_regular_file(ec)) {
      fs::copy_file(it->path(), dest, ec);
      if (!ec) fs::permissions(dest, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    }
    if (ec) return;
  }
}

}  // namespace

std::string ShippedSampleDir(const std::string& executablePath) {
  const fs::path dir = FsPath(ProgramDataDir(executablePath)) / "examples" / "sample";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return {};
  return AddTrailingSeparator(Utf8Path(fs::weakly_canonical(dir, ec)));
}

std::string CopySampleGame(const std::string& sampleDir, const std::string& userDataDir) {
  const fs::path target = FsPath(userDataDir) / "sample";
  std::error_code ec;
  if (fs::is_directory(target, ec)) return AddTrailingSeparator(Utf8Path(target));
  const fs::path partial = FsPath(userDataDir) / ".~ue-new.sample";
  fs::remove_all(partial, ec);  // left by a copy that was cut short
  fs::create_directories(FsPath(userDataDir), ec);
  if (ec) Fail(target, ec);
  CopyTree(FsPath(sampleDir), partial, ec);
  if (!ec) fs::rename(partial, target, ec);
  if (ec) {
    // remove_all overwrites the error_code it is given, so it gets its own and Fail still reports
    // the first error.
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    Fail(target, ec);
  }
  return AddTrailingSeparator(Utf8Path(target));
}
