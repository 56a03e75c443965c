#include "mainform.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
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
#include "pathtext.h"
#include "placement.h"
#include "recordinspector.h"
#include "settings/settings.h"
#include "unitchange.h"
#include "unitstable.h"
#include "weaponsband.h"
#include "widgets/cp1252.h"
#include "widgets/unitscrollbar.h"

namespace {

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
// first unit file there by name. Only a help: a folder that is no path here (a settings file's
// bytes that are no UTF-8, on Windows) preselects nothing, and the dialog still opens.
std::string PreselectedUnitFile(const std::string& initialDir, const std::string& lastOpened) try {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!lastOpened.empty() && fs::equivalent(FsPath(lastOpened).parent_path(), FsPath(initialDir), ec))
    return lastOpened;
  std::string first;
  for (auto it = fs::directory_iterator(FsPath(initialDir), ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = Utf8Path(it->path().filename());
    if (name.size() < 8 || !EqualsIgnoringAsciiCase(name.substr(0, 4), "unit") ||
        !EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".dat") || !it->is_regular_file(ec))
      continue;
    if (first.empty() || LessIgnoringAsciiCase(name, Utf8Path(FsPath(first).filename()))) first = Utf8Path(it->path());
  }
  return first;
} catch (const std::exception&) {
  return {};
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
  FSession = new TEditSession(this);
  connect(FSession, &TEditSession::DocumentReset, this, [this] { OnDocumentReset(); });
  connect(FSession, &TEditSession::CurrentUnitChanged, this, [this](int unit) { OnCurrentUnitChanged(unit); });
  connect(FSession, &TEditSession::UnitChanged, this,
          [this](int unit, int weapon, bool show) { OnUnitChanged(unit, weapon, show); });
  connect(FSession, &TEditSession::Saved, this, [this] {
    FDiskSaid.clear();
    const int unit = FSession->CurrentUnit();
    Panel().SetFileRecord(FSession->SavedUnits()[unit]);
    Band().SetFileRecord(FSession->SavedUnits()[unit]);
    FCaption = FBaseCaption + QStringLiteral(" - ") + PathText(Document().UnitFileName);  // Save As names another
    UpdateCaption();
  });
  connect(FSession, &TEditSession::ModifiedChanged, this, [this] { UpdateCaption(); });
  connect(FSession, &TEditSession::EditingChanged, this, [this] { UpdateActions(); });
  CreateFrame();
  FormCreate();
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this] {
    FSession->EndTypingRun();
    UpdateActions();  // the focused field's own undo
  });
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

const UnitDocument& TMainForm::Document() const { return FSession->Document(); }

// Frame, panel, band: the order of creation is the order of the Tab key.
void TMainForm::CreateRooms() {
  if (FPanel != nullptr) return;
  FPanel = new TFieldsPanel(FClient);
  // Its area takes in the unit selector, which must stay on top to be seen and clicked.
  FPanel->lower();
  // The band edits a copy of the unit on screen; the session's step writes the document.
  FBand = new TWeaponsBand(FClient);
  FSession->SetPendingStore([this](TMemUnit& record) { return FPanel->StoreUnit(record); });
  connect(FPanel, &TFieldsPanel::Edited, this, [this] { FSession->PendingChanged(); });
  connect(FBand, &TWeaponsBand::Edited, this, [this] { UpdateActions(); });
  connect(FBand, &TWeaponsBand::WeaponEdited, this, [this](const TMemUnit& after, int weapon, int column, bool typed) {
    // FormDestroy closes the document while the controls can still announce a change.
    if (!FSession->IsOpen()) return;
    FSession->Apply(FSession->CurrentUnit(), after, weapon, false, column, typed);
  });
  connect(FBand, &TWeaponsBand::Refused, this, [this](const FieldError& error) {
    ReportFieldError(error);
    UpdateActions();
  });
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
  // The session and the controls go after this body: nothing of theirs may reach the window then.
  qApp->removeEventFilter(this);
  disconnect(qApp, nullptr, this, nullptr);
  delete FUnitsTable;  // it reads the document, which goes before the children
  delete FInspector;   // so does this, and it asks the rooms
  if (FPanel != nullptr) disconnect(FPanel, nullptr, this, nullptr);
  if (FBand != nullptr) disconnect(FBand, nullptr, this, nullptr);
  disconnect(FSession, nullptr, this, nullptr);
  FSession->SetPendingStore(nullptr);
}

