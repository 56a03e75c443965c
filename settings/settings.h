#pragma once
// unitedit.ini beside the executable: [General] QuorvelDir, QuorvelVersion, optional ScrambleKey.
#include <string>

struct Settings {
  std::string GameDir;      // empty or ending in the path separator
  int Version = 0;          // 0 German, 1 English
  std::string ScrambleKey;  // 14 capitals from the file, or empty for the built-in key
};

// Appends one separator unless the text is empty or already ends in one.
std::string AddTrailingSeparator(std::string dir);
// On Windows "C:\QV3\"; elsewhere $HOME/QV3/ (QV3/ when HOME is unset).
std::string DefaultGameDir();
// Real path of the running executable.
std::string ExecutablePath();
// Directory part of the executable path + "unitedit.ini".
std::string SettingsPathFor(const std::string& executablePath);
// The settings file beside the running executable.
std::string SettingsPath();

Settings ReadSettings(const std::string& iniPath);
// Writes QuorvelDir then QuorvelVersion; never ScrambleKey. Throws naming the path.
void WriteSettings(const std::string& iniPath, const Settings& settings);
