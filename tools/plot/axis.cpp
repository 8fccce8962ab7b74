#include "plot/axis.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "common/number_format.h"

namespace smproc::tools {
namespace {

// Decades up to which a log axis also gets minor ticks at 2..9.
constexpr int kMaxDecadesWithMinor = 10;
// Intervals a linear axis aims at.
constexpr double kLinearIntervals = 5;

// The largest magnitude an axis spans, and the smallest positive value a
// decade is found for: beyond these (and for infinities and NaN) values
// are taken at the bound, so that the axis is always a few finite ticks.
constexpr double kLargest = 1e300;
constexpr double kSmallest = 1e-300;

double power_of_ten(int k) { return std::pow(10.0, k); }

// v within [-kLargest, kLargest]; NaN becomes 0.
double bounded(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kLargest, kLargest);
}

int decade_at_or_below(double v) {
  if (!(v >= kSmallest)) v = kSmallest;
  if (v > kLargest) v = kLargest;
  int k = static_cast<int>(std::floor(std::log10(v)));
  while (power_of_ten(k) > v) --k;
  while (power_of_ten(k + 1) <= v) ++k;
  return k;
}

int decade_at_or_above(double v) {
  const int k = decade_at_or_below(v);
  return power_of_ten(k) >= v ? k : k + 1;
}

// The steps a fitted log axis ends on, within a decade.
constexpr std::array<double, 3> kFittedSteps = {1, 2, 5};

// The largest 1, 2 or 5 times a power of ten at or below v.
double step_at_or_below(double v) {
  const int k = decade_at_or_below(v);
  double at = power_of_ten(k);
  for (double m : kFittedSteps) {
    if (m * power_of_ten(k) <= v) at = m * power_of_ten(k);
  }
  return at;
}

// The smallest 1, 2 or 5 times a power of ten above `at` (a step value).
double step_after(double at) {
  const int k = decade_at_or_below(at);
  for (double m : kFittedSteps) {
    if (m * power_of_ten(k) > at) return m * power_of_ten(k);
  }
  return power_of_ten(k + 1);
}

std::string fixed(double v, int decimals) {
  std::string s = fixed_number(v, decimals);
  if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-') {
    s.erase(0, 1);
  }
  return s;
}

}  // namespace

Axis make_log_axis(double min_value, double max_value, int max_decades) {
  int first = decade_at_or_below(min_value);
  const int last = std::max(decade_at_or_above(max_value), first + 1);
  first = std::max(first, last - max_decades);
  Axis axis;
  axis.log = true;
  axis.lo = power_of_ten(first);
  axis.hi = power_of_ten(last);
  const int decades = last - first;
  for (int k = first; k <= last; ++k) {
    axis.labeled.push_back(power_of_ten(k));
    if (decades <= kMaxDecadesWithMinor && k < last) {
      for (int m = 2; m <= 9; ++m) axis.minor.push_back(m * power_of_ten(k));
    }
  }
  return axis;
}

Axis make_fitted_log_axis(double min_value, double max_value) {
  Axis axis;
  axis.log = true;
  axis.plain = true;
  axis.lo = step_at_or_below(min_value);
  axis.hi = step_at_or_below(std::max(max_value, axis.lo));
  if (axis.hi < std::min(max_value, kLargest) || axis.hi <= axis.lo) {
    axis.hi = step_after(axis.hi);
  }
  const int first = decade_at_or_below(axis.lo);
  const int last = decade_at_or_below(axis.hi);
  axis.labeled.push_back(axis.lo);
  for (int k = first; k <= last; ++k) {
    if (power_of_ten(k) > axis.lo && power_of_ten(k) < axis.hi) {
      axis.labeled.push_back(power_of_ten(k));
    }
    if (last - first > kMaxDecadesWithMinor) continue;
    for (int m = 2; m <= 9; ++m) {
      const double v = m * power_of_ten(k);
      if (v > axis.lo && v < axis.hi) axis.minor.push_back(v);
    }
  }
  axis.labeled.push_back(axis.hi);
  return axis;
}

Axis make_linear_axis(double min_value, double max_value, double pad) {
  min_value = bounded(min_value);
  max_value = bounded(max_value);
  if (min_value > max_value) std::swap(min_value, max_value);
  pad = std::clamp(pad, 0.0, 1.0);
  if (min_value == max_value) {
    const double half = min_value == 0 ? 1 : std::abs(min_value) / 10;
    min_value -= half;
    max_value += half;
  } else {
    const double margin = (max_value - min_value) * pad;
    min_value -= margin;
    max_value += margin;
  }
  const double raw = (max_value - min_value) / kLinearIntervals;
  const int exponent = decade_at_or_below(raw);
  const double fraction = raw / power_of_ten(exponent);
  // The multiple nearest the raw step on a log scale: 1 up to sqrt(2),
  // 2 up to sqrt(10), 5 up to sqrt(50), else 10.
  constexpr std::array<std::pair<double, double>, 3> kMultiples = {
      {{1, 1.4142135623730951},
       {2, 3.1622776601683795},
       {5, 7.0710678118654755}}};
  double multiple = 10;
  for (const auto& [m, bound] : kMultiples) {
    if (fraction < bound) {
      multiple = m;
      break;
    }
  }
  const double step = multiple * power_of_ten(exponent);
  Axis axis;
  axis.lo = min_value;
  axis.hi = max_value;
  axis.decimals = std::max(0, -decade_at_or_below(step));
  const auto first = static_cast<long long>(std::ceil(min_value / step));
  const auto last = static_cast<long long>(std::floor(max_value / step));
  for (long long i = first; i <= last; ++i) {
    axis.labeled.push_back(static_cast<double>(i) * step);
  }
  return axis;
}

AxisScale::AxisScale(const Axis& axis)
    : log_(axis.log),
      lo_(axis.log ? std::log10(axis.lo) : axis.lo),
      span_(axis.log ? std::log10(axis.hi) - lo_ : axis.hi - axis.lo) {}

double AxisScale::fraction(double v) const {
  return ((log_ ? std::log10(v) : v) - lo_) / span_;
}

double axis_fraction(const Axis& axis, double v) {
  return AxisScale(axis).fraction(v);
}

std::string tick_label(const Axis& axis, double v) {
  if (!axis.log) return fixed(v, axis.decimals);
  if (axis.plain) return general_number(v, 3);
  return power_of_ten_label(static_cast<int>(std::lround(std::log10(v))));
}

std::string power_of_ten_label(int k) {
  if (k == 0) return "1";
  if (k == 1) return "10";
  static constexpr std::array<std::string_view, 10> kDigits = {
      "⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string exponent;
  for (int m = k < 0 ? -k : k; m > 0; m /= 10) {
    exponent.insert(0, kDigits[static_cast<std::size_t>(m % 10)]);
  }
  return "10" + std::string(k < 0 ? "⁻" : "") + exponent;
}

}  // namespace smproc::tools
