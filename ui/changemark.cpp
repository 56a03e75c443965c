#include "changemark.h"

#include <QCheckBox>
#include <QPalette>
#include <QWidget>

void SetChangeMark(QWidget& control, bool marked, const QString& tip, const QString& fileValue) {
  if (marked) {
    QPalette palette = control.palette();
    // Base fills edits, spin edits, lists and box indicators; Window the whole of a check box.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
      palette.setColor(role, kChangedTint);
    control.setPalette(palette);
    if (qobject_cast<QCheckBox*>(&control) != nullptr) control.setAutoFillBackground(true);
    control.setToolTip(tip + QLatin1Char('\n') + FileValueLine(fileValue));
  } else {
    // Most controls are unmarked at most times: leave them alone then.
    if (control.testAttribute(Qt::WA_SetPalette)) control.setPalette(QPalette());
    control.setAutoFillBackground(false);
    if (control.toolTip() != tip) control.setToolTip(tip);
  }
}

QString FileValueLine(const QString& fileValue) { return QStringLiteral("In the file: ") + fileValue; }
