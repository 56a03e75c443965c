#include "settings/settings.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "fileio/fileio.h"
#include "gametext/textcontainer.h"
#include "settings/inifile.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

constexpr const char* kSection = "General";
constexpr const char* kDirKey = "QuorvelDir";
constexpr const char* kVersionKey = "QuorvelVersion";
constexpr const char* kScrambleKeyKey = "ScrambleKey";
constexpr const char* kBackupsKey = "Backups";
constexpr const char* kFileName = "unitedit.ini";
constexpr const char* kTableSection = "UnitsTable";

}  // namespace

std::string AddTrailingSeparator(std::string dir) {
  if (!dir.empty() && !IsPathSeparator(dir.back())) dir += kPathSeparator;
  return dir;
}

std::string DefaultGameDir() {
#if defined(_WIN32)
  return "C:\\QV3\\";
#else
  const char* home = std::getenv("HOME");
  // Without a home directory the game directory is relative: QV3/ in the current directory.
  return AddTrailingSeparator(home ? home : "") + "QV3/";
#endif
}

std::string ExecutablePath() {
#if defined(_WIN32)
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) throw std::runtime_error("Cannot determine the path of the running executable");
    if (n < buffer.size()) {
      buffer.resize(n);
      return Utf8Path(std::filesystem::path(buffer));
    }
    buffer.resize(buffer.size() * 2);
  }
#else
  // The kernel's link names the real file, whatever symlink or current directory started it.
  return std::filesystem::canonical("/proc/self/exe").string();
#endif
}

std::string SettingsPathFor(const std::string& executablePath) { return DirectoryPart(executablePath) + kFileName; }

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A base folder from an XDG variable when it is absolute, else HOME + the fallback.
std::string UserFolder(const std::string& xdg, const std::string& home, const std::string& fallback) {
  const std::filesystem::path base = FsPath(xdg);
  if (!xdg.empty() && base.is_absolute()) return AddTrailingSeparator(xdg) + "unitedit" + kPathSeparator;
  return AddTrailingSeparator(home) + fallback + kPathSeparator + "unitedit" + kPathSeparator;
}

}  // namespace

UserEnvironment CurrentUserEnvironment() {
#if defined(_WIN32)
  return {Variable("USERPROFILE"), Variable("APPDATA"), Variable("LOCALAPPDATA")};
#else
  return {Variable("HOME"), Variable("XDG_CONFIG_HOME"), Variable("XDG_DATA_HOME")};
#endif
}

std::string UserConfigDir(const UserEnvironment& env) { return UserFolder(env.XdgConfigHome, env.Home, ".config"); }

std::string UserDataDir(const UserEnvironment& env) {
  return UserFolder(env.XdgDataHome, env.Home, std::string(".local") + kPathSeparator + "share");
}

