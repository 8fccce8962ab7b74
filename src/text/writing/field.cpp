#include "text/writing/field.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#include "text/powers_of_ten.h"
#include "text/writing/digits.h"

namespace smproc {
namespace {

// Room for the fixed digits of the largest double (309 integer digits), the
// point and kMaxFieldDecimals decimals.
using FixedBuffer = std::array<char, 309 + 1 + kMaxFieldDecimals + 8>;
// Room for "0.", kMaxFieldDecimals digits and a four-character exponent.
using ExponentBuffer = std::array<char, 2 + kMaxFieldDecimals + 4>;

// Writes text right-justified in the width characters at p, which hold
// blanks, with "-" in front when negative. When that is one character too
// wide and text begins with the "0" before its decimal point, the "0" is
// left out; when it still does not fit, the field is width asterisks.
// Returns the end of the field.
inline char* put_padded(char* p, int width, bool negative,
                        std::string_view text) {
  const auto w = static_cast<std::size_t>(width);
  std::size_t n = text.size() + (negative ? 1 : 0);
  if (n > w && n - 1 == w && text.size() > 1 && text.front() == '0') {
    text.remove_prefix(1);
    n = w;
  }
  if (n > w) return std::fill_n(p, w, '*');
  p += w - n;  // the blanks that are already there
  if (negative) *p++ = '-';
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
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

// The Fw.d field of a value that is not written from an exact product
// (below): std::to_chars rounds the exact binary value to d decimals.
[[gnu::noinline]] char* put_fixed_converted(char* p, double value, int width,
                                            int decimals) {
  FixedBuffer buf;
  auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                    std::chars_format::fixed, decimals);
  assert(ec == std::errc());
  if (decimals == 0) *end++ = '.';
  const std::string_view text = text_of(buf.data(), end);
  const bool negative =
      value < 0 && text.find_first_not_of("0.") != std::string_view::npos;
  return put_padded(p, width, negative, text);
}

// The Fw.d field: the integer digits (at least one), the point and d
// decimals. A value whose rounding to d decimals is certain from one
// multiplication by an exact power of ten is spelled from that product,
// straight into the field when it fits there with its leading digit;
// every other value goes through std::to_chars, which rounds the exact
// binary value to d decimals.
[[gnu::always_inline]] inline char* put_fixed(char* p, double value, int width,
                                              int decimals) {
  std::uint64_t scaled = 0;
  if (decimals > kFastDigits ||
      !round_exactly(
          std::fabs(value) * kPowersOfTen[static_cast<std::size_t>(decimals)],
          scaled)) {
    return put_fixed_converted(p, value, width, decimals);
  }
  // Below 2^43: at most 13 digits, and the point.
  // A negative value whose every written digit is 0 shows no sign.
  const bool negative = value < 0 && scaled != 0;
  // The text with at least one integer digit and the sign needs
  // max(digits of scaled, decimals + 1) + 2 + sign characters: it fits
  // when there is room for "0." and the decimals and scaled has fewer than
  // width - 1 - sign digits.
  const int room = width - 1 - (negative ? 1 : 0);
  if (decimals + 1 <= room &&
      (room > kExactPowers ||
       static_cast<double>(scaled) <
           kPowersOfTen[static_cast<std::size_t>(room)])) {
    char* const end = p + width;
    char* q = put_low_digits(end, scaled, decimals);
    *--q = '.';
    q = put_all_digits(q, scaled);
    if (negative) *--q = '-';
    return end;
  }
  std::array<char, kFastDigits + 16> buf;
  char* const end = buf.data() + buf.size();
  char* q = put_low_digits(end, scaled, decimals);
  *--q = '.';
  q = put_all_digits(q, scaled);
  return put_padded(p, width, negative, text_of(q, end));
}

// The decimal exponent X of a finite magnitude m >= 2^-1022, estimated from
// its binary exponent: X with 10^X <= m < 10^(X+1), or one below it, never
// above it.
int estimate_decimal_exponent(double m) {
  // m = 1.f·2^e; floor(e·log10 2), as (e·78913) >> 18, is the decimal
  // exponent of 2^e (exactly, for every e of a normal double), within one of
  // that of every value of the binade and never above it.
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
  const double high = kPowersOfTen[static_cast<std::size_t>(count)] - 0.5;
  // With the estimate at most X, the first scaling gives y >= 10^(count-1):
  // the exact product or quotient is at least that power of ten, which is a
  // double, and rounding keeps the order. Every later attempt follows a y of
  // at least high and gives about a tenth of it. So y never falls short of
  // `count` digits; it can only have one too many (an estimate one below X,
  // or a rounding up to 10^count), and one more step down settles each.
  int k = count - 1 - estimate_decimal_exponent(magnitude);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (k > kExactPowers || k < -kExactPowers) return false;
    const double y =
        k >= 0 ? magnitude * kPowersOfTen[static_cast<std::size_t>(k)]
               : magnitude / kPowersOfTen[static_cast<std::size_t>(-k)];
    // Also settles the comparison below: high lies halfway between two
    // integers.
    if (!round_exactly(y, digits)) return false;
    assert(y >= kPowersOfTen[static_cast<std::size_t>(count - 1)] - 0.5);
    if (y < high) {
      exponent = count - 1 - k;
      return true;
    }
    --k;
  }
  return false;
}

// The Ew.d field built in a buffer of its own and then padded: for digits
// std::to_chars must settle, and for a width too small for the "0".
[[gnu::noinline]] char* put_exponent_apart(char* p, double value, int width,
                                           int decimals, bool fast,
                                           std::uint64_t digits, int exponent) {
  ExponentBuffer buf;
  char* const end = buf.data() + buf.size();
  Significand s;  // filled only where the direct path cannot settle the digits
  if (!fast) {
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

// The Ew.d field: "0.DDDD" with d significant digits, then the exponent
// part ("E+dd" for exponents from -99 to 99, else the sign and three digits
// without "E"). Written straight into the field when the digits come from
// an exact product and the text fits with its "0"; otherwise built apart
// and padded.
[[gnu::always_inline]] inline char* put_exponent_field(char* p, double value,
                                                       int width,
                                                       int decimals) {
  std::uint64_t digits = 0;
  int exponent = 0;  // of 0.dddd x 10^exponent
  const bool fast =
      value == 0 ||
      round_significant_fast(std::fabs(value), decimals, digits, exponent);
  if (fast && decimals + 6 + (value < 0 ? 1 : 0) <= width) {
    if (value != 0) ++exponent;  // d.ddd x 10^X is 0.dddd x 10^(X+1)
    const bool short_form = exponent >= -99 && exponent <= 99;
    char* const end = p + width;
    char* q = put_exponent_digits(end, exponent, short_form ? 2 : 3);
    if (short_form) *--q = 'E';
    q = put_low_digits(q, digits, decimals);
    *--q = '.';
    *--q = '0';
    if (value < 0) *--q = '-';
    return end;
  }
  return put_exponent_apart(p, value, width, decimals, fast, digits, exponent);
}

// put_field() for one layout, its width and decimals fixed when compiled.
template <FieldSpec::Kind kKind, int kWidth, int kDecimals>
char* put_field_as(char* p, double value, const FieldSpec&) {
  if (!std::isfinite(value)) return put_non_finite(p, value, kWidth);
  if constexpr (kKind == FieldSpec::Kind::kFixed) {
    return put_fixed(p, value, kWidth, kDecimals);
  } else {
    return put_exponent_field(p, value, kWidth, kDecimals);
  }
}

constexpr bool same_layout(const FieldSpec& a, const FieldSpec& b) {
  return a.kind == b.kind && a.width == b.width && a.decimals == b.decimals;
}

template <const FieldSpec& kSpec>
constexpr FieldWriter kWriterOf =
    put_field_as<kSpec.kind, kSpec.width, kSpec.decimals>;

// The layouts of the output files' rows, each with its own copy.
constexpr struct {
  const FieldSpec& spec;
  FieldWriter writer;
} kFieldWriters[] = {
    {kF8_4, kWriterOf<kF8_4>},
    {kF8_3, kWriterOf<kF8_3>},
    {kF12_4, kWriterOf<kF12_4>},
    {kE12_4, kWriterOf<kE12_4>},
};

}  // namespace

FieldWriter field_writer(const FieldSpec& spec) {
  for (const auto& entry : kFieldWriters) {
    if (same_layout(entry.spec, spec)) return entry.writer;
  }
  return put_field;
}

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
  field_writer(spec)(out.data() + at, value, spec);
}

}  // namespace smproc
