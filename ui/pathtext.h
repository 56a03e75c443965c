#pragma once
// Paths of the core as the window shows them, and back. The core's paths are the platform's
// own: bytes on Linux, UTF-8 on Windows, where Qt's 8-bit file names would be the ANSI code page.
#include <QString>
#include <string>

QString PathText(const std::string& path);
std::string PathBytes(const QString& path);
// A message of the core that may quote paths.
QString CoreText(const std::string& text);
// The game a unit file belongs to: the folder above LIB, else the file's own folder.
QString GameFolderName(const std::string& unitFile);
// "UNIT.DAT in “sample”"; the file's name alone when it has no folder.
QString FileInGameText(const std::string& unitFile);
