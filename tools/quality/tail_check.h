// Drift left after filtering: over the last tail_seconds of the record the
// largest |velocity| must stay below tail_velocity_ratio of the velocity's
// peak over the whole record, and the largest |displacement| below
// tail_displacement_ratio of its peak. A record that ends still moving
// keeps a long-period error the band-pass did not remove.
#ifndef SMPROC_TOOLS_QUALITY_TAIL_CHECK_H_
#define SMPROC_TOOLS_QUALITY_TAIL_CHECK_H_

#include <span>

#include "quality/filtered_motion.h"
#include "quality/quality_settings.h"

namespace smproc::quality {

// The largest |x| over the last `samples_at_end` samples, divided by the
// largest |x| over all of them (0 for a trace of zeros).
double tail_ratio(std::span<const double> x, std::size_t samples_at_end);

struct TailRatios {
  double velocity = 0;
  double displacement = 0;
};

TailRatios tail_ratios(const FilteredMotion& motion, double dt,
                       const QualitySettings& settings);

// Whether the ratios break the limits.
bool has_tail(const TailRatios& ratios, const QualitySettings& settings);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_TAIL_CHECK_H_
