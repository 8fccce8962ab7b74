// Times as the record files state them, in UTC as ISO 8601.
#include "common/utc_time.h"

#include <gtest/gtest.h>

namespace smproc::tools {
namespace {

TEST(UtcTimeTest, ReadsStatedTimesIntoUtc) {
  const struct {
    const char* text;
    std::optional<int> default_zone;
    const char* want;  // "" for nothing
  } cases[] = {
      // JST is nine hours ahead: the day before in UTC.
      {"2018/01/24 19:51:00 JST", std::nullopt, "2018-01-24T10:51:00Z"},
      {"2011/07/01 03:10:00 JST", std::nullopt, "2011-06-30T18:10:00Z"},
      {"2000-01-01 05:00 JST", std::nullopt, "1999-12-31T20:00:00Z"},
      // Leap day, and a fraction kept to the millisecond.
      {"2016/03/01 08:59:59.5 JST", std::nullopt, "2016-02-29T23:59:59.500Z"},
      {"2016-11-13 11:02:56 UT", std::nullopt, "2016-11-13T11:02:56Z"},
      {"2016-11-13T11:02:56.1234Z", std::nullopt, "2016-11-13T11:02:56.123Z"},
      {"2018/11/30 17:29:29    UTC", std::nullopt, "2018-11-30T17:29:29Z"},
      // Without a zone word only a default zone tells the time.
      {"1992/06/28 15:05:30.5", std::nullopt, ""},
      {"1992/06/28 15:05:30.5", 0, "1992-06-28T15:05:30.500Z"},
      // Not times: a zone not known, a day past the month's end, words.
      {"2018/01/24 19:51:00 PDT", std::nullopt, ""},
      {"2019/02/29 00:00:00 UTC", std::nullopt, ""},
      {"2018/13/01 00:00:00 UTC", std::nullopt, ""},
      {"To be determined", 0, ""},
      {"2018/01/24", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> got =
        utc_from_text(c.text, c.default_zone);
    EXPECT_EQ(got.value_or(""), c.want) << c.text;
  }
}

TEST(UtcTimeTest, AddsSecondsAcrossDayAndYearEnds) {
  EXPECT_EQ(add_seconds("2018-12-31T23:59:50Z", 12.25).value_or(""),
            "2019-01-01T00:00:02.250Z");
  EXPECT_EQ(add_seconds("2018-01-24T10:51:40Z", 0).value_or(""),
            "2018-01-24T10:51:40Z");
  EXPECT_FALSE(add_seconds("2018-01-24 10:51:40 JST", 1));
}

TEST(UtcTimeTest, SecondsBetweenKeepEveryDigitOfTheFractions) {
  const struct {
    const char* from;
    const char* to;
    std::optional<double> want;
  } cases[] = {
      // Sub-millisecond starts of miniSEED channels, 0.12 s and 1.24 s
      // apart.
      {"2020-03-22T05:23:57.204538", "2020-03-22T05:23:57.084538", -0.12},
      {"2020-03-22T05:23:55.964538", "2020-03-22T05:23:57.204538", 1.24},
      {"2020-03-22T05:23:57.2045", "2020-03-22T05:23:57.20455", 0.00005},
      // Across midnight, and across zones (JST is nine hours ahead).
      {"2018-12-31T23:59:59.5Z", "2019-01-01T00:00:00.25Z", 0.75},
      {"2018/01/24 19:51:00 JST", "2018-01-24T10:51:00.5Z", 0.5},
      // A time with a zone and one without cannot be compared; nor words.
      {"2018-01-24T10:51:00Z", "2018-01-24T10:51:00", std::nullopt},
      {"2018-01-24T10:51:00", "not a time", std::nullopt},
      {"2018/01/24 19:51:00 PDT", "2018/01/24 19:51:00 PDT", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    const std::optional<double> got = seconds_between(c.from, c.to);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (c.want) {
      EXPECT_NEAR(*got, *c.want, 1e-9);
    }
  }
}

}  // namespace
}  // namespace smproc::tools
