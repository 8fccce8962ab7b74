// split_lines: both line ends, a last line with or without its line end,
// and empty lines kept where they stand.
#include "common/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace smproc::tools {
namespace {

// One case: the text and the lines split_lines must return, compared by content.
struct LinesCase {
  std::string_view text;
  std::vector<std::string_view> lines;
};

TEST(SplitLinesTest, SplitsAtLfAndCrLfWithoutAnExtraLastLine) {
  // Only "\n" ends a line, and a "\r" goes with the line end only just before it: "a\rb\n" keeps
  // its lone "\r", and "one\r\r\n" loses only the last one. Empty text gives no lines, while "\n"
  // gives one empty line.
  const LinesCase cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\r\n", {"one"}},
      {"one\ntwo", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\r\nthree", {"one", "two", "three"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"one\n\ntwo\n", {"one", "", "two"}},
      {"a\rb\n", {"a\rb"}},
      {"one\r\r\n", {"one\r"}},
      {"  blanks  \t\n", {"  blanks  \t"}},
  };
  for (const LinesCase& c : cases) {
    EXPECT_EQ(split_lines(c.text), c.lines)
        << "text \"" << std::string(c.text) << "\"";
  }
}

// The lines are views into the text, not copies: "first\r\n" is 7 bytes, so the second line starts
// at offset 7.
TEST(SplitLinesTest, LinesPointIntoTheText) {
  const std::string text = "first\r\nsecond";
  const std::vector<std::string_view> lines = split_lines(text);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].data(), text.data());
  EXPECT_EQ(lines[1].data(), text.data() + 7);
}

}  // namespace
}  // namespace smproc::tools
