// The decimal digits of the renderer: a magnitude rounded to a number of
// significant digits or decimals, and the pieces of text built from them.
//
// Every rendering rounds the exact binary value of the double to the nearest
// decimal; a value exactly halfway between two results (possible only for
// values with few binary fraction digits, such as 0.125 to two decimals) goes
// to the even digit. That is what std::to_chars with an explicit precision
// does. The fields take a shorter road for the values whose digits one
// multiplication by an exact power of ten settles beyond doubt, which are
// nearly all of them, and leave the others (ties and near-ties included) to
// std::to_chars: both roads give the same digits.
#ifndef SMPROC_TEXT_WRITING_DIGITS_H_
#define SMPROC_TEXT_WRITING_DIGITS_H_

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/layout.h"

namespace smproc {

// A magnitude rounded to `count` significant digits: the digits and the
// decimal exponent X of the rounded value read as d.ddd x 10^X (a carry such
// as 9.99996 -> 1.000 is already in X).
struct Significand {
  std::array<char, kMaxFieldDecimals> digits;
  int count;
  int exponent;
};

// Rounds a finite, non-zero magnitude to `count` significant digits through
// std::to_chars. REQUIRES: 1 <= count <= kMaxFieldDecimals.
Significand round_significant(double magnitude, int count);

// The most decimals (fixed) or significant digits (exponent) the shorter
// road settles.
inline constexpr int kFastDigits = 12;

// Below 2^43 an ulp is at most 2^-10: a correctly rounded y lies within
// 2^-11 of the exact value it stands for.
inline constexpr double kFastLimit = 8796093022208.0;  // 2^43
inline constexpr double kHalfMargin = 1.0 / 512.0;
static_assert(1e12 < kFastLimit, "10^kFastDigits must stay below kFastLimit");

// "00", "01", ..., "99".
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] =
        static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Rounds y >= 0, the correctly rounded double of an exact product or
// quotient e, to the integer nearest e, when that integer is certain from y
// alone: y is within half an ulp of e, so unless y lies within kHalfMargin of
// a point halfway between two integers, e rounds the way y does. Returns
// false (and the caller takes the general path) for larger y and for y near
// such a point, exact ties included.
inline bool round_exactly(double y, std::uint64_t& rounded) {
  if (!(y < kFastLimit)) return false;
  const auto whole = static_cast<std::uint64_t>(y);
  const double fraction = y - static_cast<double>(whole);  // exact
  if (std::fabs(fraction - 0.5) <= kHalfMargin) return false;
  rounded = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

// Writes the `count` lowest decimal digits of v, leading zeros included,
// so that they end at end, and removes them from v. Returns where they
// begin.
template <typename Unsigned>
inline char* put_low_digits_of(char* end, Unsigned& v, int count) {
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

// put_low_digits_of() in 32-bit arithmetic, whose divisions by constants
// are cheaper, whenever v fits in it (every value of the files' fields).
inline char* put_low_digits(char* end, std::uint64_t& v, int count) {
  if (v <= 0xffffffffU) {
    auto v32 = static_cast<std::uint32_t>(v);
    end = put_low_digits_of(end, v32, count);
    v = v32;
    return end;
  }
  return put_low_digits_of(end, v, count);
}

// Writes every decimal digit of v (at least one) so that they end at end.
// Returns where they begin.
inline char* put_all_digits(char* end, std::uint64_t v) {
  while (v >= 100) end = put_low_digits(end, v, 2);
  return put_low_digits(end, v, v >= 10 ? 2 : 1);
}

// Writes the exponent's sign and its magnitude in `digits` digits so that
// they end at end. Returns where they begin.
inline char* put_exponent_digits(char* end, int exponent, int digits) {
  auto magnitude =
      static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
  char* begin = put_low_digits(end, magnitude, digits);
  *--begin = exponent < 0 ? '-' : '+';
  return begin;
}

// The text of a value that is not finite: "NaN" (whatever its sign bit),
// "Infinity", "-Infinity", or in the short form "Inf", "-Inf".
std::string_view non_finite_text(double value, bool short_form);

}  // namespace smproc

#endif  // SMPROC_TEXT_WRITING_DIGITS_H_
