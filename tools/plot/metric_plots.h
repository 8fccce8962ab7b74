// The plots of a record's measures, each a self-contained SVG document.
//
// Response spectrum: pseudo-spectral acceleration (g) against period (s) on
// log-log axes for one damping: NS, EW and UD in their styles and RotD50 in a
// heavier black line, the damping in the legend. Each line is a <path
// class="trace" data-component="NS|EW|UD|RotD50">.
//
// Husid: for each component a frame with its Husid curve (the share of the
// Arias intensity reached, 0-100 %) against time, the D5-75 interval shaded
// dark and D5-95 light (<rect class="interval" data-kind="D5-75|D5-95"
// data-from data-to>), and the durations and the Arias intensity written
// above the frame (<text class="panel-label">), clear of the curve.
#ifndef SMPROC_TOOLS_PLOT_METRIC_PLOTS_H_
#define SMPROC_TOOLS_PLOT_METRIC_PLOTS_H_

#include <string>
#include <vector>

#include "metrics/record_metrics.h"
#include "plot/csv_table.h"
#include "plot/plots.h"

namespace smproc::tools {

// The dampings the rows hold, in increasing order.
std::vector<double> dampings_of(const std::vector<metrics::SpectrumRow>& rows);

// Draws the rows of `damping` (PSA in m/s², as spectra.csv is read back).
// REQUIRES: some row has that damping.
std::string render_response_svg(const std::vector<metrics::SpectrumRow>& rows,
                                double damping, const PlotOptions& options);

// Draws the Husid curves of an acceleration waveform file. `to_si` takes
// its values to m/s² (0: unit not known, the Arias intensity is then not
// given). REQUIRES: at least two rows at a uniform interval.
std::string render_husid_svg(const ComponentTable& acceleration, double to_si,
                             const PlotOptions& options);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_METRIC_PLOTS_H_
