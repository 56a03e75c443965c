// Edit > Copy Unit, Paste Unit Values, Copy Weapon and Paste Weapon, driven by keys and the menu
// through the real clipboard, saved and read back from the files.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTableWidget>
#include <filesystem>

#include "document/fieldvalues.h"
#include "document/unitjson.h"
#include "unitdata/unitfile.h"
#include "widgets/spinedit.h"
#include "windowfixture.h"

namespace {

constexpr int kUnits = 8;
constexpr std::size_t kRecordSize = 88;

class ClipboardTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(OpenUnits(DocUnits(kUnits)));
    QGuiApplication::clipboard()->clear();
  }

  QTableWidget* Grid() { return &Child<QTableWidget>(f(), "WeaponsGrid"); }
  static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
  static void SetClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromUtf8(text)); }

  // Keys go to the focused control, as a user's do: the unit selector's steps, then the Energy box.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f();
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }
  void GoTo(int unit) {
    Child<SpinEdit>(f(), "Energy").setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    while (curUnit() < unit) Key(Qt::Key_PageDown, Qt::ControlModifier);
    while (curUnit() > unit) Key(Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_EQ(curUnit(), unit);
  }
  void CopyUnit() { Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); }
  void PasteUnit() { Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier); }
  void ClickWeapon(int weapon) {
    QTableWidget* grid = Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(weapon + 1, 1)).center());
  }
  bool CanUndo() { return Named<QAction>(f(), "EditUndo")->isEnabled(); }
};

// Unit `from` with the names and name ids of unit `onto`.
TMemUnit WithNamesOf(TMemUnit from, const TMemUnit& onto) {
  from.Names = onto.Names;
  from.NameIds = onto.NameIds;
  return from;
}

}  // namespace

// Copy unit 3, paste onto unit 7, save: the file holds unit 3's values under unit 7's names and
// ids, every other record byte for byte as before. Undo and redo take the paste back and forth.
TEST_F(ClipboardTest, UnitCopiedAndPastedOntoAnotherIsSavedWithTheTargetsNamesAndIds) {
  const UnitTable original = units();
  const std::string before = ReadFileBytes(files.UnitFile);
  GoTo(3);
  CopyUnit();
  const Json copied = Json::parse(Clipboard().toStdString());
  EXPECT_EQ(copied["Unit"], 3);
  EXPECT_EQ(copied["Names"][0], "Walker 3");
  EXPECT_EQ(copied["Weapons"][1]["Name"], "Gun 3.1");
  EXPECT_EQ(copied["Armor"], 103);

  GoTo(7);
  EXPECT_FALSE(CanUndo());
  PasteUnit();
  EXPECT_TRUE(messages.Messages.empty());
  const TMemUnit expected = WithNamesOf(original[3], original[7]);
  EXPECT_EQ(units()[7], expected);
  EXPECT_EQ(Child<SpinEdit>(f(), "Armor").value(), 103);  // the screen shows it
  EXPECT_TRUE(f().windowTitle().endsWith(u'*'));

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(units()[7], original[7]);
  EXPECT_FALSE(CanUndo());
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(units()[7], expected);

  Key(Qt::Key_F2);
  EXPECT_TRUE(messages.Messages.empty());
  const std::string after = ReadFileBytes(files.UnitFile);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < kUnits; ++i)
    if (i != 7) {
      EXPECT_EQ(after.substr(i * kRecordSize, kRecordSize), before.substr(i * kRecordSize, kRecordSize)) << i;
    }
  EXPECT_EQ(OpenUnitDocument(files.UnitFile, 0, kDefaultScrambleKey).Document.Units[7], expected);
}

