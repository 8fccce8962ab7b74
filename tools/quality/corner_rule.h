// Where the trapezoidal band-pass's ramps go for a usable band [low, high].
//
//   1. The low edge is raised to the magnitude floor when there is one
//      (magnitude_floor.h).
//   2. Each ramp spans ramp_ratio (one octave) and is centred on its edge on
//      a log scale: with r = √ramp_ratio,
//        fL1 = low / r,  fL2 = low · r,  fH1 = high / r,  fH2 = high · r,
//      so the gain is about one half where the ratio of the spectra crosses
//      the threshold. An empty band (high below low, after the floor)
//      becomes the single frequency low.
//   3. The low-pass ramp ends at most at
//      top = min(folding_fraction · folding frequency, max_low_pass_hz):
//      a ramp that would end above it becomes fH1 = top / ramp_ratio,
//      fH2 = top.
//   4. A band narrower than the two ramps (fL2 > fH1) keeps its outer
//      corners and its inner ones meet in the middle: fL2 = fH1 =
//      √(fL2 · fH1).
//   5. Each corner is rounded to three significant digits, so that the
//      answer script reads well and holds exactly what is used.
#ifndef SMPROC_TOOLS_QUALITY_CORNER_RULE_H_
#define SMPROC_TOOLS_QUALITY_CORNER_RULE_H_

#include <array>
#include <optional>

#include "common/band_corners.h"
#include "quality/quality_settings.h"
#include "quality/snr_band.h"

namespace smproc::quality {

using tools::Corners;

// The highest frequency the low-pass ramp may reach at interval dt, Hz.
double low_pass_top_hz(double dt, const QualitySettings& settings);

// The corners for `band` at sampling interval dt (s).
Corners place_corners(Band band, std::optional<double> floor_hz, double dt,
                      const QualitySettings& settings);

// x rounded to three significant digits (x > 0).
double round_to_three_digits(double x);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_CORNER_RULE_H_
