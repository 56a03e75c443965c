#pragma once
// The About dialog: title, version label, our icon, OK.
#include <QDialog>

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* parent = nullptr);
};
