// Rendering of list-style lines, Fw.d and Ew.d fields and rows.
//
// Every rendering rounds the exact binary value of the double to the nearest
// decimal; a value exactly halfway between two results (possible only for
// values with few binary fraction digits, such as 0.125 to two decimals) goes
// to the even digit. That is what std::to_chars with an explicit precision
// does. The fields take a shorter road for the values whose digits one
// multiplication by an exact power of ten settles beyond doubt, which are
// nearly all of them, and leave the others (ties and near-ties included) to
// std::to_chars: both roads give the same digits.
#include "run/text_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace smproc {
namespace {

// Significant digits of a real item.
constexpr int kRealItemDigits = 9;
// Plain form for decimal exponents kPlainMinExponent <= X < kRealItemDigits.
constexpr int kPlainMinExponent = -4;
// Longest real item: "  1.23456789E-324".
constexpr std::size_t kRealItemMax = 2 + kRealItemDigits + 1 + 5;

// Room for the fixed digits of the largest double (309 integer digits), the
// point and kMaxFieldDecimals decimals.
using FixedBuffer = std::array<char, 309 + 1 + kMaxFieldDecimals + 8>;
// Room for "0.", kMaxFieldDecimals digits and a four-character exponent.
using ExponentBuffer = std::array<char, 2 + kMaxFieldDecimals + 4>;

// A magnitude rounded to `count` significant digits: the digits and the
// decimal exponent X of the rounded value read as d.ddd x 10^X (a carry such
// as 9.99996 -> 1.000 is already in X).
struct Significand {
  std::array<char, kMaxFieldDecimals> digits;
  int count;
  int exponent;
};

// Rounds a finite, non-zero magnitude to `count` significant digits.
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

// Writes the exponent's sign and its magnitude in `digits` digits (2 or 3).
char* put_exponent(char* p, int exponent, int digits) {
  *p++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  for (int divisor = digits == 3 ? 100 : 10; divisor > 0; divisor /= 10) {
    *p++ = static_cast<char>('0' + magnitude / divisor % 10);
  }
  return p;
}

// The text of a value that is not finite, without padding.
std::string_view non_finite_text(double value, bool short_form) {
  if (std::isnan(value)) return "NaN";
  if (std::signbit(value)) return short_form ? "-Inf" : "-Infinity";
  return short_form ? "Inf" : "Infinity";
}

// Writes a real item (see render_real_item) at out; returns its length.
std::size_t put_real_item(double value, char* out) {
  char* p = out;
  *p++ = ' ';
  if (!std::isfinite(value)) {
    const std::string_view text = non_finite_text(value, false);
    if (text.front() != '-') *p++ = ' ';
    for (char c : text) *p++ = c;
    return static_cast<std::size_t>(p - out);
  }
  *p++ = value < 0 ? '-' : ' ';
  if (value == 0) {
    *p++ = '0';
    *p++ = '.';
    return static_cast<std::size_t>(p - out);
  }
  const Significand s = round_significant(std::fabs(value), kRealItemDigits);
  int kept = s.count;
  while (s.digits[static_cast<std::size_t>(kept - 1)] == '0') --kept;
  const auto digit = [&s](int i) {
    return s.digits[static_cast<std::size_t>(i)];
  };
  const int x = s.exponent;
  if (x >= kPlainMinExponent && x < kRealItemDigits) {
    if (x >= 0) {
      for (int i = 0; i <= x; ++i) *p++ = digit(i);
      *p++ = '.';
      for (int i = x + 1; i < kept; ++i) *p++ = digit(i);
    } else {
      *p++ = '0';
      *p++ = '.';
      for (int i = x + 1; i < 0; ++i) *p++ = '0';
      for (int i = 0; i < kept; ++i) *p++ = digit(i);
    }
  } else {
    *p++ = digit(0);
    *p++ = '.';
    for (int i = 1; i < kept; ++i) *p++ = digit(i);
    *p++ = 'E';
    p = put_exponent(p, x, 3);
  }
  return static_cast<std::size_t>(p - out);
}

// Writes text right-justified in exactly width characters at p, with "-" in
// front when negative. When that is one character too wide and text begins
// with the "0" before its decimal point, the "0" is left out; when it still
// does not fit, the field is width asterisks. Returns the end of the field.
char* put_padded(char* p, int width, bool negative, std::string_view text) {
  const auto w = static_cast<std::size_t>(width);
  std::size_t n = text.size() + (negative ? 1 : 0);
  if (n > w && n - 1 == w && text.size() > 1 && text.front() == '0') {
    text.remove_prefix(1);
    n = w;
  }
  if (n > w) return std::fill_n(p, w, '*');
  p = std::fill_n(p, w - n, ' ');
  if (negative) *p++ = '-';
  return std::copy(text.begin(), text.end(), p);
}

char* put_non_finite(char* p, double value, int width) {
  std::string_view text = non_finite_text(value, false);
  if (text.size() > static_cast<std::size_t>(width)) {
    text = non_finite_text(value, true);
  }
  // The sign is part of the text; "Inf" never loses a character.
  return put_padded(p, width, false, text);
}

// Exact powers of ten: 10^k is a double for k <= kExactPowers.
constexpr int kExactPowers = 22;
constexpr std::array<double, kExactPowers + 1> kPowersOfTen = [] {
  std::array<double, kExactPowers + 1> p{};
  double v = 1.0;
  for (double& e : p) {
    e = v;
    v *= 10.0;
  }
  return p;
}();

// Rounds y >= 0, the correctly rounded double of an exact product or
// quotient e, to the integer nearest e, when that integer is certain from y
// alone. y is within half an ulp of e; below 2^43 an ulp is at most 2^-10,
// so unless y lies within kHalfMargin of a point halfway between two
// integers, e rounds the way y does. Returns false (and the caller takes
// the general path) for larger y and for y near such a point, exact ties
// included.
constexpr double kFastLimit = 8796093022208.0;  // 2^43
constexpr double kHalfMargin = 1.0 / 512.0;
bool round_exactly(double y, std::uint64_t& rounded) {
  if (!(y < kFastLimit)) return false;
  const auto whole = static_cast<std::uint64_t>(y);
  const double fraction = y - static_cast<double>(whole);  // exact
  if (std::fabs(fraction - 0.5) <= kHalfMargin) return false;
  rounded = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

// The most decimals (fixed) or significant digits (exponent) the shorter
// road writes; 10^kFastDigits stays below kFastLimit.
constexpr int kFastDigits = 12;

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

// Writes the `count` lowest decimal digits of v, leading zeros included,
// so that they end at end, and removes them from v. Returns where they
// begin.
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

// Writes the magnitude `scaled`·10^-decimals right-justified in the field
// [begin, end), which holds blanks: the integer digits (at least one), the
// point, `decimals` decimals, and "-" in front when negative. Returns false
// when the text does not fit; the field then holds part of it.
bool put_scaled(char* begin, char* end, bool negative, std::uint64_t scaled,
                int decimals) {
  const std::ptrdiff_t sign = negative ? 1 : 0;
  if (end - begin < decimals + 1 + sign) return false;
  char* q = put_low_digits(end, scaled, decimals);
  *--q = '.';
  // The integer digits, at least one, two at a time while more than two
  // are left.
  while (scaled >= 100) {
    if (q - begin < 2) return false;
    q = put_low_digits(q, scaled, 2);
  }
  const int last = scaled >= 10 ? 2 : 1;
  if (q - begin < last + sign) return false;
  q = put_low_digits(q, scaled, last);
  if (negative) *--q = '-';
  return true;
}

// The Fw.d field. A value whose rounding to d decimals is certain from one
// multiplication by an exact power of ten, and whose text fits, is written
// directly; every other value goes through std::to_chars, which rounds the
// exact binary value to d decimals.
char* put_fixed(char* p, double value, int width, int decimals) {
  const double magnitude = std::fabs(value);
  std::uint64_t scaled = 0;
  if (decimals <= kFastDigits &&
      round_exactly(
          magnitude * kPowersOfTen[static_cast<std::size_t>(decimals)],
          scaled) &&
      // A negative value whose every written digit is 0 shows no sign.
      put_scaled(p, p + width, value < 0 && scaled != 0, scaled, decimals)) {
    return p + width;
  }
  FixedBuffer buf;
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                 std::chars_format::fixed, decimals);
  assert(ec == std::errc());
  if (decimals == 0) *end++ = '.';
  const std::string_view text(buf.data(),
                              static_cast<std::size_t>(end - buf.data()));
  const bool negative =
      value < 0 && text.find_first_not_of("0.") != std::string_view::npos;
  return put_padded(p, width, negative, text);
}

// The decimal exponent X of a finite magnitude m >= 2^-1022, estimated from
// its binary exponent: X with 10^X <= m < 10^(X+1), or off by one.
int estimate_decimal_exponent(double m) {
  // m = 1.f·2^e; floor(e·log10 2), as (e·78913) >> 18, is the decimal
  // exponent of 2^e, within one of that of every value of the binade.
  const int e =
      static_cast<int>((std::bit_cast<std::uint64_t>(m) >> 52) & 0x7ff) - 1023;
  return (e * 78913) >> 18;
}

// The significant digits of a finite, non-zero magnitude rounded to `count`
// digits, as the integer round(m·10^k) for the k that gives it `count`
// digits, the scaling being one correctly rounded operation by an exact
// power of ten; `exponent` is the decimal exponent X of the rounded value
// read as d.ddd x 10^X. Returns false when that cannot settle the digits.
bool round_significant_fast(double magnitude, int count, std::uint64_t& digits,
                            int& exponent) {
  if (count > kFastDigits || !(magnitude >= 0x1p-1022)) return false;
  const double low = kPowersOfTen[static_cast<std::size_t>(count - 1)] - 0.5;
  const double high = kPowersOfTen[static_cast<std::size_t>(count)] - 0.5;
  int k = count - 1 - estimate_decimal_exponent(magnitude);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (k > kExactPowers || k < -kExactPowers) return false;
    const double y =
        k >= 0 ? magnitude * kPowersOfTen[static_cast<std::size_t>(k)]
               : magnitude / kPowersOfTen[static_cast<std::size_t>(-k)];
    // Also settles the comparisons below: low and high lie halfway between
    // two integers.
    if (!round_exactly(y, digits)) return false;
    if (y < low) {
      ++k;
    } else if (y >= high) {
      --k;
    } else {
      exponent = count - 1 - k;
      return true;
    }
  }
  return false;
}

