// The Options and About dialogs, shown modally from the main window's menu and driven by keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#if !defined(_WIN32)
#include <QSvgRenderer>
#endif
#include <set>
#include <string>

#include "appicon.h"
#include "dialogs/aboutform.h"
#include "dialogs/optionsform.h"
#include "windowfixture.h"

namespace {

// The Options dialog's directory, by its object name.
QLineEdit* DirectoryEdit(const QObject& options) { return Named<QLineEdit>(options, "DirectoryEdit"); }

// Fixture for tests that open a modal dialog from a menu action. The action's trigger() does not
// return until the dialog closes, so a test first queues its steps with WhenShown(), then triggers
// the action, then checks what the steps recorded and what the window now holds. The held
// directory and version are read back through what the window would offer next, not from its
// fields.
class DialogsTest : public WindowTest {
 protected:
  void Start() { NewWindow(); }
  // A new window on the settings an earlier run left.
  void StartWith(const std::string& gameDirectory, int languageVersion) {
    // The settings have to be on disk before the window is made, since the tests expect a new
    // window to hold them from the start.
    WriteSettingsFile(dir, gameDirectory, languageVersion);
    Start();
  }

  // Looked up in the current window at each call, so a call after Start() or StartWith() finds the
  // new window's dialog.
  TOptionsForm& options() { return Child<TOptionsForm>(f(), QStringLiteral("OptionsForm")); }
  // The game directory, as the folder the next open starts in shows it.
  std::string gameDir() {
    // Cuts the three letters of "LIB" off the end: "/games/qv/LIB" gives "/games/qv/", and a bare
    // "LIB" gives an empty directory. The separator stays, so expected values must include it.
    const std::string start = NextOpenDirectory();
    EXPECT_TRUE(start.ends_with("LIB")) << start;
    return start.substr(0, start.size() - 3);
  }
  // 0 is German and 1 is English, the same numbers StartWith() takes.
  int version() { return OfferedVersion(f()); }

  // Runs `steps` once `dialog` is shown and active, inside its own event loop.
  void WhenShown(QDialog& dialog, std::function<void()> steps) {
    // A zero timer fires only once an event loop runs, which here is the dialog's own, entered by
    // the trigger() that follows. The steps are copied into the timer, but locals they capture by
    // reference must still exist then; they do, as trigger() blocks in the test's own scope. With
    // the dialog as context, the timer is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
      if (!Activate(dialog)) {
        ADD_FAILURE() << "dialog not active";
        // Without this the dialog would stay open with nobody to close it, and the test would hang
        // instead of failing.
        dialog.reject();
        return;
      }
      // The steps have to end by closing the dialog, or trigger() never returns.
      steps();
    });
  }

  // The directory that the next open dialog starts in.
  std::string NextOpenDirectory() { return ::NextOpenDirectory(f()); }
};

