// Nothing the user does by mistake costs edits: unsaved changes are asked about before Open,
// Exit and closing the window; names a save cuts are listed first; the wheel changes only the
// field that has the focus; an emptied field shows what it stores.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QWheelEvent>
#include <cerrno>

#include "fileio/filefaults.h"
#include "gametext/taggedtext.h"
#include "unitdata/unitfile.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/unitscrollbar.h"
#include "windowfixture.h"

namespace {

class UnsavedTest : public WindowTest {
 protected:
  SpinEdit* Spin(const char* name) { return &Child<SpinEdit>(f(), name); }
  QComboBox* List(const char* name) { return &Child<QComboBox>(f(), name); }
  NameEdit* Name(int k) { return &Child<NameEdit>(f(), ("Name" + std::to_string(k)).c_str()); }
  bool Marked() { return f().windowTitle().endsWith(u'*'); }

  void Open(const std::string& path) {
    OpenDocument(f(), path);
    ASSERT_TRUE(Activate(f()));
  }
  // Focus in, everything selected, then the keys; the focus stays.
  void Type(QWidget* w, const QString& text) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(Activate(f()));
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f();
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }
  void NextUnit() { Key(Qt::Key_PageDown, Qt::ControlModifier); }
  void PreviousUnit() { Key(Qt::Key_PageUp, Qt::ControlModifier); }
};

// Units whose stored values the window cannot all show, which must still count as unchanged.
std::vector<TMemUnit> OddUnits() {
  std::vector<TMemUnit> units = DocUnits(8);
  units[1].SpecialMarker = 5;
  units[2].Composition = 0x0C0F;
  units[3].Jamming = 200;
  units[4].CargoType = 0x06;
  units[5].ViewByte = 0xFF;
  units[5].MoveByte = 0x01;
  units[6].Weapons[0].Pic = 40;
  return units;
}

}  // namespace

TEST_F(UnsavedTest, CloseWithUnsavedEditsAsksAndEachAnswerDoesWhatItSays) {
  const DocumentFiles doc = WriteDocument(dir.Path("game"), DocUnits(3));
  const std::string before = ReadFileBytes(doc.UnitFile);
  struct Case {
    Answer Given;
    bool Closed;
    bool Written;
  };
  for (const Case c :
       {Case{Answer::Cancel, false, false}, Case{Answer::Discard, true, false}, Case{Answer::Save, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Given));
    NewWindow();
    Open(doc.UnitFile);
    NextUnit();
    Type(Spin("Armor"), QStringLiteral("777"));  // still in the panel
    const UnitTable table = units();
    messages.Questions.clear();
    messages.Reply = c.Given;
    f().close();
    ASSERT_EQ(messages.Questions.size(), 1u);
    EXPECT_EQ(messages.Questions[0].Text, QStringLiteral("Save changes to unit0.dat in \u201Cgame\u201D?"));
    EXPECT_TRUE(messages.Questions[0].Discard);
    EXPECT_EQ(f().isVisible(), !c.Closed);
    EXPECT_EQ(messages.errors(), 0);
    if (c.Written) {
      EXPECT_EQ(DecodeUnitFile(ReadFileBytes(doc.UnitFile))[1].Armor, 777);
      WriteFileBytes(doc.UnitFile, before);
    } else {
      EXPECT_EQ(ReadFileBytes(doc.UnitFile), before);
    }
    if (!c.Closed) {
      // Everything as it was: the document, the unit on screen, the typed text with the focus.
      EXPECT_TRUE(units() == table);
      EXPECT_EQ(curUnit(), 1);
      EXPECT_EQ(Spin("Armor")->text(), QStringLiteral("777"));
      EXPECT_TRUE(Spin("Armor")->hasFocus());
      EXPECT_TRUE(Marked());
    }
  }
}

