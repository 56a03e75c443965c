#include "fileio/savelock.h"

#include "fileio/fileio.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kPoll{10};
std::atomic<long long> gWaitMs{5000};

#if defined(_WIN32)
using LockHandle = HANDLE;
const LockHandle kNoLock = nullptr;

// A folder has no byte range to lock, and a lock file would be left in the user's folder: a named
// mutex of the session stands for the folder instead. FNV-1a, so that every build names it alike.
LockHandle OpenLock(const std::string& folder) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : folder) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "Local\\unitedit-save-%016llx", static_cast<unsigned long long>(hash));
  return ::CreateMutexA(nullptr, FALSE, name);
}
bool TryTake(LockHandle lock) {
  const DWORD got = ::WaitForSingleObject(lock, 0);
  return got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;  // abandoned: its holder ended mid-save
}
void Release(LockHandle lock) {
  ::ReleaseMutex(lock);
  ::CloseHandle(lock);
}
#else
using LockHandle = int;
const LockHandle kNoLock = -1;

// The folder itself is locked: no lock file in the game, and it works where no file may be made.
LockHandle OpenLock(const std::string& folder) {
  return ::open(FsPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
bool TryTake(LockHandle& lock) {
  for (;;) {
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    // A file system without locks: the save goes on unlocked rather than never.
    ::close(lock);
    lock = kNoLock;
    return true;
  }
}
void Release(LockHandle lock) { ::close(lock); }  // closing drops the flock
#endif

struct Held {
  std::thread::id Owner;
  int Count = 0;
  LockHandle Lock = kNoLock;
};

std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

// The games this process holds, by folder.
std::map<std::string, Held>& Table() {
  static std::map<std::string, Held> table;
  return table;
}

#if !defined(_WIN32)
// A child made by fork() holds none of its parent's saves: it forgets them, and closes its copies
// of the folders (the parent's locks stay, as they belong to the parent's descriptors too).
void HoldTableForFork() { TableMutex().lock(); }
void ReleaseTableInParent() { TableMutex().unlock(); }
void ForgetTableInChild() {
  for (const auto& [folder, held] : Table())
    if (held.Lock != kNoLock) ::close(held.Lock);
  Table().clear();
  TableMutex().unlock();
}
#endif

void ForgetInChildren() {
#if !defined(_WIN32)
  static const bool registered = ::pthread_atfork(HoldTableForFork, ReleaseTableInParent, ForgetTableInChild) == 0;
  (void)registered;
#endif
}

std::string GameFolder(const std::string& unitFile) {
  std::error_code ec;
  const fs::path file = fs::absolute(unitFile.empty() ? fs::path(".") : FsPath(unitFile), ec);
  fs::path real = fs::weakly_canonical(file, ec);
  if (ec) real = file.lexically_normal();
  std::string folder = Utf8Path(real.parent_path());
#if defined(_WIN32)
  std::transform(folder.begin(), folder.end(), folder.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
#endif
  return folder;
}

}  // namespace

void SetSaveLockWait(std::chrono::milliseconds wait) { gWaitMs = wait.count(); }

SaveLock::SaveLock(const std::string& unitFile) {
  ForgetInChildren();
  const std::string key = GameFolder(unitFile);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gWaitMs.load());
  const auto busy = [&] { return std::chrono::steady_clock::now() >= deadline; };
  std::unique_lock<std::mutex> guard(TableMutex());
  for (;;) {
    const auto it = Table().find(key);
    if (it == Table().end()) break;
    if (it->second.Owner == std::this_thread::get_id()) {
      ++it->second.Count;
      FKey = key;
      return;
    }
    if (busy()) throw SaveLockBusy(kSaveLockBusyMessage);
    guard.unlock();
    std::this_thread::sleep_for(kPoll);
    guard.lock();
  }
  // Claimed for this thread first, so that other threads wait here rather than on the system lock.
  Table()[key] = Held{std::this_thread::get_id(), 1, kNoLock};
  guard.unlock();

  LockHandle lock = OpenLock(key);
  // A folder that cannot be opened: the save itself says what is wrong with it.
  bool taken = lock == kNoLock;
  while (!taken && !(taken = TryTake(lock)) && !busy()) std::this_thread::sleep_for(kPoll);

  guard.lock();
  if (!taken) {
    Release(lock);
    Table().erase(key);
    throw SaveLockBusy(kSaveLockBusyMessage);
  }
  Table()[key].Lock = lock;
  FKey = key;
}

SaveLock::~SaveLock() {
  if (FKey.empty()) return;
  const std::lock_guard<std::mutex> guard(TableMutex());
  const auto it = Table().find(FKey);
  if (it == Table().end() || --it->second.Count > 0) return;
  if (it->second.Lock != kNoLock) Release(it->second.Lock);
  Table().erase(it);
}