TEST_F(DialogsTest, OptionsFormHasItsControlsInPlace) {
  TOptionsForm& o = options();
  EXPECT_EQ(o.windowTitle(), QStringLiteral("Options"));
  // Equal minimum and maximum sizes are what make the dialog unresizable.
  EXPECT_EQ(o.minimumSize(), QSize(156, 155));
  EXPECT_EQ(o.maximumSize(), QSize(156, 155));
  EXPECT_FALSE(o.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(Named<QGroupBox>(o, "VersionGroup")->geometry(), QRect(8, 56, 137, 57));
  EXPECT_EQ(Named<QGroupBox>(o, "VersionGroup")->title(), QStringLiteral("Quorvel Version"));
  EXPECT_EQ(Named<QRadioButton>(o, "GermanButton")->text(), QStringLiteral("German"));
  EXPECT_EQ(Named<QRadioButton>(o, "EnglishButton")->text(), QStringLiteral("English"));
  EXPECT_EQ(DirectoryEdit(o)->geometry(), QRect(8, 24, 137, 21));
  EXPECT_EQ(DirectoryEdit(o)->maxLength(), 32767);  // Qt's own "no limit"
  EXPECT_EQ(Named<QPushButton>(o, "OkButton")->geometry(), QRect(8, 120, 65, 25));
  EXPECT_EQ(Named<QPushButton>(o, "OkButton")->text(), QStringLiteral("OK"));
  EXPECT_TRUE(Named<QPushButton>(o, "OkButton")->isDefault());
  EXPECT_EQ(Named<QPushButton>(o, "CancelButton")->geometry(), QRect(80, 120, 65, 25));
  EXPECT_EQ(Named<QPushButton>(o, "CancelButton")->text(), QStringLiteral("Abbrechen"));
  auto* label = o.findChild<QLabel*>(QStringLiteral("DirectoryLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Quorvel Directory"));
  EXPECT_EQ(label->pos(), QPoint(8, 8));
  // Every caption fits its control in the layout font.
  for (QAbstractButton* b : o.findChildren<QAbstractButton*>())
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
}

// Opened on the version choice; Down picks English, Tab goes on to the directory, Enter confirms.
TEST_F(DialogsTest, OptionsConfirmedWithEnterSetsDirectoryAndVersion) {
  // Starting on German lets the Down key below make a visible change, to English.
  StartWith("/old/place/", 0);
  std::vector<QWidget*> focusOrder;
  WhenShown(options(), [&] {
    TOptionsForm& o = options();
    // Recorded before any key is sent, so entry 0 is the control the dialog itself chose to focus.
    focusOrder.push_back(QApplication::focusWidget());
    EXPECT_EQ(DirectoryEdit(o)->text(), QStringLiteral("/old/place/"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Four Tabs make five entries with the first one. The two radio buttons are a single tab stop,
    // entered at the checked one, so the round is directory, OK, Abbrechen, English, and the fifth
    // Tab below is back at the directory.
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      focusOrder.push_back(QApplication::focusWidget());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), DirectoryEdit(o));
    // Selecting everything first makes the typed text replace "/old/place/" rather than add to it.
    QTest::keyClick(DirectoryEdit(o), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(DirectoryEdit(o), QStringLiteral("/games/qv"));
    QTest::keyClick(DirectoryEdit(o), Qt::Key_Return);
  });
  Named<QAction>(f(), "FileOptions")->trigger();
  // Guards the indexing below, and also fails if the steps never ran.
  ASSERT_EQ(focusOrder.size(), 5u);
  EXPECT_EQ(focusOrder[0], Named<QRadioButton>(options(), "GermanButton"));
  EXPECT_EQ(focusOrder[1], DirectoryEdit(options()));
  EXPECT_EQ(focusOrder[2], Named<QPushButton>(options(), "OkButton"));
  EXPECT_EQ(focusOrder[3], Named<QPushButton>(options(), "CancelButton"));
  EXPECT_EQ(focusOrder[4], Named<QRadioButton>(options(), "EnglishButton"));
  EXPECT_FALSE(options().isVisible());
  EXPECT_EQ(gameDir(), "/games/qv" + kSep);
  EXPECT_EQ(version(), 1);
  EXPECT_EQ(NextOpenDirectory(), "/games/qv" + kSep + "LIB");

  // The next showing starts from the new values, with the focus on "English".
  QWidget* focused = nullptr;
  // Focus is only recorded here and compared after the dialog has closed; pressing OK unchanged
  // must also keep the separator from being added a second time.
  WhenShown(options(), [&] {
    focused = QApplication::focusWidget();
    EXPECT_EQ(DirectoryEdit(options())->text(), QString::fromStdString("/games/qv" + kSep));
    Named<QPushButton>(options(), "OkButton")->click();
  });
  Named<QAction>(f(), "FileOptions")->trigger();
  EXPECT_EQ(focused, Named<QRadioButton>(options(), "EnglishButton"));

  // Written at the end of the run.
  f().FormDestroy();
  const std::string ini = ReadFileBytes(dir.Path("unitedit.ini"));
  EXPECT_NE(ini.find("QuorvelDir=/games/qv" + kSep), std::string::npos) << ini;
  EXPECT_NE(ini.find("QuorvelVersion=1"), std::string::npos) << ini;
  EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(DialogsTest, OptionsCancelledInAnyWayChangesNothing) {
  // Each entry closes the dialog by a different route: a key, the button and the window's close.
  const std::vector<std::pair<const char*, std::function<void(TOptionsForm&)>>> ways = {
      {"Esc", [](TOptionsForm& o) { QTest::keyClick(DirectoryEdit(o), Qt::Key_Escape); }},
      {"Abbrechen", [](TOptionsForm& o) { QTest::mouseClick(Named<QPushButton>(o, "CancelButton"), Qt::LeftButton); }},
      {"title bar", [](TOptionsForm& o) { o.close(); }},
  };
  // Directory and version both differ from what the steps enter below, so either one leaking
  // through would show.
  StartWith("/keep/", 1);
  for (const auto& [name, cancel] : ways) {
    SCOPED_TRACE(name);
    QString shownDir;
    bool shownEnglish = false;
    // The default & cannot capture a structured binding before C++20, hence the named copy of
    // cancel.
    WhenShown(options(), [&, cancel = cancel] {
      TOptionsForm& o = options();
      // All three rounds use one window, so from the second round on this also checks that a
      // showing is filled from the held values and not from the edits abandoned before.
      shownDir = DirectoryEdit(o)->text();
      shownEnglish = Named<QRadioButton>(o, "EnglishButton")->isChecked();
      Named<QRadioButton>(o, "GermanButton")->setChecked(true);
      DirectoryEdit(o)->setText(QStringLiteral("/elsewhere"));
      cancel(o);
    });
    Named<QAction>(f(), "FileOptions")->trigger();
    EXPECT_FALSE(options().isVisible());
    EXPECT_EQ(shownDir, QStringLiteral("/keep/"));
    EXPECT_TRUE(shownEnglish);
    EXPECT_EQ(gameDir(), "/keep/");
    EXPECT_EQ(version(), 1);
  }
}

TEST_F(DialogsTest, OptionsDirectoryGetsOneTrailingSeparatorUnlessEmpty) {
  // A separator is added only where the text does not already end in one: "/games" gains it,
  // "/games/" stays, and "/games//" keeps both, as nothing is collapsed.
  const std::vector<std::pair<QString, std::string>> cases = {{QStringLiteral("/games"), "/games" + kSep},
                                                              {QStringLiteral("/games/"), "/games/"},
                                                              {QStringLiteral("/games//"), "/games//"},
                                                              {QString(), ""}};
  for (const auto& [typed, held] : cases) {
    SCOPED_TRACE(typed.toStdString());
    // RunModal stands in for the dialog's event loop: it fills in the text and returns true, as a
    // confirmed dialog would. No keys or WhenShown() are needed.
    f().RunModal = [typed = typed](QDialog& d) {
      DirectoryEdit(d)->setText(typed);
      return true;
    };
    Named<QAction>(f(), "FileOptions")->trigger();
    EXPECT_EQ(gameDir(), held);
  }
  EXPECT_EQ(NextOpenDirectory(), "LIB");  // relative, with an empty game directory
}

TEST_F(DialogsTest, AboutShowsTitleVersionAndIconAndClosesWithEnterNotEsc) {
  StartWith("/stay/", 0);
  TAboutForm& a = Child<TAboutForm>(f(), QStringLiteral("AboutForm"));
  EXPECT_EQ(a.windowTitle(), QStringLiteral("About Unit Editor"));
  EXPECT_EQ(a.minimumSize(), QSize(273, 154));
  EXPECT_EQ(a.maximumSize(), QSize(273, 154));
  auto* title = a.findChild<QLabel*>(QStringLiteral("TitleLabel"));
  auto* versionLabel = a.findChild<QLabel*>(QStringLiteral("VersionLabel"));
  auto* picture = a.findChild<QLabel*>(QStringLiteral("Picture"));
  auto* ok = a.findChild<QPushButton*>(QStringLiteral("OkButton"));
  // findChild() gives null for a missing name, so all four are checked before they are used.
  ASSERT_TRUE(title && versionLabel && picture && ok);
  EXPECT_EQ(title->text(), QStringLiteral("Quorvel 2/3 Unit Editor"));
  EXPECT_EQ(title->pos(), QPoint(77, 24));
  EXPECT_EQ(versionLabel->text(), QStringLiteral("v0.5 beta"));
  EXPECT_EQ(versionLabel->pos(), QPoint(114, 43));
  EXPECT_EQ(picture->geometry(), QRect(16, 38, 32, 32));
  EXPECT_EQ(picture->pixmap().toImage(), AppIconPixmap().toImage());
  EXPECT_EQ(ok->geometry(), QRect(99, 114, 75, 25));
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_TRUE(ok->isDefault());
  EXPECT_TRUE(a.findChildren<QPushButton*>().size() == 1);

  bool openAfterEsc = false;
  // Visibility is read between the two keys: Esc must leave the dialog open, and Return must then
  // close it, which also ends the modal loop.
  WhenShown(a, [&] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    openAfterEsc = a.isVisible();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  Named<QAction>(f(), "About1")->trigger();
  EXPECT_TRUE(openAfterEsc);
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(a.result(), QDialog::Accepted);

  // Closing the window must still work although Esc does not.
  WhenShown(a, [&] { a.close(); });
  Named<QAction>(f(), "About1")->trigger();
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(gameDir(), "/stay/");
  EXPECT_TRUE(messages.Messages.empty());
}

TEST(DialogsIcon, IsOurOwn32By32DrawingInSixteenColours) {
  const QImage icon = AppIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(32, 32));
  // All entries are fully opaque, so a half-transparent pixel fails the lookup even if its colour
  // is in the list.
  const std::set<QRgb> vga = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                              0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                              0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
  std::set<QRgb> used;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const QRgb p = icon.pixel(x, y);
      // Fully transparent pixels are background and count as no colour.
      if (qAlpha(p) == 0) continue;
      EXPECT_TRUE(vga.count(p)) << std::hex << p;
      used.insert(p);
    }
  // Keeps an empty or nearly plain picture from passing.
  EXPECT_GE(used.size(), 5u);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  // The desktop's icon file is the same drawing.
  EXPECT_EQ(QImage(QStringLiteral(UE_ICON_DIR "/32x32/apps/unitedit.png")).convertToFormat(QImage::Format_ARGB32),
            icon);
}

// The drawing at `size` pixels, each pixel taken from the drawing's pixel under its centre
// (nearest neighbour): 16 and 24 px drop rows and columns, larger sizes repeat them.
QImage Sampled(const QImage& icon, int size) {
  QImage out(size, size, QImage::Format_ARGB32);
  // Pixel x has its centre at (2x+1)/(2*size) of the width. From 32 pixels, size 16 takes columns
  // 1, 3, 5; size 24 takes 0, 2, 3, 4, dropping 1; size 64 takes 0, 0, 1, 1. The result stays
  // below the icon's width even for the last x.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out.setPixel(x, y, icon.pixel((2 * x + 1) * icon.width() / (2 * size), (2 * y + 1) * icon.height() / (2 * size)));
  return out;
}

// Where two images first differ, as a readable failure; empty when they are the same.
std::string FirstDifference(const QImage& actual, const QImage& expected) {
  // Checked first, because the loop reads both images at the same coordinates.
  if (actual.size() != expected.size()) return "size differs";
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y))
        return QStringLiteral("pixel %1,%2 is %3, not %4")
            .arg(x)
            .arg(y)
            .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
            .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))
            .toStdString();
  return {};
}

