// A unit step in the real window (store the unit on screen, show the next, repaint) against a
// repaint of the same window with no step, on the offscreen platform. The document is a 64-unit
// game folder opened through File > Open. Prints both medians and their ratio at the end.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "look.h"
#include "medianreporter.h"
#include "recordinspector.h"
#include "uitest_util.h"
#include "widgets/unitscrollbar.h"

namespace {

constexpr int kUnits = 64;

struct Fixture {
  ScratchDir Dir;
  MessageRecorder Messages;
  std::unique_ptr<TMainForm> Form;
};
Fixture* fixture = nullptr;

void Open(Fixture& f) {
  const std::vector<TMemUnit> units = DocUnits(kUnits);
  const UnitTable table = ToTable(units);
  f.Dir.MakeDir("LIB");
  f.Dir.MakeDir("GER");
  WriteFileBytes(f.Dir.Path("LIB/unit0.dat"), UnitFileBytes(units));
  WriteFileBytes(f.Dir.Path("GER/UNIT000.TXT"), BuildUnitNamesFile(table, true, kDefaultScrambleKey));
  WriteFileBytes(f.Dir.Path("GER/WC000.DAT"), BuildWeaponNamesFile(table, kDefaultScrambleKey));
  WriteSettingsFile(f.Dir, f.Dir.Root(), 0);
  f.Form = MakeMainForm(f.Dir);
  if (!QTest::qWaitForWindowExposed(f.Form.get())) throw std::runtime_error("the window was not exposed");
  OpenDocument(*f.Form, f.Dir.Path("LIB/unit0.dat"));
  if (f.Form->Document().Units.Count() != kUnits) throw std::runtime_error("the document did not open with 64 units");
}

// Painted now rather than at the next turn of the event loop, the same way in both benchmarks;
// anything the paint left posted is handled too.
void Repaint(TMainForm& form) {
  form.repaint();
  QApplication::processEvents();
}

void BM_Repaint(benchmark::State& state) {
  TMainForm& form = *fixture->Form;
  for (auto _ : state) Repaint(form);
}

// Past the last unit back to the first: also one step, stored and shown.
void Step(UnitScrollBar& bar) {
  if (bar.value() == bar.maximum())
    bar.setValue(0);
  else
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void CheckNoMessages(benchmark::State& state) {
  if (!fixture->Messages.Messages.empty())
    state.SkipWithError(("the window reported: " + fixture->Messages.Messages.front().Text.toStdString()).c_str());
}

void BM_UnitStep(benchmark::State& state) {
  TMainForm& form = *fixture->Form;
  for (auto _ : state) {
    Step(*Named<UnitScrollBar>(form, "UnitNrBar"));
    Repaint(form);
  }
  CheckNoMessages(state);
}

// As the event loop shows a step: only what the step changed is painted.
void BM_UnitStepChangedOnly(benchmark::State& state) {
  TMainForm& form = *fixture->Form;
  for (auto _ : state) {
    Step(*Named<UnitScrollBar>(form, "UnitNrBar"));
    QApplication::processEvents();
  }
  CheckNoMessages(state);
}

// The record inspector open beside the window: both windows repainted, with and without a step,
// and the inspector shown from hidden (its view brought up to date) and painted.
QWidget& Inspector(TMainForm& form) {
  auto* inspector = form.findChild<QWidget*>(QStringLiteral("RecordInspectorForm"));
  if (inspector == nullptr || !inspector->isVisible()) {
    Named<QAction>(form, "ViewRecordInspector")->trigger();
    QApplication::processEvents();
    inspector = form.findChild<QWidget*>(QStringLiteral("RecordInspectorForm"));
  }
  if (inspector == nullptr) throw std::runtime_error("View > Record Inspector showed no inspector");
  return *inspector;
}

void RepaintBoth(TMainForm& form, QWidget& inspector) {
  form.repaint();
  inspector.repaint();
  QApplication::processEvents();
}

void BM_RepaintWithInspector(benchmark::State& state) {
  TMainForm& form = *fixture->Form;
  QWidget& inspector = Inspector(form);
  for (auto _ : state) RepaintBoth(form, inspector);
}

void BM_UnitStepWithInspector(benchmark::State& state) {
  TMainForm& form = *fixture->Form;
  QWidget& inspector = Inspector(form);
  for (auto _ : state) {
    Step(*Named<UnitScrollBar>(form, "UnitNrBar"));
    // What the next turn of the event loop does for the inspector; the window's own changes are
    // painted once, by the repaint, as in BM_UnitStep.
    static_cast<TRecordInspectorForm&>(inspector).Refresh();
    RepaintBoth(form, inspector);
  }
  CheckNoMessages(state);
}

void BM_InspectorShown(benchmark::State& state) {
  TMainForm& form = *fixture->Form;
  for (auto _ : state) {
    state.PauseTiming();
    Inspector(form).hide();
    QApplication::processEvents();
    state.ResumeTiming();
    RepaintBoth(form, Inspector(form));
  }
  CheckNoMessages(state);
}

BENCHMARK(BM_Repaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UnitStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UnitStepChangedOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
// After the window's own figures: from here on the inspector is open.
BENCHMARK(BM_RepaintWithInspector)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UnitStepWithInspector)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InspectorShown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  SetupApplicationLook(app);
  benchmark::Initialize(&argc, argv);
  try {
    Fixture f;
    Open(f);
    fixture = &f;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    fixture = nullptr;
    const auto repaint = reporter.MedianUs.find("BM_Repaint");
    const auto step = reporter.MedianUs.find("BM_UnitStep");
    const auto changed = reporter.MedianUs.find("BM_UnitStepChangedOnly");
    if (repaint != reporter.MedianUs.end() && step != reporter.MedianUs.end() && changed != reporter.MedianUs.end()) {
      std::printf("CPU time, medians:\n");
      std::printf("  repaint of the window           %8.1f us\n", repaint->second);
      std::printf("  unit step, then that repaint    %8.1f us   (goal below 1000 us)\n", step->second);
      std::printf("  step / repaint                  %8.2f x    (goal: within 2x)\n", step->second / repaint->second);
      std::printf("  unit step, changes painted only %8.1f us   (as the event loop shows it)\n", changed->second);
    }
    const auto both = reporter.MedianUs.find("BM_RepaintWithInspector");
    const auto stepBoth = reporter.MedianUs.find("BM_UnitStepWithInspector");
    const auto shown = reporter.MedianUs.find("BM_InspectorShown");
    if (repaint != reporter.MedianUs.end() && both != reporter.MedianUs.end() && stepBoth != reporter.MedianUs.end() &&
        shown != reporter.MedianUs.end()) {
      std::printf("With the record inspector open beside it:\n");
      std::printf("  repaint of both windows         %8.1f us\n", both->second);
      std::printf("  unit step, then both repainted  %8.1f us\n", stepBoth->second);
      std::printf("  step / repaint of both          %8.2f x    (goal: within 2x)\n", stepBoth->second / both->second);
      std::printf("  inspector shown and painted     %8.1f us\n", shown->second);
      std::printf("  shown / repaint of both         %8.2f x    (goal: within 2x)\n", shown->second / both->second);
    }
    f.Form->FormDestroy();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ui_bench: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
