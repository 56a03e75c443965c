#include "widgets/cp1252.h"

#include <QList>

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

// A lone surrogate becomes U+FFFD, which the code page cannot hold either.
std::string QStringToAnsi(const QString& text) {
  const QList<uint> characters = text.toUcs4();
  return Utf8ToAnsi(QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size())
                        .toUtf8()
                        .toStdString());
}

bool IsAnsiCharacter(QChar c) { return UnicodeToByte(c.unicode()) >= 0; }
