#include "encodings.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "fieldvalues.h"
#include "gametext/codepage.h"

void RequireUtf8(std::string_view text, const std::string& advice) {
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\n') ++line;
    const std::size_t length = Utf8CharacterLength(text, at);
    if (length == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(text[at])));
      throw std::invalid_argument("Line " + std::to_string(line) + ": byte " + hex + " is not UTF-8; " + advice);
    }
    at += length;
  }
}

void RefuseEncodingMixUps(const UnitDocument& document, const std::vector<FieldEdit>& edits) {
  for (const FieldEdit& e : edits) {
    const auto* text = std::get_if<std::string>(&e.Value);
    if (text == nullptr || e.Field == nullptr || !e.Field->IsText() || e.Unit >= document.Units.Count()) continue;
    const std::string& old = GetFieldText(*e.Field, document.Units[e.Unit]);
    if (*text == old || *text != AnsiToUtf8(old)) continue;
    ThrowValueError(document, e.Unit, *e.Field,
                    QuoteText(AnsiToUtf8(*text)) + " is " + QuoteText(AnsiToUtf8(old)) +
                        " with its UTF-8 bytes read as Windows-1252: the changes went through the wrong "
                        "code page. Open the dump as UTF-8 (or dump and apply with --encoding cp1252)");
  }
}
