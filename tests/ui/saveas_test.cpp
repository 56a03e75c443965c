// File > Save As: the document under a unit file the user chooses; the window then shows that
// file and later saves go there, while the files it came from stay as they were.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "pathtext.h"
#include "unitdata/unitfile.h"
#include "widgets/spinedit.h"
#include "windowfixture.h"

namespace {

class SaveAsTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    // A game with its names files in the language folder beside LIB.
    const UnitTable table = ToTable(DocUnits(3));
    unitFile = dir.Put("game/LIB/unit0.dat", UnitFileBytes(DocUnits(3)));
    namesFile = dir.Put("game/GER/UNIT000.TXT", BuildUnitNamesFile(table, true, kDefaultScrambleKey));
    weaponsFile = dir.Put("game/GER/WC000.DAT", BuildWeaponNamesFile(table, kDefaultScrambleKey));
    original = {ReadFileBytes(unitFile), ReadFileBytes(namesFile), ReadFileBytes(weaponsFile)};
    realDialog = f().ChooseSaveFile;
    f().ChooseSaveFile = [this](const std::string& initialDir, const std::string& suggested) {
      asked.push_back({initialDir, suggested});
      return answer;
    };
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_TRUE(Activate(f()));
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f();
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }
  void SaveAs() { Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }
  std::vector<std::string> Originals() {
    return {ReadFileBytes(unitFile), ReadFileBytes(namesFile), ReadFileBytes(weaponsFile)};
  }
  QString Caption(const std::string& path) {
    return QStringLiteral("Unit Editor - ") + QFile::decodeName(QByteArray::fromStdString(path));
  }

  std::string unitFile, namesFile, weaponsFile;
  std::vector<std::string> original;
  std::vector<std::pair<std::string, std::string>> asked;  // the dialog's folder and suggested name
  std::optional<std::string> answer;
  std::function<std::optional<std::string>(const std::string&, const std::string&)> realDialog;
};

}  // namespace

