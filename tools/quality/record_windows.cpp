/*
 * Finds a record's signal window: the onset comes from pick_onset, and energy_end then accumulates
 * the squared samples of every component from that onset on. The onset must be picked first,
 * because the energy is counted only from it.
 */
#include "quality/record_windows.h"

#include <vector>

namespace smproc::quality {

std::size_t energy_end(const metrics::ThreeComponents& record,
                       std::size_t onset, double fraction) {
  const std::size_t n = record.values[0].size();
  if (onset >= n) return n;
  std::vector<double> cumulative(n - onset);
  double total = 0;
  for (std::size_t i = onset; i < n; ++i) {
    for (const auto& v : record.values) total += v[i] * v[i];
    cumulative[i - onset] = total;
  }
  // A total of zero or NaN gives the record's end.
  if (!(total > 0)) return n;
  const double target = fraction * total;
  for (std::size_t i = 0; i < cumulative.size(); ++i) {
    // E.g. onset 10, cumulative energies 1, 3, 6, 10 and fraction 0.5: the target 5 is first
    // reached at i = 2, so the window ends at 13.
    if (cumulative[i] >= target) return onset + i + 1;
  }
  return n;
}

RecordWindows find_windows(const metrics::ThreeComponents& record,
                           const EventContext& event,
                           const QualitySettings& settings) {
  RecordWindows w;
  w.onset = pick_onset(record, event, settings);
  w.signal_end = energy_end(record, w.onset, settings.signal_energy_fraction);
  return w;
}

}  // namespace smproc::quality
