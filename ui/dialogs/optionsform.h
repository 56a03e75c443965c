#pragma once
// The Options dialog: game directory and language version.
#include <QDialog>
#include <QString>
#include <optional>

#include "dialogs/modalrun.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the Options dialog shows, and what the user chose there.
struct OptionsChoice {
  QString Directory;  // as typed
  int Version = 0;    // 0 German, 1 English
};

class TOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TOptionsForm(QWidget* parent = nullptr);

  // Shows `shown` through `run`: the choice at OK, nothing when cancelled. With `directoryFirst`
  // (shown again to correct it) the focus starts on the directory, its text selected, rather
  // than on the version choice.
  std::optional<OptionsChoice> Ask(const OptionsChoice& shown, bool directoryFirst, const ModalRun& run);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int VersionIndex() const;

  QGroupBox* FVersionGroup = nullptr;      // "Quorvel Version"
  QRadioButton* FGermanButton = nullptr;   // version 0
  QRadioButton* FEnglishButton = nullptr;  // version 1
  QLineEdit* FDirectoryEdit = nullptr;
  QPushButton* FOkButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  bool FDirectoryFirst = false;
};
