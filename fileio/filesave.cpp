// Saving several files as one: every target ends wholly old or wholly new, all from the same side.
//
// 1. Each new file is written in full to a temporary file beside its target. Where the folder
//    takes no new file (the user may write UNIT.DAT but not create files beside it), the target
//    is opened to be written in place instead, and its previous bytes are read into memory.
// 2. Each existing target that is replaced by a rename is kept aside under a second name: a hard
//    link, or a copy where the file system has none.
// 3. The targets are replaced in order: a rename of the temporary file over the target (its name
//    never disappears), or the new bytes written in place. When one fails, every target replaced
//    so far is put back, in reverse: the kept file renamed over it, or its previous bytes
//    written back in place.
// 4. Only then are the kept files removed. If that fails the save still stands; the kept files
//    are removed by the next save of the same target.
// A backup (NAME.bak beside a target, holding the target's previous bytes) is one more target of
// the same write, ordered before its target, so that it is old or new together with the rest.
// Where its folder takes no new file it is left out, and the write goes on.
// Temporary and kept files are named ".~ue-new.NAME.XXXXXXXXXXXX" and ".~ue-aside.NAME.XXXXXXXXXXXX"
// (12 hex digits), which no file of the user's matches by chance; clean-up removes only those.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <list>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>

#include "fileio/fileio.h"
#include "fileio/fileops.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNewTag = ".~ue-new.";
constexpr std::string_view kAsideTag = ".~ue-aside.";
constexpr std::size_t kSuffixDigits = 12;

struct Target {
  std::string path;  // as the caller named it: errors say this
  std::string real;  // symbolic links followed: the file replaced
  const std::string* bytes = nullptr;
  bool existed = false;
  int mode = -1;      // permission bits for the new file; -1 in place (kept as they are)
  std::string temp;   // the staged new file; empty when written in place
  std::string aside;  // the previous file kept under a second name; empty when none
  OpenFile inPlace;   // in place: the target, held open from staging to the end
  std::optional<std::string> previous;  // in place: the bytes to put back
  bool replaced = false;
  bool optional = false;  // a backup: left out where it cannot be made
};

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(err));
}

std::string ErrorText(const FileOpError& e, const Target& t) {
  switch (e.op) {
    case FileOp::Create: return "Cannot create file " + t.path + ": " + std::strerror(e.err);
    case FileOp::Write:
    case FileOp::Flush:
    case FileOp::Sync: return "Cannot write file " + t.path + ": " + std::strerror(e.err);
    case FileOp::ReadPrevious: return "Cannot read file " + t.path + ": " + std::strerror(e.err);
    case FileOp::Link:
    case FileOp::Copy: return "Cannot keep the previous file " + t.path + ": " + std::strerror(e.err);
    case FileOp::Rename:
    case FileOp::Remove: return "Cannot replace file " + t.path + ": " + std::strerror(e.err);
  }
  return e.what();
}

std::string FileName(const std::string& path) { return path.substr(DirectoryPart(path).size()); }

bool IsOwnName(const std::string& entry, std::string_view tag, const std::string& name) {
  const std::size_t head = tag.size() + name.size() + 1;
  if (entry.size() != head + kSuffixDigits || entry.compare(0, tag.size(), tag) != 0 ||
      entry.compare(tag.size(), name.size(), name) != 0 || entry[head - 1] != '.')
    return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(head), entry.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string OwnName(const std::string& target, std::string_view tag) {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string suffix(kSuffixDigits, '0');
  std::uint64_t bits = random();
  for (char& c : suffix) {
    c = kHex[bits & 15];
    bits >>= 4;
  }
  return DirectoryPart(target) + std::string(tag) + FileName(target) + "." + suffix;
}

// Files a save of this target or of its backup left behind when it was cut short. A later save of
// the run that writes no backup still clears the backup's.
void RemoveLeftovers(const std::string& target) {
  const std::string dir = DirectoryPart(target);
  const std::string name = FileName(target);
  const std::string backup = name + ".bak";
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    for (const std::string* own : {&name, &backup})
      if (IsOwnName(entry, kNewTag, *own) || IsOwnName(entry, kAsideTag, *own)) found.push_back(dir + entry);
  }
  std::sort(found.begin(), found.end());  // the order of the steps must not depend on the listing
  for (const std::string& path : found) {
    try {
      RemoveFile(path);
    } catch (const FileOpError&) {
      // Left for the next save.
    }
  }
}

