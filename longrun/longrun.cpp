// A long run of the real window on the offscreen platform: a 64-unit document is stepped through
// thousands of times with typed edits and regular saves, while resident memory and the heap in use
// are printed at intervals. At the end the saved files are read back and must hold the last edits.
//
//   unitedit_longrun [STEPS] [SAVE_EVERY]
//
// Output lines (for longrun/run.sh):
//   sample step=S saves=N rss_kib=R heap_kib=H ms=T   (ms since the program started)
//   warmup ... / end ...   the same fields, after 10% of the steps and after the last step
//   done steps=S saves=N seconds=X verified_units=U
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableWidget>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/unitdocument.h"
#include "look.h"
#include "uitest_util.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/unitscrollbar.h"

namespace {

constexpr int kUnits = 64;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Bytes handed out by malloc and not yet freed: what a leak makes grow, unlike RSS, which also
// holds freed pages malloc keeps.
long HeapKiB() {
  const struct mallinfo2 mi = mallinfo2();
  return static_cast<long>((mi.uordblks + mi.hblkhd) / 1024);
}

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// What the run typed into a unit; the read-back must find it.
struct Edits {
  int Energy = -1;
  std::string Name;
  std::array<int, 4> Power{-1, -1, -1, -1};
};

class LongRun {
 public:
  LongRun(int steps, int saveEvery) : FSteps(steps), FSaveEvery(saveEvery) {}

  // clock: started first thing in main, so that its times line up with a profiler's.
  void Run(const QElapsedTimer& clock) {
    const std::string unitFile = WriteGameFolder();
    WriteSettingsFile(FDir, FDir.Root(), 0);
    FForm = MakeMainForm(FDir);
    Check(Activate(*FForm), "the window did not become active");
    OpenDocument(*FForm, unitFile);
    Check(Activate(*FForm), "the window did not become active after File > Open");
    Check(FForm->Document().Units.Count() == kUnits, "the document did not open with 64 units");
    Check(FForm->Document().HaveNames() && FForm->Document().HaveWeaponNames(),
          "the document opened without its names files");
    CheckNoMessages();
    Print("start", 0, clock);

    const int sampleEvery = std::max(1, FSteps / 20);
    for (int step = 1; step <= FSteps; ++step) {
      EditUnit(step);
      if (step % FSaveEvery == 0) Save(step);
      NextUnit();
      QApplication::processEvents();  // paints and deferred deletes, as the event loop would
      CheckNoMessages();
      if (step % sampleEvery == 0) Print("sample", step, clock);
      if (step == std::max(1, FSteps / 10)) Print("warmup", step, clock);
    }
    Print("end", FSteps, clock);

    Save(FSteps + 1);  // the unit on screen is stored by the save
    CheckNoMessages();
    const int verified = Verify(unitFile);
    FForm->FormDestroy();
    FForm.reset();
    std::printf("done steps=%d saves=%d seconds=%.1f verified_units=%d\n", FSteps, FSaves,
                static_cast<double>(clock.elapsed()) / 1000.0, verified);
  }

 private:
  // LIB/unit0.dat with its names files in GER, where a German setup keeps them.
  std::string WriteGameFolder() {
    const std::vector<TMemUnit> units = DocUnits(kUnits);
    const UnitTable table = ToTable(units);
    FDir.MakeDir("LIB");
    FDir.MakeDir("GER");
    WriteFileBytes(FDir.Path("LIB/unit0.dat"), UnitFileBytes(units));
    WriteFileBytes(FDir.Path("GER/UNIT000.TXT"), BuildUnitNamesFile(table, true, kDefaultScrambleKey));
    WriteFileBytes(FDir.Path("GER/WC000.DAT"), BuildWeaponNamesFile(table, kDefaultScrambleKey));
    return FDir.Path("LIB/unit0.dat");
  }

  int CurrentUnit() const { return Named<QLabel>(*FForm, "UnitNrLabel")->text().toInt(); }

  // Replaces a control's text as the user does: select all, type.
  static void Type(QWidget* w, const QString& text) {
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
  }

