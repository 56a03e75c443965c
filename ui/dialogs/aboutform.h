#pragma once
// The About dialog: title, version label, our icon, OK.
#include <QDialog>

#include "dialogs/modalrun.h"

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // Shows the dialog through `run` until OK or the title bar closes it.
  void ShowModal(const ModalRun& run);

 protected:
  // No cancel button: Esc does not close it.
  void keyPressEvent(QKeyEvent* event) override;
};
