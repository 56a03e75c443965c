#pragma once
// The sample game folder, built from its readable source with the command line's JSON reader.
#include <string>
#include <utility>
#include <vector>

// The source files in `sourceDir`: every field of every unit with the German names, and the
// English names alone.
inline constexpr const char* kSampleSourceName = "sample.json";
inline constexpr const char* kSampleEnglishName = "names-eng.json";

// The five files of the folder `outDir`, as a save of the editor writes them: LIB/UNIT.DAT and
// UNIT000.TXT and WC000.DAT in GER and in ENG, both marked with the built-in key. Throws naming
// the source file for a value it cannot take, and for English names that change the record.
std::vector<std::pair<std::string, std::string>> BuildSampleFiles(const std::string& sourceDir,
                                                                  const std::string& outDir);

// Builds the files and writes them together, creating the folders; returns their paths.
std::vector<std::string> WriteSampleFiles(const std::string& sourceDir, const std::string& outDir);
