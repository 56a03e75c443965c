// A bare Qt Widgets program with one empty main window: what any such program costs.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare Window"));
  window.show();
  return app.exec();
}
