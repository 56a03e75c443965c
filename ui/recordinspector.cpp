/*
 * Shows the bytes of the current unit's record in a window of its own and ties them to the main
 * window's controls in both directions. Session signals end in one Refresh, which rebuilds
 * FRecords and FFileRecords, hands the bytes to the hex view and then redraws the texts from them.
 * Focus and hover in the main window decide which control's bits are lit; focus can also move the
 * selection, from which readouts and survey are drawn. A byte chosen in the hex view goes the
 * other way, through the field of its bits to a control that gets the focus. Empty FRecords means
 * no open file, and the Show methods test for it before they index.
 */
#include "recordinspector.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <string>

#include "besideplace.h"
#include "document/documentedit.h"
#include "document/fieldvalues.h"
#include "document/recordsurvey.h"
#include "editsession.h"
#include "fieldtips.h"
#include "recordhexview.h"
#include "unitdata/unitfields.h"
#include "widgets/cp1252.h"

namespace {

QString Hex(std::size_t value, int digits = 2) {
  return QString::fromStdString(HexText(static_cast<std::uint32_t>(value), digits));
}
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The record field whose bytes a control stands for: a name's line id for the name.
const UnitField* RecordFieldOf(const UnitField& field) {
  // A record field comes back as the same pointer, so LitBits and ShowLit can compare pointers to
  // tell it from a name, which comes back as its id field instead.
  if (field.Home == FieldHome::Record) return &field;
  if (field.Member == "Names") return FindUnitField("NameIds[" + std::to_string(field.Index) + "]");
  return nullptr;
}

// The bits of the field's value a binding shows: first and count.
std::pair<int, int> ValueBits(const ControlBinding& b, const UnitField& field) {
  // A binding with a BitCount of 0 stands for the whole field, whatever its FirstBit says.
  return b.BitCount == 0 ? std::pair{0, static_cast<int>(field.BitCount)} : std::pair{b.FirstBit, b.BitCount};
}

// Turns value bits into record bits by adding the field's FirstBit. With FirstBit 4, a part of 3
// bits from value bit 2 gives n = 6, 7, 8: bits 6 and 7 of the first byte and bit 0 of the next. A
// name lights all bits of its id, because the binding's own bits do not count within that id.
RecordHexView::Bits LitBits(const ControlBinding& b) {
  RecordHexView::Bits lit{};
  const UnitField* field = RecordFieldOf(*b.Field);
  if (field == nullptr) return lit;
  const auto [first, count] = field == b.Field ? ValueBits(b, *field) : std::pair{0, static_cast<int>(field->BitCount)};
  for (int v = first; v < first + count; ++v) {
    const int n = field->FirstBit + v;
    if (n >= static_cast<int>(8 * field->Size)) break;  // a part wider than its word reaches nothing more
    lit[field->Offset + static_cast<std::size_t>(n / 8)] |= static_cast<std::uint8_t>(1u << (n % 8));
  }
  return lit;
}

// A whole field states its own Max, a part the most its bits can hold: 3 bits give 0..7. A count
// of 32 needs its own case, since shifting a 32-bit 1 by 32 is undefined.
QString RangeText(const UnitField& field, int count, bool whole) {
  if (whole && field.Coding == FieldCoding::OneHot) return QStringLiteral("0 or one of %1 bits").arg(field.BitCount);
  if (whole) return QStringLiteral("0..%1").arg(field.Max);
  return QStringLiteral("0..%1").arg(count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1);
}

// Goes from the highest address down, so the first byte ends up lowest: 34 12 becomes 0x12, then
// 0x1234. The caller must see to it that start + size stays within the record; ShowReadouts does
// so with `room`.
std::uint32_t LittleEndian(const TFileUnit& bytes, int start, int size) {
  std::uint32_t value = 0;
  for (int k = size - 1; k >= 0; --k) value = (value << 8) | bytes[static_cast<std::size_t>(start + k)];
  return value;
}

// The order is that of the table rows and of kReadoutNames; a new row needs its name at the same
// place, and kReadoutRows must stay last because it is the count.
enum ReadoutRow { U8, S8, U16, S16, U32, S32, BitsRow, TextRow, kReadoutRows };
const char* const kReadoutNames[kReadoutRows] = {"Unsigned 8-bit", "Signed 8-bit",         "Unsigned 16-bit",
                                                 "Signed 16-bit",  "Unsigned 32-bit",      "Signed 32-bit",
                                                 "Bits",           "Text (code page 1252)"};

}  // namespace

