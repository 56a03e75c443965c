// The survey of the sample game beside its JSON dump: both go over every record of the same open
// document and write their JSON text to a stream, as `survey` does. (`dump` makes one string
// first, which costs it more than this: the figure is on the dump's side.)
#include <benchmark/benchmark.h>

#include <iomanip>
#include <ostream>
#include <streambuf>

#include "document/fieldvalues.h"
#include "document/recordsurvey.h"
#include "document/unitjson.h"
#include "surveyform.h"

namespace {

// A buffered output stream that goes nowhere.
class Discard : public std::streambuf {
 public:
  Discard() { setp(FBuffer, FBuffer + sizeof FBuffer); }

 protected:
  int overflow(int c) override {
    benchmark::DoNotOptimize(FBuffer);
    setp(FBuffer, FBuffer + sizeof FBuffer);
    if (c != traits_type::eof()) sputc(static_cast<char>(c));
    return traits_type::not_eof(c);
  }

 private:
  char FBuffer[4096];
};

const OpenedDocument& Sample() {
  static const OpenedDocument opened = OpenUnitDocument(UE_SAMPLE_UNIT_FILE, 0, kDefaultScrambleKey);
  return opened;
}

void SurveySample(benchmark::State& state) {
  const UnitDocument& document = Sample().Document;
  Discard sink;
  std::ostream out(&sink);
  for (auto _ : state) out << std::setw(2) << SurveyToJson(document, SurveyRecords(FileRecords(document))) << '\n';
}
BENCHMARK(SurveySample)->Name("survey/sample survey");

void DumpSample(benchmark::State& state) {
  const OpenedDocument& opened = Sample();
  Discard sink;
  std::ostream out(&sink);
  for (auto _ : state) out << std::setw(2) << DocumentToJson(opened, DocumentFields(opened.Document), "ger") << '\n';
}
BENCHMARK(DumpSample)->Name("survey/sample dump");

}  // namespace
