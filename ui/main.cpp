#include <QApplication>
#include <QTimer>
#include <exception>
#include <string>

#include "errorreport.h"
#include "look.h"
#include "mainform.h"
#include "settings/samplegame.h"
#include "settings/settings.h"

namespace {

// Every handler reports its own failures (Guarded); this is only the last net.
class EditorApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      ReportError(ErrorText(e));
    } catch (...) {
      ReportError(QStringLiteral("Unknown error"));
    }
    return false;
  }
};

}  // namespace

// unitedit [PATH]: PATH is a unit file to open at start.
int main(int argc, char** argv) {
  // Qt takes its own options (-style, ...) out of argv; what is left are the raw bytes of ours,
  // so a file name that is no valid text still opens.
  EditorApplication app(argc, argv);
#if defined(_WIN32)
  // argv holds the ANSI code page, which loses the characters it lacks; Qt reads the UTF-16 line.
  const std::string startPath = QCoreApplication::arguments().value(1).toStdString();
#else
  const std::string startPath = argc > 1 ? argv[1] : "";
#endif
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  SetupApplicationLook(app);

  std::string settingsPath;
  std::string firstRunGameDir;
  Guarded([&] {
    settingsPath = SettingsPath();
    // First run: the user's own copy of the sample game, so that the first Open finds a game.
    if (SettingsFileExists(settingsPath)) return;
    const std::string exe = ExecutablePath();
    if (const std::string sample = ShippedSampleDir(exe); !sample.empty())
      firstRunGameDir = CopySampleGame(sample, UserDataDir(CurrentUserEnvironment()));
  });
  TMainForm mainForm(settingsPath, firstRunGameDir);  // with its About and Options dialogs
  if (!startPath.empty()) mainForm.OpenWhenShown(startPath);
  mainForm.show();
  int rc = app.exec();
  // Written here, while a failure can still be shown.
  mainForm.FormDestroy();
  return rc;
}
