// parse_finite_number: the whole field must be one finite number.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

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

// Most numbers are read by one exact multiplication or division; the value
// must be the general reader's to the bit, on the spellings the tools' files
// use and on random ones, with the general reader's verdict on the rest.
TEST(ParseFiniteNumberTest, ReadsEveryTextAsTheGeneralReaderDoes) {
  std::mt19937_64 rng(20261215);
  std::uniform_int_distribution<int> digit(0, 9), length(0, 24),
      exponent(-340, 340), shape(0, 5);
  const auto random_text = [&] {
    std::string s;
    switch (shape(rng)) {
      case 0: {  // shortest spelling of a random double
        const double v = std::bit_cast<double>(rng());
        char buf[32];
        s.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        break;
      }
      case 1: {  // fixed, as the waveform file writes it
        char buf[64];
        const double v = std::ldexp(static_cast<double>(rng() >> 11),
                                    exponent(rng) / 20 - 40);
        s.assign(buf, std::to_chars(buf, buf + sizeof buf, v,
                                    std::chars_format::fixed, digit(rng) % 5)
                          .ptr);
        break;
      }
      case 2: {  // 0.dddddE+dd, as the spectrum file writes it
        s = digit(rng) < 5 ? "0." : "-0.";
        for (int k = 0; k < 4; ++k) s += static_cast<char>('0' + digit(rng));
        const int e = exponent(rng) / 10;
        s += e < 0 ? "E-" : "E+";
        s +=
            std::to_string(std::abs(e) / 10) + std::to_string(std::abs(e) % 10);
        break;
      }
      default: {  // random digits, point, exponent and stray characters
        const std::string_view alphabet = "0123456789000.eE-+x ";
        const int n = length(rng);
        for (int k = 0; k < n; ++k) {
          s += alphabet[static_cast<std::size_t>(rng() % alphabet.size())];
        }
      }
    }
    return s;
  };
  int accepted = 0;
  for (int t = 0; t < 200000; ++t) {
    const std::string s = random_text();
    std::string_view general = s;
    if (!general.empty() && general.front() == '+') general.remove_prefix(1);
    double want = 0;
    const auto r =
        std::from_chars(general.data(), general.data() + general.size(), want);
    const bool ok = !general.empty() && r.ec == std::errc() &&
                    r.ptr == general.data() + general.size() &&
                    std::isfinite(want);
    double got = 0;
    ASSERT_EQ(parse_finite_number(s, &got), ok) << "\"" << s << "\"";
    if (!ok) continue;
    ++accepted;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got),
              std::bit_cast<std::uint64_t>(want))
        << "\"" << s << "\"";
  }
  EXPECT_GT(accepted, 100000);
}

}  // namespace
}  // namespace smproc::tools