// Qt::Window makes this a window of its own although it has a parent, which still owns and deletes
// it.
TRecordInspectorForm::TRecordInspectorForm(TEditSession& session, Controls controls, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), FSession(session), FControls(std::move(controls)), FMainWindow(mainWindow) {
  setObjectName(QStringLiteral("RecordInspectorForm"));
  setWindowTitle(QStringLiteral("Record Inspector"));

  FUnitLabel = new QLabel(this);
  FUnitLabel->setObjectName(QStringLiteral("InspectorUnit"));
  FHexView = new RecordHexView(this);
  FFieldInfo = new QLabel(this);
  FFieldInfo->setObjectName(QStringLiteral("FieldInfo"));
  FFieldInfo->setWordWrap(true);
  FFieldInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FNote = new QLabel(this);
  FNote->setObjectName(QStringLiteral("InspectorNote"));
  FNote->setWordWrap(true);

  FReadouts = new QTableWidget(kReadoutRows, 1, this);
  FReadouts->setObjectName(QStringLiteral("DataInspector"));
  FReadouts->horizontalHeader()->hide();
  FReadouts->horizontalHeader()->setStretchLastSection(true);
  FReadouts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < kReadoutRows; ++r) {
    FReadouts->setVerticalHeaderItem(r, new QTableWidgetItem(QString::fromLatin1(kReadoutNames[r])));
    // The items are made once here; ShowReadouts only changes their texts and would find a null
    // item without this.
    FReadouts->setItem(r, 0, new QTableWidgetItem);
  }
  // Rows of one line, all in sight: the readouts are read at a glance.
  FReadouts->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FReadouts->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  FReadouts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FReadouts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Wide enough for the longest row name beside the longest number, the largest 32-bit value with
  // its hex form, plus 40 pixels of slack.
  FReadouts->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Text (code page 1252)")) +
                             fontMetrics().horizontalAdvance(QStringLiteral("4294967295 (0xFFFFFFFF)")) + 40);
  // Must follow the setting of the row height, as length() is the sum of the rows. With both
  // scroll bars off, a smaller height would hide the last rows with no way to reach them.
  FReadouts->setFixedHeight(FReadouts->verticalHeader()->length() + 2 * FReadouts->frameWidth() + 2);

  FSurveyHeading = new QLabel(this);
  FSurveyHeading->setObjectName(QStringLiteral("SurveyHeading"));
  FSurveyHeading->setWordWrap(true);
  FSurvey = new QTreeWidget(this);
  FSurvey->setObjectName(QStringLiteral("SurveyList"));
  FSurvey->setHeaderHidden(true);
  FSurvey->setRootIsDecorated(true);
  FSurvey->setUniformRowHeights(true);
  connect(FSurvey, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { SurveyItemClicked(item); });
  // Activation adds the keyboard: Enter on a unit does what a click does.
  connect(FSurvey, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { SurveyItemClicked(item); });

  // Labels of fixed height: a new text, at every step, moves nothing and lays out nothing again.
  const int line = fontMetrics().lineSpacing();
  for (auto [label, lines] : {std::pair{FUnitLabel, 1}, {FFieldInfo, 2}, {FNote, 1}, {FSurveyHeading, 2}}) {
    label->setFixedHeight(lines * line + 4);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignored lets a long text leave the width of the window alone; it wraps or is cut off
    // instead.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }

  auto* survey = new QVBoxLayout;
  survey->addWidget(FSurveyHeading);
  survey->addWidget(FSurvey, 1);
  auto* lower = new QHBoxLayout;
  lower->addWidget(FReadouts, 0, Qt::AlignTop);
  lower->addLayout(survey, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FUnitLabel);
  layout->addWidget(FHexView, 0, Qt::AlignLeft);
  layout->addWidget(FFieldInfo);
  layout->addWidget(FNote);
  layout->addLayout(lower, 1);

  // What is lit follows the control in use and not the selection, so ShowLit has no place here.
  connect(FHexView, &RecordHexView::SelectionChanged, this, [this] {
    ShowReadouts();
    ShowSurvey();
  });
  connect(FHexView, &RecordHexView::Chosen, this, &TRecordInspectorForm::Chosen);

  // A tool of the window: it follows the session and is told nothing by hand.
  const auto documentChanged = [this] {
    // The count is part of the survey's key: unit labels in the list can change while the bytes of
    // the surveyed column stay the same. A mere change of the current unit or of the typed values
    // does not raise it, so the list can then be kept.
    ++FDocumentSteps;
    Queue();
  };
  connect(&FSession, &TEditSession::UnitChanged, this, documentChanged);
  connect(&FSession, &TEditSession::CurrentUnitChanged, this, &TRecordInspectorForm::Queue);
  connect(&FSession, &TEditSession::DocumentReset, this, documentChanged);
  connect(&FSession, &TEditSession::Saved, this, documentChanged);
  connect(&FSession, &TEditSession::EditingChanged, this, &TRecordInspectorForm::Queue);
  // The signal is sent for the whole application; FocusChanged itself sorts out the other windows.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
  // The control that already has the focus sends no signal, so it is taken up by hand.
  FocusChanged(FMainWindow->focusWidget());
}

