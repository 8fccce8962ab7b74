// The three components of a record, always in the order NS, EW, UD, as the
// spectral stages receive them: one span of samples or of spectrum bins per
// component.
#ifndef SMPROC_SPECTRAL_COMPONENTS_H_
#define SMPROC_SPECTRAL_COMPONENTS_H_

#include <array>
#include <span>

#include "spectral/complex.h"

namespace smproc {

inline constexpr int kComponents = 3;

using SampleSpans = std::array<std::span<double>, kComponents>;
using SpectrumSpans = std::array<std::span<Complex>, kComponents>;

}  // namespace smproc

#endif  // SMPROC_SPECTRAL_COMPONENTS_H_
