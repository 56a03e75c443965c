// Edit > Go to Unit: the filter typed, the list's keys, Enter, a double-click and Escape, driven
// as a user does from the window's Ctrl+G.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "dialogs/gotounitform.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "windowfixture.h"

namespace {

// Twelve units; two share a part of a name (beyond ASCII too), and unit 2 has the number of unit
// 10 in its names.
std::vector<TMemUnit> GoToUnits() {
  std::vector<TMemUnit> units = DocUnits(12);
  units[2].Names = {"Scout 10", "Scout 10 B", "S10"};
  units[7].Names = {"Sturml\xe4ufer", "Sturml\xe4ufer II", "STL"};
  units[9].Names = {"Feldl\xe4ufer", "Feldl\xe4ufer B", "FLD"};
  return units;
}

class GoToTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(OpenUnits(GoToUnits()));
  }

  int shownUnit() { return Named<QLabel>(f(), "UnitNrLabel")->text().toInt(); }
  int barUnit() { return Named<UnitScrollBar>(f(), "UnitNrBar")->value(); }
  QString shownName() { return Child<NameEdit>(f(), "Name0").text(); }

  void Type(QWidget* w, const QString& text) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
  }

  // Ctrl+G from the control with the focus; `drive` works the dialog while it shows. True when
  // the dialog was closed with a unit chosen.
  bool GoTo(const std::function<void(TGoToUnitForm&)>& drive) {
    bool ran = false;
    const auto runModal = f().RunModal;
    f().RunModal = [&](QDialog& dialog) {
      ran = true;
      dialog.setResult(QDialog::Rejected);
      dialog.show();
      EXPECT_TRUE(Activate(dialog));
      auto& goTo = dynamic_cast<TGoToUnitForm&>(dialog);
      dialogForm = &goTo;
      drive(goTo);
      const bool accepted = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
      dialog.hide();
      return accepted;
    };
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f();
    QTest::keyClick(target, Qt::Key_G, Qt::ControlModifier);
    QApplication::processEvents();
    f().RunModal = runModal;
    EXPECT_TRUE(ran) << "Ctrl+G showed no dialog";
    EXPECT_TRUE(Activate(f()));
    return ran && dialogForm != nullptr && dialogForm->result() == QDialog::Accepted;
  }

  static QLineEdit* Filter(TGoToUnitForm& d) { return &Child<QLineEdit>(d, "GoToFilter"); }
  static QListWidget* List(TGoToUnitForm& d) { return &Child<QListWidget>(d, "GoToList"); }
  static QStringList Shown(TGoToUnitForm& d) {
    QStringList rows;
    for (int row = 0; row < List(d)->count(); ++row)
      if (!List(d)->item(row)->isHidden()) rows << List(d)->item(row)->text();
    return rows;
  }
  static QString Selected(TGoToUnitForm& d) {
    const QList<QListWidgetItem*> items = List(d)->selectedItems();
    return items.size() == 1 ? items[0]->text() : QString();
  }
  static void Key(TGoToUnitForm& d, Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, key);
    QApplication::processEvents();
  }

  TGoToUnitForm* dialogForm = nullptr;
};

}  // namespace

