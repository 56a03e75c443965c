#pragma once
// Line edit for code page 1252 names: the typing limit applies to typing only (program text is
// kept whole); characters outside 1252, or listed as refused, are not accepted.
#include <QLineEdit>
#include <string>

class NameEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit NameEdit(QWidget* parent = nullptr);
  void setTypingLimit(int length);
  void setRefusedCharacters(const QString& characters);
  int typingLimit() const { return limit_; }
  const QString& refused() const { return refused_; }
  // Throws std::invalid_argument when the text holds a character outside 1252.
  std::string ansiText() const;
  void setAnsiText(const std::string& bytes);
  // Hides QLineEdit::setText so that program text is never judged by the typing limit; the text
  // is shown from its start.
  void setText(const QString& text);
  // The text as it stood after the last accepted change.
  const QString& acceptedText() const { return accepted_; }

 private:
  int limit_ = 32767;
  QString refused_;
  QString accepted_;
};
