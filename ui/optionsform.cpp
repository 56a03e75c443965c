#include "optionsform.h"
TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {}
int TOptionsForm::versionIndex() const { return 0; }
void TOptionsForm::setVersionIndex(int) {}
