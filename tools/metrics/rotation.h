// Peaks of two horizontal components over rotation angles: for each angle
// θ = k·180°/angles, k = 0 ... angles-1, the peak of |x·cos θ + y·sin θ|;
// RotD50 is the median of these peaks (for 180 angles the mean of the 90th
// and 91st smallest), RotD100 the largest.
#ifndef SMPROC_TOOLS_METRICS_ROTATION_H_
#define SMPROC_TOOLS_METRICS_ROTATION_H_

#include <span>

namespace smproc::metrics {

// Rotation angles used when none are chosen: 0°, 1°, ..., 179°.
inline constexpr int kRotationAngles = 180;

struct RotDPeaks {
  double rotd50 = 0;
  double rotd100 = 0;
  double angle100 = 0;  // degrees, the angle of the largest peak
};

// x and y must have the same size; angles >= 1.
RotDPeaks rotd_peaks(std::span<const double> x, std::span<const double> y,
                     int angles = kRotationAngles);

// The geometric mean of the peak magnitudes of two components,
// sqrt(|a|·|b|).
double geometric_mean(double a, double b);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_ROTATION_H_
