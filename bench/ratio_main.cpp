// Runs every benchmark in rounds and prints each figure beside its baseline as a ratio. Times
// differ from machine to machine and from minute to minute on a shared one; a path and its
// baseline run next to each other in every round, and the ratio shown is the median of the
// rounds' ratios, which carries over where the times do not.
//
//   core_bench [--rounds=N] [--benchmark_min_time=SECONDS] [--benchmark_filter=REGEX]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/benchdata.h"

namespace {

// Seconds per iteration of each benchmark by round: CPU time, which other work on a shared machine
// disturbs far less than the clock, and wall time for what waits on the disk.
class Collector : public benchmark::BenchmarkReporter {
 public:
  int Round = 0;
  std::map<std::string, std::map<int, double>> Cpu, Wall;

  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const auto n = static_cast<double>(run.iterations);
      Cpu[run.benchmark_name()][Round] = run.cpu_accumulated_time / n;
      Wall[run.benchmark_name()][Round] = run.real_accumulated_time / n;
    }
  }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Row {
  const char* Label;
  const char* Name;
  const char* BaseLabel;
  const char* Base;
  double Low;         // growth rows: the band low..high; ratio rows: 0
  double High;        // the most the ratio may be; 0 = no goal
  bool Wall = false;  // timed by the clock: the work waits on the disk
};

// A growth row divides the larger size by the smaller one; linear work gives about 10.
constexpr Row kRows[] = {
    {"decode one record", "record/decode", "copy 88 bytes", "record/copy 88 bytes", 0, 5},
    {"encode one record", "record/encode", "copy 88 bytes", "record/copy 88 bytes", 0, 5},
    {"decode into a record", "record/decode into", "copy 88 bytes", "record/copy 88 bytes", 0, 0},
    {"make and drop a record", "record/construct empty", "copy 88 bytes", "record/copy 88 bytes", 0, 0},

    {"read unit file, 64 records", "unitfile/read/64", "read its bytes", "unitfile/read bytes/64", 0, 2},
    {"read unit file, 10,000", "unitfile/read/10000", "read its bytes", "unitfile/read bytes/10000", 0, 2},
    {"read unit file, 100,000", "unitfile/read/100000", "read its bytes", "unitfile/read bytes/100000", 0, 2},
    {"decode unit file, 64 records", "unitfile/decode/64", "copy its bytes", "unitfile/copy/64", 0, 0},
    {"decode unit file, 10,000", "unitfile/decode/10000", "copy its bytes", "unitfile/copy/10000", 0, 0},
    {"decode unit file, 100,000", "unitfile/decode/100000", "copy its bytes", "unitfile/copy/100000", 0, 0},
    {"read unit file, growth", "unitfile/read/100000", "10,000 -> 100,000", "unitfile/read/10000", 8, 12},

    {"scramble 1 KiB", "text/scramble/1024", "copy into buffer", "text/copy into buffer/1024", 0, 2},
    {"parse container 1 KiB", "text/parse/1024", "copy to new string", "text/copy/1024", 0, 4},
    {"parse to a line list 1 KiB", "text/parse line list/1024", "copy to new string", "text/copy/1024", 0, 0},
    {"copy its line list 1 KiB", "text/copy lines/1024", "copy to new string", "text/copy/1024", 0, 0},
    {"build container 1 KiB", "text/build/1024", "copy to new string", "text/copy/1024", 0, 0},
    {"read container 1 KiB", "text/read/1024", "read its bytes", "text/read bytes/1024", 0, 0},
    {"scramble 1 MiB", "text/scramble/1048576", "copy into buffer", "text/copy into buffer/1048576", 0, 2},
    {"parse container 1 MiB", "text/parse/1048576", "copy to new string", "text/copy/1048576", 0, 4},
    {"parse to a line list 1 MiB", "text/parse line list/1048576", "copy to new string", "text/copy/1048576", 0, 0},
    {"copy its line list 1 MiB", "text/copy lines/1048576", "copy to new string", "text/copy/1048576", 0, 0},
    {"build container 1 MiB", "text/build/1048576", "copy to new string", "text/copy/1048576", 0, 0},
    {"read container 1 MiB", "text/read/1048576", "read its bytes", "text/read bytes/1048576", 0, 0},

    {"open document, 64 records", "document/open/64", "read its 3 files", "document/read bytes/64", 0, 0},
    {"save document in memory, 64", "document/build files/64", "copy its 3 files", "document/copy files/64", 0, 0},
    {"save document to disk, 64", "document/save/64", "write+fsync 3 files", "document/write bytes/64", 0, 0, true},
    {"open document, 10,000", "document/open/10000", "read its 3 files", "document/read bytes/10000", 0, 0},
    {"open document, 100,000", "document/open/100000", "read its 3 files", "document/read bytes/100000", 0, 0},
    {"open document, growth", "document/open/100000", "10,000 -> 100,000", "document/open/10000", 8, 12},

    {"read unit names, growth", "names/read unit names/100000", "10,000 -> 100,000", "names/read unit names/10000", 8,
     12},
    {"read weapon names, growth", "names/read weapon names/100000", "10,000 -> 100,000",
     "names/read weapon names/10000", 8, 12},
    {"name lookups by scan, 4,000", "names/lookups by scan/4000", "through the index", "names/lookups by index/4000", 0,
     0},

    {"survey the sample as JSON", "survey/sample survey", "dump it as JSON", "survey/sample dump", 0, 2},
};

