// Reading the names files must grow linearly with the unit table: the readers look names up
// through an index, not by a scan of the whole line list per lookup.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/benchdata.h"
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

// One names-file reader over a table of state.range(0) records.
template <NamesFileInfo (*Read)(const std::string&, int, const ScrambleKey&, UnitTable&)>
void BM_ReadNamesFile(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const std::string& unitFile = DocumentFiles(records);
  UnitTable table = MakeTable(records);
  for (auto _ : state) benchmark::DoNotOptimize(Read(unitFile, 0, kDefaultScrambleKey, table));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_ReadNamesFile, ReadUnitNamesFile)
    ->Name("names/read unit names")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadNamesFile, ReadWeaponNamesFile)
    ->Name("names/read weapon names")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The three lookups per record, through the index and, for comparison, by a scan per lookup.
void BM_NameLookupsByIndex(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const LineList lines = NameLines(records);
  const UnitTable table = MakeTable(records);
  for (auto _ : state) {
    const TaggedTextIndex index(lines);
    for (std::size_t i = 0; i < table.Count(); ++i)
      for (std::uint16_t id : table[i].NameIds) benchmark::DoNotOptimize(index.Find(id));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NameLookupsByIndex)->Name("names/lookups by index")->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_NameLookupsByScan(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const LineList lines = NameLines(records);
  const UnitTable table = MakeTable(records);
  for (auto _ : state)
    for (std::size_t i = 0; i < table.Count(); ++i)
      for (std::uint16_t id : table[i].NameIds) benchmark::DoNotOptimize(FindTaggedText(id, lines));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NameLookupsByScan)->Name("names/lookups by scan")->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
