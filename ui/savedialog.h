#pragma once
// The editor's Save As dialog, the open dialog's counterpart.
#include <optional>
#include <string>

class QWidget;
// suggested: the file named in the dialog's file name box. Asks before a file is overwritten.
std::optional<std::string> ChooseSaveWithFileDialog(QWidget* parent, const std::string& initialDir,
                                                    const std::string& suggested);
