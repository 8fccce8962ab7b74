#include "common/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "text/powers_of_ten.h"

namespace smproc::tools {
namespace {

constexpr int kMostDecimals = 17;

// Room for any double in any style used here: a sign, 309 integer digits,
// a point and kMostDecimals decimals, with margin.
constexpr std::size_t kRoom = 400;

template <typename... Format>
std::string formatted(double v, Format... format) {
  char buf[kRoom];
  const auto r = std::to_chars(buf, buf + kRoom, v, format...);
  if (r.ec != std::errc()) return "nan";  // cannot happen with kRoom
  return std::string(buf, r.ptr);
}

// The most significant digits the quick path below writes.
constexpr int kMostQuickDigits = 9;

// "00" to "99", two characters each.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// |v| scaled by 10^shift in one correctly rounded operation; false when
// the power is not exact as a double.
bool scale(double a, int shift, double* y) {
  if (shift > kExactPowers || shift < -kExactPowers) return false;
  *y = shift >= 0 ? a * kPowersOfTen[static_cast<std::size_t>(shift)]
                  : a / kPowersOfTen[static_cast<std::size_t>(-shift)];
  return true;
}

// Writes v with `digits` significant digits as std::to_chars writes it in
// the general style, from the digits got by one scaling of v (exact
// product, correctly rounded) when that scaling settles every digit: its
// error, at most half a unit in its last place, is far below 1e-6, so
// whenever the scaled value lies farther than that from a rounding tie its
// nearest integer is the one of the exact value. Returns the end of the
// text, or nullptr when the value is not settled so (zero, a near-tie, a
// magnitude out of the exact powers' reach): then std::to_chars writes it.
// The number of digits is a constant of each copy, so that the digits'
// loop and the powers are settled when it is compiled.
template <int digits>
char* quick_general_with(char* out, double v) {
  static_assert(digits >= 1 && digits <= kMostQuickDigits);
  const double a = std::fabs(v);
  if (!(a > 0) || !std::isfinite(a)) return nullptr;
  const double low = kPowersOfTen[static_cast<std::size_t>(digits - 1)];
  const double high = kPowersOfTen[static_cast<std::size_t>(digits)];
  // The decimal exponent of 2^e, where a = 1.f x 2^e: floor(log10 a) or
  // one less (1233 / 4096 is log10 2 to four digits).
  const int binary =
      static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff) - 1023;
  int exponent = (binary * 1233) >> 12;
  double y = 0;
  for (int tries = 0; tries < 3; ++tries) {
    if (!scale(a, digits - 1 - exponent, &y)) return nullptr;
    if (y < low) {
      --exponent;
    } else if (y >= high) {
      ++exponent;
    } else {
      break;
    }
  }
  if (y < low || y >= high) return nullptr;
  // y is positive and below 10^9: its integer part is its truncation.
  const auto truncated = static_cast<std::uint64_t>(y);
  const auto whole = static_cast<double>(truncated);
  if (std::fabs(y - whole - 0.5) < 1e-6) return nullptr;
  std::uint64_t n = y - whole > 0.5 ? truncated + 1 : truncated;
  if (static_cast<double>(n) >= high) {  // rounded up to the next decade
    n /= 10;
    ++exponent;
  }
  // The digits, two at a time from the last, with room after them for the
  // fixed-size copies below.
  char d[2 * kMostQuickDigits] = {};
  int k = digits;
  for (; k >= 2; k -= 2) {
    std::memcpy(d + k - 2, kDigitPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (k == 1) d[0] = static_cast<char>('0' + n);
  int used = digits;  // without the trailing zeros
  while (used > 1 && d[used - 1] == '0') --used;
  if (v < 0) *out++ = '-';
  if (exponent < -4 || exponent >= digits) {
    *out++ = d[0];
    if (used > 1) {
      *out++ = '.';
      std::memcpy(out, d + 1, kMostQuickDigits);
      out += used - 1;
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int e = std::abs(exponent);
    if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
    std::memcpy(out, kDigitPairs + 2 * (e % 100), 2);
    return out + 2;
  }
  if (exponent < 0) {  // "0.", at most three zeros, the digits
    std::memcpy(out, "0.000", 5);
    out += 1 - exponent;
    std::memcpy(out, d, kMostQuickDigits);
    return out + used;
  }
  std::memcpy(out, d, kMostQuickDigits);
  out += exponent + 1;
  if (used > exponent + 1) {
    *out++ = '.';
    std::memcpy(out, d + exponent + 1, kMostQuickDigits);
    out += used - exponent - 1;
  }
  return out;
}

using QuickGeneral = char* (*)(char*, double);
constexpr QuickGeneral kQuickGeneral[kMostQuickDigits + 1] = {
    nullptr,
    &quick_general_with<1>,
    &quick_general_with<2>,
    &quick_general_with<3>,
    &quick_general_with<4>,
    &quick_general_with<5>,
    &quick_general_with<6>,
    &quick_general_with<7>,
    &quick_general_with<8>,
    &quick_general_with<9>};

// quick_general_with<digits>, for 1 <= digits; nullptr for more digits
// than it writes.
char* quick_general(char* out, double v, int digits) {
  if (digits > kMostQuickDigits) return nullptr;
  return kQuickGeneral[static_cast<std::size_t>(digits)](out, v);
}

// The largest value (times 10^decimals) the quick fixed path below takes:
// its product's error, at most half a unit in its last place, stays below
// 1e-7 there.
constexpr double kMostQuickFixed = 1e9;
constexpr int kMostQuickDecimals = 8;

// Writes v with `decimals` decimals as std::to_chars writes it in the fixed
// style, from one scaling of v (exact product, correctly rounded), when
// that scaling settles the last digit (as in quick_general); else returns
// nullptr and std::to_chars writes it. The sign is kept on a value that
// rounds to zero ("-0.00"), as std::to_chars keeps it.
char* quick_fixed(char* out, double v, int decimals) {
  const double a = std::fabs(v);
  if (decimals > kMostQuickDecimals || !(a < kMostQuickFixed)) return nullptr;
  const double y = a * kPowersOfTen[static_cast<std::size_t>(decimals)];
  if (!(y < kMostQuickFixed)) return nullptr;
  const double whole = std::floor(y);
  if (std::fabs(y - whole - 0.5) < 1e-6) return nullptr;
  auto n = static_cast<std::uint64_t>(y - whole > 0.5 ? whole + 1 : whole);
  char d[20];
  int used = 0;  // the digits of n, least significant first, with at least
                 // one before the point
  for (; n > 0 || used <= decimals; n /= 10) {
    d[used++] = static_cast<char>('0' + n % 10);
  }
  if (std::signbit(v)) *out++ = '-';
  for (int k = used - 1; k >= decimals; --k) *out++ = d[k];
  if (decimals > 0) {
    *out++ = '.';
    for (int k = decimals - 1; k >= 0; --k) *out++ = d[k];
  }
  return out;
}

// fixed_number's text into `buf` (kRoom bytes); returns its end.
char* write_fixed(char* buf, double v, int decimals) {
  decimals = std::clamp(decimals, 0, kMostDecimals);
  if (char* end = quick_fixed(buf, v, decimals)) return end;
  const auto r =
      std::to_chars(buf, buf + kRoom, v, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? r.ptr : buf;
}

// general_number's text into `buf` (kRoom bytes); returns its end.
char* write_general(char* buf, double v, int digits) {
  digits = std::clamp(digits, 1, 17);
  if (char* end = quick_general(buf, v, digits)) return end;
  const auto r =
      std::to_chars(buf, buf + kRoom, v, std::chars_format::general, digits);
  return r.ec == std::errc() ? r.ptr : buf;
}

}  // namespace

std::string shortest_number(double v) { return formatted(v); }

char* write_shortest_number(char* first, double v) {
  const auto r = std::to_chars(first, first + kLongestShortestNumber, v);
  return r.ec == std::errc() ? r.ptr : first;  // cannot fail with that room
}

std::string fixed_number(double v, int decimals) {
  char buf[kRoom];
  return std::string(buf, write_fixed(buf, v, decimals));
}

void append_fixed_number(std::string* out, double v, int decimals) {
  char buf[kRoom];
  out->append(buf, write_fixed(buf, v, decimals));
}

std::string general_number(double v, int digits) {
  char buf[kRoom];
  return std::string(buf, write_general(buf, v, digits));
}

std::string measure_number(double v) {
  std::string text = general_number(v, 3);
  double rounded = 0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  const double size = std::abs(rounded);
  return size >= 1e3 && size < 1e6 ? fixed_number(rounded, 0) : text;
}

char* write_general_number(char* first, double v, int digits) {
  if (char* end = quick_general(first, v, std::clamp(digits, 1, 17))) {
    return end;
  }
  char buf[kRoom];
  const char* end = write_general(buf, v, digits);
  const auto size = static_cast<std::size_t>(end - buf);
  std::memcpy(first, buf, size);
  return first + size;
}

void append_general_number(std::string* out, double v, int digits) {
  char buf[kRoom];
  out->append(buf, write_general(buf, v, digits));
}

}  // namespace smproc::tools
