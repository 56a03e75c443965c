#pragma once
// Whole-file reads and atomic writes. Errors are std::runtime_error naming the path.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

std::string ReadWholeFile(const std::string& path);
// Bytes go to a temporary file beside the target, which then replaces it by one rename.
// On failure the target is as it was and no temporary file is left.
void WriteFileAtomic(const std::string& path, const std::string& bytes);
// Several files: every temporary file is written in full before any target is replaced, so a
// failure to create or write one (a full disk, a read-only file, a directory in the way)
// changes no target. The targets are then replaced one by one, in order; if a rename fails
// there, the targets before it are already new and those after it still old: this step is not
// yet undone.
void WriteFilesAtomic(const std::vector<std::pair<std::string, std::string>>& files);
// Gives the owner write permission where it lacks it; failures are ignored.
void ResetFileAttributes(const std::string& path);
// Names of files, sections and keys that match as on Windows: ASCII letters without regard to case.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Up to and including the last separator (on Windows also ':'); empty when there is none.
std::string DirectoryPart(const std::string& path);
