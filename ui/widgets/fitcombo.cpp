#include "widgets/fitcombo.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include "widgets/fitfont.h"

FitCombo::FitCombo(QWidget* parent) : QComboBox(parent) { setEditable(false); }

int FitCombo::TextRoom() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() - 2;
}

QFont FitCombo::ShownFont() const { return FitFont(font(), currentText(), TextRoom(), Fit::Ink); }

QString FitCombo::ShownText() const {
  const QString text = currentText();
  const QFont face = ShownFont();
  const int room = TextRoom();
  if (TextNeed(face, text, Fit::Ink) <= room) return text;
  // Cut at the end with a mark: "Surf.-Surf. M." must not read as a whole item "Surf.-Surf".
  return QFontMetrics(face).elidedText(text, Qt::ElideRight, room);
}

QString FitCombo::ShownToolTip() const {
  const QString text = currentText();
  if (ShownText() == text) return toolTip();
  return toolTip().isEmpty() ? text : text + u'\n' + toolTip();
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
