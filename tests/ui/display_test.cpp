// What the window shows, judged from its rendered pixels: every value of a spin edit's range
// whole, step buttons with arrows where they are clicked, and names filled by the program from
// their start.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <set>
#include <vector>

#include "layouttable.h"
#include "widgets/fitfont.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"
#include "widgets/unitscrollbar.h"
#include "windowfixture.h"

namespace {

bool IsInk(QRgb pixel) { return qGray(pixel) < 128; }

// Ink pixels per column of `area`.
std::vector<int> InkColumns(const QImage& image, const QRect& area) {
  std::vector<int> columns;
  for (int x = area.left(); x <= area.right(); ++x) {
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) ink += IsInk(image.pixel(x, y));
    columns.push_back(ink);
  }
  return columns;
}

// From the first to the last column with ink.
std::vector<int> InkSpan(const std::vector<int>& columns) {
  auto first = columns.begin();
  while (first != columns.end() && *first == 0) ++first;
  auto last = columns.end();
  while (last != first && *(last - 1) == 0) --last;
  return {first, last};
}

// The text drawn whole, black on white, as an edit draws it without a clip.
std::vector<int> UnclippedInk(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 2 * metrics.height(), 2 * metrics.height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // A widget's font marks only what was set on the widget itself; the painter would take the
  // rest, the family too, from the application font.
  QFont whole = font;
  whole.setResolveMask(QFont::AllPropertiesResolved);
  painter.setFont(whole);
  painter.setPen(Qt::black);
  painter.drawText(metrics.height(), metrics.ascent() + metrics.height() / 2, text);
  painter.end();
  return InkSpan(InkColumns(image, image.rect()));
}

QString Show(const std::vector<int>& columns) {
  QString s;
  for (int c : columns) s += QString::number(c) + u' ';
  return s;
}

class DisplayTest : public WindowTest {
 protected:
  void Open(std::vector<TMemUnit> units) {
    OpenDocument(*form, WriteDocument(dir.Path("LIB"), units).UnitFile);
    ASSERT_EQ(form->Document().Units.Count(), units.size());
    ASSERT_TRUE(Activate(*form));
    // No edit may draw its cursor into the pictures.
    Named<UnitScrollBar>(*form, "UnitNrBar")->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }

  std::vector<SpinEdit*> Spins() {
    const auto list = form->findChildren<SpinEdit*>();
    return {list.begin(), list.end()};
  }
};

// The face an edit draws in: the spin edit's own (the layout font) or the narrow one.
bool SameFace(const QFont& a, const QFont& b) { return a.family() == b.family() && a.pixelSize() == b.pixelSize(); }

// The edit field shows `text` whole in `face`: its ink is the text's ink drawn without a clip,
// nothing touches the field's edges, and the cursor at the end moves nothing.
void ExpectShownWhole(SpinEdit* spin, QLineEdit* edit, const QString& text, const QFont& face) {
  SCOPED_TRACE(text.toStdString());
  spin->setValue(text.toInt());
  ASSERT_EQ(spin->text(), text);
  ASSERT_FALSE(edit->hasFocus());
  EXPECT_TRUE(SameFace(edit->font(), face)) << edit->font().family().toStdString();
  const std::vector<int> shown = InkColumns(spin->grab().toImage(), edit->geometry());
  EXPECT_EQ(Show(InkSpan(shown)), Show(UnclippedInk(text, edit->font())));
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 0);
  edit->end(false);
  EXPECT_EQ(Show(InkColumns(spin->grab().toImage(), edit->geometry())), Show(shown));
}

