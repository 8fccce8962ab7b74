// The noise and signal windows of a record: the noise window is every
// sample before the onset (onset_pick.h); the signal window runs from the
// onset to the sample where the energy arrived since the onset,
// Σ over components of a², first reaches signal_energy_fraction of its
// total (95 % by default).
#ifndef SMPROC_TOOLS_QUALITY_RECORD_WINDOWS_H_
#define SMPROC_TOOLS_QUALITY_RECORD_WINDOWS_H_

#include <cstddef>

#include "metrics/three_components.h"
#include "quality/onset_pick.h"
#include "quality/quality_settings.h"

namespace smproc::quality {

// Sample ranges: noise [0, onset), signal [onset, signal_end).
struct RecordWindows {
  std::size_t onset = 0;
  std::size_t signal_end = 0;
};

// The windows of `record` with its onset picked as onset_pick.h says.
RecordWindows find_windows(const metrics::ThreeComponents& record,
                           const EventContext& event,
                           const QualitySettings& settings);

// The end of the signal window after `onset`: one past the sample where
// the energy since the onset first reaches `fraction` of its total (the
// record's end when it holds none).
std::size_t energy_end(const metrics::ThreeComponents& record,
                       std::size_t onset, double fraction);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_RECORD_WINDOWS_H_
