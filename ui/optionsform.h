#pragma once
// The Options dialog: game directory and language version.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TOptionsForm(QWidget* parent = nullptr);

  QGroupBox* VersionGroup = nullptr;      // "Quorvel Version"
  QRadioButton* GermanButton = nullptr;   // index 0
  QRadioButton* EnglishButton = nullptr;  // index 1
  QLineEdit* DirectoryEdit = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

  int VersionIndex() const;
  void SetVersionIndex(int index);

 protected:
  // Opens with the focus on the version choice.
  void showEvent(QShowEvent* event) override;
};
