// Peaks of two horizontal components over rotation angles: for each angle
// θ = k·180°/angles, k = 0 ... angles-1, the peak of |x·cos θ + y·sin θ|;
// RotD50 is the median of these peaks (for 180 angles the mean of the 90th
// and 91st smallest), RotD100 the largest.
#ifndef SMPROC_TOOLS_METRICS_ROTATION_H_
#define SMPROC_TOOLS_METRICS_ROTATION_H_

#include <span>
#include <vector>

#include "metrics/point_scan.h"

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

// The steps of rotd_peaks(), for series scanned elsewhere (many at once,
// in pieces). The extreme points of a series and their mirror images span
// a polygon inside the hull of every point and its mirror image: a point
// nearer the origin than the polygon's nearest edge (x² + y² < floor2), or
// inside it, is no angle's peak.
struct PeakFloor {
  double floor2 = 0;
  std::vector<PlanePoint> polygon;  // counter-clockwise
};
PeakFloor peak_floor(const Extremes& extremes);

// The peaks from a superset of the points that reach the floor.
RotDPeaks rotd_from_candidates(std::vector<PlanePoint> candidates,
                               const PeakFloor& floor,
                               int angles = kRotationAngles);

// The geometric mean of the peak magnitudes of two components,
// sqrt(|a|·|b|).
double geometric_mean(double a, double b);

}  // namespace smproc::metrics

#endif  // SMPROC_TOOLS_METRICS_ROTATION_H_
