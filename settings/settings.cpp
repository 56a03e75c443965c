#include "settings/settings.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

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
constexpr const char* kFileName = "unitedit.ini";

}  // namespace

std::string AddTrailingSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != kPathSeparator) dir += kPathSeparator;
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
  std::string buffer(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) throw std::runtime_error("Cannot determine the path of the running executable");
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
#else
  // The kernel's link names the real file, whatever symlink or current directory started it.
  return std::filesystem::canonical("/proc/self/exe").string();
#endif
}

std::string SettingsPathFor(const std::string& executablePath) {
  return DirectoryPart(executablePath) + kFileName;
}

std::string SettingsPath() { return SettingsPathFor(ExecutablePath()); }

Settings ReadSettings(const std::string& iniPath) {
  Settings s;
  s.GameDir = AddTrailingSeparator(IniReadString(iniPath, kSection, kDirKey, DefaultGameDir()));
  const long version = IniReadInteger(iniPath, kSection, kVersionKey, 0);
  s.Version = (version < 0 || version > 1) ? 0 : static_cast<int>(version);
  s.ScrambleKey = IniReadString(iniPath, kSection, kScrambleKeyKey, "");
  if (ScrambleKey key; !ParseScrambleKey(s.ScrambleKey, key)) s.ScrambleKey.clear();
  return s;
}

void WriteSettings(const std::string& iniPath, const Settings& settings) {
  IniWriteString(iniPath, kSection, kDirKey, settings.GameDir);
  IniWriteString(iniPath, kSection, kVersionKey, std::to_string(settings.Version));
}
