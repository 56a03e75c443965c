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
  std::string ansiText() const;
  void setAnsiText(const std::string& bytes);
};
