#pragma once
// The fixture of the window tests: a scratch folder, a main window made on the settings file
// there, the messages and questions recorded, and the document most tests open.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "uitest_util.h"

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { NewWindow(); }

  // A new window on the settings file in `dir`, as start-up makes it, made active.
  void NewWindow() {
    form = MakeMainForm(dir);
    ASSERT_TRUE(Activate(*form));
  }
  // Writes `units` with both names files into `sub` and opens the unit file through File > Open.
  void OpenUnits(const std::vector<TMemUnit>& units, const std::string& sub = "game") {
    files = WriteDocument(dir.Path(sub), units);
    OpenDocument(f(), files.UnitFile);
    ASSERT_TRUE(Activate(f()));
  }

  TMainForm& f() { return *form; }
  const UnitTable& units() { return f().Document().Units; }
  // The unit on screen, as the selector numbers it.
  int curUnit() { return Named<QLabel>(f(), "UnitNrLabel")->text().toInt(); }

  ScratchDir dir;
  MessageRecorder messages;
  std::unique_ptr<TMainForm> form;
  DocumentFiles files;  // the document OpenUnits wrote
};
