#pragma once
// One rule for finding units, shared by Go to Unit and the table of all units.
#include <QString>
#include <cstddef>

#include "document/unitdocument.h"

// "5  Walker / Walker Mk II / WLK": the unit's number, then its names (when the unit-names file
// was read), empty names left out.
QString UnitListText(const UnitDocument& document, std::size_t unit);

// An empty filter (spaces aside) matches every unit; otherwise the unit whose number it is, and
// every unit with the filter as part of one of its names, without regard to case.
bool UnitMatchesFilter(const UnitDocument& document, std::size_t unit, const QString& filter);
