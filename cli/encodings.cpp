#include "encodings.h"

#include <stdexcept>

#include "document/fieldvalues.h"
#include "gametext/codepage.h"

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
