#pragma once
// The weapons band: a read-only grid of the unit's four weapons and the editor row under it.
//
// Each grid column and its editor control come from one row of the band's table, which places,
// shows, stores and explains them and names the weapon's field in the core's table that they bind.
// The band writes no document: an edit goes out as the unit it makes (WeaponEdited), and the
// owner of the document takes it in as one step and shows it back (FollowUnit).
//
// The controls are the band's own. Each objectName is the control's name ("WeaponsGrid",
// "WpnMin", "WpnTrg3", ...), by which tests reach them.
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controlbinding.h"
#include "fielderror.h"
#include "unitdata/unitrecord.h"

class QTableWidget;

class TWeaponsBand : public QWidget {
  Q_OBJECT

 public:
  // The band's place on the window's client area. The controls' places are written in client
  // coordinates and shifted by its top left corner, so each stays where the layout puts it.
  static constexpr QRect kArea{8, 368, 777, 118};

  explicit TWeaponsBand(QWidget* parent = nullptr);
  // A band on its own, with no undo history: each edit it sends is written into the record
  // `record` gives at that moment and shown back, as the window's step does.
  using RecordSource = std::function<TMemUnit&()>;
  explicit TWeaponsBand(RecordSource record, QWidget* parent = nullptr);
  ~TWeaponsBand() override;

  // Fills the four weapon rows from the record, then the editor row from the current weapon,
  // which stays the same slot from unit to unit.
  void ShowUnit(const TMemUnit& record);
  // The unit on screen as a step of the document left it (this band's edit, the panel stored,
  // names cut by a save): the grid and the marks show it and the next edit starts from it; the
  // editor row keeps what the user typed.
  void FollowUnit(const TMemUnit& record);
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

  // The field of the weapon in the editor row and the bits a control of that row shows; nothing
  // for any other widget.
  std::optional<ControlBinding> BindingOf(const QWidget* control) const;
  // The control of the editor row that shows bit `valueBit` (-1: any bit) of the weapon field,
  // with its weapon selected; nullptr where none does.
  QWidget* ControlShowing(const UnitField& field, int valueBit);

 signals:
  // An edit of the editor row: `after` is the unit on screen as the edit makes it, a copy of the
  // record the band shows changed in one field of weapon `weapon` (0..3); `column` is the grid
  // column edited; `typed` for the spin edits and the name, whose keystrokes make one run.
  void WeaponEdited(const TMemUnit& after, int weapon, int column, bool typed);
  // The user changed a control of the editor row (sent after WeaponEdited).
  void Edited();
  // An edit did not fit its field and was not sent; the weapon is as it was.
  void Refused(const FieldError& error);

 private:
  struct Layout;  // the table of rows, in weaponsband.cpp
  struct Column;  // a grid column: its row and the field it shows of each weapon
  struct Bound;   // one editor control of a row

  void SetupWeaponsGrid();  // column widths and the captions of the header row and column
  void ShowCells();         // the four weapon rows from FShown
  void ShowWeapon();        // the editor row from the current weapon of FShown
  // Tooltips of the editor row: the places of the current weapon's fields.
  void SetEditorTips();
  // Marks the cells and the editor controls whose value differs from FFileRecord.
  void UpdateMarks();
  void WeaponsGridSelectCell(int column, int row);
  // One editor change: the unit as it becomes is sent; a value that does not fit is refused.
  void Edit(Bound& bound);
  // The control into the current weapon of the record.
  FieldResult Store(const Bound& bound, TMemUnit& record) const;
  // The text of a grid cell, as the file's value is told in a tooltip, and whether two weapons
  // differ in the column's whole field (also where the cell shows it in part).
  QString CellText(const Column& column, const TMemUnit& record, int weapon) const;
  QString FileText(const Column& column, const TMemUnit& record, int weapon) const;
  static bool Differs(const Column& column, const TMemUnit& a, const TMemUnit& b, int weapon);
  bool Shown(const Column& column) const;  // false for pictures and names without their file

  QTableWidget* FWeaponsGrid = nullptr;
  std::vector<Column> FColumns;  // grid columns 1..12
  std::vector<Bound> FBound;     // the editor controls in the order of the Tab key

  std::optional<TMemUnit> FShown;       // the unit on screen, as last shown or followed
  std::optional<TMemUnit> FFileRecord;  // the same unit as last opened or saved
  int FCurWeapon = 0;
  bool FWeaponNamesShown = true;
  bool FFillingWeapon = false;  // ShowWeapon is setting the editor row: handlers send nothing
};

// Text of the target mask: per bit "  X   " when set, "  ||    " when clear.
std::string TargetMaskText(std::uint32_t mask, std::uint8_t count);
