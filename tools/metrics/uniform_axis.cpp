#include "metrics/uniform_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/number_format.h"

namespace smproc::metrics {
namespace {

// Most decimals a snapped step may have (and never more than the column).
constexpr int kMostStepDecimals = 9;

std::string shown(double v, int decimals) {
  return tools::fixed_number(v, std::min(decimals, 12));
}

// A fault of the column: the row and what it completes "the column ..." with.
struct AxisFault {
  std::size_t row;
  std::string what;
};

// Each step against the typical one: two rounded values make a step
// uncertain by one unit of the last decimal.
std::optional<AxisFault> check_steps(const std::vector<double>& values,
                                     int decimals, double unit) {
  const std::size_t n = values.size();
  std::vector<double> steps(n - 1);
  for (std::size_t i = 1; i < n; ++i) {
    steps[i - 1] = values[i] - values[i - 1];
    if (!(steps[i - 1] > 0)) return AxisFault{i, "does not increase"};
  }
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(n / 2 - 1),
                   steps.end());
  const double typical = steps[n / 2 - 1];
  for (std::size_t i = 1; i < n; ++i) {
    const double step = values[i] - values[i - 1];
    if (!(std::fabs(step - typical) <= 2 * unit + 1e-9 * typical)) {
      return AxisFault{i, "is not equally spaced: a step of " +
                              shown(step, decimals) +
                              " from the row before, where the steps are " +
                              shown(typical, decimals)};
    }
  }
  return std::nullopt;
}

// The least-squares line through the values, its step snapped to the
// fewest decimals within its uncertainty (far less than one unit of the last
// decimal over the count of intervals), its start to a whole number of
// steps within the rounding (0 for a time column, one step for the first
// frequency of a spectrum).
UniformAxis fitted_line(const std::vector<double>& values, int decimals,
                        double unit) {
  const std::size_t n = values.size();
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
  const double whole = std::round(start / step) * step;
  if (std::fabs(whole - start) <= unit) start = whole;
  return {start, step};
}

// Steps each within the rounding can still add up to a drift.
std::optional<AxisFault> check_drift(const std::vector<double>& values,
                                     int decimals, double unit,
                                     const UniformAxis& axis) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double expected = axis.start + static_cast<double>(i) * axis.step;
    const double tolerance = 1.5 * unit + 1e-9 * std::fabs(expected);
    if (!(std::fabs(values[i] - expected) <= tolerance)) {
      return AxisFault{i,
                       "is not equally spaced: its values drift from an "
                       "equal spacing (expected about " +
                           shown(expected, decimals) + ")"};
    }
  }
  return std::nullopt;
}

}  // namespace

bool fit_uniform_axis(const std::vector<double>& values, int decimals,
                      UniformAxis* axis, std::size_t* bad_row,
                      std::string* err) {
  *bad_row = 0;
  if (values.size() < 2) {
    *err = "needs at least two rows to know the spacing";
    return false;
  }
  const double unit = std::pow(10.0, -decimals);
  const UniformAxis line = fitted_line(values, decimals, unit);
  std::optional<AxisFault> fault = check_steps(values, decimals, unit);
  if (!fault) fault = check_drift(values, decimals, unit, line);
  if (fault) {
    *bad_row = fault->row;
    *err = std::move(fault->what);
    return false;
  }
  *axis = line;
  return true;
}

bool parse_uniform_column_file(std::string_view name, std::string_view text,
                               tools::ColumnFileKind kind,
                               std::string_view axis_name,
                               std::string_view rule, tools::ColumnFile* file,
                               UniformAxis* axis, std::string* err) {
  if (!tools::parse_column_file(name, text, kind, file, err)) return false;
  std::size_t bad = 0;
  std::string why;
  if (!fit_uniform_axis(file->axis, file->axis_decimals, axis, &bad, &why)) {
    *err = std::string(name) + ":" + std::to_string(file->lines[bad]) + ": " +
           std::string(axis_name) + " column " + why + std::string(rule);
    return false;
  }
  return true;
}

}  // namespace smproc::metrics
