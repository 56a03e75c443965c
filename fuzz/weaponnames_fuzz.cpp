// The weapon-names reader on any text. It reads every weapon or refuses a picture number out of
// range and leaves the table as it was; what it read, written as a save writes it, reads back as
// the same pictures and names.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "gametext/namesfiles.h"
#include "namesinput.h"

namespace {

const std::string kPath = "fuzz/ENG/WC000.DAT";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NamesInput input;
  if (!ParseNamesInput(data, size, input)) return 0;
  UnitTable table = input.Table;

  NamesFileInfo info;
  try {
    info = ReadWeaponNamesBytes(input.File, kPath, kDefaultScrambleKey, table);
  } catch (const std::out_of_range& e) {
    FUZZ_CHECK(table == input.Table);
    FUZZ_CHECK(std::string_view(e.what()).find(kPath) != std::string_view::npos);
    return 0;
  }
  FUZZ_CHECK(info.Path == kPath);
  FUZZ_CHECK(info.Marker);
  if (info.Status == NamesFileStatus::Unreadable) {
    FUZZ_CHECK(table == input.Table);
    return 0;
  }
  FUZZ_CHECK(info.Status == NamesFileStatus::Read);
  for (std::size_t i = 0; i < table.Count(); ++i) {
    FUZZ_CHECK(table[i].Names == input.Table[i].Names);
    for (const TWeapon& w : table[i].Weapons)
      FUZZ_CHECK(w.Name.find_first_of(std::string_view("\0\r\n:", 4)) == std::string::npos && w.Name != "-");
  }

  const std::string saved = BuildWeaponNamesFile(table, kDefaultScrambleKey);
  UnitTable back = FreshTableAsSaved(table.Count());
  const NamesFileInfo again = ReadWeaponNamesBytes(saved, kPath, kDefaultScrambleKey, back);
  FUZZ_CHECK(again.Status == NamesFileStatus::Read);
  for (std::size_t i = 0; i < table.Count(); ++i) {
    for (std::size_t w = 0; w < 4; ++w) {
      FUZZ_CHECK(back[i].Weapons[w].Pic == table[i].Weapons[w].Pic);
      FUZZ_CHECK(back[i].Weapons[w].Name == table[i].Weapons[w].Name);
    }
  }
  return 0;
}
