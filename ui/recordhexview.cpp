/*
 * Draws a unit record as rows of hex bytes with their characters beside them, and below these the
 * bits of the first selected byte, with hex and bit cells tinted by the field that holds them.
 * Measure prepares texts and cell sizes for the current font; ByteRect and BitRect turn the sizes
 * into the places that painting, clicks and tips share. Clicks and arrow keys change the selection
 * through Select, which keeps it inside the record and signals a change. Chosen is a separate
 * signal, sent for a plain click or Enter.
 */
#include "recordhexview.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "changemark.h"
#include "document/fieldvalues.h"
#include "fieldtips.h"
#include "unitdata/unitfields.h"
#include "widgets/cp1252.h"

namespace {

constexpr int kMargin = 4;
constexpr int kPerRow = 16;
// Rounded up, so that a last row with fewer bytes still counts: 36 bytes would take (36 + 15) / 16
// = 3 rows.
constexpr int kRows = (static_cast<int>(kFileUnitSize) + kPerRow - 1) / kPerRow;
constexpr int kGap = 6;  // between the two halves of a row
const QColor kNoField{224, 224, 224};
const QColor kLitFrame{200, 40, 40};

QString Hex(std::uint32_t value, int digits) { return QString::fromStdString(HexText(value, digits)); }

// The record's fields in their order, so that neighbours get hues far apart.
int RecordFieldIndex(const UnitField* field) {
  // Counts the record fields that stand before this one. The match is by address, so the pointer
  // must come from UnitFields(); a copy of a field gives -1.
  int k = 0;
  for (const UnitField& f : UnitFields()) {
    if (&f == field) return k;
    if (f.Home == FieldHome::Record) ++k;
  }
  return -1;
}

QColor TintOf(const UnitField* field) {
  if (field == nullptr) return kNoField;
  // Steps of 67 degrees give the hues 0, 67, 134, 201, 268, 335, 42 and so on. As 67 and 360 share
  // no factor, a hue comes back only after 360 fields. The low saturation keeps the text on top
  // readable.
  return QColor::fromHsv((RecordFieldIndex(field) * 67) % 360, 48, 255);
}

// The text a byte shows in the code page: a dot for control characters.
QChar ByteChar(std::uint8_t byte) {
  // Filled at the first call, then only looked up. A byte that converts to no text gets the dot
  // too.
  static const std::array<QChar, 256> kChars = [] {
    std::array<QChar, 256> chars;
    for (int v = 0; v < 256; ++v) {
      const QString text = AnsiToQString(std::string(1, static_cast<char>(v)));
      chars[static_cast<std::size_t>(v)] = text.isEmpty() || !text[0].isPrint() ? QChar(u'\u00B7') : text[0];
    }
    return chars;
  }();
  return kChars[byte];
}

}  // namespace

RecordHexView::RecordHexView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RecordHexView"));
  setFocusPolicy(Qt::StrongFocus);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Needs the fixed-width font set above, as it prepares the texts and sizes from font().
  Measure();
}

namespace {

QStaticText Prepared(const QString& text, const QFont& font) {
  QStaticText t(text);
  // Plain text, so that a character such as "<" is never taken for the start of markup.
  t.setTextFormat(Qt::PlainText);
  t.setPerformanceHint(QStaticText::AggressiveCaching);
  // The layout holds for this font only: a painter with another font set would make Qt lay the
  // text out again at drawing.
  t.prepare(QTransform(), font);
  return t;
}

void DrawCentered(QPainter& p, const QRect& r, const QStaticText& text) {
  const QSizeF size = text.size();
  p.drawStaticText(QPointF(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2),
                   text);
}

}  // namespace

// Has to run again whenever the font changes, since texts and cell sizes are both kept from here.
void RecordHexView::Measure() {
  QFont bold = font();
  bold.setBold(true);
  for (int v = 0; v < 256; ++v) {
    const QString hex = QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    FByteTexts[static_cast<std::size_t>(v)] = Prepared(hex, font());
    FBoldByteTexts[static_cast<std::size_t>(v)] = Prepared(hex, bold);
    FCharTexts[static_cast<std::size_t>(v)] = Prepared(QString(ByteChar(static_cast<std::uint8_t>(v))), font());
  }
  // The digits serve twice in the bit row: 0 to 7 as the captions, 0 and 1 as the values.
  for (int d = 0; d < 8; ++d) FDigitTexts[static_cast<std::size_t>(d)] = Prepared(QString::number(d), font());
  const QFontMetrics m(font());
  FCharWidth = m.horizontalAdvance(QLatin1Char('0'));
  FCellWidth = 2 * FCharWidth + 12;  // room for the marks around the selection
  FRowHeight = m.height() + 6;
  FOffsetWidth = m.horizontalAdvance(QStringLiteral("0x00")) + 8;
}

