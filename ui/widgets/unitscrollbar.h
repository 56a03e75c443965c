#pragma once
// Horizontal scroll bar for the unit selector: takes keyboard focus, Left/Right step the
// right way, and a maximum below the minimum is refused before the bar changes.
#include <QScrollBar>

class UnitScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit UnitScrollBar(QWidget* parent = nullptr);
  // Throws std::range_error when maximum < minimum(); otherwise as setMaximum
  // (a position above the new maximum moves and emits valueChanged at once).
  void SetMaximumChecked(int maximum);
  // Stops an auto-repeat in progress (before a modal box takes the mouse).
  void StopRepeat();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