  // A spin edit, the first name and one weapon's power, all typed.
  void EditUnit(int step) {
    const int unit = CurrentUnit();
    Edits& e = FEdits[unit];

    e.Energy = (step * 7 + unit) % 256;
    Type(&Child<SpinEdit>(*FForm, "Energy"), QString::number(e.Energy));

    e.Name = "Run " + std::to_string(step % 100000) + "." + std::to_string(unit);
    Type(&Child<NameEdit>(*FForm, "Name0"), QString::fromStdString(e.Name));

    const int weapon = step % 4;
    auto& grid = Child<QTableWidget>(*FForm, "WeaponsGrid");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(weapon + 1, 1)).center());
    Check(grid.currentRow() == weapon + 1,
          "a click on the weapons grid did not select row " + std::to_string(weapon + 1));
    e.Power[weapon] = (step * 13 + unit) % 65536;
    Type(&Child<SpinEdit>(*FForm, "WpnPower"), QString::number(e.Power[weapon]));
  }

  // Ctrl+Page Down from the control that has the focus; past the last unit, Home on the selector.
  void NextUnit() {
    const int unit = CurrentUnit();
    if (unit == kUnits - 1) {
      Named<UnitScrollBar>(*FForm, "UnitNrBar")->setFocus();
      QTest::keyClick(Named<UnitScrollBar>(*FForm, "UnitNrBar"), Qt::Key_Home);
      Check(CurrentUnit() == 0, "Home on the selector did not go to unit 0");
      return;
    }
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : FForm.get(), Qt::Key_PageDown, Qt::ControlModifier);
    Check(CurrentUnit() == unit + 1, "Ctrl+Page Down did not step from unit " + std::to_string(unit));
  }

  // F2 and Ctrl+S in turn.
  void Save(int step) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus != nullptr ? focus : FForm.get();
    if (step / FSaveEvery % 2 == 0)
      QTest::keyClick(target, Qt::Key_F2);
    else
      QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
    ++FSaves;
    CheckNoMessages();
  }

  // Reads the saved files back and compares every unit with what was typed into it; fields the
  // run never typed into must be as written at the start.
  int Verify(const std::string& unitFile) {
    const OpenedDocument opened = OpenUnitDocument(unitFile, 0, kDefaultScrambleKey);
    Check(opened.Warnings.empty(), "the saved document reads back with warnings");
    const UnitTable& read = opened.Document.Units;
    Check(read.Count() == kUnits, "the saved unit file does not hold 64 units");
    Check(read == FForm->Document().Units, "the saved files differ from the document in the window");
    int verified = 0;
    for (int i = 0; i < kUnits; ++i) {
      const TMemUnit& u = read[i];
      const TMemUnit original = DocUnit(i);
      const Edits& e = FEdits[i];
      const std::string unit = "unit " + std::to_string(i) + ": ";
      Check(u.Armor == original.Armor && u.Material == original.Material && u.Mass == original.Mass &&
                u.Names[1] == original.Names[1] && u.Weapons[0].Name == original.Weapons[0].Name,
            unit + "a field the run did not edit changed");
      if (e.Energy < 0) continue;
      Check(u.Energy == e.Energy, unit + "Energy " + std::to_string(u.Energy) + ", typed " + std::to_string(e.Energy));
      Check(u.Names[0] == e.Name, unit + "name \"" + u.Names[0] + "\", typed \"" + e.Name + "\"");
      for (int w = 0; w < 4; ++w) {
        const int expected = e.Power[w] >= 0 ? e.Power[w] : original.Weapons[w].Power;
        Check(u.Weapons[w].Power == expected, unit + "weapon " + std::to_string(w) + " power " +
                                                  std::to_string(u.Weapons[w].Power) + ", typed " +
                                                  std::to_string(expected));
      }
      ++verified;
    }
    return verified;
  }

  void CheckNoMessages() {
    if (FMessages.Messages.empty()) return;
    const RecordedMessage& m = FMessages.Messages.front();
    throw std::runtime_error("the window reported: " + m.Text.toStdString());
  }

  void Print(const char* what, int step, const QElapsedTimer& clock) {
    std::printf("%s step=%d saves=%d rss_kib=%ld heap_kib=%ld ms=%lld\n", what, step, FSaves, ResidentKiB(), HeapKiB(),
                static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
  }

  int FSteps;
  int FSaveEvery;
  int FSaves = 0;
  std::array<Edits, kUnits> FEdits{};
  ScratchDir FDir;
  MessageRecorder FMessages;
  std::unique_ptr<TMainForm> FForm;
};

int Argument(int argc, char** argv, int index, int fallback) {
  if (argc <= index) return fallback;
  const int value = std::atoi(argv[index]);
  if (value < 1) throw std::invalid_argument(std::string("not a positive number: ") + argv[index]);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetupApplicationLook(app);
  try {
    LongRun run(Argument(argc, argv, 1, 5000), Argument(argc, argv, 2, 10));
    run.Run(clock);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unitedit_longrun: %s\n", e.what());
    return 1;
  }
  return 0;
}
