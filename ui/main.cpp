#include <QApplication>
#include <exception>

#include "aboutform.h"
#include "errorreport.h"
#include "look.h"
#include "mainform.h"
#include "optionsform.h"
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
      ReportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
      ReportError(QStringLiteral("Unknown error"));
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  EditorApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  SetupApplicationLook(app);

  std::string settingsPath;
  Guarded([&] { settingsPath = SettingsPathFor(ExecutablePath()); });
  TMainForm mainForm(settingsPath);
  mainForm.AboutForm = new TAboutForm(&mainForm);
  mainForm.OptionsForm = new TOptionsForm(&mainForm);
  mainForm.show();
  int rc = app.exec();
  // Written here, while a failure can still be shown.
  mainForm.FormDestroy();
  return rc;
}
