/*
 * Tests a number against what its field can store and words the refusal for the user.
 */
#include "fielderror.h"

#include "widgets/spinedit.h"

FieldResult RangeError(const SpinEdit& spin, long long value, long long limit) {
  if (value >= 0 && value <= limit) return std::nullopt;
  // The range quoted may be narrower than `limit`: View has 0 to 15 but a limit of 31, so 20
  // passes and 40 is refused. Weapon stays 0 here.
  return FieldError{spin.accessibleName(), spin.text().trimmed(), spin.minimum(), spin.maximum()};
}

QString FieldErrorText(const FieldError& error) {
  return QStringLiteral("%1: %2 is out of range. Type a number from %3 to %4.")
      .arg(error.Field, error.Typed)
      .arg(error.Minimum)
      .arg(error.Maximum);
}

QString FieldErrorMessage(const QString& unitText, const FieldError& error) {
  QString text = unitText;
  if (error.Weapon > 0) text += QStringLiteral(", weapon %1").arg(error.Weapon);
  return text + QStringLiteral(", ") + FieldErrorText(error);
}