// When ~QWidget runs, the members of this class are already destroyed, yet QObject would drop the
// connections only after that. A focus change in between would run the lambdas on dead members,
// hence the cut by hand.
TRecordInspectorForm::~TRecordInspectorForm() {
  // Closing as a QWidget changes the focus: nothing of this class may be reached from then on.
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(&FSession, nullptr, this, nullptr);
}

// Qt offers a window shortcut in the windows whose widgets hold its action, so the actions given
// here also answer while the inspector is the active window.
void TRecordInspectorForm::AddWindowActions(const QList<QAction*>& actions) { addActions(actions); }

// An event filter sees only the objects it is installed on, so each descendant needs it. Widgets
// created in the area later are not watched until this is called again; a repeated call does not
// filter a widget twice.
void TRecordInspectorForm::WatchControls(QWidget& area) {
  area.installEventFilter(this);
  for (QWidget* w : area.findChildren<QWidget*>()) w->installEventFilter(this);
}

void TRecordInspectorForm::ShowBeside(const QWidget& mainWindow) {
  // Shown, it is brought up to date by showEvent; already shown, it follows the session.
  if (!FPlaced) {
    // Placed on the first showing only, so that a place and size the user gives the window later
    // are kept.
    FPlaced = true;
    const QSize least = minimumSizeHint().expandedTo(QSize(200, 200));
    // Asks for the main window's height but at least 600: beside a window 900 high it wants 900,
    // beside one 500 high 600, unless its own size hint is larger.
    PlaceBeside(*this, mainWindow,
                sizeHint().expandedTo(QSize(least.width(), std::max(mainWindow.geometry().height(), 600))), least);
  }
  show();
  raise();
  activateWindow();
}

// Queue does nothing while the window is hidden, and FocusChanged then only notes the control;
// this refresh makes up for what was missed.
void TRecordInspectorForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

// Joins a burst of signals into one Refresh, run once control is back in the event loop. If
// Refresh runs directly in the meantime, as from showEvent, it clears FQueued and the timer finds
// nothing left to do.
void TRecordInspectorForm::Queue() {
  if (FQueued || !isVisible()) return;
  FQueued = true;
  QTimer::singleShot(0, this, [this] {
    if (FQueued) Refresh();
  });
}

