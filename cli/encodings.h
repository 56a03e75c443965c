#pragma once
// Text encodings of change files: UTF-8 checked before anything is read, Windows-1252 for CSV
// from older spreadsheets, and names that went through the wrong one on their way.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/documentedit.h"
#include "document/unitdocument.h"

enum class CsvEncoding { Utf8, Cp1252 };

// Throws std::invalid_argument at the first byte that is not UTF-8, naming its line and showing
// it in hex (never the byte itself, which would garble the terminal), followed by `advice`.
void RequireUtf8(std::string_view text, const std::string& advice);

// Throws std::invalid_argument for a name whose new text is exactly its old text's UTF-8 bytes
// read as Windows-1252 ("Spähtrupp" -> "SpÃ¤htrupp"): what a spreadsheet gives back after
// opening a UTF-8 dump in the wrong code page. Edits of units the file does not hold are left to
// EditedUnits.
void RefuseEncodingMixUps(const UnitDocument& document, const std::vector<FieldEdit>& edits);
