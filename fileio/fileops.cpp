/*
 * Wraps the single system steps of a save and the handle that owns an open descriptor. A step asks
 * the fault hook, makes its system call and turns a failure into a FileOpError with the step, the
 * path and an errno value. The Sys functions hide the differences between Windows and POSIX, so
 * the read and write loops exist once. A new file is created, written, synced and closed, in that
 * order, before it is renamed, as syncing needs the open handle. The hook is one static object
 * shared by all steps, with no lock around it.
 */
#include "fileio/fileops.h"

#include "fileio/fileio.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Built on first use, so it is ready whatever the order in which other static objects are
// initialised.
FileFaultHook& Hook() {
  static FileFaultHook hook;
  return hook;
}

// Asks the seam whether this step fails; throws as the system call would have.
void Step(FileOp op, const std::string& path) {
  if (!Hook()) return;
  // When the hook gives an error, the throw comes before the system call, so the step leaves the
  // disk untouched.
  if (const int err = Hook()(op, path); err != 0) throw FileOpError(op, path, err);
}

void Check(bool ok, FileOp op, const std::string& path) {
  // Reads errno itself, so nothing that may change errno can stand between the failing call and
  // this check.
  if (!ok) throw FileOpError(op, path, errno);
}

// On Windows std::filesystem may give the system's own error number: its errno kin is what the
// messages and the save's decisions (EACCES, EEXIST, ...) read.
void Check(const std::error_code& ec, FileOp op, const std::string& path) {
  if (ec) throw FileOpError(op, path, ec.default_error_condition().value());
}

