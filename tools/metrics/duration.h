// Significant durations from the Husid curve: D5-75 and D5-95 are the times
// between the moments the normalised cumulative energy first reaches 5 % and
// 75 % (95 %) of its total.
#ifndef SMPROC_TOOLS_METRICS_DURATION_H_
#define SMPROC_TOOLS_METRICS_DURATION_H_

#include <span>

namespace smproc::metrics {

// How the moment a fraction is reached is found.
enum class CrossingRule {
  // Between the two samples that straddle it, on the straight line through
  // them (the default: the result does not jump by dt as the record moves).
  kInterpolated,
  // The time of the first sample at or above the fraction.
  kSampleTimes,
};

// The time (s from the first sample) at which `husid` first reaches
// `fraction` (0 < fraction <= 1); NaN when it never does (a record without
// energy).
double crossing_time(std::span<const double> husid, double dt, double fraction,
                     CrossingRule rule = CrossingRule::kInterpolated);

// crossing_time(to) - crossing_time(from).
double significant_duration(std::span<const double> husid, double dt,
                            double from, double to,
                            CrossingRule rule = CrossingRule::kInterpolated);

struct SignificantDurations {
  double d5_75 = 0;  // s
  double d5_95 = 0;  // s
};

SignificantDurations significant_durations(
    std::span<const double> husid, double dt,
    CrossingRule rule = CrossingRule::kInterpolated);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_DURATION_H_
