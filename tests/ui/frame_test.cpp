// The main window's frame: the strip before the first open, the menu, the selector and the
// client area.
#include "mainformtest.h"

// The fixture has opened no document, so these are the states the window has from its
// construction: the full width of 792 already, but only the menu bar's height.
TEST_F(MainFormTest, BeforeTheFirstOpenTheWindowIsCollapsedAndSaveDoesNothing) {
  EXPECT_EQ(f().windowTitle(), kFirstCaption);
  EXPECT_EQ(f().width(), 792);
  EXPECT_EQ(f().height(), menuHeight());
  EXPECT_FALSE(Named<QAction>(f(), "FileSave")->isEnabled());
  EXPECT_FALSE(loaded());
  // F2 is the shortcut of FileSave. Qt does not trigger a disabled action by its shortcut, so the
  // key must bring up neither an error nor a question.
  Key(&f(), Qt::Key_F2);
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_FALSE(Name(0)->isEnabled());  // nothing to edit
}

// Entries are found by object name and compared as pointers with the menu's own list, so both the
// action and its position are pinned. Adding or moving an entry means changing the count and the
// indexes after it.
TEST_F(MainFormTest, MenuHasItsCaptionsShortcutsAndOrder) {
  const QList<QAction*> top = f().menuBar()->actions();
  // ASSERT, not EXPECT, on each count: the lines after it index into the list, and reading past
  // the end of a QList is undefined.
  ASSERT_EQ(top.size(), 4);
  EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(top[1]->text(), QStringLiteral("&Edit"));
  EXPECT_EQ(top[2]->text(), QStringLiteral("&View"));
  EXPECT_EQ(top[3]->text(), QStringLiteral("&Help"));
  const QList<QAction*> file = Named<QMenu>(f(), "File1")->actions();
  ASSERT_EQ(file.size(), 7);
  EXPECT_EQ(file[0], Named<QAction>(f(), "FileOpen"));
  EXPECT_EQ(file[1], Named<QAction>(f(), "FileSave"));
  EXPECT_EQ(file[2], Named<QAction>(f(), "FileSaveAs"));
  EXPECT_TRUE(file[3]->isSeparator());
  EXPECT_EQ(file[4], Named<QAction>(f(), "FileOptions"));
  EXPECT_TRUE(file[5]->isSeparator());
  EXPECT_EQ(file[6], Named<QAction>(f(), "FileExit"));
  EXPECT_EQ(Named<QAction>(f(), "FileOpen")->text(), QStringLiteral("&Open..."));
  EXPECT_EQ(Named<QAction>(f(), "FileSave")->text(), QStringLiteral("&Save"));
  EXPECT_EQ(Named<QAction>(f(), "FileSaveAs")->text(), QStringLiteral("Save &As..."));
  EXPECT_EQ(Named<QAction>(f(), "FileOptions")->text(), QStringLiteral("&Options..."));
  EXPECT_EQ(Named<QAction>(f(), "FileExit")->text(), QStringLiteral("E&xit"));
  EXPECT_EQ(Named<QAction>(f(), "FileOpen")->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(Named<QAction>(f(), "FileSave")->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(Named<QAction>(f(), "FileSaveAs")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  EXPECT_TRUE(Named<QAction>(f(), "FileOptions")->shortcut().isEmpty());
  ASSERT_EQ(Named<QMenu>(f(), "Help1")->actions().size(), 1);
  EXPECT_EQ(Named<QMenu>(f(), "Help1")->actions()[0], Named<QAction>(f(), "About1"));
  EXPECT_EQ(Named<QAction>(f(), "About1")->text(), QStringLiteral("&About..."));
  const QList<QAction*> edit = Named<QMenu>(f(), "Edit1")->actions();
  // Separators count as actions too: undo, redo, a separator, revert, a separator, the four copy
  // and paste entries and the last two make 11.
  ASSERT_EQ(edit.size(), 11);
  EXPECT_EQ(edit[0], Named<QAction>(f(), "EditUndo"));
  EXPECT_EQ(edit[1], Named<QAction>(f(), "EditRedo"));
  EXPECT_TRUE(edit[2]->isSeparator());
  EXPECT_EQ(edit[3], Named<QAction>(f(), "EditRevert"));
  EXPECT_TRUE(edit[4]->isSeparator());
  EXPECT_EQ(edit[5], Named<QAction>(f(), "EditCopyUnit"));
  EXPECT_EQ(edit[6], Named<QAction>(f(), "EditPasteUnit"));
  EXPECT_EQ(edit[7], Named<QAction>(f(), "EditCopyWeapon"));
  EXPECT_EQ(edit[8], Named<QAction>(f(), "EditPasteWeapon"));
  EXPECT_EQ(Named<QAction>(f(), "EditCopyUnit")->text(), QStringLiteral("&Copy Unit"));
  EXPECT_EQ(Named<QAction>(f(), "EditPasteUnit")->text(), QStringLiteral("&Paste Unit Values"));
  EXPECT_EQ(Named<QAction>(f(), "EditCopyWeapon")->text(), QStringLiteral("Copy &Weapon"));
  EXPECT_EQ(Named<QAction>(f(), "EditPasteWeapon")->text(), QStringLiteral("Paste W&eapon"));
  // With Shift these differ from Ctrl+C and Ctrl+V, which Qt's text fields use for their own text.
  EXPECT_EQ(Named<QAction>(f(), "EditCopyUnit")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  EXPECT_EQ(Named<QAction>(f(), "EditPasteUnit")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  EXPECT_EQ(Named<QAction>(f(), "EditCopyWeapon")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
  EXPECT_EQ(Named<QAction>(f(), "EditPasteWeapon")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  EXPECT_EQ(edit[9], Named<QAction>(f(), "N5"));
  EXPECT_EQ(edit[10], Named<QAction>(f(), "EditGoTo"));
  EXPECT_EQ(Named<QAction>(f(), "EditUndo")->text(), QStringLiteral("&Undo"));
  EXPECT_EQ(Named<QAction>(f(), "EditRedo")->text(), QStringLiteral("&Redo"));
  EXPECT_EQ(Named<QAction>(f(), "EditRevert")->text(), QStringLiteral("Re&vert Unit"));
  EXPECT_EQ(Named<QAction>(f(), "EditGoTo")->text(), QStringLiteral("&Go to Unit..."));
  EXPECT_EQ(Named<QAction>(f(), "EditGoTo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  EXPECT_EQ(Named<QAction>(f(), "EditUndo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  // shortcut() gives only the first key sequence, so the whole list is compared here. Its order
  // counts: Ctrl+Y must stay the primary one.
  EXPECT_EQ(Named<QAction>(f(), "EditRedo")->shortcuts(),
            QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
  const QList<QAction*> view = Named<QMenu>(f(), "View1")->actions();
  ASSERT_EQ(view.size(), 2);
  EXPECT_EQ(view[0], Named<QAction>(f(), "ViewAllUnits"));
  EXPECT_EQ(Named<QAction>(f(), "ViewAllUnits")->text(), QStringLiteral("&All Units"));
  EXPECT_EQ(Named<QAction>(f(), "ViewAllUnits")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
  EXPECT_EQ(view[1], Named<QAction>(f(), "ViewRecordInspector"));
  EXPECT_EQ(Named<QAction>(f(), "ViewRecordInspector")->text(), QStringLiteral("Record &Inspector"));
  EXPECT_EQ(Named<QAction>(f(), "ViewRecordInspector")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  // Nothing to undo, redo, revert, copy, paste or go to, nor a table to show, before a document is open.
  for (const char* name : {"EditUndo", "EditRedo", "EditRevert", "EditCopyUnit", "EditPasteUnit", "EditCopyWeapon",
                           "EditPasteWeapon", "EditGoTo", "ViewAllUnits", "ViewRecordInspector"})
    EXPECT_FALSE(Named<QAction>(f(), name)->isEnabled());
}

// Their places: layout_test.cpp.
TEST_F(MainFormTest, SelectorAndHeadingsStandAtTheirPlaces) {
  EXPECT_EQ(Named<QLabel>(f(), "UnitNumLabel")->text(), QString());  // no count without a document
  EXPECT_EQ(Named<QLabel>(f(), "UnitNrLabel")->text(), QStringLiteral("0"));
  // findChild searches all levels below the client area, so a label is found on a nested panel as
  // well. It returns null when there is none, hence the check before the first use.
  auto* units = Named<QWidget>(f(), "Client")->findChild<QLabel*>(QStringLiteral("UnitsLabel"));
  auto* number = Named<QWidget>(f(), "Client")->findChild<QLabel*>(QStringLiteral("UnitNumberLabel"));
  auto* weapons = Named<QWidget>(f(), "Client")->findChild<QLabel*>(QStringLiteral("WeaponsLabel"));
  ASSERT_TRUE(units && number && weapons);
  EXPECT_EQ(units->text(), QStringLiteral("Units"));
  EXPECT_EQ(number->text(), QStringLiteral("Unit Number"));
  EXPECT_EQ(weapons->text(), QStringLiteral("Weapons"));
  // Labels do not run into their neighbours.
  EXPECT_LE(units->geometry().right(), 607);
  // QRect::right() is left + width - 1, the last column covered. A label at 600 with a width of 80
  // ends at 679 and still passes; one pixel more fails.
  EXPECT_LE(number->geometry().right(), 679);
  // Minimum and maximum both 0 leave the bar a single position, so it cannot move off unit 0 while
  // no document is open.
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->minimum(), 0);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->maximum(), 0);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->singleStep(), 1);
  EXPECT_EQ(Named<UnitScrollBar>(f(), "UnitNrBar")->pageStep(), 5);
}

// The panel and the band are widgets of their own on the client area: no control may be cut off
// at their edges, and the selector, which lies within the panel's area, stays above it.
TEST_F(MainFormTest, ControlsAreWholeAndTheSelectorTakesItsClicks) {
  // The collapsed window shows only the menu, so a document is opened first to give the client
  // area its full height.
  Open(Write("a", 3).UnitFile);
  QWidget* client = Named<QWidget>(f(), "Client");
  int placed = 0;
  for (QWidget* w : client->findChildren<QWidget*>()) {
    QWidget* parent = w->parentWidget();
    // Keeps children of the client area, children of a widget lying directly on it, and whatever
    // sits in a group box at any depth. Deeper widgets, such as the viewport inside a grid on a
    // panel, are inner parts of a control and are skipped.
    if (parent != client && parent->parentWidget() != client && !qobject_cast<QGroupBox*>(parent)) continue;
    ++placed;
    // geometry() is in the parent's coordinates and rect() starts at 0,0 there, so the two compare
    // without mapping. Touching the edge is allowed.
    EXPECT_TRUE(parent->rect().contains(w->geometry()))
        << w->objectName().toStdString() << " on " << parent->objectName().toStdString();
  }
  // Guards the loop itself: if the filter above skipped everything, no containment check would run
  // and the test would pass for nothing.
  EXPECT_GE(placed, 150);
  // The widget a click at that point of the client area goes to.
  auto hit = [client](QPoint at) {
    // childAt gives the innermost visible widget at the point, or null on bare client area. The
    // empty name returned then matches none of the expected ones.
    const QWidget* w = client->childAt(at);
    return w != nullptr ? w->objectName() : QString();
  };
  // The centre is in the coordinates of the control's parent and is passed on unmapped, so it is
  // the right point only for a control whose parent's origin is that of the client area.
  for (const char* name : {"UnitNumLabel", "UnitsLabel", "UnitNumberLabel", "UnitNrLabel", "UnitNrBar"})
    EXPECT_EQ(hit(Child<QWidget>(f(), name).geometry().center()), QString::fromLatin1(name));
  UnitScrollBar* bar = Named<UnitScrollBar>(f(), "UnitNrBar");
  // The parts of the bar are in its own coordinates and need mapTo. Its centre alone would not
  // show a panel covering just the arrow or the page area at its far end.
  for (QStyle::SubControl part : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarAddPage})
    EXPECT_EQ(hit(bar->mapTo(client, BarPart(bar, part).center())), QStringLiteral("UnitNrBar")) << part;
}

// With no document nothing on the window can be reached: a failed first Open leaves the menu
// strip, and no control under it takes a click or a key.
TEST_F(MainFormTest, WithoutADocumentNothingEditsAndAFailedFirstOpenStaysCollapsed) {
  // One set of checks for both moments, so a failed open is held to exactly the state at start.
  // The trace names the moment, as the failing line would be the same for both.
  const auto nothingToEdit = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(f().height(), menuHeight());
    EXPECT_EQ(f().windowTitle(), kFirstCaption);
    EXPECT_EQ(Named<QLabel>(f(), "UnitNumLabel")->text(), QString());
    for (const char* name : {"FileSave", "FileSaveAs", "EditUndo", "EditRedo", "EditRevert", "EditCopyUnit",
                             "EditPasteUnit", "EditCopyWeapon", "EditPasteWeapon", "EditGoTo", "ViewAllUnits"})
      EXPECT_FALSE(Named<QAction>(f(), name)->isEnabled()) << name;
    // isEnabled() is also false when an ancestor is disabled, so this holds whether the controls
    // are switched off one by one or through their parent.
    for (const char* name : {"Name0", "Energy", "Bit04_3", "Byte4F", "Byte0C", "UnitNrBar", "WeaponsGrid", "WpnMin",
                             "WpnSpecial", "WpnTrg0", "WpnName"})
      EXPECT_FALSE(Named<QWidget>(f(), name)->isEnabled()) << name;
    // Keys and clicks aimed at the controls go nowhere.
    QTest::keyClicks(Energy(), QStringLiteral("77"));
    EXPECT_EQ(Energy()->text(), QStringLiteral("0"));
    QTest::mouseClick(Named<QCheckBox>(f(), "Bit04_3"), Qt::LeftButton);
    EXPECT_FALSE(Named<QCheckBox>(f(), "Bit04_3")->isChecked());
    EXPECT_FALSE(loaded());
  };
  nothingToEdit("at start");

  // Nothing has been written at this path, so the open fails, with exactly one error message.
  Open(dir.Path("none/unit0.dat"));
  EXPECT_EQ(messages.errors(), 1);
  nothingToEdit("after a failed first Open");
  Key(&f(), Qt::Key_F2);
  // Still the one message from the failed open: F2 has added none.
  EXPECT_EQ(messages.Messages.size(), 1u);

  // A failed first open must not block a later one: the same window now grows, counts its units
  // and takes input.
  const DocumentFiles doc = Write("a", 3);
  Open(doc.UnitFile);
  EXPECT_EQ(f().height(), menuHeight() + 493);
  EXPECT_EQ(Named<QLabel>(f(), "UnitNumLabel")->text(), QStringLiteral("3"));
  EXPECT_TRUE(Energy()->isEnabled());
  EXPECT_TRUE(Named<QWidget>(f(), "WpnMin")->isEnabled());
  // The same field that ignored the keys above now takes one, and the title gets its star at once,
  // without the field being left.
  QTest::keyClicks(Energy(), QStringLiteral("7"));
  EXPECT_TRUE(f().windowTitle().endsWith(u'*'));
}

// The window grows from its menu bar to its full height on the first open; it stays on the screen.
TEST_F(MainFormTest, TheFullWindowStaysOnTheScreenWithAClientOf792By493) {
  // The available area leaves out what the desktop reserves, such as a task bar.
  const QRect area = f().screen()->availableGeometry();
  const int left = area.left() + (area.width() - f().frameGeometry().width()) / 2;
  // Puts the top 60 pixels above the lowest row of the area, too low for a client of 493, so the
  // open has to move the window up. With a bottom of 1079 the top is at 1019.
  f().move(left, area.bottom() - 60);
  // Lets the move take effect before the open, which would otherwise start from an outdated
  // position. The second call does the same for the growth.
  QApplication::processEvents();
  const DocumentFiles doc = Write("a", 3);
  Open(doc.UnitFile);
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(f().frameGeometry())) << f().frameGeometry().y() << " " << f().frameGeometry().height();
  // Being inside the area is not enough: the window must rest on its lower edge, so centring it or
  // moving it to the top would fail.
  EXPECT_EQ(f().frameGeometry().bottom(), area.bottom());
  EXPECT_EQ(f().x(), left);  // only as far as needed
  EXPECT_EQ(Named<QWidget>(f(), "Client")->size(), QSize(792, 493));
  // The client area starts at the left edge directly below the menu bar, which is why the full
  // height is the menu's plus 493.
  EXPECT_EQ(Named<QWidget>(f(), "Client")->mapTo(&f(), QPoint(0, 0)), QPoint(0, menuHeight()));
}
