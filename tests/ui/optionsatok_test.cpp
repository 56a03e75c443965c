// File > Options at OK: a game folder that is no folder is asked about, and a new language
// version offers to open the document again, through the questions the window asks elsewhere.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <functional>
#include <vector>

#include "dialogs/optionsform.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "windowfixture.h"

namespace {

// The Options dialog's directory, by its object name.
QLineEdit* DirectoryEdit(const QObject& options) { return Named<QLineEdit>(options, "DirectoryEdit"); }

class OptionsAtOk : public WindowTest {
 protected:
  std::string gameDir() {
    const std::string start = NextOpenDirectory(f());
    return start.substr(0, start.size() - 3);  // without "LIB"
  }

  // Confirms the dialog once for each entry of `typed`, typing that directory; records what the
  // dialog showed each time.
  void ConfirmOptions(std::vector<QString> typed, int version) {
    shown.clear();
    f().RunModal = [this, typed, version](QDialog& d) mutable {
      shown.push_back(DirectoryEdit(d)->text());
      if (typed.empty()) return false;
      DirectoryEdit(d)->setText(typed.front());
      typed.erase(typed.begin());
      Named<QRadioButton>(d, version == 1 ? "EnglishButton" : "GermanButton")->setChecked(true);
      return true;
    };
    Named<QAction>(f(), "FileOptions")->trigger();
  }

  // A game with the names of both languages: unit i is "Panzer i" in GER, "Tank i" in ENG.
  std::string WriteGame() {
    std::vector<TMemUnit> units = DocUnits(3);
    dir.Put("game/LIB/unit0.dat", UnitFileBytes(units));
    for (const auto& [language, name] : {std::pair{"GER", "Panzer "}, std::pair{"ENG", "Tank "}}) {
      for (std::size_t i = 0; i < units.size(); ++i) units[i].Names[0] = name + std::to_string(i);
      const std::string folder = std::string("game/") + language + "/";
      dir.Put(folder + "UNIT000.TXT", BuildUnitNamesFile(ToTable(units), true, kDefaultScrambleKey));
      dir.Put(folder + "WC000.DAT", BuildWeaponNamesFile(ToTable(units), kDefaultScrambleKey));
    }
    return dir.Path("game/LIB/unit0.dat");
  }
  QString shownName() { return Child<NameEdit>(f(), "Name0").text(); }

  std::vector<QString> shown;  // the directory text each showing of the dialog began with
};

TEST_F(OptionsAtOk, AGameFolderThatIsNoFolderIsAskedAboutAndGoBackKeepsWhatWasTyped) {
  dir.MakeDir("real");
  dir.Put("plain.txt");
  const QString missing = QString::fromStdString(dir.Path("nowhere"));
  const QString before = QString::fromStdString(gameDir());

  // Go back, then keep it: the dialog shows the typed text again.
  messages.Replies = {Answer::Cancel, Answer::Yes};
  ConfirmOptions({missing, missing}, 0);
  EXPECT_EQ(shown, (std::vector<QString>{before, missing}));
  ASSERT_EQ(messages.Questions.size(), 2u);
  const Question& q = messages.Questions[0];
  EXPECT_EQ(q.Text, QStringLiteral("The folder %1 does not exist; File > Open would start elsewhere.\n\n"
                                   "Keep it anyway?")
                        .arg(missing));
  EXPECT_EQ(q.Accept, QStringLiteral("Keep It"));
  EXPECT_EQ(q.Reject, QStringLiteral("Go Back"));
  EXPECT_TRUE(q.Warning);
  EXPECT_EQ(gameDir(), dir.Path("nowhere") + kSep);

  // Go back, then cancel the dialog: nothing changes.
  messages.Questions.clear();
  messages.Replies = {Answer::Cancel};
  ConfirmOptions({QString::fromStdString(dir.Path("elsewhere"))}, 1);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown.back(), QString::fromStdString(dir.Path("elsewhere")));
  EXPECT_EQ(messages.Questions.size(), 1u);
  EXPECT_EQ(gameDir(), dir.Path("nowhere") + kSep);
  EXPECT_EQ(OfferedVersion(f()), 0);

  // A file is no folder either.
  messages.Questions.clear();
  messages.Replies = {Answer::Yes};
  const QString file = QString::fromStdString(dir.Path("plain.txt"));
  ConfirmOptions({file}, 0);
  ASSERT_EQ(messages.Questions.size(), 1u);
  EXPECT_TRUE(messages.Questions[0].Text.startsWith(file + QStringLiteral(" is a file, not a folder;")))
      << messages.Questions[0].Text.toStdString();

  // A folder, an empty text (the current folder) and an unchanged text are not asked about.
  messages.Questions.clear();
  for (const QString& typed : {QString::fromStdString(dir.Path("real")), QString(), QString()}) {
    ConfirmOptions({typed}, 0);
  }
  ConfirmOptions({QString::fromStdString(dir.Path("real/"))}, 0);
  WriteSettingsFile(dir, "/missing/from/before/", 0);
  form = MakeMainForm(dir);
  ConfirmOptions({QStringLiteral("/missing/from/before/")}, 1);
  EXPECT_TRUE(messages.Questions.empty());
  EXPECT_EQ(gameDir(), "/missing/from/before/");
  EXPECT_TRUE(messages.Messages.empty());
}

