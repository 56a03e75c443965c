/*
 * Builds a dialog of fixed size with its parts at fixed pixel positions and centres it on the
 * primary screen. OK accepts it and the title bar can close it, while a plain Esc is swallowed
 * before QDialog sees it.
 */
#include "aboutform.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "appicon.h"

namespace {

constexpr int kWidth = 273;
constexpr int kHeight = 154;

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About Unit Editor"));
  // CustomizeWindowHint drops the default title bar buttons, so only those listed here appear.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kWidth, kHeight);

  auto* title = new QLabel(QStringLiteral("Quorvel 2/3 Unit Editor"), this);
  title->setObjectName(QStringLiteral("TitleLabel"));
  title->move(77, 24);
  title->adjustSize();

  auto* version = new QLabel(QStringLiteral("v0.5 beta"), this);
  version->setObjectName(QStringLiteral("VersionLabel"));
  version->move(114, 43);
  version->adjustSize();

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture"));
  picture->setGeometry(16, 38, 32, 32);
  picture->setPixmap(AppIconPixmap());

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setGeometry(99, 114, 75, 25);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // The centre is that of the area free of task bars; a centre of (959, 519) puts the corner at
  // (823, 442).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on this key; accepting the event also keeps it from going on to the
  // parent.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
