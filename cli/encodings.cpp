#include "encodings.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "fieldvalues.h"
#include "gametext/codepage.h"

namespace {

// The length of the UTF-8 character at `at`; 0 when the bytes there are none (strict: no
// overlong forms, no surrogates, nothing beyond U+10FFFF).
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t more = 0;
  char32_t c = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= more; ++k) {
    if (at + k >= text.size() || (byte(at + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(at + k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return more + 1;
}

}  // namespace

void RequireUtf8(std::string_view text, const std::string& advice) {
  std::size_t line = 1;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\n') ++line;
    const std::size_t length = CharacterLength(text, at);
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
    const auto* text = std::get_if<std::string>(&e.value);
    if (text == nullptr || e.field == nullptr || !e.field->IsText() || e.unit >= document.Units.Count()) continue;
    const std::string& old = GetFieldText(*e.field, document.Units[e.unit]);
    if (*text == old || *text != AnsiToUtf8(old)) continue;
    ThrowValueError(document, e.unit, *e.field,
                    QuoteText(AnsiToUtf8(*text)) + " is " + QuoteText(AnsiToUtf8(old)) +
                        " with its UTF-8 bytes read as Windows-1252: the changes went through the wrong "
                        "code page. Open the dump as UTF-8 (or dump and apply with --encoding cp1252)");
  }
}
