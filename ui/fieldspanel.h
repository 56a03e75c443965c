#pragma once
// The fields panel: every field of the unit record but its weapons. ShowUnitPanel fills the
// controls; only StoreUnit writes the record back, so a unit that is merely looked at stays as read.
//
// The controls are the panel's own. Each objectName is the control's name ("Energy", "Bit04_3",
// "Name0", ...), by which tests reach them.
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>

struct TMemUnit;
class QCheckBox;
class QComboBox;
class QGroupBox;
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

  // Fills every control from the record; the names only while names are shown.
  void ShowUnitPanel(const TMemUnit& record);
  // Fills the three name edits alone, as ShowUnitPanel does; the other controls keep their edits.
  void ShowNames(const TMemUnit& record);
  // Writes the controls into the record field by field. The first field out of range ends the
  // store with std::out_of_range naming the field; the fields before it are written.
  void StoreUnit(TMemUnit& record) const;
  // Names are shown and edited only while the document has its unit-names file.
  void EnableNames(bool enabled);
  // The first name as the user sees it; empty while names are not shown.
  QString ShownName() const;

 signals:
  // The user changed a control; filling the panel by program raises none.
  void edited();

 private:
  struct Layout;  // the tables of controls, in fieldspanel.cpp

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

  bool FNamesShown = true;
  bool FFilling = false;  // ShowUnitPanel or ShowNames is setting the controls

  // Controls that can show a stored value only in part (clamped, or no single entry). Each is set
  // when the user changes the control and cleared by ShowUnitPanel; an untouched one stores back
  // the record's own value.
  struct PanelTouched {
    bool CompositHi = false;
    bool CompositLo = false;
    bool CargoType = false;
    bool Jamming = false;
    bool SpecialMarker = false;
  };
  PanelTouched FPanelTouched;
};
