/*
 * Puts warnings, errors and questions before the user in modal boxes, or hands them to a sink when
 * one is installed. Messages and questions take the same path: stop the repeating scroll bars, try
 * the sink, and build a box only when the sink is empty. The two sinks are shared state held in
 * function statics, so installing an empty one brings the boxes back. A question with an Accept
 * text gets its own buttons, the rest get the standard Save buttons, and both kinds receive their
 * Alt keys before the box runs.
 */
#include "errorreport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "widgets/unitscrollbar.h"

namespace {

// Built at the first call, so a sink can be installed however early that happens.
MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

// A box opened while the mouse holds a scroll-bar arrow swallows the button release, and the
// bar would then step on by itself for ever.
void StopScrollRepeats() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* bar = qobject_cast<UnitScrollBar*>(w)) bar->StopRepeat();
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

QuestionSink& Questions() {
  static QuestionSink sink;
  return sink;
}

// Gives each button an Alt key: its own "&" where it has one, else its first letter no other
// button took.
void AddMnemonics(const QList<QAbstractButton*>& buttons) {
  // Keys written in the texts are gathered from the whole row first; in a single pass an early
  // button could take the letter a later one already claims.
  QString taken;
  for (const QAbstractButton* button : buttons) {
    const QString text = button->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp + 1 < text.size()) taken += text.at(amp + 1).toLower();
  }
  for (QAbstractButton* button : buttons) {
    const QString text = button->text();
    if (text.contains(QLatin1Char('&'))) continue;
    // With "Save" and "Skip", S goes to the first; for the second s is taken and k is free, so it
    // becomes "S&kip".
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text.at(i).toLower();
      if (!c.isLetter() || taken.contains(c)) continue;
      taken += c;
      button->setText(text.left(i) + QLatin1Char('&') + text.mid(i));
      break;
    }
  }
}

}  // namespace

void SetQuestionSink(QuestionSink sink) { Questions() = std::move(sink); }

Answer Ask(const Question& question) {
  StopScrollRepeats();
  if (Questions()) return Questions()(question);
  QMessageBox box(question.Warning ? QMessageBox::Warning : QMessageBox::Question,
                  QString::fromLatin1(kApplicationTitle), question.Text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  box.setWindowTitle(QString::fromLatin1(kApplicationTitle));
  // Accept alone chooses this form; Discard and Details are not read in it.
  if (!question.Accept.isEmpty()) {
    QPushButton* other = question.Other.isEmpty() ? nullptr : box.addButton(question.Other, QMessageBox::ActionRole);
    QPushButton* accept = box.addButton(question.Accept, QMessageBox::AcceptRole);
    QPushButton* reject = box.addButton(question.Reject, QMessageBox::RejectRole);
    box.setDefaultButton(reject);
    box.setEscapeButton(reject);
    AddMnemonics(box.buttons());
    box.exec();
    // Buttons added by text have no standard value for exec() to return, so the pressed one is
    // told by its pointer.
    if (other != nullptr && box.clickedButton() == other) return Answer::Other;
    return box.clickedButton() == accept ? Answer::Yes : Answer::Cancel;
  }
  box.setStandardButtons(question.Discard ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
                                          : QMessageBox::Save | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  // The platform's texts, which may come without an Alt key.
  for (QAbstractButton* button : box.buttons()) button->setText(QString(button->text()).remove(QLatin1Char('&')));
  AddMnemonics(box.buttons());
  if (!question.Details.isEmpty()) box.setDetailedText(question.Details);
  switch (box.exec()) {
    case QMessageBox::Save:
      return Answer::Save;
    case QMessageBox::Discard:
      return Answer::Discard;
    default:
      return Answer::Cancel;
  }
}

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

void ShowWarning(const QString& text) { Show(MessageKind::Warning, QStringLiteral("Warning"), text); }

void ReportError(const QString& text) {
  // Nothing may escape from here: this is the last stop of every handler.
  try {
    Show(MessageKind::Error, QString::fromLatin1(kApplicationTitle), text);
  } catch (...) {
  }
}

QString ErrorText(const std::exception& error) { return QString::fromUtf8(error.what()); }
