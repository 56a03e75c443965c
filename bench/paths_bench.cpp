// Each core path beside the plainest work on the same bytes (a copy, a read or write of the
// file), run in the same process so that the ratio, not the time, is what carries over.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/benchdata.h"
#include "bench/scratch.h"
#include "document/unitdocument.h"
#include "fileio/fileio.h"
#include "gametext/namesfiles.h"
#include "gametext/textcontainer.h"
#include "unitdata/unitfile.h"

// Makes invented unit, names and document files, then times the core's record, file, text and
// document calls on them against plain baselines. UnitFileBytes and NameLines make the contents;
// DocumentFiles and Text write them under the scratch directory once per size and keep the result,
// so setup stays outside the timed loops. Each sized benchmark takes its size from state.range(0).
// The library appends that size to the registered name, and "unitfile/read/64" is how the ratio
// table looks a result up, so a name or size changed here must change there too.
std::string UnitFileBytes(std::size_t records) {
  // Seeding with the record count makes the bytes repeat for the same count, so a path and its
  // baseline work on equal data.
  std::mt19937 rng(static_cast<unsigned>(records));
  std::string bytes(records * kFileUnitSize, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  // Runs after the random fill, which would otherwise overwrite the ids.
  for (std::size_t i = 0; i < records; ++i)
    for (std::size_t k = 0; k < 3; ++k) {
      // At 64 records, record 5 gets ids 5, 69 and 133. At 10000 records the step is a multiple of
      // 10000, so its three ids are all 5.
      const auto id = static_cast<std::uint16_t>((i + k * records) % 10000);
      // Low byte first: id 300 (0x012C) is stored as 2C 01.
      bytes[i * kFileUnitSize + 0x10 + 2 * k] = static_cast<char>(id & 0xFF);
      bytes[i * kFileUnitSize + 0x11 + 2 * k] = static_cast<char>(id >> 8);
    }
  return bytes;
}

// Line j carries the number that UnitFileBytes gives record i as name k, where j = i + k *
// records. Past 10000 lines the numbers repeat: 10000 records make 30000 lines, and each number
// occurs three times.
LineList NameLines(std::size_t records) {
  LineList lines{""};
  for (std::size_t j = 0; j < 3 * records; ++j)
    AddTaggedLine(lines, "Unit type " + std::to_string(j), static_cast<std::uint16_t>(j % 10000), 16);
  return lines;
}

// The reference stays valid while other sizes are added, because std::map does not move its
// elements. The path is stored only after all three files are written, so a write that throws
// leaves no entry behind.
const std::string& DocumentFiles(std::size_t records) {
  static std::map<std::size_t, std::string> made;
  auto it = made.find(records);
  if (it != made.end()) return it->second;
  const std::string dir = ScratchDir::Sub("doc" + std::to_string(records));
  WriteFileAtomic(dir + "UNIT.DAT", UnitFileBytes(records));
  WriteFileAtomic(dir + kUnitNamesFileName, BuildTextContainer(NameLines(records), true, kDefaultScrambleKey));
  LineList weapons{""};
  // One weapon line per record, where the unit names have three.
  for (std::size_t i = 0; i < records; ++i)
    AddTaggedLine(weapons, "5:Autocannon:12:Rocket " + std::to_string(i) + ":100:-:100:-",
                  static_cast<std::uint16_t>(i), 0);
  WriteFileAtomic(dir + kWeaponNamesFileName, BuildTextContainer(weapons, true, kDefaultScrambleKey));
  return made[records] = dir + "UNIT.DAT";
}

namespace {

using benchmark::DoNotOptimize;

TFileUnit OneRecord() {
  const std::string bytes = UnitFileBytes(1);
  TFileUnit f;
  // Reads f.size() bytes out of one record's worth, so TFileUnit must not be larger than
  // kFileUnitSize.
  std::memcpy(f.data(), bytes.data(), f.size());
  return f;
}

// ---- one record

void RecordCopy(benchmark::State& state) {
  TFileUnit src = OneRecord();
  TFileUnit dst{};
  for (auto _ : state) {
    // Makes the compiler assume src may have changed; without it the copy could be moved out of
    // the loop and nothing would be timed.
    DoNotOptimize(src);
    dst = src;
    DoNotOptimize(dst);
  }
}
BENCHMARK(RecordCopy)->Name("record/copy 88 bytes");

// What every decode pays before it reads a byte: a record made and dropped.
void RecordConstruct(benchmark::State& state) {
  for (auto _ : state) {
    TMemUnit unit;
    DoNotOptimize(unit);
  }
}
BENCHMARK(RecordConstruct)->Name("record/construct empty");

void RecordDecode(benchmark::State& state) {
  TFileUnit src = OneRecord();
  for (auto _ : state) {
    DoNotOptimize(src);
    TMemUnit unit = FileUnitToMemUnit(src);
    DoNotOptimize(unit);
  }
}
BENCHMARK(RecordDecode)->Name("record/decode");

// Into a record that exists: the fields alone, without making and dropping the record.
void RecordDecodeInto(benchmark::State& state) {
  TFileUnit src = OneRecord();
  TMemUnit unit;
  for (auto _ : state) {
    DoNotOptimize(src);
    DecodeFileUnit(src, unit);
    DoNotOptimize(unit);
  }
}
BENCHMARK(RecordDecodeInto)->Name("record/decode into");

void RecordEncode(benchmark::State& state) {
  // Decoded once before the loop, so only the encoding is timed.
  TMemUnit unit = FileUnitToMemUnit(OneRecord());
  for (auto _ : state) {
    DoNotOptimize(unit);
    TFileUnit f = MemUnitToFileUnit(unit);
    DoNotOptimize(f);
  }
}
BENCHMARK(RecordEncode)->Name("record/encode");

// ---- the unit file: read and decoded against its bytes read, and in memory against a copy

constexpr std::int64_t kUnitFileSizes[] = {64, 10000, 100000};

void UnitFileReadBytes(benchmark::State& state) {
  const std::string& path = DocumentFiles(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) DoNotOptimize(ReadWholeFile(path));
}

void UnitFileRead(benchmark::State& state) {
  const std::string& path = DocumentFiles(static_cast<std::size_t>(state.range(0)));
  // Lives outside the loop, so each pass reads into the table the last pass filled.
  UnitTable table;
  for (auto _ : state) {
    ReadUnitFile(path, table);
    DoNotOptimize(table);
  }
}

void UnitFileCopy(benchmark::State& state) {
  const std::string bytes = UnitFileBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // A new string each pass, so the baseline includes getting and releasing its memory, as
    // decoding into a new result does.
    std::string copy = bytes;
    DoNotOptimize(copy);
  }
}

void UnitFileDecode(benchmark::State& state) {
  const std::string bytes = UnitFileBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) DoNotOptimize(DecodeUnitFile(bytes));
}

