#pragma once
// Names are code page 1252 bytes; controls show QString. One-to-one over all 256 byte values:
// the five bytes 1252 leaves undefined map to the control characters of the same number.
#include <QString>
#include <string>
#include <string_view>

QString AnsiToQString(std::string_view bytes);
// Throws std::invalid_argument for a character that code page 1252 cannot hold.
std::string QStringToAnsi(const QString& text);
bool IsAnsiCharacter(QChar c);