// Every icon the package installs (ui/icons is installed as the hicolor theme) is the window's
// drawing at its size; the SVG is drawn at 256 px by Qt's SVG renderer.
TEST(DialogsIcon, EveryInstalledIconIsTheWindowsDrawingAtItsSize) {
  const QImage icon = AppIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  const QDir dir(QStringLiteral(UE_ICON_DIR));
  const QStringList sizes = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // Sorted as text, not by number, so "128x128" comes before "16x16". A new icon size has to be
  // added here too.
  EXPECT_EQ(sizes, QStringList({QStringLiteral("128x128"), QStringLiteral("16x16"), QStringLiteral("24x24"),
                                QStringLiteral("256x256"), QStringLiteral("32x32"), QStringLiteral("48x48"),
                                QStringLiteral("64x64"), QStringLiteral("scalable")}));
  for (const QString& folder : sizes) {
    SCOPED_TRACE(folder.toStdString());
    const QStringList files = QDir(dir.filePath(folder + QStringLiteral("/apps"))).entryList(QDir::Files);
    if (folder == QStringLiteral("scalable")) {
      ASSERT_EQ(files, QStringList(QStringLiteral("unitedit.svg")));
#if !defined(_WIN32)  // the Windows build's static Qt has no SVG module
      QSvgRenderer svg(dir.filePath(QStringLiteral("scalable/apps/unitedit.svg")));
      ASSERT_TRUE(svg.isValid());
      QImage drawn(256, 256, QImage::Format_ARGB32);
      // A new QImage holds undefined pixels, and the comparison covers transparent ones as well.
      drawn.fill(Qt::transparent);
      QPainter painter(&drawn);
      svg.render(&painter);
      painter.end();
      // At 256 pixels each pixel of the drawing is an 8 by 8 block, so smoothed edges in the SVG's
      // rendering would count as differences.
      EXPECT_EQ(FirstDifference(drawn, Sampled(icon, 256)), "");
#endif
    } else {
      ASSERT_EQ(files, QStringList(QStringLiteral("unitedit.png")));
      // The number before the first "x": "48x48" gives 48.
      const int size = folder.section(QLatin1Char('x'), 0, 0).toInt();
      const QImage png(dir.filePath(folder + QStringLiteral("/apps/unitedit.png")));
      // An image that failed to load has size 0 by 0 and stops here.
      ASSERT_EQ(png.size(), QSize(size, size));
      EXPECT_EQ(FirstDifference(png.convertToFormat(QImage::Format_ARGB32), Sampled(icon, size)), "");
    }
  }
}

}  // namespace