void RegisterUnitFile() {
  for (std::int64_t n : kUnitFileSizes) {
    // The pairs side by side, so that each ratio compares neighbours in time.
    benchmark::RegisterBenchmark("unitfile/read bytes", UnitFileReadBytes)->Arg(n);
    benchmark::RegisterBenchmark("unitfile/read", UnitFileRead)->Arg(n);
    benchmark::RegisterBenchmark("unitfile/copy", UnitFileCopy)->Arg(n);
    benchmark::RegisterBenchmark("unitfile/decode", UnitFileDecode)->Arg(n);
  }
}

// ---- the text container: names-file lines of about 1 KiB and 1 MiB

constexpr std::int64_t kTextSizes[] = {1 << 10, 1 << 20};

struct TextData {
  LineList Lines;
  std::string Bytes;  // marked and scrambled, as a save writes it
  std::string Path;
};

// Kept per size like DocumentFiles, with the same stable references. The file at Path holds
// exactly Bytes, so the in-memory and on-disk benchmarks see the same text.
const TextData& Text(std::int64_t size) {
  static std::map<std::int64_t, TextData> made;
  auto it = made.find(size);
  if (it != made.end()) return it->second;
  TextData data;
  data.Lines.emplace_back();
  // Stops at the first line that brings the count up to size, so the overshoot is less than one
  // line. If each line held 30 characters, it would add 32: 31 lines give 998, and the 32nd gives
  // 1030 and ends the loop for 1024.
  for (std::size_t j = 0, total = 6; static_cast<std::int64_t>(total) < size; ++j) {
    AddTaggedLine(data.Lines, "Unit type " + std::to_string(j), static_cast<std::uint16_t>(j % 10000), 16);
    total += data.Lines.back().size() + 2;
  }
  data.Bytes = BuildTextContainer(data.Lines, true, kDefaultScrambleKey);
  // Both sizes use the same file name, so each needs its own subdirectory.
  data.Path = ScratchDir::Sub("text" + std::to_string(size)) + kUnitNamesFileName;
  WriteFileAtomic(data.Path, data.Bytes);
  return made[size] = std::move(data);
}

