#include "widgets/fitcombo.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include "widgets/fitfont.h"
#include "widgets/sharedstyle.h"

namespace {

// The fixed layout leaves the lists little width: the drop-down button is narrowed, as the spin
// edits' step buttons are, and the text area takes the rest ("Heavy Gun" then fits 73 pixels).
class NarrowArrowStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  static constexpr int kButtonWidth = 11;
  static constexpr int kFrame = 2;   // the button's distance from the edges, as the base style keeps it
  static constexpr int kMargin = 3;  // the text area's, the same

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    if (control != CC_ComboBox || (sub != SC_ComboBoxArrow && sub != SC_ComboBoxEditField))
      return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = option->rect;
    const int buttonX = r.right() + 1 - kFrame - kButtonWidth;
    if (sub == SC_ComboBoxArrow) return {buttonX, r.top() + kFrame, kButtonWidth, r.height() - 2 * kFrame};
    return {r.left() + kMargin, r.top() + kMargin, buttonX - 1 - r.left() - kMargin, r.height() - 2 * kMargin};
  }

  // The base style shrinks its arrow to a dot in a narrow button: the classic 7-by-4 one is drawn.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_IndicatorArrowDown && qobject_cast<const QComboBox*>(widget) != nullptr) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || list == nullptr || !(list->subControls & SC_ComboBoxArrow)) return;
    const QRect button = subControlRect(control, option, SC_ComboBoxArrow, widget);
    constexpr int kArrowWidth = 7, kRows = 4;
    const bool pressed = list->activeSubControls == SC_ComboBoxArrow && (list->state & State_Sunken);
    const int x0 = button.left() + (button.width() - kArrowWidth) / 2 + (pressed ? 1 : 0);
    const int y0 = button.top() + (button.height() - kRows) / 2 + (pressed ? 1 : 0);
    auto paint = [&](const QColor& colour, int offset) {
      for (int i = 0; i < kRows; ++i)
        painter->fillRect(x0 + offset + i, y0 + offset + i, kArrowWidth - 2 * i, 1, colour);
    };
    if (list->state & State_Enabled) {
      paint(list->palette.color(QPalette::ButtonText), 0);
    } else {
      paint(list->palette.color(QPalette::Light), 1);
      paint(list->palette.color(QPalette::Disabled, QPalette::ButtonText), 0);
    }
  }
};

}  // namespace

FitCombo::FitCombo(QWidget* parent) : QComboBox(parent) {
  setStyle(SharedStyle<NarrowArrowStyle>());
  setEditable(false);
}

int FitCombo::TextRoom() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
}

QFont FitCombo::ShownFont() const { return FitFont(font(), currentText(), TextRoom(), Fit::Ink); }

QString FitCombo::ShownText() const {
  const QFont face = ShownFont();
  const int room = TextRoom();
  // Whole letters only: a letter cut at the edge reads as another ("Interr" for "Interm."), and
  // an ellipsis would take the room of two or three more ("Inter...").
  QString text = currentText();
  while (!text.isEmpty() && TextNeed(face, text, Fit::Ink) > room) text.chop(1);
  return text.trimmed();
}

QString FitCombo::ShownToolTip() const {
  if (ShownText() == currentText()) return toolTip();
  return toolTip().isEmpty() ? currentText() : currentText() + u'\n' + toolTip();
}

void FitCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.currentText = ShownText();
  painter.setFont(ShownFont());
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool FitCombo::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && ShownText() != currentText()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ShownToolTip(), this);
    return true;
  }
  return QComboBox::event(event);
}
