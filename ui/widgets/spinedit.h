#pragma once
// Spin edit that owns its text: a typed number may lie beyond the range until the focus leaves,
// and text that is no number shows the minimum then. The wheel steps it only while it has the focus.
// Narrow step buttons leave room for five digits of the narrow face in 41 pixels; the text is
// drawn in the spin edit's own font whenever it fits the edit field whole (FitFont).
#include <QAbstractSpinBox>
#include <QString>

class SpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  explicit SpinEdit(QWidget* parent = nullptr);
  // A maximum below the minimum is taken as the minimum. A number in the text beyond the new
  // range is clamped.
  void setRange(int minimum, int maximum);
  int minimum() const { return FMin; }
  int maximum() const { return FMax; }
  // Most characters the user can type.
  void SetMaxTypedLength(int length);
  int MaxTypedLength() const { return FTypedLimit; }
  // The number in the text, unclamped; the minimum when the text is not a whole number.
  int value() const;
  // Clamps into the range and sets the text, shown from its start.
  void setValue(int value);
  QString text() const;

  QValidator::State validate(QString& input, int& pos) const override;
  void stepBy(int steps) override;

 signals:
  // Every change of the text, typed or set.
  void Changed();

 protected:
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SetText(const QString& text);
  // Chooses the face of the edit field for its text and width.
  void FitText();

  int FMin = 0;
  int FMax = 99;
  int FTypedLimit = 11;
  QString FAccepted;  // the text after the last accepted change
};
