#include "metrics/uniform_axis.h"

#include <cmath>
#include <cstdio>

namespace smproc::metrics {
namespace {

// Most decimals a snapped step may have.
constexpr int kMostStepDecimals = 9;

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
  const double intervals = static_cast<double>(n - 1);
  double step = (values[n - 1] - values[0]) / intervals;
  if (!(step > 0)) {
    *bad_row = n - 1;
    *err = "the values do not increase";
    return false;
  }
  const double uncertainty = unit / intervals;
  for (int k = 0; k <= kMostStepDecimals; ++k) {
    const double scale = std::pow(10.0, k);
    const double snapped = std::round(step * scale) / scale;
    if (snapped > 0 && std::fabs(snapped - step) <= uncertainty) {
      step = snapped;
      break;
    }
  }
  double offset = 0;
  for (std::size_t i = 0; i < n; ++i) {
    offset += values[i] - static_cast<double>(i) * step;
  }
  const double start = offset / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double expected = start + static_cast<double>(i) * step;
    const double tolerance = 1.5 * unit + 1e-9 * std::fabs(expected);
    if (!(std::fabs(values[i] - expected) <= tolerance)) {
      *bad_row = i;
      char text[64];
      std::snprintf(text, sizeof text, "%.*f", decimals, expected);
      *err = std::string("not equally spaced: expected about ") + text;
      return false;
    }
  }
  axis->start = start;
  axis->step = step;
  return true;
}

}  // namespace smproc::metrics
