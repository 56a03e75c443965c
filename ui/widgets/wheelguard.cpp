/*
 * Keeps the wheel from changing a widget without the focus, through one event filter shared by the
 * widgets registered here.
 */
#include "widgets/wheelguard.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace {

class WheelGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->hasFocus()) return false;
    // Ignored as well as filtered, so that Qt offers the wheel to the parent, which can scroll.
    event->ignore();
    return true;
  }
};

QObject* Guard() {
  static QPointer<QObject> guard;
  if (guard.isNull()) guard = new WheelGuard(qApp);
  return guard;
}

}  // namespace

void TakeWheelOnlyWithFocus(QWidget* widget) {
  widget->setFocusPolicy(Qt::StrongFocus);
  widget->installEventFilter(Guard());
}
