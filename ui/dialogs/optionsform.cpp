/*
 * Asks for a directory and one of two versions in a fixed-size dialog. Ask loads the widgets, runs
 * the dialog and reads them back only when it was accepted. Between calls the widgets hold the
 * state, so each Ask overwrites whatever a cancelled one left behind. The version travels as an
 * index, 0 for German and 1 for English.
 */
#include "dialogs/optionsform.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "placement.h"

namespace {

constexpr int kWidth = 156;
constexpr int kHeight = 155;

}  // namespace

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {
  SetupFixedDialog(this, QStringLiteral("OptionsForm"), QStringLiteral("Options"), kWidth, kHeight);
  PlaceLabel(this, QStringLiteral("DirectoryLabel"), QStringLiteral("Quorvel Directory"), 8, 8);

  FVersionGroup = new QGroupBox(QStringLiteral("Quorvel Version"), this);
  FVersionGroup->setObjectName(QStringLiteral("VersionGroup"));
  FVersionGroup->setGeometry(8, 56, 137, 57);
  // The group box as parent makes the two buttons exclude each other, and their positions count
  // from its corner.
  FGermanButton = new QRadioButton(QStringLiteral("German"), FVersionGroup);
  FGermanButton->setObjectName(QStringLiteral("GermanButton"));
  FGermanButton->setGeometry(8, 16, 121, 17);
  FEnglishButton = new QRadioButton(QStringLiteral("English"), FVersionGroup);
  FEnglishButton->setObjectName(QStringLiteral("EnglishButton"));
  FEnglishButton->setGeometry(8, 34, 121, 17);
  FGermanButton->setChecked(true);

  FDirectoryEdit = new QLineEdit(this);
  FDirectoryEdit->setObjectName(QStringLiteral("DirectoryEdit"));
  FDirectoryEdit->setGeometry(8, 24, 137, 21);

  FOkButton = new QPushButton(QStringLiteral("OK"), this);
  FOkButton->setObjectName(QStringLiteral("OkButton"));
  FOkButton->setGeometry(8, 120, 65, 25);
  FOkButton->setDefault(true);
  connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);

  FCancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FCancelButton->setGeometry(80, 120, 65, 25);
  // A focused button takes Enter; elsewhere Enter goes to OK.
  FOkButton->setAutoDefault(true);
  FCancelButton->setAutoDefault(true);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // The version choice comes first, although it stands below the directory.
  setTabOrder(FGermanButton, FEnglishButton);
  setTabOrder(FEnglishButton, FDirectoryEdit);
  setTabOrder(FDirectoryEdit, FOkButton);
  setTabOrder(FOkButton, FCancelButton);
}

// A version other than 1 is shown as German, so it comes back as 0 even if the user changes
// nothing.
std::optional<OptionsChoice> TOptionsForm::Ask(const OptionsChoice& shown, bool directoryFirst, const ModalRun& run) {
  FDirectoryEdit->setText(shown.Directory);
  // Shows the start of a path too long for the box rather than its end.
  FDirectoryEdit->setCursorPosition(0);
  (shown.Version == 1 ? FEnglishButton : FGermanButton)->setChecked(true);
  // Must be set before run, because showEvent reads it to place the focus.
  FDirectoryFirst = directoryFirst;
  if (!run(*this)) return std::nullopt;
  return OptionsChoice{FDirectoryEdit->text(), VersionIndex()};
}

int TOptionsForm::VersionIndex() const { return FEnglishButton->isChecked() ? 1 : 0; }

void TOptionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FDirectoryFirst) {
    // With the whole path selected, typing replaces it.
    FDirectoryEdit->selectAll();
    FDirectoryEdit->setFocus(Qt::OtherFocusReason);
    return;
  }
  (VersionIndex() == 1 ? FEnglishButton : FGermanButton)->setFocus(Qt::OtherFocusReason);
}
