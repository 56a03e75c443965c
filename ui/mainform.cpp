#include "mainform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "dialogs/aboutform.h"
#include "dialogs/filedialogs.h"
#include "dialogs/gotounitform.h"
#include "dialogs/optionsform.h"
#include "document/documentedit.h"
#include "document/namecuts.h"
#include "document/saveas.h"
#include "document/unitclipboard.h"
#include "errorreport.h"
#include "fieldspanel.h"
#include "fileio/fileio.h"
#include "placement.h"
#include "settings/settings.h"
#include "unitchange.h"
#include "unitstable.h"
#include "weaponsband.h"
#include "widgets/cp1252.h"
#include "widgets/unitscrollbar.h"

namespace {

QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The files another program changed, one a line, then what the user may do.
QString ChangedFilesText(const std::vector<std::string>& files, const QString& ending) {
  QStringList shown;
  for (const std::string& file : files) shown << PathText(file);
  return QStringLiteral(
             "Another program has changed these files since they were opened or last saved here:\n\n%1\n\n%2")
      .arg(shown.join(QLatin1Char('\n')), ending);
}

QFrame* PlaceRule(QWidget* parent, const char* name, int x, int y, int width) {
  auto* rule = new QFrame(parent);
  rule->setObjectName(QString::fromLatin1(name));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  rule->setGeometry(x, y, width, 2);
  return rule;
}

void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

// So that F3, Enter opens a file: the file opened last when it is in the folder, else the
// first unit file there by name.
std::string PreselectedUnitFile(const std::string& initialDir, const std::string& lastOpened) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!lastOpened.empty() && fs::equivalent(fs::path(lastOpened).parent_path(), fs::path(initialDir), ec))
    return lastOpened;
  std::string first;
  for (auto it = fs::directory_iterator(fs::path(initialDir), ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() < 8 || !EqualsIgnoringAsciiCase(name.substr(0, 4), "unit") ||
        !EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".dat") || !it->is_regular_file(ec))
      continue;
    if (first.empty() || LessIgnoringAsciiCase(name, fs::path(first).filename().string())) first = it->path().string();
  }
  return first;
}

}  // namespace

TMainForm::TMainForm(std::string settingsPath, std::string firstRunGameDir, QWidget* parent)
    : QMainWindow(parent), FSettingsPath(std::move(settingsPath)), FFirstRunGameDir(std::move(firstRunGameDir)) {
  ChooseUnitFile = [this](const std::string& initialDir, const std::string& preselected) {
    return ChooseWithFileDialog(this, initialDir, preselected);
  };
  ChooseSaveFile = [this](const std::string& initialDir, const std::string& suggested) {
    return ChooseSaveWithFileDialog(this, initialDir, suggested);
  };
  RunModal = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
  FUndo = new QUndoStack(this);
  FUndo->setUndoLimit(kUndoSteps);
  // The stack moves its index after a step has run: only then can the actions follow it.
  connect(FUndo, &QUndoStack::indexChanged, this, [this] { UpdateEditing(); });
  CreateFrame();
  FormCreate();
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this] { ++FTypingRun; });
  FAboutForm = new TAboutForm(this);
  FOptionsForm = new TOptionsForm(this);
}

// The client area has no height until a document is open, so the rooms, most of the window's
// start-up, are made after its first frame rather than before it.
void TMainForm::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (FPanel == nullptr || !FStartFile.empty())
    QTimer::singleShot(0, this, [this] {
      CreateRooms();
      if (!FStartFile.empty()) OpenUnitFile(std::exchange(FStartFile, {}));
    });
}

void TMainForm::OpenWhenShown(std::string path) { FStartFile = std::move(path); }

// Frame, panel, band: the order of creation is the order of the Tab key.
void TMainForm::CreateRooms() {
  if (FPanel != nullptr) return;
  FPanel = new TFieldsPanel(FClient);
  // Its area takes in the unit selector, which must stay on top to be seen and clicked.
  FPanel->lower();
  FBand = new TWeaponsBand(FClient);
  connect(FPanel, &TFieldsPanel::Edited, this, [this] { UpdateModified(); });
  connect(FBand, &TWeaponsBand::Edited, this, [this] { UpdateModified(); });
  // The band's edit is one step; its first redo shows it back to the band.
  connect(FBand, &TWeaponsBand::WeaponEdited, this, [this](const TMemUnit& after, int weapon, int column, bool typed) {
    // FormDestroy empties the table while the controls can still announce a change.
    if (static_cast<std::size_t>(FCurUnit) >= FDoc.Units.Count()) return;
    PushUnitChange(FCurUnit, after, weapon, false, column, typed ? FTypingRun : -1);
  });
  connect(FBand, &TWeaponsBand::Refused, this, [this](const FieldError& error) { ReportFieldError(error); });
  // Made after the window was shown, they stay hidden until shown themselves.
  FPanel->show();
  FBand->show();
}

// Made on first use, also from a const method: the rooms are the window's own and made once.
TFieldsPanel& TMainForm::Panel() const {
  const_cast<TMainForm*>(this)->CreateRooms();
  return *FPanel;
}

