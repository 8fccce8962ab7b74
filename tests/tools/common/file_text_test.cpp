// read_file_text: every byte as it is on disk, and a message naming the
// file when it cannot be read.
#include "common/file_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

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

TEST(ReadFileTextTest, MissingFileIsNamedAndTextIsLeftAlone) {
  ScratchDir scratch;
  const fs::path path = scratch.path() / "no such.csv";
  std::string text = "kept";
  std::string err;
  EXPECT_FALSE(read_file_text(path, &text, &err));
  EXPECT_EQ(err, path.string() + ": cannot read");
  EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace smproc::tools
