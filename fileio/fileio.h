#pragma once
// Whole-file reads and atomic writes. Errors are std::runtime_error naming the path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif
// Whether `c` separates folders in a path: on Windows '/' does too, as the system takes it alike
// (git and most tools give paths with it). New separators are always kPathSeparator.
constexpr bool IsPathSeparator(char c) {
#if defined(_WIN32)
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

// Paths are UTF-8 text throughout the program. These give the file system's path for one, and
// back: on Windows the system's wide (UTF-16) names, never the ANSI code page, which cannot hold
// every name; elsewhere the bytes as they are. Every std::filesystem call and every open goes
// through them.
std::filesystem::path FsPath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);
// The number of names the file has (hard links); 0 with `error` set when it cannot be read. The
// Windows build of the standard library always says 1, so Windows asks the file itself.
std::uintmax_t HardLinkCount(const std::string& path, std::error_code& error);

// Every reader stops here: no file of a game comes near it, and a device or a wrong file that
// never ends must not fill the memory.
inline constexpr std::size_t kMaxReadBytes = 16u << 20;
// Throws naming the file when it cannot be read or is larger than kMaxReadBytes.
std::string ReadWholeFile(const std::string& path);
// The message for input larger than kMaxReadBytes; `what` names it ("the file X", "standard input").
std::string TooLargeMessage(const std::string& what);
// Writes files as one: when it returns, every target holds its new bytes; when it throws (naming
// the file that failed), every target is as it was. Each new file is written in full beside its
// target and renamed over it, the previous file kept aside until all are replaced and put back
// if one fails. Where a target's folder takes no new file, that target is written in place, its
// previous bytes held in memory to be written back. An existing target whose owner may not write
// it is refused, and so are two targets that are one file. Symbolic links are followed; owner,
// group and permission bits kept. SIGINT, SIGTERM and SIGHUP wait until the targets are replaced.
void WriteFilesAtomic(const std::vector<std::pair<std::string, std::string>>& files);
void WriteFileAtomic(const std::string& path, const std::string& bytes);

// One file of a write; with `Backup`, an existing target's previous bytes are written as
// PATH.bak in the same write, before the target, so that targets and backups are all old or all new.
// With `Original` they are also written as PATH.orig where there is none yet (an original is never
// replaced), in the same way. Backups and originals take the target's owner, group and mode.
struct FileWrite {
  std::string Path;
  const std::string* Bytes = nullptr;
  bool Backup = false;
  bool Original = false;
};
struct BackupOutcome {
  std::vector<std::string> Made;       // the .bak files written
  std::vector<std::string> Originals;  // the .orig files written
  // A backup that could not be made (its folder takes no new file, or PATH.bak may not be
  // written): the target, and why. The write went on without it. The same for originals.
  std::vector<std::pair<std::string, std::string>> NotMade;
  std::vector<std::pair<std::string, std::string>> OriginalsNotMade;
  // Files written whose owner and group could not be those of the file they replaced (only root
  // may give a file away): the file, and why. They belong to the user who saved.
  std::vector<std::pair<std::string, std::string>> OwnersNotKept;
};
// As WriteFilesAtomic. Refuses (before anything is written) two targets that are one file.
BackupOutcome WriteFilesWithBackups(const std::vector<FileWrite>& files);
// Gives the owner write permission where it lacks it; failures are ignored. True when it was
// lacking and is given now.
bool ResetFileAttributes(const std::string& path);
// Names of files, sections and keys that match as on Windows: ASCII letters without regard to case.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Byte order with A-Z taken as a-z.
bool LessIgnoringAsciiCase(std::string_view a, std::string_view b);
// Up to and including the last separator (on Windows '\\', '/' or ':'); empty when there is none.
std::string DirectoryPart(const std::string& path);
