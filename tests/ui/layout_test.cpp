// The window's layout as one checked-in table (data/layout.tsv): every control it names stands at
// its place on the client area, whichever room holds it, and every editing control has a place there.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <fstream>
#include <map>
#include <string>

#include "uitest_util.h"
#include "widgets/spinedit.h"

namespace {

struct Place {
  int X, Y;
  int Width = -1;  // -1: left to the text or the style
  int Height = -1;
};

std::map<QString, Place> ReadLayout() {
  std::ifstream in(UE_LAYOUT_FILE);
  if (!in) throw std::runtime_error("cannot read " UE_LAYOUT_FILE);
  std::map<QString, Place> places;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
    if (f.size() != 5) throw std::runtime_error("layout line without five fields: " + line);
    Place p{f[1].toInt(), f[2].toInt()};
    if (!f[3].isEmpty()) p.Width = f[3].toInt();
    if (!f[4].isEmpty()) p.Height = f[4].toInt();
    places[f[0]] = p;
  }
  return places;
}

TEST(LayoutTest, EveryControlStandsWhereTheLayoutPutsIt) {
  ScratchDir dir;
  MessageRecorder messages;
  auto form = MakeMainForm(dir);
  OpenDocument(*form, WriteDocument(dir.Path("game"), DocUnits(3)).UnitFile);
  ASSERT_EQ(messages.errors(), 0);

  const std::map<QString, Place> places = ReadLayout();
  for (const auto& [name, p] : places) {
    SCOPED_TRACE(name.toStdString());
    const QRect r = OnClient(*form, Child<QWidget>(*form, name));
    EXPECT_EQ(r.topLeft(), QPoint(p.X, p.Y));
    if (p.Width >= 0) {
      EXPECT_EQ(r.width(), p.Width);
    }
    if (p.Height >= 0) {
      EXPECT_EQ(r.height(), p.Height);
    }
  }
  // A control added to the window needs its place in the table.
  for (QWidget* w : Named(*form, "Client")->findChildren<QWidget*>()) {
    const bool editing = qobject_cast<SpinEdit*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w) ||
                         (qobject_cast<QLineEdit*>(w) && qobject_cast<SpinEdit*>(w->parentWidget()) == nullptr);
    if (editing) {
      EXPECT_TRUE(places.count(w->objectName())) << w->objectName().toStdString() << " has no place";
    }
  }
}

}  // namespace
