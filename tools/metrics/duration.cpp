/*
 * Finds the time at which a Husid curve first reaches a fraction, either at a sample or by linear
 * interpolation, and takes differences of two such times as durations.
 */
#include "metrics/duration.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace smproc::metrics {

double crossing_time(std::span<const double> husid, double dt, double fraction,
                     CrossingRule rule) {
  for (std::size_t i = 0; i < husid.size(); ++i) {
    // Negated, so a NaN sample never counts as reaching the fraction.
    if (!(husid[i] >= fraction)) continue;
    if (husid.back() <= 0) break;  // no energy: the curve is all 0
    if (rule == CrossingRule::kSampleTimes || i == 0) {
      return static_cast<double>(i) * dt;
    }
    const double below = husid[i - 1];
    // The previous sample fell short of the fraction, so below < fraction <= husid[i]; with below
    // 0.04, husid[i] 0.06 and fraction 0.05, part is 0.5.
    const double part = (fraction - below) / (husid[i] - below);
    return (static_cast<double>(i - 1) + part) * dt;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

double significant_duration(std::span<const double> husid, double dt,
                            double from, double to, CrossingRule rule) {
  return crossing_time(husid, dt, to, rule) -
         crossing_time(husid, dt, from, rule);
}

SignificantDurations significant_durations(std::span<const double> husid,
                                           double dt, CrossingRule rule) {
  SignificantDurations d;
  d.d5_75 = significant_duration(husid, dt, 0.05, 0.75, rule);
  d.d5_95 = significant_duration(husid, dt, 0.05, 0.95, rule);
  return d;
}

}  // namespace smproc::metrics