// A focused button takes Enter: on "Abbrechen" it cancels; from the edit or the version choice it is OK.
TEST_F(DialogsTest, EnterPressesTheFocusedButtonElseOK) {
  struct Case {
    const char* Focus;
    bool Applied;
  };
  for (const Case c : {Case{"CancelButton", false}, Case{"OkButton", true}, Case{"DirectoryEdit", true},
                       Case{"EnglishButton", true}}) {
    SCOPED_TRACE(c.Focus);
    // A new window for each case, so values confirmed in one round do not carry into the next.
    StartWith("/old/", 0);
    WhenShown(options(), [&] {
      TOptionsForm& o = options();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // from German to English
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTest::keyClick(DirectoryEdit(o), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(DirectoryEdit(o), QStringLiteral("/new"));
      auto* target = o.findChild<QWidget*>(QString::fromLatin1(c.Focus));
      // From the directory it takes no Tab to reach the edit, one to OK, two to Abbrechen and
      // three to English. The limit ends the loop if the target cannot be reached.
      for (int tabs = 0; tabs < 5 && QApplication::focusWidget() != target; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), target) << QApplication::focusWidget()->objectName().toStdString();
      QTest::keyClick(target, Qt::Key_Return);
      // Closes a dialog that Return left open, so that trigger() returns and the checks below can
      // report it.
      if (o.isVisible()) o.reject();
    });
    Named<QAction>(f(), "FileOptions")->trigger();
    EXPECT_FALSE(options().isVisible());
    EXPECT_EQ(gameDir(), c.Applied ? "/new" + kSep : "/old/");
    EXPECT_EQ(version(), c.Applied ? 1 : 0);
  }
}

