// The window's own widgets: the spin edit that keeps typed numbers, the code page 1252 name edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <stdexcept>

#include "widgets/cp1252.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"

namespace {

// A shown, active window holding the widget under test and a second control to move focus to.
class WidgetsHost : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window_);
    spin_ = new SpinEdit(&window_);
    spin_->setRange(0, 255);
    spin_->setMaxTypedLength(3);
    name_ = new NameEdit(&window_);
    other_ = new QLineEdit(&window_);
    layout->addWidget(spin_);
    layout->addWidget(name_);
    layout->addWidget(other_);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  // Gives `w` the focus and selects its text, as a user tabbing into it.
  void Enter(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(w->hasFocus());
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  }

  void SendFocusOut(QWidget* w, Qt::FocusReason reason) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &out);
  }

  // Types any characters, also those QTest cannot map to keys.
  static void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }

  QWidget window_;
  SpinEdit* spin_ = nullptr;
  NameEdit* name_ = nullptr;
  QLineEdit* other_ = nullptr;
};

using WidgetsSpinEdit = WidgetsHost;
using WidgetsNameEdit = WidgetsHost;

TEST_F(WidgetsSpinEdit, TypedTextIsKeptAndReadUnclampedUntilFocusLeaves) {
  struct Case {
    const char* typed;
    const char* text;  // after typing
    int value;         // read before the focus leaves
    const char* left;  // after a real focus move
  };
  const Case cases[] = {
      {"300", "300", 300, "255"},  // beyond the range
      {"1234", "123", 123, "123"},  // the typing limit
      {"-5", "-5", -5, "0"},        // sign, below the range
      {"+7", "+7", 7, "+7"},        // a plus sign makes a number; within the range it stays
      {"-", "-", 0, "0"},           // not a number: reads the minimum, and shows it once left
      {"4a-2", "42", 42, "42"},     // letters and a sign after digits are refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    spin_->setValue(9);
    Enter(spin_);
    QTest::keyClicks(spin_, c.typed);
    EXPECT_EQ(spin_->text(), c.text);
    EXPECT_EQ(spin_->value(), c.value);
    other_->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(spin_->text(), c.left);
  }
}

// An emptied field reads the minimum; once the focus really leaves it shows it, while a box or a
// menu that takes the focus for a while leaves the text as the user left it.
TEST_F(WidgetsSpinEdit, EmptyTextReadsTheMinimumAndShowsItOnceLeft) {
  spin_->setRange(3, 10);
  spin_->setValue(5);
  Enter(spin_);
  QTest::keyClick(spin_, Qt::Key_Delete);
  EXPECT_EQ(spin_->text(), "");
  EXPECT_EQ(spin_->value(), 3);
  SendFocusOut(spin_, Qt::ActiveWindowFocusReason);
  EXPECT_EQ(spin_->text(), "");
  QSignalSpy spy(spin_, &SpinEdit::changed);
  other_->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(spin_->text(), "3");
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(WidgetsSpinEdit, PassingFocusOutsKeepTheTypedNumber) {
  // A message box, a popup menu or the menu bar take the focus only for a while.
  for (Qt::FocusReason r : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
    spin_->setValue(0);
    Enter(spin_);
    QTest::keyClicks(spin_, "300");
    SendFocusOut(spin_, r);
    EXPECT_EQ(spin_->text(), "300") << r;
    EXPECT_EQ(spin_->value(), 300);
  }
  for (Qt::FocusReason r : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}) {
    spin_->setValue(0);
    Enter(spin_);
    QTest::keyClicks(spin_, "300");
    SendFocusOut(spin_, r);
    EXPECT_EQ(spin_->text(), "255") << r;
  }
}

TEST_F(WidgetsSpinEdit, SetValueClampsAndEveryTextChangeSignalsOnce) {
  QSignalSpy spy(spin_, &SpinEdit::changed);
  spin_->setValue(300);
  EXPECT_EQ(spin_->text(), "255");
  spin_->setValue(-4);
  EXPECT_EQ(spin_->text(), "0");
  EXPECT_EQ(spy.count(), 2);
  spin_->setValue(0);  // same text: no change
  EXPECT_EQ(spy.count(), 2);

  Enter(spin_);
  QTest::keyClicks(spin_, "12x");  // "0" selected: "1", "12"; "x" refused
  EXPECT_EQ(spy.count(), 4);
  QTest::keyClick(spin_, Qt::Key_Backspace);
  EXPECT_EQ(spy.count(), 5);
}

