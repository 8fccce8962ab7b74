/*
 * Rounds a magnitude to a count of significant digits by parsing std::to_chars scientific output,
 * and names the non-finite values.
 */
#include "text/writing/digits.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace smproc {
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
  // With count 1, to_chars writes no point, so the point is skipped only when present.
  if (*p == '.') ++p;
  for (int i = 1; i < count; ++i) s.digits[static_cast<std::size_t>(i)] = *p++;
  assert(*p == 'e');
  ++p;
  // to_chars always writes the exponent's sign. For example, 0.00123456 with count 3 gives
  // "1.23e-03": digits 1, 2, 3 and exponent -3.
  const bool negative_exponent = *p++ == '-';
  int exponent = 0;
  for (; p != end; ++p) exponent = exponent * 10 + (*p - '0');
  s.exponent = negative_exponent ? -exponent : exponent;
  return s;
}

std::string_view non_finite_text(double value, bool short_form) {
  // NaN is tested first, so its sign bit never shows.
  if (std::isnan(value)) return "NaN";
  if (std::signbit(value)) return short_form ? "-Inf" : "-Infinity";
  return short_form ? "Inf" : "Infinity";
}

}  // namespace smproc
