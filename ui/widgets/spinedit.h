#pragma once
// Spin edit that owns its text: a typed number may lie beyond the range until the focus leaves.
#include <QAbstractSpinBox>

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit SpinEdit(QWidget* parent = nullptr);
  void setRange(int minimum, int maximum);
  int minimum() const { return min_; }
  int maximum() const { return max_; }
  // Most characters the user can type.
  void setMaxTypedLength(int length);
  // The number in the text, unclamped; the minimum when the text is not a whole number.
  int value() const;
  // Clamps into the range and sets the text.
  void setValue(int value);

 signals:
  // Every change of the text, typed or set.
  void changed();

 protected:
  void stepBy(int steps) override;
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int min_ = 0;
  int max_ = 99;
};
