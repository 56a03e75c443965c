#include "unitstable.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "changemark.h"
#include "errorreport.h"
#include "widgets/nameedit.h"
#include "widgets/spinedit.h"

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 560;
constexpr int kMinWidth = 400;

// The editors of the window's own controls: a spin edit over the field's range (a number typed
// beyond it is refused with the message when the cell is left), a name edit with its file's limit.
class UnitsDelegate : public QStyledItemDelegate {
 public:
  UnitsDelegate(const UnitsModel& model, const QSortFilterProxyModel& proxy, QObject* parent)
      : QStyledItemDelegate(parent), FModel(model), FProxy(proxy) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const UnitField& field = FModel.Field(FProxy.mapToSource(index).column());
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

 private:
  static constexpr int kWeaponNameLimit = 16;
  const UnitsModel& FModel;
  const QSortFilterProxyModel& FProxy;
};

}  // namespace

TUnitsTableForm::TUnitsTableForm(const UnitDocument& document, const UnitTable& saved, QWidget* parent)
    : QWidget(parent, Qt::Window), FDoc(document) {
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

  FTable = new QTableView(this);
  FTable->setObjectName(QStringLiteral("UnitsTable"));
  FTable->setModel(FFilterModel);
  FTable->setItemDelegate(new UnitsDelegate(*FModel, *FFilterModel, FTable));
  FTable->setSortingEnabled(true);
  FTable->sortByColumn(-1, Qt::AscendingOrder);  // in the file's order until a header is clicked
  FTable->setSelectionBehavior(QAbstractItemView::SelectItems);
  FTable->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double-click goes to the unit, so it does not edit: F2, typing, or a click on the selected cell do.
  FTable->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::SelectedClicked);
  FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 6);
  FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FTable->horizontalHeader()->setDefaultSectionSize(64);
  // Headers whole: each column as wide as its caption, a name column as a name of its file's length.
  for (int c = 0; c < FModel->columnCount(); ++c) {
    const QString caption = FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    int width = FTable->fontMetrics().horizontalAdvance(caption) + 24;
    const UnitField& field = FModel->Field(c);
    if (field.IsText()) {
      const qsizetype chars = field.TextLimit > 0 ? static_cast<qsizetype>(field.TextLimit) : 16;
      width = std::max(width, FTable->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('n'))) + 12);
    }
    FTable->setColumnWidth(c, std::max(width, 44));
  }
  // Reported once the editor has closed, so that the focus comes back to the table after the box.
  connect(
      FModel, &UnitsModel::Refused, this, [](const QString& message) { ReportError(message); }, Qt::QueuedConnection);
  connect(FTable, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { emit UnitChosen(FFilterModel->mapToSource(index).row()); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(FFilter);
  layout->addWidget(FTable);
  resize(kWidth, kHeight);
  UpdateCaption();
}

void TUnitsTableForm::UpdateCaption() {
  const std::string name = std::filesystem::path(FDoc.UnitFileName).filename().string();
  setWindowTitle(QStringLiteral("All Units - ") + QFile::decodeName(QByteArray::fromStdString(name)));
}

void TUnitsTableForm::UnitChanged(int unit) { FModel->UnitChanged(unit); }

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
    const QScreen* screen = mainWindow.screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, kWidth, kHeight);
    const QRect main = mainWindow.frameGeometry();
    // The frame is not known before the first show: leave room for a title bar and borders.
    constexpr int kFrame = 32;
    const int right = area.right() - main.right();
    const int left = main.left() - area.left();
    // Beside the main window on the side with more room; over it, at the screen's edge, when
    // neither side has room for a useful table.
    const int room = std::max(right, left) - kFrame;
    const int width = std::min(kWidth, room >= kMinWidth ? room : area.width() - kFrame);
    const int height = std::min(std::max(kHeight, main.height()), area.height() - kFrame);
    int x = right >= left ? main.right() + 1 : main.left() - width - kFrame / 2;
    x = std::clamp(x, area.left(), area.right() - width - kFrame / 2);
    const int y = std::clamp(main.top(), area.top(), area.bottom() - height - kFrame);
    resize(width, height);
    move(x, y);
  }
  show();
  raise();
  activateWindow();
}
