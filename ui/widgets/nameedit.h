#pragma once
// Line edit for code page 1252 names: the typing limit applies to typing only (program text is
// kept whole); characters outside 1252, or listed as refused, are not accepted.
#include <QLineEdit>
#include <string>

class NameEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit NameEdit(QWidget* parent = nullptr);
  void SetTypingLimit(int length);
  void SetRefusedCharacters(const QString& characters);
  int TypingLimit() const { return FLimit; }
  const QString& Refused() const { return FRefused; }
  // Throws std::invalid_argument when the text holds a character outside 1252.
  std::string AnsiText() const;
  void SetAnsiText(const std::string& bytes);
  // Hides QLineEdit::setText so that program text is never judged by the typing limit; the text
  // is shown from its start.
  void setText(const QString& text);
  // The text as it stood after the last accepted change.
  const QString& AcceptedText() const { return FAccepted; }

 private:
  int FLimit = 32767;
  QString FRefused;
  QString FAccepted;
};
