#pragma once
// One save at a time per game: a save holds an advisory lock on the folder of the game's unit file,
// which the window, the command line and a second copy of either all take before they write. The
// names files belong to the unit files of that folder, so the folder stands for the whole game.
#include <chrono>
#include <stdexcept>
#include <string>

struct SaveLockBusy : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SaveLock {
 public:
  // Takes the lock of the game that `unitFile` belongs to (the folder that holds it, symbolic links
  // followed), waiting up to the wait time; throws SaveLockBusy("another program is saving this
  // game; nothing was written") when it stays taken. A lock this thread holds already for the same
  // game is taken again (counted), so a command that locks from its read can call a save that locks
  // too. Another thread of the same process waits as another process would.
  explicit SaveLock(const std::string& unitFile);
  ~SaveLock();  // releases
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  std::string FKey;  // the folder, canonical; empty when no lock was taken
};

// How long a second save waits for the first (a few seconds unless a test sets it).
void SetSaveLockWait(std::chrono::milliseconds wait);

constexpr const char* kSaveLockBusyMessage = "another program is saving this game; nothing was written";
