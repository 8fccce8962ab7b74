// The plots smplot draws, each a self-contained SVG document.
//
// Spectrum: the Fourier amplitudes of NS, EW and UD against frequency on
// log-log axes, in one frame or (panels) one frame per component sharing
// both axes. The frequency axis is fitted to the frequencies where some
// amplitude is above zero, the filter corners (with a step of room below the
// lowest) and the folding frequency (the last row), ending on 1-2-5 steps
// (axis.h); the amplitude axis spans whole decades, at most kSpectrumDecades
// down from the top. The folding frequency and the filter corners
// are marked (<line class="marker" data-kind="folding|corner">), the filter's
// tapers shaded. With smoothing, each raw spectrum is drawn in a light tint
// (<path class="trace raw">) under its smoothed one (<path class="trace
// smoothed">).
//
// Waveform: NS, EW and UD in three frames stacked over a shared time axis,
// each frame with a linear axis fitted to its own component (or, with
// same_scale, all three to the largest). The peak of each trace (largest
// absolute value) is marked with its value and time (<g class="peak"
// data-value data-time>).
//
// Every trace is one <path class="trace ..." data-component="NS"> (EW, UD).
// Tick labels are <text class="tick-label">, in the frames' <g class="x-axis">
// and <g class="y-axis">; axis titles are <text class="axis-label">, the
// title <text class="title"> with a <text class="subtitle"> below it.
#ifndef SMPROC_TOOLS_PLOT_PLOTS_H_
#define SMPROC_TOOLS_PLOT_PLOTS_H_

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/band_corners.h"
#include "metrics/record_header.h"
#include "plot/csv_table.h"
#include "plot/quantity.h"

namespace smproc::tools {

// What the record files' headers say, read by metrics/record_header.h.
using metrics::parse_record_header;
using metrics::read_record_info;
using metrics::RecordInfo;

// Decades an amplitude axis spans at most.
inline constexpr int kSpectrumDecades = 7;

struct PlotOptions {
  std::string title;   // the plot's title; empty: one made from the record
  std::string unit;    // the unit of the values plotted, e.g. "cm/s"; empty:
                       // from the quantity and the record's unit
  std::string source;  // the name of the file plotted
  RecordInfo record;   // what the record files' headers say
  std::optional<Quantity> quantity;  // what the file holds
  std::optional<Corners> corners;    // the band-pass applied
  double t0 = 0;            // time of the file's first row from the record's
                            // first sample, s (a window's start)
  bool panels = false;      // spectrum: one frame per component
  bool same_scale = false;  // waveform: one vertical scale for all three
};

// The Konno-Ohmachi smoothed spectra drawn over the raw ones: frequencies
// and NS, EW, UD amplitudes.
struct SmoothedSpectra {
  double bandwidth = 0;  // b
  ComponentTable table;
};

// Frequencies per decade of the smoothed spectra.
inline constexpr int kSmoothingPerDecade = 40;

// The spectra of `table` smoothed with bandwidth b > 0 at kSmoothingPerDecade
// log-spaced frequencies from the first frequency above zero where some
// amplitude is above zero to the last such frequency. An empty table when
// there is none.
SmoothedSpectra smooth_spectra(const ComponentTable& table, double bandwidth);

// REQUIRES: table.x holds at least one row.
std::string render_spectrum_svg(const ComponentTable& table,
                                const PlotOptions& options,
                                const SmoothedSpectra* smoothed = nullptr);
std::string render_waveform_svg(const ComponentTable& table,
                                const PlotOptions& options);

// The parts of a plot's title, from the options.
struct PlotTitles {
  std::string title;     // the override, else the record's station and
                         // event, else "<what>: <source>"
  std::string subtitle;  // what is plotted, the processing, the file
};
PlotTitles make_titles(const PlotOptions& options, const std::string& what);

// What a component the source did not have shows in place of its trace:
// its samples are zeros written on request, not a motion.
inline constexpr std::string_view kMissingComponentText =
    "missing from the source: zeros written in its place";

// Whether the record's component k (NS, EW, UD) was missing from the source.
inline bool component_missing(const PlotOptions& options, std::size_t k) {
  return options.record.missing[k];
}

// "UD", or "UD (missing)" for a component the source did not have.
std::string component_label(const PlotOptions& options, std::size_t k);

// "band-pass 0.1-0.2 to 20-25 Hz" (with en dashes).
std::string corners_text(const Corners& corners);

// The unit of the values plotted: the option, else the one that follows
// from the record's unit and the quantity; "" when not known.
std::string values_unit(const PlotOptions& options);

}  // namespace smproc::tools

#endif  // SMPROC_TOOLS_PLOT_PLOTS_H_
