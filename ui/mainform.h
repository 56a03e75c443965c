#pragma once
// The editor's main window: the open document, the fields panel and the weapons band.
//
// Controls are public, as on a designed form; tests reach them by member or by objectName
// (every control's objectName is its member name, e.g. "Energy", "Bit04_3", "WpnMin").
// The state fields are private; MainFormProbe (tests only) may read them.
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "document/unitdocument.h"
#include "gametext/textcontainer.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QTableWidget;
class NameEdit;
class SpinEdit;
class UnitScrollBar;
class TAboutForm;
class TOptionsForm;

// Client area size once a document has been asked for.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 493;

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // settingsPath: the unitedit.ini to read now and write in FormDestroy().
  explicit TMainForm(std::string settingsPath, QWidget* parent = nullptr);
  ~TMainForm() override;

  // End of the run, called after the event loop returns while message boxes can still show:
  // releases the unit table and writes the settings (a failure goes to the error report).
  void FormDestroy();

  // The dialogs, created by start-up after the main window.
  TAboutForm* AboutForm = nullptr;
  TOptionsForm* OptionsForm = nullptr;

  // Seam for the open dialog: initial directory in, chosen path or nothing out.
  std::function<std::optional<std::string>(const std::string& initialDir)> ChooseUnitFile;
  // Seam for showing a dialog modally; returns true for OK. Default: QDialog::exec.
  std::function<bool(QDialog& dialog)> RunModal;

  // ---- Menu
  QMenu* File1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* FileOpen = nullptr;
  QAction* FileSave = nullptr;
  QAction* N1 = nullptr;
  QAction* FileOptions = nullptr;
  QAction* N2 = nullptr;
  QAction* FileExit = nullptr;
  QAction* About1 = nullptr;
  // Not in the menu: Ctrl+Page Down / Ctrl+Page Up step the unit selector from any control.
  QAction* NextUnit = nullptr;
  QAction* PreviousUnit = nullptr;

  // ---- Unit selector
  QWidget* Client = nullptr;  // the client area under the menu bar; controls are placed on it
  QLabel* UnitNumLabel = nullptr;
  QLabel* UnitNrLabel = nullptr;
  UnitScrollBar* UnitNrBar = nullptr;

  // ---- Fields panel
  QLabel* NamesLabel = nullptr;
  NameEdit* Name0 = nullptr;
  NameEdit* Name1 = nullptr;
  NameEdit* Name2 = nullptr;
  QComboBox* CargoType = nullptr;
  SpinEdit* CompositHi = nullptr;
  SpinEdit* CompositLo = nullptr;
  SpinEdit* Energy = nullptr;
  SpinEdit* CargoSize = nullptr;
  SpinEdit* Material = nullptr;
  SpinEdit* Mass = nullptr;
  SpinEdit* Armor = nullptr;
  SpinEdit* Move = nullptr;
  QCheckBox* Bit18_1 = nullptr;
  QCheckBox* Bit18_2 = nullptr;
  SpinEdit* TankSize = nullptr;
  SpinEdit* View = nullptr;
  QCheckBox* Bit4D_1 = nullptr;
  QCheckBox* Bit4D_2 = nullptr;
  SpinEdit* Consumption = nullptr;
  SpinEdit* Byte0C = nullptr;
  SpinEdit* Byte0D = nullptr;
  SpinEdit* Byte0E = nullptr;
  SpinEdit* Byte0F = nullptr;
  SpinEdit* Byte4E = nullptr;
  SpinEdit* Byte52 = nullptr;
  SpinEdit* Byte53 = nullptr;
  SpinEdit* Byte54 = nullptr;
  SpinEdit* Byte55 = nullptr;
  QComboBox* Byte4F = nullptr;
  SpinEdit* Byte4C = nullptr;
  QGroupBox* Byte50 = nullptr;
  QGroupBox* Byte5B = nullptr;
  QGroupBox* Special = nullptr;
  QGroupBox* Terrain = nullptr;
  // The 72 flag check boxes, by flag byte offset; objectNames "Bit04_0" .. "Bit50_7".
  // Order: 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x4B ("Bit5B_n"), 0x50.
  std::array<std::array<QCheckBox*, 8>, 9> FlagBoxes{};

  // ---- Weapons band
  QTableWidget* WeaponsGrid = nullptr;
  QComboBox* WpnSpecial = nullptr;
  SpinEdit* WpnPower = nullptr;
  SpinEdit* WpnMin = nullptr;
  SpinEdit* WpnMax = nullptr;
  SpinEdit* WpnAmmo = nullptr;
  std::array<QCheckBox*, 7> WpnTrg{};  // objectNames "WpnTrg0".."WpnTrg6"
  QComboBox* WpnSpecType = nullptr;
  QComboBox* WpnGenType = nullptr;
  QComboBox* WpnRange = nullptr;
  QCheckBox* WpnUnkn = nullptr;
  QComboBox* WpnPic = nullptr;
  NameEdit* WpnName = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class MainFormProbe;

  // ---- Lifecycle (mainform.cpp)
  void FormCreate();
  void CreateFrame();  // menu, selector, rules, headings
  void FileOpenClick();
  void FileSaveClick();
  void FileExitClick();
  void FileOptionsClick();
  void About1Click();
  void UnitNrBarChange(int position);
  void LoadUnitFile(const std::string& path);
  void EnableNames(bool enabled);
  void ReadSettings();
  void WriteSettings();
  void SetClientHeight(int height);
  // Moves the window back onto its screen where it reaches beyond the screen's edges.
  void KeepOnScreen();
  // "Unit 5 "Walker 5"": the unit on screen as the messages name it.
  std::string UnitText() const;
  // StoreUnit into the unit on screen; a range error gains the unit's number and name.
  void StoreCurrentUnit();

  // Panel, then weapon rows and the editor row.
  void ShowUnit(const TMemUnit& record);

  // ---- Fields panel (mainform_panel.cpp)
  void CreatePanel();
  void ShowUnitPanel(const TMemUnit& record);
  void StoreUnit(TMemUnit& record);

  // ---- Weapons band (mainform_weapons.cpp)
  void CreateWeaponsBand();
  void SetupWeaponsGrid();
  void ShowWeaponRows(const TMemUnit& record);
  void ShowWeapon();
  void EnableWeaponNames(bool enabled);
  void WeaponsGridSelectCell(int column, int row, bool& canSelect);
  void WpnSpecialChange();
  void WpnPowerChange();
  void WpnMinChange();
  void WpnMaxChange();
  void WpnAmmoChange();
  void WpnTrgClick(int bit);  // WpnTrg0Click .. WpnTrg6Click
  void WpnSpecTypeChange();
  void WpnGenTypeChange();
  void WpnRangeChange();
  void WpnUnknClick();
  void WpnPicChange();
  void WpnNameChange();

  // ---- State
  std::string FSettingsPath;
  std::string FGameDir;
  int FVersion = 0;
  ScrambleKey FScrambleKey = kDefaultScrambleKey;
  UnitDocument FDoc;  // the open document; FDoc.Units is the unit table
  int FCurUnit = 0;
  int FCurWeapon = 0;
  bool FHaveNames = false;
  bool FHaveWeaponNames = false;
  bool FLoaded = false;
  QString FBaseCaption;
  bool FDestroyed = false;  // FormDestroy has run

  // ---- Panel state (mainform_panel.cpp)
  // Controls that can show a stored value only in part (clamped, or no single entry). Each is set
  // when the user changes the control and cleared by ShowUnitPanel; an untouched one stores back
  // the record's own value.
  struct PanelTouched {
    bool CompositHi = false;
    bool CompositLo = false;
    bool CargoType = false;
    bool Jamming = false;
  };
  PanelTouched FPanelTouched;

  // ---- Weapons state (mainform_weapons.cpp)
  bool FFillingWeapon = false;  // ShowWeapon is setting the editor row: handlers store nothing
  TWeapon& CurrentWeapon();     // weapon FCurWeapon of unit FCurUnit; throws when there is no such unit
  QString WeaponCellText(int column, const TWeapon& w) const;
  void SetWeaponCell(int row, int column, const QString& text);
  // One editor change: store into the current weapon, then rewrite that field's cell.
  template <class Store>
  void EditWeapon(int column, Store store);
};

// Text of the target mask: per bit "  X   " when set, "  ||    " when clear.
std::string TargetMaskText(std::uint32_t mask, std::uint8_t count);