QColor RecordHexView::FieldTint(int offset) {
  // Worked out once: a paint asks for every byte.
  static const std::array<QColor, kFileUnitSize> kTints = [] {
    std::array<QColor, kFileUnitSize> tints;
    for (std::size_t at = 0; at < kFileUnitSize; ++at) {
      const std::vector<const UnitField*> fields = FieldsAtByte(at);
      // Where several fields share a byte, the first one gives the tint; the bit row shows them
      // apart.
      tints[at] = TintOf(fields.empty() ? nullptr : fields.front());
    }
    return tints;
  }();
  return kTints.at(static_cast<std::size_t>(offset));
}

namespace {

// The tint of the field of each bit of each byte.
QColor BitTint(std::size_t offset, int bit) {
  static const std::array<std::array<QColor, 8>, kFileUnitSize> kTints = [] {
    std::array<std::array<QColor, 8>, kFileUnitSize> tints;
    for (std::size_t at = 0; at < kFileUnitSize; ++at)
      for (int b = 0; b < 8; ++b) tints[at][static_cast<std::size_t>(b)] = TintOf(FieldAtBit(at, b));
    return tints;
  }();
  return kTints.at(offset).at(static_cast<std::size_t>(bit));
}

}  // namespace

QSize RecordHexView::sizeHint() const {
  // The characters start 12 pixels after the last hex column; paintEvent and mousePressEvent work
  // out the same value and must change with it.
  const int textLeft = ByteRect(kPerRow - 1).right() + 12;
  return {textLeft + kPerRow * FCharWidth + kMargin, BitRect(0).bottom() + kMargin + 1};
}

QRect RecordHexView::ByteRect(int offset) const {
  const int column = offset % kPerRow;
  const int x = kMargin + FOffsetWidth + column * FCellWidth + (column >= kPerRow / 2 ? kGap : 0);
  // Row 0 belongs to the column heads, hence the 1. Byte 26 is column 10 of the second byte row: x
  // gets 10 cells and the gap, y is 4 + 2 * FRowHeight.
  return {x, kMargin + (1 + offset / kPerRow) * FRowHeight, FCellWidth, FRowHeight};
}

QRect RecordHexView::BitRect(int bit) const {
  // Bit 7 first, as a number is written; under the first half of the bytes, after a caption.
  const int x = ByteRect(4).left() + (7 - bit) * FCellWidth;
  // The heads take row 0 and the bytes rows 1 to kRows; row kRows + 1 is left for the bit numbers,
  // which paintEvent draws above these cells.
  return {x, kMargin + (kRows + 2) * FRowHeight + 6, FCellWidth, FRowHeight};
}

// Three states of one record: as on screen with the typing, as the document holds it, and as the
// file has it. Painting compares the first with each of the others. The selection is kept.
void RecordHexView::SetBytes(const TFileUnit& shown, const TFileUnit& stored, const TFileUnit& file) {
  if (shown == FShown && stored == FStored && file == FFile) return;
  FShown = shown;
  FStored = stored;
  FFile = file;
  update();
}

void RecordHexView::SetLit(const Bits& lit) {
  if (lit == FLit) return;
  FLit = lit;
  update();
}

// Takes values out of range and fits them in: the start first, since the longest possible length
// depends on it. In a record of 100 bytes, start 98 with length 5 becomes 98 and 2. A bit of -1
// means whole bytes.
void RecordHexView::Select(int start, int length, int bit) {
  start = std::clamp(start, 0, static_cast<int>(kFileUnitSize) - 1);
  length = std::clamp(length, 1, static_cast<int>(kFileUnitSize) - start);
  // A bit makes sense only within a single byte, so a longer run drops it.
  if (length != 1 || bit < 0 || bit > 7) bit = -1;
  // Without this return, a slot that selects the same place again in answer to SelectionChanged
  // would never come to an end.
  if (start == FStart && length == FLength && bit == FBit) return;
  FStart = start;
  FLength = length;
  FBit = bit;
  update();
  emit SelectionChanged();
}

