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
// A backup (NAME.bak beside a target, holding the target's previous bytes) and the first original
// (NAME.orig, written once) are more targets of the same write, ordered before their target, so
// that they are old or new together with the rest. Where their folder takes no new file they are
// left out, and the write goes on.
// A new file takes the owner, group and permission bits of the file it replaces; where the owner
// cannot be given (not root), the write goes on and says so.
// SIGINT, SIGTERM and SIGHUP are held from the first replacement to the end of the clean-up, so
// that a signal cannot leave the targets half replaced; they act once the write is done.
// Temporary and kept files are named ".~ue-new.NAME.PID.XXXXXXXXXXXX" and
// ".~ue-aside.NAME.PID.XXXXXXXXXXXX" (the process id, then 12 hex digits), which no file of the
// user's matches by chance; clean-up removes only those, and only where their process is this one
// or has ended, so that it never takes the files of a save still under way.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>

#include "fileio/fileio.h"
#include "fileio/fileops.h"

#if defined(_WIN32)
#include <process.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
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
  FileHandle InPlace;                   // in place: the target, held open from staging to the end
  std::optional<std::string> Previous;  // in place: the bytes to put back
  bool Replaced = false;
  bool KeepBackup = false;    // a target: keep its previous bytes as NAME.bak
  bool KeepOriginal = false;  // a target: keep NAME.orig where there is none
  std::string CopyOf;         // a backup or original: the target it keeps; left out where it cannot be made
  bool IsOriginal = false;    // a copy: it is that NAME.orig
  long long Uid = -1;         // the owner and group for the new file; -1 where there is none to keep
  long long Gid = -1;
  std::string OwnerNotKept;  // why the new file could not be given them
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
    case FileOp::Owner:
      return "Cannot write file " + t.Path + ": " + std::strerror(e.Err);
  }
  return e.what();
}

std::string FileName(const std::string& path) { return path.substr(DirectoryPart(path).size()); }

long long ProcessId() {
#if defined(_WIN32)
  return ::_getpid();
#else
  return ::getpid();
#endif
}

// A process that may still be saving: one that runs, also under another user.
bool ProcessRuns(long long pid) {
#if defined(_WIN32)
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return runs;
#else
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
#endif
}

// The process id in a name of our pattern for `name`; nullopt for any other name.
std::optional<long long> OwnNameProcess(const std::string& entry, std::string_view tag, const std::string& name) {
  const std::size_t head = tag.size() + name.size() + 1;
  if (entry.size() < head + 2 + kSuffixDigits || entry.compare(0, tag.size(), tag) != 0 ||
      entry.compare(tag.size(), name.size(), name) != 0 || entry[head - 1] != '.')
    return std::nullopt;
  const std::size_t dot = entry.size() - kSuffixDigits - 1;
  if (entry[dot] != '.' || dot - head > 10 || entry[head] == '0') return std::nullopt;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(head), entry.begin() + static_cast<std::ptrdiff_t>(dot),
                   digit) ||
      !std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(dot + 1), entry.end(),
                   [&](char c) { return digit(c) || (c >= 'a' && c <= 'f'); }))
    return std::nullopt;
  return std::stoll(entry.substr(head, dot - head));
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
  return DirectoryPart(target) + std::string(tag) + FileName(target) + "." + std::to_string(ProcessId()) + "." + suffix;
}

