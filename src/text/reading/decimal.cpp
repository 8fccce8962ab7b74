/*
 * Builds a Decimal digit by digit and converts it to a double or an int. keep holds up to 19
 * digits in held, then spells them into digits and appends there. to_double chooses zero,
 * infinity, exact arithmetic or from_chars by the number's magnitude.
 */
#include "text/reading/decimal.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace smproc {

void Decimal::add_integer_digit(int c) {
  // Leading zeros are neither kept nor counted, so "007" gives count 1 and int_digits 1.
  if (count == 0 && c == '0') return;
  ++int_digits;
  if (count < kMaxDigits) {
    keep(c);
  } else {
    ++power;  // dropped, but still a place of the magnitude
  }
}

void Decimal::add_fraction_digit(int c) {
  // A zero before any significant digit only lowers power: "0.05" gives held 5 and power -2.
  // Fraction digits past kMaxDigits are dropped and leave power unchanged.
  if (count == 0 && c == '0') {
    --power;
  } else if (count < kMaxDigits) {
    keep(c);
    --power;
  }
}

char* Decimal::spell(char* out) const {
  const auto n = static_cast<std::size_t>(count);
  if (count > kHeldDigits) {
    std::memcpy(out, digits, n);
    return out + n;
  }
  std::uint64_t v = held;
  for (std::size_t i = n; i > 0; --i) {
    out[i - 1] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return out + n;
}

void Decimal::keep(int c) {
  if (count < kHeldDigits) {
    held = held * 10 + static_cast<std::uint64_t>(c - '0');
    ++count;
    return;
  }
  // At the 20th digit, the 19 held digits are first spelled into digits; from then on spell()
  // copies digits instead of using held.
  if (count == kHeldDigits) spell(digits);
  digits[count++] = static_cast<char>(c);
}

double to_double(const Decimal& d, long long exponent) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double v = 0.0;
  const long long power = d.power + exponent;
  const long long magnitude = power + d.count;  // value < 10^magnitude
  // D=123 with power -5 gives magnitude -2, since 0.00123 < 10^-2; the bounds lie beyond the range
  // of double.
  if (d.count == 0 || magnitude < -330) {
    v = 0.0;
  } else if (magnitude > 310) {
    v = kInf;
  } else if (d.count <= kMaxExactDigits &&
             exact_small_decimal(d.held, power, v)) {
    // v is the correctly rounded value, as the conversion below would give.
  } else {
    char text[kMaxDigits + 32];
    char* end = d.spell(text);
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, power).ptr;
    const auto result = std::from_chars(text, end, v);
    // from_chars leaves v unchanged when the result is out of range, so v is set from the sign of
    // the magnitude.
    if (result.ec == std::errc::result_out_of_range) {
      v = magnitude > 0 ? kInf : 0.0;
    }
  }
  return d.negative ? -v : v;
}

ReadStatus to_integer(const Decimal& d, int& out) {
  // More than 10 integer digits cannot fit an int; 10 or fewer are held exactly, so the range
  // check below decides.
  if (d.int_digits > 10) return ReadStatus::kIntegerOverflow;
  // At most 10 digits: D is held.
  auto v = static_cast<long long>(d.held);
  if (d.negative) v = -v;
  if (v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max()) {
    return ReadStatus::kIntegerOverflow;
  }
  out = static_cast<int>(v);
  return ReadStatus::kDone;
}

}  // namespace smproc
