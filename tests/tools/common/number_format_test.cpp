// The one number formatter: any double, however large, in every style,
// reads back as the value it was given (to the digits asked for), and no
// text ever holds a byte that is not part of the number.
#include "common/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace smproc::tools {
namespace {

double read_back(const std::string& s) {
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  EXPECT_EQ(r.ptr, s.data() + s.size()) << s;
  return v;
}

TEST(NumberFormatTest, EveryMagnitudeReadsBackInEveryStyle) {
  const double values[] = {0.0,
                           -0.0,
                           0.1,
                           12.5,
                           -1e-7,
                           1e70,
                           -1e70,
                           1e100,
                           1e300,
                           -1e308,
                           4.9e-324,
                           2.2250738585072014e-308,
                           -2.2250738585072014e-308,  // the longest
                           std::numeric_limits<double>::max()};
  for (double v : values) {
    EXPECT_EQ(read_back(shortest_number(v)), v) << v;
    char room[kLongestShortestNumber];
    EXPECT_EQ(std::string(room, write_shortest_number(room, v)),
              shortest_number(v));
    // Fixed with 2 decimals: within half a hundredth, all integer digits.
    const std::string fixed = fixed_number(v, 2);
    EXPECT_EQ(fixed.find_first_not_of("-0123456789."), std::string::npos)
        << fixed;
    EXPECT_EQ(fixed.size() - fixed.find('.'), 3u) << fixed;
    EXPECT_LE(std::abs(read_back(fixed) - v), 0.005 + std::abs(v) * 1e-15);
    const std::string general = general_number(v, 7);
    EXPECT_LE(std::abs(read_back(general) - v), std::abs(v) * 5e-7) << general;
  }
}

TEST(NumberFormatTest, StylesAndBounds) {
  const struct {
    std::string got, expected;
  } cases[] = {
      {shortest_number(0.1), "0.1"},
      {shortest_number(1e300), "1e+300"},
      {fixed_number(12.5, 0), "12"},  // to nearest, ties to even
      {fixed_number(-0.001, 3), "-0.001"},
      {fixed_number(1.0, 40), "1.00000000000000000"},  // at most 17 decimals
      {fixed_number(1.0, -3), "1"},
      {general_number(0.031830961, 7), "0.03183096"},
      {general_number(1.2345e70, 2), "1.2e+70"},
      {general_number(3.0, 0), "3"},
      // Measures: three digits, written out from 1000 to below a million.
      {measure_number(1693.2), "1690"},
      {measure_number(999.6), "1000"},  // rounds up into the written-out range
      {measure_number(-25040), "-25000"},
      {measure_number(0.010549), "0.0105"},
      {measure_number(1.23e-6), "1.23e-06"},
      {measure_number(999999.7), "1e+06"},
      {measure_number(0.0), "0"},
      {shortest_number(std::nan("")), "nan"},
      {fixed_number(-std::numeric_limits<double>::infinity(), 2), "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(fixed_number(1e308, 2).size(), 309u + 3u);
}

// Values of every magnitude, random bit patterns, and the values where
// rounding is hardest: powers of ten and their neighbours, ties and
// near-ties of a last digit, and coordinates of a drawing.
std::vector<double> hard_values() {
  std::vector<double> values;
  std::mt19937_64 random(24);
  std::uniform_real_distribution<double> exponent(-30, 30);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::pow(10.0, exponent(random));
    values.push_back(i % 2 ? v : -v);
    values.push_back(unit(random));
    values.push_back(std::bit_cast<double>(random()));
    if (i % 4 == 0) values.push_back(900 * unit(random));
  }
  for (int e = -25; e <= 25; ++e) {
    const double p = std::pow(10.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)}) {
      values.push_back(v);
    }
    for (int d = 1; d <= 9; ++d) {
      // 1.5, 1.25, 1.125 ... scaled: ties and the values beside them.
      const double tie = (1 + std::pow(0.5, d)) * p;
      for (double v : {tie, std::nextafter(tie, 0.0),
                       std::nextafter(tie, 1e300), 0.5 + d * 1e-7 * p}) {
        values.push_back(v);
      }
    }
  }
  for (double v : {0.0, -0.0, 9.9999995, 9.999999499999999, 0.00099999995,
                   99999.995, 1e-5, 0.0001, 1234567.5, 2.5, 0.125, 1e-320,
                   -0.001, -0.004999, 0.005, 0.015, 999999999.995, 1e9}) {
    values.push_back(v);
  }
  return values;
}

// general_number and fixed_number write most values from one scaling of
// the value; they must write exactly what std::to_chars writes in the
// general style, for every number of digits, and in the fixed style, for
// the decimals that scaling takes and one more.
TEST(NumberFormatTest, GeneralAndFixedStylesAreThoseOfTheStandardLibrary) {
  const std::vector<double> values = hard_values();
  for (int digits = 0; digits <= 17; ++digits) {
    for (const double v : values) {
      char buf[400];
      if (digits > 0) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v,
                                     std::chars_format::general, digits);
        const std::string expected(buf, r.ptr);
        ASSERT_EQ(general_number(v, digits), expected)
            << digits << " digits of " << shortest_number(v);
        std::string appended = "x";
        append_general_number(&appended, v, digits);
        ASSERT_EQ(appended, "x" + expected);
        char room[kGeneralNumberRoom];
        ASSERT_EQ(std::string(room, write_general_number(room, v, digits)),
                  expected);
      }
      // The quick fixed style takes values below 1e9 and up to 8 decimals.
      if (digits > 9 || !(std::abs(v) < 1e10)) continue;
      const auto r = std::to_chars(buf, buf + sizeof buf, v,
                                   std::chars_format::fixed, digits);
      const std::string expected(buf, r.ptr);
      ASSERT_EQ(fixed_number(v, digits), expected)
          << digits << " decimals of " << shortest_number(v);
      std::string appended = "x";
      append_fixed_number(&appended, v, digits);
      ASSERT_EQ(appended, "x" + expected);
    }
  }
}

}  // namespace
}  // namespace smproc::tools