TWeaponsBand& TMainForm::Band() const {
  const_cast<TMainForm*>(this)->CreateRooms();
  return *FBand;
}

// The settings are written by FormDestroy(), where a failure can still be shown.
TMainForm::~TMainForm() {
  // The stack and the controls go after this body: nothing of theirs may reach the window then.
  qApp->removeEventFilter(this);
  disconnect(qApp, nullptr, this, nullptr);
  delete FUnitsTable;  // it reads the document, which goes before the children
  disconnect(FUndo, nullptr, this, nullptr);
}

void TMainForm::CreateFrame() {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  // Fixed single border, system menu and minimize button; no maximize.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  menuBar()->setNativeMenuBar(false);

  FClient = new QWidget(this);
  FClient->setObjectName(QStringLiteral("Client"));
  setCentralWidget(FClient);

  auto action = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return a;
  };
  auto separator = [](QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };

  FFile1 = menuBar()->addMenu(QStringLiteral("&File"));
  FFile1->setObjectName(QStringLiteral("File1"));
  FFileOpen = action(FFile1, "FileOpen", QStringLiteral("&Open..."), &TMainForm::FileOpenClick);
  FFileOpen->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_O)});
  FFileSave = action(FFile1, "FileSave", QStringLiteral("&Save"), &TMainForm::FileSaveClick);
  FFileSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  FFileSave->setEnabled(false);
  FFileSaveAs = action(FFile1, "FileSaveAs", QStringLiteral("Save &As..."), &TMainForm::FileSaveAsClick);
  FFileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  FFileSaveAs->setEnabled(false);
  FN1 = separator(FFile1, "N1");
  FFileOptions = action(FFile1, "FileOptions", QStringLiteral("&Options..."), &TMainForm::FileOptionsClick);
  FN2 = separator(FFile1, "N2");
  FFileExit = action(FFile1, "FileExit", QStringLiteral("E&xit"), &TMainForm::FileExitClick);

  FEdit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
  FEdit1->setObjectName(QStringLiteral("Edit1"));
  FEditUndo = action(FEdit1, "EditUndo", QStringLiteral("&Undo"), &TMainForm::EditUndoClick);
  FEditUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  FEditRedo = action(FEdit1, "EditRedo", QStringLiteral("&Redo"), &TMainForm::EditRedoClick);
  FEditRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  FN3 = separator(FEdit1, "N3");
  FEditRevert = action(FEdit1, "EditRevert", QStringLiteral("Re&vert Unit"), &TMainForm::EditRevertClick);
  FN4 = separator(FEdit1, "N4");
  FEditCopyUnit = action(FEdit1, "EditCopyUnit", QStringLiteral("&Copy Unit"), &TMainForm::EditCopyUnitClick);
  FEditCopyUnit->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  FEditPasteUnit =
      action(FEdit1, "EditPasteUnit", QStringLiteral("&Paste Unit Values"), &TMainForm::EditPasteUnitClick);
  FEditPasteUnit->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  FEditCopyWeapon = action(FEdit1, "EditCopyWeapon", QStringLiteral("Copy &Weapon"), &TMainForm::EditCopyWeaponClick);
  FEditPasteWeapon =
      action(FEdit1, "EditPasteWeapon", QStringLiteral("Paste W&eapon"), &TMainForm::EditPasteWeaponClick);
  FN5 = separator(FEdit1, "N5");
  FEditGoTo = action(FEdit1, "EditGoTo", QStringLiteral("&Go to Unit..."), &TMainForm::EditGoToClick);
  FEditGoTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  for (QAction* a :
       {FEditUndo, FEditRedo, FEditRevert, FEditCopyUnit, FEditPasteUnit, FEditCopyWeapon, FEditPasteWeapon, FEditGoTo})
    a->setEnabled(false);

  FView1 = menuBar()->addMenu(QStringLiteral("&View"));
  FView1->setObjectName(QStringLiteral("View1"));
  FViewAllUnits = action(FView1, "ViewAllUnits", QStringLiteral("&All Units"), &TMainForm::ViewAllUnitsClick);
  FViewAllUnits->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  FViewAllUnits->setEnabled(false);

  FHelp1 = menuBar()->addMenu(QStringLiteral("&Help"));
  FHelp1->setObjectName(QStringLiteral("Help1"));
  FAbout1 = action(FHelp1, "About1", QStringLiteral("&About..."), &TMainForm::About1Click);

  // Stepping as the scroll bar does, so the unit being left is stored first.
  auto step = [this](const char* name, QKeySequence keys, QAbstractSlider::SliderAction direction) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, direction] { FUnitNrBar->triggerAction(direction); });
    return a;
  };
  FNextUnit = step("NextUnit", QKeySequence(Qt::CTRL | Qt::Key_PageDown), QAbstractSlider::SliderSingleStepAdd);
  FPreviousUnit = step("PreviousUnit", QKeySequence(Qt::CTRL | Qt::Key_PageUp), QAbstractSlider::SliderSingleStepSub);

  PlaceRule(FClient, "TopRule", 0, 0, kClientWidth);

  FUnitNumLabel = PlaceLabel(FClient, QStringLiteral("UnitNumLabel"), QString(), 540, 14);  // no count before a load
  PlaceLabel(FClient, QStringLiteral("UnitsLabel"), QStringLiteral("Units"), 560, 14);
  PlaceLabel(FClient, QStringLiteral("UnitNumberLabel"), QStringLiteral("Unit Number"), 608, 14);
  FUnitNrLabel = PlaceLabel(FClient, QStringLiteral("UnitNrLabel"), QStringLiteral("0"), 680, 14);
  FUnitNrBar = new UnitScrollBar(FClient);
  FUnitNrBar->setObjectName(QStringLiteral("UnitNrBar"));
  FUnitNrBar->setGeometry(696, 12, 73, 16);
  FUnitNrBar->setToolTip(
      QStringLiteral("Unit number: record N of the unit file, its 88 bytes from offset N × 88. "
                     "Ctrl+Page Down and Ctrl+Page Up step from any control"));
  connect(FUnitNrBar, &QScrollBar::valueChanged, this,
          [this](int position) { Guarded([&] { UnitNrBarChange(position); }); });

  PlaceLabel(FClient, QStringLiteral("WeaponsLabel"), QStringLiteral("Weapons"), 8, 352);
  PlaceRule(FClient, "WeaponsRule", 56, 358, 785 - 56);
}

