// The onset of the shaking in a three-component acceleration record, picked
// with the Akaike information criterion (AIC) on the record itself.
//
// For every candidate sample k of the searched stretch [first, peak] the
// stretch is split into a before part [first, k) and an after part
// [k, peak], each modelled as noise of its own variance; with s²(part) the
// variance summed over the three components,
//
//   AIC(k) = m1·ln s²(before) + m2·ln s²(after)   (m1, m2 their lengths),
//
// and the onset is the k of the smallest AIC: the point where quiet turns
// into shaking. `peak` is the sample of the largest a_NS² + a_EW² + a_UD²,
// so the stretch ends in the strong motion. Both parts hold at least
// pick_min_seconds of samples; a stretch too short for that gives the onset
// `first`.
//
// When the record says when the event began and how far away it was, the
// shaking cannot have arrived before origin + distance / fastest_wave_km_s;
// `first` is that time less arrival_margin_seconds (never before the first
// sample), so a disturbance before the event cannot be picked.
#ifndef SMPROC_TOOLS_QUALITY_ONSET_PICK_H_
#define SMPROC_TOOLS_QUALITY_ONSET_PICK_H_

#include <cstddef>
#include <optional>

#include "metrics/three_components.h"
#include "quality/quality_settings.h"

namespace smproc::quality {

// What the record's description says about the event, as far as the checks
// use it. Unknown values are empty.
struct EventContext {
  std::optional<double> magnitude;
  // Origin time less the record's first sample's time, s (negative when the
  // record began after the origin).
  std::optional<double> origin_offset_s;
  std::optional<double> distance_km;  // epicentral
};

// The sample where the search begins: 0, or the travel-time bound.
std::size_t earliest_onset(const EventContext& event, double dt,
                           std::size_t samples,
                           const QualitySettings& settings);

// The onset sample. REQUIRES: the three components of equal length.
std::size_t pick_onset(const metrics::ThreeComponents& record,
                       const EventContext& event,
                       const QualitySettings& settings);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_ONSET_PICK_H_
