#include "aboutform.h"
TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {}
