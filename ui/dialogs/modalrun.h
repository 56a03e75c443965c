#pragma once
// How the window shows a dialog modally; tests put their own in its place to drive the dialog.
#include <functional>

class QDialog;

// Shows `dialog` modally; true for OK.
using ModalRun = std::function<bool(QDialog& dialog)>;