// The real dialog, typed into: shown again after "Go Back", it holds the text as typed, selected,
// with the focus on it; the version chosen stays chosen.
TEST_F(OptionsAtOk, GoBackShowsTheDialogAgainReadyToCorrectTheFolder) {
  TOptionsForm& o = Child<TOptionsForm>(f(), "OptionsForm");
  const QString missing = QString::fromStdString(dir.Path("nowhere"));
  std::vector<QWidget*> focused;
  std::vector<QString> selected;
  bool englishKept = false;
  int showing = 0;
  bool busy = false;
  QTimer poll;
  // Each showing is made the active window, as a user's click would, and closed by its steps.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (busy || !o.isVisible()) return;
    busy = true;
    const auto done = qScopeGuard([&] { busy = false; });
    if (!Activate(o)) {
      ADD_FAILURE() << "dialog not active";
      o.reject();
      return;
    }
    focused.push_back(QApplication::focusWidget());
    if (showing++ == 0) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // English
      QTest::keyClick(DirectoryEdit(o), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(DirectoryEdit(o), missing);
      QTest::keyClick(DirectoryEdit(o), Qt::Key_Return);
    } else {
      selected.push_back(DirectoryEdit(o)->selectedText());
      englishKept = Named<QRadioButton>(o, "EnglishButton")->isChecked();
      QTest::keyClick(DirectoryEdit(o), Qt::Key_Escape);
    }
  });
  poll.start(10);
  messages.Replies = {Answer::Cancel};
  Named<QAction>(f(), "FileOptions")->trigger();
  poll.stop();
  ASSERT_EQ(showing, 2);
  EXPECT_EQ(focused[0], Named<QRadioButton>(o, "GermanButton"));
  EXPECT_EQ(focused[1], DirectoryEdit(o));
  EXPECT_EQ(selected, (std::vector<QString>{missing}));
  EXPECT_TRUE(englishKept);
  EXPECT_EQ(messages.Questions.size(), 1u);
  EXPECT_EQ(OfferedVersion(f()), 0);  // cancelled: nothing changed
}

TEST_F(OptionsAtOk, ANewLanguageOffersToReopenTheDocument) {
  const std::string unitFile = WriteGame();
  const QString gameFolder = QString::fromStdString(gameDir());

  // Without a document nothing is asked.
  ConfirmOptions({gameFolder}, 1);
  ConfirmOptions({gameFolder}, 0);
  EXPECT_TRUE(messages.Questions.empty());

  OpenDocument(f(), unitFile);
  ASSERT_EQ(shownName(), QStringLiteral("Panzer 0"));

  // Later: the document stays as it is; the next Open reads the new language.
  messages.Reply = Answer::Cancel;
  ConfirmOptions({gameFolder}, 1);
  ASSERT_EQ(messages.Questions.size(), 1u);
  EXPECT_EQ(messages.Questions[0].Text,
            QStringLiteral("The names of the English version are read at the next Open.\n\nReopen unit0.dat now?"));
  EXPECT_EQ(messages.Questions[0].Accept, QStringLiteral("Reopen Now"));
  EXPECT_EQ(messages.Questions[0].Reject, QStringLiteral("Later"));
  EXPECT_EQ(shownName(), QStringLiteral("Panzer 0"));
  EXPECT_EQ(f().Document().Units[0].Names[0], "Panzer 0");
  EXPECT_EQ(OfferedVersion(f()), 1);

  // The same version again asks nothing; back to German with Reopen Now reads the German names.
  messages.Questions.clear();
  ConfirmOptions({gameFolder}, 1);
  EXPECT_TRUE(messages.Questions.empty());
  messages.Reply = Answer::Yes;
  ConfirmOptions({gameFolder}, 0);
  EXPECT_EQ(messages.Questions.size(), 1u);
  EXPECT_EQ(shownName(), QStringLiteral("Panzer 0"));
  messages.Questions.clear();
  ConfirmOptions({gameFolder}, 1);
  ASSERT_EQ(messages.Questions.size(), 1u);  // unchanged document: no question about saving
  EXPECT_EQ(shownName(), QStringLiteral("Tank 0"));
  EXPECT_EQ(f().Document().Units[2].Names[0], "Tank 2");
  EXPECT_EQ(f().Document().UnitFileName, unitFile);
  EXPECT_TRUE(messages.Messages.empty());
}

// Reopen Now goes through the unsaved-edits question: Cancel there keeps the edits and the
// document, and the new version stays chosen; Discard reopens without them.
TEST_F(OptionsAtOk, ReopenAsksAboutUnsavedEditsFirst) {
  const std::string unitFile = WriteGame();
  const QString gameFolder = QString::fromStdString(gameDir());
  OpenDocument(f(), unitFile);
  auto& energy = Child<SpinEdit>(f(), "Energy");
  const int stored = energy.value();
  QTest::keyClick(&energy, Qt::Key_Up);
  ASSERT_TRUE(f().DocumentChanged());

  messages.Replies = {Answer::Yes, Answer::Cancel};
  ConfirmOptions({gameFolder}, 1);
  ASSERT_EQ(messages.Questions.size(), 2u);
  EXPECT_EQ(messages.Questions[1].Text, QStringLiteral("Save changes to unit0.dat in \u201Cgame\u201D?"));
  EXPECT_TRUE(messages.Questions[1].Discard);
  EXPECT_TRUE(f().DocumentChanged());
  EXPECT_EQ(energy.value(), stored + 1);
  EXPECT_EQ(shownName(), QStringLiteral("Panzer 0"));
  EXPECT_EQ(OfferedVersion(f()), 1);

  messages.Questions.clear();
  messages.Replies = {Answer::Cancel, Answer::Yes, Answer::Discard};  // German: Later; English: Reopen Now
  ConfirmOptions({gameFolder}, 0);
  ConfirmOptions({gameFolder}, 1);
  EXPECT_EQ(messages.Questions.size(), 3u);
  EXPECT_EQ(shownName(), QStringLiteral("Tank 0"));
  EXPECT_FALSE(f().DocumentChanged());
  EXPECT_EQ(energy.value(), stored);
}

}  // namespace
