#pragma once
// What the window cannot show as stored, and what a save would change or refuse, in an open document.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/unitdocument.h"
#include "unitdata/unitfields.h"

struct DocumentFinding {
  // What kind of finding it is, for scripts; these never change: trailing-bytes, too-many-records,
  // no-names-file, no-weapon-names-file, unreadable-names-file, unreadable-weapon-names-file,
  // name-ids, name-too-long, composition-shown, jamming-shown, cargo-type-bits,
  // special-marker-shown, picture-shown, group-bits, reserved-byte, reserved-bits.
  std::string Code;
  std::string File;                  // the file it is about
  std::optional<std::size_t> Unit;   // the unit type, when it is about one
  const UnitField* Field = nullptr;  // the field, when it is about one
  std::string Message;               // whole: led by the unit and field it is about
};

// `unitFileBytes` are the bytes the document was opened from: they show what decoding leaves
// out (a partial record at the end, reserved bytes, one-hot groups with several bits).
// File-wide findings first, then unit by unit in field order.
std::vector<DocumentFinding> CheckDocument(const OpenedDocument& opened, std::string_view unitFileBytes);
