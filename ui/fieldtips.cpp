/*
 * Builds tooltip text from the record's field table: a field found by name is turned into a phrase
 * for its offset and bits, which is then joined with title, range and meaning. The functions keep
 * no state between calls, apart from one constant pattern for flag captions.
 */
#include "fieldtips.h"

#include <QRegularExpression>
#include <stdexcept>
#include <string>

#include "document/fieldvalues.h"
#include "unitdata/unitfields.h"

const UnitField& RecordField(std::string_view name) {
  const UnitField* field = FindUnitField(name);
  if (field == nullptr) throw std::logic_error("No record field " + std::string(name));
  return *field;
}

QString RecordPlace(const UnitField& field, int firstBit, int bitCount) {
  // A negative firstBit also discards the caller's bitCount.
  if (firstBit < 0) {
    firstBit = field.FirstBit;
    bitCount = field.BitCount;
  }
  const int width = static_cast<int>(8 * field.Size);
  const auto hex = [](std::size_t offset) {
    return QString::fromStdString(HexText(static_cast<std::uint32_t>(offset)));
  };
  // The last bit is inclusive: firstBit 3 with bitCount 5 gives "bits 3-7".
  const QString bits = bitCount == 1 ? QStringLiteral("bit %1").arg(firstBit)
                                     : QStringLiteral("bits %1-%2").arg(firstBit).arg(firstBit + bitCount - 1);
  // Tested before the byte case, which a whole 8-bit field would also match. In a 16-bit field at
  // 0x18, bits 8-15 fall through to that case and give 0x18 + 8 / 8 = 0x19.
  if (firstBit == 0 && bitCount == width) return QStringLiteral("offset %1, %2-bit").arg(hex(field.Offset)).arg(width);
  // One byte of a word: the byte's own offset.
  if (bitCount == 8 && firstBit % 8 == 0)
    return QStringLiteral("offset %1, 8-bit (%2 byte of the %3-bit word at %4)")
        .arg(hex(field.Offset + static_cast<std::size_t>(firstBit / 8)),
             firstBit == 0 ? QStringLiteral("low") : QStringLiteral("high"), QString::number(width), hex(field.Offset));
  if (width == 8) return QStringLiteral("offset %1, %2").arg(hex(field.Offset), bits);
  return QStringLiteral("offset %1, %2 of the %3-bit weapon word").arg(hex(field.Offset), bits).arg(width);
}

QString FieldTip(const QString& title, const QString& place, const QString& range, const QString& meaning) {
  QString tip = title;
  // Each separator is added with the part after it, so an empty part leaves no stray punctuation.
  if (!place.isEmpty()) tip += QStringLiteral(": ") + place;
  if (!range.isEmpty()) tip += QStringLiteral(", ") + range;
  if (!meaning.isEmpty()) tip += QStringLiteral(". ") + meaning;
  return tip;
}

QString FlagMeaning(const QString& caption) {
  // Anchored at both ends and upper-case only, so a caption that merely contains such a code is
  // quoted as it stands.
  static const QRegularExpression unknown(QStringLiteral("^[0-9A-F]{2}-[0-7](?: \\((.*)\\))?$"));
  const QRegularExpressionMatch m = unknown.match(caption);
  if (!m.hasMatch()) return QStringLiteral("\"%1\"").arg(caption);
  if (m.captured(1).isEmpty()) return QStringLiteral("meaning not known");
  return QStringLiteral("meaning not known; seen: %1").arg(m.captured(1));
}
