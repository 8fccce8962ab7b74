// One component's acceleration band-passed with given corners, and the
// velocity and displacement integrated from it, the way the processing run
// does it: the first sample is subtracted, the samples are padded with
// zeros to the next power of two, transformed, multiplied by the program's
// trapezoid gain (spectral/band_pass.h), divided by i·ω once or twice
// (spectral/integration.h) and transformed back. The checks of the
// filtered record (tail_check.h, edge_peak.h) look at these.
#ifndef SMPROC_TOOLS_QUALITY_FILTERED_MOTION_H_
#define SMPROC_TOOLS_QUALITY_FILTERED_MOTION_H_

#include <span>
#include <vector>

#include "quality/corner_rule.h"

namespace smproc::quality {

struct FilteredMotion {
  std::vector<double> acceleration;  // the record's unit
  std::vector<double> velocity;      // unit·s
  std::vector<double> displacement;  // unit·s²
};

// The filtered motion of `samples` at interval dt (s), each the length of
// `samples`.
FilteredMotion filter_motion(std::span<const double> samples, double dt,
                             const Corners& corners);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_FILTERED_MOTION_H_
