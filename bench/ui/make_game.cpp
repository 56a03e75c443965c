// Writes an invented game folder with a 64-unit document for run.sh:
//   bench_make_game DIR   ->  DIR/LIB/unit0.dat, DIR/GER/UNIT000.TXT, DIR/GER/WC000.DAT
#include <cstdio>
#include <exception>
#include <filesystem>

#include "uitest_util.h"

// Generates 64 units and writes them as a unit file with its two names files, all from the same
// units so that they agree. Returns 2 for a wrong argument count and 1 when a step throws.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_make_game DIR\n");
    return 2;
  }
  try {
    const std::string dir = argv[1];
    const std::vector<TMemUnit> units = DocUnits(64);
    const UnitTable table = ToTable(units);
    // Existing folders are accepted, so the program can run again on the same DIR.
    std::filesystem::create_directories(dir + "/LIB");
    std::filesystem::create_directories(dir + "/GER");
    WriteFileBytes(dir + "/LIB/unit0.dat", UnitFileBytes(units));
    WriteFileBytes(dir + "/GER/UNIT000.TXT", BuildUnitNamesFile(table, true, kDefaultScrambleKey));
    WriteFileBytes(dir + "/GER/WC000.DAT", BuildWeaponNamesFile(table, kDefaultScrambleKey));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_make_game: %s\n", e.what());
    return 1;
  }
  return 0;
}
