#pragma once
// The sample game that comes with the program, and the user's own copy of it, made at the first
// run so that saves never touch the build tree or an installed folder.
#include <string>

// ProgramDataDir + "examples/sample/": the same place in the build tree and under an installation
// prefix, and never where the user's copy goes (with the prefix ~/.local the two share a folder).
// Empty when there is no such folder.
std::string ShippedSampleDir(const std::string& executablePath);

// The copy of `sampleDir` in `userDataDir` + "sample/", made when there is none yet (an earlier
// copy keeps the user's edits). Returns that folder with its trailing separator, to be used as the
// game directory. The copy is made under a temporary name first, so an interrupted one is never
// taken for a sample; copied files can be written by their owner. Throws naming the folder.
std::string CopySampleGame(const std::string& sampleDir, const std::string& userDataDir);
