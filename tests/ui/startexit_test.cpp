// The run's start and end: the settings read and written, Exit, and the real message boxes.
#include "mainformtest.h"

TEST_F(MainFormTest, ExitDiscardingClosesWithoutSavingAndTheSettingsAreWrittenOnce) {
  DocumentFiles doc = Write("a", 3);
  Open(doc.UnitFile);
  TypeName(Name(0), QStringLiteral("Never saved"));
  const std::string unitBytes = ReadFileBytes(doc.UnitFile);
  // Options asks to keep the missing folder (Keep It) and to reopen in English (Later).
  messages.Replies = {Answer::Yes, Answer::Cancel};
  ChooseOptions(f(), QStringLiteral("/games/qv/"), 1);
  EXPECT_EQ(messages.Questions.size(), 2u);
  messages.Questions.clear();
  messages.Reply = Answer::Discard;
  Named<QAction>(f(), "FileExit")->trigger();
  EXPECT_FALSE(f().isVisible());
  EXPECT_EQ(ReadFileBytes(doc.UnitFile), unitBytes);
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_EQ(messages.Questions.size(), 1u);

  const std::string ini = dir.Path("unitedit.ini");
  EXPECT_FALSE(std::filesystem::exists(ini));
  f().FormDestroy();
  const std::string written = ReadFileBytes(ini);
  EXPECT_NE(written.find("QuorvelDir=/games/qv/"), std::string::npos) << written;
  EXPECT_NE(written.find("QuorvelVersion=1"), std::string::npos) << written;
  EXPECT_EQ(units().Count(), 0u);
  std::filesystem::remove(ini);
  f().FormDestroy();
  form.reset();
  EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(MainFormTest, ASettingsWriteFailureIsReported) {
  std::filesystem::create_directories(dir.Path("unitedit.ini"));  // a directory in the file's place
  f().FormDestroy();
  ASSERT_EQ(messages.errors(), 1);
  EXPECT_NE(messages.Messages[0].Text.indexOf(QStringLiteral("unitedit.ini")), -1);
}

TEST_F(MainFormTest, SettingsAreReadAtCreation) {
  WriteFileBytes(dir.Path("unitedit.ini"), "[General]\r\nQuorvelDir=/data/qv\r\nQuorvelVersion=1\r\n");
  auto other = MakeMainForm(dir);
  EXPECT_EQ(NextOpenDirectory(*other), "/data/qv" + kSep + "LIB");
  EXPECT_EQ(OfferedVersion(*other), 1);
  // The key shows in the names files it reads.
  const DocumentFiles plain = Write("plain", 2);
  OpenDocument(*other, plain.UnitFile);
  EXPECT_EQ(other->Document().Key, kDefaultScrambleKey);
  EXPECT_EQ(Child<NameEdit>(*other, "Name0").AnsiText(), "Walker 0");

  WriteFileBytes(dir.Path("unitedit.ini"), "[General]\r\nScrambleKey=ABCDEFGHIJKLMN\r\n");
  auto keyed = MakeMainForm(dir);
  ScrambleKey expected;
  ASSERT_TRUE(ParseScrambleKey("ABCDEFGHIJKLMN", expected));
  const DocumentFiles doc = Write("keyed", 2);
  const UnitTable table = ToTable(DocUnits(2));
  WriteFileBytes(doc.NamesFile, BuildUnitNamesFile(table, true, expected));
  WriteFileBytes(doc.WeaponsFile, BuildWeaponNamesFile(table, expected));
  OpenDocument(*keyed, doc.UnitFile);
  EXPECT_EQ(keyed->Document().Key, expected);
  EXPECT_EQ(Child<NameEdit>(*keyed, "Name0").AnsiText(), "Walker 0");
  EXPECT_TRUE(messages.Messages.empty());
}

// The default error report and the warning, as real boxes.
TEST_F(MainFormTest, ErrorReportAndWarningShowModalBoxes) {
  SetMessageSink(nullptr);  // this test wants the real boxes
  BoxCloser closer;
  Guarded([] { throw std::runtime_error("Disk on fire"); });
  ShowWarning(QStringLiteral("Mind the gap"));
  ASSERT_EQ(closer.Boxes.size(), 2u);
  EXPECT_EQ(closer.Boxes[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(closer.Boxes[0].Title, QStringLiteral("Unit Editor"));
  EXPECT_EQ(closer.Boxes[0].Text, QStringLiteral("Disk on fire"));
  EXPECT_EQ(closer.Boxes[0].Buttons, QMessageBox::Ok);
  EXPECT_EQ(closer.Boxes[1].Icon, QMessageBox::Warning);
  EXPECT_EQ(closer.Boxes[1].Title, QStringLiteral("Warning"));
  EXPECT_EQ(closer.Boxes[1].Text, QStringLiteral("Mind the gap"));
  EXPECT_EQ(closer.Boxes[1].Buttons, QMessageBox::Ok);

  // A command that fails ends; the window takes the next one.
  DocumentFiles doc = Write("a", 2, {.Names = false, .Weapons = true});
  Open(dir.Path("missing/unit0.dat"));
  Open(doc.UnitFile);
  ASSERT_EQ(closer.Boxes.size(), 4u);
  EXPECT_EQ(closer.Boxes[2].Icon, QMessageBox::Critical);
  EXPECT_EQ(closer.Boxes[3].Text, NamesWarning(dir.Path("a")));
  EXPECT_TRUE(loaded());
}

// The first run's game directory holds until a settings file exists; it is then written to it.
TEST(FirstRun, TheSampleCopyIsTheGameDirectoryUntilThereAreSettings) {
  ScratchDir dir;
  const std::string ini = dir.Path("unitedit.ini");
  {
    TMainForm form(ini, dir.Path("sample/"));
    EXPECT_EQ(NextOpenDirectory(form), dir.Path("sample/LIB"));
    form.FormDestroy();
  }
  EXPECT_EQ(ReadSettings(ini).GameDir, dir.Path("sample/"));
  WriteSettingsFile(dir, "/games/", 0);
  TMainForm form(ini, dir.Path("sample/"));
  EXPECT_EQ(NextOpenDirectory(form), "/games/LIB");
}
