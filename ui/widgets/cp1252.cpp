#include "widgets/cp1252.h"

#include <stdexcept>

#include "gametext/codepage.h"

namespace {

// The byte of a character, or -1 when 1252 cannot hold it.
int UnicodeToByte(char16_t c) {
  std::uint8_t byte = 0;
  return UnicodeToAnsiByte(c, byte) ? byte : -1;
}

}  // namespace

QString AnsiToQString(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char b : bytes) text.append(QChar(static_cast<char16_t>(AnsiByteToUnicode(static_cast<std::uint8_t>(b)))));
  return text;
}

std::string QStringToAnsi(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    int b = UnicodeToByte(c.unicode());
    if (b < 0) {
      throw std::invalid_argument("Character U+" + QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0').toStdString() +
                                  " cannot be stored in code page 1252");
    }
    bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

bool IsAnsiCharacter(QChar c) { return UnicodeToByte(c.unicode()) >= 0; }
