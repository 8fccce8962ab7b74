// The automatic corners and the quality judgement of one record.
//
// The steps, each described in its own file:
//   1. windows: the onset pick and the noise and signal windows
//      (onset_pick.h, record_windows.h);
//   2. spectra: the smoothed spectra of both windows (window_spectra.h);
//   3. band: the usable band of each component and the one the horizontals
//      share, from the smaller of their two ratios (snr_band.h); with one
//      horizontal missing (all samples zero) the other alone, with both
//      missing the vertical;
//   4. corners: from the shared band (corner_rule.h, magnitude_floor.h).
//      The run's one band-pass serves all three components, so the vertical
//      gets the horizontals' corners; its own band is reported beside them.
//      Without a usable band (too little pre-event noise, or none that
//      reaches the threshold) the band is [floor, top]: the magnitude floor
//      (else fallback_low_hz) up to the low-pass limit;
//   5. flags, on every component that is not missing:
//        clipped             flat tops at the extreme (clipping.h)
//        no-pre-event-noise  a noise window shorter than min_noise_seconds
//        low-snr             no usable band, one narrower than
//                            min_band_ratio, or (magnitude known) one
//                            that does not hold [floor, required_band_top_hz]
//        few-zero-crossings  fewer than min_zero_crossings_per_s of the
//                            acceleration (zero_crossings.h)
//        tail                drift after filtering (tail_check.h)
//        too-short           under min_record_seconds, or the
//                            acceleration's peak over the last tail_seconds
//                            above end_shaking_ratio of its peak: the
//                            record ends while it still shakes
//        edge-peak           a filtered peak at either end (edge_peak.h)
//      A flagged record still gets its corners and is still processed; its
//      flags say why it should be looked at.
#ifndef SMPROC_TOOLS_QUALITY_RECORD_QUALITY_H_
#define SMPROC_TOOLS_QUALITY_RECORD_QUALITY_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "metrics/three_components.h"
#include "quality/corner_rule.h"
#include "quality/onset_pick.h"
#include "quality/quality_settings.h"
#include "quality/record_windows.h"
#include "quality/snr_band.h"
#include "quality/window_spectra.h"

namespace smproc::quality {

enum class Flag {
  kClipped,
  kNoPreEventNoise,
  kLowSnr,
  kFewZeroCrossings,
  kTail,
  kTooShort,
  kEdgePeak,
};

// The flag's name as the flatfile and the report write it ("low-snr").
std::string_view flag_name(Flag flag);

// The flag of `name`, if it is one.
std::optional<Flag> flag_from_name(std::string_view name);

struct FlagNote {
  Flag flag;
  std::string why;  // "EW: 6 equal samples of -812.4 from 31.20 s"
};

struct RecordQuality {
  double dt = 0;  // s
  std::size_t samples = 0;
  RecordWindows windows;
  WindowSpectra spectra;          // empty without noise
  std::array<bool, 3> present{};  // NS, EW, UD not missing
  std::array<std::optional<Band>, 3> component_bands;
  std::optional<Band> band;        // the shared band
  std::optional<double> floor_hz;  // from the magnitude
  Corners corners{};
  std::vector<FlagNote> flags;  // in Flag order

  bool has(Flag flag) const;
  // The flags' names joined by ';' ("" when the record passes).
  std::string qa() const;
};

// Judges `record` (mean removed, in any unit).
RecordQuality assess_record(const metrics::ThreeComponents& record,
                            const EventContext& event,
                            const QualitySettings& settings = {});

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_RECORD_QUALITY_H_