TEST_F(WidgetsSpinEdit, StepsByOneWithinTheRange) {
  Enter(spin_);
  spin_->setValue(254);
  QTest::keyClick(spin_, Qt::Key_Up);
  EXPECT_EQ(spin_->value(), 255);
  QTest::keyClick(spin_, Qt::Key_Up);
  EXPECT_EQ(spin_->value(), 255);
  spin_->setValue(1);
  QTest::keyClick(spin_, Qt::Key_Down);
  QTest::keyClick(spin_, Qt::Key_Down);
  EXPECT_EQ(spin_->value(), 0);

  // From a typed number beyond the range, a step lands inside it.
  QTest::keyClick(spin_, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(spin_, "300");
  QTest::keyClick(spin_, Qt::Key_Down);
  EXPECT_EQ(spin_->text(), "255");

  // The wheel steps only a spin edit that has the focus, and gives it none.
  spin_->setValue(10);
  const QPoint centre = spin_->rect().center();
  QWheelEvent up(centre, spin_->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                 false);
  other_->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QApplication::sendEvent(spin_, &up);
  EXPECT_EQ(spin_->value(), 10);
  EXPECT_FALSE(spin_->hasFocus());
  Enter(spin_);
  QApplication::sendEvent(spin_, &up);
  EXPECT_EQ(spin_->value(), 11);

  // The step buttons sit at the right edge, up above down.
  QTest::mouseClick(spin_, Qt::LeftButton, {}, QPoint(spin_->width() - 4, 3));
  EXPECT_EQ(spin_->value(), 12);
  QTest::mouseClick(spin_, Qt::LeftButton, {}, QPoint(spin_->width() - 4, spin_->height() - 3));
  EXPECT_EQ(spin_->value(), 11);
}

TEST_F(WidgetsSpinEdit, RangeChangeClampsTheText) {
  spin_->setValue(200);
  spin_->setRange(0, 127);
  EXPECT_EQ(spin_->text(), "127");
  spin_->setRange(5, 2);  // maximum below minimum
  EXPECT_EQ(spin_->maximum(), 5);
  EXPECT_EQ(spin_->text(), "5");
}

TEST_F(WidgetsNameEdit, TypingLimitHoldsForTypingOnly) {
  name_->setTypingLimit(4);
  Enter(name_);
  QTest::keyClicks(name_, "ABCDEF");
  EXPECT_EQ(name_->text(), "ABCD");

  name_->setTypingLimit(16);
  const QString twenty = "Twenty characters!!!";
  name_->setText(twenty);
  EXPECT_EQ(name_->text(), twenty);
  name_->setAnsiText(twenty.toStdString());
  EXPECT_EQ(name_->ansiText(), twenty.toStdString());
  Enter(name_);
  QTest::keyClick(name_, Qt::Key_End);
  QTest::keyClick(name_, Qt::Key_X);
  EXPECT_EQ(name_->text(), twenty);  // no longer than before
  QTest::keyClick(name_, Qt::Key_Backspace);
  QTest::keyClick(name_, Qt::Key_X);
  EXPECT_EQ(name_->text(), twenty.left(19));
  for (int i = 0; i < 5; ++i) QTest::keyClick(name_, Qt::Key_Backspace);
  QTest::keyClicks(name_, "xyz");
  EXPECT_EQ(name_->text(), twenty.left(14) + "xy");
}

TEST_F(WidgetsNameEdit, RefusesCharactersOutsideCodePage1252AndListedOnes) {
  name_->setRefusedCharacters(":");
  Enter(name_);
  TypeText(name_, QString::fromUtf8("Ä€\u03A9:é\u4E2D"));
  EXPECT_EQ(name_->text(), QString::fromUtf8("Ä€é"));

  // A paste holding one character outside 1252 is refused whole, not cut or replaced.
  QApplication::clipboard()->setText(QString::fromUtf8("ab\u0416c"));
  name_->paste();
  EXPECT_EQ(name_->text(), QString::fromUtf8("Ä€é"));
  // Control characters would split or cut a line of the names files.
  QApplication::clipboard()->setText(QString::fromUtf8("x\ty"));
  name_->paste();
  EXPECT_EQ(name_->text(), QString::fromUtf8("Ä€é"));
  QApplication::clipboard()->setText("öß");
  name_->paste();
  EXPECT_EQ(name_->text(), QString::fromUtf8("Ä€éöß"));
  EXPECT_EQ(name_->ansiText(), "\xC4\x80\xE9\xF6\xDF");
}

TEST_F(WidgetsNameEdit, ProgramTextWithRefusedCharactersStaysEditable) {
  name_->setRefusedCharacters(":");
  name_->setTypingLimit(8);
  name_->setText("a:b");
  Enter(name_);
  QTest::keyClick(name_, Qt::Key_End);
  QTest::keyClicks(name_, "c:d");
  EXPECT_EQ(name_->text(), "a:bcd");
}

TEST_F(WidgetsNameEdit, EveryByteComesBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  name_->setAnsiText(all);
  EXPECT_EQ(name_->text().size(), 256);
  EXPECT_EQ(name_->ansiText(), all);
}

TEST(WidgetsCp1252, OneToOneOverAllBytes) {
  QSet<QChar> seen;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const QString text = AnsiToQString(byte);
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(IsAnsiCharacter(text[0]));
    EXPECT_EQ(QStringToAnsi(text), byte) << b;
    seen.insert(text[0]);
  }
  EXPECT_EQ(seen.size(), 256);

  EXPECT_EQ(AnsiToQString("\x80\x8A\x9F\xE4"), QString::fromUtf8("€ŠŸä"));
  for (char16_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(AnsiToQString(std::string(1, static_cast<char>(undefined)))[0].unicode(), undefined);
  }
  // Latin-1 characters whose bytes 1252 gives to other characters.
  for (char16_t c : {0x80, 0x8A, 0x9F, 0x03A9, 0xD800}) {
    EXPECT_FALSE(IsAnsiCharacter(QChar(c))) << int(c);
    EXPECT_THROW(QStringToAnsi(QString(QChar(c))), std::invalid_argument);
  }
}

}  // namespace
