#pragma once
// The steps a save is made of, each asking the fault seam first. Errors are FileOpError with the
// errno value; the save turns them into messages that name the user's file.
#include <stdexcept>
#include <string>

#include "fileio/filefaults.h"

struct FileOpError : std::runtime_error {
  FileOpError(FileOp op, std::string path, int err);
  FileOp Op;
  std::string Path;  // the file the step worked on (a temporary or kept file, or the target)
  int Err;
};

// An open file descriptor, closed when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : FFd(fd) {}
  FileHandle(FileHandle&& other) noexcept : FFd(other.FFd) { other.FFd = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  ~FileHandle();
  bool IsOpen() const { return FFd >= 0; }
  int Fd() const { return FFd; }
  int Release();

 private:
  int FFd = -1;
};

// A new file that must not exist yet; EEXIST when it does.
FileHandle CreateNewFile(const std::string& path);
// An existing file, opened to be read and rewritten.
FileHandle OpenForRewrite(const std::string& path);
// Writes all bytes from offset 0, cuts the file there and sets its permission bits (mode < 0: kept).
void WriteAllBytes(FileHandle& file, const std::string& path, const std::string& bytes, int mode);
void SyncFile(FileHandle& file, const std::string& path);
// Gives a new file the owner and group `uid`:`gid`, where they are not its own already.
void KeepOwner(FileHandle& file, const std::string& path, long long uid, long long gid);
void CloseFile(FileHandle& file, const std::string& path);
// All bytes of an open file, from offset 0.
std::string ReadPreviousBytes(FileHandle& file, const std::string& path);
std::string ReadPreviousBytes(const std::string& path);
void LinkFile(const std::string& existing, const std::string& newName);
// A new file `newName` holding `bytes`, with permission bits `mode`, on disk before it returns.
void CopyToNewFile(const std::string& newName, const std::string& bytes, int mode);
void RenameFile(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
// Makes the folder when it is missing (its parent must exist): true when this call made it.
bool MakeFolder(const std::string& path);
// Removes the folder when it is empty; failures are ignored (it is a clean-up).
void RemoveEmptyFolder(const std::string& path);