// Every value of each spin edit's range, at the spin edit's own size: drawn in the layout font
// whenever that shows it whole, else in the narrow face, and whole in either.
void ExpectEveryValueShownWholeInItsFace(SpinEdit* spin) {
  SCOPED_TRACE(spin->objectName().toStdString() + " " + std::to_string(spin->width()) + " px");
  auto* edit = spin->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  const QFont layout = spin->font();
  const QFont narrow = NarrowFont().resolve(layout);
  ASSERT_FALSE(SameFace(layout, narrow));
  const QFontMetrics layoutMetrics(layout);
  // The choice over the range: the widest text drawn in each face, by its advance in that face,
  // and the narrowest text, in the layout font, that was given the narrow face.
  QString widestLayout, widestNarrow, narrowestNarrow;
  {
    const QSignalBlocker quiet(spin);  // a value shown, not an edit
    const QFontMetrics narrowMetrics(narrow);
    for (int v = spin->minimum(); v <= spin->maximum(); ++v) {
      spin->setValue(v);
      const QString text = spin->text();
      if (SameFace(edit->font(), layout)) {
        if (widestLayout.isEmpty() ||
            layoutMetrics.horizontalAdvance(text) > layoutMetrics.horizontalAdvance(widestLayout))
          widestLayout = text;
      } else {
        ASSERT_TRUE(SameFace(edit->font(), narrow)) << v;
        if (widestNarrow.isEmpty() ||
            narrowMetrics.horizontalAdvance(text) > narrowMetrics.horizontalAdvance(widestNarrow))
          widestNarrow = text;
        if (narrowestNarrow.isEmpty() ||
            layoutMetrics.horizontalAdvance(text) < layoutMetrics.horizontalAdvance(narrowestNarrow))
          narrowestNarrow = text;
      }
    }
  }
  // The layout font wherever it fits: no text given the narrow face is as narrow as one given
  // the layout font.
  ASSERT_FALSE(widestLayout.isEmpty()) << "the layout font fits \"0\"";
  if (!narrowestNarrow.isEmpty()) {
    EXPECT_GT(layoutMetrics.horizontalAdvance(narrowestNarrow), layoutMetrics.horizontalAdvance(widestLayout))
        << narrowestNarrow.toStdString() << " " << widestLayout.toStdString();
  }
  const QSignalBlocker quiet(spin);
  ExpectShownWhole(spin, edit, widestLayout, layout);
  if (!widestNarrow.isEmpty()) {
    ExpectShownWhole(spin, edit, widestNarrow, narrow);
    // ... and given it only where the layout font would cut it or move it for the cursor.
    spin->setValue(narrowestNarrow.toInt());
    edit->setFont(layout);
    const std::vector<int> cut = InkColumns(spin->grab().toImage(), edit->geometry());
    edit->end(false);
    const std::vector<int> typed = InkColumns(spin->grab().toImage(), edit->geometry());
    EXPECT_TRUE(Show(InkSpan(cut)) != Show(UnclippedInk(narrowestNarrow, layout)) || cut.back() != 0 ||
                Show(typed) != Show(cut))
        << narrowestNarrow.toStdString() << " would show whole in the layout font";
    spin->setValue(spin->minimum());
    EXPECT_TRUE(SameFace(edit->font(), layout));
  }
}

TEST_F(DisplayTest, EverySpinEditShowsEveryValueOfItsRangeWholeInTheLayoutFontWhereItFits) {
  Open(DocUnits(2));
  const std::vector<SpinEdit*> spins = Spins();
  ASSERT_EQ(spins.size(), CountInLayout<SpinEdit>(*form));  // the fields panel and the weapon editor row
  for (SpinEdit* spin : spins) ExpectEveryValueShownWholeInItsFace(spin);

  // Small values read in the layout font; five digits of 41 pixels need the narrow face.
  SpinEdit* power = Named<SpinEdit>(*form, "WpnPower");
  auto* edit = power->findChild<QLineEdit*>();
  ASSERT_EQ(power->width(), 41);
  const struct {
    int Value;
    bool Narrow;
  } cases[] = {{12, false}, {65535, true}, {120, false}, {0, false}};
  for (const auto& c : cases) {
    power->setValue(c.Value);
    EXPECT_EQ(SameFace(edit->font(), NarrowFont()), c.Narrow) << c.Value;
  }
  // The face follows the field's width.
  power->setValue(65535);
  power->resize(80, power->height());
  EXPECT_TRUE(SameFace(edit->font(), power->font()));
  ExpectEveryValueShownWholeInItsFace(power);
  power->resize(41, power->height());
  power->setValue(65535);
  EXPECT_TRUE(SameFace(edit->font(), NarrowFont()));
}