void TMainForm::SetClientHeight(int height) {
  // The layout gives the menu bar its height for the window's width, which can exceed its size hint.
  int menuHeight = menuBar()->heightForWidth(kClientWidth);
  if (menuHeight < 0) menuHeight = menuBar()->sizeHint().height();
  setFixedSize(kClientWidth, menuHeight + height);
}

// The window manager may apply a new size after this returns, so the frame is worked out from
// the size asked for. A window growing from its menu strip keeps its middle where the strip was,
// as a window manager centres a new window.
void TMainForm::GrowToFullHeight() {
  const int before = height();
  SetClientHeight(kClientHeight);
  QScreen* screen = this->screen();
  if (screen == nullptr || !isVisible()) return;
  const QRect area = screen->availableGeometry();
  const QRect old = frameGeometry();
  const int decorations = old.height() - geometry().height();
  QRect frame(old.topLeft(), QSize(old.width(), height() + decorations));
  frame.translate(0, -(height() - before) / 2);
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  if (frame.topLeft() != old.topLeft()) move(pos() + frame.topLeft() - old.topLeft());
}

void TMainForm::FormCreate() {
  SetClientHeight(0);
  FBaseCaption = windowTitle();
  // Until a document is open the window is its menu strip, so the caption shows the way in.
  FCaption = FBaseCaption + QStringLiteral(" - press F3 to open a unit file");
  setWindowTitle(FCaption);
  // Nothing to edit: no control may take typing that would go nowhere.
  FClient->setEnabled(false);
  ReadSettings();
}

void TMainForm::ReadSettings() {
  // A settings file that cannot be read is reported; the run goes on with the defaults.
  FGameDir = DefaultGameDir();
  FVersion = 0;
  FScrambleKey = kDefaultScrambleKey;
  Guarded([&] {
    if (!FFirstRunGameDir.empty() && !SettingsFileExists(FSettingsPath)) {
      FGameDir = FFirstRunGameDir;
      return;
    }
    // The free function of the settings layer, which this method hides.
    Settings settings = ::ReadSettings(FSettingsPath);
    FGameDir = settings.GameDir;
    FVersion = settings.Version;
    if (!ParseScrambleKey(settings.ScrambleKey, FScrambleKey)) FScrambleKey = kDefaultScrambleKey;
    FSaveRun = SaveRun(settings.Backups);
  });
}

void TMainForm::WriteSettings() {
  Settings settings;
  settings.GameDir = FGameDir;
  settings.Version = FVersion;
  ::WriteSettings(FSettingsPath, settings);
}

void TMainForm::FormDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  FDoc.Units.Clear();
  if (FUnitsTable != nullptr) FUnitsTable->DocumentReset();
  Guarded([&] { WriteSettings(); });
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool close = false;
  Guarded([&] { close = MayDropDocument(); });
  if (close)
    event->accept();
  else
    event->ignore();
}

bool TMainForm::event(QEvent* event) {
  // After the activation is done, so that a question shows over the window.
  if (event->type() == QEvent::WindowActivate && FLoaded)
    QTimer::singleShot(0, this, [this] { Guarded([&] { CheckFilesOnDisk(); }); });
  return QMainWindow::event(event);
}

std::vector<std::pair<std::string, std::optional<std::string>>> TMainForm::DiskState(
    const std::vector<std::string>& files) {
  std::vector<std::pair<std::string, std::optional<std::string>>> state;
  for (const std::string& path : files) {
    std::error_code ec;
    state.emplace_back(path, std::filesystem::exists(path, ec) ? std::optional(ReadWholeFile(path)) : std::nullopt);
  }
  return state;
}

