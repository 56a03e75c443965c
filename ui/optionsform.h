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
  // Whether the dialog opens with the focus on the directory, its text selected (shown again to
  // correct it), rather than on the version choice.
  void SetDirectoryFirst(bool first) { FDirectoryFirst = first; }

 protected:
  // Opens with the focus on the version choice, or on the directory (SetDirectoryFirst).
  void showEvent(QShowEvent* event) override;

 private:
  bool FDirectoryFirst = false;
};
