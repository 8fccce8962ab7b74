/*
 * The first pass finds the peak |sample| and the smallest non-zero step between neighbours, and
 * gives up when the peak is zero or spans too few steps. The second pass walks runs of equal
 * samples and keeps the longest run long enough and near enough to the peak; on equal lengths the
 * earliest run wins.
 */
#include "quality/clipping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace smproc::quality {

std::optional<ClippedRun> find_clipping(std::span<const double> samples,
                                        const QualitySettings& settings) {
  double peak = 0;
  double step = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    peak = std::max(peak, std::fabs(samples[i]));
    if (i > 0) {
      const double d = std::fabs(samples[i] - samples[i - 1]);
      if (d > 0) step = std::min(step, d);
    }
  }
  // With step 0.01 and clip_min_steps 50, the peak must reach 0.5. A constant trace leaves step
  // infinite and is never reported.
  if (!(peak > 0) || !(peak >= settings.clip_min_steps * step)) {
    return std::nullopt;
  }
  const double level = settings.clip_level * peak;
  std::optional<ClippedRun> best;
  for (std::size_t i = 0; i < samples.size();) {
    std::size_t j = i + 1;
    while (j < samples.size() && samples[j] == samples[i]) ++j;
    if (j - i >= static_cast<std::size_t>(settings.clip_run) &&
        std::fabs(samples[i]) >= level && (!best || j - i > best->length)) {
      best = ClippedRun{i, j - i, samples[i]};
    }
    i = j;
  }
  return best;
}

}  // namespace smproc::quality