void RecordHexView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Base));
  const QColor text = pal.color(QPalette::Text);
  const QColor dim = pal.color(QPalette::Disabled, QPalette::Text);
  QFont bold = font();
  bold.setBold(true);

  p.setPen(dim);
  // The heads use the byte cells of the first row moved up by one row, so they follow the gap as
  // well. mid(2) cuts the first two characters of the hex text.
  for (int c = 0; c < kPerRow; ++c)
    p.drawText(ByteRect(c).translated(0, -FRowHeight), Qt::AlignCenter, Hex(c, 2).mid(2));
  for (int r = 0; r < kRows; ++r)
    p.drawText(QRect(kMargin, ByteRect(r * kPerRow).top(), FOffsetWidth, FRowHeight), Qt::AlignVCenter,
               Hex(static_cast<std::uint32_t>(r * kPerRow), 2));

  const int textLeft = ByteRect(kPerRow - 1).right() + 12;
  for (int at = 0; at < static_cast<int>(kFileUnitSize); ++at) {
    const QRect cell = ByteRect(at);
    const bool selected = at >= FStart && at < FStart + FLength;
    const bool changed = FShown[at] != FFile[at];
    const QColor tint = FieldTint(at);
    const QRect inner = cell.adjusted(1, 1, -1, -1);
    // The mark of a change stays in sight around the selection.
    if (changed) {
      p.fillRect(inner, kChangedTint);
      // A strip of 3 pixels at the bottom keeps the field's tint in sight under the mark of a
      // change.
      p.fillRect(inner.adjusted(0, inner.height() - 3, 0, 0), tint);
    } else {
      p.fillRect(inner, tint);
    }
    // With a single bit selected, the highlight goes to its cell in the bit row and the hex cell
    // stays plain.
    if (selected && FBit < 0) p.fillRect(cell.adjusted(4, 3, -4, -4), pal.color(QPalette::Highlight));
    p.setPen(selected && FBit < 0 ? pal.color(QPalette::HighlightedText) : text);
    // The painter's font must match the one the text was prepared with: bold for FBoldByteTexts,
    // plain for the others.
    p.setFont(changed ? bold : font());
    DrawCentered(p, cell, (changed ? FBoldByteTexts : FByteTexts)[FShown[at]]);
    if (FShown[at] != FStored[at]) {  // typed, not yet stored
      p.setPen(QPen(text, 1, Qt::DotLine));
      p.drawLine(inner.left() + 3, inner.bottom() - 4, inner.right() - 3, inner.bottom() - 4);
    }
    if (FLit[at] != 0) {
      p.setPen(QPen(kLitFrame, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(cell.adjusted(1, 1, -1, -1));
    }
    // Back to the plain font, in which the character texts were prepared.
    p.setFont(font());
    const int column = at % kPerRow;
    const QRect charCell(textLeft + column * FCharWidth, cell.top(), FCharWidth, FRowHeight);
    if (selected) p.fillRect(charCell, pal.color(QPalette::Highlight));
    p.setPen(selected ? pal.color(QPalette::HighlightedText) : text);
    DrawCentered(p, charCell, FCharTexts[FShown[at]]);
  }

  // The bits of the selected byte, each tinted by the field that holds it.
  p.setPen(text);
  const QRect first = BitRect(7);
  p.drawText(QRect(kMargin, first.top(), first.left() - kMargin - 4, FRowHeight), Qt::AlignVCenter | Qt::AlignRight,
             QStringLiteral("Bits of %1").arg(Hex(static_cast<std::uint32_t>(FStart), 2)));
  // For a run of bytes, the bits are those of its first byte.
  for (int bit = 0; bit < 8; ++bit) {
    const QRect cell = BitRect(bit);
    p.setPen(dim);
    DrawCentered(p, cell.translated(0, -FRowHeight + 4), FDigitTexts[static_cast<std::size_t>(bit)]);
    const std::size_t at = static_cast<std::size_t>(FStart);
    const bool set = (FShown[at] >> bit) & 1u;
    // Compared bit by bit: 0x05 on screen against 0x04 in the file marks bit 0 alone.
    const bool changed = set != (((FFile[at] >> bit) & 1u) != 0);
    const QRect inner = cell.adjusted(1, 1, -1, -1);
    const QColor tint = BitTint(at, bit);
    if (changed) {
      p.fillRect(inner, kChangedTint);
      p.fillRect(inner.adjusted(0, inner.height() - 3, 0, 0), tint);
    } else {
      p.fillRect(inner, tint);
    }
    if (FBit == bit) p.fillRect(cell.adjusted(4, 3, -4, -4), pal.color(QPalette::Highlight));
    p.setPen(FBit == bit ? pal.color(QPalette::HighlightedText) : text);
    DrawCentered(p, cell, FDigitTexts[set ? 1 : 0]);
    if ((FLit[at] >> bit) & 1u) {
      p.setPen(QPen(kLitFrame, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(cell.adjusted(1, 1, -1, -1));
    }
  }
  if (hasFocus()) {
    p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void RecordHexView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  for (int bit = 0; bit < 8; ++bit)
    if (BitRect(bit).contains(at)) {
      // The byte stays, and a run shrinks to its first byte, the one whose bits are on screen.
      Select(FStart, 1, bit);
      emit Chosen(FStart, bit);
      return;
    }
  const int textLeft = ByteRect(kPerRow - 1).right() + 12;
  for (int offset = 0; offset < static_cast<int>(kFileUnitSize); ++offset) {
    const QRect cell = ByteRect(offset);
    const QRect charCell(textLeft + (offset % kPerRow) * FCharWidth, cell.top(), FCharWidth, FRowHeight);
    if (!cell.contains(at) && !charCell.contains(at)) continue;
    // Shift makes a run of bytes to read, and goes nowhere.
    if (event->modifiers() & Qt::ShiftModifier) {
      const int from = std::min(FStart, offset);
      // The run only grows: with bytes 10 to 12 selected, a click on 20 gives 10 to 20, one on 5
      // gives 5 to 12, and one on 11 changes nothing.
      Select(from, std::max(FStart + FLength - 1, offset) - from + 1);
      return;
    }
    Select(offset);
    // Sent after Select, so that a receiver finds the new selection, and sent even when the byte
    // was selected already.
    emit Chosen(offset, -1);
    return;
  }
}

void RecordHexView::keyPressEvent(QKeyEvent* event) {
  int step = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      step = -1;
      break;
    case Qt::Key_Right:
      step = 1;
      break;
    case Qt::Key_Up:
      step = -kPerRow;
      break;
    case Qt::Key_Down:
      step = kPerRow;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter chooses the selection as it stands; the arrows only move it and do not send Chosen.
      emit Chosen(FStart, FBit);
      return;
    default:
      return QWidget::keyPressEvent(event);
  }
  const int last = static_cast<int>(kFileUnitSize) - 1;
  if (event->modifiers() & Qt::ShiftModifier) {
    // Shift moves the end while the start stays fixed, and the end cannot pass it. From byte 10
    // alone, Shift+Down gives an end of 26 and a length of 17; Shift+Up then returns to byte 10.
    const int end = std::clamp(FStart + FLength - 1 + step, FStart, last);
    Select(FStart, end - FStart + 1);
  } else {
    // Steps count from the start of a run and stop at the ends of the record: Up from byte 5 gives
    // -11, which becomes 0.
    Select(std::clamp(FStart + step, 0, last));
  }
}

QString RecordHexView::ByteTip(int offset) const {
  const std::size_t at = static_cast<std::size_t>(offset);
  QStringList lines;
  const std::vector<const UnitField*> fields = FieldsAtByte(at);
  if (fields.empty()) lines << QStringLiteral("%1: no field holds this byte; a save writes 0").arg(Hex(at, 2));
  // A byte shared by several fields gets a line for each of them.
  for (const UnitField* f : fields) {
    const QString range = f->Coding == FieldCoding::OneHot ? QStringLiteral("one bit of %1").arg(f->BitCount)
                                                           : QStringLiteral("0..%1").arg(f->Max);
    lines << FieldTip(QString::fromStdString(f->Name), RecordPlace(*f), range);
  }
  lines << QStringLiteral("Byte %1: %2").arg(Hex(at, 2), Hex(FShown[at], 2));
  if (FShown[at] != FStored[at])
    lines << QStringLiteral("As typed; stored is %1 until the typing is stored").arg(Hex(FStored[at], 2));
  if (FShown[at] != FFile[at]) lines << FileValueLine(Hex(FFile[at], 2));
  return lines.join(QLatin1Char('\n'));
}

QString RecordHexView::BitTip(int bit) const {
  const std::size_t at = static_cast<std::size_t>(FStart);
  const UnitField* field = FieldAtBit(at, bit);
  QString tip = QStringLiteral("Bit %1 of %2").arg(bit).arg(Hex(at, 2));
  if (field == nullptr) return tip + QStringLiteral(": no field holds it; a save writes 0");
  tip += QStringLiteral(": ") + QString::fromStdString(field->Name);
  // The bit's place in the field's value, which can differ from its place in the byte when a field
  // starts inside a byte or spans several.
  const int valueBit = FieldValueBit(*field, at, bit);
  if (const FieldPart* part = PartAtBit(*field, valueBit); part != nullptr && !part->Caption.empty())
    tip += QStringLiteral(" \"%1\"").arg(QString::fromStdString(part->Caption));
  if (field->BitCount > 1) tip += QStringLiteral(", bit %1 of its value").arg(valueBit);
  return tip;
}

bool RecordHexView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QString tip;
    // Both loops stop at the first text found. Only hex and bit cells have tips; over the
    // characters an open tip is hidden.
    for (int bit = 0; bit < 8 && tip.isEmpty(); ++bit)
      if (BitRect(bit).contains(help->pos())) tip = BitTip(bit);
    for (int offset = 0; offset < static_cast<int>(kFileUnitSize) && tip.isEmpty(); ++offset)
      if (ByteRect(offset).contains(help->pos())) tip = ByteTip(offset);
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  if (event->type() == QEvent::FontChange) {
    // Measured before updateGeometry, because sizeHint is worked out from these sizes. The event
    // then still goes on to QWidget.
    Measure();
    updateGeometry();
  }
  return QWidget::event(event);
}
