/*
 * Builds a unit's line for lists and tests a unit against a typed filter. Both take the names from
 * one helper, which leaves out empty ones, so the filter searches the same names that the line
 * shows.
 */
#include "unitfilter.h"

#include <QStringList>

#include "widgets/cp1252.h"

namespace {

QStringList UnitNames(const UnitDocument& document, std::size_t unit) {
  QStringList names;
  // Without the names file the list is empty, so only the number can match.
  if (!document.HaveNames()) return names;
  for (const std::string& name : document.Units[unit].Names)
    if (!name.empty()) names << AnsiToQString(name);
  return names;
}

}  // namespace

QString UnitListText(const UnitDocument& document, std::size_t unit) {
  QString text = QString::number(unit);
  const QStringList names = UnitNames(document, unit);
  if (!names.isEmpty()) text += QStringLiteral("  ") + names.join(QStringLiteral(" / "));
  return text;
}

bool UnitMatchesFilter(const UnitDocument& document, std::size_t unit, const QString& filter) {
  const QString wanted = filter.trimmed();
  if (wanted.isEmpty()) return true;
  bool isNumber = false;
  const qulonglong number = wanted.toULongLong(&isNumber);
  // The number must match whole, so "1" does not find unit 10 by number. A miss goes on to the
  // names, which may hold digits too.
  if (isNumber && number == unit) return true;
  for (const QString& name : UnitNames(document, unit))
    if (name.contains(wanted, Qt::CaseInsensitive)) return true;
  return false;
}
