// The command line as each system runs it: paths with '/', arguments that begin with '/', and on
// Windows the program itself with a game folder outside the ANSI code page and its output in a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "testutil.h"

namespace fs = std::filesystem;

namespace {

// A copy of the sample game in the folder `name` of a scratch folder.
class SampleIn {
 public:
  explicit SampleIn(const std::string& name) : FRoot(FDir.Path(name) + kSep) {
    fs::copy(FsPath(std::string(UE_EXAMPLES_DIR) + "/sample"), FsPath(FRoot), fs::copy_options::recursive);
  }
  const std::string& Root() const { return FRoot; }
  std::string Ini() const { return FDir.Path("unitedit.ini"); }

 private:
  ScratchDir FDir;
  std::string FRoot;
};

struct CliRun {
  int Status;
  std::string Out, Err;
};

CliRun RunIn(const std::vector<std::string>& args, const std::string& ini) {
  std::ostringstream out, err;
  const int status = RunCli(args, out, err, ini);
  return {status, out.str(), err.str()};
}

}  // namespace

// The unit file named with '/' (as git and scripts name it, on Windows too) finds the names files
// in the language folder beside LIB.
TEST(CliPaths, UnitFileNamedWithSlashesFindsItsNames) {
  const SampleIn game("game");
  const CliRun run = RunIn({"--lang", "ger", "dump", game.Root() + "LIB/UNIT.DAT"}, game.Ini());
  EXPECT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(run.Err, "");  // no warning of a names file not found
  EXPECT_NE(run.Out.find("Sch\xC3\xBCtzentrupp"), std::string::npos) << run.Out.substr(0, 400);
}

// An argument that begins with '/' is a path, never an option of the Windows kind.
TEST(CliPaths, ArgumentBeginningWithSlashIsKept) {
  const CliRun run = RunIn({"dump", "/no-such-game/LIB/UNIT.DAT"}, "");
  EXPECT_EQ(run.Status, kExitError);
  EXPECT_NE(run.Err.find("/no-such-game/LIB/UNIT.DAT"), std::string::npos) << run.Err;
}

#if defined(_WIN32)
// The program run as a user runs it, its output redirected to a file: the game folder, named
// outside the ANSI code page, arrives whole; the names with their umlauts are UTF-8 and the lines
// end as on Linux, the same bytes as the run in this process.
TEST(CliPaths, ProgramTakesAFolderOutsideTheCodePageAndWritesUtf8) {
  const SampleIn game("Spiel \xC3\xBC \xCE\xA9\xCE\xBB \xE6\xB8\xB8\xE6\x88\x8F");
  const std::string unitFile = game.Root() + "LIB" + kSep + "UNIT.DAT";
  const std::string outFile = game.Root() + "out.json";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = ::CreateFileW(FsPath(outFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  ASSERT_NE(start.hStdOutput, INVALID_HANDLE_VALUE);
  std::wstring command =
      L"\"" + FsPath(UE_CLI_EXE).wstring() + L"\" --lang ger dump \"" + FsPath(unitFile).wstring() + L"\"";
  PROCESS_INFORMATION info{};
  const bool started =
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &info);
  ::CloseHandle(start.hStdOutput);
  ASSERT_TRUE(started);
  DWORD status = 1;
  ::WaitForSingleObject(info.hProcess, INFINITE);
  ::GetExitCodeProcess(info.hProcess, &status);
  ::CloseHandle(info.hProcess);
  ::CloseHandle(info.hThread);
  EXPECT_EQ(status, 0u);

  const std::string written = ReadFileBytes(outFile);
  const CliRun inProcess = RunIn({"--lang", "ger", "dump", unitFile}, game.Ini());
  EXPECT_EQ(inProcess.Status, kExitOk) << inProcess.Err;
  EXPECT_EQ(written, inProcess.Out);
  EXPECT_EQ(written.find('\r'), std::string::npos);
  EXPECT_NE(written.find("Sch\xC3\xBCtzentrupp"), std::string::npos) << "no umlaut in the names";
}
#endif
