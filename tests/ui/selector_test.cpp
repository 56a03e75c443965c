// Moving from unit to unit: the scroll bar, its keys, and the store of the unit being left.
#include "mainformtest.h"

// Drives the unit selector with simulated key, mouse and wheel events and compares the bar, its
// label, the current unit and the name field afterwards. A document is written and opened first,
// which puts the window on unit 0. A move stores the fields of the unit being left in the document
// in memory, then shows the next unit; if that store fails, the window stays where it is and the
// bar goes back. The fixture's message recorder counts the errors, which tells a refused move from
// a successful one.
TEST_F(MainFormTest, LeavingAUnitCommitsItsEdits) {
  DocumentFiles doc = Write("a", 8);
  Open(doc.UnitFile);
  GoTo(5);
  TypeName(Name(1), QStringLiteral("Kept"));
  Named<UnitScrollBar>(f(), "UnitNrBar")->setFocus();
  Key(Named<UnitScrollBar>(f(), "UnitNrBar"), Qt::Key_Right);
  EXPECT_EQ(curUnit(), 6);
  EXPECT_EQ(units()[5].Names[1], "Kept");
  // Unit 6 shows its own name, so the typed text was stored in unit 5 and not carried along.
  EXPECT_EQ(Name(1)->AnsiText(), "Walker Mk6");
  Key(Named<UnitScrollBar>(f(), "UnitNrBar"), Qt::Key_Left);
  EXPECT_EQ(curUnit(), 5);
  EXPECT_EQ(Name(1)->AnsiText(), "Kept");
}

TEST_F(MainFormTest, ScrollBarStepsByKeysAndClicksAndShowsEachUnit) {
  DocumentFiles doc = Write("a", 30);
  Open(doc.UnitFile);
  UnitScrollBar* bar = Named<UnitScrollBar>(f(), "UnitNrBar");
  struct Step {
    Qt::Key Key;
    int Expected;
  };
  bar->setFocus();
  // The steps run on from each other, starting at unit 0. A page is 5 units, so Page Down goes
  // from 1 to 6 and Page Up from 29 to 24. At either end a further step stays put: Right at 29,
  // Left at 0.
  for (Step s : {Step{Qt::Key_Right, 1},
                 {Qt::Key_Right, 2},
                 {Qt::Key_Left, 1},
                 {Qt::Key_PageDown, 6},
                 {Qt::Key_PageUp, 1},
                 {Qt::Key_End, 29},
                 {Qt::Key_Right, 29},
                 {Qt::Key_PageUp, 24},
                 {Qt::Key_Home, 0},
                 {Qt::Key_Left, 0}}) {
    Key(bar, s.Key);
    EXPECT_EQ(bar->value(), s.Expected) << s.Key;
    EXPECT_EQ(curUnit(), s.Expected);
    EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QString::number(s.Expected));
    EXPECT_EQ(Name(0)->AnsiText(), "Walker " + std::to_string(s.Expected));
  }

  // Right arrow button, then the trough right of the thumb.
  const QRect addLine = BarPart(bar, QStyle::SC_ScrollBarAddLine);
  // Both areas are measured while the bar is at 0. The arrow click moves the thumb by one unit
  // only, so this centre is still to its right and the second click pages from 1 to 6.
  const QRect addPage = BarPart(bar, QStyle::SC_ScrollBarAddPage);
  QTest::mouseClick(bar, Qt::LeftButton, {}, addLine.center());
  EXPECT_EQ(bar->value(), 1);
  QTest::mouseClick(bar, Qt::LeftButton, {}, addPage.center());
  EXPECT_EQ(bar->value(), 6);
  EXPECT_EQ(curUnit(), 6);
  EXPECT_TRUE(bar->hasFocus());
}

