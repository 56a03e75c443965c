// The unit-names reader on any text. Every record gets the names of its ids as the plain lookup
// finds them, and a file written from those names, marked or plain, reads back as the names as
// saved (cut to 16, 16 and 4) for the ids a save gives.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzzcheck.h"
#include "gametext/namesfiles.h"
#include "namesinput.h"

namespace {

const std::string kPath = "fuzz/ENG/UNIT000.TXT";
constexpr std::array<std::size_t, 3> kNameLimit = {16, 16, 4};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NamesInput input;
  if (!ParseNamesInput(data, size, input)) return 0;
  UnitTable table = input.Table;

  NamesFileInfo info;
  try {
    info = ReadUnitNamesBytes(input.File, kPath, kDefaultScrambleKey, table);
  } catch (const std::runtime_error&) {
    // Too short to test the marker: the only refusal, and the table is as it was.
    FUZZ_CHECK(input.File.size() < 4);
    FUZZ_CHECK(table == input.Table);
    return 0;
  }
  FUZZ_CHECK(info.Path == kPath);
  if (info.Status == NamesFileStatus::Unreadable) {
    FUZZ_CHECK(table == input.Table);
    return 0;
  }
  FUZZ_CHECK(info.Status == NamesFileStatus::Read);
  FUZZ_CHECK(info.Marker == input.File.starts_with("TPWM"));

  // The indexed lookup gives what a scan of the lines gives.
  TextContainer text = ParseTextContainer(input.File, ReadMode::MarkerTested, kDefaultScrambleKey, kPath);
  DosToAnsi(text.Lines);
  for (std::size_t i = 0; i < table.Count(); ++i)
    for (std::size_t k = 0; k < 3; ++k)
      FUZZ_CHECK(table[i].Names[k] == FindTaggedText(table[i].NameIds[k], text.Lines));

  // Saved as read (and also in the other form), then read with the ids the save gives.
  for (const bool scrambled : {info.Marker, !info.Marker}) {
    const std::string saved = BuildUnitNamesFile(table, scrambled, kDefaultScrambleKey);
    UnitTable back = FreshTableAsSaved(table.Count());
    const NamesFileInfo again = ReadUnitNamesBytes(saved, kPath, kDefaultScrambleKey, back);
    FUZZ_CHECK(again.Status == NamesFileStatus::Read);
    FUZZ_CHECK(again.Marker == scrambled);
    for (std::size_t i = 0; i < table.Count(); ++i)
      for (std::size_t k = 0; k < 3; ++k) FUZZ_CHECK(back[i].Names[k] == table[i].Names[k].substr(0, kNameLimit[k]));
  }
  return 0;
}
