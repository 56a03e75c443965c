#pragma once
// The editor's open dialog; the benchmarks' floor program shows the same one.
#include <optional>
#include <string>

class QWidget;
// preselected: the file named in the dialog's file name box, or empty for none.
std::optional<std::string> ChooseWithFileDialog(QWidget* parent, const std::string& initialDir,
                                                const std::string& preselected);