void TextCopyIntoBuffer(benchmark::State& state) {
  const std::string& bytes = Text(state.range(0)).Bytes;
  // Allocated before the loop, so only the byte copy is timed; this matches TextScramble, which
  // also works in place.
  std::string buffer(bytes.size(), '\0');
  for (auto _ : state) {
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    DoNotOptimize(buffer);
  }
}

void TextScramble(benchmark::State& state) {
  // A private copy, because scrambling changes it in place and the cached Bytes serve the other
  // benchmarks. Each pass scrambles what the previous one left.
  std::string buffer = Text(state.range(0)).Bytes;
  for (auto _ : state) {
    ScrambleStream(buffer, 4, kDefaultScrambleKey);
    DoNotOptimize(buffer);
  }
}

void TextCopy(benchmark::State& state) {
  const std::string& bytes = Text(state.range(0)).Bytes;
  for (auto _ : state) {
    std::string copy = bytes;
    DoNotOptimize(copy);
  }
}

// The parse the names readers use: one buffer, the lines as views into it.
void TextParse(benchmark::State& state) {
  const TextData& text = Text(state.range(0));
  for (auto _ : state)
    DoNotOptimize(ParseTextLines(text.Bytes, ReadMode::MarkerTested, kDefaultScrambleKey, text.Path));
}

// Same input, mode and key as TextParse, so the gap between the two is the price of getting a
// LineList instead of views.
void TextParseLineList(benchmark::State& state) {
  const TextData& text = Text(state.range(0));
  for (auto _ : state)
    DoNotOptimize(ParseTextContainer(text.Bytes, ReadMode::MarkerTested, kDefaultScrambleKey, text.Path));
}

// The lines a parse gives, copied: one string per line, what bounds the parse.
void TextCopyLines(benchmark::State& state) {
  const LineList& lines = Text(state.range(0)).Lines;
  for (auto _ : state) {
    LineList copy = lines;
    DoNotOptimize(copy);
  }
}

// Repeats the call that made text.Bytes.
void TextBuild(benchmark::State& state) {
  const TextData& text = Text(state.range(0));
  for (auto _ : state) DoNotOptimize(BuildTextContainer(text.Lines, true, kDefaultScrambleKey));
}

void TextReadBytes(benchmark::State& state) {
  const TextData& text = Text(state.range(0));
  for (auto _ : state) DoNotOptimize(ReadWholeFile(text.Path));
}

void TextRead(benchmark::State& state) {
  const TextData& text = Text(state.range(0));
  for (auto _ : state) DoNotOptimize(ReadTextContainer(text.Path, ReadMode::MarkerTested, kDefaultScrambleKey));
}

// "text/copy" is the baseline for both parses, the line copy and the build, so those stay close
// behind it; the scramble and the read each follow their own baseline.
void RegisterText() {
  for (std::int64_t n : kTextSizes) {
    benchmark::RegisterBenchmark("text/copy into buffer", TextCopyIntoBuffer)->Arg(n);
    benchmark::RegisterBenchmark("text/scramble", TextScramble)->Arg(n);
    benchmark::RegisterBenchmark("text/copy", TextCopy)->Arg(n);
    benchmark::RegisterBenchmark("text/parse", TextParse)->Arg(n);
    benchmark::RegisterBenchmark("text/parse line list", TextParseLineList)->Arg(n);
    benchmark::RegisterBenchmark("text/copy lines", TextCopyLines)->Arg(n);
    benchmark::RegisterBenchmark("text/build", TextBuild)->Arg(n);
    benchmark::RegisterBenchmark("text/read bytes", TextReadBytes)->Arg(n);
    benchmark::RegisterBenchmark("text/read", TextRead)->Arg(n);
  }
}

