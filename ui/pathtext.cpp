#include "pathtext.h"

#include <QByteArray>
#include <QFile>
#include <filesystem>

#include "fileio/fileio.h"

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

QString CoreText(const std::string& text) { return PathText(text); }

QString GameFolderName(const std::string& unitFile) {
  std::filesystem::path folder = FsPath(unitFile).parent_path();
  if (EqualsIgnoringAsciiCase(Utf8Path(folder.filename()), "LIB") && folder.has_parent_path())
    folder = folder.parent_path();
  return PathText(Utf8Path(folder.filename()));
}

QString FileInGameText(const std::string& unitFile) {
  const QString file = PathText(Utf8Path(FsPath(unitFile).filename()));
  const QString game = GameFolderName(unitFile);
  return game.isEmpty() ? file : QStringLiteral("%1 in \u201C%2\u201D").arg(file, game);
}
