/*
 * Builds and measures the parts of forms laid out by pixel, without Qt layouts. Each function
 * works on the font, screen or items as they are at the call and does not follow later changes.
 */
#include "placement.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <algorithm>

QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

void SetupFixedDialog(QDialog* dialog, const QString& name, const QString& caption, int width, int height) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(caption);
  // CustomizeWindowHint drops the default title bar buttons, so only the hints listed here apply.
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint);
  dialog->setFixedSize(width, height);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    dialog->move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
}

// Call it once the list is filled: items added later are not measured.
void FitPopupToItems(QComboBox* list) {
  QAbstractItemView* view = list->view();
  view->setTextElideMode(Qt::ElideNone);
  int widest = 0;
  for (int i = 0; i < list->count(); ++i)
    widest = std::max(widest, view->sizeHintForIndex(list->model()->index(i, 0)).width());
  const int bar = list->count() > list->maxVisibleItems()
                      ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view)
                      : 0;
  // A widest item of 90, a scroll bar of 16 and a frame of 1 give 90 + 16 + 2 = 108.
  view->setMinimumWidth(widest + bar + 2 * view->frameWidth());
}
