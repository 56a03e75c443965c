#pragma once
// A scratch directory for the files the benchmarks read and write, removed at exit.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "fileio/fileio.h"

class ScratchDir {
 public:
  // One directory per program run, shared by every benchmark.
  static const std::string& Root() {
    static ScratchDir dir;
    return dir.FRoot;
  }
  // The subdirectory `name` of the root, made when missing, with a trailing separator.
  static std::string Sub(const std::string& name) {
    const std::string dir = Root() + name + kPathSeparator;
    std::filesystem::create_directories(dir);
    return dir;
  }

 private:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "core-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    FRoot = tmpl + kPathSeparator;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  std::string FRoot;
};
