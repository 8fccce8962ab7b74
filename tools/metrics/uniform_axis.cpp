#include "metrics/uniform_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/number_format.h"

namespace smproc::metrics {
namespace {

// Most decimals a snapped step may have (and never more than the column).
constexpr int kMostStepDecimals = 9;

std::string shown(double v, int decimals) {
  return tools::fixed_number(v, std::min(decimals, 12));
}

}  // namespace

bool fit_uniform_axis(const std::vector<double>& values, int decimals,
                      UniformAxis* axis, std::size_t* bad_row,
                      std::string* err) {
  const std::size_t n = values.size();
  *bad_row = 0;
  if (n < 2) {
    *err = "needs at least two rows to know the spacing";
    return false;
  }
  const double unit = std::pow(10.0, -decimals);

  // Each step against the typical one: two rounded values make a step
  // uncertain by one unit of the last decimal.
  std::vector<double> steps(n - 1);
  for (std::size_t i = 1; i < n; ++i) {
    steps[i - 1] = values[i] - values[i - 1];
    if (!(steps[i - 1] > 0)) {
      *bad_row = i;
      *err = "does not increase";
      return false;
    }
  }
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(n / 2 - 1),
                   steps.end());
  const double typical = steps[n / 2 - 1];
  for (std::size_t i = 1; i < n; ++i) {
    const double step = values[i] - values[i - 1];
    if (!(std::fabs(step - typical) <= 2 * unit + 1e-9 * typical)) {
      *bad_row = i;
      *err = "is not equally spaced: a step of " + shown(step, decimals) +
             " from the row before, where the steps are " +
             shown(typical, decimals);
      return false;
    }
  }

  // The least-squares line through the values; its slope is uncertain by
  // far less than one unit of the last decimal over the count of intervals.
  const double count = static_cast<double>(n);
  const double mid = (count - 1) / 2;
  double mean = 0;
  for (double v : values) mean += v;
  mean /= count;
  double sxy = 0;
  double sxx = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double di = static_cast<double>(i) - mid;
    sxy += di * (values[i] - mean);
    sxx += di * di;
  }
  double step = sxy / sxx;
  const double uncertainty = unit / (count - 1);
  for (int k = 0; k <= std::min(decimals, kMostStepDecimals); ++k) {
    const double scale = std::pow(10.0, k);
    const double snapped = std::round(step * scale) / scale;
    if (snapped > 0 && std::fabs(snapped - step) <= uncertainty) {
      step = snapped;
      break;
    }
  }
  double start = mean - mid * step;
  // A start within the rounding of a whole number of steps is one: 0 for a
  // time column, one step for the first frequency of a spectrum.
  const double whole = std::round(start / step) * step;
  if (std::fabs(whole - start) <= unit) start = whole;
  // Steps each within the rounding can still add up to a drift.
  for (std::size_t i = 0; i < n; ++i) {
    const double expected = start + static_cast<double>(i) * step;
    const double tolerance = 1.5 * unit + 1e-9 * std::fabs(expected);
    if (!(std::fabs(values[i] - expected) <= tolerance)) {
      *bad_row = i;
      *err =
          "is not equally spaced: its values drift from an equal spacing "
          "(expected about " +
          shown(expected, decimals) + ")";
      return false;
    }
  }
  axis->start = start;
  axis->step = step;
  return true;
}

}  // namespace smproc::metrics
