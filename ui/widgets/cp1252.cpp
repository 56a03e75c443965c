#include "widgets/cp1252.h"

#include <array>
#include <stdexcept>

namespace {

// Unicode of the bytes 0x80..0x9F; the five bytes 1252 leaves undefined keep their own number,
// as Windows maps them, so every byte has exactly one character and back.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char16_t ByteToUnicode(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHighControlRange[b - 0x80];
  return b;
}

// The byte of a character, or -1 when 1252 cannot hold it.
int UnicodeToByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

QString AnsiToQString(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char b : bytes) text.append(QChar(ByteToUnicode(static_cast<unsigned char>(b))));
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
