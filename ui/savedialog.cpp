/*
 * Runs a modal Save As dialog and returns the chosen path as bytes in the platform's file name
 * encoding, or nothing when the user cancels.
 */
#include "savedialog.h"

#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

std::optional<std::string> ChooseSaveWithFileDialog(QWidget* parent, const std::string& initialDir,
                                                    const std::string& suggested) {
  QFileDialog dialog(parent, QStringLiteral("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile also takes a name that does not exist yet, which saving under a new name needs.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The open dialog's filters, so that the file saved is the one it offers.
  dialog.setNameFilters({QStringLiteral("Quorvel 2/3 Unit File (unit*.dat)"), QStringLiteral("All Files (*)")});
  // A name typed without an extension gets this one: "unit2" comes back as "unit2.dat".
  dialog.setDefaultSuffix(QStringLiteral("dat"));
  dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(initialDir)));
  if (!suggested.empty()) dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(suggested)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}
