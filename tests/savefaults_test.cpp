// A save of three files, failed at every step in turn: the files are never a mix of old and new.
#include <gtest/gtest.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "document/unitdocument.h"
#include "fileio/filefaults.h"
#include "gametext/namesfiles.h"
#include "testutil.h"
#include "unitdata/unitfile.h"

namespace fs = std::filesystem;

namespace {

using Rule = std::function<int(FileOp, const std::string&)>;

// Fails the n-th step of the file layer (counting from 1; 0 fails none) with EIO; a standing
// rule may fail other steps every time, as a folder that takes no new file would.
class FaultPlan {
 public:
  explicit FaultPlan(int failAt, Rule standing = {}) {
    SetFileFaultHook([this, failAt, standing](FileOp op, const std::string& path) {
      if (standing)
        if (const int err = standing(op, path); err != 0) return err;
      if (++FSteps != failAt) return 0;
      FFailed = true;
      FFailedOp = op;
      FFailedPath = path;
      return EIO;
    });
  }
  ~FaultPlan() { SetFileFaultHook({}); }
  FaultPlan(const FaultPlan&) = delete;
  FaultPlan& operator=(const FaultPlan&) = delete;

  bool Failed() const { return FFailed; }
  FileOp FailedOp() const { return FFailedOp; }
  const std::string& FailedPath() const { return FFailedPath; }

 private:
  int FSteps = 0;
  bool FFailed = false;
  FileOp FFailedOp = FileOp::Create;
  std::string FFailedPath;
};

// The test units, changed by `tag` in every file of the game.
UnitTable Tagged(const std::string& tag) {
  UnitTable table = TestTable(12);
  for (std::size_t i = 0; i < table.Count(); ++i) {
    table[i].Names[0] = tag + " walker " + std::to_string(i);
    table[i].Armor = static_cast<std::uint16_t>(tag.size() * 100 + i);
    table[i].Weapons[1] = TWeapon{.Power = 9, .Pic = 3, .Name = tag + " gun"};
  }
  return table;
}

const ScrambleKey kKey = kDefaultScrambleKey;

// A game folder with all three files, an open document of it, and the files a save must give.
class SaveFaults : public testing::Test {
 protected:
  struct Game {
    ScratchDir Dir;
    UnitDocument Doc;
    std::map<std::string, std::string> Before;  // target -> bytes
    std::map<std::string, std::string> After;
    // With backups: NAME.bak and NAME.orig -> their bytes before (none when absent) and after the save.
    std::map<std::string, std::pair<std::optional<std::string>, std::string>> Backups;
  };

  static void PutGame(const Game& game) {
    const UnitTable old = Tagged("old");
    game.Dir.Put("LIB" + kSep + "unit0.dat", EncodeUnitFile(old));
    game.Dir.Put("GER" + kSep + "UNIT000.TXT", BuildUnitNamesFile(old, true, kKey));
    game.Dir.Put("GER" + kSep + "WC000.DAT", BuildWeaponNamesFile(old, kKey));
  }

  // With backups, the unit file has an older backup that the save replaces and an original that it
  // keeps; the others have neither.
  static std::unique_ptr<Game> MakeGame(bool backups = false) {
    auto game = std::make_unique<Game>();
    PutGame(*game);
    game->Doc = OpenUnitDocument(game->Dir.Path("LIB" + kSep + "unit0.dat"), 0, kKey).Document;
    for (const auto& [path, bytes] : BuildDocumentFiles(game->Doc)) game->Before[path] = ReadFileBytes(path);
    game->Doc.Units = Tagged("newer");
    for (const auto& [path, bytes] : BuildDocumentFiles(game->Doc)) game->After[path] = bytes;
    if (backups) {
      game->Dir.Put("LIB" + kSep + "unit0.dat.bak", "an older backup");
      game->Dir.Put("LIB" + kSep + "unit0.dat.orig", "the first original");
      for (const auto& [path, bytes] : game->Before) {
        game->Backups[path + ".bak"] = {ReadIfThere(path + ".bak"), bytes};
        const std::optional<std::string> original = ReadIfThere(path + ".orig");
        game->Backups[path + ".orig"] = {original, original.value_or(bytes)};
      }
    }
    return game;
  }

