#pragma once
// unitedit.ini: [General] QuorvelDir, QuorvelVersion, optional ScrambleKey and Backups; [UnitsTable]
// the place of the window of all units. A portable
// copy keeps it beside the executable (or, where that folder takes no file, in the user's
// configuration folder); an installed copy always keeps it in the user's configuration folder.
#include <functional>
#include <string>

struct Settings {
  std::string GameDir;      // empty or ending in the path separator
  int Version = 0;          // 0 German, 1 English
  std::string ScrambleKey;  // 14 capitals from the file, or empty for the built-in key
  bool Backups = true;      // false only for Backups=0; read, never written
};

// Appends one separator unless the text is empty or already ends in one (on Windows '\\' or '/').
std::string AddTrailingSeparator(std::string dir);
// On Windows "C:\QV3\"; elsewhere $HOME/QV3/ (QV3/ when HOME is unset).
std::string DefaultGameDir();
// Real path of the running executable.
std::string ExecutablePath();
// Directory part of the executable path + "unitedit.ini".
std::string SettingsPathFor(const std::string& executablePath);

// The variables that place the user's own folders; empty when unset.
struct UserEnvironment {
  std::string Home;           // HOME
  std::string XdgConfigHome;  // XDG_CONFIG_HOME
  std::string XdgDataHome;    // XDG_DATA_HOME
};
UserEnvironment CurrentUserEnvironment();
// $XDG_CONFIG_HOME/unitedit/, else $HOME/.config/unitedit/ (a relative XDG value is ignored).
std::string UserConfigDir(const UserEnvironment& env);
// $XDG_DATA_HOME/unitedit/, else $HOME/.local/share/unitedit/.
std::string UserDataDir(const UserEnvironment& env);

// <executable's folder>/../share/unitedit/, the program's own data: in the build tree and under an
// installation prefix alike. On Windows the executable's own folder.
std::string ProgramDataDir(const std::string& executablePath);
// ProgramDataDir + "installed": put there only by the install rules (cmake --install, and so the
// Debian package), so that an installed copy is told apart from the build tree's same layout.
std::string InstallMarkerPath(const std::string& executablePath);

// Whether there is anything at the path (a first run has nothing there).
bool SettingsFileExists(const std::string& iniPath);
// Whether a new file can be created in the folder.
using FolderTakesFiles = std::function<bool(const std::string& dir)>;
bool CanCreateFilesIn(const std::string& dir);

// What the placing rule asks of the file system; tests answer for layouts they cannot build.
struct PathProbes {
  std::function<bool(const std::string& path)> Exists = SettingsFileExists;
  FolderTakesFiles TakesFiles = CanCreateFilesIn;
};
// An installed copy (its marker is there): unitedit.ini in UserConfigDir, whoever runs it and
// whatever lies beside the executable. A portable copy: beside the executable when the file is
// already there or the folder takes one; otherwise unitedit.ini in UserConfigDir.
std::string SettingsPathFor(const std::string& executablePath, const UserEnvironment& env,
                            const PathProbes& probes = {});
// The settings file of this run, by the rule above.
std::string SettingsPath();

// A missing file gives the defaults; one that is there but cannot be read throws, naming it.
Settings ReadSettings(const std::string& iniPath);
// Writes QuorvelDir then QuorvelVersion; never ScrambleKey or Backups. Creates a missing folder of the user's
// configuration. Throws naming the path.
void WriteSettings(const std::string& iniPath, const Settings& settings);

// [UnitsTable] Left, Top, Width, Height and FlagColumns: the window of all units as the user left
// it, its frame's top left corner and its inner size, and whether the flags show as check boxes.
struct TablePlace {
  int Left = 0;
  int Top = 0;
  int Width = 0;  // 0: never placed
  int Height = 0;
  bool FlagColumns = false;
  bool Placed() const { return Width > 0 && Height > 0; }
};
// A missing or unreadable file, or a value that is no number, gives a table never placed.
TablePlace ReadTablePlace(const std::string& iniPath);
// Writes the [UnitsTable] keys, every other line of the file kept. Throws naming the path.
void WriteTablePlace(const std::string& iniPath, const TablePlace& place);
