// Reading the names files must grow linearly with the unit table: the readers look names up
// through an index, not by a scan of the whole line list per lookup. Compare the times per size
// (10x the records should take about 10x the time) and the RMS of the fitted complexity.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "fileio/fileio.h"
#include "gametext/namesfiles.h"
#include "gametext/taggedtext.h"

namespace {

// N records whose three name ids point into 3N tagged name lines.
UnitTable MakeTable(std::size_t records) {
  std::mt19937 rng(static_cast<unsigned>(records));
  UnitTable table;
  for (std::size_t i = 0; i < records; ++i) {
    TMemUnit unit;
    for (std::uint16_t& id : unit.NameIds) id = static_cast<std::uint16_t>(rng() % 10000);
    table.Append(unit);
  }
  return table;
}

LineList MakeNameLines(std::size_t records) {
  LineList lines{""};
  for (std::size_t i = 0; i < 3 * records; ++i)
    AddTaggedLine(lines, "Unit type " + std::to_string(i), static_cast<std::uint16_t>(i % 10000), 16);
  return lines;
}

// A unit file path in a scratch directory that holds both text files for N records.
class Fixture {
 public:
  static const std::string& UnitFile(std::size_t records) {
    static Fixture fixture;
    auto it = fixture.unitFiles_.find(records);
    if (it != fixture.unitFiles_.end()) return it->second;
    const std::string dir = fixture.root_ + std::to_string(records) + kPathSeparator;
    std::filesystem::create_directories(dir);
    WriteFileAtomic(dir + kUnitNamesFileName, BuildTextContainer(MakeNameLines(records), true, kDefaultScrambleKey));
    LineList weapons{""};
    for (std::size_t i = 0; i < records; ++i)
      AddTaggedLine(weapons, "5:Autocannon:12:Rocket " + std::to_string(i) + ":100:-:100:-",
                    static_cast<std::uint16_t>(i), 0);
    WriteFileAtomic(dir + kWeaponNamesFileName, BuildTextContainer(weapons, true, kDefaultScrambleKey));
    return fixture.unitFiles_[records] = dir + "UNIT.DAT";
  }

 private:
  Fixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "core-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl + kPathSeparator;
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string root_;
  std::map<std::size_t, std::string> unitFiles_;
};

// One names-file reader over a table of state.range(0) records.
template <NamesFileInfo (*Read)(const std::string&, int, const ScrambleKey&, UnitTable&)>
void BM_ReadNamesFile(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const std::string& unitFile = Fixture::UnitFile(records);
  UnitTable table = MakeTable(records);
  for (auto _ : state) benchmark::DoNotOptimize(Read(unitFile, 0, kDefaultScrambleKey, table));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_ReadNamesFile, ReadUnitNamesFile)
    ->Name("BM_ReadUnitNamesFile")->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(BM_ReadNamesFile, ReadWeaponNamesFile)
    ->Name("BM_ReadWeaponNamesFile")->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The three lookups per record, through the index and, for comparison, by a scan per lookup.
void BM_NameLookupsByIndex(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const LineList lines = MakeNameLines(records);
  const UnitTable table = MakeTable(records);
  for (auto _ : state) {
    const TaggedTextIndex index(lines);
    for (std::size_t i = 0; i < table.Count(); ++i)
      for (std::uint16_t id : table[i].NameIds) benchmark::DoNotOptimize(index.Find(id));
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NameLookupsByIndex)->Arg(1000)->Arg(4000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_NameLookupsByScan(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const LineList lines = MakeNameLines(records);
  const UnitTable table = MakeTable(records);
  for (auto _ : state)
    for (std::size_t i = 0; i < table.Count(); ++i)
      for (std::uint16_t id : table[i].NameIds) benchmark::DoNotOptimize(FindTaggedText(id, lines));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NameLookupsByScan)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNSquared);

}  // namespace

BENCHMARK_MAIN();