TEST_F(GoToTest, PartOfANameInAnotherCaseFiltersAndEnterGoesToTheSelectedUnit) {
  const bool went = GoTo([](TGoToUnitForm& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Go to Unit"));
    // Every unit, the one on screen selected, the empty filter ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), Filter(d));
    EXPECT_TRUE(Filter(d)->text().isEmpty());
    ASSERT_EQ(Shown(d).size(), 12);
    EXPECT_EQ(Shown(d)[0], QStringLiteral("0  Walker 0 / Walker Mk0 / W0"));
    EXPECT_EQ(Selected(d), Shown(d)[0]);
    EXPECT_EQ(Child<QLabel>(d, "GoToCount").text(), QStringLiteral("12 units"));

    QTest::keyClicks(Filter(d), QString::fromUtf8("L\u00c4UFER"));
    EXPECT_EQ(Shown(d), QStringList({QString::fromUtf8("7  Sturml\u00e4ufer / Sturml\u00e4ufer II / STL"),
                                     QString::fromUtf8("9  Feldl\u00e4ufer / Feldl\u00e4ufer B / FLD")}));
    EXPECT_EQ(Child<QLabel>(d, "GoToCount").text(), QStringLiteral("2 of 12 units"));
    // Unit 0 is filtered away: the first match is selected.
    EXPECT_EQ(Selected(d), Shown(d)[0]);
    Key(d, Qt::Key_Down);
    EXPECT_EQ(Selected(d), Shown(d)[1]);
    Key(d, Qt::Key_Down);  // the last stays
    EXPECT_EQ(Selected(d), Shown(d)[1]);
    EXPECT_EQ(QApplication::focusWidget(), Filter(d));
    Key(d, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_TRUE(went);
  EXPECT_EQ(barUnit(), 9);
  EXPECT_EQ(shownUnit(), 9);
  EXPECT_EQ(shownName(), QString::fromUtf8("Feldl\u00e4ufer"));
  EXPECT_EQ(messages.Messages.size(), 0u);
}

// A number typed means that unit, also where another unit's name holds the same digits; the
// panel's edits are stored on the way, as the scroll bar stores them.
TEST_F(GoToTest, ANumberTypedSelectsThatUnit) {
  struct Case {
    const char* Typed;
    int Unit;
    int ShownRows;
  };
  const Case cases[] = {{"10", 10, 2}, {" 3 ", 3, 1}, {"11", 11, 1}, {"0", 0, 3}};
  int from = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Type(&Child<SpinEdit>(f(), "Energy"), QString::number(100 + c.Unit));
    EXPECT_TRUE(GoTo([&](TGoToUnitForm& d) {
      QTest::keyClicks(Filter(d), QString::fromUtf8(c.Typed));
      EXPECT_EQ(Shown(d).size(), c.ShownRows);
      EXPECT_TRUE(Selected(d).startsWith(QString::number(c.Unit) + QStringLiteral("  "))) << Selected(d).toStdString();
      Key(d, Qt::Key_Enter);
    }));
    EXPECT_EQ(shownUnit(), c.Unit);
    EXPECT_EQ(units()[from].Energy, 100 + c.Unit);
    from = c.Unit;
  }
}

// Page Down and Page Up typed in the filter move through the list; a double-click goes at once.
TEST_F(GoToTest, PagingAndADoubleClickOnAUnit) {
  EXPECT_TRUE(GoTo([](TGoToUnitForm& d) {
    Key(d, Qt::Key_PageDown);
    const int paged = List(d)->currentRow();
    EXPECT_GT(paged, 1);
    EXPECT_EQ(QApplication::focusWidget(), Filter(d));
    Key(d, Qt::Key_PageUp);
    EXPECT_EQ(List(d)->currentRow(), 0);
    QTest::keyClicks(Filter(d), QStringLiteral("ER"));
    EXPECT_EQ(Shown(d).size(), 11);
    QListWidget* list = List(d);
    QListWidgetItem* item = list->item(9);
    ASSERT_FALSE(item->isHidden());
    list->scrollToItem(item);
    // What a double-click sends: press, release, double-click, release.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(shownUnit(), 9);
  EXPECT_EQ(barUnit(), 9);
}

// No match: Enter does nothing; the filter emptied shows every unit again with the one on screen
// selected. Escape then leaves everything as it was.
TEST_F(GoToTest, NoMatchAndEscapeLeaveEverythingAsItWas) {
  QTest::keyClick(Named<UnitScrollBar>(f(), "UnitNrBar"), Qt::Key_Right);
  ASSERT_EQ(shownUnit(), 1);
  Type(&Child<SpinEdit>(f(), "Energy"), QStringLiteral("42"));
  const UnitTable before = units();
  const QString title = f().windowTitle();
  EXPECT_FALSE(GoTo([](TGoToUnitForm& d) {
    QTest::keyClicks(Filter(d), QStringLiteral("zzz"));
    EXPECT_TRUE(Shown(d).isEmpty());
    EXPECT_EQ(Child<QLabel>(d, "GoToCount").text(), QStringLiteral("No unit matches"));
    EXPECT_FALSE(Child<QPushButton>(d, "GoToOk").isEnabled());
    Key(d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    for (int i = 0; i < 3; ++i) Key(d, Qt::Key_Backspace);
    EXPECT_EQ(Shown(d).size(), 12);
    EXPECT_EQ(Selected(d), QStringLiteral("1  Walker 1 / Walker Mk1 / W1"));
    QTest::keyClicks(Filter(d), QStringLiteral("feld"));
    Key(d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(shownUnit(), 1);
  EXPECT_EQ(units(), before);
  EXPECT_EQ(f().windowTitle(), title);
  EXPECT_EQ(Child<SpinEdit>(f(), "Energy").text(), QStringLiteral("42"));
  EXPECT_TRUE(messages.Messages.empty());
}

// A typed value that does not fit: Enter closes the dialog, the message shows, the unit stays.
TEST_F(GoToTest, AValueThatDoesNotFitKeepsTheUnitOnScreen) {
  Type(&Child<SpinEdit>(f(), "Energy"), QStringLiteral("300"));
  EXPECT_TRUE(GoTo([](TGoToUnitForm& d) {
    QTest::keyClicks(Filter(d), QStringLiteral("feld"));
    Key(d, Qt::Key_Return);
  }));
  ASSERT_EQ(messages.errors(), 1);
  EXPECT_NE(messages.Messages.back().Text.indexOf(QStringLiteral("Energy: 300 is out of range")), -1);
  EXPECT_EQ(shownUnit(), 0);
  EXPECT_EQ(barUnit(), 0);
  EXPECT_EQ(Child<SpinEdit>(f(), "Energy").text(), QStringLiteral("300"));
  EXPECT_EQ(units()[0].Energy, GoToUnits()[0].Energy);
}

// Each opening lists the names as they are now: typed on screen and not yet stored, or those of
// another document opened since.
TEST_F(GoToTest, TheListFollowsEditsAndOpens) {
  Type(&Child<NameEdit>(f(), "Name0"), QStringLiteral("Renamed"));
  EXPECT_TRUE(GoTo([](TGoToUnitForm& d) {
    QTest::keyClicks(Filter(d), QStringLiteral("renamed"));
    EXPECT_EQ(Shown(d), QStringList({QStringLiteral("0  Renamed / Walker Mk0 / W0")}));
    Key(d, Qt::Key_Return);
  }));
  EXPECT_EQ(shownName(), QStringLiteral("Renamed"));

  const DocumentFiles other = WriteDocument(dir.Path("other"), DocUnits(3, 20), {.Names = false});
  messages.Reply = Answer::Discard;
  OpenDocument(f(), other.UnitFile);
  ASSERT_TRUE(Activate(f()));
  EXPECT_FALSE(GoTo([](TGoToUnitForm& d) {
    // The filter of the last time is gone. Without a unit-names file, the numbers alone.
    EXPECT_TRUE(Filter(d)->text().isEmpty());
    EXPECT_EQ(Shown(d), QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    Key(d, Qt::Key_Escape);
  }));
}