void TMainForm::CheckFilesOnDisk() {
  if (!FLoaded || FCheckingDisk || QApplication::activeModalWidget() != nullptr || !isActiveWindow()) return;
  std::vector<std::string> changed;
  std::vector<std::pair<std::string, std::optional<std::string>>> now;
  try {
    changed = ChangedOnDisk(FDoc);
    now = DiskState(changed);
  } catch (const std::exception&) {
    return;  // a file that cannot be read now is reported by the save, not at every return to the window
  }
  if (now.empty() || now == FDiskSaid) return;
  FDiskSaid = now;
  const QScopedValueRollback<bool> checking(FCheckingDisk, true);
  Question q;
  q.Text = ChangedFilesText(changed, QStringLiteral("Open them again to see its changes?"));
  q.Discard = false;
  q.Warning = true;
  q.Accept = QStringLiteral("&Reopen");
  q.Reject = QStringLiteral("&Not Now");
  if (Ask(q) != Answer::Save || !MayDropDocument()) return;
  OpenChosenFile(FDoc.UnitFileName);
}

void TMainForm::FileOpenClick() {
  if (!MayDropDocument()) return;
  const std::string initialDir = FGameDir + "LIB";
  std::optional<std::string> path = ChooseUnitFile(initialDir, PreselectedUnitFile(initialDir, FDoc.UnitFileName));
  if (!path) return;
  OpenChosenFile(*path);
}

void TMainForm::OpenUnitFile(const std::string& path) {
  Guarded([&] { OpenChosenFile(path); });
}

// The window takes its full height once a document has loaded: a failed first Open leaves the
// menu strip, not controls that edit nothing.
void TMainForm::OpenChosenFile(const std::string& path) {
  LoadUnitFile(path);
  FClient->setEnabled(true);
  if (height() < kClientHeight) GrowToFullHeight();
  FFileSave->setEnabled(true);
  FFileSaveAs->setEnabled(true);
  FViewAllUnits->setEnabled(true);
  FCaption = FBaseCaption + QStringLiteral(" - ") + PathText(FDoc.UnitFileName);
  UpdateModified();
}

// The new document is read whole before the window changes, so a failed open leaves the
// previous document as it was.
void TMainForm::LoadUnitFile(const std::string& path) {
  OpenedDocument opened = OpenUnitDocument(path, FVersion, FScrambleKey, OpenFor::Editing);
  ShowOpenWarnings(opened.Warnings);

  FLoaded = false;
  FDoc = std::move(opened.Document);
  // A position beyond the new end moves to it and shows that record; FLoaded keeps the old
  // panel out of the new table.
  FUnitNrBar->SetMaximumChecked(static_cast<int>(FDoc.Units.Count()) - 1);
  SetLabelText(FUnitNumLabel, QString::number(FDoc.Units.Count()));
  EnableNames(FDoc.HaveNames());
  EnableWeaponNames(FDoc.HaveWeaponNames());
  FCurUnit = 0;
  if (FUnitNrBar->value() == 0)
    ShowUnit(FDoc.Units[0]);  // the position does not change, so no change event shows it
  else
    FUnitNrBar->setValue(0);
  FSavedUnits = FDoc.Units;
  FDiskSaid.clear();
  FUndo->clear();
  FLoaded = true;
  if (FUnitsTable != nullptr) FUnitsTable->DocumentReset();
}

// One box a warning; the files made writable are said together.
void TMainForm::ShowOpenWarnings(const std::vector<DocumentWarning>& warnings) {
  QStringList writable;
  const DocumentWarning* one = nullptr;
  for (const DocumentWarning& warning : warnings) {
    if (warning.Kind == WarningKind::MadeWritable) {
      writable << PathText(warning.Path);
      one = &warning;
    } else {
      ShowWarning(QFile::decodeName(QByteArray::fromStdString(warning.Message())));
    }
  }
  if (writable.size() == 1)
    ShowWarning(QFile::decodeName(QByteArray::fromStdString(one->Message())));
  else if (!writable.isEmpty())
    ShowWarning(QStringLiteral("These files were read-only (as files copied from a CD are); they are made writable "
                               "so that they can be saved:\n\n%1")
                    .arg(writable.join(QLatin1Char('\n'))));
}

void TMainForm::ShowUnit(const TMemUnit& record) {
  Panel().ShowUnit(record);
  Band().ShowUnit(record);
}

QString TMainForm::UnitText() const {
  return QString::fromStdString(
      UnitLabel(static_cast<std::size_t>(FCurUnit), Panel().ShownName().toUtf8().toStdString()));
}

// A store that changes the record is a step of the undo history, also one cut short by a value
// that does not fit (the fields before it are written).
FieldResult TMainForm::StoreCurrentUnit() {
  TMemUnit stored = FDoc.Units[FCurUnit];
  FieldResult error = Panel().StoreUnit(stored);
  PushUnitChange(FCurUnit, stored, -1, false);
  return error;
}

void TMainForm::ReportFieldError(const FieldError& error) { ReportError(FieldErrorMessage(UnitText(), error)); }

