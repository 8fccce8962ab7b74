// Decimal conversion of the numbers of list-style input: the scanned
// digits and power of ten, and the double (or int) they stand for.
//
// Only the first kMaxDigits significant digits of a number count; the result
// is the double nearest the decimal value (an integer target takes it
// truncated toward zero).
#ifndef SMPROC_TEXT_READING_DECIMAL_H_
#define SMPROC_TEXT_READING_DECIMAL_H_

#include <cstdint>

#include "text/powers_of_ten.h"
#include "text/reading/read_status.h"

namespace smproc {

// Only this many significant digits of a number take part in its value.
inline constexpr int kMaxDigits = 40;
// The largest exponent a number may carry after its exponent letter or sign.
inline constexpr long long kMaxExponent = 99999999;
// Numbers of at most this many significant digits have D below 2^53.
inline constexpr int kMaxExactDigits = 15;

// A scanned number: its kept significant digits D and a power of ten P, the
// value being D * 10^P. While D has at most kHeldDigits digits it is held as
// an integer; only a longer D is spelled out in `digits`.
struct Decimal {
  static constexpr int kHeldDigits = 19;  // every 19-digit D is below 2^64

  std::uint64_t held = 0;    // D, while count <= kHeldDigits
  char digits[kMaxDigits];   // the kept digits, once count > kHeldDigits
  int count = 0;             // digits kept
  long long power = 0;       // P, before the written exponent is added
  long long int_digits = 0;  // significant digits before any point
  bool negative = false;

  void add_integer_digit(int c);
  void add_fraction_digit(int c);
  // Writes the kept digits at out; returns their end.
  char* spell(char* out) const;

 private:
  void keep(int c);
};

// The double nearest digits * 10^power when digits < 2^53 and |power| <=
// kExactPowers: both are then exact doubles, and one multiplication or
// division rounds their exact product or quotient correctly. Returns false,
// leaving v alone, for other numbers.
inline bool exact_small_decimal(std::uint64_t digits, long long power,
                                double& v) {
  if (digits >= (std::uint64_t{1} << 53) || power > kExactPowers ||
      power < -kExactPowers) {
    return false;
  }
  const auto exact = static_cast<double>(digits);
  v = power >= 0 ? exact * kPowersOfTen[static_cast<std::size_t>(power)]
                 : exact / kPowersOfTen[static_cast<std::size_t>(-power)];
  return true;
}

// The double nearest D * 10^(P + exponent), the digits beyond the kept ones
// having been dropped, not rounded. Overflow gives an infinity, underflow
// below the smallest denormal a zero, both with the number's sign.
double to_double(const Decimal& d, long long exponent);

// The 32-bit value of an integer scanned without point or exponent, or
// kIntegerOverflow.
ReadStatus to_integer(const Decimal& d, int& out);

}  // namespace smproc

#endif  // SMPROC_TEXT_READING_DECIMAL_H_
