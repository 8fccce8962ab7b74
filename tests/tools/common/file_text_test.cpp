// read_file_text: every byte as it is on disk; a file that cannot be read,
// is not a regular file or is too large refused with its name and the
// reason.
#include "common/file_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/child_process.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

TEST(ReadFileTextTest, ReadsEveryByteUnchanged) {
  const std::string contents[] = {
      "",
      "one line without its end",
      "dos\r\nlines\r\n",
      std::string("nul \0 inside\n\xff\xfe", 16),
      std::string(100000, 'x') + "\n",
  };
  ScratchDir scratch;
  for (const std::string& bytes : contents) {
    const fs::path path = scratch.path() / "file.txt";
    write_file(path, bytes);
    std::string text = "left over";
    std::string err;
    EXPECT_TRUE(read_file_text(path, &text, &err)) << err;
    EXPECT_EQ(text, bytes);
    EXPECT_EQ(err, "");
  }
}

TEST(ReadFileTextTest, RefusesWhatIsNotARegularFileOfBoundedSize) {
  // Each refusal names the file and the reason, leaves the text alone and
  // never waits (a named pipe nobody writes to, a device without end).
  ScratchDir scratch;
  const fs::path fifo = scratch.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(scratch.path() / "folder");
  write_file(scratch.path() / "big", std::string(1001, 'x'));
  const struct {
    fs::path path;
    std::size_t most;
    std::string reason;
  } cases[] = {
      {scratch.path() / "no such.csv", kMostInputBytes,
       ": cannot read: No such file or directory"},
      {scratch.path() / "folder", kMostInputBytes, ": is a folder, not a file"},
      {fifo, kMostInputBytes, ": is a named pipe, not a regular file"},
      {"/dev/zero", kMostInputBytes, ": is a device, not a regular file"},
      {scratch.path() / "big", 1000,
       ": 1001 bytes, more than the 1000 bytes "
       "an input may hold"},
  };
  for (const auto& c : cases) {
    std::string text = "kept";
    std::string err;
    EXPECT_FALSE(read_file_text(c.path, &text, &err, c.most)) << c.path;
    EXPECT_EQ(err, c.path.string() + c.reason);
    EXPECT_EQ(text, "kept");
  }
}

TEST(ReadFileTextTest, HeadOfALongFile) {
  ScratchDir scratch;
  write_file(scratch.path() / "long", "header\n" + std::string(5000, '1'));
  std::string text, err;
  ASSERT_TRUE(read_file_head(scratch.path() / "long", 10, &text, &err)) << err;
  EXPECT_EQ(text, "header\n111");
  EXPECT_FALSE(read_file_head(scratch.path() / "folder", 10, &text, &err));
}

}  // namespace
}  // namespace smproc::tools
