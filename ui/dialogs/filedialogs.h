#pragma once
// The editor's file dialogs for unit files: Open, and Save As (the benchmarks' floor program
// shows the same open dialog).
#include <optional>
#include <string>

class QWidget;
// preselected: the file named in the dialog's file name box, or empty for none.
std::optional<std::string> ChooseWithFileDialog(QWidget* parent, const std::string& initialDir,
                                                const std::string& preselected);
// suggested: the file named in the dialog's file name box. Asks before a file is overwritten, and
// adds ".dat" to a name typed without an extension.
std::optional<std::string> ChooseSaveWithFileDialog(QWidget* parent, const std::string& initialDir,
                                                    const std::string& suggested);
