#pragma once
// Scratch directories, whole-file helpers and the unit types of a test game, shared by the tests.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "fileio/fileio.h"
#include "unitdata/unittable.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <memory>

#include "fileio/savelock.h"
#endif

#if defined(_WIN32)
// The POSIX calls the tests use, as Windows has them.
inline int setenv(const char* name, const char* value, int) { return ::_putenv_s(name, value); }
inline int unsetenv(const char* name) { return ::_putenv_s(name, ""); }

// Windows has no fork(): a test that needs another process starts this test program again with
// UE_TEST_CHILD set (ChildProcess). Before any test runs, the child takes the save lock of the unit
// file the variable names (when it names one), writes one byte (1: taken) to its standard output,
// and waits until its standard input closes; then it ends at once, releasing nothing itself.
inline const bool kTestChild = [] {
  const wchar_t* lockFile = ::_wgetenv(L"UE_TEST_CHILD");
  if (lockFile == nullptr) return false;
  char taken = 1;
  if (*lockFile != L'\0') {
    try {
      static SaveLock* lock = new SaveLock(Utf8Path(std::filesystem::path(lockFile)));
      (void)lock;
    } catch (...) {
      taken = 0;
    }
  }
  DWORD n = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), &taken, 1, &n, nullptr);
  ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &taken, 1, &n, nullptr);
  ::TerminateProcess(::GetCurrentProcess(), 0);
  return true;
}();

// This test program run again as a child (above), which holds the save lock of `lockFile` (none
// when empty) until End().
class ChildProcess {
 public:
  explicit ChildProcess(const std::string& lockFile = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readyRead, readyWrite, goRead, goWrite;
    if (!::CreatePipe(&readyRead, &readyWrite, &inherit, 0) || !::CreatePipe(&goRead, &goWrite, &inherit, 0))
      throw std::runtime_error("CreatePipe failed");
    ::SetHandleInformation(readyRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(goWrite, HANDLE_FLAG_INHERIT, 0);
    std::wstring exe(32768, L'\0');
    exe.resize(::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size())));
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = goRead;
    start.hStdOutput = readyWrite;
    start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    ::SetEnvironmentVariableW(L"UE_TEST_CHILD", FsPath(lockFile).c_str());
    const bool started =
        ::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &info);
    ::SetEnvironmentVariableW(L"UE_TEST_CHILD", nullptr);
    ::CloseHandle(readyWrite);
    ::CloseHandle(goRead);
    if (!started) {
      ::CloseHandle(readyRead);
      ::CloseHandle(goWrite);
      throw std::runtime_error("CreateProcessW failed");
    }
    ::CloseHandle(info.hThread);
    FProcess = info.hProcess;
    FId = info.dwProcessId;
    FGo = goWrite;
    char taken = 0;
    DWORD n = 0;
    FTaken = ::ReadFile(readyRead, &taken, 1, &n, nullptr) && n == 1 && taken == 1;
    ::CloseHandle(readyRead);
  }
  ~ChildProcess() { End(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  bool Taken() const { return FTaken; }
  long long Id() const { return FId; }
  // Tells it to go and waits until it has ended.
  void End() {
    if (FProcess == nullptr) return;
    ::CloseHandle(FGo);
    ::WaitForSingleObject(FProcess, INFINITE);
    ::CloseHandle(FProcess);
    FProcess = nullptr;
  }

 private:
  HANDLE FProcess = nullptr;
  HANDLE FGo = nullptr;
  long long FId = 0;
  bool FTaken = false;
};
#endif

// The path separator, to join the parts of a test path.
inline const std::string kSep(1, kPathSeparator);

// A fresh directory, removed with everything in it (also read-only entries) at the end.
class ScratchDir {
 public:
  ScratchDir() {
#if defined(_WIN32)
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
      FDir = std::filesystem::temp_directory_path() / ("uetest-" + std::to_string(random()));
      if (std::filesystem::create_directory(FDir)) break;
      if (attempt == 100) throw std::runtime_error("cannot make a scratch folder");
    }
    FRoot = Utf8Path(FDir) + kPathSeparator;
#else
    std::string tmpl = (std::filesystem::temp_directory_path() / "uetest-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FDir = tmpl;
    FRoot = tmpl + kPathSeparator;
#endif
  }
  ~ScratchDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(FDir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(FDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FDir, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Dir() const { return FDir; }
  // The directory, ending in a separator.
  const std::string& Root() const { return FRoot; }
  std::string Path(const std::string& relative) const { return FRoot + relative; }
  // Writes a file under the root, creating its directories.
  std::string Put(const std::string& relative, const std::string& bytes = "x") const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(FsPath(path).parent_path());
    std::ofstream(FsPath(path), std::ios::binary) << bytes;
    return path;
  }
  std::string MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(FsPath(Path(relative)));
    return Path(relative);
  }

 private:
  std::filesystem::path FDir;
  std::string FRoot;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Empty when the file cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below `dir` with its bytes, by path.
inline std::map<std::string, std::string> FilesBelow(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[Utf8Path(entry.path())] = ReadFileBytes(Utf8Path(entry.path()));
  return files;
}
inline std::map<std::string, std::string> FilesBelow(const std::string& dir) { return FilesBelow(FsPath(dir)); }

// Unit i of a test game: fields of every kind set, names, weapon names and pictures, and the name
// ids a save writes.
inline TMemUnit TestUnit(std::size_t i) {
  const auto u8 = [](std::size_t v) { return static_cast<std::uint8_t>(v); };
  const auto u16 = [](std::size_t v) { return static_cast<std::uint16_t>(v); };
  TMemUnit u;
  u.SpecialFlags = {u8(i), 0x81, 0, 3};
  u.TerrainFlags = {0x40, u8(i), 2};
  u.Unknown0E = 9;
  u.NameIds = {u16(i), u16(i + 64), u16(i + 128)};
  u.Names = {"Walker " + std::to_string(i), "Walk\xE4r " + std::to_string(i), "W" + std::to_string(i % 100)};
  u.TankSize = 600;
  u.MoveByte = 8 * 5 + 2;
  u.Energy = u8(i + 1);
  u.Weapons[0] = TWeapon{.Power = 7,
                         .Min = 1,
                         .Max = 3,
                         .Ammo = 20,
                         .SpecialUse = 1,
                         .Targets = 0x15,
                         .SpecialType = 2,
                         .GeneralType = 3,
                         .Range = 1,
                         .UnknownFlag = 1,
                         .Pic = u8(i % 35 + 1),
                         .Name = "Gun " + std::to_string(i)};
  u.Weapons[2] = TWeapon{.Power = 300, .Ammo = 2, .Name = {}};
  u.Composition = 0x0305;
  u.Armor = u16(1000 + i);
  u.CargoType = 4;
  u.Jamming = 12;
  u.SpecialMarker = 2;
  u.Unknown55 = 0xFF;
  return u;
}

// Test units 0..count - 1.
inline UnitTable TestTable(std::size_t count) {
  UnitTable table;
  for (std::size_t i = 0; i < count; ++i) table.Append(TestUnit(i));
  return table;
}

inline UnitTable ToTable(const std::vector<TMemUnit>& units) {
  UnitTable table;
  for (const auto& u : units) table.Append(u);
  return table;
}
