#include "placement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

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
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint);
  dialog->setFixedSize(width, height);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    dialog->move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
}