// Writes "0.DDDD" (the `count` digits of `digits`, leading zeros included)
// and the exponent part ("E+dd" for exponents from -99 to 99, else the sign
// and three digits without "E") right-justified in the field [begin, end),
// which holds blanks, with "-" in front when negative. Returns false when
// the text does not fit; the field then holds part of it.
bool put_exponent_form(char* begin, char* end, bool negative,
                       std::uint64_t digits, int count, int exponent) {
  if (end - begin < count + 6 + (negative ? 1 : 0)) return false;
  const bool short_form = exponent >= -99 && exponent <= 99;
  std::uint64_t magnitude =
      static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
  char* q = put_low_digits(end, magnitude, short_form ? 2 : 3);
  *--q = exponent < 0 ? '-' : '+';
  if (short_form) *--q = 'E';
  q = put_low_digits(q, digits, count);
  *--q = '.';
  *--q = '0';
  if (negative) *--q = '-';
  return true;
}

// The Ew.d field: "0.DDDD" with d significant digits, then the exponent.
char* put_exponent_field(char* p, double value, int width, int decimals) {
  std::uint64_t digits = 0;
  int exponent = 0;  // of 0.dddd x 10^exponent
  if (value == 0 ||
      round_significant_fast(std::fabs(value), decimals, digits, exponent)) {
    // d.ddd x 10^X is 0.dddd x 10^(X+1).
    if (value != 0) ++exponent;
    if (put_exponent_form(p, p + width, value < 0, digits, decimals,
                          exponent)) {
      return p + width;
    }
  }
  // Digits the direct path cannot settle, or a field too narrow, for which
  // put_padded leaves out the leading "0" or writes asterisks.
  ExponentBuffer buf;
  char* q = buf.data();
  *q++ = '0';
  *q++ = '.';
  if (value == 0) {
    for (int i = 0; i < decimals; ++i) *q++ = '0';
  } else {
    const Significand s = round_significant(std::fabs(value), decimals);
    for (int i = 0; i < decimals; ++i) {
      *q++ = s.digits[static_cast<std::size_t>(i)];
    }
    exponent = s.exponent + 1;
  }
  if (exponent >= -99 && exponent <= 99) {
    *q++ = 'E';
    q = put_exponent(q, exponent, 2);
  } else {
    q = put_exponent(q, exponent, 3);
  }
  return put_padded(
      p, width, value < 0,
      std::string_view(buf.data(), static_cast<std::size_t>(q - buf.data())));
}

