#pragma once
// The About dialog: title, version label, our icon, OK.
#include <QDialog>

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

 protected:
  // No cancel button: Esc does not close it.
  void keyPressEvent(QKeyEvent* event) override;
};