  static std::optional<std::string> ReadIfThere(const std::string& path) {
    if (!fs::exists(path)) return std::nullopt;
    return ReadFileBytes(path);
  }

  // Names of the files the save left beside the targets, by the kind of name.
  static std::vector<std::string> Leftovers(const Game& game, const std::string& tag) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(game.Dir.Dir()))
      if (entry.path().filename().string().starts_with(tag)) found.push_back(entry.path().string());
    return found;
  }

  // Which side every target is on: "old", "new", or "mixed".
  // A backup that its folder could not take counts as new when it is absent.
  static std::string Side(const Game& game, const std::vector<std::string>& backupsNotMade = {}) {
    bool allOld = true, allNew = true;
    for (const auto& [path, bytes] : game.Before) {
      const std::string now = ReadFileBytes(path);
      allOld = allOld && now == bytes;
      allNew = allNew && now == game.After.at(path);
    }
    for (const auto& [bak, sides] : game.Backups) {
      const std::optional<std::string> now = ReadIfThere(bak);
      const bool leftOut = std::find(backupsNotMade.begin(), backupsNotMade.end(), bak) != backupsNotMade.end();
      allOld = allOld && now == sides.first;
      allNew = allNew && (now == sides.second || (leftOut && now == sides.first));
    }
    return allOld ? "old" : allNew ? "new" : "mixed";
  }

  // Saves with the n-th step failed, checks the outcome; false once the save ran without a fault.
  static bool SaveFailingAt(int n, const Rule& standing, bool backups) {
    SCOPED_TRACE("failing step " + std::to_string(n));
    auto game = MakeGame(backups);
    const UnitTable units = game->Doc.Units;
    std::string error;
    bool failed = false;
    FileOp op{};
    std::string failedPath;
    SaveRun run(backups);
    std::vector<std::string> notMade;  // backups left out
    {
      FaultPlan plan(n, standing);
      try {
        const SaveReport report = SaveUnitDocument(game->Doc, run);
        std::set<std::string> targetsWithout;  // one warning each
        for (const auto& [bak, sides] : game->Backups) {
          const std::vector<std::string>& made = bak.ends_with(".orig") ? report.Originals : report.Backups;
          if (sides.first != sides.second && std::find(made.begin(), made.end(), bak) == made.end()) {
            notMade.push_back(bak);
            targetsWithout.insert(bak.substr(0, bak.rfind('.')));
          }
        }
        EXPECT_EQ(report.Warnings.size(), targetsWithout.size());
      } catch (const std::exception& e) {
        error = e.what();
      }
      failed = plan.Failed();
      op = plan.FailedOp();
      failedPath = plan.FailedPath();
    }
    SCOPED_TRACE(failed ? std::string(FileOpName(op)) + " " + failedPath : "no step failed");
    EXPECT_EQ(game->Doc.Units, units);
    EXPECT_EQ(Leftovers(*game, ".~ue-new."), std::vector<std::string>());
    const std::string side = Side(*game);
    if (!error.empty()) {
      EXPECT_EQ(side, "old") << error;
      // The error names the target whose step failed.
      bool named = false;
      for (const auto& [path, bytes] : game->Before)
        named = named || (error.find(path) != std::string::npos &&
                          failedPath.find(path.substr(DirectoryPart(path).size())) != std::string::npos &&
                          DirectoryPart(failedPath) == DirectoryPart(path));
      EXPECT_TRUE(named) << error;
      EXPECT_EQ(Leftovers(*game, ".~ue-aside."), std::vector<std::string>());
    } else {
      EXPECT_EQ(Side(*game, notMade), "new");
      if (!Leftovers(*game, ".~ue-aside.").empty()) {
        // Only a failed clean-up after a complete save leaves kept files; the next save removes them.
        EXPECT_TRUE(failed && op == FileOp::Remove);
        EXPECT_TRUE(SaveUnitDocument(game->Doc, run).Backups.empty());  // once a run
        EXPECT_EQ(Leftovers(*game, ".~ue-aside."), std::vector<std::string>());
        EXPECT_EQ(Side(*game, notMade), "new");
      }
    }
    return failed;
  }

  static void Walk(const Rule& standing, bool backups = false) {
    int n = 1;
    while (SaveFailingAt(n, standing, backups) && !HasFailure()) ++n;
    EXPECT_GT(n, 10);  // the walk went past the steps of all three files
  }
};

