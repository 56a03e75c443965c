// The floor of any editor of this kind: the editor's menu, font, style, window size and open
// dialog, and the chosen unit file read into memory, with nothing shown of it.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <exception>
#include <optional>
#include <string>

#include "dialogs/filedialogs.h"
#include "document/unitdocument.h"
#include "look.h"
#include "mainform.h"
#include "settings/settings.h"

namespace {

// Shows a fixed-size window with the editor's menu and reads a chosen unit file into memory
// without displaying its records. The constructor builds the menu, shrinks the window to it and
// takes the game folder and version from the settings. Open uses both to offer and read a file,
// then keeps the document in FDoc, so its memory stays in use while the window lives.
class FloorWindow : public QMainWindow {
 public:
  explicit FloorWindow(const std::string& settingsPath) {
    setWindowTitle(QStringLiteral("Floor Editor"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    menuBar()->setNativeMenuBar(false);
    setCentralWidget(new QWidget(this));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* open = file->addAction(QStringLiteral("&Open..."));
    open->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_O)});
    connect(open, &QAction::triggered, this, [this] { Open(); });
    QAction* save = file->addAction(QStringLiteral("&Save"));
    save->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
    save->setEnabled(false);
    file->addSeparator();
    file->addAction(QStringLiteral("&Options..."));
    file->addSeparator();
    connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);
    menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About..."));
    // Comes after the menus are filled, because the height is measured from the menu bar.
    SetClientHeight(0);
    try {
      const Settings settings = ReadSettings(settingsPath);
      FGameDir = settings.GameDir;
      FVersion = settings.Version;
    } catch (const std::exception&) {
      // With unreadable settings the version stays at its initial 0.
      FGameDir = DefaultGameDir();
    }
  }

 private:
  void SetClientHeight(int height) {
    int menuHeight = menuBar()->heightForWidth(kClientWidth);
    // Qt returns a negative value when the height does not depend on the width.
    if (menuHeight < 0) menuHeight = menuBar()->sizeHint().height();
    setFixedSize(kClientWidth, menuHeight + height);
  }

  void Open() {
    // The file the editor offers there: the first unit file in the folder by name.
    const std::optional<std::string> path = ChooseWithFileDialog(this, FGameDir + "LIB", FGameDir + "LIB/unit0.dat");
    if (!path) return;
    // Grows before the read, so the window has its full size even if the read fails.
    SetClientHeight(kClientHeight);
    try {
      FDoc = OpenUnitDocument(*path, FVersion, kDefaultScrambleKey).Document;
    } catch (const std::exception&) {
      // The previous document and title stay as they were.
      return;
    }
    setWindowTitle(QStringLiteral("Floor Editor - ") + QString::fromStdString(FDoc.UnitFileName));
  }

  std::string FGameDir;
  int FVersion = 0;
  UnitDocument FDoc;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Set before the window exists, since its constructor measures the menu with the current font
  // and style.
  SetupApplicationLook(app);
  FloorWindow window(SettingsPathFor(ExecutablePath()));
  window.show();
  return app.exec();
}
