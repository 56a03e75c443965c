// Saves of one game started together, by real processes of the program: each edit is kept, or
// refused with a non-zero exit that says so; never an edit lost, never files from two saves. And
// apply stopped by a signal in the middle of its renames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli.h"
#include "document/unitdocument.h"
#include "fileio/filefaults.h"
#include "fileio/savelock.h"
#include "testutil.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(UE_EXAMPLES_DIR) + "/sample/";

// A copy of the sample game.
class SampleCopy {
 public:
  SampleCopy() { fs::copy(FsPath(std::string(UE_EXAMPLES_DIR) + "/sample"), FDir.Dir(), fs::copy_options::recursive); }
  std::string UnitFile() const { return FDir.Path("LIB" + kSep + "UNIT.DAT"); }
  const ScratchDir& Dir() const { return FDir; }
  UnitTable Units() const { return OpenUnitDocument(UnitFile(), 0, kDefaultScrambleKey).Document.Units; }

 private:
  ScratchDir FDir;
};

// Unit i's edit: its armor and first name, one in the unit file and one in the names file, so
// that files from two saves show.
std::uint16_t ArmorOf(std::size_t i) { return static_cast<std::uint16_t>(200 + i); }
std::string NameOf(std::size_t i) { return "Racer " + std::to_string(i); }

#if defined(_WIN32)
using Process = HANDLE;

// Starts the program with its output in files; returns its process.
Process Start(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const auto create = [&](const std::string& path) {
    return ::CreateFileW(FsPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  };
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = create(out);
  start.hStdError = create(err);
  std::wstring command;
  for (const std::string& a : args) command += L"\"" + FsPath(a).wstring() + L"\" ";
  PROCESS_INFORMATION info{};
  const bool started =
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &info);
  ::CloseHandle(start.hStdOutput);
  ::CloseHandle(start.hStdError);
  if (!started) return nullptr;
  ::CloseHandle(info.hThread);
  return info.hProcess;
}

int ExitStatus(Process process) {
  if (process == nullptr) return -1;
  DWORD status = 0;
  ::WaitForSingleObject(process, INFINITE);
  ::GetExitCodeProcess(process, &status);
  ::CloseHandle(process);
  return static_cast<int>(status);
}
#else
using Process = pid_t;

// Starts the program with its output in files; returns its process id.
Process Start(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(o, 1);
  ::dup2(e, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

int ExitStatus(Process pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

std::vector<std::string> Leftovers(const ScratchDir& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Dir()))
    if (entry.path().filename().string().starts_with(".~ue-")) found.push_back(entry.path().string());
  return found;
}

}  // namespace

TEST(ConcurrentSaves, ProcessesSavingOneGameTogetherKeepEveryEditOrRefuseIt) {
  constexpr std::size_t kRuns = 20;  // ten pairs
  SampleCopy game;
  ScratchDir work;
  const UnitTable before = game.Units();
  std::vector<Process> pids;
  for (std::size_t i = 0; i < kRuns; ++i) {
    const std::string changes = work.Put(std::to_string(i) + ".json", "[{\"Unit\": " + std::to_string(i) +
                                                                          ", \"Armor\": " + std::to_string(ArmorOf(i)) +
                                                                          ", \"Names\": [\"" + NameOf(i) + "\"]}]");
    pids.push_back(Start({UE_CLI_EXE, "--lang", "ger", "apply", game.UnitFile(), changes},
                         work.Path(std::to_string(i) + ".out"), work.Path(std::to_string(i) + ".err")));
  }
  std::vector<int> status;
  for (const Process pid : pids) status.push_back(ExitStatus(pid));

  const UnitTable after = game.Units();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i) + ": " + ReadFileBytes(work.Path(std::to_string(i) + ".err")));
    const bool armor = after[i].Armor == ArmorOf(i);
    const bool name = after[i].Names[0] == NameOf(i);
    EXPECT_EQ(armor, name) << "the unit file and the names file come from different saves";
    if (status[i] == 0) {
      EXPECT_TRUE(armor && name) << "exited 0 but its edit was lost";
      ++kept;
    } else {
      EXPECT_EQ(status[i], 2);
      EXPECT_NE(ReadFileBytes(work.Path(std::to_string(i) + ".err"))
                    .find("another program is saving this game; nothing was written"),
                std::string::npos);
      EXPECT_EQ(after[i].Armor, before[i].Armor);
    }
  }
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(Leftovers(game.Dir()), std::vector<std::string>());
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"check", game.UnitFile()}, out, err, work.Path("unitedit.ini")), kExitOk) << out.str() << err.str();
}

