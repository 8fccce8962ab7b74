// parse_finite_number: the whole field must be one finite number.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace smproc::tools {
namespace {

TEST(ParseFiniteNumberTest, AcceptsDecimalForms) {
  struct Case {
    std::string_view s;
    double want;
  };
  const Case cases[] = {
      {"0", 0.0},         {"12", 12.0}, {"-0.5", -0.5},   {"+2.5e3", 2500.0},
      {"1.2E-3", 1.2e-3}, {".5", 0.5},  {"7845", 7845.0}, {"-1e-300", -1e-300},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_TRUE(parse_finite_number(c.s, &v)) << std::string(c.s);
    EXPECT_EQ(v, c.want) << std::string(c.s);
  }
}

TEST(ParseFiniteNumberTest, RefusesAnythingElse) {
  const std::string_view cases[] = {
      "",    "+",   "-",    " 1",    "1 ",   "1,5", "1.5x", "++1",
      "inf", "nan", "-inf", "1e999", "0x10", "e5",  "1e",   "(gal)",
  };
  for (const std::string_view s : cases) {
    double v = 0;
    EXPECT_FALSE(parse_finite_number(s, &v)) << "\"" << std::string(s) << "\"";
  }
}

}  // namespace
}  // namespace smproc::tools