// The table of all units edits its numbers in spin edits of the cell's size, the width the
// user gives the column included.
TEST_F(DisplayTest, TheTablesCellEditorsShowEveryValueWholeInTheFaceItFits) {
  Open(DocUnits(2));
  QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
  auto* view = form->findChild<QTableView*>(QStringLiteral("UnitsTable"));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Activate(*view->window()));
  const auto* model = view->model();
  std::set<qlonglong> maxima;
  for (int c = 0; c < model->columnCount(); ++c) {
    const QModelIndex cell = model->index(0, c);
    view->openPersistentEditor(cell);
    auto* spin = qobject_cast<SpinEdit*>(view->indexWidget(cell));
    if (spin != nullptr && maxima.insert(spin->maximum()).second) {
      spin->setObjectName(model->headerData(c, Qt::Horizontal).toString());
      ExpectEveryValueShownWholeInItsFace(spin);
      if (spin->maximum() >= 10000) {
        view->horizontalHeader()->resizeSection(c, 41);
        ExpectEveryValueShownWholeInItsFace(spin);
      }
    }
    view->closePersistentEditor(cell);
  }
  EXPECT_TRUE(maxima.count(255) && maxima.count(65535));
}

// Typed, stepped and clamped texts take their face as they are shown.
TEST_F(DisplayTest, ASpinEditsFaceFollowsTypingStepsAndTheClampAtFocusOut) {
  Open(DocUnits(2));
  SpinEdit* ammo = Named<SpinEdit>(*form, "WpnAmmo");
  auto* edit = ammo->findChild<QLineEdit*>();
  auto narrowShown = [&] { return SameFace(edit->font(), NarrowFont()); };
  ammo->setFocus(Qt::TabFocusReason);
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("9999"));
  EXPECT_FALSE(narrowShown());
  QTest::keyClick(edit, Qt::Key_9);
  EXPECT_EQ(ammo->text(), QStringLiteral("99999"));
  EXPECT_TRUE(narrowShown());
  Named<UnitScrollBar>(*form, "UnitNrBar")->setFocus(Qt::TabFocusReason);  // clamped to 65535
  EXPECT_EQ(ammo->text(), QStringLiteral("65535"));
  EXPECT_TRUE(narrowShown());
  ammo->setValue(9999);
  ammo->stepBy(1);
  EXPECT_EQ(ammo->text(), QStringLiteral("10000"));
  EXPECT_TRUE(narrowShown());
  ammo->stepBy(-1);
  EXPECT_FALSE(narrowShown());
}

// An open list shows each of its items whole, whatever the closed list's width (items elided in
// the middle would make "100mm" and "105mm" look alike).
TEST_F(DisplayTest, EveryListItemShowsWholeWhenTheListIsOpen) {
  Open(DocUnits(2));
  const auto lists = form->findChildren<QComboBox*>();
  ASSERT_EQ(lists.size(), 7);
  for (QComboBox* list : lists) {
    SCOPED_TRACE(list->objectName().toStdString());
    list->setCurrentIndex(-1);  // no item highlighted: every one in ink on the base colour
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    view->setCurrentIndex(QModelIndex());  // nor a focus frame
    for (int i = 0; i < list->count(); ++i) {
      const QModelIndex index = list->model()->index(i, 0);
      view->scrollTo(index);
      const QRect item = view->visualRect(index);
      ASSERT_TRUE(view->viewport()->rect().contains(item)) << i;
      const std::vector<int> shown = InkSpan(InkColumns(view->viewport()->grab().toImage(), item));
      EXPECT_EQ(Show(shown).toStdString(), Show(UnclippedInk(list->itemText(i), view->font())).toStdString())
          << list->itemText(i).toStdString();
    }
    list->hidePopup();
  }
}

