#pragma once
// Three-way merges for a version-control merge driver: the conflict list they share, and the two
// names files merged tagged line by tagged line.
#include <string>
#include <string_view>
#include <vector>

#include "gametext/textcontainer.h"

// A change of theirs the result leaves out, where ours changed in another way (ours is kept).
struct MergeConflict {
  std::string Where;  // "Unit 3: Armor", "line #0069 (unit type 5, name 2)"
  std::string Base;   // the values as shown, UTF-8
  std::string Ours;
  std::string Theirs;
};

struct MergeOutcome {
  std::string Bytes;  // the merged file
  std::vector<MergeConflict> Conflicts;
};

enum class NamesFileKind { UnitNames, WeaponNames };

// The lines of a names file, unscrambled (unit names in code page 1252, as the editor reads them),
// and whether it was behind the marker. An empty file has no lines. Throws std::runtime_error
// naming `path` for a file with lines but not one tagged line: scrambled with another key.
struct NamesFileLines {
  LineList Lines;
  bool Marker = false;
};
NamesFileLines DecodeNamesFile(std::string bytes, NamesFileKind kind, const ScrambleKey& key, const std::string& path);

// Each tagged line (by its number; lines without one by their place among such lines) takes the
// side that changed it; changed on both sides in two ways it is a conflict and keeps ours. Lines
// one side added come after the line they follow there. The result has ours's form (plain or
// scrambled) and `key`. `paths` name base, ours and theirs in messages. Throws as DecodeNamesFile.
MergeOutcome MergeNamesFiles(const std::string& base, const std::string& ours, const std::string& theirs,
                             NamesFileKind kind, const ScrambleKey& key, const std::vector<std::string>& paths);