void TMainForm::UnitNrBarChange(int position) {
  SetLabelText(FUnitNrLabel, QString::number(position));
  if (FLoaded) {
    if (FieldResult error = StoreCurrentUnit()) {
      // The unit on screen stays the unit edited: the selector goes back to it without another
      // change event, and a held slider is let go so that one failure gives one report.
      FUnitNrBar->StopRepeat();
      {
        const QSignalBlocker quiet(FUnitNrBar);
        FUnitNrBar->setValue(FCurUnit);
      }
      SetLabelText(FUnitNrLabel, QString::number(FCurUnit));
      ReportFieldError(*error);
      return;
    }
  }
  FCurUnit = position;  // before ShowUnit: the band's edits are steps of the current unit
  ShowUnit(FDoc.Units[FCurUnit]);
  UpdateModified();
}

bool TMainForm::GoToUnit(int unit) {
  if (!FLoaded) return false;
  FUnitNrBar->setValue(unit);
  return FCurUnit == unit;
}

bool TMainForm::DocumentChanged() const {
  if (!FLoaded) return false;
  if (!(FDoc.Units == FSavedUnits)) return true;
  // The panel's edits reach the record only when the unit is left: compare what it would store.
  TMemUnit shown = FDoc.Units[FCurUnit];
  if (Panel().StoreUnit(shown)) return true;  // a number that cannot be stored was typed
  return !(shown == FDoc.Units[FCurUnit]);
}

void TMainForm::UpdateModified() {
  setWindowTitle(DocumentChanged() ? FCaption + QLatin1Char('*') : FCaption);
  UpdateEditing();
}

void TMainForm::PushUnitChange(int unit, const TMemUnit& after, int weapon, bool show, int column, int run) {
  if (FDoc.Units[unit] == after) return;
  FUndo->push(new UnitChange([this](int u, const TMemUnit& r, int w, bool s) { ApplyUnitChange(u, r, w, s); }, unit,
                             FDoc.Units[unit], after, weapon, show, column, run));
}

void TMainForm::ApplyUnitChange(int unit, const TMemUnit& record, int weapon, bool show) {
  FDoc.Units.At(static_cast<std::size_t>(unit)) = record;
  if (show) {
    FCurUnit = unit;  // before the band shows: its edits are steps of the current unit
    {
      const QSignalBlocker quiet(FUnitNrBar);
      FUnitNrBar->setValue(unit);
    }
    SetLabelText(FUnitNrLabel, QString::number(unit));
    Band().SelectWeapon(weapon);
    ShowUnit(FDoc.Units[unit]);
  } else if (unit == FCurUnit) {
    Band().FollowUnit(record);  // the band's next edit starts from the record as it is now
  }
  UpdateModified();
  if (FUnitsTable != nullptr) FUnitsTable->UnitChanged(unit);
}

bool TMainForm::UnstoredOnScreen() const {
  // FormDestroy empties the table while the controls can still announce a change.
  if (!FLoaded || static_cast<std::size_t>(FCurUnit) >= FDoc.Units.Count()) return false;
  const TMemUnit& record = FDoc.Units[FCurUnit];
  TMemUnit shown = record;
  if (Panel().StoreUnit(shown) || !(shown == record)) return true;
  return Band().StoreUnit(shown).has_value();
}

// Edits not yet stored are taken back first; then the document's last step.
void TMainForm::EditUndoClick() {
  if (!FLoaded) return;
  if (UnstoredOnScreen()) {
    ShowUnit(FDoc.Units[FCurUnit]);
    UpdateModified();
    return;
  }
  FUndo->undo();
}

// The panel's edits are stored first: a new change ends what there was to redo.
void TMainForm::EditRedoClick() {
  if (!FLoaded) return;
  if (FieldResult error = StoreCurrentUnit()) {
    UpdateModified();
    ReportFieldError(*error);
    return;
  }
  FUndo->redo();
}

// One step from what the panel shows back to the file's record.
void TMainForm::EditRevertClick() {
  if (!FLoaded) return;
  TMemUnit shown = FDoc.Units[FCurUnit];
  if (FieldResult error = Panel().StoreUnit(shown)) {
    UpdateModified();
    ReportFieldError(*error);
    return;
  }
  const TMemUnit& saved = FSavedUnits[FCurUnit];
  if (shown == saved) {
    ShowUnit(FDoc.Units[FCurUnit]);  // a weapon value typed and refused goes too
    UpdateModified();
    return;
  }
  FUndo->push(new UnitChange([this](int u, const TMemUnit& r, int w, bool s) { ApplyUnitChange(u, r, w, s); }, FCurUnit,
                             shown, saved, -1, true));
}

void TMainForm::UpdateEditing() {
  FEditRevert->setEnabled(FLoaded);
  for (QAction* a : {FEditCopyUnit, FEditPasteUnit, FEditCopyWeapon, FEditPasteWeapon, FEditGoTo})
    a->setEnabled(FLoaded);
  FEditRedo->setEnabled(FLoaded && FUndo->canRedo());
  FEditUndo->setEnabled(FLoaded && (FUndo->canUndo() || UnstoredOnScreen()));
  if (!FLoaded || FPanel == nullptr || static_cast<std::size_t>(FCurUnit) >= FSavedUnits.Count() ||
      static_cast<std::size_t>(FCurUnit) >= FDoc.Units.Count())
    return;
  Panel().SetFileRecord(FSavedUnits[FCurUnit]);
  Band().SetFileRecord(FSavedUnits[FCurUnit]);
}

