#pragma once
// The text form for line-based diffs (a git textconv filter): one record field per line, each line
// whole on its own ("Unit 3: Armor = 1200"). Only the unit file's own fields: git hands the filter
// a copy without its companion files, so names would show on one side of a diff only.
#include <string>
#include <vector>

#include "document/unitdocument.h"
#include "unitdata/unitfields.h"

// The record fields among `fields`, in their order.
std::string DocumentToText(const UnitDocument& document, const std::vector<const UnitField*>& fields);
