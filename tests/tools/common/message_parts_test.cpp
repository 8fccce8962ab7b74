// at(), comma_list() and quoted(): the place, the lists and the excerpt in
// the tools' messages.
#include "common/message_parts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace smproc::tools {
namespace {

// The prefix ends in ": " with a blank, ready for the reason to follow it.
TEST(MessagePartsTest, AtNamesFileAndLine) {
  EXPECT_EQ(at("amp3.csv", 1), "amp3.csv:1: ");
  EXPECT_EQ(at("data/AOM006.NS", 18), "data/AOM006.NS:18: ");
}

// Items are joined by ", " with none after the last, and an empty list gives an empty string.
TEST(MessagePartsTest, CommaListJoinsItsItems) {
  EXPECT_EQ(comma_list({}), "");
  EXPECT_EQ(comma_list({"a.NS"}), "a.NS");
  EXPECT_EQ(comma_list({"a.NS", "a.EW", "a.UD"}), "a.NS, a.EW, a.UD");
}

// The excerpt is always in double quotes. "..." is added only when the text is longer than shown:
// "abcde" with 5 shown stays whole, and "abcdef" keeps 5 characters and gets "...". Blanks are
// kept as they are.
TEST(MessagePartsTest, QuotedCutsOnlyWhatIsLongerThanShown) {
  struct Case {
    std::string_view s;
    std::size_t shown;
    std::string want;
  };
  const Case cases[] = {
      {"", 5, "\"\""},
      {"abc", 5, "\"abc\""},
      {"abcde", 5, "\"abcde\""},
      {"abcdef", 5, "\"abcde...\""},
      {"  1.0,  2.0", 40, "\"  1.0,  2.0\""},
      {"x", 0, "\"...\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quoted(c.s, c.shown), c.want)
        << "\"" << std::string(c.s) << "\" shown " << c.shown;
  }
}

}  // namespace
}  // namespace smproc::tools
