#include "fielderror.h"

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