// One row an action: its menu (none: the window's own), object name, caption (none: a
// separator), keys, handler, when it is enabled, whether its keys win over an edit's own, and
// whether it acts from another tool's window too.
struct TMainForm::ActionRow {
  const char* Menu;
  const char* Name;
  const char* Caption;
  std::vector<QKeySequence> Keys;
  void (TMainForm::*Handler)();
  When Enabled;
  bool OverEdits;
  bool Shared;
};

const std::vector<TMainForm::ActionRow>& TMainForm::ActionRows() {
  using K = QKeySequence;
  static const std::vector<ActionRow> rows{
      {"File1",
       "FileOpen",
       "&Open...",
       {K(Qt::Key_F3), K(Qt::CTRL | Qt::Key_O)},
       &TMainForm::FileOpenClick,
       When::Always,
       false,
       false},
      {"File1",
       "FileSave",
       "&Save",
       {K(Qt::Key_F2), K(Qt::CTRL | Qt::Key_S)},
       &TMainForm::FileSaveClick,
       When::Open,
       false,
       true},
      {"File1",
       "FileSaveAs",
       "Save &As...",
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
       &TMainForm::FileSaveAsClick,
       When::Open,
       false,
       false},
      {"File1", "N1", nullptr, {}, nullptr, When::Always, false, false},
      {"File1", "FileOptions", "&Options...", {}, &TMainForm::FileOptionsClick, When::Always, false, false},
      {"File1", "N2", nullptr, {}, nullptr, When::Always, false, false},
      {"File1", "FileExit", "E&xit", {}, &TMainForm::FileExitClick, When::Always, false, false},
      {"Edit1", "EditUndo", "&Undo", {K(Qt::CTRL | Qt::Key_Z)}, &TMainForm::EditUndoClick, When::CanUndo, true, true},
      {"Edit1",
       "EditRedo",
       "&Redo",
       {K(Qt::CTRL | Qt::Key_Y), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
       &TMainForm::EditRedoClick,
       When::CanRedo,
       true,
       true},
      {"Edit1", "N3", nullptr, {}, nullptr, When::Always, false, false},
      {"Edit1",
       "EditRevert",
       "Re&vert Unit",
       {K(Qt::CTRL | Qt::Key_R)},
       &TMainForm::EditRevertClick,
       When::Open,
       true,
       false},
      {"Edit1", "N4", nullptr, {}, nullptr, When::Always, false, false},
      {"Edit1",
       "EditCopyUnit",
       "&Copy Unit",
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
       &TMainForm::EditCopyUnitClick,
       When::Open,
       true,
       false},
      {"Edit1",
       "EditPasteUnit",
       "&Paste Unit Values",
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
       &TMainForm::EditPasteUnitClick,
       When::Open,
       true,
       false},
      {"Edit1",
       "EditCopyWeapon",
       "Copy &Weapon",
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
       &TMainForm::EditCopyWeaponClick,
       When::Open,
       true,
       false},
      {"Edit1",
       "EditPasteWeapon",
       "Paste W&eapon",
       {K(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
       &TMainForm::EditPasteWeaponClick,
       When::Open,
       true,
       false},
      {"Edit1", "N5", nullptr, {}, nullptr, When::Always, false, false},
      {"Edit1",
       "EditGoTo",
       "&Go to Unit...",
       {K(Qt::CTRL | Qt::Key_G)},
       &TMainForm::EditGoToClick,
       When::Open,
       false,
       true},
      {"View1",
       "ViewAllUnits",
       "&All Units",
       {K(Qt::CTRL | Qt::Key_T)},
       &TMainForm::ViewAllUnitsClick,
       When::Open,
       false,
       false},
      {"View1",
       "ViewRecordInspector",
       "Record &Inspector",
       {K(Qt::CTRL | Qt::Key_I)},
       &TMainForm::ViewRecordInspectorClick,
       When::Open,
       false,
       false},
      {"Help1", "About1", "&About...", {}, &TMainForm::About1Click, When::Always, false, false},
      // Stepping as the scroll bar does, so the unit being left is stored first.
      {nullptr,
       "NextUnit",
       nullptr,
       {K(Qt::CTRL | Qt::Key_PageDown)},
       &TMainForm::NextUnitClick,
       When::Always,
       false,
       false},
      {nullptr,
       "PreviousUnit",
       nullptr,
       {K(Qt::CTRL | Qt::Key_PageUp)},
       &TMainForm::PreviousUnitClick,
       When::Always,
       false,
       false},
  };
  return rows;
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

  struct MenuRow {
    const char* Name;
    const char* Caption;
  };
  static constexpr MenuRow kMenus[] = {{"File1", "&File"}, {"Edit1", "&Edit"}, {"View1", "&View"}, {"Help1", "&Help"}};
  for (const MenuRow& m : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(m.Caption));
    menu->setObjectName(QString::fromLatin1(m.Name));
  }
  for (const ActionRow& row : ActionRows()) {
    QMenu* menu = row.Menu == nullptr ? nullptr : menuBar()->findChild<QMenu*>(QString::fromLatin1(row.Menu));
    QAction* a = nullptr;
    if (row.Caption == nullptr && menu != nullptr) {
      a = menu->addSeparator();
    } else if (menu != nullptr) {
      a = menu->addAction(QString::fromLatin1(row.Caption));
    } else {
      a = new QAction(this);
      addAction(a);
    }
    a->setObjectName(QString::fromLatin1(row.Name));
    if (row.Handler == nullptr) continue;
    a->setShortcuts(QList<QKeySequence>(row.Keys.begin(), row.Keys.end()));
    connect(a, &QAction::triggered, this, [this, handler = row.Handler] { Guarded([&] { (this->*handler)(); }); });
    FActions.emplace_back(a, row.Enabled);
    if (row.OverEdits) FOverEdits.push_back(a);
    if (row.Shared) FShared.push_back(a);
  }
  FEditUndo = ActionNamed("EditUndo");
  FEditRedo = ActionNamed("EditRedo");
  UpdateActions();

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
  FSession->Close();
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
  if (event->type() == QEvent::WindowActivate && FSession->IsOpen())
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
  if (!FSession->IsOpen() || FCheckingDisk || QApplication::activeModalWidget() != nullptr || !isActiveWindow()) return;
  std::vector<std::string> changed;
  std::vector<std::pair<std::string, std::optional<std::string>>> now;
  try {
    changed = ChangedOnDisk(Document());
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
  if (Ask(q) != Answer::Yes || !MayDropDocument()) return;
  OpenChosenFile(Document().UnitFileName);
}

void TMainForm::FileOpenClick() {
  if (!MayDropDocument()) return;
  const std::string initialDir = FGameDir + "LIB";
  std::optional<std::string> path =
      ChooseUnitFile(initialDir, PreselectedUnitFile(initialDir, Document().UnitFileName));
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
}

// The new document is read whole before the window changes, so a failed open leaves the
// previous document as it was.
void TMainForm::LoadUnitFile(const std::string& path) {
  OpenedDocument opened = OpenUnitDocument(path, FVersion, FScrambleKey, OpenFor::Editing);
  ShowOpenWarnings(opened.Warnings);
  CreateRooms();
  FDiskSaid.clear();
  FSession->Reset(std::move(opened.Document));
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
      ShowWarning(CoreText(warning.Message()));
    }
  }
  if (writable.size() == 1)
    ShowWarning(CoreText(one->Message()));
  else if (!writable.isEmpty())
    ShowWarning(QStringLiteral("These files were read-only (as files copied from a CD are); they are made writable "
                               "so that they can be saved:\n\n%1")
                    .arg(writable.join(QLatin1Char('\n'))));
}

void TMainForm::ShowUnit(const TMemUnit& record) {
  Panel().ShowUnit(record);
  Band().ShowUnit(record);
}

void TMainForm::OnDocumentReset() {
  FShownUnit = -1;
  if (!FSession->IsOpen()) return;
  const UnitDocument& doc = Document();
  {
    const QSignalBlocker quiet(FUnitNrBar);
    FUnitNrBar->SetMaximumChecked(static_cast<int>(doc.Units.Count()) - 1);
    FUnitNrBar->setValue(0);
  }
  SetLabelText(FUnitNumLabel, QString::number(doc.Units.Count()));
  EnableNames(doc.HaveNames());
  EnableWeaponNames(doc.HaveWeaponNames());
  FCaption = FBaseCaption + QStringLiteral(" - ") + PathText(doc.UnitFileName);
  UpdateCaption();
  UpdateActions();
}

void TMainForm::OnCurrentUnitChanged(int unit) {
  if (unit != FShownUnit) ShowCurrentUnit();
}

void TMainForm::OnUnitChanged(int unit, int weapon, bool show) {
  if (unit != FSession->CurrentUnit()) return;
  if (!show) {
    Band().FollowUnit(FSession->Record(unit));  // the band's next edit starts from the record as it is now
    return;
  }
  Band().SelectWeapon(weapon);
  ShowCurrentUnit();
}

void TMainForm::ShowCurrentUnit() {
  const int unit = FSession->CurrentUnit();
  {
    const QSignalBlocker quiet(FUnitNrBar);
    FUnitNrBar->setValue(unit);
  }
  SetLabelText(FUnitNrLabel, QString::number(unit));
  ShowUnit(FSession->Record(unit));
  FShownUnit = unit;
  Panel().SetFileRecord(FSession->SavedUnits()[unit]);
  Band().SetFileRecord(FSession->SavedUnits()[unit]);
}

QString TMainForm::UnitText() const {
  return QString::fromStdString(
      UnitLabel(static_cast<std::size_t>(FSession->CurrentUnit()), Panel().ShownName().toUtf8().toStdString()));
}

// A store that changes the record is a step of the undo history, also one cut short by a value
// that does not fit (the fields before it are written).
bool TMainForm::StorePending() {
  if (FieldResult error = FSession->CommitPending()) {
    ReportFieldError(*error);
    return false;
  }
  return true;
}

void TMainForm::ReportFieldError(const FieldError& error) { ReportError(FieldErrorMessage(UnitText(), error)); }

void TMainForm::NextUnitClick() { FUnitNrBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }

void TMainForm::PreviousUnitClick() { FUnitNrBar->triggerAction(QAbstractSlider::SliderSingleStepSub); }

void TMainForm::UnitNrBarChange(int position) {
  SetLabelText(FUnitNrLabel, QString::number(position));
  if (!FSession->IsOpen()) return;
  if (FieldResult error = FSession->CommitPending()) {
    // The unit on screen stays the unit edited: the selector goes back to it without another
    // change event, and a held slider is let go so that one failure gives one report.
    FUnitNrBar->StopRepeat();
    {
      const QSignalBlocker quiet(FUnitNrBar);
      FUnitNrBar->setValue(FSession->CurrentUnit());
    }
    SetLabelText(FUnitNrLabel, QString::number(FSession->CurrentUnit()));
    ReportFieldError(*error);
    return;
  }
  FSession->SetCurrentUnit(position);
}

bool TMainForm::GoToUnit(int unit) {
  if (!FSession->IsOpen()) return false;
  FUnitNrBar->setValue(unit);
  return FSession->CurrentUnit() == unit;
}

bool TMainForm::DocumentChanged() const { return FSession->IsModified(); }

void TMainForm::UpdateCaption() { setWindowTitle(DocumentChanged() ? FCaption + QLatin1Char('*') : FCaption); }

QAction* TMainForm::ActionNamed(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

QList<QAction*> TMainForm::SharedActions() const { return {FShared.begin(), FShared.end()}; }

QLineEdit* TMainForm::FocusedTyping() const {
  QWidget* focus = QApplication::focusWidget();
  if (FPanel == nullptr || focus == nullptr || !FPanel->isAncestorOf(focus)) return nullptr;
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) return edit;
  if (qobject_cast<QAbstractSpinBox*>(focus) != nullptr) return focus->findChild<QLineEdit*>();
  return nullptr;
}

bool TMainForm::PanelUnstored() const {
  FieldResult error;
  const TMemUnit shown = FSession->ShownUnit(&error);
  return error.has_value() || !(shown == FSession->Record(FSession->CurrentUnit()));
}

bool TMainForm::BandRefused() const {
  if (!FSession->IsOpen() || FBand == nullptr) return false;
  TMemUnit shown = FSession->Record(FSession->CurrentUnit());
  return FBand->StoreUnit(shown).has_value();
}

void TMainForm::UpdateActions() {
  const bool open = FSession->IsOpen();
  const QLineEdit* typing = open ? FocusedTyping() : nullptr;
  for (const auto& [action, when] : FActions) {
    switch (when) {
      case When::Always:
        break;
      case When::Open:
        action->setEnabled(open);
        break;
      case When::CanUndo:
        action->setEnabled(FSession->CanUndo() || (typing != nullptr && typing->isUndoAvailable()) || BandRefused());
        break;
      case When::CanRedo:
        action->setEnabled(FSession->CanRedo() || (typing != nullptr && typing->isRedoAvailable()));
        break;
    }
  }
}

// The focused field's own typing first, as a text field takes it back; then what the screen
// holds and the document does not (a step of its own, so that redo brings it back); then the
// document's last step.
void TMainForm::EditUndoClick() {
  if (!FSession->IsOpen()) return;
  // Typing already stored is a step of the document: the field's own undo is for typing that is not.
  if (QLineEdit* typing = FocusedTyping(); typing != nullptr && typing->isUndoAvailable() && PanelUnstored()) {
    typing->undo();
    return;
  }
  if (BandRefused()) {
    FSession->DropPending();
    return;
  }
  FSession->Undo();
}

// The focused field's own redo first; then the panel's edits are stored: a new change ends what
// there was to redo.
void TMainForm::EditRedoClick() {
  if (!FSession->IsOpen()) return;
  if (QLineEdit* typing = FocusedTyping(); typing != nullptr && typing->isRedoAvailable()) {
    typing->redo();
    return;
  }
  if (FieldResult error = FSession->Redo()) ReportFieldError(*error);
}

// One step from what the panel shows back to the file's record.
void TMainForm::EditRevertClick() {
  if (FieldResult error = FSession->RevertUnit()) ReportFieldError(*error);
}

void TMainForm::EditCopyUnitClick() {
  if (!FSession->IsOpen()) return;
  FieldResult error;
  const TMemUnit shown = FSession->ShownUnit(&error);
  if (error) {
    ReportFieldError(*error);
    return;
  }
  const std::string text = UnitClipboardText(Document(), shown, static_cast<std::size_t>(FSession->CurrentUnit()),
                                             NamesLanguage(Document(), FVersion));
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TMainForm::EditPasteUnitClick() {
  const std::string text = QGuiApplication::clipboard()->text().toUtf8().toStdString();
  PasteIntoUnit(
      [&](const TMemUnit& shown) {
        return PastedUnit(Document(), static_cast<std::size_t>(FSession->CurrentUnit()), shown, text,
                          NamesLanguage(Document(), FVersion));
      },
      -1);
}

// The weapon as stored: every edit of the band is a step at once.
void TMainForm::EditCopyWeaponClick() {
  if (!FSession->IsOpen()) return;
  const std::string text = WeaponClipboardText(Document(), FSession->Record(FSession->CurrentUnit()),
                                               Band().SelectedWeapon(), NamesLanguage(Document(), FVersion));
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TMainForm::EditPasteWeaponClick() {
  const std::string text = QGuiApplication::clipboard()->text().toUtf8().toStdString();
  const int weapon = Band().SelectedWeapon();
  PasteIntoUnit(
      [&](const TMemUnit& shown) {
        return PastedWeapon(Document(), static_cast<std::size_t>(FSession->CurrentUnit()), shown, weapon, text,
                            NamesLanguage(Document(), FVersion));
      },
      weapon);
}

// As Revert Unit: the panel's edits go into the step's "before", so undo gives them back.
void TMainForm::PasteIntoUnit(const std::function<Pasted(const TMemUnit& shown)>& paste, int weapon) {
  if (!FSession->IsOpen()) return;
  FieldResult error;
  const TMemUnit shown = FSession->ShownUnit(&error);
  if (error) {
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
  FSession->Push(FSession->CurrentUnit(), shown, pasted.Unit, weapon, true);
  if (!pasted.LeftOut.empty()) ShowWarning(QString::fromUtf8(pasted.LeftOut.c_str()));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* a : FOverEdits)
      if (a->shortcuts().contains(keys)) {
        // Not the edit's: the shortcut map runs the action, which takes the edit's own typing
        // first where it undoes; while it is disabled, the key does nothing.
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
  if (Document().Units.Count() == 0) return false;
  if (!StorePending()) return false;
  const std::vector<NameCut> cuts = NameCuts(Document());
  if (!cuts.empty() && Ask(NameCutsQuestion(Document(), cuts)) != Answer::Save) return false;
  std::optional<SaveReport> report;
  OnDiskChanges changes = OnDiskChanges::Refuse;
  while (!report) {
    try {
      report = FSession->Save(FSaveRun, changes, saveAs, FVersion);
    } catch (const ChangedOnDiskError& e) {
      FDiskSaid = DiskState(e.Files);  // said here: coming back to the window does not say it again
      switch (Ask(ChangedOnDiskQuestion(e.Files))) {
        case Answer::Yes:
          changes = OnDiskChanges::Overwrite;
          break;
        case Answer::Other:
          return SaveAsChosenFile();
        default:
          return false;
      }
    }
  }
  for (const std::string& warning : report->Warnings) ShowWarning(CoreText(warning));
  return true;
}

void TMainForm::FileSaveClick() { SaveDocument(); }

void TMainForm::FileSaveAsClick() { SaveAsChosenFile(); }

bool TMainForm::SaveAsChosenFile() {
  const UnitDocument& doc = Document();
  if (doc.Units.Count() == 0) return false;
  const std::filesystem::path own = FsPath(doc.UnitFileName);
  const std::optional<std::string> path = ChooseSaveFile(Utf8Path(own.parent_path()), Utf8Path(own.filename()));
  if (!path) return false;
  // Refused before the question about cut names, which would ask in vain.
  const SaveAsPlan plan = PlanSaveAs(doc, *path, FVersion);
  const QStringList foreign = ForeignNamesFiles(doc, plan.Document);
  if (!foreign.isEmpty()) {
    Question q;
    q.Text = QStringLiteral("Save As also replaces these names files:\n\n%1\n\nThey are kept as .bak. Replace them?")
                 .arg(foreign.join(QLatin1Char('\n')));
    q.Discard = false;
    q.Warning = true;
    q.Accept = QStringLiteral("&Replace");
    q.Reject = QStringLiteral("Cancel");
    if (Ask(q) != Answer::Yes) return false;
  }
  // The names files in that folder may be read by other unit files too, whose names would change.
  SaveAsPlan stored = plan;
  FieldResult error;
  const TMemUnit shown = FSession->ShownUnit(&error);
  if (!error) stored.Document.Units.At(static_cast<std::size_t>(FSession->CurrentUnit())) = shown;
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
    if (Ask(q) != Answer::Yes) return false;
  }
  return SaveDocument(*path);
}

bool TMainForm::MayDropDocument() {
  if (!DocumentChanged()) return true;
  Question q;
  q.Text = QStringLiteral("Save changes to %1?").arg(FileInGameText(Document().UnitFileName));
  switch (Ask(q)) {
    case Answer::Save: {
      bool saved = false;
      Guarded([&] { saved = SaveDocument(); });
      return saved;
    }
    case Answer::Discard:
      return true;
    default:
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
  if (versionChanged && FSession->IsOpen() && !Document().UnitFileName.empty()) OfferReopen();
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
  return Ask(q) == Answer::Yes;
}

void TMainForm::OfferReopen() {
  const std::string path = Document().UnitFileName;
  Question q;
  q.Text = QStringLiteral("The names of the %1 version are read at the next Open.\n\nReopen %2 now?")
               .arg(FVersion == 0 ? QStringLiteral("German") : QStringLiteral("English"),
                    PathText(Utf8Path(FsPath(path).filename())));
  q.Discard = false;
  q.Accept = QStringLiteral("Reopen Now");
  q.Reject = QStringLiteral("Later");
  if (Ask(q) != Answer::Yes || !MayDropDocument()) return;
  OpenChosenFile(path);
}

void TMainForm::About1Click() { FAboutForm->ShowModal(RunModal); }

void TMainForm::ViewAllUnitsClick() {
  if (!FSession->IsOpen()) return;
  if (FUnitsTable == nullptr) {
    FUnitsTable = new TUnitsTableForm(Document(), FSession->SavedUnits(), FSettingsPath, this);
    FUnitsTable->Model().CommitEdit = [this](const FieldEdit& edit) { CommitTableEdit(edit); };
    connect(FUnitsTable, &TUnitsTableForm::UnitChosen, this, [this](int unit) {
      Guarded([&] { GoToUnit(unit); });
      raise();
      activateWindow();
    });
    // The table follows the session as every tool does.
    connect(FSession, &TEditSession::UnitChanged, FUnitsTable,
            [table = FUnitsTable](int unit) { table->UnitChanged(unit); });
    connect(FSession, &TEditSession::DocumentReset, FUnitsTable, &TUnitsTableForm::DocumentReset);
    connect(FSession, &TEditSession::Saved, FUnitsTable, &TUnitsTableForm::DocumentSaved);
    // The table is a place to work: the document's keys work there too.
    FUnitsTable->AddWindowActions(SharedActions());
  }
  FUnitsTable->ShowBeside(*this);
}

void TMainForm::ViewRecordInspectorClick() {
  if (!FSession->IsOpen()) return;
  if (FInspector == nullptr) {
    CreateRooms();
    TRecordInspectorForm::Controls controls;
    controls.BindingOf = [this](const QWidget* control) {
      std::optional<ControlBinding> b = Panel().BindingOf(control);
      return b ? b : Band().BindingOf(control);
    };
    controls.ControlShowing = [this](const UnitField& field, int valueBit) {
      QWidget* control = Panel().ControlShowing(field, valueBit);
      return control != nullptr ? control : Band().ControlShowing(field, valueBit);
    };
    FInspector = new TRecordInspectorForm(*FSession, std::move(controls), this);
    // The inspector keeps the keyboard: the next unit of its list is a key away.
    connect(FInspector, &TRecordInspectorForm::UnitChosen, this,
            [this](int unit) { Guarded([&] { GoToUnit(unit); }); });
    FInspector->WatchControls(*FClient);
    FInspector->AddWindowActions(SharedActions());
  }
  FInspector->ShowBeside(*this);
}

void TMainForm::CommitTableEdit(const FieldEdit& edit) {
  const int unit = static_cast<int>(edit.Unit);
  if (unit == FSession->CurrentUnit()) {
    if (FieldResult error = FSession->CommitPending())
      throw std::invalid_argument(FieldErrorMessage(UnitText(), *error).toStdString());
  }
  // Made again over the stored panel, whose other edits it keeps.
  const UnitTable edited = EditedUnits(Document(), {edit});
  FSession->Apply(unit, edited[edit.Unit], -1, unit == FSession->CurrentUnit());
}

// The list shows the names as on screen, also those typed and not yet stored.
void TMainForm::EditGoToClick() {
  if (!FSession->IsOpen()) return;
  if (FGoToForm == nullptr) FGoToForm = new TGoToUnitForm(this);
  UnitDocument shown = Document();
  shown.Units.At(static_cast<std::size_t>(FSession->CurrentUnit())) = FSession->ShownUnit();
  if (const std::optional<int> unit = FGoToForm->Ask(std::move(shown), FSession->CurrentUnit(), RunModal))
    GoToUnit(*unit);
}