// A refused maximum of -1 must leave range and value untouched and send no signal. Lowering the
// maximum to 4 pulls the value from 7 to 4 with one valueChanged; setting 4 again is no change and
// sends none.
TEST(MainFormScrollBar, RefusesAMaximumBelowTheMinimumAndMovesToALowerMaximum) {
  UnitScrollBar bar;
  bar.setRange(0, 10);
  bar.setValue(7);
  QSignalSpy spy(&bar, &QScrollBar::valueChanged);
  EXPECT_THROW(bar.SetMaximumChecked(-1), std::range_error);
  EXPECT_EQ(bar.maximum(), 10);
  EXPECT_EQ(bar.value(), 7);
  EXPECT_EQ(spy.count(), 0);
  bar.SetMaximumChecked(4);
  ASSERT_EQ(spy.count(), 1);  // inside the call
  EXPECT_EQ(spy[0][0].toInt(), 4);
  bar.setValue(4);
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(MainFormTest, AnErrorReportStopsAHeldArrowFromRepeating) {
  DocumentFiles doc = Write("a", 30);
  Open(doc.UnitFile);
  UnitScrollBar* bar = Named<UnitScrollBar>(f(), "UnitNrBar");
  const QPoint arrow(bar->width() - 4, bar->height() / 2);
  // The button stays down until the end of the test, so without the error report the bar's
  // auto-repeat would go on stepping during the wait.
  QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
  EXPECT_EQ(bar->value(), 1);
  ReportError(QStringLiteral("stop"));
  QTest::qWait(900);  // well past the repeat delay
  EXPECT_EQ(bar->value(), 1);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
  EXPECT_EQ(messages.errors(), 1);
}

// A leave that fails puts the selector back on the unit on screen, whichever way the user left;
// the next step then starts from that unit. Only a number typed without leaving the field can
// fail a leave: a marker the list cannot show is kept, whichever way the unit is left.
TEST_F(MainFormTest, AFailedLeaveKeepsTheSelectorOnTheUnitOnScreen) {
  std::vector<TMemUnit> sample = DocUnits(30);
  sample[0].SpecialMarker = 7;  // no entry: kept as stored
  const DocumentFiles doc = WriteDocument(dir.Path("a"), sample);
  struct Way {
    const char* Name;
    bool Typed;  // a number typed into Energy, which keeps the focus, makes the leave fail
    std::function<void(TMainForm&)> Leave;
    // The thumb drag and the wheel use -1 because the distance they cover is not fixed here; they
    // only have to end above unit 0.
    int Reached;  // -1: any later unit
  };
  // Returns a function that looks up the bar and its part when it runs, so the click fits the
  // thumb's position at that moment.
  auto click = [](QStyle::SubControl part) {
    return [part](TMainForm& f) {
      QTest::mouseClick(Named<UnitScrollBar>(f, "UnitNrBar"), Qt::LeftButton, {},
                        BarPart(Named<UnitScrollBar>(f, "UnitNrBar"), part).center());
    };
  };
  // Moves the focus to the bar before the key, unlike the wheel and Ctrl+Page Down ways, which can
  // leave a typed number in its field.
  auto key = [](Qt::Key k) {
    return [k](TMainForm& f) {
      Named<UnitScrollBar>(f, "UnitNrBar")->setFocus();
      QTest::keyClick(Named<UnitScrollBar>(f, "UnitNrBar"), k);
    };
  };
  auto drag = [](TMainForm& f) {
    UnitScrollBar* bar = Named<UnitScrollBar>(f, "UnitNrBar");
    const QPoint from = BarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // Moves in small steps of 4 pixels up to 20, so the bar sees a drag and not a single jump.
    for (int dx = 4; dx <= 20; dx += 4) QTest::mouseMove(bar, from + QPoint(dx, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(20, 0));
  };
  auto nextUnit = [](TMainForm& f) {
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
  };
  const Way ways[] = {
      {"arrow button", false, click(QStyle::SC_ScrollBarAddLine), 1},
      {"trough", false, click(QStyle::SC_ScrollBarAddPage), 5},
      {"Right key", false, key(Qt::Key_Right), 1},
      {"End key", false, key(Qt::Key_End), 29},
      {"thumb drag", false, drag, -1},
      {"wheel, marker", false, [](TMainForm& f) { WheelOver(Named<UnitScrollBar>(f, "UnitNrBar"), -120); }, -1},
      {"wheel, typed number", true, [](TMainForm& f) { WheelOver(Named<UnitScrollBar>(f, "UnitNrBar"), -120); }, -1},
      {"Ctrl+Page Down, typed number", true, nextUnit, 1},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    // Opening again returns to unit 0 with the stored marker, so no way depends on where the one
    // before it ended. Clearing the messages makes the error counts below belong to this way
    // alone.
    Open(doc.UnitFile);
    messages.Messages.clear();
    if (way.Typed) {
      Energy()->setFocus();
      QTest::keyClick(Energy(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Energy(), QStringLiteral("300"));
      // With 300 in Energy the leave must report one error and bring the bar, the label and the
      // unit back to 0.
      way.Leave(f());
      EXPECT_EQ(messages.errors(), 1);
      EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->value(), 0);
      EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QStringLiteral("0"));
      EXPECT_EQ(curUnit(), 0);
      EXPECT_EQ(Name(0)->AnsiText(), "Walker 0");
      EXPECT_FALSE(Named<UnitScrollBar>(f(), "UnitNrBar")->isSliderDown());

      // Put right, the same way moves on from unit 0.
      QTest::keyClick(Energy(), Qt::Key_A, Qt::ControlModifier);
      // Replaces the 300 with a number that can be stored, so the second leave below succeeds.
      QTest::keyClicks(Energy(), QStringLiteral("30"));
    }
    way.Leave(f());
    // A typed way still has the one error of its first attempt; the second leave must not add
    // another.
    EXPECT_EQ(messages.errors(), way.Typed ? 1 : 0);
    const int at = Named<UnitScrollBar>(f(), "UnitNrBar")->value();
    if (way.Reached >= 0) {
      EXPECT_EQ(at, way.Reached);
    }
    EXPECT_GT(at, 0);
    EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QString::number(at));
    EXPECT_EQ(curUnit(), at);
    EXPECT_EQ(Name(0)->AnsiText(), "Walker " + std::to_string(at));
    // The marker without a list entry survives the leave unchanged, while Energy holds the
    // corrected 30 or, where nothing was typed, its sample value.
    EXPECT_EQ(units()[0].SpecialMarker, 7);
    EXPECT_EQ(units()[0].Energy, way.Typed ? 30 : sample[0].Energy);
  }
}

