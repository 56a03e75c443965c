#include "unitstable.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "besideplace.h"
#include "changemark.h"
#include "errorreport.h"
#include "fileio/fileio.h"
#include "pathtext.h"
#include "settings/settings.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 560;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 240;

// The editors of the window's own controls: a spin edit over the field's range (a number typed
// beyond it is refused with the message when the cell is left), a name edit with its file's limit.
class UnitsDelegate : public QStyledItemDelegate {
 public:
  UnitsDelegate(const UnitsModel& model, const QSortFilterProxyModel& proxy, const QList<QAction*>& windowActions,
                QObject* parent)
      : QStyledItemDelegate(parent), FModel(model), FProxy(proxy), FWindowActions(windowActions) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const UnitsColumn& column = FModel.Column(FProxy.mapToSource(index).column());
    if (!FModel.Editable(column)) return nullptr;
    const UnitField& field = *column.Field;
    if (field.IsText()) {
      auto* edit = new NameEdit(parent);
      edit->SetTypingLimit(field.TextLimit > 0 ? static_cast<int>(field.TextLimit) : kWeaponNameLimit);
      if (field.Home == FieldHome::WeaponNamesFile) edit->SetRefusedCharacters(QStringLiteral(":"));
      return edit;
    }
    auto* spin = new SpinEdit(parent);
    spin->setRange(0, static_cast<int>(field.Max));
    spin->SetMaxTypedLength(static_cast<int>(QString::number(field.Max).size()) + 1);
    return spin;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QVariant value = index.data(Qt::EditRole);
    if (auto* edit = qobject_cast<NameEdit*>(editor))
      edit->setText(value.toString());
    else if (auto* spin = qobject_cast<SpinEdit*>(editor)) {
      spin->setValue(value.toInt());
      // The view selects the text of its own spin boxes only: typed digits replace the value.
      spin->selectAll();
    }
  }

  // The selection colour covers a changed cell's tint: the selected cell keeps it as a strip.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if ((option.state & QStyle::State_Selected) && index.data(Qt::BackgroundRole).isValid())
      painter->fillRect(option.rect.adjusted(0, option.rect.height() - 3, 0, 0), kChangedTint);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* edit = qobject_cast<NameEdit*>(editor))
      model->setData(index, edit->text(), Qt::EditRole);
    else if (auto* spin = qobject_cast<SpinEdit*>(editor))
      model->setData(index, static_cast<qlonglong>(spin->value()), Qt::EditRole);
  }

 protected:
  // Values that no typing changes (the unit's number, name ids a save numbers) are greyed.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(index.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
      option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
  }

  // In an open editor F2 is the editor's, as in any edit, not Save. Another key of the main
  // window (Save, Go to Unit) takes the typed value first, as leaving the cell does; Undo and
  // Redo stay with the editor's own typing.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::ShortcutOverride && editor != nullptr) {
      auto* key = static_cast<QKeyEvent*>(event);
      const QKeySequence keys(key->keyCombination());
      if (keys == QKeySequence(Qt::Key_F2)) {
        event->accept();
        return true;
      }
      if (!key->matches(QKeySequence::Undo) && !key->matches(QKeySequence::Redo))
        for (const QAction* action : FWindowActions)
          if (action->isEnabled() && action->shortcuts().contains(keys)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return false;
          }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  static constexpr int kWeaponNameLimit = 16;
  const UnitsModel& FModel;
  const QSortFilterProxyModel& FProxy;
  const QList<QAction*>& FWindowActions;
};

// Enough of the window lies on a screen to be seen and dragged by its title.
bool OnAScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect seen = screen->availableGeometry().intersected(frame);
    if (seen.width() >= 100 && seen.height() >= 40) return true;
  }
  return false;
}

}  // namespace

