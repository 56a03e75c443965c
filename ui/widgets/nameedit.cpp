#include "widgets/nameedit.h"

#include <QValidator>

#include "widgets/cp1252.h"

namespace {

// Judges each edit against the text before it, so that text set by the program is never refused:
// an edit may not add characters outside 1252, control characters or refused ones, nor make the
// text longer than both the limit and the text before.
class NameValidator : public QValidator {
 public:
  explicit NameValidator(NameEdit* edit) : QValidator(edit), FEdit(edit) {}
  State validate(QString& input, int&) const override {
    if (Unwanted(input) > Unwanted(FEdit->AcceptedText())) return Invalid;
    if (input.size() > FEdit->TypingLimit() && input.size() > FEdit->AcceptedText().size()) return Invalid;
    return Acceptable;
  }
  qsizetype Unwanted(const QString& text) const {
    qsizetype n = 0;
    // Control characters below 0x20 (line ends, NUL) would break the line-based names files.
    for (QChar c : text) n += !IsAnsiCharacter(c) || c.unicode() < 0x20 || FEdit->Refused().contains(c);
    return n;
  }

 private:
  NameEdit* FEdit;
};

}  // namespace

NameEdit::NameEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new NameValidator(this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { FAccepted = t; });
}

void NameEdit::SetTypingLimit(int length) { FLimit = length; }

void NameEdit::SetRefusedCharacters(const QString& characters) { FRefused = characters; }

std::string NameEdit::AnsiText() const { return QStringToAnsi(text()); }

void NameEdit::SetAnsiText(const std::string& bytes) { setText(AnsiToQString(bytes)); }

void NameEdit::setText(const QString& text) {
  // Program text is taken whole, whatever its length.
  FAccepted = text;
  QLineEdit::setText(text);
  // A name longer than the edit is recognised by its beginning.
  setCursorPosition(0);
}