// Writes the field of spec holding value: exactly spec.width characters,
// over blanks that are already there.
char* put_field(char* p, double value, const FieldSpec& spec) {
  assert(spec.width >= 0);
  assert(spec.decimals >= 0 && spec.decimals <= kMaxFieldDecimals);
  if (!std::isfinite(value)) return put_non_finite(p, value, spec.width);
  if (spec.kind == FieldSpec::Kind::kFixed) {
    return put_fixed(p, value, spec.width, spec.decimals);
  }
  assert(spec.decimals >= 1);
  return put_exponent_field(p, value, spec.width, spec.decimals);
}

// Adds n blanks at the end of out; returns where they begin.
char* grow(std::string& out, std::size_t n) {
  const std::size_t at = out.size();
  out.resize(at + n, ' ');
  return out.data() + at;
}

}  // namespace

ListLine& ListLine::text(std::string_view item) {
  make_room(item.size());
  if (record_.empty()) record_.push_back(' ');
  record_.append(item);
  return *this;
}

ListLine& ListLine::integer(long long value) {
  std::array<char, 24> buf;
  buf[0] = ' ';
  auto [end, ec] =
      std::to_chars(buf.data() + 1, buf.data() + buf.size(), value);
  assert(ec == std::errc());
  const auto length = static_cast<std::size_t>(end - buf.data());
  // Only the digits count towards the line length, not the blank or sign.
  make_room(length - 1 - (value < 0 ? 1 : 0));
  record_.append(buf.data(), length);
  return *this;
}