// ---- the document: open, save in memory and to disk

std::vector<std::string> DocumentPaths(const std::string& unitFile) {
  // The names files are found by plain concatenation, so this relies on the directory part keeping
  // its trailing separator.
  const std::string dir = DirectoryPart(unitFile);
  return {unitFile, dir + kUnitNamesFileName, dir + kWeaponNamesFileName};
}

void DocumentReadBytes(benchmark::State& state) {
  const auto paths = DocumentPaths(DocumentFiles(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state)
    for (const std::string& path : paths) DoNotOptimize(ReadWholeFile(path));
}

void DocumentOpen(benchmark::State& state) {
  const std::string& unitFile = DocumentFiles(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) DoNotOptimize(OpenUnitDocument(unitFile, 0, kDefaultScrambleKey));
}

// A document opened from its own copy of the 64-record files, which its saves then rewrite.
UnitDocument SavableDocument() {
  // Copying the files anew on each call undoes earlier saves and keeps saves away from the shared
  // 64-record files that the open benchmarks read.
  const std::string dir = ScratchDir::Sub("save");
  for (const std::string& path : DocumentPaths(DocumentFiles(64)))
    WriteFileAtomic(dir + path.substr(DirectoryPart(path).size()), ReadWholeFile(path));
  OpenedDocument opened = OpenUnitDocument(dir + "UNIT.DAT", 0, kDefaultScrambleKey);
  if (!opened.Warnings.empty()) throw std::runtime_error("bench document opened with warnings");
  // The move is needed because a member of a local is not moved implicitly on return; without it
  // the document would be copied.
  return std::move(opened.Document);
}

void DocumentCopyFiles(benchmark::State& state) {
  const auto files = BuildDocumentFiles(SavableDocument());
  for (auto _ : state) {
    auto copy = files;
    DoNotOptimize(copy);
  }
}

void DocumentBuild(benchmark::State& state) {
  const UnitDocument document = SavableDocument();
  for (auto _ : state) DoNotOptimize(BuildDocumentFiles(document));
}

// The least a durable write does: each file truncated, written and synced in place.
void DocumentWriteBytes(benchmark::State& state) {
  const auto files = BuildDocumentFiles(SavableDocument());
  const std::string dir = ScratchDir::Sub("plain");
  for (auto _ : state)
    for (const auto& [path, bytes] : files) {
      // Same file names in another directory, so the document's own files are left alone.
      const std::string target = dir + path.substr(DirectoryPart(path).size());
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      // The order matters: the sync comes after the full write, and a short write counts as a
      // failure. A run marked with an error is dropped by the ratio program's collector.
      if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        state.SkipWithError("plain write failed");
      if (fd >= 0) ::close(fd);
    }
}

// The ratio table compares this by wall time, since CPU time would miss the wait for the disk.
void DocumentSave(benchmark::State& state) {
  UnitDocument document = SavableDocument();
  for (auto _ : state) SaveUnitDocument(document);
}

// Only opening and reading run at the larger sizes, because the copy, build, write and save
// benchmarks use SavableDocument, which has 64 records whatever the argument.
void RegisterDocument() {
  benchmark::RegisterBenchmark("document/read bytes", DocumentReadBytes)->Arg(64);
  benchmark::RegisterBenchmark("document/open", DocumentOpen)->Arg(64);
  benchmark::RegisterBenchmark("document/copy files", DocumentCopyFiles)->Arg(64);
  benchmark::RegisterBenchmark("document/build files", DocumentBuild)->Arg(64);
  benchmark::RegisterBenchmark("document/write bytes", DocumentWriteBytes)->Arg(64);
  benchmark::RegisterBenchmark("document/save", DocumentSave)->Arg(64);
  for (std::int64_t n : {10000, 100000}) {
    benchmark::RegisterBenchmark("document/read bytes", DocumentReadBytes)->Arg(n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("document/open", DocumentOpen)->Arg(n)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

// Must be called before the benchmarks are run. The record benchmarks are not listed here, since
// the BENCHMARK macro registers them during static initialization.
void RegisterPathBenchmarks() {
  RegisterUnitFile();
  RegisterText();
  RegisterDocument();
}
