#include "common/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "text/powers_of_ten.h"

namespace smproc::tools {
namespace {

// The largest integer below which every integer is a double.
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

// Digits the integer n below holds without overflow.
constexpr std::ptrdiff_t kMostDigits = 19;

// An exponent beyond which the quick path gives up (a bound that keeps
// the sum below from overflowing; the general reader takes such text).
constexpr int kLargestExponent = 100000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A plain decimal whose digits form an integer n below 2^53 and whose value
// is n times a power of ten within ±22 is read by one multiplication or
// division of two exact doubles, which rounds the exact value once, to the
// nearest double, as the general reader does.
const char* scan_plain_decimal(const char* p, const char* end, double* value) {
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t n = 0;
  const char* const first = p;
  while (p != end && is_digit(*p)) {
    n = n * 10 + static_cast<unsigned>(*p++ - '0');
  }
  std::ptrdiff_t digits = p - first;
  int exponent = 0;
  if (p != end && *p == '.') {
    const char* const point = ++p;
    while (p != end && is_digit(*p)) {
      n = n * 10 + static_cast<unsigned>(*p++ - '0');
    }
    digits += p - point;
    exponent = -static_cast<int>(p - point);
  }
  if (digits == 0 || digits > kMostDigits) return nullptr;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool down = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    const char* const exponent_digits = p;
    int e = 0;
    while (p != end && is_digit(*p)) {
      if (e > kLargestExponent) return nullptr;
      e = e * 10 + (*p++ - '0');
    }
    if (p == exponent_digits) return nullptr;
    exponent += down ? -e : e;
  }
  if (n >= kExactIntegers) return nullptr;
  if (n == 0) {
    *value = negative ? -0.0 : 0.0;
    return p;
  }
  if (exponent < -kExactPowers || exponent > kExactPowers) return nullptr;
  const double whole = static_cast<double>(n);
  const double v =
      exponent >= 0 ? whole * kPowersOfTen[static_cast<std::size_t>(exponent)]
                    : whole / kPowersOfTen[static_cast<std::size_t>(-exponent)];
  *value = negative ? -v : v;
  return p;
}

bool parse_finite_number(std::string_view s, double* value) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const char* const end = s.data() + s.size();
  if (scan_plain_decimal(s.data(), end, value) == end) return true;
  const auto [last, ec] = std::from_chars(s.data(), end, *value);
  return ec == std::errc() && last == end && std::isfinite(*value);
}

}  // namespace smproc::tools
