#pragma once
// A seam for tests: every step of a file write asks here first, so that a test can make any
// one step fail exactly as the system would have failed it.
#include <functional>
#include <string>

enum class FileOp {
  Create,        // a new file, or a target opened to be written in place
  Write,         // the bytes of a file (with its permission bits)
  Flush,         // closing a written file
  Sync,          // forcing a written file to disk
  Link,          // keeping a target's previous file aside under a second name
  Copy,          // the same where the file system has no hard links
  Rename,        // a new file put over its target, or a kept file put back
  Remove,        // a temporary, a kept or a restored-away file
  ReadPrevious,  // reading a target's previous bytes
  MakeFolder,    // a missing folder made for the files of a save
  Owner,         // a new file given the owner and group of the file it replaces
};

const char* FileOpName(FileOp op);

// Returns the errno value the step fails with, or 0 to let it run.
using FileFaultHook = std::function<int(FileOp op, const std::string& path)>;
// An empty hook (the default) lets every step run.
void SetFileFaultHook(FileFaultHook hook);
