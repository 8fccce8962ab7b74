// The signal-to-noise plot of a record's automatic corners (quality.json,
// tools/quality/quality_file.h), a self-contained SVG document in two
// frames over a shared log frequency axis:
//
//   top:    the smoothed Fourier amplitudes of the signal window (solid) and
//           of the noise window scaled to the signal's length (thin, light),
//           NS, EW and UD in their styles;
//   bottom: their ratio for each component, the threshold as a dashed
//           line (<line class="threshold">), the usable band the
//           horizontals share shaded (<rect class="band" data-from
//           data-to>) and the magnitude floor when there is one.
//
// In both frames the corners are marked (<line class="marker"
// data-kind="corner" data-frequency>). The subtitle gives the band, the
// corners and the flags; a note at the foot the windows and why each flag
// was raised.
#ifndef SMPROC_TOOLS_PLOT_SNR_PLOT_H_
#define SMPROC_TOOLS_PLOT_SNR_PLOT_H_

#include <string>

#include "plot/plots.h"
#include "quality/quality_file.h"

namespace smproc::tools {

// REQUIRES: summary.spectra holds at least two frequencies.
std::string render_snr_svg(const quality::QualitySummary& summary,
                           const PlotOptions& options);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_SNR_PLOT_H_
