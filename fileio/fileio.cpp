/*
 * Holds the path, read and comparison helpers for file handling. UTF-8 text becomes a file system
 * path through FsPath, and whole files are read into a string in chunks under one size limit, with
 * failures thrown with the path in the message. The link count and attribute helpers instead
 * report a system failure through an error code or a false result. The comparisons fold ASCII
 * letters only, so they do not depend on the locale.
 */
#include "fileio/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

std::filesystem::path FsPath(const std::string& utf8) {
#if defined(_WIN32)
  return fs::path(std::u8string(utf8.begin(), utf8.end()));  // a char8_t string is read as UTF-8
#else
  return fs::path(utf8);
#endif
}

std::string Utf8Path(const std::filesystem::path& path) {
#if defined(_WIN32)
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.string();
#endif
}

std::uintmax_t HardLinkCount(const std::string& path, std::error_code& error) {
  error.clear();
#if defined(_WIN32)
  // Asks for attributes only and shares everything, so that a file in use elsewhere can still be
  // opened. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder as well.
  const HANDLE file =
      ::CreateFileW(FsPath(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error.assign(static_cast<int>(::GetLastError()), std::system_category());
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = ::GetFileInformationByHandle(file, &info) != 0;
  // The error is fetched before the handle is closed, since that call may change it.
  if (!read) error.assign(static_cast<int>(::GetLastError()), std::system_category());
  ::CloseHandle(file);
  return read ? info.nNumberOfLinks : 0;
#else
  return fs::hard_link_count(FsPath(path), error);
#endif
}

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  std::string msg = what + " " + path;
  if (err != 0) msg += ": " + std::string(std::strerror(err));
  throw std::runtime_error(msg);
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::error_code ec;
  // On POSIX, opening a folder for reading succeeds and only the read fails, so folders are turned
  // away here with a clearer message.
  if (fs::is_directory(FsPath(path), ec)) Fail("Cannot open file", path, EISDIR);
#if !defined(_WIN32)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot open file", path, errno);
  std::string bytes;
  struct stat st {};
  // The size is a hint only: a file may grow or shrink while it is read, and some report none.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the call before any byte arrived; the read is simply repeated.
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      const int err = errno;
      ::close(fd);
      Fail("Cannot read file", path, err);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Checked after each chunk, so the bytes read pass the limit by at most one 64 KiB chunk. A
    // file of exactly 16 MiB is accepted.
    if (bytes.size() > kMaxReadBytes) {
      ::close(fd);
      throw std::runtime_error(TooLargeMessage("The file " + path));
    }
  }
  ::close(fd);
  return bytes;
#else
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) Fail("Cannot open file", path, errno);
  try {
    std::string bytes;
    char buffer[65536];
    // The last, short read puts the stream in a failed state yet still delivers bytes, hence the
    // gcount test: 70000 bytes arrive as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
      if (bytes.size() > kMaxReadBytes) throw std::length_error(TooLargeMessage("The file " + path));
    }
    return bytes;
  } catch (const std::length_error&) {
    throw;
  } catch (const std::exception&) {
    // The stream's own message does not say which file.
    Fail("Cannot read file", path, errno);
  }
#endif
}

std::string TooLargeMessage(const std::string& what) {
  // The shift turns bytes into MiB, so a limit of 16 << 20 is shown as 16.
  return what + " is larger than " + std::to_string(kMaxReadBytes >> 20) +
         " MiB, far more than any file of a game holds; it is not read. Check that it is the file you meant.";
}

bool ResetFileAttributes(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(FsPath(path), ec);
  if (ec || !fs::is_regular_file(st)) return false;
  if ((st.permissions() & fs::perms::owner_write) != fs::perms::none) return false;
  // With `add` the other permission bits stay; the default option would replace them all.
  fs::permissions(FsPath(path), fs::perms::owner_write, fs::perm_options::add, ec);
  return !ec;
}

namespace {
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // A name that is the beginning of another sorts before it: "UNIT" comes before "unit.dat".
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
}

std::string DirectoryPart(const std::string& path) {
#if defined(_WIN32)
  const auto pos = path.find_last_of("\\/:");
#else
  const auto pos = path.find_last_of(kPathSeparator);
#endif
  // Keeps the separator, so a file name can be appended as it is: "LIB/UNIT.DAT" gives "LIB/".
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}
