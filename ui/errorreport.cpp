#include "errorreport.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "widgets/unitscrollbar.h"

namespace {

MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

// A box opened while the mouse holds a scroll-bar arrow swallows the button release, and the
// bar would then step on by itself for ever.
void StopScrollRepeats() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* bar = qobject_cast<UnitScrollBar*>(w)) bar->stopRepeat();
}

void Show(MessageKind kind, const QString& title, const QString& text) {
  StopScrollRepeats();
  if (Sink()) {
    Sink()(kind, title, text);
    return;
  }
  QMessageBox box(kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Critical, title, text,
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowTitle(title);
  box.exec();
}

}  // namespace

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

void ShowWarning(const QString& text) { Show(MessageKind::Warning, QStringLiteral("Warning"), text); }

void ReportError(const QString& text) {
  // Nothing may escape from here: this is the last stop of every handler.
  try {
    Show(MessageKind::Error, QString::fromLatin1(kApplicationTitle), text);
  } catch (...) {
  }
}
