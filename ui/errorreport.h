#pragma once
// The one place where failures and warnings reach the user.
#include <QString>
#include <exception>
#include <functional>

// The application's title; it also captions the error report.
inline constexpr char kApplicationTitle[] = "Unit Editor";

enum class MessageKind { Warning, Error };
// Tests install a sink that records messages instead of showing modal boxes.
using MessageSink = std::function<void(MessageKind kind, const QString& title, const QString& text)>;
void SetMessageSink(MessageSink sink);

// The message of an exception as the user reads it: every message of ours is UTF-8.
QString ErrorText(const std::exception& error);

// Modal box titled "Warning", warning icon, OK.
void ShowWarning(const QString& text);
// The default error report: modal box titled "Unit Editor", error icon, OK.
void ReportError(const QString& text);

// A question before a step that would lose or change the user's data. The Save buttons answer
// Save, Discard and Cancel; a question of its own buttons answers Yes (Accept), Other and Cancel.
enum class Answer { Save, Discard, Cancel, Yes, Other };
struct Question {
  QString Text;
  QString Details;       // the whole of a long list, shown on request; empty for none
  bool Discard = true;   // Save, Discard and Cancel; otherwise Save and Cancel
  bool Warning = false;  // warning icon; otherwise the question mark
  // A question about no save (Discard false): the texts of its two buttons, which answer Yes and
  // Cancel. The button that changes nothing (Cancel) is the default. Empty for the Save buttons.
  QString Accept;
  QString Reject;
  // With Accept and Reject: a third button, first in the row, that answers Other. Empty for none.
  QString Other;
};
// Tests install a sink that answers instead of showing a modal box.
using QuestionSink = std::function<Answer(const Question& question)>;
void SetQuestionSink(QuestionSink sink);
// Modal box titled "Unit Editor"; Escape and the title bar's close button answer Cancel. Every
// button has an Alt key: a text without one gets its first letter that no other button took.
Answer Ask(const Question& question);

// Runs a handler; an exception that escapes it ends the handler and is reported.
// Qt's libraries carry no unwind tables, so nothing may propagate into them.
template <class F>
void Guarded(F&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& e) {
    ReportError(ErrorText(e));
  } catch (...) {
    ReportError(QStringLiteral("Unknown error"));
  }
}