// Typing in the panel is part of what Copy Unit takes and of what a paste's undo gives back.
TEST_F(ClipboardTest, PanelTypingIsCopiedAndAPasteOverItUndoesToIt) {
  GoTo(2);
  SpinEdit& energy = Child<SpinEdit>(f(), "Energy");
  QTest::keyClick(&energy, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&energy, QStringLiteral("999"));
  SetClipboard("before");
  CopyUnit();  // does not fit: reported as when leaving the unit, nothing copied
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_TRUE(messages.Messages[0].Text.contains(QStringLiteral("Energy")));
  EXPECT_EQ(Clipboard(), QStringLiteral("before"));
  messages.Messages.clear();

  QTest::keyClick(&energy, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&energy, QStringLiteral("99"));
  CopyUnit();
  EXPECT_EQ(Json::parse(Clipboard().toStdString())["Energy"], 99);

  SetClipboard(R"({"Energy": 5, "Armor": 7})");
  PasteUnit();
  EXPECT_EQ(units()[2].Energy, 5);
  EXPECT_EQ(units()[2].Armor, 7);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(units()[2].Energy, 99);
  EXPECT_EQ(units()[2].Armor, DocUnit(2).Armor);
}

// The weapon row selected in the grid goes onto the weapon row selected in another unit: every
// field, picture and name too, one step that shows that weapon.
TEST_F(ClipboardTest, WeaponCopiedAndPastedOntoAnotherRow) {
  const UnitTable original = units();
  GoTo(1);
  ClickWeapon(2);
  Named<QAction>(f(), "EditCopyWeapon")->trigger();
  const Json copied = Json::parse(Clipboard().toStdString());
  EXPECT_EQ(copied["Name"], "Gun 1.2");
  EXPECT_EQ(copied["Pic"], original[1].Weapons[2].Pic);
  EXPECT_EQ(copied["Power"], original[1].Weapons[2].Power);

  GoTo(5);
  ClickWeapon(0);
  Named<QAction>(f(), "EditPasteWeapon")->trigger();
  EXPECT_TRUE(messages.Messages.empty());
  TMemUnit expected = original[5];
  expected.Weapons[0] = original[1].Weapons[2];
  EXPECT_EQ(units()[5], expected);
  EXPECT_EQ(Grid()->item(1, 12)->text(), QStringLiteral("Gun 1.2"));

  ClickWeapon(3);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(units()[5], original[5]);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(units()[5], expected);
  EXPECT_EQ(Grid()->currentRow(), 1);  // the pasted weapon is shown again
}

// Forms a paste reads besides Copy Unit's own: a unit's object cut from real dump output (its
// indentation and trailing comma included), a dump or "units" array with one unit, flat names.
TEST_F(ClipboardTest, UnitCutFromDumpOutputAndOtherFormsPaste) {
  const OpenedDocument opened = OpenUnitDocument(files.UnitFile, 0, kDefaultScrambleKey);
  const std::string dump = DocumentToJson(opened, DocumentFields(opened.Document), "").dump(2);
  // Unit 2's object as a text editor selects it: from its line to the line of its closing brace.
  const std::size_t unitKey = dump.find("\"Unit\": 2,");
  const std::size_t start = dump.rfind('{', unitKey);
  const std::size_t end = dump.find("\"Unit\": 3,");
  const std::string cut = dump.substr(dump.rfind('\n', start) + 1, dump.rfind('{', end) - dump.rfind('\n', start) - 1);
  ASSERT_EQ(cut[cut.find_last_not_of(" \n")], ',');

  const UnitTable original = units();
  GoTo(6);
  SetClipboard(cut);
  PasteUnit();
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_EQ(units()[6], WithNamesOf(original[2], original[6]));

  const std::vector<std::pair<std::string, int>> forms = {
      {R"({"units": [{"Unit": 0, "Armor": 201}], "unitFile": "x"})", 201},
      {R"([{"Armor": 202}])", 202},
      {"  {\"Unit\": 4, \"Armor\": 203},\n", 203},
  };
  for (const auto& [text, armor] : forms) {
    SetClipboard(text);
    PasteUnit();
    EXPECT_EQ(units()[6].Armor, armor) << text;
  }
  SetClipboard(R"({"W1.Power": 77, "W2.Name": "Flak"})");
  PasteUnit();
  EXPECT_EQ(units()[6].Weapons[0].Power, 77);
  EXPECT_EQ(units()[6].Weapons[1].Name, "Flak");
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_EQ(units()[6].Names, original[6].Names);
}

