#include "fileio/fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  std::string msg = what + " " + path;
  if (err != 0) msg += ": " + std::string(std::strerror(err));
  throw std::runtime_error(msg);
}

// A symbolic link is followed, so the file it points to is replaced and the link stays.
std::string ResolveTarget(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) return resolved.string();
  }
  return path;
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Writes the bytes to a new temporary file beside `target`; returns its path.
std::string WriteTemporary(const std::string& target, const std::string& bytes) {
  std::error_code ec;
  const fs::file_status st = fs::status(target, ec);
  if (fs::exists(st)) {
    if (fs::is_directory(st)) Fail("Cannot create file", target, EISDIR);
    // A read-only file stays protected even though replacing it would be possible.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) Fail("Cannot create file", target, EACCES);
  }
#if !defined(_WIN32)
  std::string tmpl = target + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Fail("Cannot create file", target, errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      RemoveQuietly(tmpl);
      Fail("Cannot write file", target, err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  mode_t mode;
  if (fs::exists(st)) {
    mode = static_cast<mode_t>(st.permissions() & fs::perms::mask);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    RemoveQuietly(tmpl);
    Fail("Cannot write file", target, err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    RemoveQuietly(tmpl);
    Fail("Cannot write file", target, err);
  }
  return tmpl;
#else
  std::mt19937_64 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tmp = target + ".tmp-" + std::to_string(rng() % 1000000000ull);
    if (fs::exists(tmp, ec)) continue;
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) Fail("Cannot create file", target, errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      RemoveQuietly(tmp);
      Fail("Cannot write file", target, 0);
    }
    return tmp;
  }
  Fail("Cannot create file", target, 0);
#endif
}

void Replace(const std::string& tmp, const std::string& target) {
  std::error_code ec;
  fs::rename(tmp, target, ec);
  if (ec) {
    RemoveQuietly(tmp);
    Fail("Cannot create file", target, ec.value());
  }
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) Fail("Cannot open file", path, EISDIR);
#if !defined(_WIN32)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot open file", path, errno);
  std::string bytes;
  struct stat st {};
  // The size is a hint only: a file may grow or shrink while it is read, and some report none.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      Fail("Cannot read file", path, err);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
#else
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("Cannot open file", path, errno);
  try {
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  } catch (const std::exception&) {
    // The stream's own message does not say which file.
    Fail("Cannot read file", path, errno);
  }
#endif
}

void WriteFileAtomic(const std::string& path, const std::string& bytes) {
  const std::string target = ResolveTarget(path);
  Replace(WriteTemporary(target, bytes), target);
}

void WriteFilesAtomic(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::pair<std::string, std::string>> staged;  // temporary, target
  try {
    for (const auto& [path, bytes] : files) {
      const std::string target = ResolveTarget(path);
      staged.emplace_back(WriteTemporary(target, bytes), target);
    }
  } catch (...) {
    for (const auto& s : staged) RemoveQuietly(s.first);
    throw;
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    try {
      Replace(staged[i].first, staged[i].second);
    } catch (...) {
      for (std::size_t j = i + 1; j < staged.size(); ++j) RemoveQuietly(staged[j].first);
      throw;
    }
  }
}

void ResetFileAttributes(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::is_regular_file(st)) return;
  if ((st.permissions() & fs::perms::owner_write) == fs::perms::none)
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string DirectoryPart(const std::string& path) {
#if defined(_WIN32)
  const auto pos = path.find_last_of("\\:");
#else
  const auto pos = path.find_last_of(kPathSeparator);
#endif
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}
