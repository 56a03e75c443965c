#include "mainform.h"

TMainForm::TMainForm(std::string settingsPath, QWidget* parent) : QMainWindow(parent), FSettingsPath(std::move(settingsPath)) {}
TMainForm::~TMainForm() = default;
void TMainForm::FormDestroy() {}
void TMainForm::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }
