// The table of all units against a bare QTableView over a QStandardItemModel of the same cells,
// on the offscreen platform, over a 64-unit document: opening (window made, model filled, shown
// and painted, then closed) and filtering (a filter typed and painted, then cleared and painted).
// Prints the medians of CPU time and their ratios at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "look.h"
#include "medianreporter.h"
#include "uitest_util.h"
#include "unitdata/unitfields.h"
#include "unitstable.h"
#include "widgets/cp1252.h"

namespace {

// The document's size, the bare model's row count and the count BM_FilterBare expects once its
// filter is cleared. The 11 matches that kFilter and BM_FilterTable count on follow from it too,
// so change them together.
constexpr int kUnits = 64;
// Found in 11 of the 64 names ("Walker 1", "Walker 10".. "Walker 19").
const QString kFilter = QStringLiteral("walker 1");

UnitDocument MakeDocument() {
  UnitDocument doc;
  doc.UnitFileName = "unit0.dat";
  doc.NamesFileName = "UNIT000.TXT";
  doc.WeaponNamesFileName = "WC000.DAT";
  doc.Units = ToTable(DocUnits(kUnits));
  return doc;
}

// Built on the first call and then shared by reference, so the bare table and the form are filled
// from the same units.
const UnitDocument& Document() {
  static const UnitDocument doc = MakeDocument();
  return doc;
}

// The bare table: the same cells as text and numbers in a standard model, a filter line above.
struct BareTable {
  // Parent of the model, proxy, filter line and view below, which it deletes with itself; the
  // plain pointers must not be deleted by hand.
  QWidget Window;
  QStandardItemModel* Model = nullptr;
  QSortFilterProxyModel* Proxy = nullptr;
  QLineEdit* Filter = nullptr;
  QTableView* View = nullptr;

  BareTable() {
    const auto& fields = UnitFields();
    Model = new QStandardItemModel(kUnits, static_cast<int>(fields.size()), &Window);
    for (int u = 0; u < kUnits; ++u)
      for (std::size_t c = 0; c < fields.size(); ++c) {
        auto* item = new QStandardItem;
        const TMemUnit& unit = Document().Units[static_cast<std::size_t>(u)];
        // Numbers are stored as numbers, not text, so that the proxy sorts 9 before 10. The model
        // takes ownership of each item in setItem.
        if (fields[c].IsText())
          item->setData(AnsiToQString(GetFieldText(fields[c], unit)), Qt::DisplayRole);
        else
          item->setData(static_cast<qlonglong>(GetFieldNumber(fields[c], unit)), Qt::DisplayRole);
        Model->setItem(u, static_cast<int>(c), item);
      }
    Proxy = new QSortFilterProxyModel(&Window);
    Proxy->setSourceModel(Model);
    Proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // -1 matches against all columns: a row stays when any of its cells contains the text.
    Proxy->setFilterKeyColumn(-1);
    Filter = new QLineEdit(&Window);
    // A direct connection, so the rows are already filtered when setText returns. An empty text
    // matches every row.
    QObject::connect(Filter, &QLineEdit::textChanged, Proxy, &QSortFilterProxyModel::setFilterFixedString);
    View = new QTableView(&Window);
    View->setModel(Proxy);
    View->setSortingEnabled(true);
    auto* layout = new QVBoxLayout(&Window);
    layout->addWidget(Filter);
    layout->addWidget(View);
    Window.resize(900, 560);
  }
};

// repaint() paints at once instead of queueing the work; processEvents() then handles what showing
// or painting left posted, so that it counts in the same iteration.
void Paint(QWidget& window) {
  window.repaint();
  QApplication::processEvents();
}

void BM_OpenBare(benchmark::State& state) {
  for (auto _ : state) {
    // Made and destroyed inside the loop, so the time covers building the model and tearing
    // everything down.
    BareTable bare;
    bare.Window.show();
    Paint(bare.Window);
  }
}

void BM_OpenTable(benchmark::State& state) {
  // Copied before the loop to keep the copy out of the time, and declared before the tables so
  // that it outlives them.
  const UnitTable saved = Document().Units;
  for (auto _ : state) {
    TUnitsTableForm table(Document(), saved, {}, nullptr);
    table.show();
    Paint(table);
  }
}

// setText changes the whole text at once, so the filter runs once for "walker 1", not once per
// letter. Clearing at the end matters for the next iteration: setting a text that is already there
// emits no textChanged.
void Type(QLineEdit& filter, QWidget& window) {
  filter.setText(kFilter);
  Paint(window);
  filter.clear();
  Paint(window);
}

void BM_FilterBare(benchmark::State& state) {
  BareTable bare;
  bare.Window.show();
  Paint(bare.Window);
  for (auto _ : state) Type(*bare.Filter, bare.Window);
  if (bare.Proxy->rowCount() != kUnits) state.SkipWithError("the bare filter did not clear");
}

void BM_FilterTable(benchmark::State& state) {
  const UnitTable saved = Document().Units;
  TUnitsTableForm table(Document(), saved, {}, nullptr);
  table.show();
  Paint(table);
  auto* filter = table.findChild<QLineEdit*>(QStringLiteral("UnitsFilter"));
  auto* view = table.findChild<QTableView*>(QStringLiteral("UnitsTable"));
  // Checked before the timed loop, so that a filter that matches nothing is not measured. The
  // count is read without a turn of the event loop, so the form must have filtered by the time
  // setText returns.
  filter->setText(kFilter);
  if (view->model()->rowCount() != 11) state.SkipWithError("the filter did not find the 11 units");
  filter->clear();
  for (auto _ : state) Type(*filter, table);
}

// Each benchmark runs five times and reports only the aggregates over those runs.
BENCHMARK(BM_OpenBare)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterBare)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterTable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The 0 keeps a platform already set in the environment. It must come before QApplication, which
  // reads the variable when it is constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  SetupApplicationLook(app);
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& m = reporter.MedianUs;
  const char* names[] = {"BM_OpenBare", "BM_OpenTable", "BM_FilterBare", "BM_FilterTable"};
  // A run narrowed with --benchmark_filter may lack one of the four; it ends here with 1, before
  // at() below could throw.
  for (const char* name : names)
    if (m.find(name) == m.end()) return 1;
  std::printf("CPU time, medians (64 units x %zu fields):\n", UnitFields().size());
  std::printf("  open: bare table %8.1f us, all units %8.1f us   %6.2f x   (goal: within 2x)\n", m.at("BM_OpenBare"),
              m.at("BM_OpenTable"), m.at("BM_OpenTable") / m.at("BM_OpenBare"));
  std::printf("  filter: bare     %8.1f us, all units %8.1f us   %6.2f x   (goal: within 2x)\n", m.at("BM_FilterBare"),
              m.at("BM_FilterTable"), m.at("BM_FilterTable") / m.at("BM_FilterBare"));
  benchmark::Shutdown();
  return 0;
}
