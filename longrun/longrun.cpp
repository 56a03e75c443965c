// A long run of the real window on the offscreen platform: a 64-unit document is worked on for
// thousands of steps of typed edits, undo, redo, Revert Unit and saves, mixed from a fixed seed,
// while resident memory and the heap in use are printed at intervals. A model of the same steps
// (the unit table and its undo history) must match the window's document at every step, and the
// saved files read back at the end must equal the model.
//
//   unitedit_longrun [STEPS] [SAVE_EVERY]
//
// SAVE_EVERY: on average one step in SAVE_EVERY is a save.
// Output lines (for longrun/run.sh):
//   sample step=S saves=N rss_kib=R heap_kib=H ms=T   (ms since the program started)
//   warmup ... / end ...   the same fields: once 10% of the steps are done and the undo history
//                          is full (or 90% of the steps are done), and after the last step
//   done steps=S saves=N seconds=X verified_units=U
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableWidget>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <fstream>
#include <random>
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

// The document as the run's steps should leave it: the records, the undo history of whole
// records, the records as last saved and the unit on screen.
class Model {
 public:
  explicit Model(const UnitTable& units) {
    for (std::size_t i = 0; i < units.Count(); ++i) Units.push_back(units[i]);
    Saved = Units;
  }
  // A change of the document; a typing run that changed nothing on the way ends what there was to
  // redo all the same, as its first keystroke did.
  void Change(int unit, const TMemUnit& after, bool endsRedo = false) {
    if (Units[unit] == after) {
      if (endsRedo) FHistory.resize(FDone);
      return;
    }
    FHistory.resize(FDone);
    FHistory.push_back({unit, Units[unit], after});
    Units[unit] = after;
    if (FHistory.size() > static_cast<std::size_t>(kUndoSteps)) FHistory.pop_front();
    FDone = FHistory.size();
  }
  void Undo() {
    if (FDone == 0) return;
    const Step& s = FHistory[--FDone];
    Units[s.Unit] = s.Before;
    Cur = s.Unit;
  }
  void Redo() {
    if (FDone == FHistory.size()) return;
    const Step& s = FHistory[FDone++];
    Units[s.Unit] = s.After;
    Cur = s.Unit;
  }
  bool HistoryFull() const { return FHistory.size() == static_cast<std::size_t>(kUndoSteps); }

  std::vector<TMemUnit> Units;
  std::vector<TMemUnit> Saved;
  int Cur = 0;

 private:
  struct Step {
    int Unit;
    TMemUnit Before, After;
  };
  std::deque<Step> FHistory;
  std::size_t FDone = 0;  // steps not undone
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
    FModel.emplace(FForm->Document().Units);
    Print("start", 0, clock);

    const int sampleEvery = std::max(1, FSteps / 20);
    bool warm = false;
    for (int step = 1; step <= FSteps; ++step) {
      DoStep(step);
      QApplication::processEvents();  // paints and deferred deletes, as the event loop would
      CheckNoMessages();
      CheckModel(step);
      if (step % sampleEvery == 0) Print("sample", step, clock);
      if (!warm && step >= std::max(1, FSteps / 10) && (FModel->HistoryFull() || step >= FSteps / 10 * 9)) {
        Print("warmup", step, clock);
        warm = true;
      }
    }
    Print("end", FSteps, clock);

    Save(FSteps + 1);
    CheckNoMessages();
    const int verified = Verify(unitFile);
    FForm->FormDestroy();
    FForm.reset();
    std::printf("done steps=%d saves=%d undos=%d redos=%d reverts=%d seconds=%.1f verified_units=%d\n", FSteps, FSaves,
                FUndos, FRedos, FReverts, static_cast<double>(clock.elapsed()) / 1000.0, verified);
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

