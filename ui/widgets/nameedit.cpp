#include "widgets/nameedit.h"

#include <QValidator>

#include "widgets/cp1252.h"

namespace {

// Judges each edit against the text before it, so that text set by the program is never refused:
// an edit may not add characters outside 1252, control characters or refused ones, nor make the
// text longer than both the limit and the text before.
class NameValidator : public QValidator {
 public:
  explicit NameValidator(NameEdit* edit) : QValidator(edit), edit_(edit) {}
  State validate(QString& input, int&) const override {
    if (Unwanted(input) > Unwanted(edit_->acceptedText())) return Invalid;
    if (input.size() > edit_->typingLimit() && input.size() > edit_->acceptedText().size()) return Invalid;
    return Acceptable;
  }
  qsizetype Unwanted(const QString& text) const {
    qsizetype n = 0;
    // Control characters below 0x20 (line ends, NUL) would break the line-based names files.
    for (QChar c : text) n += !IsAnsiCharacter(c) || c.unicode() < 0x20 || edit_->refused().contains(c);
    return n;
  }

 private:
  NameEdit* edit_;
};

}  // namespace

NameEdit::NameEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new NameValidator(this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { accepted_ = t; });
}

void NameEdit::setTypingLimit(int length) { limit_ = length; }

void NameEdit::setRefusedCharacters(const QString& characters) { refused_ = characters; }

std::string NameEdit::ansiText() const { return QStringToAnsi(text()); }

void NameEdit::setAnsiText(const std::string& bytes) { setText(AnsiToQString(bytes)); }

void NameEdit::setText(const QString& text) {
  // Program text is taken whole, whatever its length.
  accepted_ = text;
  QLineEdit::setText(text);
  // A name longer than the edit is recognised by its beginning.
  setCursorPosition(0);
}
