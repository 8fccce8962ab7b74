// The response spectrum plot (see metric_plots.h).
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/message_parts.h"
#include "metrics/units.h"
#include "plot/axis.h"
#include "plot/metric_plots.h"
#include "plot/plot_canvas.h"
#include "plot/svg_document.h"

namespace smproc::tools {
namespace {

constexpr double kHeight = 600;
constexpr double kLegendY = 65;
constexpr double kFrameTop = 80;
constexpr double kFrameHeight = 440;
constexpr std::string_view kRotD50 = "RotD50";

// The ratio is scaled by 100 and followed by " %", so 0.05 damping reads as 5 percent.
std::string percent(double ratio) {
  return short_number(ratio * 100, 2) + " %";
}

}  // namespace

// Each distinct damping of the rows, ascending; sorting first puts equal values next to each other
// so unique can drop the repeats.
std::vector<double> dampings_of(const std::vector<metrics::SpectrumRow>& rows) {
  std::vector<double> d;
  for (const auto& r : rows) d.push_back(r.ordinate.damping);
  std::sort(d.begin(), d.end());
  d.erase(std::unique(d.begin(), d.end()), d.end());
  return d;
}

std::string render_response_svg(const std::vector<metrics::SpectrumRow>& rows,
                                double damping, const PlotOptions& options) {
  // The lines to draw, in legend order, and their points in g.
  struct Line {
    std::string name;
    LineStyle style;
    double width;
    std::vector<double> periods, psa;
  };
  // The three components come first and RotD50 last, so RotD50 is painted over them and closes the
  // legend.
  std::vector<Line> lines;
  for (std::size_t k = 0; k < kComponentNames.size(); ++k) {
    lines.push_back(
        {std::string(kComponentNames[k]), component_style(k), 1.5, {}, {}});
  }
  lines.push_back({std::string(kRotD50), combined_style(), 2.5, {}, {}});
  // Both ranges start empty (lo infinite, hi 0); lo <= hi holds only once a positive value has
  // been added.
  double p_lo = std::numeric_limits<double>::infinity(), p_hi = 0;
  double a_lo = std::numeric_limits<double>::infinity(), a_hi = 0;
  for (const auto& r : rows) {
    // Exact comparison: the damping must be one of the rows' own values, such as one from
    // dampings_of, or nothing is drawn.
    if (r.ordinate.damping != damping) continue;
    for (Line& line : lines) {
      if (line.name != r.component) continue;
      const double g = r.ordinate.psa / metrics::kStandardGravity;
      // No value: the measure was not taken (a component missing from the
      // source, or RotD50 without both horizontals).
      if (std::isnan(g)) continue;
      line.periods.push_back(r.ordinate.period);
      line.psa.push_back(g);
      // Non-positive periods and amplitudes stay in the line but are kept out of the axis ranges,
      // because a log axis cannot place them; trace_path reports them through skipped.
      if (r.ordinate.period > 0) {
        p_lo = std::min(p_lo, r.ordinate.period);
        p_hi = std::max(p_hi, r.ordinate.period);
      }
      if (g > 0 && std::isfinite(g)) {
        a_lo = std::min(a_lo, g);
        a_hi = std::max(a_hi, g);
      }
    }
  }
  // With no usable point the axes fall back to 0.01-10 s and 0.001-1 g.
  const Axis x_axis =
      p_lo <= p_hi ? make_log_axis(p_lo, p_hi) : make_log_axis(0.01, 10);
  // The amplitude axis spans at most kSpectrumDecades below the largest value.
  const Axis y_axis = a_lo <= a_hi ? make_log_axis(a_lo, a_hi, kSpectrumDecades)
                                   : make_log_axis(0.001, 1);

  const PlotTitles titles = make_titles(
      options, "Response spectra, " + percent(damping) + " damping");
  SvgDocument doc(kPlotWidth, kHeight, titles.title);
  doc.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  draw_title(doc, titles.title, titles.subtitle);
  const Frame frame = standard_frame(kFrameTop, kFrameHeight);
  draw_x_axis(doc, frame, x_axis, true);
  draw_y_axis(doc, frame, y_axis);
  std::vector<LegendEntry> legend;
  bool skipped = false;
  for (const Line& line : lines) {
    // A line left without points, such as RotD50 when a horizontal is missing, gets neither a path
    // nor a legend entry.
    if (line.periods.empty()) continue;
    draw_path(
        doc, "trace", line.name, line.style, line.width, 1,
        trace_path(frame, x_axis, y_axis, line.periods, line.psa, &skipped));
    legend.push_back(
        {line.name + ", " + percent(damping), line.style, line.width});
  }
  draw_frame_box(doc, frame);
  draw_legend_row(doc, kLegendY, legend);
  draw_x_title(doc, frame, frame.bottom() + 45, "Period (s)");
  draw_y_title(doc, frame, "Pseudo-spectral acceleration (g)");
  std::string note;
  if (skipped) note = "Zero values are not shown on the log axis.";
  std::vector<std::string> missing;
  for (std::size_t k = 0; k < kComponentNames.size(); ++k) {
    if (component_missing(options, k)) {
      missing.emplace_back(kComponentNames[k]);
    }
  }
  // The two notes share one line, joined by a space only when both are present.
  if (!missing.empty()) {
    note += note.empty() ? "" : " ";
    note +=
        "Missing from the source, not measured: " + comma_list(missing) + ".";
  }
  if (!note.empty()) draw_note(doc, kHeight, note);
  return doc.finish();
}

}  // namespace smproc::tools