bool IsNewFile(const std::string& path) { return path.find(".~ue-new.") != std::string::npos; }

}  // namespace

TEST_F(SaveFaults, EveryStepOfASaveByRenames) { Walk({}); }

// No folder takes a new file: every target is written in place.
TEST_F(SaveFaults, EveryStepOfASaveInPlace) {
  Walk([](FileOp op, const std::string& path) { return op == FileOp::Create && IsNewFile(path) ? EACCES : 0; });
}

// LIB takes new files, GER does not: renames and writes in place in one save.
TEST_F(SaveFaults, EveryStepOfASaveOverOneWritableAndOneClosedFolder) {
  Walk([](FileOp op, const std::string& path) {
    return op == FileOp::Create && IsNewFile(path) && path.find(kSep + "GER" + kSep) != std::string::npos ? EACCES : 0;
  });
}

// The file system has no hard links: the previous files are kept as copies.
TEST_F(SaveFaults, EveryStepOfASaveWithCopiesForLinks) {
  Walk([](FileOp op, const std::string&) { return op == FileOp::Link ? EPERM : 0; });
}

// Each backup is one more file of the same save: targets and backups are all old or all new.
TEST_F(SaveFaults, EveryStepOfASaveWithBackups) { Walk({}, true); }

// GER takes no new file: its files are written in place and their backups left out.
TEST_F(SaveFaults, EveryStepOfASaveWithBackupsOverAClosedFolder) {
  Walk(
      [](FileOp op, const std::string& path) {
        return op == FileOp::Create && IsNewFile(path) && path.find(kSep + "GER" + kSep) != std::string::npos ? EACCES
                                                                                                              : 0;
      },
      true);
}

// No folder takes a new file: the unit file's older backup is written in place, the others left out.
TEST_F(SaveFaults, EveryStepOfASaveWithBackupsInPlace) {
  Walk([](FileOp op, const std::string& path) { return op == FileOp::Create && IsNewFile(path) ? EACCES : 0; }, true);
}

// When putting back fails too, the previous file is not lost: it stays under its kept name.
TEST_F(SaveFaults, APutBackThatFailsKeepsThePreviousFile) {
  auto game = MakeGame();
  const std::string unitFile = game->Doc.UnitFileName;
  int renames = 0;
  SetFileFaultHook([&](FileOp op, const std::string&) {
    if (op != FileOp::Rename) return 0;
    ++renames;
    return renames == 2 || renames == 3 ? EIO : 0;  // the second target, then putting back the first
  });
  std::string error;
  try {
    SaveUnitDocument(game->Doc);
  } catch (const std::exception& e) {
    error = e.what();
  }
  SetFileFaultHook({});
  EXPECT_NE(error.find("Cannot replace file " + game->Doc.NamesFileName), std::string::npos) << error;
  EXPECT_NE(error.find(unitFile + " could not be put back, its previous content is kept as "), std::string::npos)
      << error;
  const auto kept = Leftovers(*game, ".~ue-aside.unit0.dat.");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFileBytes(kept[0]), game->Before.at(unitFile));
  EXPECT_EQ(ReadFileBytes(game->Doc.NamesFileName), game->Before.at(game->Doc.NamesFileName));
  EXPECT_EQ(Leftovers(*game, ".~ue-new."), std::vector<std::string>());
}

#if defined(_WIN32)
// A process id that no process has any more.
long long EndedProcess() {
  ChildProcess child;
  child.End();
  return child.Id();
}
#else
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}
#endif

