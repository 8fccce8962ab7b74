// A column of equally spaced values written with a fixed number of decimals
// (the time column of a waveform file, the frequency column of amp3.csv):
// its spacing and start, recovered more precisely than any one rounded
// value, and the check that the column really is equally spaced.
#ifndef SMPROC_TOOLS_METRICS_UNIFORM_AXIS_H_
#define SMPROC_TOOLS_METRICS_UNIFORM_AXIS_H_

#include <cstddef>
#include <string>
#include <vector>

namespace smproc::metrics {

struct UniformAxis {
  double start = 0;
  double step = 0;
};

// `values` as read, each rounded to `decimals` decimals. The step is the
// span over the count of intervals, whose error is at most one unit of the
// last decimal divided by that count; when a decimal number of fewer digits
// lies within that error it is taken instead (0.01 for a column of 0.000,
// 0.010, ...). The start is the least-squares fit of the rest. Every value
// must lie within 1.5 units of its last decimal of start + i·step.
//
// Returns false with *err naming the first row (0-based index in *bad_row)
// that breaks the rule, or saying why no step can be found (fewer than two
// values, values not increasing).
bool fit_uniform_axis(const std::vector<double>& values, int decimals,
                      UniformAxis* axis, std::size_t* bad_row,
                      std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_UNIFORM_AXIS_H_