#if defined(_WIN32)
int SysOpen(const std::string& path, int flags) {
  // Without _O_BINARY the runtime would write each '\n' as "\r\n" and change the file's size and
  // offsets.
  return ::_wopen(FsPath(path).c_str(), flags | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long SysWrite(int fd, const char* p, std::size_t n) { return ::_write(fd, p, static_cast<unsigned>(n)); }
long long SysRead(int fd, char* p, std::size_t n) { return ::_read(fd, p, static_cast<unsigned>(n)); }
bool SysSeekStart(int fd) { return ::_lseeki64(fd, 0, SEEK_SET) == 0; }
bool SysTruncate(int fd, std::size_t size) { return ::_chsize_s(fd, static_cast<long long>(size)) == 0; }
bool SysSync(int fd) { return ::_commit(fd) == 0; }
bool SysClose(int fd) { return ::_close(fd) == 0; }
bool SysChmod(int, int) { return true; }  // the attributes of a new file are the default ones
constexpr int kCreateFlags = _O_WRONLY | _O_CREAT | _O_EXCL;
constexpr int kRewriteFlags = _O_RDWR;
constexpr int kReadFlags = _O_RDONLY;
#else
// 0600 applies only when a file is created and keeps it private to its owner until SysChmod sets
// the final bits. O_CLOEXEC keeps the descriptor out of programs the process starts.
int SysOpen(const std::string& path, int flags) { return ::open(path.c_str(), flags | O_CLOEXEC, 0600); }
long long SysWrite(int fd, const char* p, std::size_t n) { return ::write(fd, p, n); }
long long SysRead(int fd, char* p, std::size_t n) { return ::read(fd, p, n); }
bool SysSeekStart(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }
bool SysTruncate(int fd, std::size_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }
bool SysSync(int fd) { return ::fsync(fd) == 0; }
bool SysClose(int fd) { return ::close(fd) == 0; }
bool SysChmod(int fd, int mode) { return ::fchmod(fd, static_cast<mode_t>(mode)) == 0; }
// O_EXCL makes the open fail when the name is taken, so an existing file is never overwritten by a
// create.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL;
// There is no O_TRUNC, so the previous bytes can still be read through this descriptor before they
// are replaced.
constexpr int kRewriteFlags = O_RDWR;
constexpr int kReadFlags = O_RDONLY;
#endif

// Replaces the content from offset 0 and then cuts the rest: 100 bytes written over 150 leave 50
// to be truncated. `op` only labels the errors, so plain writes and copies share this loop.
void WriteAllRaw(int fd, FileOp op, const std::string& path, const std::string& bytes, int mode) {
  Check(SysSeekStart(fd), op, path);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const long long n = SysWrite(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as a failure too, or the loop could run forever. A partial write
    // is fine: the next turn goes on from where it stopped.
    Check(n > 0, op, path);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  Check(SysTruncate(fd, bytes.size()), op, path);
  // Comes last, and may take away write permission without harm, since POSIX checks that when a
  // file is opened, not on each write.
  if (mode >= 0) Check(SysChmod(fd, mode), op, path);
}

}  // namespace

const char* FileOpName(FileOp op) {
  switch (op) {
    case FileOp::Create:
      return "create";
    case FileOp::Write:
      return "write";
    case FileOp::Flush:
      return "flush";
    case FileOp::Sync:
      return "sync";
    case FileOp::Link:
      return "link";
    case FileOp::Copy:
      return "copy";
    case FileOp::Rename:
      return "rename";
    case FileOp::Remove:
      return "remove";
    case FileOp::ReadPrevious:
      return "read previous";
    case FileOp::MakeFolder:
      return "make folder";
    case FileOp::Owner:
      return "owner";
  }
  return "?";
}

void SetFileFaultHook(FileFaultHook hook) { Hook() = std::move(hook); }

// The base class is initialised first, so the message is built from `path` before the path is
// moved into the member.
FileOpError::FileOpError(FileOp op, std::string path, int err)
    : std::runtime_error(std::string(FileOpName(op)) + " " + path + ": " + std::strerror(err)),
      Op(op),
      Path(std::move(path)),
      Err(err) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far would leak if it were not closed here. The source is left with
    // -1, so only one handle closes the one taken over.
    if (FFd >= 0) SysClose(FFd);
    FFd = std::exchange(other.FFd, -1);
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (FFd >= 0) SysClose(FFd);
}

// The caller must close the returned descriptor; the destructor no longer will.
int FileHandle::Release() { return std::exchange(FFd, -1); }

FileHandle CreateNewFile(const std::string& path) {
  Step(FileOp::Create, path);
  const int fd = SysOpen(path, kCreateFlags);
  Check(fd >= 0, FileOp::Create, path);
  return FileHandle(fd);
}

FileHandle OpenForRewrite(const std::string& path) {
  Step(FileOp::Create, path);
  const int fd = SysOpen(path, kRewriteFlags);
  Check(fd >= 0, FileOp::Create, path);
  return FileHandle(fd);
}

void WriteAllBytes(FileHandle& file, const std::string& path, const std::string& bytes, int mode) {
  Step(FileOp::Write, path);
  WriteAllRaw(file.Fd(), FileOp::Write, path, bytes, mode);
}

void SyncFile(FileHandle& file, const std::string& path) {
  Step(FileOp::Sync, path);
  Check(SysSync(file.Fd()), FileOp::Sync, path);
}

void CloseFile(FileHandle& file, const std::string& path) {
  // Released before anything can throw. Otherwise the destructor would close the number a second
  // time, when it may already belong to another file.
  const int fd = file.Release();
  // Asks the hook directly instead of through Step, because the released descriptor has to be
  // closed before the throw.
  if (const int err = Hook() ? Hook()(FileOp::Flush, path) : 0; err != 0) {
    SysClose(fd);
    throw FileOpError(FileOp::Flush, path, err);
  }
  // The result matters: some file systems report a failed write only on close.
  Check(SysClose(fd), FileOp::Flush, path);
}

void KeepOwner(FileHandle& file, const std::string& path, long long uid, long long gid) {
  Step(FileOp::Owner, path);
#if defined(_WIN32)
  (void)file, (void)uid, (void)gid;  // a new file's owner is the user who saves; there is no group
#else
  struct stat st {};
  Check(::fstat(file.Fd(), &st) == 0, FileOp::Owner, path);
  // Saves a call that a user without the right to change ownership could be refused, though
  // nothing would change.
  if (static_cast<long long>(st.st_uid) == uid && static_cast<long long>(st.st_gid) == gid) return;
  Check(::fchown(file.Fd(), static_cast<uid_t>(uid), static_cast<gid_t>(gid)) == 0, FileOp::Owner, path);
#endif
}

std::string ReadPreviousBytes(FileHandle& file, const std::string& path) {
  Step(FileOp::ReadPrevious, path);
  // The descriptor's offset may be anywhere after earlier reads or writes, so reading starts over
  // from the beginning.
  Check(SysSeekStart(file.Fd()), FileOp::ReadPrevious, path);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const long long n = SysRead(file.Fd(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    Check(n > 0, FileOp::ReadPrevious, path);
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::string ReadPreviousBytes(const std::string& path) {
  // The hook is not asked here, as the overload called below asks it; one read is thus one step to
  // the hook.
  const int fd = SysOpen(path, kReadFlags);
  Check(fd >= 0, FileOp::ReadPrevious, path);
  FileHandle file(fd);
  return ReadPreviousBytes(file, path);
}

void LinkFile(const std::string& existing, const std::string& newName) {
  Step(FileOp::Link, newName);
  std::error_code ec;
  fs::create_hard_link(FsPath(existing), FsPath(newName), ec);
  Check(ec, FileOp::Link, newName);
}

void CopyToNewFile(const std::string& newName, const std::string& bytes, int mode) {
  Step(FileOp::Copy, newName);
  // Opened directly and not with CreateNewFile, so that a failure is reported as Copy and the hook
  // is asked once.
  FileHandle file(SysOpen(newName, kCreateFlags));
  // Stands before the try block on purpose: if the name was taken, the file there is not ours, and
  // the clean-up below must not remove it.
  Check(file.IsOpen(), FileOp::Copy, newName);
  try {
    WriteAllRaw(file.Fd(), FileOp::Copy, newName, bytes, mode);
    Check(SysSync(file.Fd()), FileOp::Copy, newName);
    Check(SysClose(file.Release()), FileOp::Copy, newName);
  } catch (...) {
    file = FileHandle();  // closed first: Windows removes no file that is open
    std::error_code ec;
    // An error of the removal is dropped, so that the caller sees the one that stopped the copy.
    fs::remove(FsPath(newName), ec);
    throw;
  }
}

void RenameFile(const std::string& from, const std::string& to) {
  Step(FileOp::Rename, from);
  std::error_code ec;
  fs::rename(FsPath(from), FsPath(to), ec);
  // Both the hook and the error name the file being moved, not its target.
  Check(ec, FileOp::Rename, from);
}

void RemoveFile(const std::string& path) {
  Step(FileOp::Remove, path);
  std::error_code ec;
  fs::remove(FsPath(path), ec);
  // A file that is already gone is no error: fs::remove then returns false and leaves `ec` clear.
  Check(ec, FileOp::Remove, path);
}

bool MakeFolder(const std::string& path) {
  std::error_code ec;
  // Tested before the hook is asked, so an existing folder does not count as a step. An error here
  // is not final, as the creation below sets `ec` anew.
  if (fs::is_directory(FsPath(path), ec)) return false;
  Step(FileOp::MakeFolder, path);
  const bool made = fs::create_directory(FsPath(path), ec);
  Check(ec, FileOp::MakeFolder, path);
  if (!made) throw FileOpError(FileOp::MakeFolder, path, EEXIST);  // a file of that name is in the way
  return true;
}

void RemoveEmptyFolder(const std::string& path) {
  std::error_code ec;
  const fs::path folder = FsPath(path);
  // fs::remove refuses a folder that is not empty, so a file that appears after the test is not
  // lost.
  if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
}