// Clean-up removes only names of its own pattern, for the file being saved (and its backup and
// original), left by this process or by one that has ended: never those of a save under way.
TEST_F(SaveFaults, LeftoversOfACutShortSaveGoAndNothingElse) {
  auto game = MakeGame();
  const std::string lib = game->Dir.Path("LIB" + kSep);
#if defined(_WIN32)
  const ChildProcess running;
  const std::string self = "." + std::to_string(::_getpid()) + ".";
  const std::string live = "." + std::to_string(running.Id()) + ".";
#else
  const std::string self = "." + std::to_string(::getpid()) + ".";
  const std::string live = "." + std::to_string(::getppid()) + ".";
#endif
  const std::string gone = "." + std::to_string(EndedProcess()) + ".";
  const std::vector<std::string> own = {
      ".~ue-aside.unit0.dat" + gone + "0123456789ab",
      ".~ue-new.unit0.dat" + self + "00000000000f",
      ".~ue-new.unit0.dat.bak" + gone + "0123456789ab",
      ".~ue-aside.unit0.dat.orig" + gone + "0123456789ab",
  };
  std::vector<std::string> others = {
      ".~ue-aside.unit0.dat" + gone + "0123456789a",
      ".~ue-aside.unit1.dat" + gone + "0123456789ab",
      ".~ue-new.unit0.dat" + gone + "0123456789abc",
      "unit0.dat" + gone + "0123456789ab",
      ".~ue-aside.unit0.dat" + gone + "0123456789ab.bak",
      ".~ue-aside.unit0.dat.0123456789ab",
      ".~ue-new.unit0.dat.x" + gone.substr(1) + "0123456789ab",
      ".~ue-new.unit0.dat.0" + gone.substr(1) + "0123456789ab",
      // another process's save, under way
      ".~ue-new.unit0.dat" + live + "0123456789ab",
      ".~ue-aside.unit0.dat" + live + "0123456789ab",
  };
#if !defined(_WIN32)
  others.push_back(".~ue-aside.unit0.dat" + gone + "0123456789AB");  // names differing only in case
#endif
  for (const auto& name : own) WriteFileBytes(lib + name, "leftover");
  for (const auto& name : others) WriteFileBytes(lib + name, "user");
  SaveUnitDocument(game->Doc);
  for (const auto& name : own) EXPECT_FALSE(fs::exists(lib + name)) << name;
  for (const auto& name : others) EXPECT_EQ(ReadFileBytes(lib + name), "user") << name;
  EXPECT_EQ(Side(*game), "new");
}

// A signal at each step of a save, in a process of its own: once the first file is replaced the
// save ends before the signal acts; before that the process ends with every file as it was, and
// the next save removes what it left.
TEST_F(SaveFaults, EveryStepOfASaveWithASignal) {
#if defined(_WIN32)
  GTEST_SKIP() << "POSIX signals: Windows has no SIGHUP, and no fork() to take one in";
#else
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE("signal at step " + std::to_string(n));
    auto game = MakeGame(true);
    const int sig = kSignals[n % 3];
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(report[0]);
      std::signal(sig, SIG_DFL);
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, sig);
      sigprocmask(SIG_UNBLOCK, &set, nullptr);
      int steps = 0;
      bool replacing = false;
      SetFileFaultHook([&](FileOp op, const std::string&) {
        replacing = replacing || op == FileOp::Rename;
        if (++steps == n) {
          const char when = replacing ? 'r' : 's';
          (void)!::write(report[1], &when, 1);
          ::kill(::getpid(), sig);
        }
        return 0;
      });
      SaveRun run;
      try {
        SaveUnitDocument(game->Doc, run);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(steps < n ? 3 : 0);
    }
    ::close(report[1]);
    char when = 0;
    const bool reached = ::read(report[0], &when, 1) == 1;
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (!reached) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    if (when == 'r') {
      EXPECT_EQ(Side(*game), "new");
      EXPECT_EQ(Leftovers(*game, ".~ue-"), std::vector<std::string>());
    } else {
      EXPECT_EQ(Side(*game), "old");
      SaveRun next;
      SaveUnitDocument(game->Doc, next);
      EXPECT_EQ(Side(*game), "new");
      EXPECT_EQ(Leftovers(*game, ".~ue-"), std::vector<std::string>());
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 20);  // past the steps of the files, their backups and originals
#endif
}