// Exit and Open ask as closing does; Open asks before its dialog, and a cancel runs no dialog.
TEST_F(UnsavedTest, ExitAndOpenAskFirst) {
  const DocumentFiles doc = WriteDocument(dir.Path("game"), DocUnits(3));
  const DocumentFiles other = WriteDocument(dir.Path("other"), DocUnits(5));
  Open(doc.UnitFile);
  Type(Name(0), QStringLiteral("Renamed"));
  int dialogs = 0;
  f().ChooseUnitFile = [&](const std::string&, const std::string&) {
    ++dialogs;
    return std::optional<std::string>(other.UnitFile);
  };

  messages.Reply = Answer::Cancel;
  Key(Qt::Key_F3);
  EXPECT_EQ(messages.Questions.size(), 1u);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(Name(0)->text(), QStringLiteral("Renamed"));
  Named<QAction>(f(), "FileExit")->trigger();
  EXPECT_EQ(messages.Questions.size(), 2u);
  EXPECT_TRUE(f().isVisible());

  // Save, then the dialog: the edit is in the file, the other document open.
  messages.Reply = Answer::Save;
  Key(Qt::Key_F3);
  EXPECT_EQ(messages.Questions.size(), 3u);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(units().Count(), 5u);
  EXPECT_FALSE(Marked());
  EXPECT_EQ(ReadFileBytes(doc.NamesFile), BuildUnitNamesFile(
                                              [] {
                                                UnitTable t = ToTable(DocUnits(3));
                                                t[0].Names[0] = "Renamed";
                                                return t;
                                              }(),
                                              true, kDefaultScrambleKey));

  // Nothing changed: nothing is asked.
  Key(Qt::Key_F3);
  Named<QAction>(f(), "FileExit")->trigger();
  EXPECT_EQ(messages.Questions.size(), 3u);
  EXPECT_FALSE(f().isVisible());
}

// Stepping through every unit, typing a value and then the old one back, or changing a weapon
// and changing it back, is no change.
TEST_F(UnsavedTest, NoQuestionAfterSteppingThroughEveryUnitUntouched) {
  const std::vector<TMemUnit> sample = OddUnits();
  const DocumentFiles doc = WriteDocument(dir.Path("game"), sample);
  Open(doc.UnitFile);
  EXPECT_EQ(f().windowTitle(), QString::fromStdString("Unit Editor - " + doc.UnitFile));
  for (std::size_t i = 1; i < sample.size(); ++i) NextUnit();
  ASSERT_EQ(curUnit(), 7);
  for (std::size_t i = 1; i < sample.size(); ++i) PreviousUnit();
  EXPECT_FALSE(Marked());

  NextUnit();
  Type(Spin("Armor"), QStringLiteral("5"));
  EXPECT_TRUE(Marked());
  Type(Spin("Armor"), QString::number(sample[1].Armor));
  EXPECT_FALSE(Marked());
  Type(Spin("WpnMin"), QStringLiteral("9"));
  EXPECT_TRUE(Marked());
  NextUnit();
  PreviousUnit();
  Type(Spin("WpnMin"), QString::number(sample[1].Weapons[0].Min));
  EXPECT_FALSE(Marked());

  Named<QAction>(f(), "FileExit")->trigger();
  EXPECT_TRUE(messages.Questions.empty());
  EXPECT_FALSE(f().isVisible());
  EXPECT_EQ(messages.errors(), 0);
}

// A save from the question that cannot be made is reported and cancels the close: the number
// that does not fit, and a file that cannot be written.
TEST_F(UnsavedTest, ASaveThatFailsFromTheQuestionKeepsTheWindowOpen) {
  const DocumentFiles doc = WriteDocument(dir.Path("game"), DocUnits(3));
  const std::string before = ReadFileBytes(doc.UnitFile);
  Open(doc.UnitFile);
  messages.Reply = Answer::Save;

  Type(Spin("Energy"), QStringLiteral("300"));
  f().close();
  EXPECT_EQ(messages.errors(), 1);
  EXPECT_TRUE(f().isVisible());
  EXPECT_EQ(Spin("Energy")->text(), QStringLiteral("300"));
  EXPECT_EQ(ReadFileBytes(doc.UnitFile), before);

  Type(Spin("Energy"), QStringLiteral("30"));
  SetFileFaultHook([](FileOp op, const std::string&) { return op == FileOp::Rename ? EACCES : 0; });
  f().close();
  SetFileFaultHook(nullptr);
  EXPECT_EQ(messages.errors(), 2);
  EXPECT_TRUE(f().isVisible());
  EXPECT_TRUE(Marked());
  EXPECT_EQ(ReadFileBytes(doc.UnitFile), before);

  f().close();
  EXPECT_FALSE(f().isVisible());
  EXPECT_EQ(DecodeUnitFile(ReadFileBytes(doc.UnitFile))[0].Energy, 30);
}

