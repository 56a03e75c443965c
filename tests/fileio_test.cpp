/*
 * Tests reading whole files and replacing files on disk, alone or several at once. Errors must
 * name the file, and a write that fails must leave the targets with their former bytes. The
 * fixture gives each test its own scratch directory, and ErrorOf turns an exception into its text
 * so that messages can be compared.
 */
#include "fileio/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "testutil.h"

namespace fs = std::filesystem;

namespace {

class FileIoTest : public testing::Test {
 protected:
  std::string File(const std::string& name) const { return FScratch.Path(name); }

  ScratchDir FScratch;
  // Made from FScratch, so it must stay declared after it: members are initialised in the order of
  // declaration.
  fs::path FDir = FScratch.Dir();
};

// The text of the error `read` throws; empty when it throws none.
template <class Read>
std::string ErrorOf(Read read) {
  try {
    read();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace

TEST_F(FileIoTest, ReadsWholeFilesAndNamesTheFileInEveryError) {
  std::string bytes;
  // Multiplying by 7 runs through all 256 byte values, zero bytes and line ends included.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  WriteFileBytes(File("big"), bytes);
  EXPECT_EQ(ReadWholeFile(File("big")), bytes);
  WriteFileBytes(File("empty"), "");
  EXPECT_EQ(ReadWholeFile(File("empty")), "");

  struct Case {
    std::string Path;
    const char* Error;
  };
  const Case cases[] = {
    {File("missing"), "Cannot open file"},
    {FDir.string(), "Cannot open file"},
#if defined(__linux__)
    // Reading its own memory at offset 0 fails with an I/O error, as a failing device would.
    {"/proc/self/mem", "Cannot read file"},
#endif
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf([&] { ReadWholeFile(c.Path); });
    // rfind with position 0 tests only the start, so the text after the colon, the system's
    // reason, is left open.
    EXPECT_EQ(error.rfind(std::string(c.Error) + " " + c.Path + ": ", 0), 0u) << error;
  }
}

TEST_F(FileIoTest, ReadOnlyTargetIsNotReplaced) {
  WriteFileBytes(File("unit.dat"), "former");
  // Renaming over a file needs no write permission on the file itself, so the write has to check
  // for it.
  fs::permissions(File("unit.dat"), fs::perms::owner_read);
  EXPECT_THROW(WriteFileAtomic(File("unit.dat"), "new"), std::runtime_error);
  EXPECT_EQ(ReadFileBytes(File("unit.dat")), "former");
}

TEST_F(FileIoTest, MultiFileWriteIsAllOrNothing) {
  WriteFileBytes(File("a"), "A0");
  WriteFileBytes(File("b"), "B0");
  // The second target is a directory: nothing may change, no temporary may stay.
  fs::create_directory(File("c"));
  // The impossible target comes last, so files replaced one by one would already have changed a
  // and b.
  EXPECT_THROW(WriteFilesAtomic({{File("a"), "A1"}, {File("b"), "B1"}, {File("c"), "C1"}}), std::runtime_error);
  EXPECT_EQ(ReadFileBytes(File("a")), "A0");
  EXPECT_EQ(ReadFileBytes(File("b")), "B0");
  // Just a, b and the directory c.
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 3);
  WriteFilesAtomic({{File("a"), "A1"}, {File("b"), "B1"}});
  EXPECT_EQ(ReadFileBytes(File("a")), "A1");
  EXPECT_EQ(ReadFileBytes(File("b")), "B1");
}

TEST_F(FileIoTest, WriteThroughSymlinkKeepsTheLink) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links: a Linux rule";
#endif
  WriteFileBytes(File("real.dat"), "x");
  fs::create_symlink(File("real.dat"), File("link.dat"));
  // A plain rename onto the link would put a file in its place and leave real.dat as it was.
  WriteFileAtomic(File("link.dat"), "new");
  EXPECT_TRUE(fs::is_symlink(File("link.dat")));
  EXPECT_EQ(ReadFileBytes(File("real.dat")), "new");
}

TEST(FileIo, DirectoryPart) {
  EXPECT_EQ(DirectoryPart("/q/LIB/unit.dat"), "/q/LIB/");
  // Empty and not "./", so that putting a file name behind it gives the same relative path.
  EXPECT_EQ(DirectoryPart("unit.dat"), "");
  EXPECT_EQ(DirectoryPart("/unit.dat"), "/");
}
