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
#ifndef SMPROC_TEXT_DIGITS_H_
#define SMPROC_TEXT_DIGITS_H_

#include <array>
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

// Rounds y >= 0, the correctly rounded double of an exact product or
// quotient e, to the integer nearest e, when that integer is certain from y
// alone. Returns false (and the caller takes the general path) when it is
// not.
bool round_exactly(double y, std::uint64_t& rounded);

// The significant digits of a finite, non-zero magnitude rounded to `count`
// digits, as the integer round(m·10^k) for the k that gives it `count`
// digits, the scaling being one correctly rounded operation by an exact
// power of ten; `exponent` is the decimal exponent X of the rounded value
// read as d.ddd x 10^X. Returns false when that cannot settle the digits.
bool round_significant_fast(double magnitude, int count, std::uint64_t& digits,
                            int& exponent);

// Writes the `count` lowest decimal digits of v, leading zeros included,
// so that they end at end, and removes them from v. Returns where they
// begin.
char* put_low_digits(char* end, std::uint64_t& v, int count);

// Writes every decimal digit of v (at least one) so that they end at end.
// Returns where they begin.
char* put_all_digits(char* end, std::uint64_t v);

// Writes the exponent's sign and its magnitude in `digits` digits so that
// they end at end. Returns where they begin.
char* put_exponent_digits(char* end, int exponent, int digits);

// The text of a value that is not finite: "NaN" (whatever its sign bit),
// "Infinity", "-Infinity", or in the short form "Inf", "-Inf".
std::string_view non_finite_text(double value, bool short_form);

}  // namespace smproc

#endif  // SMPROC_TEXT_DIGITS_H_
