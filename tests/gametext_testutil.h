#pragma once
// A scratch directory for the game-text tests, removed with everything in it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "unitdata/fileio.h"

class GameTextDir {
 public:
  GameTextDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gametext-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl + kPathSeparator;
  }
  ~GameTextDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  GameTextDir(const GameTextDir&) = delete;
  GameTextDir& operator=(const GameTextDir&) = delete;

  // Root directory, ending in a separator.
  const std::string& Root() const { return root_; }
  // Writes a file under the root, creating its directories.
  std::string Put(const std::string& relative, const std::string& bytes = "x") const {
    const std::string path = root_ + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(root_ + relative);
    return root_ + relative;
  }

 private:
  std::string root_;
};
