#pragma once
// Three-way merges of the game's files for a version-control merge driver: the unit file field by
// field, the names files by tagged line; the result written over ours.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gametext/namesmerge.h"

enum class MergeKind { UnitFile, UnitNames, WeaponNames };

// The kind a file's name gives, in any case: "unit*.dat" is a unit file, UNIT000.TXT and WC000.DAT
// are the names files (also as the end of a name after "_", as git names its copies for filters).
std::optional<MergeKind> MergeKindOfPath(const std::string& path);

// Records all three hold merge piece by piece: each field of the field table (a flag byte or a
// field of bit groups bit by bit and group by group, as the window edits them) and every bit no
// field holds. A record added at the end on one side is taken, and one removed on one side that
// the other left alone goes. A record added on both sides in two ways, removed on one and changed
// on the other, or one that would move, is a conflict: the records beyond those all three hold
// are then ours. Bytes after the last record take the side that changed them. Each conflict
// names a change of theirs the result leaves out, piece by piece where there are pieces.
MergeOutcome MergeUnitFiles(std::string_view base, std::string_view ours, std::string_view theirs);

// Reads the three files, merges them and writes the result over `ours` (one atomic write, only
// when its bytes change). Throws std::runtime_error naming the file that cannot be read or
// decoded (by `name` and its side when it is one of git's copies); `ours` is then as it was.
std::vector<MergeConflict> MergeGameFiles(MergeKind kind, const std::string& base, const std::string& ours,
                                          const std::string& theirs, const ScrambleKey& key, const std::string& name);