// A symbolic link is followed, so the file it points to is replaced and the link stays.
std::string ResolveTarget(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) return resolved.string();
  }
  return path;
}

int DefaultMode() {
#if defined(_WIN32)
  return -1;
#else
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<int>(0666 & ~mask);
#endif
}

void Prepare(Target& t) {
  t.real = ResolveTarget(t.path);
  std::error_code ec;
  const fs::file_status st = fs::status(t.real, ec);
  t.existed = fs::exists(st);
  if (t.existed) {
    if (fs::is_directory(st)) Fail("Cannot create file", t.path, EISDIR);
    // A read-only file stays protected even though replacing it would be possible.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) Fail("Cannot create file", t.path, EACCES);
    t.mode = static_cast<int>(st.permissions() & fs::perms::mask);
  } else {
    t.mode = DefaultMode();
  }
}

bool FolderTakesNoNewFile(int err) { return err == EACCES || err == EPERM; }

// The file system has no hard links (or none here): keep a copy instead.
bool NoHardLinks(int err) {
  return err == EPERM || err == EXDEV || err == EMLINK || err == ENOSYS || err == EOPNOTSUPP;
}

void Stage(Target& t) {
  OpenFile file;
  for (int attempt = 0;; ++attempt) {
    t.temp = OwnName(t.real, kNewTag);
    try {
      file = CreateNewFile(t.temp);
      break;
    } catch (const FileOpError& e) {
      t.temp.clear();
      if (e.err == EEXIST && attempt < 100) continue;
      if (!t.existed || !FolderTakesNoNewFile(e.err)) throw;
      // Written in place: the previous bytes are held to be put back if the write fails.
      t.inPlace = OpenForRewrite(t.real);
      t.previous = ReadPreviousBytes(t.inPlace, t.real);
      return;
    }
  }
  try {
    WriteAllBytes(file, t.temp, *t.bytes, t.mode);
    SyncFile(file, t.temp);
    CloseFile(file, t.temp);
  } catch (...) {
    std::error_code ec;
    fs::remove(t.temp, ec);
    t.temp.clear();
    throw;
  }
  if (!t.existed) return;
  std::string aside = OwnName(t.real, kAsideTag);
  try {
    LinkFile(t.real, aside);
  } catch (const FileOpError& e) {
    if (!NoHardLinks(e.err)) throw;
    CopyToNewFile(aside, ReadPreviousBytes(t.real), t.mode);
  }
  t.aside = aside;
}

void ReplaceTarget(Target& t) {
  if (t.temp.empty()) {
    try {
      WriteAllBytes(t.inPlace, t.real, *t.bytes, -1);
      SyncFile(t.inPlace, t.real);
    } catch (...) {
      t.replaced = true;  // partly written: put back
      throw;
    }
  } else {
    RenameFile(t.temp, t.real);
    t.temp.clear();
  }
  t.replaced = true;
}

// Puts a replaced target back as it was; false when that failed too.
bool PutBack(Target& t) {
  try {
    if (t.previous) {
      WriteAllBytes(t.inPlace, t.real, *t.previous, -1);
      SyncFile(t.inPlace, t.real);
    } else if (!t.aside.empty()) {
      RenameFile(t.aside, t.real);
      t.aside.clear();
    } else {
      RemoveFile(t.real);  // there was no file before
    }
    t.replaced = false;
    return true;
  } catch (const FileOpError&) {
    return false;
  }
}

void RemoveQuietly(std::string& path) {
  if (path.empty()) return;
  try {
    RemoveFile(path);
    path.clear();
  } catch (const FileOpError&) {
    // A temporary or kept file that stays is removed by the next save.
  }
}

Target& TargetOf(std::vector<Target>& targets, const FileOpError& e) {
  for (Target& t : targets)
    if (e.path == t.real || e.path == t.temp || e.path == t.aside) return t;
  const std::string dir = DirectoryPart(e.path);
  for (Target& t : targets)
    if (DirectoryPart(t.real) == dir && e.path.find(FileName(t.real)) != std::string::npos) return t;
  return targets.front();
}

