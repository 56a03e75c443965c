#include "widgets/spinedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <optional>

#include "widgets/fitfont.h"
#include "widgets/sharedstyle.h"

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

// The fixed layout gives five digits 41 pixels including the step buttons: the buttons are
// narrowed to kButtonWidth and draw their own small arrows (the base style draws none below
// 16 pixels); the edit field takes the rest inside the frame.
class NarrowButtonsStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  static constexpr int kButtonWidth = 9;
  static constexpr int kArrowWidth = 5;

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (control != CC_SpinBox || spin == nullptr || spin->buttonSymbols == QAbstractSpinBox::NoButtons)
      return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = option->rect;
    const int frame = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 0;
    const int inner = r.height() - 2 * frame;
    const int buttonsX = r.right() + 1 - frame - kButtonWidth;
    const int top = r.top() + frame;
    switch (sub) {
      case SC_SpinBoxUp:
        return {buttonsX, top, kButtonWidth, inner / 2};
      case SC_SpinBoxDown:
        return {buttonsX, top + inner / 2, kButtonWidth, inner - inner / 2};
      case SC_SpinBoxEditField:
        return {r.left() + frame, top, buttonsX - r.left() - frame, inner};
      default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_IndicatorSpinUp || element == PE_IndicatorSpinDown) return;  // drawn below
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (control != CC_SpinBox || spin == nullptr || spin->buttonSymbols != QAbstractSpinBox::UpDownArrows) return;
    DrawArrow(*spin, SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled, painter, widget);
    DrawArrow(*spin, SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled, painter, widget);
  }

 private:
  // A filled triangle, etched when its step is not possible, as the base style draws them.
  void DrawArrow(const QStyleOptionSpinBox& spin, SubControl sub, QAbstractSpinBox::StepEnabledFlag step,
                 QPainter* painter, const QWidget* widget) const {
    const QRect button = subControlRect(CC_SpinBox, &spin, sub, widget);
    const int rows = (kArrowWidth + 1) / 2;
    const bool pressed = spin.activeSubControls == sub && (spin.state & State_Sunken);
    // A pressed arrow moves down only: the button has no spare column for it.
    const int x0 = button.left() + (button.width() - kArrowWidth) / 2;
    const int y0 = button.top() + (button.height() - rows) / 2 + (pressed ? 1 : 0);
    auto paint = [&](const QColor& colour, int offset) {
      for (int i = 0; i < rows; ++i) {
        const int y = y0 + offset + (sub == SC_SpinBoxUp ? i : rows - 1 - i);
        painter->fillRect(x0 + offset + rows - 1 - i, y, 2 * i + 1, 1, colour);
      }
    };
    if ((spin.state & State_Enabled) && (spin.stepEnabled & step)) {
      paint(spin.palette.color(QPalette::ButtonText), 0);
    } else {
      paint(spin.palette.color(QPalette::Light), 1);
      paint(spin.palette.color(QPalette::Disabled, QPalette::ButtonText), 0);
    }
  }
};

}  // namespace

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  setStyle(SharedStyle<NarrowButtonsStyle>());
  // Not WheelFocus: a wheel turned over the window must not pull the focus into a spin edit.
  setFocusPolicy(Qt::StrongFocus);
  // One pixel of margin beside the text instead of two: five digits then fit the edit field.
  lineEdit()->setTextMargins(-1, 0, -1, 0);
  connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& t) {
    FAccepted = t;
    FitText();
    update();  // the step buttons' enabled look follows the value
    emit Changed();
  });
  SetText(QStringLiteral("0"));
}

void SpinEdit::setRange(int minimum, int maximum) {
  FMin = minimum;
  FMax = std::max(minimum, maximum);
  if (auto v = ParseNumber(text()); v && (*v < FMin || *v > FMax)) setValue(*v);
  update();
}

void SpinEdit::SetMaxTypedLength(int length) { FTypedLimit = length; }

int SpinEdit::value() const { return ParseNumber(text()).value_or(FMin); }

void SpinEdit::setValue(int value) { SetText(QString::number(std::clamp(value, FMin, FMax))); }

QString SpinEdit::text() const { return lineEdit()->text(); }

void SpinEdit::SetText(const QString& text) {
  FAccepted = text;
  lineEdit()->setText(text);
  // Should the number not fit, its leading digits are the ones to see.
  lineEdit()->setCursorPosition(0);
}

QValidator::State SpinEdit::validate(QString& input, int&) const {
  if (!IsNumberText(input, false)) return QValidator::Invalid;
  // The limit holds for typing; a longer text set by the program may still be shortened.
  if (input.size() > FTypedLimit && input.size() > FAccepted.size()) return QValidator::Invalid;
  return QValidator::Acceptable;
}

void SpinEdit::stepBy(int steps) {
  const long long next = static_cast<long long>(value()) + steps;
  setValue(static_cast<int>(std::clamp<long long>(next, FMin, FMax)));
  if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this)) lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  StepEnabled e = StepNone;
  const int v = value();
  if (v < FMax) e |= StepUpEnabled;
  if (v > FMin) e |= StepDownEnabled;
  return e;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
  // A message box, a menu or the menu bar takes the focus only for a while: the typed text must
  // survive them so that a command run from there sees it as typed.
  const Qt::FocusReason r = event->reason();
  if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason) {
    // What the text stands for is then also what it shows: an empty text reads as the minimum.
    const auto v = ParseNumber(text());
    if (!v || *v < FMin || *v > FMax) setValue(v.value_or(FMin));
  }
  QAbstractSpinBox::focusOutEvent(event);
}

void SpinEdit::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QAbstractSpinBox::wheelEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
  QAbstractSpinBox::resizeEvent(event);
  FitText();
}

void SpinEdit::changeEvent(QEvent* event) {
  QAbstractSpinBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitText();
}

void SpinEdit::FitText() {
  QLineEdit* edit = lineEdit();
  // The line edit draws inside its text margins and 2 more pixels a side, and scrolls the text
  // unless one pixel is left for the cursor behind it.
  const QMargins margins = edit->textMargins();
  const int room = edit->contentsRect().width() - margins.left() - margins.right() - 2 * 2 - 1;
  const QFont face = FitFont(font(), edit->text(), room, Fit::Advance);
  if (face != edit->font()) edit->setFont(face);
}