// Names longer than the unit-names file keeps are listed before the save; once saved, the
// document holds them as the file does and the next save asks nothing.
TEST_F(UnsavedTest, NamesASaveCutsAreListedFirst) {
  std::vector<TMemUnit> sample = DocUnits(3);
  sample[1].Names = {"Schwerer Panzerkampfwagen", "Tiger", "TIGER"};
  const DocumentFiles doc = WriteDocument(dir.Path("game"), sample);
  // Written whole, as another program may have left them.
  WriteWholeNames(doc.NamesFile, sample);
  const std::string namesBefore = ReadFileBytes(doc.NamesFile);
  Open(doc.UnitFile);
  NextUnit();
  EXPECT_EQ(Name(0)->text(), QStringLiteral("Schwerer Panzerkampfwagen"));

  messages.Reply = Answer::Cancel;
  Key(Qt::Key_F2);
  ASSERT_EQ(messages.Questions.size(), 1u);
  const Question& q = messages.Questions[0];
  EXPECT_FALSE(q.Discard);
  EXPECT_TRUE(q.Text.contains(
      QStringLiteral("Unit 1, first name: \"Schwerer Panzerkampfwagen\" is saved as \"Schwerer Panzerk\"")))
      << q.Text.toStdString();
  EXPECT_TRUE(q.Text.contains(QStringLiteral("Unit 1, short name: \"TIGER\" is saved as \"TIGE\"")))
      << q.Text.toStdString();
  EXPECT_FALSE(q.Text.contains(QStringLiteral("Unit 1, second name")));
  EXPECT_EQ(ReadFileBytes(doc.NamesFile), namesBefore);
  EXPECT_EQ(units()[1].Names[0], "Schwerer Panzerkampfwagen");

  messages.Reply = Answer::Save;
  Key(Qt::Key_F2);
  ASSERT_EQ(messages.Questions.size(), 2u);
  EXPECT_EQ(messages.errors(), 0);
  EXPECT_NE(ReadFileBytes(doc.NamesFile), namesBefore);
  EXPECT_EQ(units()[1].Names[0], "Schwerer Panzerk");
  EXPECT_EQ(units()[1].Names[2], "TIGE");
  EXPECT_EQ(Name(0)->text(), QStringLiteral("Schwerer Panzerk"));
  EXPECT_FALSE(Marked());
  Key(Qt::Key_F2);
  f().close();
  EXPECT_EQ(messages.Questions.size(), 2u);
  EXPECT_FALSE(f().isVisible());
}

// Long lists show their head; the whole list is in the details.
TEST_F(UnsavedTest, ALongListOfCutNamesKeepsItsWholeInTheDetails) {
  std::vector<TMemUnit> sample = DocUnits(20);
  for (TMemUnit& u : sample) u.Names[2] = "LONGER";
  const DocumentFiles doc = WriteDocument(dir.Path("game"), sample);
  LineList lines{""};
  for (std::uint16_t k = 0; k < 3; ++k)
    for (std::uint16_t i = 0; i < 20; ++i) AddTaggedLine(lines, sample[i].Names[k], 64 * k + i, 0);
  WriteFileBytes(doc.NamesFile, BuildTextContainer(lines, true, kDefaultScrambleKey));
  Open(doc.UnitFile);
  messages.Reply = Answer::Cancel;
  Key(Qt::Key_F2);
  ASSERT_EQ(messages.Questions.size(), 1u);
  EXPECT_TRUE(messages.Questions[0].Text.contains(QStringLiteral("and 8 more")));
  EXPECT_FALSE(messages.Questions[0].Text.contains(QStringLiteral("Unit 19")));
  EXPECT_TRUE(
      messages.Questions[0].Details.contains(QStringLiteral("Unit 19, short name: \"LONGER\" is saved as \"LONG\"")));
}

