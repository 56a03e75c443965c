#pragma once
// Text encodings of change files: Windows-1252 for CSV from older spreadsheets, UTF-16 for their
// "Unicode text", and names that went through the wrong one on their way (UTF-8 itself is
// checked by RequireUtf8).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/documentedit.h"
#include "document/fieldvalues.h"
#include "document/unitdocument.h"

enum class CsvEncoding { Utf8, Cp1252 };

// Throws std::invalid_argument for a name whose new text is exactly its old text's UTF-8 bytes
// read as Windows-1252 ("Spähtrupp" -> "SpÃ¤htrupp"): what a spreadsheet gives back after
// opening a UTF-8 dump in the wrong code page. Edits of units the file does not hold are left to
// EditedUnits.
void RefuseEncodingMixUps(const UnitDocument& document, const std::vector<FieldEdit>& edits);

// UTF-16 bytes (without the byte-order mark) as UTF-8. Throws std::invalid_argument for an odd
// count of bytes and a surrogate without its pair, naming the line.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
