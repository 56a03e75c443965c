/*
 * Deals with text that arrived in another encoding than expected. RefuseEncodingMixUps compares
 * new names with the stored ones, and Utf16ToUtf8 decodes in a single pass, counting lines for its
 * messages; neither depends on the other.
 */
#include "encodings.h"

#include <stdexcept>

#include "document/fieldvalues.h"
#include "gametext/codepage.h"

void RefuseEncodingMixUps(const UnitDocument& document, const std::vector<FieldEdit>& edits) {
  for (const FieldEdit& e : edits) {
    const auto* text = std::get_if<std::string>(&e.Value);
    // Leaves just text edits of units in the table, so the lookup of the old text below has a
    // valid field and index.
    if (text == nullptr || e.Field == nullptr || !e.Field->IsText() || e.Unit >= document.Units.Count()) continue;
    const std::string& old = GetFieldText(*e.Field, document.Units[e.Unit]);
    // The first test matters for plain ASCII: "Tank" converts to itself, so an unchanged name
    // would otherwise count as a mix-up.
    if (*text == old || *text != AnsiToUtf8(old)) continue;
    ThrowValueError(document, e.Unit, *e.Field,
                    QuoteExcerpt(AnsiToUtf8(*text)) + " is " + QuoteExcerpt(AnsiToUtf8(old)) +
                        " with its UTF-8 bytes read as Windows-1252: the changes went through the wrong "
                        "code page. Open the dump as UTF-8 (or dump and apply with --encoding cp1252)");
  }
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t line = 1;
  auto unit = [&](std::size_t at) {
    const auto a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  auto refuse = [&](const std::string& what) {
    throw std::invalid_argument("Line " + std::to_string(line) + ": " + what +
                                ", so the file is no UTF-16 text: save the sheet as CSV in UTF-8");
  };
  // Comes before the loop because `unit` reads two bytes at a time without a check of its own.
  if (bytes.size() % 2 != 0) refuse("the file ends in half a UTF-16 character");
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    char32_t c = unit(at);
    if (c >= 0xDC00 && c <= 0xDFFF) refuse("a UTF-16 surrogate without its first half");
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (at + 3 >= bytes.size() || unit(at + 2) < 0xDC00 || unit(at + 2) > 0xDFFF)
        refuse("a UTF-16 surrogate without its second half");
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // step after it passes over the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    }
    if (c == '\n') ++line;
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}
