// The window's layout as one checked-in table (data/layout.tsv): every control it names stands at
// its place on the client area, whichever room holds it, and every editing control has a place there.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <map>

#include "layouttable.h"
#include "uitest_util.h"
#include "widgets/spinedit.h"

namespace {

TEST(LayoutTest, EveryControlStandsWhereTheLayoutPutsIt) {
  ScratchDir dir;
  MessageRecorder messages;
  auto form = MakeMainForm(dir);
  OpenDocument(*form, WriteDocument(dir.Path("game"), DocUnits(3)).UnitFile);
  ASSERT_EQ(messages.errors(), 0);

  const std::map<QString, LayoutPlace> places = ReadLayout();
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