// Scrolling over the window changes no field it passes: spin edits and lists take the wheel only
// with the focus, and the wheel gives none; the unit scroll bar takes it always.
TEST_F(UnsavedTest, TheWheelOverAnUnfocusedFieldChangesNothing) {
  const DocumentFiles doc = WriteDocument(dir.Path("game"), DocUnits(5));
  Open(doc.UnitFile);
  Named<UnitScrollBar>(f(), "UnitNrBar")->setFocus();
  QApplication::processEvents();
  for (const char* name : {"Armor", "Byte4C", "WpnPower", "WpnMin"}) {
    SCOPED_TRACE(name);
    SpinEdit* spin = Spin(name);
    const QString before = spin->text();
    WheelOver(spin, -120);
    WheelOver(spin, 120);
    WheelOver(spin, 120);
    EXPECT_EQ(spin->text(), before);
    EXPECT_FALSE(spin->hasFocus());
  }
  for (const char* name : {"CargoType", "Byte4F", "WpnSpecial", "WpnPic"}) {
    SCOPED_TRACE(name);
    QComboBox* list = List(name);
    const int before = list->currentIndex();
    WheelOver(list, -120);
    EXPECT_EQ(list->currentIndex(), before);
    EXPECT_FALSE(list->hasFocus());
  }
  EXPECT_FALSE(Marked());
  EXPECT_TRUE(units() == ToTable(DocUnits(5)));

  // With the focus they take it.
  Spin("Armor")->setFocus(Qt::MouseFocusReason);
  WheelOver(Spin("Armor"), 120);
  EXPECT_EQ(Spin("Armor")->value(), DocUnit(0).Armor + 1);
  List("WpnSpecial")->setFocus(Qt::MouseFocusReason);
  WheelOver(List("WpnSpecial"), -120);
  EXPECT_GT(List("WpnSpecial")->currentIndex(), 0);
  EXPECT_EQ(units()[0].Weapons[0].SpecialUse, List("WpnSpecial")->currentIndex());

  // The unit scroll bar without the focus.
  WheelOver(Named<UnitScrollBar>(f(), "UnitNrBar"), -120);
  EXPECT_GT(curUnit(), 0);
  EXPECT_EQ(units()[0].Armor, DocUnit(0).Armor + 1);
}

// An emptied field stores 0, and shows it once the focus leaves and when the unit comes back.
TEST_F(UnsavedTest, AnEmptiedFieldShowsWhatItStores) {
  const DocumentFiles doc = WriteDocument(dir.Path("game"), DocUnits(3));
  Open(doc.UnitFile);
  for (const char* name : {"Armor", "WpnAmmo"}) {
    SCOPED_TRACE(name);
    Type(Spin(name), QStringLiteral(""));
    EXPECT_EQ(Spin(name)->text(), QStringLiteral(""));
    Child<QWidget>(f(), QStringLiteral("Energy")).setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(Spin(name)->text(), QStringLiteral("0"));
    NextUnit();
    PreviousUnit();
    EXPECT_EQ(Spin(name)->text(), QStringLiteral("0"));
  }
  EXPECT_EQ(units()[0].Armor, 0);
  EXPECT_EQ(units()[0].Weapons[0].Ammo, 0);
}

// The real boxes: the question mark with Save, Discard and Cancel; the warning with Save and
// Cancel for cut names. Escape (or the title bar's close button) answers Cancel.
TEST_F(UnsavedTest, TheQuestionsAreModalBoxesThatEscapeCancels) {
  SetQuestionSink(nullptr);  // this test wants the real boxes
  BoxCloser closer;
  Question changes;
  changes.Text = QStringLiteral("Save changes to unit0.dat?");
  Question cuts;
  cuts.Text = QStringLiteral("Saving cuts these names");
  cuts.Discard = false;
  cuts.Warning = true;
  EXPECT_EQ(Ask(changes), Answer::Cancel);
  EXPECT_EQ(Ask(cuts), Answer::Cancel);
  ASSERT_EQ(closer.Boxes.size(), 2u);
  EXPECT_EQ(closer.Boxes[0].Icon, QMessageBox::Question);
  EXPECT_EQ(closer.Boxes[0].Title, QStringLiteral("Unit Editor"));
  EXPECT_EQ(closer.Boxes[0].Text, QStringLiteral("Save changes to unit0.dat?"));
  EXPECT_EQ(closer.Boxes[0].Buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  EXPECT_EQ(closer.Boxes[1].Icon, QMessageBox::Warning);
  EXPECT_EQ(closer.Boxes[1].Buttons, QMessageBox::Save | QMessageBox::Cancel);
}
