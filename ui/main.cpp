#include <QApplication>

#include "look.h"
#include "mainform.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetupApplicationLook(app);
  TMainForm form(SettingsPathFor(ExecutablePath()));
  form.show();
  int rc = app.exec();
  form.FormDestroy();
  return rc;
}
