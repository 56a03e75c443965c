#pragma once
// Shared helpers for the widget tests: controls by name, recorded message boxes, temporary files,
// settings files, and opening a document through the real File > Open command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "errorreport.h"
#include "gametext/namesfiles.h"
#include "gametext/taggedtext.h"
#include "gametext/textcontainer.h"
#include "mainform.h"
#include "testutil.h"
#include "unitdata/unitrecord.h"
#include "widgets/unitscrollbar.h"

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The control named `name` (its objectName) anywhere under `root`. A missing control ends the
// test with an error that names it.
template <class T>
T& Child(const QObject& root, const QString& name) {
  T* child = root.findChild<T*>(name);
  if (child == nullptr)
    throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " named \"" + name.toStdString() +
                             "\" under \"" + root.objectName().toStdString() + "\"");
  return *child;
}

template <class T>
T& Child(const QObject& root, const char* name) {
  return Child<T>(root, QString::fromUtf8(name));
}

// The control named `name` under `root`, as a pointer.
template <class T = QWidget>
T* Named(const QObject& root, const char* name) {
  return &Child<T>(root, QString::fromLatin1(name));
}

// Where a control stands on the window's client area, whichever widget it is placed on.
inline QRect OnClient(const TMainForm& form, const QWidget& w) {
  return {w.mapTo(Named(form, "Client"), QPoint(0, 0)), w.size()};
}

struct RecordedMessage {
  MessageKind Kind;
  QString Title;
  QString Text;
};

// Records warnings and error reports instead of showing boxes, for its lifetime. Questions are
// recorded too and answered with `Reply`; without one, as the editor went on before it asked:
// Discard where offered (unsaved edits dropped), else Save (Yes to a question of its own buttons).
class MessageRecorder {
 public:
  MessageRecorder() {
    SetMessageSink([this](MessageKind k, const QString& title, const QString& text) {
      Messages.push_back({k, title, text});
    });
    SetQuestionSink([this](const Question& q) {
      Questions.push_back(q);
      if (!Replies.empty()) {
        const Answer answer = Replies.front();
        Replies.erase(Replies.begin());
        return answer;
      }
      return Reply.value_or(q.Discard ? Answer::Discard : q.Accept.isEmpty() ? Answer::Save : Answer::Yes);
    });
  }
  ~MessageRecorder() {
    SetMessageSink(nullptr);
    SetQuestionSink(nullptr);
  }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  int errors() const { return count(MessageKind::Error); }
  int warnings() const { return count(MessageKind::Warning); }
  int count(MessageKind k) const {
    int n = 0;
    for (const auto& m : Messages) n += m.Kind == k;
    return n;
  }
  std::vector<RecordedMessage> Messages;
  std::vector<Question> Questions;
  std::optional<Answer> Reply;
  std::vector<Answer> Replies;  // answers to the next questions in turn, before Reply
};

// Unit file bytes for records as given, with the name ids they hold (no 64-record limit).
inline std::string UnitFileBytes(const std::vector<TMemUnit>& units) {
  std::string bytes;
  for (const auto& u : units) {
    TFileUnit f = MemUnitToFileUnit(u);
    for (int k = 0; k < 3; ++k) {
      f[0x10 + 2 * k] = static_cast<std::uint8_t>(u.NameIds[k] & 0xFF);
      f[0x11 + 2 * k] = static_cast<std::uint8_t>(u.NameIds[k] >> 8);
    }
    bytes.append(reinterpret_cast<const char*>(f.data()), f.size());
  }
  return bytes;
}

// The wheel turned over the middle of `w` (delta 120 a notch), wherever the focus is.
inline void WheelOver(QWidget* w, int delta) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(w, &wheel);
}

// unitedit.ini in `dir` as an earlier run leaves it; the next window made there reads it.
inline void WriteSettingsFile(const ScratchDir& dir, const std::string& gameDir, int version) {
  WriteFileBytes(dir.Path("unitedit.ini"),
                 "[General]\r\nQuorvelDir=" + gameDir + "\r\nQuorvelVersion=" + std::to_string(version) + "\r\n");
}

// A main window whose settings file lives in `dir` (none there: the defaults apply).
inline std::unique_ptr<TMainForm> MakeMainForm(const ScratchDir& dir) {
  auto form = std::make_unique<TMainForm>(dir.Path("unitedit.ini"));
  form->show();
  // The rooms otherwise come after the window's first frame.
  form->CreateRooms();
  return form;
}

// File > Open with the open dialog answered by `path`.
inline void OpenDocument(TMainForm& form, const std::string& path) {
  form.ChooseUnitFile = [path](const std::string&, const std::string&) { return std::optional<std::string>(path); };
  Named<QAction>(form, "FileOpen")->trigger();
  QApplication::processEvents();
}

// The folder the next File > Open starts in (the game directory + "LIB"); the open is cancelled.
inline std::string NextOpenDirectory(TMainForm& form) {
  std::string initial;
  const auto chooseUnitFile = form.ChooseUnitFile;
  form.ChooseUnitFile = [&initial](const std::string& d, const std::string&) {
    initial = d;
    return std::optional<std::string>();
  };
  Named<QAction>(form, "FileOpen")->trigger();
  form.ChooseUnitFile = chooseUnitFile;
  return initial;
}

