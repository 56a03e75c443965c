#include "dialogs/filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "pathtext.h"

namespace {

std::optional<std::string> RunUnitFileDialog(QFileDialog& dialog, const std::string& initialDir,
                                             const std::string& named) {
  // "*" rather than "*.*": the latter hides files without a dot. Save As offers the same filters,
  // so that the file saved is one that Open offers.
  dialog.setNameFilters({QStringLiteral("Quorvel 2/3 Unit File (unit*.dat)"), QStringLiteral("All Files (*)")});
  dialog.setDirectory(PathText(initialDir));
  if (!named.empty()) dialog.selectFile(PathText(named));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Qt gives '/' on every system; the core's paths have the system's own separator.
  return PathBytes(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

}  // namespace

std::optional<std::string> ChooseWithFileDialog(QWidget* parent, const std::string& initialDir,
                                                const std::string& preselected) {
  QFileDialog dialog(parent, QStringLiteral("Open"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunUnitFileDialog(dialog, initialDir, preselected);
}

std::optional<std::string> ChooseSaveWithFileDialog(QWidget* parent, const std::string& initialDir,
                                                    const std::string& suggested) {
  QFileDialog dialog(parent, QStringLiteral("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("dat"));
  return RunUnitFileDialog(dialog, initialDir, suggested);
}