// While another save holds the game, apply waits, then says so and writes nothing; a dry run
// writes nothing anyway and does not wait.
TEST(ConcurrentSaves, ApplyRefusedWhileTheGameIsBeingSavedWritesNothing) {
  SampleCopy game;
  ScratchDir work;
  const std::string changes = work.Put("c.json", R"([{"Unit": 3, "Armor": 77}])");
  const std::string unitBytes = ReadFileBytes(game.UnitFile());
  const SaveLock held(game.UnitFile());
  SetSaveLockWait(std::chrono::milliseconds(50));
  const struct {
    std::vector<std::string> Extra;
    int Status;
    std::string Says;
  } cases[] = {
      {{}, kExitError, "unitedit-cli: another program is saving this game; nothing was written\n"},
      {{"--dry-run"}, kExitOk, "Would write"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--lang", "ger", "apply", game.UnitFile(), changes};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    std::ostringstream out, err;
    int status = -1;
    // Another thread of this process waits as another process would.
    std::thread([&] { status = RunCli(args, out, err, work.Path("unitedit.ini")); }).join();
    EXPECT_EQ(status, c.Status) << err.str();
    EXPECT_NE((out.str() + err.str()).find(c.Says), std::string::npos) << out.str() << err.str();
    EXPECT_EQ(ReadFileBytes(game.UnitFile()), unitBytes);
  }
  SetSaveLockWait(std::chrono::seconds(5));
  EXPECT_EQ(Leftovers(game.Dir()), std::vector<std::string>());
}

// apply in a process of its own, sent SIGINT, SIGTERM or SIGHUP as it replaces each file in turn:
// the save ends whole, every file new and nothing left beside them, and then the signal ends it.
TEST(ConcurrentSaves, ApplySignalledAtEachRenameEndsAfterAWholeSave) {
#if defined(_WIN32)
  GTEST_SKIP() << "POSIX signals: Windows has no SIGHUP, and no fork() to take one in";
#else
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  int signalled = 0;  // the renames a signal came at
  for (int at = 1;; ++at) {
    SCOPED_TRACE("signal at rename " + std::to_string(at));
    SampleCopy game;
    ScratchDir work;
    const std::string changes =
        work.Put("c.json", "[{\"Unit\": 5, \"Armor\": 321, \"Names\": [\"" + NameOf(5) + "\"]}]");
    const int sig = kSignals[at % 3];
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(sig, SIG_DFL);
      int renames = 0;
      SetFileFaultHook([&](FileOp op, const std::string&) {
        if (op == FileOp::Rename && ++renames == at) ::kill(::getpid(), sig);
        return 0;
      });
      std::ostringstream out, err;
      const int status = RunCli({"--lang", "ger", "apply", game.UnitFile(), changes}, out, err, work.Path("u.ini"));
      ::_exit(renames < at ? 100 + status : status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 100) break;  // fewer renames than that
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(game.Units()[5].Armor, 321);
    EXPECT_EQ(game.Units()[5].Names[0], NameOf(5));
    EXPECT_EQ(Leftovers(game.Dir()), std::vector<std::string>());
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"check", game.UnitFile()}, out, err, work.Path("u.ini")), kExitOk) << out.str() << err.str();
    signalled = at;
    if (HasFailure()) break;
  }
  EXPECT_GE(signalled, 9);  // three files, their backups and originals
#endif
}