// Fails when two targets are one file, also under another name, through a link or in another case.
void RefuseOneFileInTwoRoles(const std::vector<Target>& targets) {
  for (std::size_t i = 0; i < targets.size(); ++i)
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      std::error_code ec;
      const fs::path a = fs::weakly_canonical(fs::absolute(targets[i].real, ec), ec);
      const fs::path b = fs::weakly_canonical(fs::absolute(targets[j].real, ec), ec);
      const bool same = (targets[i].existed && targets[j].existed) ? fs::equivalent(a, b, ec) : a == b;
      if (same)
        throw std::runtime_error("Cannot save: " + targets[i].path + " and " + targets[j].path +
                                 " are the same file, which would be written twice.");
    }
}

// Adds a backup target before each target that asks for one and exists.
void AddBackups(std::vector<Target>& targets, std::list<std::string>& held, BackupOutcome& outcome) {
  std::vector<Target> all;
  all.reserve(targets.size() * 2);
  for (Target& t : targets) {
    if (t.optional && t.existed) {
      t.optional = false;
      Target bak;
      bak.path = t.path + ".bak";
      bak.optional = true;
      try {
        Prepare(bak);
        bak.bytes = &held.emplace_back(ReadPreviousBytes(t.real));
        if (t.mode >= 0) bak.mode = t.mode;
        all.push_back(std::move(bak));
      } catch (const FileOpError& e) {
        if (e.op != FileOp::ReadPrevious) throw;
        throw std::runtime_error("Cannot read file " + t.path + ": " + std::strerror(e.err));
      } catch (const std::runtime_error& e) {
        // The backup's place holds a folder or a file that may not be written.
        outcome.notMade.push_back({t.path, e.what()});
      }
    }
    t.optional = false;
    all.push_back(std::move(t));
  }
  targets = std::move(all);
}

void WriteTargets(std::vector<Target>& targets, BackupOutcome& outcome) {
  RefuseOneFileInTwoRoles(targets);
  for (const Target& t : targets) RemoveLeftovers(t.real);

  std::size_t current = 0;
  try {
    for (Target& t : targets) {
      ++current;
      try {
        Stage(t);
      } catch (const FileOpError& e) {
        if (!t.optional || t.existed || !FolderTakesNoNewFile(e.err)) throw;
        outcome.notMade.push_back({t.path.substr(0, t.path.size() - 4),
                                   "Cannot create file " + t.path + ": " + std::strerror(e.err)});
        t.bytes = nullptr;  // left out
      }
    }
    current = 0;
    for (Target& t : targets) {
      ++current;
      if (t.bytes != nullptr) ReplaceTarget(t);
    }
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    std::string message;
    try {
      throw;
    } catch (const FileOpError& e) {
      message = ErrorText(e, TargetOf(targets, e));
    } catch (...) {
    }
    for (std::size_t i = current; i-- > 0;) {
      Target& t = targets[i];
      if (t.replaced && !PutBack(t))
        message += "; " + t.path + " could not be put back" +
                   (t.aside.empty() ? std::string() : ", its previous content is kept as " + t.aside);
    }
    for (Target& t : targets) {
      RemoveQuietly(t.temp);
      if (!t.replaced) RemoveQuietly(t.aside);
    }
    if (message.empty() || message.front() == ';') std::rethrow_exception(error);
    throw std::runtime_error(message);
  }
  for (Target& t : targets) {
    RemoveQuietly(t.aside);
    if (t.optional && t.bytes != nullptr) outcome.made.push_back(t.path);
  }
}

}  // namespace

void WriteFileAtomic(const std::string& path, const std::string& bytes) { WriteFilesAtomic({{path, bytes}}); }

void WriteFilesAtomic(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<FileWrite> writes;
  writes.reserve(files.size());
  for (const auto& [path, bytes] : files) writes.push_back({path, &bytes, false});
  WriteFilesWithBackups(writes);
}

BackupOutcome WriteFilesWithBackups(const std::vector<FileWrite>& files) {
  BackupOutcome outcome;
  if (files.empty()) return outcome;
  std::vector<Target> targets(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    targets[i].path = files[i].path;
    targets[i].bytes = files[i].bytes;
    targets[i].optional = files[i].backup;
    Prepare(targets[i]);
  }
  std::list<std::string> held;  // the backups' bytes; a list keeps them in place
  AddBackups(targets, held, outcome);
  WriteTargets(targets, outcome);
  return outcome;
}