TEST_F(SaveAsTest, CtrlShiftSSavesToAnEmptyGameFolderAndTheNextSaveGoesThere) {
  SaveAs();  // no document yet: nothing is asked
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(Named<QAction>(f(), "FileSaveAs")->isEnabled());

  OpenDocument(f(), unitFile);
  ASSERT_TRUE(Activate(f()));
  EXPECT_TRUE(Named<QAction>(f(), "FileSaveAs")->isEnabled());
  dir.MakeDir("copy/LIB");
  answer = dir.Path("copy/LIB/copy.dat");
  SaveAs();

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, dir.Path("game/LIB"));
  EXPECT_EQ(asked[0].second, "unit0.dat");
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_EQ(ReadFileBytes(dir.Path("copy/LIB/copy.dat")), original[0]);
  EXPECT_EQ(ReadFileBytes(dir.Path("copy/GER/UNIT000.TXT")), original[1]);
  EXPECT_EQ(ReadFileBytes(dir.Path("copy/GER/WC000.DAT")), original[2]);
  EXPECT_EQ(f().windowTitle(), Caption(*answer));
  EXPECT_EQ(f().Document().UnitFileName, *answer);

  // An edit still in the panel is stored, marked, and F2 writes it to the new file only.
  auto& armor = Child<SpinEdit>(f(), "Armor");
  armor.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&armor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&armor, QStringLiteral("777"));
  EXPECT_EQ(f().windowTitle(), Caption(*answer) + QLatin1Char('*'));
  Key(Qt::Key_F2);
  EXPECT_EQ(f().windowTitle(), Caption(*answer));
  EXPECT_EQ(DecodeUnitFile(ReadFileBytes(*answer))[0].Armor, 777);
  EXPECT_EQ(Originals(), original);
  EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(SaveAsTest, ACancelledOrRefusedSaveAsLeavesTheWindowAsItWas) {
  OpenDocument(f(), unitFile);
  ASSERT_TRUE(Activate(f()));
  auto& armor = Child<SpinEdit>(f(), "Armor");
  armor.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&armor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&armor, QStringLiteral("777"));
  const QString caption = Caption(unitFile) + QLatin1Char('*');
  ASSERT_EQ(f().windowTitle(), caption);

  answer.reset();
  SaveAs();
  // Another game's weapon names beside the target, where an open would look first.
  dir.Put("other/LIB/WC000.DAT", "theirs");
  answer = dir.Path("other/LIB/copy.dat");
  SaveAs();

  EXPECT_EQ(asked.size(), 2u);
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_EQ(messages.Messages[0].Kind, MessageKind::Error);
  EXPECT_TRUE(messages.Messages[0].Text.startsWith(QStringLiteral("Cannot save as ")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("other/LIB/copy.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("other/GER")));
  EXPECT_EQ(f().windowTitle(), caption);
  EXPECT_EQ(f().Document().UnitFileName, unitFile);
  EXPECT_EQ(Originals(), original);

  // The document is still the one it was: F2 saves to its own file.
  messages.Messages.clear();
  Key(Qt::Key_F2);
  EXPECT_EQ(f().windowTitle(), Caption(unitFile));
  EXPECT_EQ(DecodeUnitFile(ReadFileBytes(unitFile))[0].Armor, 777);
}

// Another game's names files where the copy's go: replaced only after the user agreed, and kept as .bak.
TEST_F(SaveAsTest, NamesFilesOfAnotherGameAreReplacedOnlyWhenTheUserAgrees) {
  OpenDocument(f(), unitFile);
  dir.MakeDir("other/LIB");
  const std::string theirNames =
      dir.Put("other/GER/UNIT000.TXT", BuildUnitNamesFile(ToTable(DocUnits(5)), true, kDefaultScrambleKey));
  const std::string theirs = ReadFileBytes(theirNames);
  answer = dir.Path("other/LIB/copy.dat");

  messages.Reply = Answer::Cancel;
  SaveAs();
  ASSERT_EQ(messages.Questions.size(), 1u);
  EXPECT_TRUE(messages.Questions[0].Text.contains(QString::fromStdString(dir.Path("other/GER") + kSep + "UNIT000.TXT")))
      << messages.Questions[0].Text.toStdString();
  EXPECT_FALSE(std::filesystem::exists(*answer));
  EXPECT_EQ(ReadFileBytes(theirNames), theirs);
  EXPECT_EQ(f().Document().UnitFileName, unitFile);

  messages.Reply = Answer::Yes;
  SaveAs();
  EXPECT_EQ(messages.Questions.size(), 2u);
  EXPECT_EQ(ReadFileBytes(*answer), original[0]);
  EXPECT_EQ(ReadFileBytes(theirNames), original[1]);
  EXPECT_EQ(ReadFileBytes(theirNames + ".bak"), theirs);
  EXPECT_EQ(f().Document().UnitFileName, *answer);
  EXPECT_EQ(Originals(), original);

  // Saving onto the copy again asks nothing: those files are now the document's own.
  SaveAs();
  EXPECT_EQ(messages.Questions.size(), 2u);
}

// The real dialog: it starts in the document's folder with its file named, offers the open
// dialog's filters, and a name typed without an extension gets ".dat".
TEST_F(SaveAsTest, TheSaveDialogStartsAtTheDocumentAndAddsTheExtension) {
  OpenDocument(f(), unitFile);
  ASSERT_TRUE(Activate(f()));
  f().ChooseSaveFile = realDialog;
  dir.MakeDir("copy/LIB");
  QStringList filters;
  QString directory, offered;
  OnFileDialog([&](QFileDialog& dialog, QLineEdit& name) {
    filters = dialog.nameFilters();
    directory = dialog.directory().absolutePath();
    offered = name.text();
    // Chosen rather than typed: a typed path opens the completer's popup, which takes the Return.
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(dir.Path("copy/LIB/copy"))));
    // A box the dialog opens (such as its question before replacing a file) fails the test, not hangs it.
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "unexpected box: " << box->text().toStdString();
        box->reject();
      }
    });
    poll->start(20);
    QTest::keyClick(&name, Qt::Key_Return);
  });
  Named<QAction>(f(), "FileSaveAs")->trigger();
  EXPECT_EQ(filters,
            QStringList({QStringLiteral("Quorvel 2/3 Unit File (unit*.dat)"), QStringLiteral("All Files (*)")}));
  EXPECT_EQ(FsPath(PathBytes(directory)), FsPath(dir.Path("game/LIB")));
  EXPECT_EQ(offered, QStringLiteral("unit0.dat"));
  EXPECT_EQ(FsPath(f().Document().UnitFileName), FsPath(dir.Path("copy/LIB/copy.dat")));
  EXPECT_EQ(ReadFileBytes(dir.Path("copy/LIB/copy.dat")), original[0]);
  EXPECT_EQ(ReadFileBytes(dir.Path("copy/GER/WC000.DAT")), original[2]);
}
