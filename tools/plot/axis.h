// Axis ranges and ticks for the plots.
//
// A log axis spans whole decades (a fitted one, 1-2-5 steps): from the decade
// at or below the smallest value to the decade at or above the largest, with a
// labelled tick at every decade and minor ticks at 2..9 times each decade (up
// to ten decades). Its labels are powers of ten written with superscript
// digits: 10⁻², 10⁻¹, 1, 10, 10². A linear axis spans the values, widened by a
// margin, with ticks at the multiples of a step of 1, 2 or 5 times a power of
// ten, chosen for about five intervals.
#ifndef SMPROC_TOOLS_PLOT_AXIS_H_
#define SMPROC_TOOLS_PLOT_AXIS_H_

#include <string>
#include <vector>

namespace smproc::tools {

struct Axis {
  double lo = 0;                // value at the start of the axis
  double hi = 1;                // value at the end of the axis
  bool log = false;             // logarithmic scale
  std::vector<double> labeled;  // tick values that carry a label
  std::vector<double> minor;    // tick values without a label
  int decimals = 0;             // decimals of the labels of a linear axis
  bool plain = false;           // log axis labelled 0.05, 0.1, 1, 10, 50
};

// Values at or below zero, beyond 1e300 in size, infinite or NaN are taken
// at the nearest of 1e-300 and 1e300, so that the axis always has a few
// finite ticks. REQUIRES: max_decades >= 1. When the values span more than
// max_decades decades the axis keeps the top max_decades of them (a spectrum's
// deep troughs fall below its frame).
Axis make_log_axis(double min_value, double max_value, int max_decades = 40);

// A log axis fitted to the values rather than to whole decades: from the
// largest of 1, 2 or 5 times a power of ten at or below min_value to the
// smallest such at or above max_value (one step further when they meet).
// Labelled at its two ends and at every power of ten between them, in plain
// decimals ("0.05", "0.1", "1", "10", "50"); minor ticks at the other whole
// multiples of each decade inside (up to ten decades). Values are bounded
// as for make_log_axis.
Axis make_fitted_log_axis(double min_value, double max_value);

// The range is min_value..max_value widened on each side by `pad` times its
// length (pad within 0..1). Equal values get a range of a tenth of their
// size (1 for zero) on each side. Values beyond ±1e300 are taken at
// ±1e300 and NaN at 0, so that the axis always has a few finite ticks.
Axis make_linear_axis(double min_value, double max_value, double pad);

// Where v lies along the axis: 0 at lo, 1 at hi.
double axis_fraction(const Axis& axis, double v);

// axis_fraction for many values of one axis, its ends' logarithms taken
// once.
class AxisScale {
 public:
  explicit AxisScale(const Axis& axis);
  double fraction(double v) const;

 private:
  bool log_;
  double lo_;    // the axis's start, or its logarithm
  double span_;  // from the start to the end, on the same scale
};

// The label of a tick value: "10⁻²", "1", "10", "10⁵" on a log axis ("0.05",
// "50" on a plain one), the value with the axis's decimals on a linear one.
std::string tick_label(const Axis& axis, double v);

// "10" followed by k in superscript digits ("10⁻³"); "1" for 0, "10" for 1.
std::string power_of_ten_label(int k);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_AXIS_H_