// The tooltip a user sees over `widget`.
QString ToolTipShown(QWidget* widget) {
  QToolTip::hideText();
  QHelpEvent help(QEvent::ToolTip, widget->rect().center(), widget->mapToGlobal(widget->rect().center()));
  QApplication::sendEvent(widget, &help);
  const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return text;
}

// Every item of every closed list, picked by the program: drawn whole in the layout font where
// that fits the list's text area, else in the narrow face; where even that is too wide, the whole
// letters of its start are drawn and the tooltip holds the whole item besides the field's tip.
TEST_F(DisplayTest, EveryClosedListShowsEachItemWholeInTheFaceItFits) {
  Open(DocUnits(2));
  const auto lists = form->findChildren<QComboBox*>();
  ASSERT_EQ(lists.size(), 7);
  int narrowItems = 0, cutItems = 0;
  for (QComboBox* list : lists) {
    SCOPED_TRACE(list->objectName().toStdString());
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    const QRect area = field.adjusted(1, 0, -1, 0);  // the style keeps a pixel a side
    const QFont layout = list->font();
    const QFont narrow = NarrowFont().resolve(layout);
    const QString fieldTip = list->toolTip();
    for (int i = 0; i < list->count(); ++i) {
      const QString item = list->itemText(i);
      SCOPED_TRACE(item.toStdString());
      list->setCurrentIndex(i);
      const std::vector<int> shown = InkColumns(list->grab().toImage(), field);
      const bool fits = TextNeed(layout, item, Fit::Ink) <= area.width();
      const bool fitsNarrow = TextNeed(narrow, item, Fit::Ink) <= area.width();
      if (fits || fitsNarrow) {
        narrowItems += !fits;
        EXPECT_EQ(Show(InkSpan(shown)), Show(UnclippedInk(item, fits ? layout : narrow)));
        EXPECT_EQ(shown.front(), 0);
        EXPECT_EQ(shown.back(), 0);
        EXPECT_EQ(ToolTipShown(list), fieldTip);
      } else {
        ++cutItems;
        // Whole letters of the item's start in the narrow face, and none cut at the edge.
        const QString shownInk = Show(InkSpan(shown));
        qsizetype letters = item.size() - 1;
        while (letters > 0 && Show(UnclippedInk(item.left(letters), narrow)) != shownInk) --letters;
        EXPECT_GE(letters, item.size() / 2) << "no start of the item matches what is shown";
        EXPECT_EQ(shown.back(), 0);
        EXPECT_EQ(ToolTipShown(list), item + u'\n' + fieldTip);
      }
    }
  }
  // The weapon row's lists need both: "Heavy Gun" narrow in 73 pixels, "Surf.-Surf. M." cut.
  EXPECT_GT(narrowItems, 0);
  EXPECT_GT(cutItems, 0);
}

TEST_F(DisplayTest, StepButtonsShowArrowsAndStepWhereClicked) {
  Open(DocUnits(2));
  for (SpinEdit* spin : Spins()) {
    SCOPED_TRACE(spin->objectName().toStdString());
    spin->setValue(1);  // both steps possible: both arrows in full ink
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.frame = spin->hasFrame();
    option.buttonSymbols = spin->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QImage shot = spin->grab().toImage();
    const struct {
      QStyle::SubControl Button;
      int After;
    } steps[] = {{QStyle::SC_SpinBoxUp, 2}, {QStyle::SC_SpinBoxDown, 1}};
    for (const auto& step : steps) {
      // Inside the button's 2-pixel bevel only the arrow is drawn in ink.
      const QRect face =
          spin->style()->subControlRect(QStyle::CC_SpinBox, &option, step.Button, spin).adjusted(2, 2, -2, -2);
      ASSERT_TRUE(face.isValid());
      int ink = 0;
      for (int c : InkColumns(shot, face)) ink += c;
      EXPECT_GE(ink, 4) << "button " << step.Button;
      QTest::mouseClick(spin, Qt::LeftButton, {}, face.center());
      EXPECT_EQ(spin->value(), step.After) << "button " << step.Button;
    }
  }
}

