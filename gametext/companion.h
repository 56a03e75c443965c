#pragma once
// Finding UNIT000.TXT and WC000.DAT beside a unit file or in its language directory.
#include <string>
#include <vector>

// True when the path names an entry that is not a directory. On a case-sensitive file system
// the last path component is matched without regard to case when there is no exact match.
bool FileExists(const std::string& path);
// Path of the first existing candidate (with its case on disk), or empty.
std::string FindCompanionFile(const std::string& unitFile, const std::string& fileName, int version);
// The directories FindCompanionFile searches, in its order, each empty (the current directory) or
// ending in a separator: the unit file's own, then its language directory when it has one.
std::vector<std::string> CompanionDirectories(const std::string& unitFile, int version);
// The language directory searched for the unit file's companion files, ending in a separator: the
// one on disk (its case as found), else the name it would have; empty when the unit file's
// directory is no LIB directory.
std::string LanguageDirectory(const std::string& unitFile, int version);

// The path with its last component spelt as on disk (the exact name first, else a match without
// regard to case), when it names a file; empty otherwise. FileExists is true exactly when this is not empty.
std::string FindFileNoCase(const std::string& path);