void TMainForm::EditCopyUnitClick() {
  if (!FLoaded) return;
  TMemUnit shown = FDoc.Units[FCurUnit];
  if (FieldResult error = Panel().StoreUnit(shown)) {
    ReportFieldError(*error);
    return;
  }
  const std::string text =
      UnitClipboardText(FDoc, shown, static_cast<std::size_t>(FCurUnit), NamesLanguage(FDoc, FVersion));
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TMainForm::EditPasteUnitClick() {
  const std::string text = QGuiApplication::clipboard()->text().toUtf8().toStdString();
  PasteIntoUnit(
      [&](const TMemUnit& shown) {
        return PastedUnit(FDoc, static_cast<std::size_t>(FCurUnit), shown, text, NamesLanguage(FDoc, FVersion));
      },
      -1);
}

// The weapon as stored: each edit of the band is a step of the document as it is made.
void TMainForm::EditCopyWeaponClick() {
  if (!FLoaded) return;
  const std::string text =
      WeaponClipboardText(FDoc, FDoc.Units[FCurUnit], Band().SelectedWeapon(), NamesLanguage(FDoc, FVersion));
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TMainForm::EditPasteWeaponClick() {
  const std::string text = QGuiApplication::clipboard()->text().toUtf8().toStdString();
  const int weapon = Band().SelectedWeapon();
  PasteIntoUnit(
      [&](const TMemUnit& shown) {
        return PastedWeapon(FDoc, static_cast<std::size_t>(FCurUnit), shown, weapon, text,
                            NamesLanguage(FDoc, FVersion));
      },
      weapon);
}

// As Revert Unit: the panel's edits go into the step's "before", so undo gives them back.
void TMainForm::PasteIntoUnit(const std::function<Pasted(const TMemUnit& shown)>& paste, int weapon) {
  if (!FLoaded) return;
  TMemUnit shown = FDoc.Units[FCurUnit];
  if (FieldResult error = Panel().StoreUnit(shown)) {
    ReportFieldError(*error);
    return;
  }
  Pasted pasted;
  try {
    pasted = paste(shown);
  } catch (const std::exception& e) {
    ReportError(ErrorText(e));
    return;
  }
  if (!(pasted.Unit == shown))
    FUndo->push(new UnitChange([this](int u, const TMemUnit& r, int w, bool s) { ApplyUnitChange(u, r, w, s); },
                               FCurUnit, shown, pasted.Unit, weapon, true));
  if (!pasted.LeftOut.empty()) ShowWarning(QString::fromUtf8(pasted.LeftOut.c_str()));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* a : {FEditUndo, FEditRedo, FEditCopyUnit, FEditPasteUnit})
      if (a->shortcuts().contains(keys)) {
        // Not the edit's: the shortcut map runs the action; while it is disabled, the key does
        // nothing rather than the edit's own undo.
        if (type == QEvent::ShortcutOverride) event->ignore();
        return true;
      }
  }
  return QMainWindow::eventFilter(watched, event);
}

namespace {

// The names a save cuts, each on a line: unit, which name, what is kept.
Question NameCutsQuestion(const UnitDocument& doc, const std::vector<NameCut>& cuts) {
  constexpr std::size_t kShown = 12;
  QStringList lines;
  for (const NameCut& cut : cuts)
    lines << QStringLiteral("%1, %2: \"%3\" is saved as \"%4\"")
                 .arg(QString::fromStdString(UnitLabel(cut.Unit)), QString::fromLatin1(NameCutTitle(cut.Name)),
                      AnsiToQString(doc.Units[cut.Unit].Names[cut.Name]), AnsiToQString(cut.Kept));
  Question q;
  q.Discard = false;
  q.Warning = true;
  QStringList shown = lines.mid(0, static_cast<qsizetype>(kShown));
  if (lines.size() > static_cast<qsizetype>(kShown)) {
    shown << QStringLiteral("... and %1 more (Show Details...)").arg(lines.size() - static_cast<qsizetype>(kShown));
    q.Details = lines.join(QLatin1Char('\n'));
  }
  q.Text = QStringLiteral(
               "The unit-names file keeps 16 characters of a first and a second name and 4 of a short "
               "name. Saving cuts these names:\n\n%1\n\nSave them cut?")
               .arg(shown.join(QLatin1Char('\n')));
  return q;
}

// The names files a Save As would write over that belong to no file of this document (another
// game's, beside the chosen unit file); the file dialog asked only about the unit file.
QStringList ForeignNamesFiles(const UnitDocument& now, const UnitDocument& after) {
  QStringList found;
  for (const std::string& path : {after.NamesFileName, after.WeaponNamesFileName}) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) continue;
    const auto same = [&](const std::string& own) {
      return !own.empty() && std::filesystem::equivalent(path, own, ec);
    };
    if (!same(now.NamesFileName) && !same(now.WeaponNamesFileName)) found << PathText(path);
  }
  return found;
}

