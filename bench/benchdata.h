#pragma once
// Invented files shared by the benchmarks: nothing here comes from outside.
#include <cstddef>
#include <string>

#include "gametext/taggedtext.h"
#include "unitdata/unittable.h"

// A unit file of `records` records with both names files beside it; returns the unit file's path.
// Name ids are i, i + N, i + 2N (mod 10000), so at 64 records the files are laid out as a save lays them.
const std::string& DocumentFiles(std::size_t records);
// `records` records of random bytes, name ids as above.
std::string UnitFileBytes(std::size_t records);
// 3N tagged name lines, numbered as the ids above, after the empty first line a save writes.
LineList NameLines(std::size_t records);
// The unit-file, text and document pairs, registered in the order they run.
void RegisterPathBenchmarks();
