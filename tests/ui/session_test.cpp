// The edit session as the window's tools see it: Ctrl+Z on typing not yet stored, the signals a
// tool follows, the keys of the Edit menu, and the questions that name the game.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QSignalSpy>
#include <set>

#include "editsession.h"
#include "gametext/taggedtext.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "windowfixture.h"

namespace {

class SessionTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    OpenUnits(DocUnits(4));
  }

  SpinEdit* Spin(const char* name) { return &Child<SpinEdit>(f(), name); }
  NameEdit* Name(const char* name) { return &Child<NameEdit>(f(), name); }
  bool Starred() { return f().windowTitle().endsWith(u'*'); }
};
}  // namespace

// Armor and Energy typed, then an "X" added to the first name: Ctrl+Z takes the X alone, as a text
// field does; the next Ctrl+Z takes the rest back as a step of its own, which Ctrl+Y brings back.
TEST_F(SessionTest, CtrlZTakesTheFocusedFieldsTypingFirstAndRedoBringsTheRestBack) {
  const TMemUnit file = units()[0];
  Type(Spin("Armor"), QStringLiteral("888"));
  Type(Spin("Energy"), QStringLiteral("77"));
  NameEdit* name = Name("Name0");
  name->setFocus(Qt::TabFocusReason);
  QTest::keyClick(name, Qt::Key_End);
  QTest::keyClicks(name, QStringLiteral("X"));
  ASSERT_EQ(name->text(), QStringLiteral("Walker 0X"));

  Undo();
  EXPECT_EQ(name->text(), QStringLiteral("Walker 0"));
  EXPECT_EQ(Spin("Armor")->text(), QStringLiteral("888"));
  EXPECT_EQ(Spin("Energy")->text(), QStringLiteral("77"));
  EXPECT_TRUE(Starred());
  EXPECT_TRUE(units()[0] == file) << "nothing is stored yet";

  Undo();
  EXPECT_EQ(Spin("Armor")->text(), QString::number(file.Armor));
  EXPECT_EQ(Spin("Energy")->text(), QString::number(file.Energy));
  EXPECT_TRUE(units()[0] == file);
  EXPECT_FALSE(Starred());

  Redo();
  EXPECT_EQ(units()[0].Armor, 888);
  EXPECT_EQ(units()[0].Energy, 77);
  EXPECT_EQ(Spin("Armor")->text(), QStringLiteral("888"));
  EXPECT_EQ(Spin("Energy")->text(), QStringLiteral("77"));
  EXPECT_EQ(name->text(), QStringLiteral("Walker 0"));
  EXPECT_TRUE(Starred());

  // In a spin edit too: its own typing first, then the document's last step.
  Type(Spin("Mass"), QStringLiteral("5"));
  Undo();
  EXPECT_EQ(Spin("Mass")->text(), QString::number(file.Mass));
  EXPECT_EQ(units()[0].Armor, 888);
  Undo();
  EXPECT_TRUE(units()[0] == file);
  EXPECT_TRUE(messages.Messages.empty());
}

// A tool that only connects to the session hears of every change: the unit a step changed, the
// modified state as the caption shows it, a save, another document.
TEST_F(SessionTest, ToolsFollowTheSessionsSignals) {
  TEditSession& session = f().Session();
  QSignalSpy changed(&session, &TEditSession::UnitChanged);
  QSignalSpy modified(&session, &TEditSession::ModifiedChanged);
  QSignalSpy saved(&session, &TEditSession::Saved);
  QSignalSpy reset(&session, &TEditSession::DocumentReset);
  QSignalSpy current(&session, &TEditSession::CurrentUnitChanged);

  Type(Spin("Armor"), QStringLiteral("888"));
  EXPECT_TRUE(changed.isEmpty()) << "typing is not a step";
  ASSERT_EQ(modified.size(), 1);
  EXPECT_TRUE(modified.takeFirst().at(0).toBool());
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.first().at(0).toInt(), 0);
  ASSERT_EQ(current.size(), 1);
  EXPECT_EQ(current.first().at(0).toInt(), 1);

  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saved.size(), 1);
  ASSERT_EQ(modified.size(), 1);
  EXPECT_FALSE(modified.takeFirst().at(0).toBool());
  EXPECT_FALSE(Starred());

  // Typed back to the file's value: no change, by value.
  Type(Spin("Armor"), QStringLiteral("7"));
  Type(Spin("Armor"), QString::number(units()[1].Armor));
  EXPECT_FALSE(Starred());
  EXPECT_FALSE(f().DocumentChanged());

  OpenDocument(f(), files.UnitFile);
  EXPECT_EQ(reset.size(), 1);
  EXPECT_TRUE(messages.Messages.empty());
}

