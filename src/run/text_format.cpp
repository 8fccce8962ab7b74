// Rendering of list-style lines, Fw.d and Ew.d fields and rows.
//
// All digits come from std::to_chars with an explicit precision, which rounds
// the exact binary value of the double to the nearest decimal; a value exactly
// halfway between two results (possible only for values with few binary
// fraction digits, such as 0.125 to two decimals) goes to the even digit.
#include "run/text_format.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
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

// Appends text right-justified in width characters, with "-" in front when
// negative. When that is one character too wide and text begins with the "0"
// before its decimal point, the "0" is left out; when it still does not fit,
// the field is width asterisks.
void append_padded(std::string& out, int width, bool negative,
                   std::string_view text) {
  const auto w = static_cast<std::size_t>(width);
  std::size_t n = text.size() + (negative ? 1 : 0);
  if (n > w && n - 1 == w && text.size() > 1 && text.front() == '0') {
    text.remove_prefix(1);
    n = w;
  }
  if (n > w) {
    out.append(w, '*');
    return;
  }
  out.append(w - n, ' ');
  if (negative) out.push_back('-');
  out.append(text);
}

void append_non_finite(std::string& out, double value, int width) {
  std::string_view text = non_finite_text(value, false);
  if (text.size() > static_cast<std::size_t>(width)) {
    text = non_finite_text(value, true);
  }
  // The sign is part of the text; "Inf" never loses a character.
  append_padded(out, width, false, text);
}

void append_fixed(std::string& out, double value, int width, int decimals) {
  FixedBuffer buf;
  const double magnitude = std::fabs(value);
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                 std::chars_format::fixed, decimals);
  assert(ec == std::errc());
  if (decimals == 0) *end++ = '.';
  const std::string_view text(buf.data(),
                              static_cast<std::size_t>(end - buf.data()));
  // A negative value whose every written digit is 0 shows no sign.
  const bool negative =
      value < 0 && text.find_first_not_of("0.") != std::string_view::npos;
  append_padded(out, width, negative, text);
}

// Builds "0.DDDD" and the exponent part: "E+dd" for exponents from -99 to 99,
// else the sign and three digits without "E".
void append_exponent(std::string& out, double value, int width, int decimals) {
  ExponentBuffer buf;
  char* p = buf.data();
  *p++ = '0';
  *p++ = '.';
  int exponent = 0;
  if (value == 0) {
    for (int i = 0; i < decimals; ++i) *p++ = '0';
  } else {
    const Significand s = round_significant(std::fabs(value), decimals);
    for (int i = 0; i < decimals; ++i) {
      *p++ = s.digits[static_cast<std::size_t>(i)];
    }
    // d.ddd x 10^X is 0.dddd x 10^(X+1).
    exponent = s.exponent + 1;
  }
  if (exponent >= -99 && exponent <= 99) {
    *p++ = 'E';
    p = put_exponent(p, exponent, 2);
  } else {
    p = put_exponent(p, exponent, 3);
  }
  append_padded(
      out, width, value < 0,
      std::string_view(buf.data(), static_cast<std::size_t>(p - buf.data())));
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
  assert(spec.width >= 0);
  assert(spec.decimals >= 0 && spec.decimals <= kMaxFieldDecimals);
  if (!std::isfinite(value)) {
    append_non_finite(out, value, spec.width);
  } else if (spec.kind == FieldSpec::Kind::kFixed) {
    append_fixed(out, value, spec.width, spec.decimals);
  } else {
    assert(spec.decimals >= 1);
    append_exponent(out, value, spec.width, spec.decimals);
  }
}

void append_row(std::string& out, const RowLayout& layout,
                std::span<const double> values) {
  assert(!values.empty());
  assert(values.size() <= static_cast<std::size_t>(layout.repetitions) + 1);
  append_field(out, values[0], layout.first);
  for (std::size_t i = 1; i < values.size(); ++i) {
    out.push_back(',');
    append_field(out, values[i], layout.group);
  }
  // The layout goes on to its next field, writing the "," before it; a row
  // that used every group ends right after its last value.
  if (values.size() <= static_cast<std::size_t>(layout.repetitions)) {
    out.push_back(',');
  }
  out += kLineEnd;
}

}  // namespace smproc
