// GoogleTest main for the widget tests: one QApplication on the offscreen platform.
#include <gtest/gtest.h>
#include <QApplication>

#include "look.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetupApplicationLook(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
