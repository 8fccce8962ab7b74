// Tests of the Fw.d and Ew.d fields. Every expected text is derived by hand
// from the rendering rules.
#include "text/writing/field.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/special_doubles.h"

namespace smproc {
namespace {

using testing::kDenorm;
using testing::kInf;
using testing::kMax;
using testing::kNaN;

struct FieldCase {
  const char* name;
  double value;
  FieldSpec spec;
  std::string_view expected;
};

constexpr FieldSpec fixed_spec(int w, int d) {
  return {FieldSpec::Kind::kFixed, w, d};
}
constexpr FieldSpec exponent_spec(int w, int d) {
  return {FieldSpec::Kind::kExponent, w, d};
}

void expect_fields(std::span<const FieldCase> cases) {
  for (const FieldCase& c : cases) {
    // The field is appended after what the string already holds.
    std::string out = "|";
    append_field(out, c.value, c.spec);
    std::string want = "|";
    want.append(c.expected);
    EXPECT_EQ(out, want) << c.name;
  }
}

TEST(FixedFieldTest, RendersFw_d) {
  const FieldCase cases[] = {
      {"frequency 0.0122", 0.0122, kF8_4, "  0.0122"},
      {"frequency 50", 50.00000111758712, kF8_4, " 50.0000"},
      {"time zero", 0.0, kF8_3, "   0.000"},
      {"time dt", 0.009999999776482582, kF8_3, "   0.010"},
      {"negative sample", -0.0123, kF12_4, "     -0.0123"},
      {"negative rounding to zero loses sign", -0.00001, kF12_4,
       "      0.0000"},
      {"rounds 1.23456", 1.23456, kF12_4, "      1.2346"},
      {"positive overflow", 12345678.9, kF12_4, "************"},
      {"negative overflow", -1234567.0, kF12_4, "************"},
      {"1.5 in F8.3", 1.5, kF8_3, "   1.500"},
      {"negative zero", -0.0, kF8_3, "   0.000"},
      {"negative rounding away from zero keeps sign", -0.00006, kF12_4,
       "     -0.0001"},
      {"carry adds a digit", 9.99996, kF8_4, " 10.0000"},
      {"positive just fits", 9999999.9999, kF12_4, "9999999.9999"},
      {"carry overflows", 9999999.99996, kF12_4, "************"},
      {"negative just fits", -999999.99994, kF12_4, "-999999.9999"},
      {"negative carry overflows", -999999.99996, kF12_4, "************"},
      {"leading 0 dropped for the sign", -0.5, fixed_spec(6, 4), "-.5000"},
      {"leading 0 dropped, positive", 0.5, fixed_spec(5, 4), ".5000"},
      {"two too wide even without 0", -0.5, fixed_spec(5, 4), "*****"},
      {"leading 0 kept when it fits", 0.5, fixed_spec(6, 4), "0.5000"},
      {"no 0 to drop", 1.5, fixed_spec(5, 4), "*****"},
      {"no decimals keeps the point", 2.75, fixed_spec(4, 0), "  3."},
      {"huge", 1.0E300, kF12_4, "************"},
      {"largest negative", -kMax, kF12_4, "************"},
      {"denormal", kDenorm, kF8_4, "  0.0000"},
      {"negative denormal", -kDenorm, kF8_4, "  0.0000"},
  };
  expect_fields(cases);
}

TEST(ExponentFieldTest, RendersEw_d) {
  const FieldCase cases[] = {
      {"123.456", 123.456, kE12_4, "  0.1235E+03"},
      {"zero", 0.0, kE12_4, "  0.0000E+00"},
      {"negative small", -0.000123456, kE12_4, " -0.1235E-03"},
      {"carry into next decade", 9.99996, kE12_4, "  0.1000E+02"},
      {"1.5", 1.5, kE12_4, "  0.1500E+01"},
      {"0.1", 0.1, kE12_4, "  0.1000E+00"},
      {"1E-100 two-digit exponent", 1.0E-100, kE12_4, "  0.1000E-99"},
      {"1.5E-120 three-digit exponent", 1.5E-120, kE12_4, "  0.1500-119"},
      {"1E99 three-digit exponent", 1.0E+99, kE12_4, "  0.1000+100"},
      {"negative zero", -0.0, kE12_4, "  0.0000E+00"},
      {"1E-99", 1.0E-99, kE12_4, "  0.1000E-98"},
      {"carry up to E-99", 9.99996E-101, kE12_4, "  0.1000E-99"},
      {"below E-99", 9.9994E-101, kE12_4, "  0.9999-100"},
      {"just below E+100", 9.9994E98, kE12_4, "  0.9999E+99"},
      {"carry up to +100", 9.99996E98, kE12_4, "  0.1000+100"},
      {"negative three-digit exponent", -1.5E-120, kE12_4, " -0.1500-119"},
      {"denormal", kDenorm, kE12_4, "  0.4941-323"},
      {"largest double", kMax, kE12_4, "  0.1798+309"},
      {"largest negative", -kMax, kE12_4, " -0.1798+309"},
      {"three significant digits", 123.456, exponent_spec(10, 3), " 0.123E+03"},
      {"negative with 0", -123.456, exponent_spec(11, 4), "-0.1235E+03"},
      {"negative without 0", -123.456, exponent_spec(10, 4), "-.1235E+03"},
      {"negative too narrow", -123.456, exponent_spec(9, 4), "*********"},
      {"positive with 0", 123.456, exponent_spec(10, 4), "0.1235E+03"},
      {"positive without 0", 123.456, exponent_spec(9, 4), ".1235E+03"},
      {"positive too narrow", 123.456, exponent_spec(8, 4), "********"},
  };
  expect_fields(cases);
}

TEST(NonFiniteFieldTest, LongShortOrAsterisks) {
  const FieldCase cases[] = {
      {"NaN", kNaN, kF8_4, "     NaN"},
      {"NaN with sign bit", -kNaN, kE12_4, "         NaN"},
      {"infinity just fits", kInf, kF8_4, "Infinity"},
      {"negative infinity short form", -kInf, kF8_4, "    -Inf"},
      {"negative infinity long form", -kInf, kE12_4, "   -Infinity"},
      {"infinity short form", kInf, fixed_spec(3, 1), "Inf"},
      {"negative infinity too narrow", -kInf, fixed_spec(3, 1), "***"},
      {"NaN too narrow", kNaN, fixed_spec(2, 1), "**"},
  };
  expect_fields(cases);
}

// ---------------------------------------------------------------------------
// The fields against the plain std::to_chars route

// Right-justifies text in width characters, "-" in front when negative;
// when one character too wide and text begins with the "0" before its point,
// without the "0"; asterisks when it does not fit.
std::string justified(std::string text, bool negative, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() + (negative ? 1 : 0) == w + 1 && text.size() > 1 &&
      text[0] == '0') {
    text.erase(0, 1);
  }
  if (negative) text.insert(0, "-");
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

// Fw.d the plain way: std::to_chars rounds the exact binary value to d
// decimals (ties to even); the sign shows when a written digit is not 0.
std::string fixed_by_to_chars(double value, int width, int decimals) {
  char buf[400];
  const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                    std::chars_format::fixed, decimals);
  std::string text(buf, result.ptr);
  if (decimals == 0) text += '.';
  const bool negative =
      value < 0 && text.find_first_not_of("0.") != std::string::npos;
  return justified(text, negative, width);
}

// Ew.d the plain way: d significant digits from std::to_chars, read as
// 0.DDDD x 10^(X+1), then "E+dd", or the sign and three digits beyond 99.
std::string exponent_by_to_chars(double value, int width, int decimals) {
  std::string digits(static_cast<std::size_t>(decimals), '0');
  int exponent = 0;
  if (value != 0) {
    char buf[100];
    const auto result =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                      std::chars_format::scientific, decimals - 1);
    const std::string text(buf, result.ptr);  // d.ddde+XX
    const std::size_t e = text.find('e');
    digits = text.substr(0, 1) + (decimals > 1 ? text.substr(2, e - 2) : "");
    exponent = std::stoi(text.substr(e + 1)) + 1;
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;
  std::string exponent_text = exponent < 0 ? "-" : "+";
  if (magnitude <= 99) {
    exponent_text = "E" + exponent_text + (magnitude < 10 ? "0" : "") +
                    std::to_string(magnitude);
  } else {
    exponent_text += std::to_string(magnitude);
  }
  return justified("0." + digits + exponent_text, value < 0, width);
}

std::string by_to_chars(double value, const FieldSpec& spec) {
  return spec.kind == FieldSpec::Kind::kFixed
             ? fixed_by_to_chars(value, spec.width, spec.decimals)
             : exponent_by_to_chars(value, spec.width, spec.decimals);
}

// Each value with its neighbours one and two ulps away on both sides.
void add_with_neighbours(std::vector<double>& values, double v) {
  double down = v, up = v;
  values.push_back(v);
  for (int k = 0; k < 2; ++k) {
    down = std::nextafter(down, -kInf);
    up = std::nextafter(up, kInf);
    values.push_back(down);
    values.push_back(up);
  }
}

// Boundary families: powers of ten; the points halfway between two results
// of d decimals or d significant digits (exact ties where the binary value
// allows, and the doubles next to them); rounding carries (9.99...95);
// subnormals, the ends of the range and negative zero. Then random values:
// uniform in the ranges the files show, spread over every magnitude, and
// arbitrary bit patterns. Every value also with its sign changed.
std::vector<double> boundary_and_random_values() {
  std::vector<double> values = {
      0.0, -0.0, kDenorm, 0x1p-1022, 0x0.fffffffffffffp-1022, kMax};
  for (int k = -30; k <= 30; ++k) {
    add_with_neighbours(values, std::pow(10.0, k));
  }
  for (int d = 0; d <= 12; ++d) {
    const double scale = std::pow(10.0, d);
    for (double n : {0.0, 1.0, 2.0, 12.0, 9.0, 99.0, 12345.0, 999999.0}) {
      add_with_neighbours(values, (n + 0.5) / scale);        // halfway
      add_with_neighbours(values, (n + 1.0) - 0.5 / scale);  // carries
    }
  }
  // Exact binary ties: odd multiples of 2^-k have k decimals, the last a 5.
  for (int k = 1; k <= 20; ++k) {
    for (int odd = 1; odd < 200; odd += 2) {
      add_with_neighbours(values, std::ldexp(odd, -k));
    }
  }
  // Integers ending in 5: ties at fewer significant digits.
  for (double v = 5; v < 1e17; v = v * 10 + 5) add_with_neighbours(values, v);
  std::mt19937_64 rng(20261214);
  std::uniform_real_distribution<double> samples(-3000.0, 3000.0);
  std::uniform_real_distribution<double> frequencies(0.0, 60.0);
  std::uniform_real_distribution<double> log_magnitude(-320.0, 308.0);
  for (int i = 0; i < 5000; ++i) {
    values.push_back(samples(rng));
    values.push_back(frequencies(rng));
    values.push_back(std::pow(10.0, log_magnitude(rng)));
    const double bits = std::bit_cast<double>(rng());
    if (std::isfinite(bits)) values.push_back(bits);
  }
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) values.push_back(-values[i]);
  return values;
}

