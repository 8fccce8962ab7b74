// The fast path of list-style input: a plain real number scanned in place in
// the bytes a CharSource already holds, instead of a character at a time.
//
// It takes the same blanks and line ends before the number, the same number
// syntax and the same separator after it as the scanners and the read's
// separator step, for numbers of at most kMaxExactDigits significant digits
// whose value exact_small_decimal() gives; the commonest spelling of record
// files, "9.894263e+00", takes a shorter road still. For anything else (a null
// value, a slash, a repeat count, a malformed or long number, a lone carriage
// return, or a value whose end is not in the bytes yet) it takes nothing,
// and the read goes the character-by-character way.
#ifndef SMPROC_TEXT_READING_IN_PLACE_REAL_H_
#define SMPROC_TEXT_READING_IN_PLACE_REAL_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/powers_of_ten.h"
#include "text/reading/char_classes.h"
#include "text/reading/decimal.h"
#include "text/reading/digit_word.h"

namespace smproc {

struct InPlaceReal {
  // What stands after the number and the blanks that follow it.
  enum class After {
    kOther,     // a character that is no separator: not taken
    kComma,     // a comma: taken as the value's separator
    kBytesEnd,  // the end of the bytes: the separator is still to be looked
                // for in what the source reads next
  };
  double value;
  std::size_t length;  // bytes taken, the comma included
  After after;
};

// The most bytes scan_common_spelling() looks at, the byte after the
// number included.
inline constexpr std::size_t kCommonSpellingBytes = 16;

// The common spelling of a record file's numbers, "d.ddddd" with 1 to 7
// fraction digits and an optional exponent of an exponent letter, an optional
// sign and 1 to 3 digits ("9.894263e+00", "1.5D-3"), scanned from p with
// eight-byte words: its magnitude, as exact_small_decimal() gives it, and its
// length. Returns 0, having set nothing, for any other spelling, which the
// general scan below takes or refuses. REQUIRES: kCommonSpellingBytes bytes
// at p.
inline std::size_t scan_common_spelling(const char* p, double& magnitude) {
  const auto byte = [p](std::size_t i) {
    return static_cast<unsigned char>(p[i]);
  };
  const unsigned lead = byte(0) - unsigned{'0'};
  if (lead > 9 || byte(1) != '.') return 0;
  const std::uint64_t word = load_digit_word(p + 2);
  const int run = digit_run(word);
  if (run == 0 || run == 8) return 0;
  static constexpr std::uint64_t kTenTo[] = {1,     10,     100,     1000,
                                             10000, 100000, 1000000, 10000000};
  const std::uint64_t digits =
      lead * kTenTo[static_cast<std::size_t>(run)] + digit_run_value(word, run);
  std::size_t i = 2 + static_cast<std::size_t>(run);
  long long exponent = 0;
  // 'E' | 0x20 is 'e', 'D' | 0x20 is 'd', and no other byte gives either.
  const unsigned lower = byte(i) | 0x20U;
  if (lower == 'e' || lower == 'd') {
    ++i;
    const bool negative = byte(i) == '-';
    if (is_sign(byte(i))) ++i;
    const unsigned first = byte(i) - unsigned{'0'};
    const unsigned second = byte(i + 1) - unsigned{'0'};
    if (first <= 9 && second <= 9 && !is_digit(byte(i + 2))) {
      exponent = first * 10 + second;  // the usual two digits
      i += 2;
    } else {
      for (const std::size_t start = i; i < start + 3; ++i) {
        const unsigned d = byte(i) - unsigned{'0'};
        if (d > 9) break;
        exponent = exponent * 10 + d;
      }
      // No digit, or more than three: the general scan decides.
      if (exponent == 0 && !is_digit(byte(i - 1))) return 0;
      if (is_digit(byte(i))) return 0;
    }
    if (negative) exponent = -exponent;
  } else if (is_sign(byte(i))) {
    return 0;  // an exponent without its letter
  }
  return exact_small_decimal(digits, exponent - run, magnitude) ? i : 0;
}

// The number at b[i] (after its sign) scanned a byte at a time: its
// magnitude, as exact_small_decimal() gives it, and where it ends. Returns
// nothing for a number the character-by-character way must read.
inline std::optional<std::size_t> scan_plain_number(std::string_view b,
                                                    std::size_t i,
                                                    double& magnitude) {
  const std::size_t n = b.size();
  const auto at = [&b](std::size_t k) {
    return static_cast<unsigned char>(b[k]);
  };
  const auto digit_at = [&](std::size_t k, unsigned& d) {
    d = static_cast<unsigned>(at(k)) - '0';
    return d <= 9;
  };
  // The value is D·10^P as in Decimal: D the digits (leading zeros add
  // nothing to it), P minus the count of digits after the point. Its
  // significant digits are those of D, at most kMaxExactDigits when D is
  // below 10^kMaxExactDigits; with more than kMaxWrapFreeDigits digits in
  // all D could wrap around, and the number takes the general path.
  constexpr std::size_t kMaxWrapFreeDigits = 19;
  constexpr auto kExactDigitsLimit =
      static_cast<std::uint64_t>(kPowersOfTen[kMaxExactDigits]);
  std::uint64_t digits = 0;
  unsigned v = 0;
  const std::size_t first_digit = i;
  for (; i < n && digit_at(i, v); ++i) digits = digits * 10 + v;
  if (i == n || at(i) == '*') return std::nullopt;
  std::size_t digit_count = i - first_digit;
  long long power = 0;
  if (at(i) == '.') {
    const std::size_t first_decimal = ++i;
    for (; i < n && digit_at(i, v); ++i) digits = digits * 10 + v;
    power = -static_cast<long long>(i - first_decimal);
    digit_count += i - first_decimal;
  }
  if (i == n || digit_count == 0 || digit_count > kMaxWrapFreeDigits ||
      digits >= kExactDigitsLimit) {
    return std::nullopt;
  }
  long long exponent = 0;
  if (is_exponent_letter(at(i)) || is_sign(at(i))) {
    if (is_exponent_letter(at(i)) && ++i == n) return std::nullopt;
    bool negative_exponent = false;
    if (is_sign(at(i))) negative_exponent = at(i++) == '-';
    if (i == n || !is_digit(at(i))) return std::nullopt;
    for (; i < n && digit_at(i, v); ++i) {
      exponent = exponent * 10 + v;
      if (exponent > kMaxExponent) return std::nullopt;
    }
    if (i == n) return std::nullopt;
    if (negative_exponent) exponent = -exponent;
  }
  // The number ends at b[i], whatever it is, as in the scanners.
  magnitude = 0.0;
  if (digits != 0 &&
      !exact_small_decimal(digits, power + exponent, magnitude)) {
    return std::nullopt;
  }
  return i;
}

// Scans the real number at the start of bytes (after blanks and line ends).
// Returns nothing, having taken nothing, when the character-by-character way
// must read it. Defined here, inline: it runs once for every value of a
// record file, inside the read's loop.
inline std::optional<InPlaceReal> scan_real_in_place(std::string_view b) {
  const std::size_t n = b.size();
  const auto at = [&b](std::size_t i) {
    return static_cast<unsigned char>(b[i]);
  };
  std::size_t i = 0;
  for (;; ++i) {
    if (i == n) return std::nullopt;
    if (is_blank(at(i)) || at(i) == '\n') continue;
    if (at(i) != '\r') break;
    if (i + 1 == n || at(i + 1) != '\n') return std::nullopt;
  }
  bool negative = false;
  if (is_sign(at(i))) negative = at(i++) == '-';
  double magnitude = 0.0;
  std::size_t common = 0;
  if constexpr (kDigitWords) {
    if (n - i >= kCommonSpellingBytes) {
      common = scan_common_spelling(b.data() + i, magnitude);
    }
  }
  if (common != 0) {
    i += common;
  } else {
    const std::optional<std::size_t> end = scan_plain_number(b, i, magnitude);
    if (!end) return std::nullopt;
    i = *end;
  }
  InPlaceReal real{negative ? -magnitude : magnitude, 0,
                   InPlaceReal::After::kOther};
  while (i < n && is_blank(at(i))) ++i;
  if (i == n) {
    real.after = InPlaceReal::After::kBytesEnd;
  } else if (at(i) == ',') {
    real.after = InPlaceReal::After::kComma;
    ++i;
  }
  real.length = i;
  return real;
}

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_IN_PLACE_REAL_H_