  // Keys go to the control that has the focus, as the user's do.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : FForm.get(), key, modifiers);
  }

  void DoStep(int step) {
    const int pick = FRandom() % 100;
    const int saveShare = std::max(1, 100 / FSaveEvery);
    if (pick < saveShare)
      Save(step);
    else if (pick < 35)
      EditPanel(step);
    else if (pick < 60)
      EditWeapon(step);
    else if (pick < 75)
      Undo();
    else if (pick < 85)
      Redo(step);
    else if (pick < 92)
      Revert();
    else
      NextUnit();
  }

  // The first name and Energy typed, then the unit left: one step.
  void EditPanel(int step) {
    const int unit = FModel->Cur;
    TMemUnit after = FModel->Units[unit];
    after.Energy = static_cast<std::uint8_t>((step * 7 + unit) % 256);
    Type(&Child<SpinEdit>(*FForm, "Energy"), QString::number(after.Energy));
    after.Names[0] = "Run " + std::to_string(step % 100000) + "." + std::to_string(unit);
    Type(&Child<NameEdit>(*FForm, "Name0"), QString::fromStdString(after.Names[0]));
    NextUnit();
    FModel->Change(unit, after);
  }

  // One weapon picked in the grid and its power typed: one step.
  void EditWeapon(int step) {
    const int unit = FModel->Cur;
    const int weapon = static_cast<int>(FRandom() % 4);
    auto& grid = Child<QTableWidget>(*FForm, "WeaponsGrid");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(weapon + 1, 1)).center());
    Check(grid.currentRow() == weapon + 1,
          "a click on the weapons grid did not select row " + std::to_string(weapon + 1));
    TMemUnit after = FModel->Units[unit];
    const int before = after.Weapons[weapon].Power;
    after.Weapons[weapon].Power = static_cast<std::uint16_t>((step * 13 + unit) % 65536);
    const QString typed = QString::number(after.Weapons[weapon].Power);
    Type(&Child<SpinEdit>(*FForm, "WpnPower"), typed);
    bool changedOnTheWay = false;
    for (qsizetype k = 1; k <= typed.size(); ++k) changedOnTheWay |= typed.left(k).toInt() != before;
    FModel->Change(unit, after, changedOnTheWay);
  }

  void Undo() {
    Key(Qt::Key_Z, Qt::ControlModifier);
    FModel->Undo();
    ++FUndos;
  }

  // Ctrl+Y and Ctrl+Shift+Z in turn.
  void Redo(int step) {
    if (step % 2 == 0)
      Key(Qt::Key_Y, Qt::ControlModifier);
    else
      Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    FModel->Redo();
    ++FRedos;
  }

  void Revert() {
    Named<QAction>(*FForm, "EditRevert")->trigger();
    FModel->Change(FModel->Cur, FModel->Saved[FModel->Cur]);
    ++FReverts;
  }

  // Ctrl+Page Down from the control that has the focus; past the last unit, Home on the selector.
  void NextUnit() {
    const int unit = CurrentUnit();
    if (unit == kUnits - 1) {
      Named<UnitScrollBar>(*FForm, "UnitNrBar")->setFocus();
      QTest::keyClick(Named<UnitScrollBar>(*FForm, "UnitNrBar"), Qt::Key_Home);
      Check(CurrentUnit() == 0, "Home on the selector did not go to unit 0");
    } else {
      Key(Qt::Key_PageDown, Qt::ControlModifier);
      Check(CurrentUnit() == unit + 1, "Ctrl+Page Down did not step from unit " + std::to_string(unit));
    }
    FModel->Cur = CurrentUnit();
  }

  // F2 and Ctrl+S in turn.
  void Save(int step) {
    if (step % 2 == 0)
      Key(Qt::Key_F2);
    else
      Key(Qt::Key_S, Qt::ControlModifier);
    FModel->Saved = FModel->Units;
    ++FSaves;
    CheckNoMessages();
  }

  void CheckModel(int step) {
    const std::string at = "step " + std::to_string(step) + ": ";
    Check(CurrentUnit() == FModel->Cur,
          at + "unit " + std::to_string(CurrentUnit()) + " on screen, the model has " + std::to_string(FModel->Cur));
    const UnitTable& units = FForm->Document().Units;
    for (int i = 0; i < kUnits; ++i)
      Check(units[i] == FModel->Units[i], at + "unit " + std::to_string(i) + " differs from the model");
    const bool changed = !(FModel->Units == FModel->Saved);
    Check(FForm->windowTitle().endsWith(u'*') == changed, at + "the caption's \"*\" does not follow the model");
  }

  // Reads the saved files back: every unit must be the model's.
  int Verify(const std::string& unitFile) {
    const OpenedDocument opened = OpenUnitDocument(unitFile, 0, kDefaultScrambleKey);
    Check(opened.Warnings.empty(), "the saved document reads back with warnings");
    const UnitTable& read = opened.Document.Units;
    Check(read.Count() == kUnits, "the saved unit file does not hold 64 units");
    int verified = 0;
    for (int i = 0; i < kUnits; ++i) {
      Check(read[i] == FModel->Units[i], "unit " + std::to_string(i) + " of the saved files differs from the model");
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
  int FUndos = 0;
  int FRedos = 0;
  int FReverts = 0;
  std::mt19937 FRandom{24};  // a fixed seed: every run the same steps
  std::optional<Model> FModel;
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