TEST(FieldRouteTest, FastFieldsMatchToCharsOverBoundariesAndRandomValues) {
  const FieldSpec specs[] = {
      kF8_4, kF8_3, kF12_4, kE12_4, fixed_spec(30, 12), fixed_spec(30, 13),
      exponent_spec(24, 12), exponent_spec(24, 13), fixed_spec(20, 0),
      exponent_spec(10, 1),
      // Widths at the edges of writing in place: the
      // "0" left out, no room for it, asterisks.
      fixed_spec(6, 4), fixed_spec(7, 4), exponent_spec(10, 4),
      exponent_spec(9, 4), exponent_spec(8, 4)};
  const std::vector<double> values = boundary_and_random_values();
  for (const FieldSpec& spec : specs) {
    int mismatches = 0;
    for (double v : values) {
      // The writer of the layout (a copy compiled for it, for the rows'
      // layouts) and put_field() itself, with its width and decimals
      // taken as they come.
      std::string out;
      append_field(out, v, spec);
      std::string generic(static_cast<std::size_t>(spec.width), ' ');
      put_field(generic.data(), v, spec);
      if (generic != out) out += " (put_field: \"" + generic + "\")";
      const std::string want = by_to_chars(v, spec);
      if (out != want && ++mismatches <= 5) {
        ADD_FAILURE() << std::hexfloat << v << " in "
                      << (spec.kind == FieldSpec::Kind::kFixed ? "F" : "E")
                      << spec.width << "." << spec.decimals << ": \"" << out
                      << "\", to_chars route \"" << want << "\"";
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace smproc
