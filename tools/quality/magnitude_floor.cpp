/*
 * Turns a magnitude into the Brune corner and bounds it.
 */
#include "quality/magnitude_floor.h"

#include <algorithm>
#include <cmath>

namespace smproc::quality {

double brune_corner_hz(double magnitude, const QualitySettings& settings) {
  // Example with the defaults: M = 6 gives M0 ≈ 1.26e25 and f0 ≈ 0.17 Hz, inside the 0.1 to 2 Hz
  // bounds.
  const double moment = std::pow(10.0, 1.5 * magnitude + 16.1);
  return 4.906e6 * settings.shear_velocity_km_s *
         std::cbrt(settings.stress_drop_bar / moment);
}

double magnitude_floor_hz(double magnitude, const QualitySettings& settings) {
  return std::clamp(brune_corner_hz(magnitude, settings), settings.floor_min_hz,
                    settings.floor_max_hz);
}

}  // namespace smproc::quality
