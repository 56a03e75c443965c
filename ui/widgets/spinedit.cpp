#include "widgets/spinedit.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

// Optional sign, then digits; `complete` demands at least one digit.
bool IsNumberText(const QString& text, bool complete) {
  qsizetype i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  if (complete && i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
  }
  return true;
}

// The whole number in the text, saturated to int; nothing when the text is not one.
std::optional<int> ParseNumber(const QString& text) {
  if (!IsNumberText(text, true)) return std::nullopt;
  const bool negative = text[0] == u'-';
  long long v = 0;
  for (QChar c : text) {
    if (c.isDigit()) v = std::min<long long>(v * 10 + (c.unicode() - u'0'), LLONG_MAX / 20);
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& t) {
    accepted_ = t;
    update();  // the step buttons' enabled look follows the value
    emit changed();
  });
  SetText(QStringLiteral("0"));
}

void SpinEdit::setRange(int minimum, int maximum) {
  min_ = minimum;
  max_ = std::max(minimum, maximum);
  if (auto v = ParseNumber(text()); v && (*v < min_ || *v > max_)) setValue(*v);
  update();
}

void SpinEdit::setMaxTypedLength(int length) { typedLimit_ = length; }

int SpinEdit::value() const { return ParseNumber(text()).value_or(min_); }

void SpinEdit::setValue(int value) { SetText(QString::number(std::clamp(value, min_, max_))); }

QString SpinEdit::text() const { return lineEdit()->text(); }

void SpinEdit::SetText(const QString& text) {
  accepted_ = text;
  lineEdit()->setText(text);
}

QValidator::State SpinEdit::validate(QString& input, int&) const {
  if (!IsNumberText(input, false)) return QValidator::Invalid;
  // The limit holds for typing; a longer text set by the program may still be shortened.
  if (input.size() > typedLimit_ && input.size() > accepted_.size()) return QValidator::Invalid;
  return QValidator::Acceptable;
}

void SpinEdit::stepBy(int steps) {
  const long long next = static_cast<long long>(value()) + steps;
  setValue(static_cast<int>(std::clamp<long long>(next, min_, max_)));
  if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this)) lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  StepEnabled e = StepNone;
  const int v = value();
  if (v < max_) e |= StepUpEnabled;
  if (v > min_) e |= StepDownEnabled;
  return e;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  // A message box, a menu or the menu bar takes the focus only for a while: the typed text must
  // survive them so that a command run from there sees it as typed.
  const Qt::FocusReason r = event->reason();
  if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason) {
    if (auto v = ParseNumber(text()); v && (*v < min_ || *v > max_)) setValue(*v);
  }
  QAbstractSpinBox::focusOutEvent(event);
}
