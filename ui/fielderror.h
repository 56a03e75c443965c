#pragma once
// The range error as the user meets it: a typed value that its field cannot store. The rooms return
// it from their stores; the window alone turns it into the message.
#include <QString>
#include <optional>

class SpinEdit;

struct FieldError {
  QString Field;    // the control's caption as messages name it ("Energy", "Composition Lo")
  QString Typed;    // the control's text as typed
  int Minimum = 0;  // the range the user may type
  int Maximum = 0;
  int Weapon = 0;  // 1..4 for a control of the weapon editor; 0 for the fields panel
};

// A store that can be refused: nothing, or the first field that did not fit.
using FieldResult = std::optional<FieldError>;

// Nothing when `value`, read from `spin` and perhaps capped, lies in 0..limit; otherwise the error
// naming the field, the text as typed and the spin edit's range.
FieldResult RangeError(const SpinEdit& spin, long long value, long long limit);

// "Energy: 300 is out of range. Type a number from 0 to 255."
QString FieldErrorText(const FieldError& error);
// The one message for it: "Unit 5 "Walker 5", weapon 2, Ammo: ...", the unit as `unitText` names it.
QString FieldErrorMessage(const QString& unitText, const FieldError& error);