// Each refusal is one message that says what was expected, or names the field and the value;
// the document and the undo history stay as they were.
TEST_F(ClipboardTest, RefusedPastesChangeNothing) {
  struct Case {
    const char* Name;
    std::string Text;
    const char* Action;  // "" for Ctrl+Shift+V
    std::vector<const char*> Says;
  };
  const std::vector<Case> cases = {
      {"empty", "", "", {"holds no unit", "Edit > Copy Unit"}},
      {"not JSON", "Walker 3, Armor 103", "", {"holds no unit"}},
      {"a number", "42", "", {"holds no unit"}},
      {"a weapon on Paste Unit",
       R"({"Power": 5, "Min": 1, "Name": "Gun"})",
       "",
       {"a weapon, not a unit", "Paste Weapon"}},
      {"two units", R"([{"Armor": 1}, {"Armor": 2}])", "", {"2 units"}},
      {"out of range", R"({"Unit": 3, "Armor": 70000})", "", {"Unit 4 \"Walker 4\", Armor", "70000"}},
      {"not a field", R"({"armor": 5})", "", {"\"armor\" is no field", "\"Armor\" meant"}},
      {"a key twice", R"({"Armor": 5, "Armor": 6})", "", {"\"Armor\" twice"}},
      {"a unit on Paste Weapon", R"({"Unit": 3, "Armor": 5})", "EditPasteWeapon", {"a unit, not a weapon"}},
      {"no JSON on Paste Weapon", "Gun", "EditPasteWeapon", {"holds no weapon", "Edit > Copy Weapon"}},
      {"weapon out of range", R"({"Power": 99999})", "EditPasteWeapon", {"W1.Power", "99999"}},
  };
  GoTo(4);
  const UnitTable original = units();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    messages.Messages.clear();
    if (c.Text.empty())
      QGuiApplication::clipboard()->clear();
    else
      SetClipboard(c.Text);
    if (*c.Action != '\0')
      Named<QAction>(f(), c.Action)->trigger();
    else
      PasteUnit();
    ASSERT_EQ(messages.Messages.size(), 1u);
    EXPECT_EQ(messages.Messages[0].Kind, MessageKind::Error);
    for (const char* part : c.Says) EXPECT_TRUE(messages.Messages[0].Text.contains(QString::fromUtf8(part))) << part;
    EXPECT_EQ(units(), original);
    EXPECT_FALSE(CanUndo());
  }
}

