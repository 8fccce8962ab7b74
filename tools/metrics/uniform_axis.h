// A column of equally spaced values written with a fixed number of decimals
// (the time column of a waveform file, the frequency column of amp3.csv):
// its spacing and start, recovered more precisely than any one rounded
// value, and the check that the column really is equally spaced.
#ifndef SMPROC_TOOLS_METRICS_UNIFORM_AXIS_H_
#define SMPROC_TOOLS_METRICS_UNIFORM_AXIS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/column_file.h"

namespace smproc::metrics {

struct UniformAxis {
  double start = 0;
  double step = 0;
};

// `values` as read, each rounded to `decimals` decimals. Every step from one
// value to the next must be within two units of the last decimal of the
// median step. The step and start are those of the least-squares line
// through the values; a step of no more decimals than the column within one
// unit of the last decimal over the count of intervals is taken instead
// (0.01 for a column of 0.000, 0.010, ...), and a start within one unit of
// a whole number of steps is that number of steps (0 for a time column, one
// step for the first row of amp3.csv). Every value must lie within 1.5
// units of its last decimal of start + i·step (steps each within the
// rounding can still drift).
//
// Returns false with *bad_row (0-based) at the first row that breaks the
// rules and *err completing "the column ..." ("does not increase", "is not
// equally spaced: ...", "needs at least two rows ...").
bool fit_uniform_axis(const std::vector<double>& values, int decimals,
                      UniformAxis* axis, std::size_t* bad_row,
                      std::string* err);

// Parses the column file `name` of `kind` and fits its first column. On a
// fault *err is the parser's message, or "name:line: AXIS column ..." with
// `rule` after the reason (AXIS: `axis_name`, "time" or "frequency").
bool parse_uniform_column_file(std::string_view name, std::string_view text,
                               tools::ColumnFileKind kind,
                               std::string_view axis_name,
                               std::string_view rule, tools::ColumnFile* file,
                               UniformAxis* axis, std::string* err);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_UNIFORM_AXIS_H_
