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
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "unitfilter.h"
#include "widgets/cp1252.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"

namespace {

// A shown, active window holding the widget under test and a second control to move focus to.
class WidgetsHost : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&FWindow);
    FSpin = new SpinEdit(&FWindow);
    FSpin->setRange(0, 255);
    FSpin->SetMaxTypedLength(3);
    FName = new NameEdit(&FWindow);
    FOther = new QLineEdit(&FWindow);
    layout->addWidget(FSpin);
    layout->addWidget(FName);
    layout->addWidget(FOther);
    FWindow.show();
    FWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FWindow));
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

  QWidget FWindow;
  SpinEdit* FSpin = nullptr;
  NameEdit* FName = nullptr;
  QLineEdit* FOther = nullptr;
};

using WidgetsSpinEdit = WidgetsHost;
using WidgetsNameEdit = WidgetsHost;

TEST_F(WidgetsSpinEdit, TypedTextIsKeptAndReadUnclampedUntilFocusLeaves) {
  struct Case {
    const char* Typed;
    const char* Text;  // after typing
    int Value;         // read before the focus leaves
    const char* Left;  // after a real focus move
  };
  const Case cases[] = {
      {"300", "300", 300, "255"},   // beyond the range
      {"1234", "123", 123, "123"},  // the typing limit
      {"-5", "-5", -5, "0"},        // sign, below the range
      {"+7", "+7", 7, "+7"},        // a plus sign makes a number; within the range it stays
      {"-", "-", 0, "0"},           // not a number: reads the minimum, and shows it once left
      {"4a-2", "42", 42, "42"},     // letters and a sign after digits are refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    FSpin->setValue(9);
    Enter(FSpin);
    QTest::keyClicks(FSpin, QString::fromUtf8(c.Typed));
    EXPECT_EQ(FSpin->text(), QString::fromUtf8(c.Text));
    EXPECT_EQ(FSpin->value(), c.Value);
    FOther->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(FSpin->text(), QString::fromUtf8(c.Left));
  }
}

// An emptied field reads the minimum; once the focus really leaves it shows it, while a box or a
// menu that takes the focus for a while leaves the text as the user left it.
TEST_F(WidgetsSpinEdit, EmptyTextReadsTheMinimumAndShowsItOnceLeft) {
  FSpin->setRange(3, 10);
  FSpin->setValue(5);
  Enter(FSpin);
  QTest::keyClick(FSpin, Qt::Key_Delete);
  EXPECT_EQ(FSpin->text(), QStringLiteral(""));
  EXPECT_EQ(FSpin->value(), 3);
  SendFocusOut(FSpin, Qt::ActiveWindowFocusReason);
  EXPECT_EQ(FSpin->text(), QStringLiteral(""));
  QSignalSpy spy(FSpin, &SpinEdit::Changed);
  FOther->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(FSpin->text(), QStringLiteral("3"));
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(WidgetsSpinEdit, PassingFocusOutsKeepTheTypedNumber) {
  // A message box, a popup menu or the menu bar take the focus only for a while.
  for (Qt::FocusReason r : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
    FSpin->setValue(0);
    Enter(FSpin);
    QTest::keyClicks(FSpin, QStringLiteral("300"));
    SendFocusOut(FSpin, r);
    EXPECT_EQ(FSpin->text(), QStringLiteral("300")) << r;
    EXPECT_EQ(FSpin->value(), 300);
  }
  for (Qt::FocusReason r : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}) {
    FSpin->setValue(0);
    Enter(FSpin);
    QTest::keyClicks(FSpin, QStringLiteral("300"));
    SendFocusOut(FSpin, r);
    EXPECT_EQ(FSpin->text(), QStringLiteral("255")) << r;
  }
}