// Where no weapon-names file was read, a weapon or a whole unit pastes its values; its pictures and
// names are left out, and a note says so.
TEST_F(ClipboardTest, WithoutTheWeaponNamesFileTheValuesArePastedAndTheNamesLeftOut) {
  const DocumentFiles bare = WriteDocument(dir.Path("bare"), DocUnits(2), {.Names = true, .Weapons = false});
  OpenDocument(f(), bare.UnitFile);
  ASSERT_TRUE(Activate(f()));
  messages.Messages.clear();  // the open's warning about the missing file
  ClickWeapon(1);
  SetClipboard(R"({"Power": 5, "Pic": 3, "Name": "Flak"})");
  Named<QAction>(f(), "EditPasteWeapon")->trigger();
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_EQ(messages.Messages[0].Kind, MessageKind::Warning);
  EXPECT_TRUE(messages.Messages[0].Text.contains(QStringLiteral("pictures and names were left out")));
  EXPECT_EQ(units()[0].Weapons[1].Power, 5);
  EXPECT_EQ(units()[0].Weapons[1].Name, "");
  EXPECT_EQ(units()[0].Weapons[1].Pic, 0);

  messages.Messages.clear();
  SetClipboard(R"({"Unit": 7, "Armor": 1234, "Names": ["X", "Y", "Z"],
                   "Weapons": [{"Power": 9, "Name": "Flak"}, null, null, {"Pic": 4}]})");
  PasteUnit();
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_EQ(messages.Messages[0].Kind, MessageKind::Warning);
  EXPECT_EQ(units()[0].Armor, 1234);
  EXPECT_EQ(units()[0].Weapons[0].Power, 9);
  EXPECT_EQ(units()[0].Weapons[0].Name, "");
  EXPECT_EQ(units()[0].Weapons[3].Pic, 0);
  EXPECT_EQ(units()[0].Names, DocUnits(2)[0].Names);  // names are never pasted

  messages.Messages.clear();
  SetClipboard(R"({"Power": 6})");
  Named<QAction>(f(), "EditPasteWeapon")->trigger();
  EXPECT_TRUE(messages.Messages.empty());  // nothing left out, nothing to say
  EXPECT_EQ(units()[0].Weapons[1].Power, 6);
}

// A unit copied in a German game and pasted into an English one keeps the English weapon names;
// a name longer than typing allows is refused whole.
TEST_F(ClipboardTest, WeaponNamesOfTheOtherLanguageOrTooLongAreNotPasted) {
  // A game whose names are German: LIB/UNIT.DAT with its names files in GER.
  const DocumentFiles doc =
      WriteDocument(dir.Path("game/LIB"), DocUnits(2), {.Names = false, .Weapons = false}, "UNIT.DAT");
  std::filesystem::create_directories(dir.Path("game/GER"));
  WriteFileBytes(dir.Path("game/GER/UNIT000.TXT"), BuildUnitNamesFile(ToTable(DocUnits(2)), true, kDefaultScrambleKey));
  WriteFileBytes(dir.Path("game/GER/WC000.DAT"), BuildWeaponNamesFile(ToTable(DocUnits(2)), kDefaultScrambleKey));
  OpenDocument(f(), doc.UnitFile);
  ASSERT_TRUE(Activate(f()));
  messages.Messages.clear();
  ClickWeapon(0);
  Named<QAction>(f(), "EditCopyWeapon")->trigger();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral(R"("language": "ger")")));

  const std::string german = units()[0].Weapons[0].Name;
  SetClipboard(R"({"Power": 8, "Name": "Gun", "language": "eng"})");
  Named<QAction>(f(), "EditPasteWeapon")->trigger();
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_EQ(messages.Messages[0].Kind, MessageKind::Warning);
  EXPECT_TRUE(messages.Messages[0].Text.contains(QStringLiteral("come from the English files")));
  EXPECT_EQ(units()[0].Weapons[0].Power, 8);
  EXPECT_EQ(units()[0].Weapons[0].Name, german);

  messages.Messages.clear();
  SetClipboard(R"({"Name": "Kanone", "language": "ger"})");
  Named<QAction>(f(), "EditPasteWeapon")->trigger();
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_EQ(units()[0].Weapons[0].Name, "Kanone");

  const std::string tooLong(10 << 20, 'A');
  const UnitTable before = units();
  SetClipboard("{\"Power\": 1, \"Name\": \"" + tooLong + "\"}");
  Named<QAction>(f(), "EditPasteWeapon")->trigger();
  ASSERT_EQ(messages.Messages.size(), 1u);
  EXPECT_EQ(messages.Messages[0].Kind, MessageKind::Error);
  EXPECT_TRUE(messages.Messages[0].Text.contains(QStringLiteral("longer than the 16 characters")));
  EXPECT_LT(messages.Messages[0].Text.size(), 300);  // an excerpt, not the 10 MB
  EXPECT_EQ(units(), before);
}
