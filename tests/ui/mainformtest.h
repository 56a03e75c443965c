#pragma once
// The main window's lifecycle driven through its menu, shortcuts and scroll bar: what the tests
// of the frame, open, save, the selector, start and exit share.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <array>
#include <functional>
#include <set>
#include <stdexcept>

#include "gametext/namesfiles.h"
#include "settings/settings.h"
#include "unitdata/unitfile.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/unitscrollbar.h"
#include "windowfixture.h"

// Where a part of the bar (arrow, trough, thumb) lies at its present position.
inline QRect BarPart(UnitScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = opt.sliderValue = bar->value();
  opt.pageStep = bar->pageStep();
  opt.singleStep = bar->singleStep();
  opt.subControls = QStyle::SC_All;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// The caption until a document is open: the way in.
inline const QString kFirstCaption = QStringLiteral("Unit Editor - press F3 to open a unit file");
// The warnings of missing companion files of a unit file in `folder` (no LIB folder: the search
// looks there alone), the path's bytes decoded as the window shows paths.
inline QString NamesWarning(const std::string& folder) {
  return QStringLiteral("Can't find units names file (unit000.txt)!\nLooked in: %1.")
      .arg(QString::fromStdString(folder));
}
inline QString WeaponsWarning(const std::string& folder) {
  return QStringLiteral("Can't find weapons names file (wc000.dat)!\nLooked in: %1.")
      .arg(QString::fromStdString(folder));
}

class MainFormTest : public WindowTest {
 protected:
  // A document is open: it names its unit file and Save is offered.
  bool loaded() { return !f().Document().UnitFileName.empty() && Named<QAction>(f(), "FileSave")->isEnabled(); }
  NameEdit* Name(int k) { return &Child<NameEdit>(f(), ("Name" + std::to_string(k)).c_str()); }
  SpinEdit* Energy() { return &Child<SpinEdit>(f(), QStringLiteral("Energy")); }
  QComboBox* Marker() { return &Child<QComboBox>(f(), QStringLiteral("Byte4F")); }
  // The menu bar's height as the window's layout gives it.
  int menuHeight() { return f().menuBar()->height(); }

  DocumentFiles Write(const std::string& sub, int count, DocumentOptions options = {}) {
    return WriteDocument(dir.Path(sub), DocUnits(count), options);
  }
  void Open(const std::string& path) {
    OpenDocument(f(), path);
    EXPECT_TRUE(Activate(f()));
  }
  void Key(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }
  void GoTo(int unit) {
    Named<UnitScrollBar>(f(), "UnitNrBar")->setValue(unit);
    ASSERT_EQ(curUnit(), unit);
  }
  // Replaces the text of a name edit as the user does.
  void TypeName(NameEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  void Save() {
    EXPECT_TRUE(Activate(f()));
    QTest::keyClick(&f(), Qt::Key_F2);
  }

  // Everything of the window that an open may change.
  struct Snapshot {
    UnitTable Table;
    std::string UnitFile, NamesFile, WeaponsFile;
    bool Scrambled, Loaded, SaveEnabled;
    int CurUnit, BarValue, BarMax, Height;
    QString Caption, Count, Number, Name0;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Snap() {
    return {units(),
            f().Document().UnitFileName,
            f().Document().NamesFileName,
            f().Document().WeaponNamesFileName,
            f().Document().Scrambled,
            loaded(),
            Named<QAction>(f(), "FileSave")->isEnabled(),
            curUnit(),
            Named<UnitScrollBar>(f(), "UnitNrBar")->value(),
            Named<UnitScrollBar>(f(), "UnitNrBar")->maximum(),
            f().height(),
            f().windowTitle(),
            Named<QLabel>(f(), "UnitNumLabel")->text(),
            Named<QLabel>(f(), "UnitNrLabel")->text(),
            Name(0)->text()};
  }
};