TEST_F(WidgetsSpinEdit, SetValueClampsAndEveryTextChangeSignalsOnce) {
  QSignalSpy spy(FSpin, &SpinEdit::Changed);
  FSpin->setValue(300);
  EXPECT_EQ(FSpin->text(), QStringLiteral("255"));
  FSpin->setValue(-4);
  EXPECT_EQ(FSpin->text(), QStringLiteral("0"));
  EXPECT_EQ(spy.count(), 2);
  FSpin->setValue(0);  // same text: no change
  EXPECT_EQ(spy.count(), 2);

  Enter(FSpin);
  QTest::keyClicks(FSpin, QStringLiteral("12x"));  // "0" selected: "1", "12"; "x" refused
  EXPECT_EQ(spy.count(), 4);
  QTest::keyClick(FSpin, Qt::Key_Backspace);
  EXPECT_EQ(spy.count(), 5);
}

TEST_F(WidgetsSpinEdit, StepsByOneWithinTheRange) {
  Enter(FSpin);
  FSpin->setValue(254);
  QTest::keyClick(FSpin, Qt::Key_Up);
  EXPECT_EQ(FSpin->value(), 255);
  QTest::keyClick(FSpin, Qt::Key_Up);
  EXPECT_EQ(FSpin->value(), 255);
  FSpin->setValue(1);
  QTest::keyClick(FSpin, Qt::Key_Down);
  QTest::keyClick(FSpin, Qt::Key_Down);
  EXPECT_EQ(FSpin->value(), 0);

  // From a typed number beyond the range, a step lands inside it.
  QTest::keyClick(FSpin, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(FSpin, QStringLiteral("300"));
  QTest::keyClick(FSpin, Qt::Key_Down);
  EXPECT_EQ(FSpin->text(), QStringLiteral("255"));

  // The wheel steps only a spin edit that has the focus, and gives it none.
  FSpin->setValue(10);
  const QPoint centre = FSpin->rect().center();
  QWheelEvent up(centre, FSpin->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                 false);
  FOther->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QApplication::sendEvent(FSpin, &up);
  EXPECT_EQ(FSpin->value(), 10);
  EXPECT_FALSE(FSpin->hasFocus());
  Enter(FSpin);
  QApplication::sendEvent(FSpin, &up);
  EXPECT_EQ(FSpin->value(), 11);

  // The step buttons sit at the right edge, up above down.
  QTest::mouseClick(FSpin, Qt::LeftButton, {}, QPoint(FSpin->width() - 4, 3));
  EXPECT_EQ(FSpin->value(), 12);
  QTest::mouseClick(FSpin, Qt::LeftButton, {}, QPoint(FSpin->width() - 4, FSpin->height() - 3));
  EXPECT_EQ(FSpin->value(), 11);
}

TEST_F(WidgetsSpinEdit, RangeChangeClampsTheText) {
  FSpin->setValue(200);
  FSpin->setRange(0, 127);
  EXPECT_EQ(FSpin->text(), QStringLiteral("127"));
  FSpin->setRange(5, 2);  // maximum below minimum
  EXPECT_EQ(FSpin->maximum(), 5);
  EXPECT_EQ(FSpin->text(), QStringLiteral("5"));
}

TEST_F(WidgetsNameEdit, TypingLimitHoldsForTypingOnly) {
  FName->SetTypingLimit(4);
  Enter(FName);
  QTest::keyClicks(FName, QStringLiteral("ABCDEF"));
  EXPECT_EQ(FName->text(), QStringLiteral("ABCD"));

  FName->SetTypingLimit(16);
  const QString twenty = QStringLiteral("Twenty characters!!!");
  FName->setText(twenty);
  EXPECT_EQ(FName->text(), twenty);
  FName->SetAnsiText(twenty.toStdString());
  EXPECT_EQ(FName->AnsiText(), twenty.toStdString());
  Enter(FName);
  QTest::keyClick(FName, Qt::Key_End);
  QTest::keyClick(FName, Qt::Key_X);
  EXPECT_EQ(FName->text(), twenty);  // no longer than before
  QTest::keyClick(FName, Qt::Key_Backspace);
  QTest::keyClick(FName, Qt::Key_X);
  EXPECT_EQ(FName->text(), twenty.left(19));
  for (int i = 0; i < 5; ++i) QTest::keyClick(FName, Qt::Key_Backspace);
  QTest::keyClicks(FName, QStringLiteral("xyz"));
  EXPECT_EQ(FName->text(), twenty.left(14) + QStringLiteral("xy"));
}

TEST_F(WidgetsNameEdit, RefusesCharactersOutsideCodePage1252AndListedOnes) {
  FName->SetRefusedCharacters(QStringLiteral(":"));
  Enter(FName);
  TypeText(FName, QString::fromUtf8("Ä€\u03A9:é\u4E2D"));
  EXPECT_EQ(FName->text(), QString::fromUtf8("Ä€é"));

  // A paste holding one character outside 1252 is refused whole, not cut or replaced.
  QApplication::clipboard()->setText(QString::fromUtf8("ab\u0416c"));
  FName->paste();
  EXPECT_EQ(FName->text(), QString::fromUtf8("Ä€é"));
  // Control characters would split or cut a line of the names files.
  QApplication::clipboard()->setText(QString::fromUtf8("x\ty"));
  FName->paste();
  EXPECT_EQ(FName->text(), QString::fromUtf8("Ä€é"));
  QApplication::clipboard()->setText(QStringLiteral("öß"));
  FName->paste();
  EXPECT_EQ(FName->text(), QString::fromUtf8("Ä€éöß"));
  EXPECT_EQ(FName->AnsiText(), "\xC4\x80\xE9\xF6\xDF");
}

TEST_F(WidgetsNameEdit, ProgramTextWithRefusedCharactersStaysEditable) {
  FName->SetRefusedCharacters(QStringLiteral(":"));
  FName->SetTypingLimit(8);
  FName->setText(QStringLiteral("a:b"));
  Enter(FName);
  QTest::keyClick(FName, Qt::Key_End);
  QTest::keyClicks(FName, QStringLiteral("c:d"));
  EXPECT_EQ(FName->text(), QStringLiteral("a:bcd"));
}

TEST_F(WidgetsNameEdit, EveryByteComesBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  FName->SetAnsiText(all);
  EXPECT_EQ(FName->text().size(), 256);
  EXPECT_EQ(FName->AnsiText(), all);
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

// The one rule of Go to Unit and the table of all units.
TEST(UnitFilter, MatchesTheNumberOrAnyPartOfAnyNameWithoutRegardToCase) {
  UnitDocument doc;
  doc.NamesFileName = "UNIT000.TXT";
  for (const auto& names : std::vector<std::array<std::string, 3>>{
           {"Walker", "Walker Mk II", "WLK"}, {"Hover\xe9", "", "HV"}, {"", "", ""}}) {
    TMemUnit unit;
    unit.Names = names;
    doc.Units.Append(unit);
  }
  EXPECT_EQ(UnitListText(doc, 0), QStringLiteral("0  Walker / Walker Mk II / WLK"));
  EXPECT_EQ(UnitListText(doc, 1), QStringLiteral("1  Hover\u00e9 / HV"));
  EXPECT_EQ(UnitListText(doc, 2), QStringLiteral("2"));

  struct Case {
    const char* Filter;
    std::vector<bool> Matches;  // units 0, 1, 2
  };
  for (const Case& c : std::vector<Case>{{"", {true, true, true}},
                                         {"  ", {true, true, true}},
                                         {"2", {false, false, true}},
                                         {" 1 ", {false, true, false}},
                                         {"mk ii", {true, false, false}},
                                         {"HOVER\u00c9", {false, true, false}},
                                         {"w", {true, false, false}},
                                         {"x", {false, false, false}}})
    for (std::size_t unit = 0; unit < 3; ++unit)
      EXPECT_EQ(UnitMatchesFilter(doc, unit, QString::fromUtf8(c.Filter)), c.Matches[unit])
          << "filter \"" << c.Filter << "\", unit " << unit;

  doc.NamesFileName.clear();  // names not read: nothing to match but the number
  EXPECT_EQ(UnitListText(doc, 0), QStringLiteral("0"));
  EXPECT_FALSE(UnitMatchesFilter(doc, 0, QStringLiteral("walker")));
}