TUnitsTableForm::TUnitsTableForm(const UnitDocument& document, const UnitTable& saved, std::string settingsPath,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), FDoc(document), FSettingsPath(std::move(settingsPath)) {
  setObjectName(QStringLiteral("UnitsTableForm"));
  FModel = new UnitsModel(document, saved, this);
  FFilterModel = new UnitsFilterModel(document, this);
  FFilterModel->setSourceModel(FModel);

  FFilter = new QLineEdit(this);
  FFilter->setObjectName(QStringLiteral("UnitsFilter"));
  FFilter->setPlaceholderText(QStringLiteral("Filter by number or part of a name"));
  FFilter->setClearButtonEnabled(true);
  FFilter->setToolTip(
      QStringLiteral("Shows the unit of that number and every unit with this text in one of its names"));
  connect(FFilter, &QLineEdit::textChanged, FFilterModel, &UnitsFilterModel::SetFilter);

  FFlagColumns = new QCheckBox(QStringLiteral("&Flags as Columns"), this);
  FFlagColumns->setObjectName(QStringLiteral("UnitsFlagColumns"));
  FFlagColumns->setToolTip(QStringLiteral(
      "Shows each flag of the flag bytes as a check box column of its own, in place of the byte's number"));

  FTable = new QTableView(this);
  FTable->setObjectName(QStringLiteral("UnitsTable"));
  FTable->setModel(FFilterModel);
  FTable->setItemDelegate(new UnitsDelegate(*FModel, *FFilterModel, FWindowActions, FTable));
  FTable->setSortingEnabled(true);
  FTable->sortByColumn(-1, Qt::AscendingOrder);  // in the file's order until a header is clicked
  FTable->setSelectionBehavior(QAbstractItemView::SelectItems);
  FTable->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double-click goes to the unit, so it does not edit; F2 saves as in the main window. Typing,
  // Enter (eventFilter) or a click on the selected cell edit.
  FTable->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  FTable->installEventFilter(this);
  FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 6);
  FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FTable->horizontalHeader()->setDefaultSectionSize(64);
  SetColumnWidths();
  // Reported once the editor has closed, so that the focus comes back to the table after the box.
  connect(
      FModel, &UnitsModel::Refused, this, [](const QString& message) { ReportError(message); }, Qt::QueuedConnection);
  connect(FTable, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { emit UnitChosen(FFilterModel->mapToSource(index).row()); });
  connect(FFlagColumns, &QCheckBox::toggled, this, [this](bool on) { SetFlagColumns(on); });

  auto* bar = new QHBoxLayout;
  bar->addWidget(FFilter, 1);
  bar->addWidget(FFlagColumns);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(bar);
  layout->addWidget(FTable);
  resize(kWidth, kHeight);
  FFlagColumns->setChecked(ReadTablePlace(FSettingsPath).FlagColumns);
  UpdateCaption();
}

// Made by the main window and destroyed with it, maybe still on screen: then no hide says where it was.
TUnitsTableForm::~TUnitsTableForm() {
  if (isVisible()) KeepPlace();
}

void TUnitsTableForm::AddWindowActions(const QList<QAction*>& actions) {
  FWindowActions += actions;
  addActions(actions);
}

// Headers whole: each column as wide as its caption, a name column as a name of its file's length.
void TUnitsTableForm::SetColumnWidths() {
  const QFontMetrics metrics = FTable->fontMetrics();
  for (int c = 0; c < FModel->columnCount(); ++c) {
    const QString caption = FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    int width = metrics.horizontalAdvance(caption) + 24;
    const UnitField* field = FModel->Column(c).Field;
    if (field != nullptr && field->IsText()) {
      const qsizetype chars = field->TextLimit > 0 ? static_cast<qsizetype>(field->TextLimit) : 16;
      width = std::max(width, metrics.horizontalAdvance(QString(chars, QLatin1Char('n'))) + 12);
    }
    FTable->setColumnWidth(c, std::max(width, 44));
  }
}

