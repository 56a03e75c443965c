#include "pathtext.h"

#include <QByteArray>
#include <QFile>

// On Windows the core's paths are UTF-8, and QFile's names would be the ANSI code page, which
// lacks most characters. On Linux QFile's names follow the locale, as the rest of Qt does.
QString PathText(const std::string& path) {
#if defined(_WIN32)
  return QString::fromStdString(path);
#else
  return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

std::string PathBytes(const QString& path) {
#if defined(_WIN32)
  return path.toStdString();
#else
  return QFile::encodeName(path).toStdString();
#endif
}
