// Clipping: a recorder driven past its range holds its largest value for
// several samples, so the trace shows flat tops. A component is clipped
// when it holds clip_run or more equal samples in a row at a value whose
// size is at least clip_level of the component's peak |a|, provided the
// peak spans at least clip_min_steps of the component's smallest non-zero
// step between neighbouring samples (a small motion written with coarse
// steps repeats values everywhere, its peak included).
#ifndef SMPROC_TOOLS_QUALITY_CLIPPING_H_
#define SMPROC_TOOLS_QUALITY_CLIPPING_H_

#include <cstddef>
#include <optional>
#include <span>

#include "quality/quality_settings.h"

namespace smproc::quality {

// The longest run of equal samples at the extreme, when it marks clipping.
struct ClippedRun {
  std::size_t first = 0;  // sample
  std::size_t length = 0;
  double value = 0;
};

std::optional<ClippedRun> find_clipping(std::span<const double> samples,
                                        const QualitySettings& settings);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_CLIPPING_H_