// The sort, the cell the user is on and the marks stay with their field, or its first flag.
void TUnitsTableForm::SetFlagColumns(bool flagColumns) {
  if (flagColumns == FModel->FlagColumns()) return;
  const QHeaderView* header = FTable->horizontalHeader();
  const int sortColumn = header->sortIndicatorSection();
  const Qt::SortOrder order = header->sortIndicatorOrder();
  const bool sorted = sortColumn >= 0 && sortColumn < FModel->columnCount();
  const UnitsColumn sortedBy = sorted ? FModel->Column(sortColumn) : UnitsColumn{};
  const QModelIndex current = FFilterModel->mapToSource(FTable->currentIndex());
  const UnitsColumn currentColumn = current.isValid() ? FModel->Column(current.column()) : UnitsColumn{};

  FModel->SetFlagColumns(flagColumns);
  SetColumnWidths();
  FTable->sortByColumn(sorted ? FModel->ColumnOf(sortedBy) : -1, order);
  if (current.isValid()) {
    const QModelIndex again =
        FFilterModel->mapFromSource(FModel->index(current.row(), std::max(0, FModel->ColumnOf(currentColumn))));
    FTable->setCurrentIndex(again);
    FTable->scrollTo(again);
  }
}

bool TUnitsTableForm::eventFilter(QObject* watched, QEvent* event) {
  // Not while its editor is open: the Enter that closes it comes here too.
  if (watched == FTable && event->type() == QEvent::KeyPress &&
      FTable->indexWidget(FTable->currentIndex()) == nullptr) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
        (FTable->currentIndex().flags() & Qt::ItemIsEditable)) {
      FTable->edit(FTable->currentIndex());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TUnitsTableForm::UpdateCaption() {
  QString caption = QStringLiteral("All Units - ") + PathText(Utf8Path(FsPath(FDoc.UnitFileName).filename()));
  if (const QString game = GameFolderName(FDoc.UnitFileName); !game.isEmpty()) caption += QStringLiteral(" in ") + game;
  setWindowTitle(caption);
}

// A row that a change sorts elsewhere stays in sight when it is the row the user is on.
void TUnitsTableForm::UnitChanged(int unit) {
  FModel->UnitChanged(unit);
  const QModelIndex current = FTable->currentIndex();
  if (current.isValid() && FFilterModel->mapToSource(current).row() == unit) FTable->scrollTo(current);
}

void TUnitsTableForm::DocumentReset() {
  FModel->DocumentReset();
  UpdateCaption();
}

void TUnitsTableForm::DocumentSaved() {
  FModel->MarksChanged();
  UpdateCaption();
}

void TUnitsTableForm::ShowBeside(const QWidget& mainWindow) {
  if (!FPlaced) {
    FPlaced = true;
    // The frame of a window not yet shown is not known: the main window's is the best guess.
    const QRect main = mainWindow.frameGeometry();
    const QRect inner = mainWindow.geometry();
    const QSize frame(main.width() - inner.width(), main.height() - inner.height());
    const TablePlace kept = ReadTablePlace(FSettingsPath);
    if (kept.Placed() &&
        OnAScreen(QRect(kept.Left, kept.Top, kept.Width + frame.width(), kept.Height + frame.height()))) {
      resize(kept.Width, kept.Height);
      move(kept.Left, kept.Top);
    } else {
      PlaceBeside(*this, mainWindow, QSize(kWidth, std::max(kHeight, inner.height())), QSize(kMinWidth, kMinHeight));
    }
  }
  show();
  raise();
  activateWindow();
}

void TUnitsTableForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  KeepPlace();
}

// The frame's corner and the inner size, as move() and resize() take them back.
void TUnitsTableForm::KeepPlace() {
  if (!FPlaced) return;
  const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  const QPoint frameCorner = normal.topLeft() - (geometry().topLeft() - pos());
  TablePlace place;
  place.Left = frameCorner.x();
  place.Top = frameCorner.y();
  place.Width = normal.width();
  place.Height = normal.height();
  place.FlagColumns = FModel->FlagColumns();
  if (FSettingsPath.empty()) return;  // a table with no settings file (the benchmarks)
  try {
    WriteTablePlace(FSettingsPath, place);
  } catch (const std::exception&) {
    // The settings written at the end of the run report a file that cannot be written.
  }
}