// Files a save of this target or of its backup or original left behind when it was cut short. A
// later save of the run that writes no backup still clears the backup's. A save of another process
// that still runs is under way (or its put-back failed and it names the file): its files stay.
void RemoveLeftovers(const std::string& target) {
  const std::string dir = DirectoryPart(target);
  const std::string name = FileName(target);
  const std::string names[] = {name, name + ".bak", name + ".orig"};
  const long long self = ProcessId();
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : FsPath(dir), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = Utf8Path(it->path().filename());
    for (const std::string& own : names)
      for (const std::string_view tag : {kNewTag, kAsideTag})
        if (const auto pid = OwnNameProcess(entry, tag, own); pid && (*pid == self || !ProcessRuns(*pid)))
          found.push_back(dir + entry);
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
  if (fs::is_symlink(fs::symlink_status(FsPath(path), ec))) {
    fs::path resolved = fs::weakly_canonical(FsPath(path), ec);
    if (!ec) return Utf8Path(resolved);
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
  const fs::file_status st = fs::status(FsPath(t.Real), ec);
  t.Existed = fs::exists(st);
  if (t.Existed) {
    if (fs::is_directory(st)) Fail("Cannot create file", t.Path, EISDIR);
    // A read-only file stays protected even though replacing it would be possible.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) Fail("Cannot create file", t.Path, EACCES);
    t.Mode = static_cast<int>(st.permissions() & fs::perms::mask);
#if defined(_WIN32)
    // A file another program holds open without sharing it cannot be replaced, nor its kept
    // second name removed: refused before anything is written.
    const HANDLE held =
        ::CreateFileW(FsPath(t.Real).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION)
      throw std::runtime_error("Cannot replace file " + t.Path +
                               ": another program has it open. Close it there, then save again.");
    if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
#else
    struct stat owner {};
    if (::stat(t.Real.c_str(), &owner) == 0) {
      t.Uid = owner.st_uid;
      t.Gid = owner.st_gid;
    }
#endif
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
  FileHandle file;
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
    if (t.Uid >= 0) {
      try {
        KeepOwner(file, t.Temp, t.Uid, t.Gid);
      } catch (const FileOpError& e) {
        // Only root may give a file away: for anyone else the file becomes theirs, and they are told.
        if (e.Err != EPERM && e.Err != EINVAL && e.Err != EOPNOTSUPP) throw;
        t.OwnerNotKept = std::strerror(e.Err);
      }
    }
    WriteAllBytes(file, t.Temp, *t.Bytes, t.Mode);
    SyncFile(file, t.Temp);
    CloseFile(file, t.Temp);
  } catch (...) {
    file = FileHandle();  // closed first: Windows removes no file that is open
    std::error_code ec;
    fs::remove(FsPath(t.Temp), ec);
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
      const fs::path a = fs::weakly_canonical(fs::absolute(FsPath(targets[i].Real), ec), ec);
      const fs::path b = fs::weakly_canonical(fs::absolute(FsPath(targets[j].Real), ec), ec);
      const bool same = (targets[i].Existed && targets[j].Existed) ? fs::equivalent(a, b, ec) : a == b;
      if (same)
        throw std::runtime_error("Cannot save: " + targets[i].Path + " and " + targets[j].Path +
                                 " are the same file, which would be written twice.");
    }
}

// A copy of a target's previous bytes as PATH + suffix, written with the target's owner and mode.
void AddCopy(std::vector<Target>& all, const Target& t, const std::string& suffix, const std::string& previous,
             BackupOutcome& outcome) {
  Target copy;
  copy.Path = t.Path + suffix;
  copy.CopyOf = t.Path;
  copy.IsOriginal = suffix == ".orig";
  try {
    Prepare(copy);
    copy.Bytes = &previous;
    if (t.Mode >= 0) copy.Mode = t.Mode;
    copy.Uid = t.Uid;
    copy.Gid = t.Gid;
    all.push_back(std::move(copy));
  } catch (const std::runtime_error& e) {
    // The copy's place holds a folder or a file that may not be written.
    (copy.IsOriginal ? outcome.OriginalsNotMade : outcome.NotMade).push_back({t.Path, e.what()});
  }
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(FsPath(path), ec));
}

// Adds the original and the backup, in that order, before each target that asks for them and exists.
// An original that is there already is never replaced.
void AddBackups(std::vector<Target>& targets, std::list<std::string>& held, BackupOutcome& outcome) {
  std::vector<Target> all;
  all.reserve(targets.size() * 3);
  for (Target& t : targets) {
    const bool original = t.KeepOriginal && !Exists(t.Path + ".orig");
    if (t.Existed && (t.KeepBackup || original)) {
      std::string* previous = nullptr;
      try {
        previous = &held.emplace_back(ReadPreviousBytes(t.Real));
      } catch (const FileOpError& e) {
        throw std::runtime_error("Cannot read file " + t.Path + ": " + std::strerror(e.Err));
      }
      if (original) AddCopy(all, t, ".orig", *previous, outcome);
      if (t.KeepBackup) AddCopy(all, t, ".bak", *previous, outcome);
    }
    all.push_back(std::move(t));
  }
  targets = std::move(all);
}

#if defined(_WIN32)
std::atomic<bool> gBreakHeld{false};
BOOL WINAPI HoldBreak(DWORD) {
  gBreakHeld = true;
  return TRUE;
}
#else
constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t gCaught[std::size(kHeldSignals)];
extern "C" void RecordSignal(int sig) {
  for (std::size_t i = 0; i < std::size(kHeldSignals); ++i)
    if (kHeldSignals[i] == sig) gCaught[i] = 1;
}
#endif

