#pragma once
// Scratch directories, whole-file helpers and the unit types of a test game, shared by the tests.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "fileio/fileio.h"
#include "unitdata/unittable.h"

// The path separator, to join the parts of a test path.
inline const std::string kSep(1, kPathSeparator);

// A fresh directory, removed with everything in it (also read-only entries) at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "uetest-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FDir = tmpl;
    FRoot = tmpl + kPathSeparator;
  }
  ~ScratchDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(FDir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(FDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FDir, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Dir() const { return FDir; }
  // The directory, ending in a separator.
  const std::string& Root() const { return FRoot; }
  std::string Path(const std::string& relative) const { return FRoot + relative; }
  // Writes a file under the root, creating its directories.
  std::string Put(const std::string& relative, const std::string& bytes = "x") const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
    return Path(relative);
  }

 private:
  std::filesystem::path FDir;
  std::string FRoot;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Empty when the file cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below `dir` with its bytes, by path.
inline std::map<std::string, std::string> FilesBelow(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().string()] = ReadFileBytes(entry.path().string());
  return files;
}

// Unit i of a test game: fields of every kind set, names, weapon names and pictures, and the name
// ids a save writes.
inline TMemUnit TestUnit(std::size_t i) {
  const auto u8 = [](std::size_t v) { return static_cast<std::uint8_t>(v); };
  const auto u16 = [](std::size_t v) { return static_cast<std::uint16_t>(v); };
  TMemUnit u;
  u.SpecialFlags = {u8(i), 0x81, 0, 3};
  u.TerrainFlags = {0x40, u8(i), 2};
  u.Unknown0E = 9;
  u.NameIds = {u16(i), u16(i + 64), u16(i + 128)};
  u.Names = {"Walker " + std::to_string(i), "Walk\xE4r " + std::to_string(i), "W" + std::to_string(i % 100)};
  u.TankSize = 600;
  u.MoveByte = 8 * 5 + 2;
  u.Energy = u8(i + 1);
  u.Weapons[0] = TWeapon{.Power = 7,
                         .Min = 1,
                         .Max = 3,
                         .Ammo = 20,
                         .SpecialUse = 1,
                         .Targets = 0x15,
                         .SpecialType = 2,
                         .GeneralType = 3,
                         .Range = 1,
                         .UnknownFlag = 1,
                         .Pic = u8(i % 35 + 1),
                         .Name = "Gun " + std::to_string(i)};
  u.Weapons[2] = TWeapon{.Power = 300, .Ammo = 2, .Name = {}};
  u.Composition = 0x0305;
  u.Armor = u16(1000 + i);
  u.CargoType = 4;
  u.Jamming = 12;
  u.SpecialMarker = 2;
  u.Unknown55 = 0xFF;
  return u;
}

// Test units 0..count - 1.
inline UnitTable TestTable(std::size_t count) {
  UnitTable table;
  for (std::size_t i = 0; i < count; ++i) table.Append(TestUnit(i));
  return table;
}

inline UnitTable ToTable(const std::vector<TMemUnit>& units) {
  UnitTable table;
  for (const auto& u : units) table.Append(u);
  return table;
}