std::string Time(double seconds) {
  char text[32];
  if (seconds < 1e-6)
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  else if (seconds < 1e-3)
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  else if (seconds < 1)
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  else
    std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// Median times and the median of the per-round ratios, over the rounds where both ran.
bool Measure(const Collector& collector, const Row& row, double& time, double& baseTime, double& ratio) {
  const auto& seconds = row.Wall ? collector.Wall : collector.Cpu;
  const auto a = seconds.find(row.Name);
  const auto b = seconds.find(row.Base);
  if (a == seconds.end() || b == seconds.end()) return false;
  std::vector<double> times, baseTimes, ratios;
  for (const auto& [round, t] : a->second) {
    const auto other = b->second.find(round);
    if (other == b->second.end() || other->second <= 0) continue;
    times.push_back(t);
    baseTimes.push_back(other->second);
    ratios.push_back(t / other->second);
  }
  if (ratios.empty()) return false;
  time = Median(times);
  baseTime = Median(baseTimes);
  ratio = Median(ratios);
  return true;
}

void PrintTable(const Collector& collector, int rounds) {
  std::printf(
      "\nMedians of %d rounds; CPU time (wall time where the disk is waited on); ratio = case / baseline,\n"
      "measured side by side in each round.\n\n",
      rounds);
  std::printf("%-30s %11s   %-22s %11s %9s  %-8s %s\n", "case", "time", "baseline", "time", "ratio", "goal", "met");
  for (const Row& row : kRows) {
    double time = 0, baseTime = 0, ratio = 0;
    if (!Measure(collector, row, time, baseTime, ratio)) continue;
    char goal[32] = "-";
    const char* met = "";
    if (row.High > 0) {
      if (row.Low > 0)
        std::snprintf(goal, sizeof goal, "%g-%gx", row.Low, row.High);
      else
        std::snprintf(goal, sizeof goal, "<= %gx", row.High);
      met = ratio >= row.Low && ratio <= row.High ? "yes" : "NO";
    }
    std::printf("%-30s %11s   %-22s %11s %8.2fx  %-8s %s\n", row.Label, Time(time).c_str(), row.BaseLabel,
                Time(baseTime).c_str(), ratio, goal, met);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  // Our own option out, a shorter default time per run in; the library's flags pass through.
  std::vector<char*> args;
  static char minTime[] = "--benchmark_min_time=0.1";
  bool haveMinTime = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = std::max(1, std::atoi(argv[i] + 9));
      continue;
    }
    if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) haveMinTime = true;
    args.push_back(argv[i]);
  }
  if (!haveMinTime) args.insert(args.begin() + (args.empty() ? 0 : 1), minTime);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RegisterPathBenchmarks();

  Collector collector;
  for (collector.Round = 0; collector.Round < rounds; ++collector.Round) {
    std::fprintf(stderr, "round %d of %d\n", collector.Round + 1, rounds);
    benchmark::RunSpecifiedBenchmarks(&collector);
  }
  PrintTable(collector, rounds);
  benchmark::Shutdown();
  return 0;
}
