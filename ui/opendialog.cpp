/*
 * Asks for one existing unit file with Qt's file dialog and returns its path in the encoding of
 * file names, or nothing when the user cancels.
 */
#include "opendialog.h"

#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

std::optional<std::string> ChooseWithFileDialog(QWidget* parent, const std::string& initialDir,
                                                const std::string& preselected) {
  QFileDialog dialog(parent, QStringLiteral("Open"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // "*" rather than "*.*": the latter hides files without a dot.
  dialog.setNameFilters({QStringLiteral("Quorvel 2/3 Unit File (unit*.dat)"), QStringLiteral("All Files (*)")});
  dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(initialDir)));
  // Comes after setDirectory, since a name without a directory is looked up in the dialog's
  // current one.
  if (!preselected.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(preselected)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}
