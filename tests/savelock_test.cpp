// One save at a time per game: the lock between processes, between threads and within one thread.
#include "fileio/savelock.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "testutil.h"

namespace fs = std::filesystem;

namespace {

// A short wait, so that a refusal comes quickly; the default is put back after.
class SaveLockTest : public testing::Test {
 protected:
  SaveLockTest() { SetSaveLockWait(std::chrono::milliseconds(100)); }
  ~SaveLockTest() override { SetSaveLockWait(std::chrono::seconds(5)); }

  static bool Busy(const std::string& unitFile) {
    try {
      const SaveLock lock(unitFile);
      return false;
    } catch (const SaveLockBusy& e) {
      EXPECT_STREQ(e.what(), "another program is saving this game; nothing was written");
      return true;
    }
  }

  ScratchDir FGame;
  std::string FUnitFile = FGame.Put("LIB" + kSep + "UNIT.DAT");
};

#if defined(_WIN32)
using Holder = ChildProcess;
#else
// A child process that holds the lock of `unitFile` until told to go; it ends without releasing.
class Holder {
 public:
  explicit Holder(const std::string& unitFile) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) throw std::runtime_error("pipe failed");
    FPid = ::fork();
    if (FPid == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      char c = 0;
      std::optional<SaveLock> lock;
      try {
        lock.emplace(unitFile);
        c = 1;
      } catch (...) {
      }
      (void)!::write(ready[1], &c, 1);
      (void)!::read(go[0], &c, 1);
      ::_exit(0);  // no destructor: the system lock goes with the process
    }
    ::close(ready[1]);
    ::close(go[0]);
    char c = 0;
    FTaken = ::read(ready[0], &c, 1) == 1 && c == 1;
    ::close(ready[0]);
    FGo = go[1];
  }
  ~Holder() { End(); }
  bool Taken() const { return FTaken; }
  void End() {
    if (FPid <= 0) return;
    ::close(FGo);
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FPid = -1;
  }

 private:
  pid_t FPid = -1;
  int FGo = -1;
  bool FTaken = false;
};
#endif

}  // namespace

TEST_F(SaveLockTest, AnotherProcessSavingTheSameGameIsWaitedForThenRefused) {
  const std::string otherGame = FGame.Put("OTHER" + kSep + "UNIT.DAT");
  Holder holder(FUnitFile);
  ASSERT_TRUE(holder.Taken());
  struct Case {
    std::string File;
    bool Busy;
  };
  std::vector<Case> cases = {
      {FUnitFile, true},
      {FGame.Path("LIB" + kSep + "UNIT2.DAT"), true},  // another unit file of the game
      {FGame.Path("LIB" + kSep + "NEW.DAT"), true},    // a Save As into the game
      {FGame.Path("LIB" + kSep + ".." + kSep + "LIB" + kSep + "UNIT.DAT"), true},
      {otherGame, false},
  };
#if defined(_WIN32)
  // Windows takes '/' and any case of the names for the same folder.
  cases.push_back({FGame.Root() + "lib/unit.dat", true});
#else
  // Symbolic links are a Linux rule (on Windows only an administrator makes them).
  fs::create_directory_symlink(FGame.Path("LIB"), FGame.Path("LINKED"));
  fs::create_symlink(FUnitFile, FGame.Path("OTHER" + kSep + "LINKED.DAT"));
  cases.push_back({FGame.Path("LINKED" + kSep + "UNIT.DAT"), true});   // through a linked folder
  cases.push_back({FGame.Path("OTHER" + kSep + "LINKED.DAT"), true});  // a link to the unit file
#endif
  for (const auto& c : cases) EXPECT_EQ(Busy(c.File), c.Busy) << c.File;

  holder.End();  // ended without a word: its lock is free
  EXPECT_FALSE(Busy(FUnitFile));
}

TEST_F(SaveLockTest, ASecondSaveWaitsForTheFirstToEnd) {
  SetSaveLockWait(std::chrono::seconds(30));
  Holder holder(FUnitFile);
  ASSERT_TRUE(holder.Taken());
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    holder.End();
  });
  EXPECT_FALSE(Busy(FUnitFile));
  ender.join();
}

// A command that locks from its read calls a save that locks too; another thread waits as another
// process would, and a lock that is given up leaves none behind.
TEST_F(SaveLockTest, NestsInOneThreadAndHoldsOffOtherThreads) {
  {
    const SaveLock outer(FUnitFile);
    {
      const SaveLock inner(FUnitFile);
      bool busyInThread = false;
      std::thread([&] { busyInThread = Busy(FUnitFile); }).join();
      EXPECT_TRUE(busyInThread);
    }
    bool stillHeld = false;
    std::thread([&] { stillHeld = Busy(FUnitFile); }).join();
    EXPECT_TRUE(stillHeld) << "the inner lock released the outer one";
    Holder holder(FUnitFile);
    EXPECT_FALSE(holder.Taken());
  }
  Holder holder(FUnitFile);
  EXPECT_TRUE(holder.Taken());
}