// Ctrl+Page Down / Up step through the units from any control, storing the unit being left.
TEST_F(MainFormTest, CtrlPageKeysStepFromAnyControlAndCtrlOSOpenAndSave) {
  const DocumentFiles doc = Write("a", 30);
  int dialogs = 0;
  // Stands in for the file dialog: it counts the calls and answers with the document written
  // above.
  f().ChooseUnitFile = [&](const std::string&, const std::string&) {
    ++dialogs;
    return std::optional<std::string>(doc.UnitFile);
  };
  Key(&f(), Qt::Key_O);  // nothing without Ctrl
  EXPECT_EQ(dialogs, 0);
  QTest::keyClick(&f(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(dialogs, 1);
  ASSERT_TRUE(Activate(f()));
  ASSERT_TRUE(loaded());

  TypeName(Name(0), QStringLiteral("Renamed"));
  QTest::keyClick(Name(0), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(curUnit(), 1);
  EXPECT_EQ(units()[0].Names[0], "Renamed");
  struct Step {
    const char* Control;
    Qt::Key Key;
    int Expected;
  };
  // Starts from unit 1, reached by the key press above. Each control gets the focus first, so the
  // shortcut has to work whatever kind of widget would otherwise handle the page keys, the bar
  // included.
  for (Step s : {Step{"Energy", Qt::Key_PageDown, 2}, Step{"CargoType", Qt::Key_PageDown, 3},
                 Step{"Bit04_0", Qt::Key_PageUp, 2}, Step{"WeaponsGrid", Qt::Key_PageDown, 3},
                 Step{"WpnSpecial", Qt::Key_PageDown, 4}, Step{"WpnName", Qt::Key_PageUp, 3},
                 Step{"UnitNrBar", Qt::Key_PageDown, 4}, Step{"UnitNrBar", Qt::Key_PageUp, 3}}) {
    SCOPED_TRACE(s.Control);
    auto* w = f().findChild<QWidget*>(QString::fromLatin1(s.Control));
    ASSERT_NE(w, nullptr);
    w->setFocus();
    QTest::keyClick(w, s.Key, Qt::ControlModifier);
    EXPECT_EQ(curUnit(), s.Expected);
    EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->value(), s.Expected);
    EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QString::number(s.Expected));
  }
  // Unit 29 is the last of 30, so the shortcut has nowhere to go and must stay there.
  Named<UnitScrollBar>(f(), "UnitNrBar")->setValue(29);
  QTest::keyClick(Energy(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(curUnit(), 29);

  Energy()->setFocus();
  QTest::keyClick(Energy(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Energy(), QStringLiteral("77"));
  // Energy still has the focus and its 77 has not been stored by a move, so the save itself must
  // take it in before writing. Decoding the file proves that it reached the disk.
  QTest::keyClick(Energy(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(DecodeUnitFile(ReadFileBytes(doc.UnitFile))[29].Energy, 77);
  EXPECT_EQ(messages.errors(), 0);
}