bool CanCreateFilesIn(const std::string& dir) {
#if defined(_WIN32)
  // A probe file is the only reliable answer under Windows' access rules.
  const std::string probe = AddTrailingSeparator(dir) + ".~ue-probe";
  HANDLE h = CreateFileW(FsPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
#else
  return ::access((dir.empty() ? std::string(".") : dir).c_str(), W_OK | X_OK) == 0;
#endif
}

std::string ProgramDataDir(const std::string& executablePath) {
#if defined(_WIN32)
  // A Windows program keeps its files in its own folder (the unzipped package).
  return DirectoryPart(executablePath);
#else
  // Lexically: the executable's path is already the real one, and a missing folder is no error.
  const std::filesystem::path dir =
      (FsPath(DirectoryPart(executablePath)) / ".." / "share" / "unitedit").lexically_normal();
  return AddTrailingSeparator(Utf8Path(dir));
#endif
}

std::string InstallMarkerPath(const std::string& executablePath) {
  return ProgramDataDir(executablePath) + "installed";
}

std::string SettingsPathFor(const std::string& executablePath, const UserEnvironment& env, const PathProbes& probes) {
  const std::string own = UserConfigDir(env) + kFileName;
  // Not by whether the folder takes files: root can write into /usr/bin, and a file left there
  // would be shared by every user and outlive the package.
  if (probes.Exists(InstallMarkerPath(executablePath))) return own;
  const std::string beside = SettingsPathFor(executablePath);
  if (probes.Exists(beside) || probes.TakesFiles(DirectoryPart(executablePath))) return beside;
  return own;
}

std::string SettingsPath() { return SettingsPathFor(ExecutablePath(), CurrentUserEnvironment()); }

bool SettingsFileExists(const std::string& iniPath) {
  std::error_code ec;
  return std::filesystem::symlink_status(FsPath(iniPath), ec).type() != std::filesystem::file_type::not_found && !ec;
}

Settings ReadSettings(const std::string& iniPath) {
  // The values below treat an unreadable file as missing; the user must hear of it instead, or
  // the defaults would silently replace the file's values at the end of the run.
  if (SettingsFileExists(iniPath)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FsPath(iniPath), ec))
      throw std::runtime_error("Cannot read settings file " + iniPath + ": not a regular file");
    ReadWholeFile(iniPath);
  }
  Settings s;
  s.GameDir = AddTrailingSeparator(IniReadString(iniPath, kSection, kDirKey, DefaultGameDir()));
  const long version = IniReadInteger(iniPath, kSection, kVersionKey, 0);
  s.Version = (version < 0 || version > 1) ? 0 : static_cast<int>(version);
  s.ScrambleKey = IniReadString(iniPath, kSection, kScrambleKeyKey, "");
  if (ScrambleKey key; !ParseScrambleKey(s.ScrambleKey, key)) s.ScrambleKey.clear();
  s.Backups = IniReadString(iniPath, kSection, kBackupsKey, "") != "0";
  return s;
}

namespace {

// The user's configuration folder may not be there before the first write.
void MakeFolderOf(const std::string& iniPath) {
  if (const std::string dir = DirectoryPart(iniPath); !dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(FsPath(dir), ec);
    if (ec) throw std::runtime_error("Cannot write \"" + iniPath + "\": cannot create its folder: " + ec.message());
  }
}

}  // namespace

void WriteSettings(const std::string& iniPath, const Settings& settings) {
  MakeFolderOf(iniPath);
  IniWriteString(iniPath, kSection, kDirKey, settings.GameDir);
  IniWriteString(iniPath, kSection, kVersionKey, std::to_string(settings.Version));
}

TablePlace ReadTablePlace(const std::string& iniPath) {
  TablePlace place;
  try {
    const auto read = [&](const char* key) { return IniReadInteger(iniPath, kTableSection, key, 0); };
    const long left = read("Left"), top = read("Top"), width = read("Width"), height = read("Height");
    // Beyond any screen: a place made by hand, not by a run.
    constexpr long kLimit = 100000;
    if (width <= 0 || height <= 0 || width > kLimit || height > kLimit || left < -kLimit || left > kLimit ||
        top < -kLimit || top > kLimit)
      return place;
    place = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height),
             read("FlagColumns") == 1};
  } catch (const std::exception&) {
    // The settings proper report a file that cannot be read; the table then opens where it would the first time.
  }
  return place;
}

void WriteTablePlace(const std::string& iniPath, const TablePlace& place) {
  MakeFolderOf(iniPath);
  IniWriteString(iniPath, kTableSection, "Left", std::to_string(place.Left));
  IniWriteString(iniPath, kTableSection, "Top", std::to_string(place.Top));
  IniWriteString(iniPath, kTableSection, "Width", std::to_string(place.Width));
  IniWriteString(iniPath, kTableSection, "Height", std::to_string(place.Height));
  IniWriteString(iniPath, kTableSection, "FlagColumns", place.FlagColumns ? "1" : "0");
}
