// The lowest high-pass band edge a record of an event of known magnitude
// gets: the corner frequency of a Brune source of that size,
//
//   f0 = 4.906e6 · β · (Δσ / M0)^(1/3)  Hz,
//   M0 = 10^(1.5·M + 16.1)  dyne·cm,
//
// with β the shear-wave velocity in km/s (shear_velocity_km_s) and Δσ the
// stress drop in bar (stress_drop_bar), bounded to
// [floor_min_hz, floor_max_hz]. Below f0 the shaking's spectrum falls
// away, while the errors a record gathers during the shaking (tilts, steps
// of the baseline) do not show in the pre-event noise: the ratio of the
// spectra alone would let them through.
#ifndef SMPROC_TOOLS_QUALITY_MAGNITUDE_FLOOR_H_
#define SMPROC_TOOLS_QUALITY_MAGNITUDE_FLOOR_H_

#include "quality/quality_settings.h"

namespace smproc::quality {

// The unbounded source corner f0 of magnitude m, Hz.
double brune_corner_hz(double magnitude, const QualitySettings& settings);

// f0 bounded to the floor's range.
double magnitude_floor_hz(double magnitude, const QualitySettings& settings);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_MAGNITUDE_FLOOR_H_
