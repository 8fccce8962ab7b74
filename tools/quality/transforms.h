// The transforms of the checks: the length a series is padded to, and the
// program's transform plans, built once per length and direction in each
// thread (building one computes its whole table of twiddle factors).
#ifndef SMPROC_TOOLS_QUALITY_TRANSFORMS_H_
#define SMPROC_TOOLS_QUALITY_TRANSFORMS_H_

#include <cstddef>

#include "spectral/fft_plan.h"

namespace smproc::quality {

// The smallest power of two that is at least n and at least 2.
std::size_t power_of_two_at_least(std::size_t n);

// This thread's plan of length n (a power of two) and direction ind (-1
// forward, +1 inverse); valid for the thread's life.
const FftPlan& plan_for(std::size_t n, int ind);

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_TRANSFORMS_H_
