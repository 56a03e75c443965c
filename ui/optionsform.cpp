/*
 * Builds a small fixed dialog for the game directory and one of two language versions. OK and
 * Cancel only end the dialog: what was typed or chosen stays in the widgets either way, so the
 * caller reads them after OK and sets them again before the next show. The focus is chosen at each
 * show, from the version or from SetDirectoryFirst.
 */
#include "optionsform.h"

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

  // The group is the radio buttons' parent: their positions count from its corner, and sharing it
  // makes them exclude each other.
  VersionGroup = new QGroupBox(QStringLiteral("Quorvel Version"), this);
  VersionGroup->setObjectName(QStringLiteral("VersionGroup"));
  VersionGroup->setGeometry(8, 56, 137, 57);
  GermanButton = new QRadioButton(QStringLiteral("German"), VersionGroup);
  GermanButton->setObjectName(QStringLiteral("GermanButton"));
  GermanButton->setGeometry(8, 16, 121, 17);
  EnglishButton = new QRadioButton(QStringLiteral("English"), VersionGroup);
  EnglishButton->setObjectName(QStringLiteral("EnglishButton"));
  EnglishButton->setGeometry(8, 34, 121, 17);
  GermanButton->setChecked(true);

  DirectoryEdit = new QLineEdit(this);
  DirectoryEdit->setObjectName(QStringLiteral("DirectoryEdit"));
  DirectoryEdit->setGeometry(8, 24, 137, 21);

  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setGeometry(8, 120, 65, 25);
  OkButton->setDefault(true);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

  CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry(80, 120, 65, 25);
  // A focused button takes Enter; elsewhere Enter goes to OK.
  OkButton->setAutoDefault(true);
  CancelButton->setAutoDefault(true);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // The version choice comes first, although it stands below the directory.
  setTabOrder(GermanButton, EnglishButton);
  // Each call puts its second widget right after its first, so the calls must follow the chain
  // from front to back.
  setTabOrder(EnglishButton, DirectoryEdit);
  setTabOrder(DirectoryEdit, OkButton);
  setTabOrder(OkButton, CancelButton);
}

int TOptionsForm::VersionIndex() const { return EnglishButton->isChecked() ? 1 : 0; }

// An index other than 1 selects German. Checking one button clears the other.
void TOptionsForm::SetVersionIndex(int index) { (index == 1 ? EnglishButton : GermanButton)->setChecked(true); }

void TOptionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The flag is not cleared here: it holds for later shows until SetDirectoryFirst changes it.
  if (FDirectoryFirst) {
    DirectoryEdit->selectAll();
    DirectoryEdit->setFocus(Qt::OtherFocusReason);
    return;
  }
  (VersionIndex() == 1 ? EnglishButton : GermanButton)->setFocus(Qt::OtherFocusReason);
}