ListLine& ListLine::real(double value) {
  std::array<char, kRealItemMax> buf;
  const std::size_t length = put_real_item(value, buf.data());
  make_room(length);
  record_.append(buf.data(), length);
  return *this;
}

std::string ListLine::finish() {
  done_ += record_;
  done_ += kLineEnd;
  record_.clear();
  std::string line = std::move(done_);
  done_.clear();
  return line;
}

void ListLine::make_room(std::size_t counted_length) {
  if (record_.empty() || record_.size() + counted_length < kListLineLimit) {
    return;
  }
  done_ += record_;
  done_ += kLineEnd;
  record_.clear();
}

std::string render_real_item(double value) {
  std::array<char, kRealItemMax> buf;
  return std::string(buf.data(), put_real_item(value, buf.data()));
}

void append_field(std::string& out, double value, const FieldSpec& spec) {
  put_field(grow(out, static_cast<std::size_t>(spec.width)), value, spec);
}

void append_row(std::string& out, const RowLayout& layout,
                std::span<const double> values) {
  assert(!values.empty());
  assert(values.size() <= static_cast<std::size_t>(layout.repetitions) + 1);
  // The layout goes on to its next field, writing the "," before it; a row
  // that used every group ends right after its last value.
  const bool open_group =
      values.size() <= static_cast<std::size_t>(layout.repetitions);
  const std::size_t length =
      static_cast<std::size_t>(layout.first.width) +
      (values.size() - 1) * (1 + static_cast<std::size_t>(layout.group.width)) +
      (open_group ? 1 : 0) + kLineEnd.size();
  char* p = grow(out, length);
  p = put_field(p, values[0], layout.first);
  for (std::size_t i = 1; i < values.size(); ++i) {
    *p++ = ',';
    p = put_field(p, values[i], layout.group);
  }
  if (open_group) *p++ = ',';
  std::copy(kLineEnd.begin(), kLineEnd.end(), p);
}

}  // namespace smproc
