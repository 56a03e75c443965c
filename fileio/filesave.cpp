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
#include <filesystem>
#include <list>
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
  std::string Path;  // as the caller named it: errors say this
  std::string Real;  // symbolic links followed: the file replaced
  const std::string* Bytes = nullptr;
  bool Existed = false;
  int Mode = -1;                        // permission bits for the new file; -1 in place (kept as they are)
  std::string Temp;                     // the staged new file; empty when written in place
  std::string Aside;                    // the previous file kept under a second name; empty when none
  OpenFile InPlace;                     // in place: the target, held open from staging to the end
  std::optional<std::string> Previous;  // in place: the bytes to put back
  bool Replaced = false;
  bool Optional = false;  // a backup: left out where it cannot be made
};

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(err));
}

std::string ErrorText(const FileOpError& e, const Target& t) {
  switch (e.Op) {
    case FileOp::Create:
      return "Cannot create file " + t.Path + ": " + std::strerror(e.Err);
    case FileOp::Write:
    case FileOp::Flush:
    case FileOp::Sync:
      return "Cannot write file " + t.Path + ": " + std::strerror(e.Err);
    case FileOp::ReadPrevious:
      return "Cannot read file " + t.Path + ": " + std::strerror(e.Err);
    case FileOp::Link:
    case FileOp::Copy:
      return "Cannot keep the previous file " + t.Path + ": " + std::strerror(e.Err);
    case FileOp::Rename:
    case FileOp::Remove:
      return "Cannot replace file " + t.Path + ": " + std::strerror(e.Err);
    case FileOp::MakeFolder:
      return "Cannot create folder " + e.Path + ": " + std::strerror(e.Err);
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
  t.Real = ResolveTarget(t.Path);
  std::error_code ec;
  const fs::file_status st = fs::status(t.Real, ec);
  t.Existed = fs::exists(st);
  if (t.Existed) {
    if (fs::is_directory(st)) Fail("Cannot create file", t.Path, EISDIR);
    // A read-only file stays protected even though replacing it would be possible.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) Fail("Cannot create file", t.Path, EACCES);
    t.Mode = static_cast<int>(st.permissions() & fs::perms::mask);
  } else {
    t.Mode = DefaultMode();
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
    t.Temp = OwnName(t.Real, kNewTag);
    try {
      file = CreateNewFile(t.Temp);
      break;
    } catch (const FileOpError& e) {
      t.Temp.clear();
      if (e.Err == EEXIST && attempt < 100) continue;
      if (!t.Existed || !FolderTakesNoNewFile(e.Err)) throw;
      // Written in place: the previous bytes are held to be put back if the write fails.
      t.InPlace = OpenForRewrite(t.Real);
      t.Previous = ReadPreviousBytes(t.InPlace, t.Real);
      return;
    }
  }
  try {
    WriteAllBytes(file, t.Temp, *t.Bytes, t.Mode);
    SyncFile(file, t.Temp);
    CloseFile(file, t.Temp);
  } catch (...) {
    std::error_code ec;
    fs::remove(t.Temp, ec);
    t.Temp.clear();
    throw;
  }
  if (!t.Existed) return;
  std::string aside = OwnName(t.Real, kAsideTag);
  try {
    LinkFile(t.Real, aside);
  } catch (const FileOpError& e) {
    if (!NoHardLinks(e.Err)) throw;
    CopyToNewFile(aside, ReadPreviousBytes(t.Real), t.Mode);
  }
  t.Aside = aside;
}

void ReplaceTarget(Target& t) {
  if (t.Temp.empty()) {
    try {
      WriteAllBytes(t.InPlace, t.Real, *t.Bytes, -1);
      SyncFile(t.InPlace, t.Real);
    } catch (...) {
      t.Replaced = true;  // partly written: put back
      throw;
    }
  } else {
    RenameFile(t.Temp, t.Real);
    t.Temp.clear();
  }
  t.Replaced = true;
}

// Puts a replaced target back as it was; false when that failed too.
bool PutBack(Target& t) {
  try {
    if (t.Previous) {
      WriteAllBytes(t.InPlace, t.Real, *t.Previous, -1);
      SyncFile(t.InPlace, t.Real);
    } else if (!t.Aside.empty()) {
      RenameFile(t.Aside, t.Real);
      t.Aside.clear();
    } else {
      RemoveFile(t.Real);  // there was no file before
    }
    t.Replaced = false;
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
    if (e.Path == t.Real || e.Path == t.Temp || e.Path == t.Aside) return t;
  const std::string dir = DirectoryPart(e.Path);
  for (Target& t : targets)
    if (DirectoryPart(t.Real) == dir && e.Path.find(FileName(t.Real)) != std::string::npos) return t;
  return targets.front();
}

// Fails when two targets are one file, also under another name, through a link or in another case.
void RefuseOneFileInTwoRoles(const std::vector<Target>& targets) {
  for (std::size_t i = 0; i < targets.size(); ++i)
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      std::error_code ec;
      const fs::path a = fs::weakly_canonical(fs::absolute(targets[i].Real, ec), ec);
      const fs::path b = fs::weakly_canonical(fs::absolute(targets[j].Real, ec), ec);
      const bool same = (targets[i].Existed && targets[j].Existed) ? fs::equivalent(a, b, ec) : a == b;
      if (same)
        throw std::runtime_error("Cannot save: " + targets[i].Path + " and " + targets[j].Path +
                                 " are the same file, which would be written twice.");
    }
}

// Adds a backup target before each target that asks for one and exists.
void AddBackups(std::vector<Target>& targets, std::list<std::string>& held, BackupOutcome& outcome) {
  std::vector<Target> all;
  all.reserve(targets.size() * 2);
  for (Target& t : targets) {
    if (t.Optional && t.Existed) {
      t.Optional = false;
      Target bak;
      bak.Path = t.Path + ".bak";
      bak.Optional = true;
      try {
        Prepare(bak);
        bak.Bytes = &held.emplace_back(ReadPreviousBytes(t.Real));
        if (t.Mode >= 0) bak.Mode = t.Mode;
        all.push_back(std::move(bak));
      } catch (const FileOpError& e) {
        if (e.Op != FileOp::ReadPrevious) throw;
        throw std::runtime_error("Cannot read file " + t.Path + ": " + std::strerror(e.Err));
      } catch (const std::runtime_error& e) {
        // The backup's place holds a folder or a file that may not be written.
        outcome.NotMade.push_back({t.Path, e.what()});
      }
    }
    t.Optional = false;
    all.push_back(std::move(t));
  }
  targets = std::move(all);
}

void WriteTargets(std::vector<Target>& targets, BackupOutcome& outcome) {
  RefuseOneFileInTwoRoles(targets);
  for (const Target& t : targets) RemoveLeftovers(t.Real);

  std::size_t current = 0;
  try {
    for (Target& t : targets) {
      ++current;
      try {
        Stage(t);
      } catch (const FileOpError& e) {
        if (!t.Optional || t.Existed || !FolderTakesNoNewFile(e.Err)) throw;
        outcome.NotMade.push_back(
            {t.Path.substr(0, t.Path.size() - 4), "Cannot create file " + t.Path + ": " + std::strerror(e.Err)});
        t.Bytes = nullptr;  // left out
      }
    }
    current = 0;
    for (Target& t : targets) {
      ++current;
      if (t.Bytes != nullptr) ReplaceTarget(t);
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
      if (t.Replaced && !PutBack(t))
        message += "; " + t.Path + " could not be put back" +
                   (t.Aside.empty() ? std::string() : ", its previous content is kept as " + t.Aside);
    }
    for (Target& t : targets) {
      RemoveQuietly(t.Temp);
      if (!t.Replaced) RemoveQuietly(t.Aside);
    }
    if (message.empty() || message.front() == ';') std::rethrow_exception(error);
    throw std::runtime_error(message);
  }
  for (Target& t : targets) {
    RemoveQuietly(t.Aside);
    if (t.Optional && t.Bytes != nullptr) outcome.Made.push_back(t.Path);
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
    targets[i].Path = files[i].Path;
    targets[i].Bytes = files[i].Bytes;
    targets[i].Optional = files[i].Backup;
    Prepare(targets[i]);
  }
  std::list<std::string> held;  // the backups' bytes; a list keeps them in place
  AddBackups(targets, held, outcome);
  WriteTargets(targets, outcome);
  return outcome;
}