// The columns from the first ink on match the start of the text drawn whole, up to the edge.
void ExpectStartShown(NameEdit* edit) {
  SCOPED_TRACE(edit->objectName().toStdString() + " \"" + edit->text().toStdString() + "\"");
  ASSERT_FALSE(edit->hasFocus());
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  const QRect inside = edit->rect().adjusted(frame, frame, -frame, -frame);
  const std::vector<int> shown = InkColumns(edit->grab().toImage(), inside);
  const std::vector<int> whole = UnclippedInk(edit->text(), edit->font());
  const auto first = std::find_if(shown.begin(), shown.end(), [](int c) { return c > 0; });
  ASSERT_NE(first, shown.end());
  const std::vector<int> visible(first, shown.end());
  const auto n = static_cast<long>(std::min(visible.size(), whole.size()));
  EXPECT_EQ(Show({visible.begin(), visible.begin() + n}), Show({whole.begin(), whole.begin() + n}));
  EXPECT_LT(visible.size(), whole.size()) << "the text must be longer than its edit";
}

TEST_F(DisplayTest, NamesFilledByTheProgramShowTheirStart) {
  // As long as the names file holds (16, 16 and 4 characters), wider than their edits.
  std::vector<TMemUnit> units = DocUnits(2);
  units[0].Names = {"M\xD6WENSCHWARM MKW", "W\xDCSTENMAMMUT MKW", "WOMM"};
  units[0].Weapons[0].Name = "Panzerabwehrkanone 88";
  units[1].Names = {"MAMMUT-W\xDCSTENWAL", "M\xD6WENSCHWARM MKW", "WOWM"};
  units[1].Weapons[0].Name = "Flugabwehrgeschuetz 20";
  Open(units);
  const std::vector<NameEdit*> edits{&Child<NameEdit>(*form, "Name0"), &Child<NameEdit>(*form, "Name1"),
                                     &Child<NameEdit>(*form, "Name2"), &Child<NameEdit>(*form, "WpnName")};
  auto expectUnitShown = [&](const TMemUnit& unit) {
    for (std::size_t k = 0; k < edits.size(); ++k) {
      EXPECT_EQ(edits[k]->AnsiText(), k < 3 ? unit.Names[k] : unit.Weapons[0].Name);
      ExpectStartShown(edits[k]);
    }
  };
  expectUnitShown(units[0]);

  // Seen from their ends by the user, then filled anew.
  for (NameEdit* edit : edits) {
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_End);
    edit->grab();
  }
  Named<UnitScrollBar>(*form, "UnitNrBar")->setFocus(Qt::MouseFocusReason);
  Named<UnitScrollBar>(*form, "UnitNrBar")->setValue(1);
  QApplication::processEvents();
  expectUnitShown(units[1]);

  edits[2]->SetAnsiText("FL\xDCGEL");
  ExpectStartShown(edits[2]);

  // Typing works from wherever the user puts the cursor.
  NameEdit* name = edits[0];
  name->setFocus(Qt::TabFocusReason);
  QTest::keyClick(name, Qt::Key_End);
  QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_EQ(name->AnsiText(), "MAMMUT-W\xDCSTENWA");
  QTest::keyClick(name, Qt::Key_Home);
  QTest::keyClick(name, Qt::Key_Delete);
  EXPECT_EQ(name->AnsiText(), "AMMUT-W\xDCSTENWA");
  EXPECT_EQ(messages.errors(), 0);
}

}  // namespace
