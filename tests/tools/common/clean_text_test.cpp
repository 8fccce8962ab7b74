// Text from files and options made safe to show: valid UTF-8 without
// control characters, Latin-1 bytes read as the characters they stand for.
#include "common/clean_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/utf8_check.h"

namespace smproc::tools {
namespace {

using smproc::testing::valid_utf8;

bool has_control(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return s.find("\xC2\x80") != std::string::npos;  // U+0080 at least
}

TEST(CleanTextTest, KeepsUtf8ReadsLatin1AndDropsControls) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"AOM006 Gölcük 東京", "AOM006 Gölcük 東京"},
      {"G\xF6lc\xFCk", "Gölcük"},                // Latin-1
      {"\x1B[31mred\x1B[0m", "[31mred[0m"},      // ESC dropped
      {"a\tb\nc\r\n", "a b c  "},                // line ends become blanks
      {std::string("nul\0byte", 8), "nulbyte"},  // NUL dropped
      {"\x7F\x85x", "x"},                        // DEL and C1 dropped
      {"\xC2\x85y", "y"},                        // U+0085 as UTF-8 dropped
      {"\xC0\xAF", "À¯"},                        // overlong: not UTF-8
      {"\xED\xA0\x80", "í\xC2\xA0"},             // a surrogate: not UTF-8
      {"\xEF\xBF\xBF!", "!"},                    // U+FFFF dropped
      {"\xE6\x9D", "æ"},                         // cut sequence
  };
  for (const auto& c : cases) EXPECT_EQ(clean_text(c.in), c.out) << c.in;
}

TEST(CleanTextTest, EveryByteAndPairComesOutValidAndClean) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; b += 7) {
      const std::string in = {static_cast<char>(a), static_cast<char>(b)};
      const std::string out = clean_text(in);
      ASSERT_TRUE(valid_utf8(out)) << a << " " << b;
      ASSERT_FALSE(has_control(out)) << a << " " << b;
      ASSERT_EQ(clean_text(out), out) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace smproc::tools
