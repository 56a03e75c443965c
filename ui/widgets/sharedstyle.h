#pragma once
// One proxy style shared by every control of a kind, made on the application's style as it is
// when the first such control is made, and owned by the application.
#include <QApplication>
#include <QPointer>
#include <QStyle>

template <class ProxyStyle>
QStyle* SharedStyle() {
  static QPointer<QStyle> style;
  if (style.isNull()) {
    style = new ProxyStyle(QApplication::style()->name());
    style->setParent(qApp);
  }
  return style;
}
