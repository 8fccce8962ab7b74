#include "common/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <system_error>

namespace smproc::tools {
namespace {

// The powers of ten a double holds exactly.
constexpr std::array<double, 23> kExactPowers = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The largest integer below which every integer is a double.
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

// Digits the integer below holds without overflow.
constexpr std::ptrdiff_t kMostDigits = 19;

// An exponent beyond which the quick path gives up (a bound that keeps
// the sum below from overflowing; the general reader takes such text).
constexpr int kLargestExponent = 100000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of s when it is a plain decimal ("-12.5", "0.1235E-01") of at
// most kMostDigits digits whose digits form an integer n below 2^53 and
// whose value is n times a power of ten within ±22: n and the power are
// then both exact doubles, so one multiplication or division rounds the
// exact value once, to the nearest double, as the general reader does.
// Nothing for any other text (more digits, a wider exponent, anything but
// a plain decimal): the general reader decides on it.
std::optional<double> quick_decimal(std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t n = 0;
  const char* const first = p;
  while (p != end && is_digit(*p))
    n = n * 10 + static_cast<unsigned>(*p++ - '0');
  std::ptrdiff_t digits = p - first;
  int exponent = 0;
  if (p != end && *p == '.') {
    const char* const point = ++p;
    while (p != end && is_digit(*p))
      n = n * 10 + static_cast<unsigned>(*p++ - '0');
    digits += p - point;
    exponent = -static_cast<int>(p - point);
  }
  if (digits == 0 || digits > kMostDigits) return std::nullopt;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool down = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    const char* const exponent_digits = p;
    int e = 0;
    while (p != end && is_digit(*p) && e <= kLargestExponent) {
      e = e * 10 + (*p++ - '0');
    }
    if (p == exponent_digits) return std::nullopt;
    exponent += down ? -e : e;
  }
  if (p != end || n >= kExactIntegers) return std::nullopt;
  if (n == 0) return negative ? -0.0 : 0.0;
  if (exponent < -22 || exponent > 22) return std::nullopt;
  const double whole = static_cast<double>(n);
  const double v =
      exponent >= 0 ? whole * kExactPowers[static_cast<std::size_t>(exponent)]
                    : whole / kExactPowers[static_cast<std::size_t>(-exponent)];
  return negative ? -v : v;
}

}  // namespace

bool parse_finite_number(std::string_view s, double* value) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (const std::optional<double> quick = quick_decimal(s)) {
    *value = *quick;
    return true;
  }
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() &&
         std::isfinite(*value);
}

}  // namespace smproc::tools