// Holds SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C and Ctrl+Break) while it lives and acts on
// any that came once the last holder of the process is gone. Blocked in this thread; a handler
// records those that other threads of the process receive.
class HeldSignals {
 public:
  HeldSignals() {
    const std::lock_guard<std::mutex> guard(Mutex());
#if defined(_WIN32)
    if (Depth()++ == 0) ::SetConsoleCtrlHandler(HoldBreak, TRUE);
#else
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kHeldSignals) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &FMask);
    if (Depth()++ > 0) return;
    struct sigaction record {};
    record.sa_handler = RecordSignal;
    record.sa_flags = SA_RESTART;
    sigfillset(&record.sa_mask);
    for (std::size_t i = 0; i < std::size(kHeldSignals); ++i) {
      gCaught[i] = 0;
      sigaction(kHeldSignals[i], &record, &Previous()[i]);
    }
#endif
  }
  ~HeldSignals() {
    const std::lock_guard<std::mutex> guard(Mutex());
#if defined(_WIN32)
    if (--Depth() > 0) return;
    ::SetConsoleCtrlHandler(HoldBreak, FALSE);
    if (gBreakHeld.exchange(false)) std::raise(SIGINT);
#else
    // Unblocked first: one pending for this thread reaches the handler, which notes it.
    pthread_sigmask(SIG_SETMASK, &FMask, nullptr);
    if (--Depth() > 0) return;
    for (std::size_t i = 0; i < std::size(kHeldSignals); ++i) sigaction(kHeldSignals[i], &Previous()[i], nullptr);
    for (std::size_t i = 0; i < std::size(kHeldSignals); ++i)
      if (gCaught[i]) std::raise(kHeldSignals[i]);  // as it would have acted: by default, the end
#endif
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
#if !defined(_WIN32)
  static struct sigaction* Previous() {
    static struct sigaction previous[std::size(kHeldSignals)];
    return previous;
  }
  sigset_t FMask;
#endif
};

void WriteTargets(std::vector<Target>& targets, BackupOutcome& outcome) {
  RefuseOneFileInTwoRoles(targets);
  for (const Target& t : targets) RemoveLeftovers(t.Real);

  std::size_t current = 0;
  std::optional<HeldSignals> held;  // from the first replacement to the end of the clean-up
  try {
    for (Target& t : targets) {
      ++current;
      try {
        Stage(t);
      } catch (const FileOpError& e) {
        if (t.CopyOf.empty() || t.Existed || !FolderTakesNoNewFile(e.Err)) throw;
        (t.IsOriginal ? outcome.OriginalsNotMade : outcome.NotMade)
            .push_back({t.CopyOf, "Cannot create file " + t.Path + ": " + std::strerror(e.Err)});
        t.Bytes = nullptr;  // left out
      }
    }
    current = 0;
    held.emplace();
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
    if (!t.CopyOf.empty() && t.Bytes != nullptr) (t.IsOriginal ? outcome.Originals : outcome.Made).push_back(t.Path);
    // Said of the target alone: its backup and original share its owner.
    const std::string& file = t.CopyOf.empty() ? t.Path : t.CopyOf;
    auto& notKept = outcome.OwnersNotKept;
    if (!t.OwnerNotKept.empty() && t.Bytes != nullptr &&
        std::none_of(notKept.begin(), notKept.end(), [&](const auto& n) { return n.first == file; }))
      notKept.push_back({file, t.OwnerNotKept});
  }
}

}  // namespace

void WriteFileAtomic(const std::string& path, const std::string& bytes) { WriteFilesAtomic({{path, bytes}}); }

void WriteFilesAtomic(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<FileWrite> writes;
  writes.reserve(files.size());
  for (const auto& [path, bytes] : files) writes.push_back({path, &bytes});
  WriteFilesWithBackups(writes);
}

BackupOutcome WriteFilesWithBackups(const std::vector<FileWrite>& files) {
  BackupOutcome outcome;
  if (files.empty()) return outcome;
  std::vector<Target> targets(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    targets[i].Path = files[i].Path;
    targets[i].Bytes = files[i].Bytes;
    targets[i].KeepBackup = files[i].Backup;
    targets[i].KeepOriginal = files[i].Original;
    Prepare(targets[i]);
  }
  std::list<std::string> held;  // the backups' bytes; a list keeps them in place
  AddBackups(targets, held, outcome);
  WriteTargets(targets, outcome);
  return outcome;
}