// As root, a save gives every file it writes (backups and originals too) the owner, group and mode
// of the file it replaces.
TEST_F(SaveFaults, NewFilesKeepTheOwnerGroupAndModeOfTheOldOnes) {
#if defined(_WIN32)
  GTEST_SKIP() << "owners, groups and modes are a Linux rule";
#else
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  auto game = MakeGame();
  struct Owner {
    uid_t Uid;
    gid_t Gid;
    mode_t Mode;
  };
  const Owner owners[] = {{65534, 65534, 0640}, {65534, 0, 0604}, {0, 65534, 0660}};
  std::map<std::string, Owner> wanted;
  std::size_t i = 0;
  for (const auto& [path, bytes] : game->Before) {
    const Owner& o = owners[i++ % std::size(owners)];
    ASSERT_EQ(::chown(path.c_str(), o.Uid, o.Gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), o.Mode), 0);
    for (const char* suffix : {"", ".bak", ".orig"}) wanted[path + suffix] = o;
  }
  SaveRun run;
  EXPECT_TRUE(SaveUnitDocument(game->Doc, run).Warnings.empty());
  for (const auto& [path, o] : wanted) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_uid, o.Uid) << path;
    EXPECT_EQ(st.st_gid, o.Gid) << path;
    EXPECT_EQ(st.st_mode & 07777, o.Mode) << path;
  }
  EXPECT_EQ(Side(*game), "new");
#endif
}

// Where the owner cannot be given (anyone but root), the save goes on and says so once a file.
TEST_F(SaveFaults, AnOwnerThatCannotBeKeptIsSaidAndTheSaveGoesOn) {
#if defined(_WIN32)
  GTEST_SKIP() << "owners and groups: a Linux rule";
#endif
  auto game = MakeGame(true);
  SetFileFaultHook([](FileOp op, const std::string& path) {
    return op == FileOp::Owner && path.find("UNIT000.TXT") != std::string::npos ? EPERM : 0;
  });
  SaveRun run;
  const SaveReport report = SaveUnitDocument(game->Doc, run);
  SetFileFaultHook({});
  EXPECT_EQ(report.Warnings, std::vector<std::string>{"The owner and group of " + game->Doc.NamesFileName +
                                                      " could not be kept (Operation not permitted); the file was "
                                                      "saved and now belongs to the user who saved it."});
  EXPECT_EQ(Side(*game), "new");
}

// For a user who may write the files but not create files beside them. Root may create files
// anywhere, so this runs only for other users; the seam covers the same path for everyone.
TEST_F(SaveFaults, FolderThatTakesNoNewFileIsWrittenInPlace) {
#if defined(_WIN32)
  GTEST_SKIP() << "a folder's mode is a Linux rule";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
#endif
  auto game = MakeGame();
  const std::string ger = game->Dir.Path("GER");
  fs::permissions(ger, fs::perms::owner_read | fs::perms::owner_exec);
  SaveUnitDocument(game->Doc);
  EXPECT_EQ(Side(*game), "new");
  EXPECT_EQ(Leftovers(*game, ".~ue-"), std::vector<std::string>());

  // A file in it that may not be written either: nothing changes, and the error names it.
  fs::permissions(game->Doc.WeaponNamesFileName, fs::perms::owner_read);
  game->Doc.Units.At(0).Armor = 1;
  game->Before = game->After;
  for (const auto& [path, bytes] : BuildDocumentFiles(game->Doc)) game->After[path] = bytes;
  try {
    SaveUnitDocument(game->Doc);
    ADD_FAILURE() << "saved over a read-only file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(game->Doc.WeaponNamesFileName), std::string::npos) << e.what();
  }
  EXPECT_EQ(Side(*game), "old");
}
