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

  // Over what the control holds, as after a click and Ctrl+A.
  void Type(QWidget* w, const QString& text) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
  }
  // The key to the focused control, as a keyboard sends it; the window when none has the focus.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f();
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }
  void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { Key(Qt::Key_Y, Qt::ControlModifier); }

  TMainForm& f() { return *form; }
  const UnitTable& units() { return f().Document().Units; }
  // The unit on screen, as the selector numbers it.
  int curUnit() { return Named<QLabel>(f(), "UnitNrLabel")->text().toInt(); }

  ScratchDir dir;
  MessageRecorder messages;
  std::unique_ptr<TMainForm> form;
  DocumentFiles files;  // the document OpenUnits wrote
};
