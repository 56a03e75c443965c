/*
 * Builds the fixed-size dialog in its constructor, with shared helpers for the window setup and
 * the labels, and leaves the showing to the caller's run function.
 */
#include "dialogs/aboutform.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "appicon.h"
#include "placement.h"

namespace {

constexpr int kWidth = 273;
constexpr int kHeight = 154;

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  SetupFixedDialog(this, QStringLiteral("AboutForm"), QStringLiteral("About Unit Editor"), kWidth, kHeight);
  PlaceLabel(this, QStringLiteral("TitleLabel"), QStringLiteral("Quorvel 2/3 Unit Editor"), 77, 24);
  PlaceLabel(this, QStringLiteral("VersionLabel"), QStringLiteral("v0.5 beta"), 114, 43);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture"));
  picture->setGeometry(16, 38, 32, 32);
  picture->setPixmap(AppIconPixmap());

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setGeometry(99, 114, 75, 25);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The result of run is dropped: OK and the title bar both just close the dialog.
void TAboutForm::ShowModal(const ModalRun& run) { run(*this); }

void TAboutForm::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on a plain Esc, so it is consumed here; other keys, such as Enter for the
  // default button, go on.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