// Every key of the window's actions belongs to one action; Revert Unit, Copy Weapon and Paste
// Weapon have keys that work from a field being typed in.
TEST_F(SessionTest, EveryActionKeyIsOneActionsAndTheWeaponKeysWork) {
  std::set<QString> seen;
  for (const QAction* a : f().findChildren<QAction*>())
    for (const QKeySequence& keys : a->shortcuts())
      EXPECT_TRUE(seen.insert(keys.toString()).second) << keys.toString().toStdString() << " twice";
  for (const char* name : {"EditRevert", "EditCopyWeapon", "EditPasteWeapon"})
    EXPECT_FALSE(Named<QAction>(f(), name)->shortcuts().isEmpty()) << name;

  Type(Spin("Armor"), QStringLiteral("888"));
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(Spin("Armor")->text(), QString::number(units()[0].Armor));
  EXPECT_FALSE(Starred());

  // Weapon 0 of unit 0 copied, pasted into unit 1's weapon 0 from its power field.
  Spin("WpnPower")->setFocus(Qt::TabFocusReason);
  Key(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
  const TWeapon copied = units()[0].Weapons[0];
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  ASSERT_NE(units()[1].Weapons[0].Power, copied.Power);
  Spin("WpnPower")->setFocus(Qt::TabFocusReason);
  Key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(units()[1].Weapons[0].Power, copied.Power);
  EXPECT_EQ(units()[1].Weapons[0].Ammo, copied.Ammo);
  EXPECT_TRUE(messages.Messages.empty());
}

// The names a save cuts are a step of the history like any other change: undo brings the long
// name back (a change against the file), redo cuts it again.
TEST(SessionCutTest, TheNamesASaveCutsAreAStep) {
  ScratchDir dir;
  MessageRecorder messages;
  std::vector<TMemUnit> sample = DocUnits(2);
  sample[0].Names[0] = "Schwerer Panzerkampfwagen";
  const DocumentFiles doc = WriteDocument(dir.Path("game"), sample);
  WriteWholeNames(doc.NamesFile, sample);
  auto form = MakeMainForm(dir);
  ASSERT_TRUE(Activate(*form));
  OpenDocument(*form, doc.UnitFile);
  ASSERT_TRUE(Activate(*form));
  const auto name = [&] { return form->Document().Units[0].Names[0]; };
  SpinEdit* mass = &Child<SpinEdit>(*form, "Mass");
  mass->setFocus(Qt::TabFocusReason);

  QTest::keyClick(mass, Qt::Key_F2);  // asked about the cut; the recorder answers Save
  ASSERT_EQ(messages.Questions.size(), 1u);
  EXPECT_EQ(name(), "Schwerer Panzerk");
  EXPECT_EQ(Child<NameEdit>(*form, "Name0").text(), QStringLiteral("Schwerer Panzerk"));
  EXPECT_FALSE(form->windowTitle().endsWith(u'*'));

  QTest::keyClick(mass, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(name(), "Schwerer Panzerkampfwagen");
  EXPECT_EQ(Child<NameEdit>(*form, "Name0").text(), QStringLiteral("Schwerer Panzerkampfwagen"));
  EXPECT_TRUE(form->windowTitle().endsWith(u'*'));
  QTest::keyClick(mass, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(name(), "Schwerer Panzerk");
  EXPECT_FALSE(form->windowTitle().endsWith(u'*'));
  EXPECT_TRUE(messages.Messages.empty());
  messages.Reply = Answer::Discard;
}

// "Save changes to …?" names the game: the folder above LIB, else the unit file's folder.
TEST(SessionQuestionTest, TheUnsavedChangesQuestionNamesTheGame) {
  struct Case {
    const char* Folder;
    const char* File;
    QString Expected;
  };
  for (const Case& c :
       {Case{"game", "unit0.dat", QStringLiteral("Save changes to unit0.dat in \u201Cgame\u201D?")},
        Case{"sample/LIB", "UNIT.DAT", QStringLiteral("Save changes to UNIT.DAT in \u201Csample\u201D?")}}) {
    ScratchDir dir;
    MessageRecorder messages;
    auto form = MakeMainForm(dir);
    ASSERT_TRUE(Activate(*form));
    const DocumentFiles files = WriteDocument(dir.Path(c.Folder), DocUnits(2), {}, c.File);
    OpenDocument(*form, files.UnitFile);
    ASSERT_TRUE(Activate(*form));
    SpinEdit* armor = &Child<SpinEdit>(*form, "Armor");
    armor->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(armor, QStringLiteral("9"));
    messages.Reply = Answer::Cancel;
    Named<QAction>(*form, "FileExit")->trigger();
    ASSERT_EQ(messages.Questions.size(), 1u);
    EXPECT_EQ(messages.Questions[0].Text, c.Expected);
    messages.Reply = Answer::Discard;
    form->close();
  }
}

// The question box gives each button an Alt key of its own, the Save buttons and a question's own.
TEST(SessionQuestionTest, QuestionButtonsHaveAltKeys) {
  Question save;
  save.Text = QStringLiteral("Save changes to unit0.dat in \u201Cgame\u201D?");
  Question own;
  own.Text = QStringLiteral("Keep it anyway?");
  own.Discard = false;
  own.Accept = QStringLiteral("Keep It");
  own.Reject = QStringLiteral("Go Back");
  own.Other = QStringLiteral("Save &As...");
  for (const Question& q : {save, own}) {
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        ADD_FAILURE() << "no question box";
        return;
      }
      for (const QAbstractButton* b : box->buttons()) texts << b->text();
      box->reject();
    });
    EXPECT_EQ(Ask(q), Answer::Cancel);
    std::set<QChar> keys;
    for (const QString& text : texts) {
      const qsizetype amp = text.indexOf(u'&');
      ASSERT_GE(amp, 0) << text.toStdString();
      EXPECT_TRUE(keys.insert(text.at(amp + 1).toLower()).second) << text.toStdString();
    }
    EXPECT_EQ(texts.size(), 3);
  }
}
