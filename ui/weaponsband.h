#pragma once
// The weapons band: a read-only grid of the unit's four weapons and the editor row under it.
// Every editor change goes straight into the current weapon of the current record and rewrites
// that weapon's one cell.
//
// The controls are the band's own. Each objectName is the control's name ("WeaponsGrid",
// "WpnMin", "WpnTrg3", ...), by which tests reach them.
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "fielderror.h"
#include "unitdata/unitrecord.h"

class QCheckBox;
class QComboBox;
class QTableWidget;
class NameEdit;
class SpinEdit;

class TWeaponsBand : public QWidget {
  Q_OBJECT

 public:
  // The band's place on the window's client area. The controls' places are written in client
  // coordinates and shifted by its top left corner, so each stays where the layout puts it.
  static constexpr QRect kArea{8, 368, 777, 118};

  // The record being edited, asked for at each edit and each showing, so that the band never
  // holds on to a record that a newly opened document replaced. Throws when there is none.
  using RecordSource = std::function<TMemUnit&()>;

  explicit TWeaponsBand(RecordSource currentRecord, QWidget* parent = nullptr);

  // Fills the four weapon rows from the record, then the editor row from the current weapon,
  // which stays the same slot from unit to unit.
  void ShowUnit(const TMemUnit& record);
  // Writes into the current weapon of the record the controls of the editor row that the user
  // changed since the weapon was shown; every other field keeps the record's value, also one the
  // row shows only in part (a picture beyond the list, a flag above 1). The first value that does
  // not fit its field ends the store and is returned; nothing of that field is written.
  FieldResult StoreUnit(TMemUnit& record) const;
  // Picture and name are shown and edited only while the document has its weapon-names file.
  void EnableWeaponNames(bool enabled);
  // Selects weapon 0..3 in the grid and shows it in the editor row.
  void SelectWeapon(int weapon);
  // The weapon 0..3 selected in the grid and shown in the editor row.
  int SelectedWeapon() const { return FCurWeapon; }
  // The unit on screen as last opened or saved: grid cells and editor controls whose value
  // differs from it are marked and their tooltips tell the file's value.
  void SetFileRecord(const TMemUnit& record);

 signals:
  // An edit changed the current record: `before` is the record as it was, `column` the grid column
  // edited; `typed` for the spin edits and the name, whose keystrokes make one run.
  void WeaponChanged(const TMemUnit& before, int weapon, int column, bool typed);
  // An edit was stored into the current weapon.
  void Edited();
  // An edit did not fit its field and was not stored; the weapon is as it was.
  void Refused(const FieldError& error);

 private:
  struct Layout;  // the tables of controls, in weaponsband.cpp

  void SetupWeaponsGrid();  // column widths and the captions of the header row and column
  void ShowWeapon();
  // Tooltips of the editor row: the places of the current weapon's fields.
  void SetEditorTips();
  // Marks the cells and the editor controls whose value differs from FFileRecord.
  void UpdateMarks();
  QWidget* EditorControl(int column) const;  // none for the targets
  static std::string ColumnValue(int column, const TWeapon& w);
  QString FileText(int column, const TWeapon& w) const;
  void WeaponsGridSelectCell(int column, int row);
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

  TWeapon& CurrentWeapon();  // weapon FCurWeapon of the current record
  QString WeaponCellText(int column, const TWeapon& w) const;
  void SetWeaponCell(int row, int column, const QString& text);
  // The editor control of a grid column into the weapon.
  FieldResult StoreColumn(int column, TWeapon& w) const;
  // One editor change: store into the current weapon, then rewrite that field's cell; a value
  // that does not fit is refused.
  template <class Store>
  void EditWeapon(int column, Store store);
  void EditWeapon(int column);

  QTableWidget* FWeaponsGrid = nullptr;
  QComboBox* FWpnSpecial = nullptr;
  SpinEdit* FWpnPower = nullptr;
  SpinEdit* FWpnMin = nullptr;
  SpinEdit* FWpnMax = nullptr;
  SpinEdit* FWpnAmmo = nullptr;
  std::array<QCheckBox*, 7> FWpnTrg{};  // objectNames "WpnTrg0".."WpnTrg6"
  QComboBox* FWpnSpecType = nullptr;
  QComboBox* FWpnGenType = nullptr;
  QComboBox* FWpnRange = nullptr;
  QCheckBox* FWpnUnkn = nullptr;
  QComboBox* FWpnPic = nullptr;
  NameEdit* FWpnName = nullptr;

  RecordSource FCurrentRecord;
  std::optional<TMemUnit> FFileRecord;
  std::array<QString, 13> FEditorTips;  // per grid column, without the mark
  std::array<QString, 7> FTargetTips;
  int FCurWeapon = 0;
  bool FWeaponNamesShown = true;
  bool FFillingWeapon = false;        // ShowWeapon is setting the editor row: handlers store nothing
  std::uint32_t FTouchedColumns = 0;  // bit per grid column the user edited since ShowWeapon
};

// Text of the target mask: per bit "  X   " when set, "  ||    " when clear.
std::string TargetMaskText(std::uint32_t mask, std::uint8_t count);