// FQueued is cleared first, so that a change arriving during the refresh can queue another one.
void TRecordInspectorForm::Refresh() {
  FQueued = false;
  if (!FSession.IsOpen()) {
    FUnitLabel->setText(QStringLiteral("No unit file is open."));
    FRecords.clear();
    FFileRecords.clear();
    FHexView->SetBytes({}, {}, {});
    FSurvey->clear();
    FSurveyHeading->clear();
    return;
  }
  const UnitDocument& doc = FSession.Document();
  const int unit = FSession.CurrentUnit();
  const std::size_t at = static_cast<std::size_t>(unit);
  FRecords = DocumentRecords(doc);
  FFileRecords = FileRecords(doc);
  // A copy, not a reference: the slot is overwritten below with the bytes on screen. From then on
  // FRecords is the document with the typed values in it, and the survey counts those.
  const TFileUnit stored = FRecords.at(at);
  // The typed unit is turned into bytes, then six of them, 0x10 to 0x15, are taken from the stored
  // record. They therefore never differ from it and are not underlined as typed.
  TFileUnit shown = UnitRecordBytes(FSession.ShownUnit());
  std::copy(stored.begin() + 0x10, stored.begin() + 0x16, shown.begin() + 0x10);  // the name ids a save writes
  FRecords[at] = shown;
  FHexView->SetBytes(FRecords[at], stored, FFileRecords.at(at));
  QString label = Text(UnitLabel(doc, at));
  if (FRecords[at] != stored) label += QStringLiteral(" (typed values not yet stored are underlined)");
  FUnitLabel->setText(label);
  setWindowTitle(QStringLiteral("Record Inspector - ") + Text(UnitLabel(doc, at)));
  ShowLit();
  // Reads its bytes back from the hex view, so SetBytes has to come before it.
  ShowReadouts();
  ShowSurvey();
}

// Climbs from the widget to the nearest ancestor with a binding, since focus and pointer may be on
// an inner part such as the edit of a spin box. The main window itself is not asked.
std::optional<TRecordInspectorForm::Lit> TRecordInspectorForm::ControlAt(QWidget* widget) const {
  for (QWidget* w = widget; w != nullptr && w != FMainWindow; w = w->parentWidget())
    if (std::optional<ControlBinding> b = FControls.BindingOf(w)) return Lit{w, *b};
  return std::nullopt;
}

void TRecordInspectorForm::FocusChanged(QWidget* now) {
  // Focus that goes nowhere or to another window, this one included, leaves FFocus alone: the
  // control last used stays lit while the user works in the inspector.
  if (now == nullptr || now->window() != FMainWindow) return;
  FFocus = ControlAt(now);
  if (!isVisible()) return;
  // The selection goes to the bytes of the control in use, so that its survey is at hand.
  if (FFocus && !FRecords.empty()) {
    const RecordHexView::Bits lit = LitBits(FFocus->Binding);
    // Finds the span of lit bytes and counts the lit bits. A flag at bit 5 gives bits = 1 and
    // onlyBit = 5, so that bit is selected; three bits across two bytes select both bytes and no
    // bit.
    int first = -1, last = -1, bits = 0, onlyBit = -1;
    for (int k = 0; k < static_cast<int>(kFileUnitSize); ++k) {
      if (lit[k] == 0) continue;
      if (first < 0) first = k;
      last = k;
      for (int b = 0; b < 8; ++b)
        if ((lit[k] >> b) & 1u) {
          ++bits;
          onlyBit = b;
        }
    }
    // A selection that holds a byte of the control stays (a bit only when it is the control's).
    const int start = FHexView->SelectionStart();
    const int end = start + FHexView->SelectionLength() - 1;
    const int bit = FHexView->SelectedBit();
    const bool inside =
        start <= last && end >= first && (bit < 0 || (start >= first && ((lit[start] >> bit) & 1u) != 0));
    // A control without bytes in the record, first still -1, leaves the selection where it is.
    if (first >= 0 && !inside) FHexView->Select(first, last - first + 1, bits == 1 ? onlyBit : -1);
  }
  ShowLit();
}

