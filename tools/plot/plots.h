// The two plots smplot draws, each a self-contained SVG document.
//
// Spectrum: the Fourier amplitudes of NS, EW and UD against frequency on
// log-log axes, one trace per component in one frame. Values that are not
// above zero cannot be shown on a log axis: the trace is broken there.
//
// Waveform: NS, EW and UD in three frames stacked over a shared time axis,
// each frame with a linear axis fitted to its own component.
//
// Every trace is one <path class="trace" data-component="NS"> (EW, UD); its
// points are thinned to at most four per pixel column (first, lowest,
// highest, last), which leaves the drawn line unchanged. Tick labels are
// <text class="tick-label">, in the frames' <g class="x-axis"> and
// <g class="y-axis">.
#ifndef SMPROC_TOOLS_PLOT_PLOTS_H_
#define SMPROC_TOOLS_PLOT_PLOTS_H_

#include <string>

#include "plot/csv_table.h"

namespace smproc::tools {

struct PlotOptions {
  std::string title;   // the plot's title; empty: one made from `source`
  std::string unit;    // the record's unit, e.g. "gal"; empty: not known
  std::string source;  // the name of the file plotted
};

// REQUIRES: table.x holds at least one row.
std::string render_spectrum_svg(const ComponentTable& table,
                                const PlotOptions& options);
std::string render_waveform_svg(const ComponentTable& table,
                                const PlotOptions& options);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_PLOTS_H_