// A directory whose bytes are no valid UTF-8 survives Options and the settings file unless it is edited.
TEST_F(DialogsTest, GameDirectoryBytesSurviveOptionsUnlessEdited) {
  // E4 is a single Latin-1 letter; followed by "t" it is not valid UTF-8, so it cannot pass
  // through the edit's text and back unchanged.
  const std::string latin1Dir = "/games/l\xE4tin/";
  WriteFileBytes(dir.Path("unitedit.ini"), "[General]\r\nQuorvelDir=" + latin1Dir + "\r\nQuorvelVersion=0\r\n");
  Start();
  ASSERT_EQ(gameDir(), latin1Dir);

  // Confirmed without touching the text, which must leave the held bytes alone.
  WhenShown(options(), [&] { QTest::keyClick(DirectoryEdit(options()), Qt::Key_Return); });
  Named<QAction>(f(), "FileOptions")->trigger();
  EXPECT_EQ(gameDir(), latin1Dir);
  EXPECT_EQ(NextOpenDirectory(), latin1Dir + "LIB");
  f().FormDestroy();
  // Including the line end in the search shows that nothing was appended to the directory.
  EXPECT_NE(ReadFileBytes(dir.Path("unitedit.ini")).find("QuorvelDir=" + latin1Dir + "\r\n"), std::string::npos);

  // Edited, the text is what counts.
  WhenShown(options(), [&] {
    // The dialog opens on the version choice, so the edit needs the focus first; End then puts the
    // cursor behind the final separator, which Backspace removes.
    DirectoryEdit(options())->setFocus();
    QTest::keyClick(DirectoryEdit(options()), Qt::Key_End);
    QTest::keyClick(DirectoryEdit(options()), Qt::Key_Backspace);
    QTest::keyClick(DirectoryEdit(options()), Qt::Key_Return);
  });
  Named<QAction>(f(), "FileOptions")->trigger();
  // EF BF BD is U+FFFD in UTF-8, the replacement character the edit showed for the bad byte. The
  // deleted separator is added again on OK.
  EXPECT_EQ(gameDir(), "/games/l\xEF\xBF\xBDtin" + kSep);
}

// A directory longer than its edit shows its start.
TEST_F(DialogsTest, OptionsShowsTheStartOfALongDirectory) {
  StartWith("/a/very/long/path/to/the/game/folder/that/does/not/fit/", 0);
  // Stays -1, and fails the check, if the steps never run.
  int cursor = -1;
  WhenShown(options(), [&] {
    // With the cursor at 0 the edit scrolls to the beginning of its text; at the end it would show
    // the tail.
    cursor = DirectoryEdit(options())->cursorPosition();
    options().reject();
  });
  Named<QAction>(f(), "FileOptions")->trigger();
  EXPECT_EQ(cursor, 0);
}