// Only watches: the events go on to their widgets. Entering a widget that has no binding, nor an
// ancestor with one, does not clear FHover; only leaving the bound control does.
bool TRecordInspectorForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Enter) {
      if (std::optional<Lit> lit = ControlAt(widget)) {
        FHover = lit;
        if (isVisible()) ShowLit();
      }
    } else if (FHover && FHover->Control == widget) {
      // Leaving a part of the control (the edit of a spin box) leaves nothing of it.
      FHover.reset();
      if (isVisible()) ShowLit();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TRecordInspectorForm::ShowLit() {
  // The pointer goes before the focus, and the focus shows again once the pointer has left.
  // Control is tested besides the optional, so an entry whose Control is null counts as none.
  const std::optional<Lit>& lit = FHover && FHover->Control ? FHover : FFocus;
  if (!lit || !lit->Control || FRecords.empty()) {
    FHexView->SetLit({});
    FFieldInfo->setText(
        QStringLiteral("Move the pointer over a control of the unit, or give it the focus, to see "
                       "its bytes; click a byte to go to its control."));
    return;
  }
  FHexView->SetLit(LitBits(lit->Binding));
  const UnitField& field = *lit->Binding.Field;
  const QString name = Text(field.Name);
  const UnitField* record = RecordFieldOf(field);
  if (record == nullptr) {
    FFieldInfo->setText(QStringLiteral("%1: kept in the weapon-names file, not in the record").arg(name));
    return;
  }
  // Another pointer means a name: the bytes hold only its line id, so no range or value of the
  // field is given.
  if (record != &field) {
    FFieldInfo->setText(QStringLiteral("%1: kept in the unit-names file, on the line that %2 numbers (%3); a save "
                                       "renumbers it")
                            .arg(name, Text(record->Name), RecordPlace(*record)));
    return;
  }
  const auto [first, count] = ValueBits(lit->Binding, field);
  const bool whole = first == 0 && count == field.BitCount;
  // Value bits become bits of the stored word by adding FirstBit: with FirstBit 4, a part from
  // value bit 2 is placed at bit 6.
  const QString place = whole ? RecordPlace(field) : RecordPlace(field, field.FirstBit + first, count);
  QString title = name;
  if (count == 1)
    if (const FieldPart* part = PartAtBit(field, first); part != nullptr && !part->Caption.empty())
      title += QStringLiteral(" \"%1\"").arg(Text(part->Caption));
  const std::size_t at = static_cast<std::size_t>(FSession.CurrentUnit());
  const auto value = [&](const TFileUnit& bytes) {
    return GetFieldBits(field, FileUnitToMemUnit(bytes), whole ? 0 : first, whole ? 0 : count);
  };
  const std::uint32_t shown = value(FRecords[at]);
  // Read from the session and not from FRecords, whose entry for this unit holds the typed values
  // since Refresh.
  const std::uint32_t stored =
      GetFieldBits(field, FSession.Record(FSession.CurrentUnit()), whole ? 0 : first, whole ? 0 : count);
  const std::uint32_t file = value(FFileRecords[at]);
  QString values = QStringLiteral("value %1").arg(shown);
  if (shown != stored) values += QStringLiteral(" as typed, %1 stored").arg(stored);
  // Both are compared with the file, because a typed value can return to the file's while the
  // stored one still differs: typed 5, stored 3, file 5 shows all three.
  if (shown != file || stored != file) values += QStringLiteral("; in the file: %1").arg(file);
  FFieldInfo->setText(QStringLiteral("%1: %2, %3. %4").arg(title, place, RangeText(field, count, whole), values));
}

void TRecordInspectorForm::ShowReadouts() {
  if (FRecords.empty()) return;
  const TFileUnit& bytes = FHexView->Shown();
  const int start = FHexView->SelectionStart();
  const int length = FHexView->SelectionLength();
  const int room = static_cast<int>(kFileUnitSize) - start;
  const auto set = [&](int row, const QString& text) { FReadouts->item(row, 0)->setText(text); };
  // Numbers start at the first selected byte whatever the length of the selection. One that would
  // run past the record shows "-": at offset 86 two bytes are left, enough for 16 bits but not for
  // 32.
  const auto number = [&](int row, int size, bool isSigned) {
    if (size > room) return set(row, QStringLiteral("-"));
    const std::uint32_t u = LittleEndian(bytes, start, size);
    if (!isSigned) return set(row, QStringLiteral("%1 (%2)").arg(u).arg(Hex(u, 2 * size)));
    // Below four bytes the sign is worked out by hand: 0xFE is 254 with its top bit set, so 254 -
    // 256 = -2. Four bytes take the sign from the cast to int32_t.
    const long long s = size == 4 ? static_cast<long long>(static_cast<std::int32_t>(u))
                                  : static_cast<long long>(u) - ((u >> (8 * size - 1)) ? (1LL << (8 * size)) : 0);
    set(row, QString::number(s));
  };
  number(U8, 1, false);
  number(S8, 1, true);
  number(U16, 2, false);
  number(S16, 2, true);
  number(U32, 4, false);
  number(S32, 4, true);
  // At most four bytes of the run, in the order of their offsets and each with its highest bit
  // first: 05 reads 00000101.
  QStringList bits;
  for (int k = start; k < start + std::min(length, 4); ++k)
    bits << QStringLiteral("%1").arg(bytes[static_cast<std::size_t>(k)], 8, 2, QLatin1Char('0'));
  set(BitsRow, bits.join(QLatin1Char(' ')));
  // Built with an explicit length, so that a zero byte does not end the text; what cannot be
  // printed becomes a middle dot below.
  std::string text(reinterpret_cast<const char*>(bytes.data()) + start, static_cast<std::size_t>(length));
  QString shown = AnsiToQString(text);
  for (QChar& c : shown)
    if (!c.isPrint()) c = QChar(u'\u00B7');
  set(TextRow, QStringLiteral("\"%1\"").arg(shown));
  const QString selection =
      length == 1 ? Hex(start) : QStringLiteral("%1..%2").arg(Hex(start), Hex(start + length - 1));
  FReadouts->setToolTip(QStringLiteral("The bytes from %1, read little-endian").arg(selection));
}

// Lists the units by the selected bit or byte: for a bit the units that have it set, for a byte
// each value in use with its units beneath. The list is rebuilt only when its key changes.
void TRecordInspectorForm::ShowSurvey() {
  if (FRecords.empty()) {
    FSurvey->clear();
    FSurveyKey = {};
    return;
  }
  const UnitDocument& doc = FSession.Document();
  const std::size_t offset = static_cast<std::size_t>(FHexView->SelectionStart());
  const int bit = FHexView->SelectedBit();
  const int current = FSession.CurrentUnit();
  // What no field holds is not in the document: its values are the file's.
  const bool carried = bit < 0 ? !FieldsAtByte(offset).empty() : FieldAtBit(offset, bit) != nullptr;
  const std::vector<TFileUnit>& records = carried ? FRecords : FFileRecords;
  // The key also holds the byte of each unit, since typing changes FRecords without raising
  // FDocumentSteps. An equal key means equal rows, so the tree keeps its scroll position and
  // closed branches.
  SurveyKey key{static_cast<int>(offset), bit, FDocumentSteps, {}};
  key.Column.reserve(records.size());
  for (const TFileUnit& r : records) key.Column.push_back(r[offset]);
  if (key == FSurveyKey) {
    // The same list: only the unit on screen is another one.
    for (QTreeWidgetItemIterator it(FSurvey); *it != nullptr; ++it) {
      const QVariant unit = (*it)->data(0, Qt::UserRole);
      QFont f = (*it)->font(0);
      // Rows for a value carry no unit and are passed over, as are rows whose weight is already
      // right.
      if (!unit.isValid() || f.bold() == (unit.toInt() == current)) continue;
      f.setBold(unit.toInt() == current);
      (*it)->setFont(0, f);
    }
    return;
  }
  FSurveyKey = std::move(key);
  FSurvey->clear();
  // Without a parent the item goes to the top level. The unit's index under UserRole is what
  // SurveyItemClicked and the bold pass above read.
  const auto unitItem = [&](QTreeWidgetItem* parent, std::size_t unit) {
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FSurvey);
    item->setText(0, Text(UnitLabel(doc, unit)));
    item->setData(0, Qt::UserRole, static_cast<int>(unit));
    if (static_cast<int>(unit) == current) {
      QFont f = item->font(0);
      f.setBold(true);
      item->setFont(0, f);
    }
  };
  QString what;
  if (bit >= 0) {
    const UnitField* field = FieldAtBit(offset, bit);
    what = QStringLiteral("bit %1 of %2").arg(bit).arg(Hex(offset));
    if (field != nullptr) {
      QString name = Text(field->Name);
      // PartAtBit counts in bits of the field's value, so the bit of the byte is converted first.
      if (const FieldPart* part = PartAtBit(*field, FieldValueBit(*field, offset, bit));
          part != nullptr && !part->Caption.empty())
        name += QStringLiteral(" \"%1\"").arg(Text(part->Caption));
      what += QStringLiteral(" (%1)").arg(name);
    }
    const std::vector<std::size_t> units = UnitsWithBit(records, offset, bit);
    what += QStringLiteral(": set in %1 of %2 units").arg(units.size()).arg(records.size());
    for (std::size_t unit : units) unitItem(nullptr, unit);
  } else {
    // Several fields can share a byte, each with some of its bits, so the heading names them all.
    const std::vector<const UnitField*> fields = FieldsAtByte(offset);
    what = Hex(offset);
    if (!fields.empty()) {
      QStringList names;
      for (const UnitField* f : fields) names << Text(f->Name);
      what += QStringLiteral(" (%1)").arg(names.join(QStringLiteral(", ")));
    }
    const std::vector<ValueUse> values = ByteValues(records, offset);
    what += QStringLiteral(": %1 %2 in %3 units")
                .arg(values.size())
                .arg(values.size() == 1 ? QStringLiteral("value") : QStringLiteral("values"))
                .arg(records.size());
    for (const ValueUse& v : values) {
      auto* item = new QTreeWidgetItem(FSurvey);
      item->setText(0, QStringLiteral("%1 (%2): %3 %4")
                           .arg(Hex(v.Value))
                           .arg(v.Value)
                           .arg(v.Units.size())
                           .arg(v.Units.size() == 1 ? QStringLiteral("unit") : QStringLiteral("units")));
      for (std::size_t unit : v.Units) unitItem(item, unit);
    }
    FSurvey->expandAll();
  }
  if (!carried) what += QStringLiteral(", as in the file; no field holds it and a save writes 0");
  FSurveyHeading->setText(what);
}

