// The four corners of a band-pass, as a run's answers give them.
#ifndef SMPROC_TOOLS_COMMON_BAND_CORNERS_H_
#define SMPROC_TOOLS_COMMON_BAND_CORNERS_H_

#include <array>

namespace smproc::tools {

// fL1 <= fL2 <= fH1 <= fH2, Hz: the low-cut ramp from fL1 to fL2, the pass
// band from fL2 to fH1 and the high-cut ramp from fH1 to fH2.
using Corners = std::array<double, 4>;

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_COMMON_BAND_CORNERS_H_