// The language version File > Options offers (0 German, 1 English); the dialog is cancelled.
inline int OfferedVersion(TMainForm& form) {
  int offered = -1;
  const auto runModal = form.RunModal;
  form.RunModal = [&offered](QDialog& dialog) {
    offered = Child<QRadioButton>(dialog, "EnglishButton").isChecked() ? 1 : 0;
    return false;
  };
  Named<QAction>(form, "FileOptions")->trigger();
  form.RunModal = runModal;
  return offered;
}

// File > Options confirmed with the directory and the version given, as the user types and picks them.
inline void ChooseOptions(TMainForm& form, const QString& directory, int version) {
  const auto runModal = form.RunModal;
  form.RunModal = [&](QDialog& dialog) {
    Child<QLineEdit>(dialog, "DirectoryEdit").setText(directory);
    Child<QRadioButton>(dialog, version == 1 ? "EnglishButton" : "GermanButton").setChecked(true);
    return true;
  };
  Named<QAction>(form, "FileOptions")->trigger();
  form.RunModal = runModal;
}

// Runs `answer` on the real file dialog with its file name box as soon as the dialog shows; the
// dialog is rejected when `answer` leaves it open. A dialog that does not show fails the test.
inline void OnFileDialog(std::function<void(QFileDialog& dialog, QLineEdit& name)> answer) {
  QTimer::singleShot(0, [answer = std::move(answer)] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no file dialog";
      return;
    }
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
      ADD_FAILURE() << "no file name edit";
      dialog->reject();
      return;
    }
    answer(*dialog, *name);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Message boxes that really open (no recorder installed): each one is recorded and closed with
// OK by a short polling timer, which also catches several boxes in a row.
class BoxCloser {
 public:
  struct Box {
    QMessageBox::Icon Icon;
    QString Title;
    QString Text;
    QMessageBox::StandardButtons Buttons;
  };
  BoxCloser() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
  }
  std::vector<Box> Boxes;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    Boxes.push_back({box->icon(), box->windowTitle(), box->text(), box->standardButtons()});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
      ok->click();
    else
      box->reject();
  }
  QTimer FTimer;
};

// Unit i of an invented sample document: values differ from unit to unit, and the name ids are
// those a save writes (i, i + 64, i + 128).
inline TMemUnit DocUnit(int i) {
  TMemUnit u;
  u.NameIds = {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 64), static_cast<std::uint16_t>(i + 128)};
  u.Names = {"Walker " + std::to_string(i), "Walker Mk" + std::to_string(i), "W" + std::to_string(i % 100)};
  u.Energy = static_cast<std::uint8_t>(10 + i);
  u.Material = static_cast<std::uint8_t>(3 * i);
  u.Armor = static_cast<std::uint16_t>(100 + i);
  u.Mass = static_cast<std::uint8_t>(i);
  for (int w = 0; w < 4; ++w) {
    u.Weapons[w].Power = static_cast<std::uint16_t>(i * 10 + w);
    // Picture number 100 is written as "no picture": stay below it.
    u.Weapons[w].Pic = static_cast<std::uint8_t>(w == 3 ? 0 : i % 50 + w + 1);
    u.Weapons[w].Name = w == 3 ? "" : "Gun " + std::to_string(i) + "." + std::to_string(w);
  }
  return u;
}

// Units first .. first + count - 1, with the name ids of their places in the table.
inline std::vector<TMemUnit> DocUnits(int count, int first = 0) {
  std::vector<TMemUnit> units;
  for (int i = 0; i < count; ++i) {
    units.push_back(DocUnit(first + i));
    units.back().NameIds = DocUnit(i).NameIds;
  }
  return units;
}

// A unit file with its companions in one directory, as the game keeps them beside each other.
struct DocumentFiles {
  std::string UnitFile;
  std::string NamesFile;    // empty when not written
  std::string WeaponsFile;  // empty when not written
};

struct DocumentOptions {
  bool Names = true;
  bool Weapons = true;
  bool Scrambled = true;
};

// The unit-names file with every name whole, longer than a save keeps them, as another program
// may leave it.
inline void WriteWholeNames(const std::string& path, const std::vector<TMemUnit>& units) {
  LineList lines{""};
  for (std::uint16_t k = 0; k < 3; ++k)
    for (std::size_t i = 0; i < units.size(); ++i)
      AddTaggedLine(lines, units[i].Names[k], static_cast<std::uint16_t>(64 * k + i), 0);
  AnsiToDos(lines);
  WriteFileBytes(path, BuildTextContainer(lines, true, kDefaultScrambleKey));
}

inline DocumentFiles WriteDocument(const std::string& dir, const std::vector<TMemUnit>& units,
                                   DocumentOptions options = {}, const std::string& unitFileName = "unit0.dat") {
  std::filesystem::create_directories(dir);
  DocumentFiles files;
  files.UnitFile = dir + "/" + unitFileName;
  WriteFileBytes(files.UnitFile, UnitFileBytes(units));
  const UnitTable table = ToTable(units);
  if (options.Names) {
    files.NamesFile = dir + "/UNIT000.TXT";
    WriteFileBytes(files.NamesFile, BuildUnitNamesFile(table, options.Scrambled, kDefaultScrambleKey));
  }
  if (options.Weapons) {
    files.WeaponsFile = dir + "/WC000.DAT";
    WriteFileBytes(files.WeaponsFile, BuildWeaponNamesFile(table, kDefaultScrambleKey));
  }
  return files;
}

// Makes the window active, as it must be for shortcuts (offscreen, a closed box leaves none active).
// qWaitForWindowActive alone can return before QApplication has made a new dialog its active window.
inline bool Activate(QWidget& window) {
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window) &&
         QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}