// Files another program changed since the open or the last save: write over them, save elsewhere, or not now.
Question ChangedOnDiskQuestion(const std::vector<std::string>& files) {
  Question q;
  q.Text = ChangedFilesText(
      files,
      QStringLiteral("Overwrite replaces its changes with yours. Save As keeps both: yours go to a file you choose."));
  q.Discard = false;
  q.Warning = true;
  q.Other = QStringLiteral("Save &As...");
  q.Accept = QStringLiteral("&Overwrite");
  q.Reject = QStringLiteral("Cancel");
  return q;
}

}  // namespace

bool TMainForm::SaveDocument(const std::string& saveAs) {
  if (FDoc.Units.Count() == 0) return false;
  if (FieldResult error = StoreCurrentUnit()) {
    UpdateModified();
    ReportFieldError(*error);
    return false;
  }
  try {
    const std::vector<NameCut> cuts = NameCuts(FDoc);
    if (!cuts.empty() && Ask(NameCutsQuestion(FDoc, cuts)) != Answer::Save) {
      UpdateModified();
      return false;
    }
    std::optional<SaveReport> report;
    OnDiskChanges changes = OnDiskChanges::Refuse;
    while (!report) {
      try {
        report = saveAs.empty() ? SaveUnitDocument(FDoc, FSaveRun, changes)
                                : SaveUnitDocumentAs(FDoc, saveAs, FVersion, FSaveRun, changes);
      } catch (const ChangedOnDiskError& e) {
        FDiskSaid = DiskState(e.Files);  // said here: coming back to the window does not say it again
        switch (Ask(ChangedOnDiskQuestion(e.Files))) {
          case Answer::Save:
            changes = OnDiskChanges::Overwrite;
            break;
          case Answer::Discard:
            UpdateModified();
            return SaveAsChosenFile();
          case Answer::Cancel:
            UpdateModified();
            return false;
        }
      }
    }
    // The document holds the names as the file does now, so the next save has nothing to ask.
    CutNames(FDoc);
    const auto onScreen = [this](const NameCut& c) { return c.Unit == static_cast<std::size_t>(FCurUnit); };
    if (std::any_of(cuts.begin(), cuts.end(), onScreen)) {
      Panel().ShowNames(FDoc.Units[FCurUnit]);
      Band().FollowUnit(FDoc.Units[FCurUnit]);
    }
    FSavedUnits = FDoc.Units;
    FDiskSaid.clear();
    if (FUnitsTable != nullptr) FUnitsTable->DocumentSaved();
    FUndo->setClean();  // a typing run after the save is a step of its own
    UpdateModified();
    for (const std::string& warning : report->Warnings)
      ShowWarning(QFile::decodeName(QByteArray::fromStdString(warning)));
  } catch (...) {
    UpdateModified();
    throw;
  }
  return true;
}

void TMainForm::FileSaveClick() { SaveDocument(); }

void TMainForm::FileSaveAsClick() { SaveAsChosenFile(); }

bool TMainForm::SaveAsChosenFile() {
  if (FDoc.Units.Count() == 0) return false;
  const std::filesystem::path own(FDoc.UnitFileName);
  const std::optional<std::string> path = ChooseSaveFile(own.parent_path().string(), own.filename().string());
  if (!path) return false;
  // Refused before the question about cut names, which would ask in vain.
  const SaveAsPlan plan = PlanSaveAs(FDoc, *path, FVersion);
  const QStringList foreign = ForeignNamesFiles(FDoc, plan.Document);
  if (!foreign.isEmpty()) {
    Question q;
    q.Text = QStringLiteral("Save As also replaces these names files:\n\n%1\n\nThey are kept as .bak. Replace them?")
                 .arg(foreign.join(QLatin1Char('\n')));
    q.Discard = false;
    q.Warning = true;
    q.Accept = QStringLiteral("&Replace");
    q.Reject = QStringLiteral("Cancel");
    if (Ask(q) != Answer::Save) return false;
  }
  // The names files in that folder may be read by other unit files too, whose names would change.
  TMemUnit shown = FDoc.Units[FCurUnit];
  SaveAsPlan stored = plan;
  if (!Panel().StoreUnit(shown)) stored.Document.Units.At(static_cast<std::size_t>(FCurUnit)) = shown;
  if (const std::vector<std::string> others = UnitFilesWhoseNamesChange(stored, FVersion, FScrambleKey);
      !others.empty()) {
    QStringList shownPaths;
    for (const std::string& other : others) shownPaths << PathText(other);
    QStringList names;
    for (const std::string* file : {&plan.Document.NamesFileName, &plan.Document.WeaponNamesFileName})
      if (!file->empty()) names << PathText(*file);
    Question q;
    q.Text = QStringLiteral(
                 "Save As writes %1, which these unit files read too; their names would change:\n\n%2\n\n"
                 "To keep their names, save into a folder of its own. Save anyway?")
                 .arg(names.join(QStringLiteral(" and ")), shownPaths.join(QLatin1Char('\n')));
    q.Discard = false;
    q.Warning = true;
    q.Accept = QStringLiteral("Save &Anyway");
    q.Reject = QStringLiteral("Cancel");
    if (Ask(q) != Answer::Save) return false;
  }
  if (!SaveDocument(*path)) return false;
  FCaption = FBaseCaption + QStringLiteral(" - ") + PathText(FDoc.UnitFileName);
  UpdateModified();
  return true;
}

