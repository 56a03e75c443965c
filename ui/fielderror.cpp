#include "fielderror.h"

#include <QComboBox>
#include <stdexcept>

#include "widgets/spinedit.h"

int CheckedInput(const SpinEdit& spin, long long value, long long limit) {
  if (value >= 0 && value <= limit) return static_cast<int>(value);
  throw std::out_of_range(QStringLiteral("%1: %2 is out of range. Type a number from %3 to %4.")
                              .arg(spin.accessibleName(), spin.text().trimmed())
                              .arg(spin.minimum())
                              .arg(spin.maximum())
                              .toStdString());
}

int CheckedInput(const SpinEdit& spin, long long limit) { return CheckedInput(spin, spin.value(), limit); }

void ThrowNoEntry(const QComboBox& list, long long stored) {
  throw std::out_of_range(QStringLiteral("%1: the stored value %2 has no entry. Choose an entry from the list.")
                              .arg(list.accessibleName())
                              .arg(stored)
                              .toStdString());
}