void TRecordInspectorForm::SurveyItemClicked(QTreeWidgetItem* item) {
  // A row for a value holds no unit, and a click on it chooses nothing.
  const QVariant unit = item->data(0, Qt::UserRole);
  if (unit.isValid()) emit UnitChosen(unit.toInt());
}

void TRecordInspectorForm::Chosen(int offset, int bit) {
  const std::size_t at = static_cast<std::size_t>(offset);
  const QString where = bit < 0 ? Hex(at) : QStringLiteral("Bit %1 of %2").arg(bit).arg(Hex(at));
  // A byte goes to the control of its lowest bit that has one.
  const UnitField* field = nullptr;
  QWidget* control = nullptr;
  // For a byte, tries bits 0 to 7; for a bit, only that one. The first field found is kept so that
  // the note can name it even if no control turns up. If bits 0..3 belong to a field without a
  // control and 4..7 to one with, the search ends at bit 4 with the second field.
  for (int b = bit < 0 ? 0 : bit; b <= (bit < 0 ? 7 : bit) && control == nullptr; ++b) {
    const UnitField* f = FieldAtBit(at, b);
    if (f == nullptr) continue;
    if (field == nullptr) field = f;
    if (QWidget* c = FControls.ControlShowing(*f, FieldValueBit(*f, at, b))) {
      field = f;
      control = c;
    }
  }
  if (field == nullptr) {
    FNote->setText(where + QStringLiteral(": no field holds it; a save writes 0."));
    return;
  }
  QString name = Text(field->Name);
  if (control == nullptr) {
    FNote->setText(QStringLiteral("%1 is %2: no control shows it.").arg(where, name));
    return;
  }
  // Qt gives no focus to a disabled widget, so the note says why nothing moves.
  if (!control->isEnabled()) {
    FNote->setText(QStringLiteral("%1 is %2, whose control is off.").arg(where, name));
    return;
  }
  FNote->setText(QStringLiteral("%1 is %2.").arg(where, name));
  // The window is activated first, because a widget gets the keyboard only in the active window.
  // The new focus then comes back through FocusChanged, which lights the control's bytes.
  FMainWindow->activateWindow();
  control->setFocus(Qt::OtherFocusReason);
}