bool TMainForm::MayDropDocument() {
  if (!DocumentChanged()) return true;
  const std::string name = std::filesystem::path(FDoc.UnitFileName).filename().string();
  Question q;
  q.Text = QStringLiteral("Save changes to %1?").arg(PathText(name));
  switch (Ask(q)) {
    case Answer::Save: {
      bool saved = false;
      Guarded([&] { saved = SaveDocument(); });
      return saved;
    }
    case Answer::Discard:
      return true;
    case Answer::Cancel:
      break;
  }
  return false;
}

void TMainForm::FileExitClick() { close(); }

void TMainForm::EnableNames(bool enabled) { Panel().EnableNames(enabled); }

void TMainForm::EnableWeaponNames(bool enabled) { Band().EnableWeaponNames(enabled); }

void TMainForm::FileOptionsClick() {
  const QString shownDir = PathText(FGameDir);
  OptionsChoice choice{shownDir, FVersion};
  // "Go back" at the question about the folder shows the dialog again with what was typed.
  for (bool back = false;; back = true) {
    const std::optional<OptionsChoice> chosen = FOptionsForm->Ask(choice, back, RunModal);
    if (!chosen) return;
    choice = *chosen;
    if (choice.Directory == shownDir || MayKeepGameDirectory(choice.Directory)) break;
  }
  // Text cannot carry every byte of a path: the directory's bytes stay unless the text was changed.
  if (choice.Directory != shownDir) FGameDir = AddTrailingSeparator(PathBytes(choice.Directory));
  const bool versionChanged = choice.Version != FVersion;
  FVersion = choice.Version;
  if (versionChanged && FLoaded && !FDoc.UnitFileName.empty()) OfferReopen();
}

bool TMainForm::MayKeepGameDirectory(const QString& typed) {
  if (typed.isEmpty()) return true;  // the game directory is then the current one
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(PathBytes(typed), ec);
  if (std::filesystem::is_directory(status)) return true;
  Question q;
  q.Text = (std::filesystem::exists(status) ? QStringLiteral("%1 is a file, not a folder")
                                            : QStringLiteral("The folder %1 does not exist"))
               .arg(typed) +
           QStringLiteral("; File > Open would start elsewhere.\n\nKeep it anyway?");
  q.Discard = false;
  q.Warning = true;
  q.Accept = QStringLiteral("Keep It");
  q.Reject = QStringLiteral("Go Back");
  return Ask(q) == Answer::Save;
}

void TMainForm::OfferReopen() {
  const std::string path = FDoc.UnitFileName;
  Question q;
  q.Text = QStringLiteral("The names of the %1 version are read at the next Open.\n\nReopen %2 now?")
               .arg(FVersion == 0 ? QStringLiteral("German") : QStringLiteral("English"),
                    PathText(std::filesystem::path(path).filename().string()));
  q.Discard = false;
  q.Accept = QStringLiteral("Reopen Now");
  q.Reject = QStringLiteral("Later");
  if (Ask(q) != Answer::Save || !MayDropDocument()) return;
  OpenChosenFile(path);
}

void TMainForm::About1Click() { FAboutForm->ShowModal(RunModal); }

void TMainForm::ViewAllUnitsClick() {
  if (!FLoaded) return;
  if (FUnitsTable == nullptr) {
    FUnitsTable = new TUnitsTableForm(FDoc, FSavedUnits, FSettingsPath, this);
    FUnitsTable->Model().CommitEdit = [this](const FieldEdit& edit) { CommitTableEdit(edit); };
    connect(FUnitsTable, &TUnitsTableForm::UnitChosen, this, [this](int unit) {
      Guarded([&] { GoToUnit(unit); });
      raise();
      activateWindow();
    });
    // The table is a place to work: the document's keys work there too.
    FUnitsTable->AddWindowActions({FFileSave, FEditGoTo, FEditUndo, FEditRedo});
  }
  FUnitsTable->ShowBeside(*this);
}

void TMainForm::CommitTableEdit(const FieldEdit& edit) {
  const int unit = static_cast<int>(edit.Unit);
  if (unit == FCurUnit) {
    if (FieldResult error = StoreCurrentUnit()) {
      UpdateModified();
      throw std::invalid_argument(FieldErrorMessage(UnitText(), *error).toStdString());
    }
  }
  // Made again over the stored panel, whose other edits it keeps.
  const UnitTable edited = EditedUnits(FDoc, {edit});
  PushUnitChange(unit, edited[edit.Unit], -1, unit == FCurUnit);
}

// The list shows the names as on screen, also those typed and not yet stored.
void TMainForm::EditGoToClick() {
  if (!FLoaded) return;
  if (FGoToForm == nullptr) FGoToForm = new TGoToUnitForm(this);
  UnitDocument shown = FDoc;
  (void)Panel().StoreUnit(shown.Units.At(static_cast<std::size_t>(FCurUnit)));
  if (const std::optional<int> unit = FGoToForm->Ask(std::move(shown), FCurUnit, RunModal)) GoToUnit(*unit);
}
