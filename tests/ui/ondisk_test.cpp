// Another writer saved the game while the window had it open (unitedit-cli in a process, a second
// window): the window asks before it writes over that, says so when it becomes active again, and
// a Save As into a folder whose names files other unit files read asks first.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdio>
#include <filesystem>

#include "fileio/fileio.h"
#include "unitdata/unitfile.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "windowfixture.h"

namespace {

class OnDiskTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    // The sample's layout: LIB/UNIT.DAT, its names in GER.
    const UnitTable table = ToTable(DocUnits(6));
    unitFile = dir.Put("game/LIB/UNIT.DAT", UnitFileBytes(DocUnits(6)));
    namesFile = dir.Put("game/GER/UNIT000.TXT", BuildUnitNamesFile(table, true, kDefaultScrambleKey));
    weaponsFile = dir.Put("game/GER/WC000.DAT", BuildWeaponNamesFile(table, kDefaultScrambleKey));
    OpenDocument(*a, unitFile);
    ASSERT_TRUE(Activate(*a));
  }
  static SpinEdit* Spin(TMainForm& form, const char* name) { return &Child<SpinEdit>(form, name); }
  // Typed into the panel of unit `unit`, as a user does; the focus stays there.
  static void TypeArmor(TMainForm& form, int unit, const QString& text) {
    ASSERT_TRUE(Activate(form));
    Named<UnitScrollBar>(form, "UnitNrBar")->setValue(unit);
    SpinEdit* armor = Spin(form, "Armor");
    armor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(armor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(armor, text);
  }
  static void Save(TMainForm& form) {
    ASSERT_TRUE(Activate(form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
  }
  // unitedit-cli apply in a process of its own: the other writer.
  static int CliApply(const std::string& unitFile, const std::string& json, const ScratchDir& dir) {
    const std::string changes = dir.Put("changes.json", json);
#if defined(_WIN32)
    // cmd.exe drops the outer pair of quotes and keeps those of each path.
    const std::string exe = Utf8Path(FsPath(UE_CLI_EXE).make_preferred());
    const std::string command =
        "\"\"" + exe + "\" apply --lang ger \"" + unitFile + "\" \"" + changes + "\" >NUL 2>&1\"";
#else
    const std::string command =
        std::string("'") + UE_CLI_EXE + "' apply --lang ger '" + unitFile + "' '" + changes + "' >/dev/null 2>&1";
#endif
    return std::system(command.c_str());
  }
  std::uint16_t ArmorOnDisk(int unit) const { return DecodeUnitFile(ReadFileBytes(unitFile))[unit].Armor; }
  // The window becomes the active one again, as after the user worked in another program.
  static void ComeBack(TMainForm& form) {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
    QApplication::processEvents();
  }

  // The offer to reopen that coming back to the window makes after another writer saved, answered Not Now.
  void NotNow(TMainForm& form) {
    messages.Replies = {Answer::Cancel};
    ASSERT_TRUE(Activate(form));
    ComeBack(form);
    ASSERT_EQ(messages.Questions.size(), 1u);
    EXPECT_EQ(messages.Questions[0].Accept, QStringLiteral("&Reopen"));
    messages.Questions.clear();
    messages.Replies.clear();
  }

  std::unique_ptr<TMainForm>& a = form;  // the first writer
  std::string unitFile, namesFile, weaponsFile;
};

bool IsChangedOnDiskQuestion(const Question& q) {
  return q.Text.startsWith(QStringLiteral("Another program has changed these files")) && !q.Other.isEmpty();
}

}  // namespace

// The command line changed unit 5 while the window had the game open: F2 asks, naming the file,
// Cancel (the default) writes nothing, and Overwrite writes the window's version.
TEST_F(OnDiskTest, ASaveAsksBeforeWritingOverTheCommandLinesChange) {
  ASSERT_EQ(CliApply(unitFile, R"([{"Unit": 5, "Armor": 777}])", dir), 0);
  const std::string theirs = ReadFileBytes(unitFile);
  NotNow(*a);
  TypeArmor(*a, 0, QStringLiteral("321"));
  messages.Replies = {Answer::Cancel};
  Save(*a);
  ASSERT_EQ(messages.Questions.size(), 1u);
  const Question& q = messages.Questions[0];
  EXPECT_TRUE(IsChangedOnDiskQuestion(q)) << q.Text.toStdString();
  EXPECT_TRUE(q.Text.contains(QString::fromStdString(unitFile)));
  EXPECT_FALSE(q.Text.contains(QString::fromStdString(namesFile)));  // the names came out the same
  EXPECT_EQ(q.Other, QStringLiteral("Save &As..."));
  EXPECT_EQ(q.Accept, QStringLiteral("&Overwrite"));
  EXPECT_EQ(q.Reject, QStringLiteral("Cancel"));
  EXPECT_EQ(ReadFileBytes(unitFile), theirs);
  EXPECT_TRUE(a->windowTitle().endsWith(u'*'));

  messages.Replies = {Answer::Yes};
  Save(*a);
  EXPECT_EQ(ArmorOnDisk(0), 321);
  EXPECT_EQ(ArmorOnDisk(5), DocUnit(5).Armor);  // written over, as the user chose
  EXPECT_FALSE(a->windowTitle().endsWith(u'*'));
}

// Save As from the question keeps both: the window's version goes elsewhere, the other stays.
TEST_F(OnDiskTest, SaveAsFromTheQuestionKeepsBoth) {
  ASSERT_EQ(CliApply(unitFile, R"([{"Unit": 5, "Armor": 777}])", dir), 0);
  NotNow(*a);
  TypeArmor(*a, 0, QStringLiteral("321"));
  const std::string elsewhere = dir.Path("game/LIB/unit1.dat");
  a->ChooseSaveFile = [&](const std::string&, const std::string&) { return std::optional(elsewhere); };
  messages.Replies = {Answer::Other};  // Save As...
  Save(*a);
  EXPECT_EQ(ArmorOnDisk(5), 777);
  EXPECT_EQ(ArmorOnDisk(0), DocUnit(0).Armor);
  EXPECT_EQ(DecodeUnitFile(ReadFileBytes(elsewhere))[0].Armor, 321);
  EXPECT_EQ(a->Document().UnitFileName, elsewhere);
}

// Two windows on one game: B saves and exits, A (open since before) is asked, not silently saved.
TEST_F(OnDiskTest, TwoWindowsOnOneGame) {
  auto b = MakeMainForm(dir);
  OpenDocument(*b, unitFile);
  TypeArmor(*b, 4, QStringLiteral("444"));
  Save(*b);
  EXPECT_EQ(ArmorOnDisk(4), 444);
  b.reset();

  messages.Questions.clear();
  NotNow(*a);
  TypeArmor(*a, 3, QStringLiteral("333"));
  messages.Replies = {Answer::Cancel};
  Save(*a);
  ASSERT_FALSE(messages.Questions.empty());
  EXPECT_TRUE(IsChangedOnDiskQuestion(messages.Questions.back()));
  EXPECT_EQ(ArmorOnDisk(4), 444);
  EXPECT_EQ(ArmorOnDisk(3), DocUnit(3).Armor);
}

// Coming back to the window after another program saved: said once, and a reopen goes through the
// unsaved-edits question first.
TEST_F(OnDiskTest, ComingBackSaysOnceAndOffersToReopen) {
  ComeBack(*a);
  EXPECT_TRUE(messages.Questions.empty());  // nothing changed

  ASSERT_EQ(CliApply(unitFile, R"([{"Unit": 5, "Armor": 777}])", dir), 0);
  TypeArmor(*a, 0, QStringLiteral("321"));
  messages.Replies = {Answer::Cancel};  // Not Now
  ComeBack(*a);
  ASSERT_EQ(messages.Questions.size(), 1u);
  EXPECT_EQ(messages.Questions[0].Accept, QStringLiteral("&Reopen"));
  EXPECT_TRUE(messages.Questions[0].Text.contains(QString::fromStdString(unitFile)));
  ComeBack(*a);
  EXPECT_EQ(messages.Questions.size(), 1u);  // the same change is said once
  EXPECT_EQ(Spin(*a, "Armor")->text(), QStringLiteral("321"));

  // Changed again: said again; Reopen, then the unsaved-edits question (Discard) comes first.
  ASSERT_EQ(CliApply(unitFile, R"([{"Unit": 5, "Armor": 778}])", dir), 0);
  messages.Replies = {Answer::Yes, Answer::Discard};
  ComeBack(*a);
  ASSERT_EQ(messages.Questions.size(), 3u);
  EXPECT_TRUE(messages.Questions[2].Text.startsWith(QStringLiteral("Save changes to UNIT.DAT in \u201Cgame\u201D?")));
  EXPECT_EQ(a->Document().Units[5].Armor, 778);
  EXPECT_EQ(a->Document().Units[0].Armor, DocUnit(0).Armor);
  EXPECT_EQ(ArmorOnDisk(0), DocUnit(0).Armor);
}

// Save As beside UNIT.DAT rewrites the names files UNIT.DAT reads: asked first, naming it, with
// Cancel as the default; no question when its names come out the same.
TEST_F(OnDiskTest, SaveAsIntoTheSameFolderAsksWhenAnotherUnitFilesNamesWouldChange) {
  const std::string unit1 = dir.Path("game/LIB/unit1.dat");
  a->ChooseSaveFile = [&](const std::string&, const std::string&) { return std::optional(unit1); };
  TypeArmor(*a, 2, QStringLiteral("222"));
  messages.Questions.clear();
  ASSERT_TRUE(Activate(*a));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(messages.Questions.empty());  // the names are as UNIT.DAT reads them
  EXPECT_EQ(DecodeUnitFile(ReadFileBytes(unit1))[2].Armor, 222);

  const std::string names = ReadFileBytes(namesFile);
  const std::string unit2 = dir.Path("game/LIB/unit2.dat");
  a->ChooseSaveFile = [&](const std::string&, const std::string&) { return std::optional(unit2); };
  auto& name = Child<NameEdit>(*a, "Name0");
  name.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&name, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&name, QStringLiteral("Renamed"));
  messages.Replies = {Answer::Cancel};
  QTest::keyClick(&name, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(messages.Questions.size(), 1u);
  const Question& q = messages.Questions[0];
  EXPECT_TRUE(q.Text.contains(QString::fromStdString(unitFile))) << q.Text.toStdString();
  EXPECT_TRUE(q.Text.contains(QString::fromStdString(unit1)));
  // The names file as the save finds it: its folder, then the system's separator.
  EXPECT_TRUE(q.Text.contains(QString::fromStdString(dir.Path("game/GER") + kSep + "UNIT000.TXT")))
      << q.Text.toStdString();
  EXPECT_FALSE(q.Accept.isEmpty());  // its own buttons: Enter takes Cancel
  EXPECT_FALSE(std::filesystem::exists(unit2));
  EXPECT_EQ(ReadFileBytes(namesFile), names);

  messages.Replies = {Answer::Yes};
  QTest::keyClick(&name, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(std::filesystem::exists(unit2));
  EXPECT_NE(ReadFileBytes(namesFile), names);
}
