#pragma once
// The fields panel: every field of the unit record but its weapons. ShowUnit fills the controls;
// only StoreUnit writes the record back, so a unit that is merely looked at stays as read.
//
// Each control comes from one row of the panel's tables, which places it, names the record field
// it shows and stores, and explains it in its tooltip. Each objectName is the control's name
// ("Energy", "Bit04_3", "Name0", ...), by which tests reach them.
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "controlbinding.h"
#include "fielderror.h"
#include "unitdata/unitrecord.h"

class QCheckBox;
class QComboBox;
class QLabel;
class NameEdit;
class SpinEdit;

class TFieldsPanel : public QWidget {
  Q_OBJECT

 public:
  // The panel's place on the window's client area. The controls' places are written in client
  // coordinates and shifted by its top left corner, so each stays where the layout puts it.
  static constexpr QRect kArea{8, 8, 777, 344};

  explicit TFieldsPanel(QWidget* parent = nullptr);
  ~TFieldsPanel() override;

  // Fills every control from the record; the names only while names are shown.
  void ShowUnit(const TMemUnit& record);
  // Fills the three name edits alone, as ShowUnit does; the other controls keep their edits.
  void ShowNames(const TMemUnit& record);
  // Writes the controls into the record field by field. The first value that does not fit its
  // field ends the store and is returned; the fields before it are written, that field is not.
  FieldResult StoreUnit(TMemUnit& record) const;
  // Names are shown and edited only while the document has its unit-names file.
  void EnableNames(bool enabled);
  // The first name as the user sees it; empty while names are not shown.
  QString ShownName() const;
  // The unit on screen as last opened or saved: a control whose value differs from it, typed or
  // stored, is marked and its tooltip tells the file's value.
  void SetFileRecord(const TMemUnit& record);

  // The field and bits a control of the panel shows; nothing for any other widget.
  std::optional<ControlBinding> BindingOf(const QWidget* control) const;
  // The control that shows bit `valueBit` of the field's value (-1: any of its bits); nullptr
  // where none does.
  QWidget* ControlShowing(const UnitField& field, int valueBit) const;

 signals:
  // The user changed a control; filling the panel by program raises none.
  void Edited();

 private:
  struct Layout;  // the tables of controls, in fieldspanel.cpp
  // One control of a row of the tables, in the order the rows are stored.
  struct Bound;

  // Marks the controls whose value differs from FFileRecord.
  void UpdateMarks();

  QLabel* FNamesLabel = nullptr;
  std::vector<NameEdit*> FNames;
  std::vector<Bound> FBound;  // every control with its row, in store order

  std::optional<TMemUnit> FShown;       // the record ShowUnit showed
  std::optional<TMemUnit> FFileRecord;  // the same unit as last opened or saved
  bool FNamesShown = true;
  bool FFilling = false;  // ShowUnit or ShowNames is setting the controls
};
