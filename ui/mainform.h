#pragma once
// The editor's main window: the menu, the unit selector and the open document, around two rooms
// placed on the client area: the fields panel (TFieldsPanel) and the weapons band (TWeaponsBand).
// The window decides which record is on screen; the rooms show it and edit it.
//
// The controls are private to the window and its rooms; every control's objectName is its name
// ("UnitNrBar", "FileOpen", "Energy", "Bit04_3", "WpnMin"), by which tests reach any of them.
#include <QList>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/unitdocument.h"
#include "editsession.h"
#include "fielderror.h"
#include "gametext/textcontainer.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class UnitScrollBar;
class TAboutForm;
class TFieldsPanel;
class TGoToUnitForm;
class TOptionsForm;
class TRecordInspectorForm;
class TUnitsTableForm;
class TWeaponsBand;
struct FieldEdit;
struct Pasted;

// Client area size once a document has been asked for.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 493;

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // settingsPath: the unitedit.ini to read now and write in FormDestroy(). firstRunGameDir: the
  // game directory while that file does not exist yet (the user's copy of the sample game);
  // empty for the usual default.
  explicit TMainForm(std::string settingsPath, std::string firstRunGameDir = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // End of the run, called after the event loop returns while message boxes can still show:
  // releases the unit table and writes the settings (a failure goes to the error report).
  void FormDestroy();

  // The open document: the unit table with the edits stored so far, and the files it came from.
  const UnitDocument& Document() const;
  // The one owner of the document's editing, whose signals a tool of the window follows.
  TEditSession& Session() const { return *FSession; }
  // The actions that act on the document from the window of another tool too (Save, Undo, Redo,
  // Go to), to be added to that window.
  QList<QAction*> SharedActions() const;

  // The fields panel and the weapons band are made after the window's first frame, or at their
  // first use when that comes sooner; this makes them now.
  void CreateRooms();

  // Opens the unit file as File > Open does once a file is chosen, warnings included; a failure
  // is reported and leaves the window as it was. For a path given at start.
  void OpenUnitFile(const std::string& path);
  // OpenUnitFile once the window is on screen, placed by the window manager, so that it grows
  // from where it stands and warnings show over it. For a path given at start.
  void OpenWhenShown(std::string path);

  // Seam for the open dialog: initial directory and the file to preselect in it (empty for
  // none) in, chosen path or nothing out.
  std::function<std::optional<std::string>(const std::string& initialDir, const std::string& preselected)>
      ChooseUnitFile;
  // Seam for the Save As dialog: initial directory and the file name to suggest in, chosen path
  // or nothing out. The dialog asks before a file is overwritten.
  std::function<std::optional<std::string>(const std::string& initialDir, const std::string& suggested)> ChooseSaveFile;
  // Seam for showing a dialog modally; returns true for OK. Default: QDialog::exec.
  std::function<bool(QDialog& dialog)> RunModal;

  // The document differs from what was last opened or saved, by value, an edit still in the
  // fields panel included (the session's IsModified). The caption then ends in "*".
  bool DocumentChanged() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Coming back to the window looks for files another program changed (CheckFilesOnDisk).
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Ctrl+Z and Ctrl+Y reach Edit > Undo and Redo from an edit too, whose own undo would take them:
  // Edit > Undo and Redo take the typing of the focused field first.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ---- Lifecycle
  void FormCreate();
  void CreateFrame();  // menu (from ActionRows()), selector, rules, headings
  // The rooms, made on first use: no code reaches them before they exist.
  TFieldsPanel& Panel() const;
  TWeaponsBand& Band() const;
  void FileOpenClick();
  // The rest of an Open once the file is chosen: the window takes its full height, then the load.
  void OpenChosenFile(const std::string& path);
  void FileSaveClick();
  // Save under a unit file the user chooses; the window then shows it and later saves go there.
  void FileSaveAsClick();
  // Asks for the unit file and saves there, after the questions about names files it would write
  // over. False when the user cancelled or the save did not happen.
  bool SaveAsChosenFile();
  // When files of the document changed on disk since the open or the last save, says so once
  // and offers to open them again (through the unsaved-edits question).
  void CheckFilesOnDisk();
  // The files as they are on disk now: their bytes, or nothing where one is missing.
  static std::vector<std::pair<std::string, std::optional<std::string>>> DiskState(
      const std::vector<std::string>& files);
  // Stores the panel and saves, after asking about names the unit-names file would cut; with
  // `saveAs`, under that unit file (SaveUnitDocumentAs). False when the user cancelled or a value
  // did not fit (reported); a failure throws with everything kept.
  bool SaveDocument(const std::string& saveAs = {});
  // Before the document is dropped (Open, Exit, closing the window): asks about unsaved changes
  // and saves when told to. False when the user cancelled or the save failed.
  bool MayDropDocument();
  // The caption: the file, and "*" while DocumentChanged().
  void UpdateCaption();
  void FileExitClick();
  void FileOptionsClick();
  void About1Click();
  void NextUnitClick();
  void PreviousUnitClick();
  void UnitNrBarChange(int position);
  // Goes to the unit as the selector does: the panel is stored first, and when a value does not
  // fit, the unit on screen stays, with the message. True when the unit is on screen.
  bool GoToUnit(int unit);
  void LoadUnitFile(const std::string& path);
  void EnableNames(bool enabled);
  void EnableWeaponNames(bool enabled);
  void ReadSettings();
  void WriteSettings();
  void SetClientHeight(int height);
  // From the menu strip to the full window, on its screen.
  void GrowToFullHeight();
  // "Unit 5 "Walker 5"": the unit on screen as the messages name it.
  QString UnitText() const;
  // The session's store of the pending edits, with the one report of a value that does not fit.
  // False then: the unit on screen stays as typed.
  bool StorePending();
  // The one message for a value that does not fit: the unit on screen, the weapon, the field.
  void ReportFieldError(const FieldError& error);
  // Panel, then weapon rows and the editor row.
  void ShowUnit(const TMemUnit& record);
  void ShowOpenWarnings(const std::vector<DocumentWarning>& warnings);

  // ---- Following the session
  void OnDocumentReset();
  void OnCurrentUnitChanged(int unit);
  void OnUnitChanged(int unit, int weapon, bool show);
  // The unit on screen shown from the document, with the marks against the file.
  void ShowCurrentUnit();

  // ---- The actions
  // When an action is enabled.
  enum class When { Always, Open, CanUndo, CanRedo };
  struct ActionRow;  // in mainform.cpp
  static const std::vector<ActionRow>& ActionRows();
  // Each action's state by its row.
  void UpdateActions();
  QAction* ActionNamed(const char* name) const;

  // ---- Undo, redo, revert and the marks of changed values
  void EditUndoClick();
  void EditRedoClick();
  void EditRevertClick();
  // The focused control of the fields panel when it holds typing of its own (a name or a number).
  QLineEdit* FocusedTyping() const;
  // The fields panel shows a value the document does not hold yet.
  bool PanelUnstored() const;
  // The weapon row holds a typed value its field refused.
  bool BandRefused() const;

  std::string FStartFile;  // OpenWhenShown

  // ---- Actions, from ActionRows(), with the rule of each
  std::vector<std::pair<QAction*, When>> FActions;
  QAction* FEditUndo = nullptr;  // the keys of these two reach them from the edits too
  QAction* FEditRedo = nullptr;
  // The actions whose keys go to the action even from an edit that would take them.
  std::vector<QAction*> FOverEdits;
  std::vector<QAction*> FShared;

  // ---- Unit selector
  QWidget* FClient = nullptr;  // the client area under the menu bar ("Client"); the selector and the rooms are on it
  QLabel* FUnitNumLabel = nullptr;
  QLabel* FUnitNrLabel = nullptr;
  UnitScrollBar* FUnitNrBar = nullptr;

  // ---- The rooms, placed on FClient; reached through Panel() and Band()
  TFieldsPanel* FPanel = nullptr;
  TWeaponsBand* FBand = nullptr;
  int FShownUnit = -1;  // the unit the rooms show

  // ---- The dialogs, made after the window as start-up makes them
  TAboutForm* FAboutForm = nullptr;
  TOptionsForm* FOptionsForm = nullptr;

  // ---- State
  std::string FSettingsPath;
  std::string FFirstRunGameDir;
  std::string FGameDir;
  int FVersion = 0;
  ScrambleKey FScrambleKey = kDefaultScrambleKey;
  SaveRun FSaveRun;                  // this run's saves: the first that replaces a file keeps it as NAME.bak
  TEditSession* FSession = nullptr;  // the open document and its editing
  QString FCaption;                  // the caption without the mark of a changed document
  QString FBaseCaption;
  bool FDestroyed = false;  // FormDestroy has run
  // The files as they were on disk when their change was last said: the same change is said once.
  std::vector<std::pair<std::string, std::optional<std::string>>> FDiskSaid;
  bool FCheckingDisk = false;

  // ---- Copy and paste
  // The unit as the screen shows it (a typed value that does not fit is reported, nothing copied).
  void EditCopyUnitClick();
  void EditPasteUnitClick();
  // The weapon row selected in the grid.
  void EditCopyWeaponClick();
  void EditPasteWeaponClick();
  // One step from the unit as the screen shows it to `paste` of it, showing `weapon` (-1: the
  // selection stays); a refusal is reported and changes nothing.
  void PasteIntoUnit(const std::function<Pasted(const TMemUnit& shown)>& paste, int weapon);
  // ---- The table of all units
  // Shows and raises the table, made on first use; it follows the session.
  void ViewAllUnitsClick();
  void ViewRecordInspectorClick();
  // A cell edited in the table, checked already: the panel is stored first when the unit is on
  // screen (a value that does not fit refuses the edit: throws with the message), then the edit
  // is one undo step.
  void CommitTableEdit(const FieldEdit& edit);
  TUnitsTableForm* FUnitsTable = nullptr;      // made on first use
  TRecordInspectorForm* FInspector = nullptr;  // made on first use
  // ---- Go to
  // Edit > Go to Unit: the dialog chooses, GoToUnit goes there as the selector does.
  void EditGoToClick();
  TGoToUnitForm* FGoToForm = nullptr;  // made on first use
  // ---- Options at OK
  // True when the game directory as typed may be kept: it is empty or a folder, or the user keeps
  // it when asked; false sends the user back to the dialog.
  bool MayKeepGameDirectory(const QString& typed);
  // After the version changed with a document open: the names of the other language come with
  // an Open; offers to open the unit file again now, through the unsaved-edits question.
  void OfferReopen();
};
