// The one output writer: a file replaced only when the new one is complete,
// several files all or none, a file of parts set aside in spools, the
// system's reason in every failure, and an output that names an input
// refused.
#include "common/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/child_process.h"

namespace smproc::tools {
namespace {

namespace fs = std::filesystem;
using smproc::testing::read_file;
using smproc::testing::ScratchDir;
using smproc::testing::write_file;

std::size_t entries(const fs::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST(OutputFileTest, ReplacesWholeOrLeavesTheOldFile) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "a.csv", "old a\n");
  write_file(d / "b.csv", "old b\n");
  std::string err;
  ASSERT_TRUE(write_output_file(d / "a.csv", "new a\n", &err)) << err;
  EXPECT_EQ(read_file(d / "a.csv"), "new a\n");

  // The second file cannot be written: neither is replaced.
  EXPECT_FALSE(write_output_files(
      {{d / "a.csv", "newer a\n"}, {d / "gone/b.csv", "new b\n"}}, &err));
  EXPECT_EQ(err, "cannot write " + (d / "gone/b.csv").string() +
                     ": No such file or directory");
  EXPECT_EQ(read_file(d / "a.csv"), "new a\n");
  EXPECT_EQ(entries(d), 2u);  // no temporary left

  fs::create_directory(d / "folder.svg");
  EXPECT_FALSE(write_output_file(d / "folder.svg", "x", &err));
  EXPECT_EQ(err,
            "cannot write " + (d / "folder.svg").string() + ": it is a folder");
  EXPECT_EQ(entries(d), 3u);
}

// An output made of bytes and spools: the parts in order, nothing of the
// spools left in their folder, and a failed spool fails the output, which
// is then left as it was, with the system's reason.
TEST(OutputFileTest, WritesPartsFromSpoolsWholeOrNotAtAll) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "page.html", "old\n");
  SpoolFile rows(d);
  SpoolFile sections(d);
  std::string big;
  for (int i = 0; i < 50000; ++i) big += "<tr>" + std::to_string(i) + "</tr>";
  ASSERT_TRUE(rows.append(big));
  ASSERT_TRUE(rows.append("<tr>last</tr>"));
  ASSERT_TRUE(sections.append("<section/>"));
  EXPECT_EQ(entries(d), 1u);  // the spools have no names
  std::string err;
  ASSERT_TRUE(write_output_parts(
      d / "page.html", {"<head>", &rows, "<mid>", &sections, "."}, &err))
      << err;
  EXPECT_EQ(read_file(d / "page.html"),
            "<head>" + big + "<tr>last</tr><mid><section/>.");
  EXPECT_EQ(entries(d), 1u);

  const SpoolFile nowhere(d / "gone");
  EXPECT_EQ(nowhere.error(), ENOENT);
  EXPECT_FALSE(write_output_parts(d / "page.html", {"x", &nowhere}, &err));
  EXPECT_EQ(err, "cannot write " + (d / "page.html").string() +
                     ": No such file or directory");
  EXPECT_EQ(read_file(d / "page.html"),
            "<head>" + big + "<tr>last</tr><mid><section/>.");
  EXPECT_EQ(entries(d), 1u);  // no temporary left
}

TEST(OutputFileTest, AnOutputNamingAnInputIsFound) {
  ScratchDir scratch;
  const fs::path& d = scratch.path();
  write_file(d / "vel.csv", "data\n");
  fs::create_directory(d / "sub");
  fs::create_symlink(d / "vel.csv", d / "sub/link.csv");
  std::string err;
  for (const fs::path& output :
       {d / "vel.csv", d / "sub/../vel.csv", d / "sub/link.csv"}) {
    EXPECT_TRUE(
        output_is_an_input(output, {d / "other.csv", d / "vel.csv"}, &err))
        << output;
    EXPECT_EQ(err, output.string() + " is also an input (" +
                       (d / "vel.csv").string() +
                       "): the output would replace it; name another output");
  }
  EXPECT_FALSE(output_is_an_input(d / "vel.svg", {d / "vel.csv"}, &err));
}

}  // namespace
}  // namespace smproc::tools
