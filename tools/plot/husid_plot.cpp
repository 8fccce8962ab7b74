// The Husid plot (see metric_plots.h).
#include <algorithm>
#include <cmath>
#include <string_view>

#include "metrics/arias.h"
#include "metrics/duration.h"
#include "plot/axis.h"
#include "plot/metric_plots.h"
#include "plot/plot_canvas.h"
#include "plot/svg_document.h"

namespace smproc::tools {
namespace {

// Three 165-high frames 30 apart from 85 end at 85 + 3×165 + 2×30 = 640, leaving room for the
// bottom tick labels and the time title 45 below, within the height of 715.
constexpr double kHeight = 715;
constexpr double kFrameTop = 85;
constexpr double kFrameHeight = 165;
constexpr double kFrameGap = 30;
// The baseline of a frame's label, above the frame: the curves stay clear
// of it whenever the energy comes.
constexpr double kLabelAboveFrame = 8;

// Shades the frame's full height between two times in the component's colour; x_at clamps both
// ends to the frame and the width is floored at 0, so a reversed interval draws nothing. data-from
// and data-to keep the unclamped times.
void draw_interval(SvgDocument& doc, const Frame& frame, const Axis& t_axis,
                   std::string_view kind, double from, double to,
                   double opacity, std::size_t k) {
  const double x1 = frame.x_at(t_axis, from);
  const double x2 = frame.x_at(t_axis, to);
  doc.empty("rect", {{"class", "interval"},
                     {"data-kind", std::string(kind)},
                     {"data-from", short_number(from, 3)},
                     {"data-to", short_number(to, 3)},
                     {"x", svg_number(x1)},
                     {"y", svg_number(frame.top)},
                     {"width", svg_number(std::max(0.0, x2 - x1))},
                     {"height", svg_number(frame.height)},
                     {"fill", std::string(component_style(k).color)},
                     {"fill-opacity", svg_number(opacity)}});
}

}  // namespace

std::string render_husid_svg(const ComponentTable& acceleration, double to_si,
                             const PlotOptions& options) {
  // The interval comes from the first two times, which holds only for uniformly sampled files of
  // at least two rows.
  const double dt = acceleration.x[1] - acceleration.x[0];
  // Times are shifted by t0 for the axis only; the metrics take dt and count from the first
  // sample, so their crossing times get times.front() added back.
  std::vector<double> times = acceleration.x;
  for (double& t : times) t += options.t0;
  const Axis t_axis = make_linear_axis(times.front(), times.back(), 0);
  const Axis h_axis = make_linear_axis(0, 100, 0);

  const PlotTitles titles = make_titles(options, "Husid curves");
  SvgDocument doc(kPlotWidth, kHeight, titles.title);
  doc.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "white"}});
  draw_title(doc, titles.title, titles.subtitle);

  // Kept outside the loop so that the time title after it is placed under the last, bottom frame.
  Frame frame{};
  for (std::size_t k = 0; k < kComponentNames.size(); ++k) {
    frame = standard_frame(
        kFrameTop + static_cast<double>(k) * (kFrameHeight + kFrameGap),
        kFrameHeight);
    const std::vector<double>& acc = acceleration.y[k];
    const std::vector<double> husid = metrics::husid_curve(acc, dt);
    std::vector<double> percent(husid.size());
    std::transform(husid.begin(), husid.end(), percent.begin(),
                   [](double h) { return 100 * h; });
    doc.open("g", {{"class", "panel"},
                   {"data-component", std::string(kComponentNames[k])}});
    const double t5 = metrics::crossing_time(husid, dt, 0.05) + times.front();
    const double t75 = metrics::crossing_time(husid, dt, 0.75) + times.front();
    const double t95 = metrics::crossing_time(husid, dt, 0.95) + times.front();
    const bool missing = component_missing(options, k);
    // A crossing time that isn't finite is taken as no energy: no intervals are shaded and the
    // label says so.
    const bool energy = !missing && std::isfinite(t5);
    if (energy) {
      // The light D5-95 band goes first and the darker D5-75 over it, both before the axes and
      // trace so that grid and curve lie on top.
      draw_interval(doc, frame, t_axis, "D5-95", t5, t95, 0.12, k);
      draw_interval(doc, frame, t_axis, "D5-75", t5, t75, 0.28, k);
    }
    // Only the bottom frame gets tick labels on the time axis.
    draw_x_axis(doc, frame, t_axis, k + 1 == kComponentNames.size());
    draw_y_axis(doc, frame, h_axis);
    if (missing) {
      draw_frame_message(doc, frame, kMissingComponentText);
    } else {
      bool skipped = false;
      draw_path(doc, "trace", kComponentNames[k],
                {component_style(k).color, ""}, 2, 1,
                trace_path(frame, t_axis, h_axis, times, percent, &skipped));
    }
    draw_frame_box(doc, frame);
    std::string label = std::string(kComponentNames[k]) + ": ";
    if (energy) {
      label += "D5-75 " + short_number(t75 - t5, 2) + " s, D5-95 " +
               short_number(t95 - t5, 2) + " s";
      // The Arias intensity is given only with a known unit: the samples are scaled to m/s² first,
      // e.g. by 0.01 for cm/s².
      if (to_si > 0) {
        std::vector<double> si = acc;
        for (double& v : si) v *= to_si;
        label += ", Arias " +
                 significant_number(metrics::arias_intensity(si, dt), 4) +
                 " m/s";
      }
    } else {
      label += missing ? "missing" : "no energy";
    }
    doc.text("text",
             {{"class", "panel-label"},
              {"x", svg_number(frame.left)},
              {"y", svg_number(frame.top - kLabelAboveFrame)}},
             label);
    draw_y_title(doc, frame, std::string(kComponentNames[k]) + " (% of Ia)");
    doc.close();
  }
  draw_x_title(
      doc, frame, frame.bottom() + 45,
      options.t0 != 0 ? "Time from the record's first sample (s)" : "Time (s)");
  return doc.finish();
}

}  // namespace smproc::tools
