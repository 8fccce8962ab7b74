#include "text/digits.h"

#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "text/powers_of_ten.h"

namespace smproc {
namespace {

// Below 2^43 an ulp is at most 2^-10: a correctly rounded y lies within
// 2^-11 of the exact value it stands for.
constexpr double kFastLimit = 8796093022208.0;  // 2^43
constexpr double kHalfMargin = 1.0 / 512.0;
static_assert(1e12 < kFastLimit, "10^kFastDigits must stay below kFastLimit");

// "00", "01", ..., "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] =
        static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The decimal exponent X of a finite magnitude m >= 2^-1022, estimated from
// its binary exponent: X with 10^X <= m < 10^(X+1), or one below it, never
// above it.
int estimate_decimal_exponent(double m) {
  // m = 1.f·2^e; floor(e·log10 2), as (e·78913) >> 18, is the decimal
  // exponent of 2^e (exactly, for every e of a normal double), within one of
  // that of every value of the binade and never above it.
  const int e =
      static_cast<int>((std::bit_cast<std::uint64_t>(m) >> 52) & 0x7ff) - 1023;
  return (e * 78913) >> 18;
}

}  // namespace

Significand round_significant(double magnitude, int count) {
  assert(count >= 1 && count <= kMaxFieldDecimals);
  // "d.ddd...e+XXX"
  std::array<char, kMaxFieldDecimals + 8> text;
  auto [end, ec] =
      std::to_chars(text.data(), text.data() + text.size(), magnitude,
                    std::chars_format::scientific, count - 1);
  assert(ec == std::errc());
  Significand s{};
  s.count = count;
  const char* p = text.data();
  s.digits[0] = *p++;
  if (*p == '.') ++p;
  for (int i = 1; i < count; ++i) s.digits[static_cast<std::size_t>(i)] = *p++;
  assert(*p == 'e');
  ++p;
  const bool negative_exponent = *p++ == '-';
  int exponent = 0;
  for (; p != end; ++p) exponent = exponent * 10 + (*p - '0');
  s.exponent = negative_exponent ? -exponent : exponent;
  return s;
}

// y is within half an ulp of e; unless y lies within kHalfMargin of a point
// halfway between two integers, e rounds the way y does. Larger y and y
// near such a point, exact ties included, are refused.
bool round_exactly(double y, std::uint64_t& rounded) {
  if (!(y < kFastLimit)) return false;
  const auto whole = static_cast<std::uint64_t>(y);
  const double fraction = y - static_cast<double>(whole);  // exact
  if (std::fabs(fraction - 0.5) <= kHalfMargin) return false;
  rounded = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

bool round_significant_fast(double magnitude, int count, std::uint64_t& digits,
                            int& exponent) {
  if (count > kFastDigits || !(magnitude >= 0x1p-1022)) return false;
  const double high = kPowersOfTen[static_cast<std::size_t>(count)] - 0.5;
  // With the estimate at most X, the first scaling gives y >= 10^(count-1):
  // the exact product or quotient is at least that power of ten, which is a
  // double, and rounding keeps the order. Every later attempt follows a y of
  // at least high and gives about a tenth of it. So y never falls short of
  // `count` digits; it can only have one too many (an estimate one below X,
  // or a rounding up to 10^count), and one more step down settles each.
  int k = count - 1 - estimate_decimal_exponent(magnitude);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (k > kExactPowers || k < -kExactPowers) return false;
    const double y =
        k >= 0 ? magnitude * kPowersOfTen[static_cast<std::size_t>(k)]
               : magnitude / kPowersOfTen[static_cast<std::size_t>(-k)];
    // Also settles the comparison below: high lies halfway between two
    // integers.
    if (!round_exactly(y, digits)) return false;
    assert(y >= kPowersOfTen[static_cast<std::size_t>(count - 1)] - 0.5);
    if (y < high) {
      exponent = count - 1 - k;
      return true;
    }
    --k;
  }
  return false;
}

char* put_low_digits(char* end, std::uint64_t& v, int count) {
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(v % 100);
    v /= 100;
    end -= 2;
    end[0] = kDigitPairs[2 * pair];
    end[1] = kDigitPairs[2 * pair + 1];
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return end;
}

char* put_all_digits(char* end, std::uint64_t v) {
  while (v >= 100) end = put_low_digits(end, v, 2);
  return put_low_digits(end, v, v >= 10 ? 2 : 1);
}

char* put_exponent_digits(char* end, int exponent, int digits) {
  auto magnitude =
      static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
  char* begin = put_low_digits(end, magnitude, digits);
  *--begin = exponent < 0 ? '-' : '+';
  return begin;
}

std::string_view non_finite_text(double value, bool short_form) {
  if (std::isnan(value)) return "NaN";
  if (std::signbit(value)) return short_form ? "-Inf" : "-Infinity";
  return short_form ? "Inf" : "Infinity";
}

}  // namespace smproc
