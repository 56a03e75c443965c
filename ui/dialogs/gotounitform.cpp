/*
 * Lets the user pick a unit from a list narrowed by typed text. Ask fills the list from its own
 * copy of the document, runs the dialog and reads the choice from the list afterwards. Each change
 * of the filter hides or shows rows and moves the selection when the selected row is gone. Row
 * number and unit number are the same throughout, so rows must be added in unit order and never
 * sorted or removed singly.
 */
#include "dialogs/gotounitform.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "unitfilter.h"

namespace {

constexpr int kShownRows = 16;
constexpr int kMinWidth = 320;

}  // namespace

TGoToUnitForm::TGoToUnitForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GoToUnitForm"));
  setWindowTitle(QStringLiteral("Go to Unit"));
  // A dialog: it can be made larger, but not minimized or maximized.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  FFilter = new QLineEdit(this);
  FFilter->setObjectName(QStringLiteral("GoToFilter"));
  FFilter->setPlaceholderText(QStringLiteral("Number or part of a name"));
  FFilter->setClearButtonEnabled(true);
  // Lets eventFilter see the keys before the line edit handles them.
  FFilter->installEventFilter(this);
  connect(FFilter, &QLineEdit::textChanged, this, &TGoToUnitForm::FilterChanged);

  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("GoToList"));
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setUniformItemSizes(true);
  FList->setTextElideMode(Qt::ElideNone);
  connect(FList, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });

  FCount = new QLabel(this);
  FCount->setObjectName(QStringLiteral("GoToCount"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FOk = buttons->button(QDialogButtonBox::Ok);
  FOk->setObjectName(QStringLiteral("GoToOk"));
  FOk->setText(QStringLiteral("&Go to"));
  FOk->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("GoToCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Choose(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FFilter);
  layout->addWidget(FList, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(FCount, 1);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  // The tab order: filter, list, buttons.
  setTabOrder(FFilter, FList);
}

// The choice is checked again after run, since a run function can return true without passing
// through Choose.
std::optional<int> TGoToUnitForm::Ask(UnitDocument document, int current, const ModalRun& run) {
  Fill(std::move(document), current);
  if (!run(*this)) return std::nullopt;
  if (const int unit = ChosenUnit(); unit >= 0) return unit;
  return std::nullopt;
}

void TGoToUnitForm::Fill(UnitDocument document, int current) {
  FDocument = std::move(document);
  // The rows go before the text: clearing the filter filters them. Not with signals blocked:
  // the box's clear button follows the text by its own signal.
  FList->clear();
  FFilter->clear();
  const int count = static_cast<int>(FDocument.Units.Count());
  int widest = 0;
  for (int unit = 0; unit < count; ++unit) {
    auto* item = new QListWidgetItem(UnitListText(FDocument, static_cast<std::size_t>(unit)), FList);
    item->setData(Qt::UserRole, unit);
    widest = std::max(widest, FList->fontMetrics().horizontalAdvance(item->text()));
  }
  // Needed although clear() may have filtered already: that happened on an empty list, or not at
  // all if the text was empty before. This sets the count and the button for the new rows.
  FilterChanged(QString());
  // An outdated number is pulled into range: 7 with five units selects row 4. The test for an
  // empty list also keeps clamp from getting an upper bound below its lower one.
  if (count > 0) Select(std::clamp(current, 0, count - 1));

  // Wide enough for the longest line, so names show whole.
  const int frame = 2 * FList->frameWidth();
  const int bar = FList->verticalScrollBar()->sizeHint().width();
  const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
  int width = std::max(kMinWidth, widest + frame + bar + margins + 16);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    width = std::min(width, screen->availableGeometry().width() * 3 / 4);
  // An empty list has no row to measure and gives -1, so the font height steps in.
  const int rowHeight = std::max(FList->sizeHintForRow(0), FList->fontMetrics().height());
  // The minimum is raised only while the dialog is sized: 40 units with rows of 18 pixels ask for
  // 16 * 18 = 288 plus the frame. Below it drops to three rows, so that the user can shrink the
  // dialog again.
  FList->setMinimumHeight(std::min(count, kShownRows) * rowHeight + frame);
  adjustSize();
  resize(width, sizeHint().height());
  FList->setMinimumHeight(rowHeight * 3 + frame);
}

// A row hidden by the filter can stay the current item, and the current item can be deselected, so
// both are checked.
int TGoToUnitForm::ChosenUnit() const {
  const QListWidgetItem* item = FList->currentItem();
  if (item == nullptr || item->isHidden() || !item->isSelected()) return -1;
  return item->data(Qt::UserRole).toInt();
}

void TGoToUnitForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FFilter->setFocus(Qt::OtherFocusReason);
  // Fill scrolled before the list had its final size; only now can the row be centred.
  if (FList->currentItem() != nullptr) FList->scrollToItem(FList->currentItem(), QAbstractItemView::PositionAtCenter);
}

bool TGoToUnitForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FFilter && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // The event goes straight to the list without moving the focus, and returning true keeps
        // the line edit from handling it as well.
        QCoreApplication::sendEvent(FList, event);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Rows are hidden, not rebuilt: the list stays cheap to filter at every key.
void TGoToUnitForm::FilterChanged(const QString& filter) {
  const int count = FList->count();
  int shown = 0;
  int first = -1;
  for (int row = 0; row < count; ++row) {
    const bool match = UnitMatchesFilter(FDocument, static_cast<std::size_t>(row), filter);
    FList->item(row)->setHidden(!match);
    if (match) {
      ++shown;
      if (first < 0) first = row;
    }
  }
  // A number typed means that unit, ahead of names that hold the same digits.
  bool isNumber = false;
  const int number = filter.trimmed().toInt(&isNumber);
  // With 40 units, "12" selects row 12 even if an earlier name holds 12, while "99" falls through.
  // Otherwise a selection that is still visible stays, and only a lost one moves to the first
  // match.
  if (isNumber && number >= 0 && number < count)
    Select(number);
  else if (ChosenUnit() < 0 && first >= 0)
    Select(first);
  FOk->setEnabled(shown > 0);
  if (shown == 0)
    FCount->setText(QStringLiteral("No unit matches"));
  else if (shown == count)
    FCount->setText(count == 1 ? QStringLiteral("1 unit") : QStringLiteral("%1 units").arg(count));
  else
    FCount->setText(QStringLiteral("%1 of %2 units").arg(shown).arg(count));
}

void TGoToUnitForm::Select(int row) {
  QListWidgetItem* item = FList->item(row);
  // item() gives null for a row outside the list.
  if (item == nullptr) return;
  FList->setCurrentItem(item);
  FList->scrollToItem(item);
}

// Double click and the default button both end here; without a visible selected row the dialog
// stays open.
void TGoToUnitForm::Choose() {
  if (ChosenUnit() >= 0) accept();
}
