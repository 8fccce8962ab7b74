#include "text/field.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#include "text/digits.h"
#include "text/powers_of_ten.h"

namespace smproc {
namespace {

// Room for the fixed digits of the largest double (309 integer digits), the
// point and kMaxFieldDecimals decimals.
using FixedBuffer = std::array<char, 309 + 1 + kMaxFieldDecimals + 8>;
// Room for "0.", kMaxFieldDecimals digits and a four-character exponent.
using ExponentBuffer = std::array<char, 2 + kMaxFieldDecimals + 4>;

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

// The text between begin and end.
std::string_view text_of(const char* begin, const char* end) {
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

char* put_non_finite(char* p, double value, int width) {
  std::string_view text = non_finite_text(value, false);
  if (text.size() > static_cast<std::size_t>(width)) {
    text = non_finite_text(value, true);
  }
  // The sign is part of the text; "Inf" never loses a character.
  return put_padded(p, width, false, text);
}

// The Fw.d field: the integer digits (at least one), the point and d
// decimals. A value whose rounding to d decimals is certain from one
// multiplication by an exact power of ten is spelled from that product;
// every other value goes through std::to_chars, which rounds the exact
// binary value to d decimals.
char* put_fixed(char* p, double value, int width, int decimals) {
  const double magnitude = std::fabs(value);
  std::uint64_t scaled = 0;
  if (decimals <= kFastDigits &&
      round_exactly(
          magnitude * kPowersOfTen[static_cast<std::size_t>(decimals)],
          scaled)) {
    // Below 2^43: at most 13 digits, and the point.
    std::array<char, kFastDigits + 16> buf;
    char* const end = buf.data() + buf.size();
    // A negative value whose every written digit is 0 shows no sign.
    const bool negative = value < 0 && scaled != 0;
    char* q = put_low_digits(end, scaled, decimals);
    *--q = '.';
    q = put_all_digits(q, scaled);
    return put_padded(p, width, negative, text_of(q, end));
  }
  FixedBuffer buf;
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                 std::chars_format::fixed, decimals);
  assert(ec == std::errc());
  if (decimals == 0) *end++ = '.';
  const std::string_view text = text_of(buf.data(), end);
  const bool negative =
      value < 0 && text.find_first_not_of("0.") != std::string_view::npos;
  return put_padded(p, width, negative, text);
}

// The Ew.d field: "0.DDDD" with d significant digits, then the exponent
// part ("E+dd" for exponents from -99 to 99, else the sign and three digits
// without "E").
char* put_exponent_field(char* p, double value, int width, int decimals) {
  ExponentBuffer buf;
  char* const end = buf.data() + buf.size();
  std::uint64_t digits = 0;
  int exponent = 0;  // of 0.dddd x 10^exponent
  const bool fast =
      value == 0 ||
      round_significant_fast(std::fabs(value), decimals, digits, exponent);
  Significand s{};
  if (!fast) {
    // Digits the direct path cannot settle.
    s = round_significant(std::fabs(value), decimals);
    exponent = s.exponent;
  }
  // d.ddd x 10^X is 0.dddd x 10^(X+1).
  if (value != 0) ++exponent;
  const bool short_form = exponent >= -99 && exponent <= 99;
  char* q = put_exponent_digits(end, exponent, short_form ? 2 : 3);
  if (short_form) *--q = 'E';
  if (fast) {
    q = put_low_digits(q, digits, decimals);
  } else {
    q -= decimals;
    std::memcpy(q, s.digits.data(), static_cast<std::size_t>(decimals));
  }
  *--q = '.';
  *--q = '0';
  return put_padded(p, width, value < 0, text_of(q, end));
}

}  // namespace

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

void append_field(std::string& out, double value, const FieldSpec& spec) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(spec.width), ' ');
  put_field(out.data() + at, value, spec);
}

}  // namespace smproc
